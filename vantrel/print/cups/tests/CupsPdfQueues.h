#pragma once
// The cups-pdf queues of the private cupsd that scripts/services.d/cups.sh starts for the tests.
#include "platform/testkit/TestEnv.h"
#include "vantrel/print/cups/PrinterCatalog.h"

#include <QDir>
#include <QRegularExpression>
#include <QString>

namespace cupstest {

inline const QString kQueue = QStringLiteral("VantrelPDF");
inline const QString kMarginsQueue = QStringLiteral("VantrelPDFMargins");  // A4 imageable area 18 36 577 806
// Every paper keeps 10 mm left, 15 mm top, 5 mm right and 20 mm bottom free.
inline const QString kUnevenMarginsQueue = QStringLiteral("VantrelPDFMargins4");
inline const QString kTwoPapersQueue = QStringLiteral("VantrelPDFA4A3");  // A4 and A3, no custom sizes
inline const QString kFailingQueue = QStringLiteral("VantrelFails");  // its backend fails every job

// cups-pdf writes into the Out folder of its queues' configuration file (the device URI cups-pdf:/vantrel
// names it), by default PDF in the submitting user's home.
inline QString PdfFolder()
{
    static const QRegularExpression out(QStringLiteral("^Out\\s+(\\S+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m =
        out.match(QString::fromUtf8(testkit::readFile(QStringLiteral("/etc/cups/cups-pdf-vantrel.conf"))));
    return m.hasMatch() ? m.captured(1) : QDir::home().filePath(QStringLiteral("PDF"));
}

// Why the test server's queues cannot be used, or empty when all can (tests pass it to REQUIRE_SERVICE).
inline QString QueuesMissing()
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        return QStringLiteral("CUPS_SERVER is not set (scripts/services.d/cups.sh starts the test server)");
    for (const QString& queue : {kQueue, kMarginsQueue, kUnevenMarginsQueue, kTwoPapersQueue, kFailingQueue}) {
        if (!CPrinterCatalog().OpenPrinter(queue))
            return QStringLiteral("queue %1 not reachable on %2").arg(queue, qEnvironmentVariable("CUPS_SERVER"));
    }
    return {};
}

// Drops the failing queue's jobs and lets it take jobs again: CUPS stops a queue whose printer failed a job.
inline void ResumeFailingQueue()
{
    testkit::runTool(QStringLiteral("/usr/sbin/cupsenable"), {QStringLiteral("-c"), kFailingQueue});
}

}  // namespace cupstest

// Skips the calling test (fails it in CI) when the queues of the CUPS test server cannot be used.
#define REQUIRE_CUPS_QUEUES()                                                                 \
    do {                                                                                      \
        const QString why_ = cupstest::QueuesMissing();                                       \
        REQUIRE_SERVICE(why_.isEmpty(), "CUPS", why_.toStdString());                          \
    } while (0)
