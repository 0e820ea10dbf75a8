#include "vantrel/print/log/PrintLog.h"

#include "platform/system/Folders.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs SQL on the log with a reader we did not write: the sqlite3 shell, else python3's sqlite3 module.
QString Sql(const QString& file, const QString& sql)
{
    QByteArray out;
    if (testkit::haveTool(QStringLiteral("sqlite3"))) {
        EXPECT_EQ(testkit::runTool(QStringLiteral("sqlite3"), {file, sql}, &out), 0);
    } else {
        const QString script = QStringLiteral(
            "import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
            "for r in c.execute(sys.argv[2]): print('|'.join(str(v) for v in r))\n");
        EXPECT_EQ(testkit::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, sql}, &out), 0);
    }
    return QString::fromUtf8(out).trimmed();
}

class PrintLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testkit::haveTool(QStringLiteral("sqlite3")) && !testkit::haveTool(QStringLiteral("python3")))
            GTEST_SKIP() << "outside tool missing: sqlite3 or python3";
        root = testkit::sandboxDir() + QStringLiteral("/printlog-") +
               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(root).removeRecursively();
    }

    const QDateTime when{QDate(2014, 3, 7), QTime(9, 5, 59)};
    QString root;
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
};

TEST_F(PrintLogTest, DefaultPathIsUnderLocalApplicationData)
{
    EXPECT_EQ(CPrintLog::DefaultPath(), sys::folders::localAppData() + QStringLiteral("/Harlune/Vantrel/plot.mdb"));
}

TEST_F(PrintLogTest, FirstRowCreatesFoldersFileAndTable)
{
    const QString path = root + QStringLiteral("/Harlune/Vantrel/plot.mdb");
    ASSERT_TRUE(CPrintLog(path).AddRow(when, QStringLiteral("/d/图纸/a.dxf"), QStringLiteral("A3")));
    EXPECT_TRUE(QFileInfo(path).isFile());
    // SQLite keeps the statement's text except for the spaces after its first two words.
    EXPECT_EQ(Sql(path, QStringLiteral("select sql from sqlite_master where name='PrintLog'")).toStdString(),
              "CREATE TABLE PrintLog(PrintTime   VARCHAR(16),PrintName   VARCHAR(255),PrintSize VARCHAR(255))");
    EXPECT_EQ(Sql(path, QStringLiteral("select * from PrintLog")), QStringLiteral("2014-03-07 09:05|/d/图纸/a.dxf|A3"));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PrintLogTest, RowsAddUpAndValuesStayIntact)
{
    const QString path = root + QStringLiteral("/plot.mdb");
    const QString tricky = QStringLiteral("/d/it's \"x\"'); DROP TABLE PrintLog;--.dxf");
    CPrintLog log(path);
    CPrintLog other(path);  // a second writer on the same file, as another view or process would be
    const int rows = 25;
    for (int i = 0; i < rows; ++i)
        ASSERT_TRUE((i % 2 ? other : log).AddRow(when.addSecs(60 * i), i == 7 ? tricky : QStringLiteral("f.dxf"),
                                                 QStringLiteral("A%1").arg(i % 5)));
    EXPECT_EQ(Sql(path, QStringLiteral("select count(*) from PrintLog")), QString::number(rows));
    EXPECT_EQ(Sql(path, QStringLiteral("select PrintTime, PrintName from PrintLog where PrintSize='A2' and "
                                       "PrintName like '%DROP%'")),
              QStringLiteral("2014-03-07 09:12|") + tricky);
}

TEST_F(PrintLogTest, FormatTimeKeepsTheMinuteAndMarksAnInvalidTime)
{
    EXPECT_EQ(CPrintLog::FormatTime(QDateTime(QDate(987, 12, 31), QTime(23, 59, 59))), QStringLiteral("987-12-31 23:59"));
    EXPECT_EQ(CPrintLog::FormatTime(QDateTime()), QStringLiteral("0-00-00 -1:-1"));
    // A time in another zone (a clock's UTC time) is written as local time.
    const QDateTime utc(QDate(2014, 3, 7), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(CPrintLog::FormatTime(utc), utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

// Another process holding the file for a moment makes the writer wait, not fail.
TEST_F(PrintLogTest, AWriterWaitsForAnotherProcessHoldingTheFile)
{
    REQUIRE_TOOL("python3");
    const QString path = root + QStringLiteral("/plot.mdb");
    ASSERT_TRUE(CPrintLog(path).AddRow(when, QStringLiteral("first.dxf"), QStringLiteral("A4")));
    QProcess other;
    other.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sqlite3,sys,time\n"
                                "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                "c.execute('BEGIN EXCLUSIVE')\n"
                                "c.execute(\"INSERT INTO PrintLog VALUES('t','other.dxf','A3')\")\n"
                                "print('locked',flush=True)\ntime.sleep(1.5)\nc.execute('COMMIT')\n"),
                 path});
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readAll().trimmed(), QByteArray("locked"));
    EXPECT_TRUE(CPrintLog(path).AddRow(when, QStringLiteral("second.dxf"), QStringLiteral("A4")));
    EXPECT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(Sql(path, QStringLiteral("select group_concat(PrintName) from PrintLog")).toStdString(),
              "first.dxf,other.dxf,second.dxf");
    EXPECT_TRUE(prompts.asked.empty());
}

// Failures show the message and answer false; nothing of what is there is harmed.
TEST_F(PrintLogTest, AFailureShowsTheMessageAndAnswersFalse)
{
    testkit::writeFile(root + QStringLiteral("/plain"), "not a folder");
    testkit::writeFile(root + QStringLiteral("/old.mdb"), QByteArray(4096, 'J'));
    for (const QString& path : {root + QStringLiteral("/plain/Harlune/plot.mdb"), root + QStringLiteral("/old.mdb")}) {
        SCOPED_TRACE(path.toStdString());
        prompts.asked.clear();
        EXPECT_FALSE(CPrintLog(path).AddRow(when, QStringLiteral("a.dxf"), QStringLiteral("A4")));
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.startsWith(QStringLiteral("创建数据库失败！ 原因：")));
        EXPECT_TRUE(prompts.asked[0].text.endsWith(QStringLiteral(")\n\n")));
    }
    EXPECT_EQ(testkit::readFile(root + QStringLiteral("/old.mdb")), QByteArray(4096, 'J'));
}

}  // namespace
