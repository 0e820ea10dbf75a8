/*
 * Runs the print log on real SQLite files in a sandbox folder and checks the stored rows with an
 * outside reader, so a writing mistake cannot be hidden by the class's own reading code. The first
 * group covers writing: creation, binding of values, time text, waiting on a lock and failures.
 * The second fills a log with five rows around a five-minute window and covers reading and
 * deleting. Scripted prompts record the messages, so a test can also prove that none was shown.
 */
#include "vantrel/print/log/PrintLog.h"
#include "vantrel/print/log/tests/PrintLogFixture.h"

#include "platform/system/Folders.h"

#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

using testkit::sqlite;

TEST_F(PrintLogTest, DefaultPathIsUnderLocalApplicationData)
{
    EXPECT_EQ(CPrintLog::DefaultPath(), sys::folders::localAppData() + QStringLiteral("/Harlune/Vantrel/plot.mdb"));
}

// Starts with neither folder nor file, so one AddRow has to create everything down to the table.
TEST_F(PrintLogTest, FirstRowCreatesFoldersFileAndTable)
{
    const QString path = root + QStringLiteral("/Harlune/Vantrel/plot.mdb");
    ASSERT_TRUE(CPrintLog(path).AddRow(when, QStringLiteral("/d/图纸/a.dxf"), QStringLiteral("A3")));
    EXPECT_TRUE(QFileInfo(path).isFile());
    // SQLite keeps the statement's text except for the spaces after its first two words.
    EXPECT_EQ(sqlite(path, QStringLiteral("select sql from sqlite_master where name='PrintLog'")).toStdString(),
              "CREATE TABLE PrintLog(PrintTime   VARCHAR(16),PrintName   VARCHAR(255),PrintSize VARCHAR(255))");
    // The fixture's time is 09:05:59; the seconds are cut off, not rounded up to 09:06.
    EXPECT_EQ(sqlite(path, QStringLiteral("select * from PrintLog")), QStringLiteral("2014-03-07 09:05|/d/图纸/a.dxf|A3"));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PrintLogTest, RowsAddUpAndValuesStayIntact)
{
    const QString path = root + QStringLiteral("/plot.mdb");
    // The quotes and the closing bracket would end the INSERT early if the name were spliced into
    // the SQL; bound as a value, it is stored as plain text.
    const QString tricky = QStringLiteral("/d/it's \"x\"'); DROP TABLE PrintLog;--.dxf");
    CPrintLog log(path);
    CPrintLog other(path);  // a second writer on the same file, as another view or process would be
    const int rows = 25;
    // Even rows go through one object and odd rows through the other. Each AddRow opens and closes
    // its own connection, so neither object keeps the file from the other.
    for (int i = 0; i < rows; ++i)
        ASSERT_TRUE((i % 2 ? other : log).AddRow(when.addSecs(60 * i), i == 7 ? tricky : QStringLiteral("f.dxf"),
                                                 QStringLiteral("A%1").arg(i % 5)));
    EXPECT_EQ(sqlite(path, QStringLiteral("select count(*) from PrintLog")), QString::number(rows));
    // Row 7 carries the tricky name: 7 % 5 gives A2, and 09:05:59 plus 7 minutes is written as
    // 09:12.
    EXPECT_EQ(sqlite(path, QStringLiteral("select PrintTime, PrintName from PrintLog where PrintSize='A2' and "
                                       "PrintName like '%DROP%'")),
              QStringLiteral("2014-03-07 09:12|") + tricky);
}

TEST_F(PrintLogTest, FormatTimeKeepsTheMinuteAndMarksAnInvalidTime)
{
    // The year is not padded, so 987 keeps three digits.
    EXPECT_EQ(CPrintLog::FormatTime(QDateTime(QDate(987, 12, 31), QTime(23, 59, 59))), QStringLiteral("987-12-31 23:59"));
    EXPECT_EQ(CPrintLog::FormatTime(QDateTime()), QStringLiteral("0-00-00 -1:-1"));
    // A time in another zone (a clock's UTC time) is written as local time.
    const QDateTime utc(QDate(2014, 3, 7), QTime(23, 30), Qt::UTC);
    // The expected text is derived through toLocalTime, so the test holds in whatever time zone
    // the machine uses.
    EXPECT_EQ(CPrintLog::FormatTime(utc), utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

// Another process holding the file for a moment makes the writer wait, not fail.
TEST_F(PrintLogTest, AWriterWaitsForAnotherProcessHoldingTheFile)
{
    REQUIRE_TOOL("python3");
    const QString path = root + QStringLiteral("/plot.mdb");
    // Creates the table that the other process inserts into.
    ASSERT_TRUE(CPrintLog(path).AddRow(when, QStringLiteral("first.dxf"), QStringLiteral("A4")));
    QProcess other;
    // With isolation_level=None the Python module opens no transactions of its own, so the script
    // decides when the lock is taken and released. It holds the file for 1.5 s, well within the
    // writer's 5000 ms busy timeout.
    other.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sqlite3,sys,time\n"
                                "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                "c.execute('BEGIN EXCLUSIVE')\n"
                                "c.execute(\"INSERT INTO PrintLog VALUES('t','other.dxf','A3')\")\n"
                                "print('locked',flush=True)\ntime.sleep(1.5)\nc.execute('COMMIT')\n"),
                 path});
    // The script prints only after it has the exclusive lock, so the AddRow below is sure to meet
    // a locked file.
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_EQ(other.readAll().trimmed(), QByteArray("locked"));
    EXPECT_TRUE(CPrintLog(path).AddRow(when, QStringLiteral("second.dxf"), QStringLiteral("A4")));
    EXPECT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 0);
    // The second row comes last because its insert had to wait for the other process to commit.
    EXPECT_EQ(sqlite(path, QStringLiteral("select group_concat(PrintName) from PrintLog")).toStdString(),
              "first.dxf,other.dxf,second.dxf");
    EXPECT_TRUE(prompts.asked.empty());
}

// Failures show the message and answer false; nothing of what is there is harmed.
TEST_F(PrintLogTest, AFailureShowsTheMessageAndAnswersFalse)
{
    // The two paths fail at different steps: a folder cannot be made beneath a plain file, and
    // 4096 bytes of 'J' are no database, so the look for the table fails before anything is
    // written.
    testkit::writeFile(root + QStringLiteral("/plain"), "not a folder");
    testkit::writeFile(root + QStringLiteral("/old.mdb"), QByteArray(4096, 'J'));
    for (const QString& path : {root + QStringLiteral("/plain/Harlune/plot.mdb"), root + QStringLiteral("/old.mdb")}) {
        SCOPED_TRACE(path.toStdString());
        // Both paths share one prompt record; clearing it makes the count below belong to this
        // path.
        prompts.asked.clear();
        EXPECT_FALSE(CPrintLog(path).AddRow(when, QStringLiteral("a.dxf"), QStringLiteral("A4")));
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.startsWith(QStringLiteral("创建数据库失败！ 原因：")));
        // The reason ends with the error code in brackets, and the message adds the two line
        // breaks.
        EXPECT_TRUE(prompts.asked[0].text.endsWith(QStringLiteral(")\n\n")));
    }
    EXPECT_EQ(testkit::readFile(root + QStringLiteral("/old.mdb")), QByteArray(4096, 'J'));
}

}  // namespace

// The readers and deleters of the print statistics, on logs the writer wrote.
class PrintLogReadTest : public PrintLogTest {
protected:
    // The base SetUp must run first: it sets root, from which path is built, and clears the folder
    // of an earlier run.
    void SetUp() override
    {
        PrintLogTest::SetUp();
        path = root + QStringLiteral("/plot.mdb");
        // Written out of order: the readers order by time.
        for (const auto& [minute, name] : std::initializer_list<std::pair<int, const char*>>{
                 {6, "after"}, {0, "at-from"}, {-1, "before"}, {24 * 60, "next-day"}, {5, "at-to"}})
            ASSERT_TRUE(CPrintLog(path).AddRow(nine.addSecs(60 * minute), QString::fromUtf8(name), QStringLiteral("A3")));
    }

    // Keeps the order of the answer, so comparing the names also checks the sorting by time.
    static QStringList Names(const CPrintLog::Answer& answer)
    {
        QStringList names;
        for (const PrintLogRow& row : answer.rows)
            names << row.name;
        return names;
    }

    const QDateTime nine{QDate(2014, 3, 7), QTime(9, 0)};
    QString path;
    // Every call that must not create or harm a log.
    const std::vector<std::function<CPrintLog::Answer(const CPrintLog&)>> readersAndDeleters{
        [this](const CPrintLog& log) { return log.Rows(nine, nine.addDays(1)); },
        [this](const CPrintLog& log) { return log.DeleteRows(nine, nine.addDays(1)); },
        [](const CPrintLog& log) { return log.DeleteAll(); },
    };
};

TEST_F(PrintLogReadTest, AWindowHoldsBothEndsToTheMinuteWhicheverWayRound)
{
    // The rows lie at 08:59, 09:00, 09:05, 09:06 and 09:00 the next day. An end of 09:05:59
    // becomes the text 09:05, which takes in "at-to" but not "after". The last window ends at
    // 08:58, a minute short of "before".
    const struct {
        QDateTime from, to;
        QStringList names;
    } cases[] = {
        {nine, nine.addSecs(5 * 60 + 59), {"at-from", "at-to"}},  // the seconds of "to" do not count
        {nine.addSecs(5 * 60), nine, {"at-from", "at-to"}},       // reversed
        {nine.addSecs(6 * 60), nine.addDays(2), {"after", "next-day"}},
        {nine.addDays(-1), nine.addSecs(-2 * 60), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CPrintLog::FormatTime(c.from).toStdString() + " .. " + CPrintLog::FormatTime(c.to).toStdString());
        const CPrintLog::Answer answer = CPrintLog(path).Rows(c.from, c.to);
        EXPECT_FALSE(answer.missing);
        EXPECT_FALSE(answer.Failed()) << answer.error.toStdString();
        EXPECT_EQ(Names(answer), c.names);
    }
    // Equal ends still make a window one minute wide, since both are included.
    const CPrintLog::Answer one = CPrintLog(path).Rows(nine, nine);
    ASSERT_EQ(one.rows.size(), 1);
    EXPECT_EQ(one.rows[0].time, QStringLiteral("2014-03-07 09:00"));
    EXPECT_EQ(one.rows[0].size, QStringLiteral("A3"));
}

TEST_F(PrintLogReadTest, DeletionsTakeTheWindowOrEveryRow)
{
    // Passed later end first: deleting must swap the ends as reading does, or the window would
    // match nothing.
    EXPECT_FALSE(CPrintLog(path).DeleteRows(nine.addSecs(5 * 60), nine).Failed());
    EXPECT_EQ(sqlite(path, QStringLiteral("select group_concat(PrintName) from (select PrintName from PrintLog "
                                          "order by PrintTime)")),
              QStringLiteral("before,after,next-day"));
    // Has no window, so it also takes the three rows left outside the first deletion.
    EXPECT_FALSE(CPrintLog(path).DeleteAll().Failed());
    EXPECT_EQ(sqlite(path, QStringLiteral("select count(*) from PrintLog")), QStringLiteral("0"));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PrintLogReadTest, ReadersNeverCreateALogNorPassOffAFileThatIsNone)
{
    // Its folder is absent too, so the check on the folder below proves that neither folder nor
    // file was made.
    const QString missing = root + QStringLiteral("/none/plot.mdb");
    const QString junk = root + QStringLiteral("/junk.mdb");
    const QString other = root + QStringLiteral("/other.mdb");
    testkit::writeFile(junk, QByteArray(4096, 'J'));
    sqlite(other, QStringLiteral("create table Other(x)"));
    // The same files serve all three calls, so their state is checked after each call rather than
    // once at the end.
    for (const auto& call : readersAndDeleters) {
        const CPrintLog::Answer none = call(CPrintLog(missing));
        EXPECT_TRUE(none.missing);
        EXPECT_FALSE(none.Failed());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(missing).absolutePath()));
        // The file exists, so it is not reported as missing; the query on its schema fails and
        // fills the error instead.
        const CPrintLog::Answer bad = call(CPrintLog(junk));
        EXPECT_FALSE(bad.missing);
        EXPECT_TRUE(bad.Failed());
        EXPECT_EQ(testkit::readFile(junk), QByteArray(4096, 'J'));
        // A database without the table has no rows, and gets no table.
        const CPrintLog::Answer empty = call(CPrintLog(other));
        EXPECT_FALSE(empty.Failed()) << empty.error.toStdString();
        EXPECT_TRUE(empty.rows.isEmpty());
        // Deleting opens the file for writing, yet it stops when the table is not found, so
        // "Other" stays the only entry.
        EXPECT_EQ(sqlite(other, QStringLiteral("select group_concat(name) from sqlite_master")), QStringLiteral("Other"));
    }
    // Reading and deleting report failures through the Answer alone; showing a message is left to
    // the caller.
    EXPECT_TRUE(prompts.asked.empty());
}
