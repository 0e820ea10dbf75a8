#pragma once
// The cups-pdf queues of the private cupsd that scripts/services.d/cups.sh starts for the tests.
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <QString>

namespace cupstest {

inline const QString kQueue = QStringLiteral("VantrelPDF");
inline const QString kMarginsQueue = QStringLiteral("VantrelPDFMargins");  // A4 imageable area 18 36 577 806

// cups-pdf writes into the Out folder of its queues' configuration file (the device URI cups-pdf:/vantrel
// names it), by default PDF in the submitting user's home.
inline QString PdfFolder()
{
    static const QRegularExpression out(QStringLiteral("^Out\\s+(\\S+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m =
        out.match(QString::fromUtf8(testkit::readFile(QStringLiteral("/etc/cups/cups-pdf-vantrel.conf"))));
    return m.hasMatch() ? m.captured(1) : QDir::home().filePath(QStringLiteral("PDF"));
}

}  // namespace cupstest
