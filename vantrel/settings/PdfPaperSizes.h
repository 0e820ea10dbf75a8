#pragma once
// The page sizes the PDF page offers (combo 1215): 39 rows, each a text and a width and height in its own
// unit, and the rules that find a stored size's row and store a row's size.
#include <QString>
#include <span>

struct PdfPaperSize {
    const char* text;
    double width, height;
    bool millimetres;  // else inches
};

std::span<const PdfPaperSize> PdfPaperSizes();
// The row's width and height in tenths of a millimetre, rounded.
int PdfSizeWidth(const PdfPaperSize& row);
int PdfSizeHeight(const PdfPaperSize& row);
// The first row of that stored size (tenths of a millimetre); row 0 when none has it.
int PdfPaperSizeRow(int width, int height);
