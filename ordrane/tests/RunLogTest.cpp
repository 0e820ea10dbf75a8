#include "ordrane/OvCappDpTrace.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/file.h>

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
        const QByteArray now = readFile(log);
        if (size == 262144) {
            EXPECT_TRUE(now.startsWith(old)) << "appended";
            EXPECT_EQ(readFile(backup), "older backup");
        } else {
            EXPECT_EQ(readFile(backup), old) << "the backup replaces the older one";
            EXPECT_TRUE(textByIconv(now).startsWith(kRule)) << "started afresh";
        }
    }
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
