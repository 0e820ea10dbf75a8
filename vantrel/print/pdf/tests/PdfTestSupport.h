#pragma once
// Shared by the PDF printer tests: papers, a fresh folder per test and the pages of a written PDF as the
// poppler tools read them.
#include "vantrel/core/PrinterServices.h"

#include <QString>
#include <QStringList>

namespace pdftest {

inline PrinterPaper Paper(int length, int width, short orientation)
{
    PrinterPaper paper;
    paper.length = length;
    paper.width = width;
    paper.orientation = orientation;
    paper.sizeCode = kUserDefinedPaper;
    return paper;
}
inline PrinterPaper A4() { return Paper(2970, 2100, 1); }
inline PrinterPaper A3Landscape() { return Paper(4204, 2974, 2); }

// An empty folder named after the running test.
QString FreshFolder();
// The names in a folder.
QStringList Entries(const QString& folder);
// "W x H" of each page in points, with its rotation, as pdfinfo gives them: {"1191.7 x 843.0 0", ...}.
QStringList PageSizes(const QString& pdf);

}  // namespace pdftest
