#include "ordrane/OvCappDpTrace.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace ordrane_test;

namespace {

const QString kRule = QStringLiteral("════════════════════\n");

// The host program runs from a private folder, where the library it loads keeps its log. Its clock is
// scripted (2026-01-01 08:00:00) from its first "wait" command on; the start banner comes before that.
class RunLog : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString host = dir.filePath(QStringLiteral("host"));
    const QString log = dir.filePath(QStringLiteral("OvCappLog.txt"));
    const QString backup = dir.filePath(QStringLiteral("OvCappLog_Bak.txt"));

    void SetUp() override { ASSERT_TRUE(QFile::copy(QStringLiteral(ORDRANE_HOST), host)); }

    QString run(const QStringList& commands)
    {
        QByteArray out;
        EXPECT_EQ(testkit::runTool(host, commands, &out), 0) << out.toStdString();
        return QString::fromUtf8(out);
    }
    // The log as iconv reads it, with the time of each start banner replaced by <now>.
    QString logText()
    {
        const QString text = textByIconv(readFile(log));
        EXPECT_FALSE(text.isEmpty()) << "iconv refused the log or it is empty";
        return QString(text).replace(QRegularExpression(QStringLiteral("开始 : \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")),
                                     QStringLiteral("开始 : <now>"));
    }
    QString banner(const QString& note = {})
    {
        const QString text = note.isEmpty() ? QStringLiteral("应用程序启动：%1，文件版本：，产品版本：").arg(host) : note;
        return kRule + QStringLiteral("新的日志开始 : <now>   \n备注 : ") + text + u'\n' + kRule;
    }
    QString exitEntry(int number)
    {
        return QStringLiteral("【%1】正常:").arg(number) + kRule
               + QStringLiteral("备注 : 应用程序退出：%1，文件版本：，产品版本：\n时间:2026-01-01 08:00:00\n").arg(host) + kRule
               + QStringLiteral("\n ||OvCapp\n  时间:08:00:00\n");
    }
};

}  // namespace

TEST_F(RunLog, BannerNumberedEntriesAndExitEntryInTheChineseCodePage)
{
    REQUIRE_TOOL("iconv");
    EXPECT_EQ(run({"logname", "wait:0", "trace:3:工艺员:载入完成", "trace:1::坏", "trace:2:u:警告文字", "trace:9:u:怪"}),
              QStringLiteral("logname=%1\ntrace=1\ntrace=1\ntrace=1\ntrace=1\n").arg(log));
    EXPECT_EQ(logText(), banner() + QStringLiteral("【1】正常:载入完成 ||工艺员\n  时间:08:00:00\n"
                                                   "【2】错误:坏 ||\n  时间:08:00:00\n"
                                                   "【3】警告:警告文字 ||u\n  时间:08:00:00\n"
                                                   "【4】类型未知:怪 ||u\n  时间:08:00:00\n") + exitEntry(5));
}

TEST_F(RunLog, TimersNestAndReportTheirStartStepAndDuration)
{
    REQUIRE_TOOL("iconv");
    run({"wait:0", "trace:4:u:外", "wait:1000", "trace:4:u:内", "trace:3:u:中", "wait:250", "trace:5:u:内止",
         "trace:5:u:外止", "trace:5:u:多余", "wait:-1250"});
    EXPECT_EQ(logText(), banner() + QStringLiteral(
        "【1】计时开始:外 ||u\n  时间:08:00:00\n"
        " │【2】计时开始:内 ||u\n │  时间:08:00:01\n"
        " │【3】正常:中 ||u\n │  时间:08:00:01\n"
        " │【4】计时结束:内止 ||u\n │  时间:08:00:01\n │  开始步骤号:2\n │  总时间:0.250秒\n"
        "【5】计时结束:外止 ||u\n  时间:08:00:01\n  开始步骤号:1\n  总时间:1.250秒\n"
        "【6】计时结束:多余 ||u\n  时间:08:00:01\n") + exitEntry(7));
}

// At the limit the opening appends (the start banner follows the old entries; the exit entry then finds the
// log too long and rotates it); above it the opening rotates before the banner.
TEST_F(RunLog, RotatesOnlyAboveTheLimit)
{
    REQUIRE_TOOL("iconv");
    for (const qsizetype size : {262144, 262145}) {
        QFile::remove(log);
        QFile::remove(backup);
        const QByteArray old = QByteArray(size - 1, 'x') + '\n';
        writeFile(log, old);
        writeFile(backup, "older backup");
        QFile::setPermissions(backup, QFile::ReadOwner);
        run({"wait:0"});
        const QByteArray backedUp = readFile(backup);
        if (size == 262144) {
            EXPECT_TRUE(backedUp.startsWith(old)) << "appended";
            EXPECT_TRUE(textByIconv(backedUp.mid(old.size())).startsWith(kRule + QStringLiteral("新的日志开始")))
                << "appended";
            EXPECT_TRUE(textByIconv(readFile(log)).startsWith(exitEntry(1))) << "started afresh at the exit entry";
        } else {
            EXPECT_EQ(backedUp, old) << "the backup replaces the older one";
            EXPECT_TRUE(textByIconv(readFile(log)).startsWith(kRule)) << "started afresh";
        }
    }
}

// A long run: the size is checked before each entry too, not only when the log is opened.
TEST_F(RunLog, AnEntryFindingTheLogTooLongRotatesIt)
{
    const QByteArray old = QByteArray(261000, 'x') + '\n';  // with the start banner still below the limit
    writeFile(log, old);
    const QString first = QStringLiteral("first").repeated(300);
    run({"wait:0", "trace:3:u:" + first, "trace:3:u:second"});
    const QByteArray backedUp = readFile(backup);
    EXPECT_TRUE(backedUp.startsWith(old));
    EXPECT_TRUE(backedUp.contains(first.toLatin1()));
    const QByteArray now = readFile(log);
    EXPECT_FALSE(now.contains("first"));
    EXPECT_TRUE(now.contains("second"));
}

// The backup is copied a chunk at a time: a large log costs the loading host no more memory than a small one.
TEST_F(RunLog, RotationCopiesInBoundedMemory)
{
    const auto peakKilobytes = [this] {
        const QByteArray path = QFile::encodeName(host);
        char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        int status = 0;
        rusage usage {};
        EXPECT_EQ(wait4(pid, &status, 0, &usage), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return qint64(usage.ru_maxrss);
    };
    writeFile(log, QByteArray(300000, 'x'));
    const qint64 small = peakKilobytes();
    QFile large(log);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const qint64 size = qint64(64) << 20;
    ASSERT_TRUE(large.resize(size));  // sparse: no disk is spent on the log itself
    large.close();
    const qint64 big = peakKilobytes();
    EXPECT_EQ(QFileInfo(backup).size(), size);
    EXPECT_LT(readFile(log).size(), 4096) << "started afresh";
    EXPECT_LT(big - small, 16 * 1024) << "peak memory grew with the log: " << small << " KB, then " << big << " KB";
}

TEST_F(RunLog, AFailedBackupNeverEmptiesTheLog)
{
    const QByteArray old = QByteArray(300000, 'x');
    writeFile(log, old);
    ASSERT_TRUE(QDir().mkdir(backup));  // a folder where the backup should go: the copy cannot be made
    run({"wait:0", "trace:3:u:仍在"});
    const QByteArray now = readFile(log);
    EXPECT_TRUE(now.startsWith(old));
    EXPECT_GT(now.size(), old.size());
}

TEST_F(RunLog, AnotherWriterKeepsTheLogUnchanged)
{
    writeFile(log, "held\n");
    QFile held(log);
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(run({"trace:3:u:不写"}), QStringLiteral("trace=1\n"));
    EXPECT_EQ(readFile(log), "held\n");
}

TEST_F(RunLog, CloseStopsEntriesAndStartBeginsANewNumbering)
{
    REQUIRE_TOOL("iconv");
    EXPECT_EQ(run({"wait:0", "trace:3:u:一", "close", "trace:3:u:丢", "start:再开", "trace:3:u:二"}),
              QStringLiteral("trace=1\nclose=1\ntrace=0\nstart=1\ntrace=1\n"));
    EXPECT_EQ(logText(), banner() + QStringLiteral("【1】正常:一 ||u\n  时间:08:00:00\n") + exitEntry(2)
                             + banner(QStringLiteral("再开"))
                             + QStringLiteral("【1】正常:二 ||u\n  时间:08:00:00\n") + exitEntry(2));
}

TEST(RunLogWithoutStart, TraceAnswersZero)
{
    COvCappDpTrace trace(QStringLiteral("工艺员"));
    EXPECT_EQ(trace.TraceInfo(QStringLiteral("无日志"), 3), 0);
    COvCappDpTrace copy;
    EXPECT_EQ(copy.m_strUserName, QStringLiteral("OvCapp"));
    copy = trace;
    EXPECT_EQ(copy.m_strUserName, QStringLiteral("工艺员"));
}
