#include "vantrel/print/pdf/tests/PdfTestSupport.h"

#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pdftest {

QString FreshFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QDir dir(testkit::sandboxDir() + QStringLiteral("/pdf-%1-%2").arg(info->test_suite_name(), info->name()));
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
    QByteArray out;
    EXPECT_EQ(testkit::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                          QStringLiteral("-l"), QStringLiteral("99"), pdf},
                               &out),
              0);
    QStringList sizes;
    const QString text = QString::fromUtf8(out);
    static const QRegularExpression size(QStringLiteral("^Page +(\\d+) size: +([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression rot(QStringLiteral("^Page +(\\d+) rot: +(\\d+)"),
                                        QRegularExpression::MultilineOption);
    QStringList rotations;
    for (auto it = rot.globalMatch(text); it.hasNext();)
        rotations << it.next().captured(2);
    int i = 0;
    for (auto it = size.globalMatch(text); it.hasNext(); ++i) {
        const auto m = it.next();
        sizes << QStringLiteral("%1 x %2 %3")
                     .arg(m.captured(2).toDouble(), 0, 'f', 1)
                     .arg(m.captured(3).toDouble(), 0, 'f', 1)
                     .arg(rotations.value(i));
    }
    return sizes;
}

}  // namespace pdftest
