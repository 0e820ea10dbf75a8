/*
 * Helpers for the PDF printer tests that turn what is on disk into ordered string lists, which a
 * test can compare with a literal.
 */
#include "vantrel/print/pdf/tests/PdfTestSupport.h"

#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace pdftest {

QString FreshFolder()
{
    // Call this only while a test runs: current_test_info() is null outside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QDir dir(testkit::sandboxDir() + QStringLiteral("/pdf-%1-%2").arg(info->test_suite_name(), info->name()));
    // Files left by an earlier run would otherwise show up in Entries.
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    return dir.path();
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList PageSizes(const QString& pdf)
{
    QStringList sizes;
    for (const testkit::PdfPage& page : testkit::pdfPages(pdf))
        sizes << QStringLiteral("%1 x %2 %3")
                     .arg(page.size.width(), 0, 'f', 1)
                     .arg(page.size.height(), 0, 'f', 1)
                     .arg(page.rotation);
    return sizes;
}

}  // namespace pdftest
