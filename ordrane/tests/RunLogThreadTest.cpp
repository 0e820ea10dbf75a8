// The run log written from several threads at once, in a host program (the library's log lies beside the
// program that loads it). Runs under ThreadSanitizer (scripts/run-tsan.sh), which fails the host on a race.
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace ordrane_test;

// Eight threads write timer starts, entries and timer ends at once: the host ends normally and every entry
// is in the log whole, numbered once.
TEST(RunLogThreads, EightWritersAtOnceNumberEveryEntryOnce)
{
    REQUIRE_TOOL("iconv");
    QTemporaryDir dir;
    const QString host = dir.filePath(QStringLiteral("host"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORDRANE_HOST), host));
    QByteArray out;
    // 1200 entries stay below the size at which the log is rotated, so the log holds them all.
    ASSERT_EQ(testkit::runTool(host, {"threads:8:150"}, &out), 0) << out.toStdString();
    EXPECT_EQ(out, "threads=done\n");
    const QString text = textByIconv(readFile(dir.filePath(QStringLiteral("OvCappLog.txt"))));
    QList<int> numbers;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("【(\\d+)】")).globalMatch(text))
        numbers << m.captured(1).toInt();
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 1; n <= 1201; ++n)  // the entries and the exit entry
        expected << n;
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(text.count(QStringLiteral("||t")), 1200);
}
