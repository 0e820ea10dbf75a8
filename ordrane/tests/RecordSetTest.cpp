// The record set wrapper against real databases: every test runs on SQLite and on PostgreSQL.
#include "ordrane/ModuleState.h"
#include "ordrane/ado/BlobFieldFile.h"
#include "ordrane/ado/Connection.h"
#include "ordrane/ado/FieldValue.h"
#include "ordrane/ado/OvCappRecordSet.h"
#include "ordrane/tests/DbTestSupport.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <limits>
#include <sys/stat.h>

using namespace ordrane_test;

namespace {

TEST(FieldValue, ConversionsOfStoredValues)
{
    using namespace ado;
    struct Case { QVariant value; const char* text; int integer; double real; };
    const Case cases[] = {
        {QVariant(), "", 0, 0},
        {QVariant(2.5f), "2.5", 2, 2.5},
        {QVariant(-0.5), "-0.5", 0, -0.5},
        {QVariant(3.0), "3", 3, 3},
        {QVariant(0.0), "0", 0, 0},
        {QVariant(-2.9), "-2.9", -2, -2.9},
        {QVariant(qlonglong(0x100000005)), "5", 0, 0},  // 64-bit values: the low 32 bits as text only
        {QVariant(true), "TRUE", -1, -1},
        {QVariant(false), "FALSE", 0, 0},
        {QVariant(QStringLiteral(" 42abc")), " 42abc", 42, 42},
        {QVariant(QStringLiteral("1.5e1x")), "1.5e1x", 1, 15},
        {QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))), "2024-01-02 03:04:05", 0, 0},
        {QVariant(QByteArray("\x01\x02")), "[BLOB]", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueText(c.value), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(valueInt(c.value), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(valueReal(c.value), c.real) << c.text;
    }
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Edge { const char* text; int value; };
    for (const Edge& e : {Edge{"2147483647", kMax}, Edge{"2147483648", kMax}, Edge{"4294967297", kMax},
                          Edge{"99999999999999999999x", kMax}, Edge{"-2147483648", kMin}, Edge{"-2147483649", kMin},
                          Edge{" -99999999999999999999", kMin}, Edge{"+12", 12}, Edge{"x1", 0}})
        EXPECT_EQ(leadingInt(QString::fromUtf8(e.text)), e.value) << e.text;
    double d = 0;
    EXPECT_TRUE(wholeReal(QStringLiteral(" 12.7"), d));
    EXPECT_DOUBLE_EQ(d, 12.7);
    EXPECT_TRUE(wholeReal(QStringLiteral("+3"), d));
    for (const char* bad : {"12abc", "", " ", "12 ", "--1", "+-1"})
        EXPECT_FALSE(wholeReal(QString::fromUtf8(bad), d)) << bad;
}

class RecordSetTest : public DbTest {
protected:
    // The rows of document 7 in CARD_PROCESS, sorted by record id, as the database holds them.
    QStringList processRows()
    {
        return tool(QStringLiteral("SELECT F_RECORDID, FNAME, FCOUNT FROM CARD_PROCESS WHERE F_DOCID = '7' ORDER BY F_RECORDID"));
    }
    COvCappRecordSet documentRows(const char* docId = "7")
    {
        COvCappRecordSet rs(db);
        rs.SetTableName(QStringLiteral("CARD_PROCESS"));
        rs.SetDocId(QString::fromUtf8(docId));
        return rs;
    }
};

TEST_P(RecordSetTest, ReadsValuesWithTheFamilyConversions)
{
    COvCappRecordSet rs = documentRows();
    EXPECT_EQ(rs.SetSort("F_RECORDID"), 0);
    ASSERT_EQ(rs.GetRecordCount(), 3);
    rs.MoveFirst();
    QString text;
    int number = 0;
    float real = 0;
    EXPECT_EQ(rs.GetFeild("FPRICE", text, 0), 0);
    EXPECT_EQ(text, "12.5");
    EXPECT_EQ(rs.GetFeild("FWEIGHT", text, 0), 0);
    EXPECT_EQ(text, "2.5");
    EXPECT_EQ(rs.GetFeild("FDONE", text, 0), 0);
    EXPECT_EQ(text, "TRUE");
    EXPECT_EQ(rs.GetFeild("FDONE", number), 0);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(rs.GetFeild("FWEIGHT", real), 0);
    EXPECT_FLOAT_EQ(real, 2.5f);
    EXPECT_EQ(rs.GetFeild("FPRICE", number), 0);
    EXPECT_EQ(number, 12);  // truncated toward zero
    EXPECT_EQ(rs.GetFeild(3L, text, 0), 0);  // by position: FCOUNT
    EXPECT_EQ(text, "3");

    rs.MoveNext();
    EXPECT_EQ(rs.GetFeild("FCOUNT", number), 0);
    EXPECT_EQ(number, 70000);
    EXPECT_EQ(rs.GetFeild("FWEIGHT", text, 0), 0);
    EXPECT_EQ(text, "0");
    EXPECT_EQ(rs.GetFeild("FDONE", text, 0), 0);
    EXPECT_EQ(text, "FALSE");

    rs.MoveNext();  // R3: NULLs everywhere
    text = "stale";
    EXPECT_EQ(rs.GetFeild("FNAME", text, 0), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(rs.GetFeild("FCOUNT", number), 0);
    EXPECT_EQ(number, 0);

    rs.MoveNext();
    EXPECT_EQ(rs.isEOF(), -1);
    EXPECT_EQ(rs.MoveNext(), -801);  // past the end
    EXPECT_TRUE(rs.GetLastError().startsWith("COvCappRecordSet::MoveNext 方法发生异常.错误信息:"));

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    rs.MoveFirst();
    EXPECT_EQ(rs.GetFeild("FMISSING", text, 0), -801);
    EXPECT_EQ(rs.GetLastError(), "COvCappRecordSet::GetFeild 出错。字段“FMISSING”未找到。");
    ASSERT_EQ(prompts.asked.size(), 1u);
}

TEST_P(RecordSetTest, WritesValuesWithTheFamilyChecksThenSavesThemInOneBatch)
{
    COvCappRecordSet rs = documentRows();
    ASSERT_EQ(rs.MoveRow("R1"), 0);
    QString text = "12abc";
    EXPECT_EQ(rs.SetFeild("FCOUNT", text, 0), -10);
    EXPECT_EQ(rs.GetLastError(), "COvCappRecordSet::SetFeild 出错。“12abc”不是整数型。");
    text = "12.7";
    EXPECT_EQ(rs.SetFeild("FCOUNT", text, 0), 0);
    if (GetParam() != Engine::Odbc) {  // an exact numeric column (ODBC: a real one)
        text = "x1";
        EXPECT_EQ(rs.SetFeild("FPRICE", text, 0), -10);
        EXPECT_EQ(rs.GetLastError(), "COvCappRecordSet::SetFeild 出错。“x1”不是浮点型。");
    }
    text = "";
    EXPECT_EQ(rs.SetFeild("FPRICE", text, 0), 0);  // empty text: NULL

    // Six Chinese characters are 12 bytes: too long for VARCHAR(10) by name, stored by position.
    text = "车车车车车车";
    EXPECT_EQ(rs.SetFeild("FNAME", text, 0), -801);
    EXPECT_EQ(rs.GetLastError(), "写入的字符串长度超过数据库中字段的定义长度。");
    EXPECT_EQ(rs.SetFeild(2L, text, 0), 0);
    EXPECT_EQ(rs.GetLastError(), "写入的字符串长度超过数据库中字段的定义长度。");

    ASSERT_EQ(rs.MoveRow("R2"), 0);
    EXPECT_EQ(rs.SetFeild("FCOUNT", 70001), 0);
    EXPECT_EQ(rs.SetFeild("FWEIGHT", 0.25f), 0);
    ASSERT_EQ(rs.MoveRow("R3"), 0);
    EXPECT_EQ(rs.DeleteRow(), 0);
    ASSERT_EQ(rs.InsertRow("R9"), 0);
    text = "新";
    EXPECT_EQ(rs.SetFeild("FNAME", text, 0), 0);

    // Nothing reaches the database before Save (not even Update, outside Access).
    EXPECT_EQ(rs.Update(), 0);
    EXPECT_EQ(processRows(), QStringList({"R1|车|3", "R2|铣|70000", "R3||"}));
    ASSERT_EQ(rs.Save(), 0) << rs.GetLastError().toStdString();
    EXPECT_EQ(rs.IsOpen(), 0);
    EXPECT_EQ(processRows(), QStringList({"R1|车车车车车车|12", "R2|铣|70001", "R9|新|"}));
    EXPECT_EQ(tool("SELECT FPRICE IS NULL, FWEIGHT FROM CARD_PROCESS WHERE F_RECORDID = 'R2'").value(0).section('|', 1),
              "0.25");
    EXPECT_EQ(tool("SELECT COUNT(*) FROM CARD_PROCESS WHERE F_DOCID = '8'"), QStringList({"1"}));
}

TEST_P(RecordSetTest, OnAccessUpdateWritesTheCurrentRowAtOnce)
{
    struct Restore {
        ~Restore() { ordrane::g_iDataBaseType = ordrane::kDataBaseSqlServer; }
    } restore;
    ordrane::g_iDataBaseType = ordrane::kDataBaseAccess;
    COvCappRecordSet rs(db);
    ASSERT_EQ(rs.Open("SELECT * FROM CARD_PROCESS WHERE F_DOCID = '7'", 0), 0);  // connected
    ASSERT_EQ(rs.MoveRow("R1"), 0);
    EXPECT_EQ(rs.SetFeild("FCOUNT", 8), 0);
    ASSERT_EQ(rs.MoveRow("R2"), 0);
    EXPECT_EQ(rs.SetFeild("FCOUNT", 9), 0);
    EXPECT_EQ(rs.Update(), 0);  // the current row only
    EXPECT_EQ(processRows(), QStringList({"R1|车|3", "R2|铣|9", "R3||"}));
}

// A new row given no values is inserted with the table's defaults; a later change finds that row, never an
// unrelated one that happens to hold the values the new row had in memory (all NULL, on a table without a key).
// The SQLite ODBC driver gives no rows back from an insert, so there the row stays pending with an error.
TEST_P(RecordSetTest, AnEmptyNewRowIsStoredWithItsDefaults)
{
    struct Restore {
        ~Restore() { ordrane::g_iDataBaseType = ordrane::kDataBaseSqlServer; }
    } restore;
    ordrane::g_iDataBaseType = ordrane::kDataBaseAccess;
    ASSERT_EQ(db.Excute("CREATE TABLE NOTES (FNAME VARCHAR(20), FCOUNT INTEGER DEFAULT 5)"), 0);
    ASSERT_EQ(db.Excute("INSERT INTO NOTES (FNAME, FCOUNT) VALUES (NULL, NULL)"), 0);
    COvCappRecordSet rs(db);
    ASSERT_EQ(rs.Open("SELECT * FROM NOTES", 0), 0);  // connected
    ASSERT_EQ(rs.InsertRow(), 0);
    if (GetParam() == Engine::Odbc) {
        EXPECT_EQ(rs.Update(), -801);
        EXPECT_EQ(tool("SELECT COUNT(*) FROM NOTES"), QStringList({"1"}));
        return;
    }
    ASSERT_EQ(rs.Update(), 0) << rs.GetLastError().toStdString();
    int count = 0;
    EXPECT_EQ(rs.GetFeild("FCOUNT", count), 0);
    EXPECT_EQ(count, 5);
    QString name = "新";
    ASSERT_EQ(rs.SetFeild("FNAME", name, 0), 0);
    ASSERT_EQ(rs.Update(), 0) << rs.GetLastError().toStdString();
    EXPECT_EQ(tool("SELECT FNAME, FCOUNT FROM NOTES ORDER BY COALESCE(FCOUNT, 0)"), QStringList({"|", "新|5"}));
}

TEST_P(RecordSetTest, AFailedBatchWritesNothingAndKeepsItsChanges)
{
    COvCappRecordSet rs = documentRows();
    ASSERT_EQ(rs.MoveRow("R1"), 0);
    EXPECT_EQ(rs.SetFeild("FCOUNT", 5), 0);
    ASSERT_EQ(rs.InsertRow("R2"), 0);  // the key (7, R2) is taken: the insert fails
    EXPECT_EQ(rs.Save(), -801);
    EXPECT_TRUE(rs.GetLastError().startsWith("COvCappRecordSet::Save 方法发生异常.错误信息:"));
    EXPECT_EQ(rs.IsOpen(), 1);
    EXPECT_EQ(processRows(), QStringList({"R1|车|3", "R2|铣|70000", "R3||"}));
    // The changes are still pending: dropping the bad row lets them through.
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(rs.DeleteRow(), 0);
    ASSERT_EQ(rs.Save(), 0) << rs.GetLastError().toStdString();
    EXPECT_EQ(processRows().value(0), "R1|车|5");
}

TEST_P(RecordSetTest, FindsAndFiltersOnTheClient)
{
    COvCappRecordSet rs = documentRows();
    EXPECT_EQ(rs.MoveRow("R404"), 0);
    EXPECT_TRUE(rs.GetLastError().endsWith("指定记录未找到！"));
    EXPECT_EQ(rs.isEOF(), -1);

    QMap<QString, QString> values{{"FNAME", "'铣'"}, {"FCOUNT", "70000"}};
    EXPECT_EQ(rs.MoveRow(values), 0);
    QString id;
    rs.GetFeild("F_RECORDID", id, 0);
    EXPECT_EQ(id, "R2");                // the found row stays current
    EXPECT_EQ(rs.GetRecordCount(), 3);  // and the filter is gone

    EXPECT_EQ(rs.SetFilter("FCOUNT > 5 OR (FNAME = NULL AND F_RECORDID LIKE 'r*')"), 0);
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.GetFilter(), "FCOUNT > 5 OR (FNAME = NULL AND F_RECORDID LIKE 'r*')");
    EXPECT_EQ(rs.SetSort("FCOUNT DESC"), 0);
    rs.GetFeild("F_RECORDID", id, 0);
    EXPECT_EQ(id, "R2");
    EXPECT_EQ(rs.GetSort(), "FCOUNT DESC");
    EXPECT_EQ(rs.SetFilter("FCOUNT >"), -801);
    EXPECT_TRUE(rs.GetLastError().startsWith("COvCappRecordSet::SetFilter 方法发生异常.错误信息:"));
    EXPECT_EQ(rs.SetFilter("FNOSUCH = 1"), -801);
    EXPECT_EQ(rs.SetFilter(""), 0);
    EXPECT_EQ(rs.GetRecordCount(), 3);

    EXPECT_EQ(rs.DeleteRow("R404"), -801);  // no such row: the filter stays
    EXPECT_EQ(rs.GetRecordCount(), 0);
}

// Values holding quotes, brackets and semicolons are values: they find, filter and change only their row.
TEST_P(RecordSetTest, HostileValuesChangeOnlyTheIntendedRow)
{
    const char* hostileId = "R'];DROP TABLE CARD_PROCESS;--";
    {
        COvCappRecordSet rs = documentRows();
        ASSERT_EQ(rs.InsertRow(hostileId), 0);
        ASSERT_EQ(rs.Save(), 0) << rs.GetLastError().toStdString();
    }
    StatementRecorder log;
    ado::setStatementLog(&log);
    COvCappRecordSet rs = documentRows();
    EXPECT_EQ(rs.MoveRow("R1' OR '1'='1"), 0);
    EXPECT_EQ(rs.isEOF(), -1);
    EXPECT_EQ(rs.DeleteRow("x'; DELETE FROM CARD_PROCESS; --"), -801);
    EXPECT_EQ(rs.SetFilter("F_RECORDID = 'R'']'"), 0);  // a well-formed literal
    EXPECT_EQ(rs.GetRecordCount(), 0);
    EXPECT_EQ(rs.SetFilter("F_RECORDID = 'R1'; DELETE FROM CARD_PROCESS"), -801);
    EXPECT_EQ(rs.SetFilter(""), 0);
    QMap<QString, QString> values{{"F_RECORDID", QString::fromUtf8(hostileId)}};
    ASSERT_EQ(rs.MoveRow(values), 0);
    QString text = "改";
    ASSERT_EQ(rs.SetFeild("FNAME", text, 0), 0);
    ASSERT_EQ(rs.MoveRow(hostileId), 0);
    ASSERT_EQ(rs.SetFeild("FCOUNT", 9), 0);
    ASSERT_EQ(rs.Save(), 0) << rs.GetLastError().toStdString();

    EXPECT_EQ(processRows(), QStringList({"R'];DROP TABLE CARD_PROCESS;--|改|9", "R1|车|3", "R2|铣|70000", "R3||"}));
    EXPECT_EQ(tool("SELECT COUNT(*) FROM CARD_PROCESS"), QStringList({"5"}));
    // No statement text carries a value; the hostile id went only as a bound value.
    bool bound = false;
    for (const auto& e : log.entries) {
        EXPECT_FALSE(e.sql.contains('\'')) << e.sql.toStdString();
        EXPECT_FALSE(e.sql.contains("DROP") || e.sql.contains("DELETE")) << e.sql.toStdString();
        bound = bound || e.values.contains(QString::fromUtf8(hostileId));
    }
    EXPECT_TRUE(bound);
}

using LongFieldTest = RecordSetTest;

TEST_P(LongFieldTest, RoundTripsInChunksAndThroughFiles)
{
    // Larger than the parts a large value goes to PostgreSQL in, and not a whole number of them.
    QByteArray drawing(3 * 1024 * 1024 + 17, '\0');
    QRandomGenerator gen(18);
    for (char& c : drawing)
        c = char(gen.bounded(256));
    const QString source = testkit::sandboxDir() + "/drawing-" + QString::fromStdString(engineName({GetParam(), 0}));
    writeFile(source + ".bin", drawing);

    COvCappRecordSet rs = documentRows();
    ASSERT_EQ(rs.MoveRow("R1"), 0);
    {
        CBlobFieldFile blob(rs.FieldOf(QStringLiteral("FDRAWING")));
        for (qsizetype at = 0; at < drawing.size(); at += 65536)
            blob.Write(drawing.constData() + at, unsigned(std::min<qsizetype>(65536, drawing.size() - at)));
        blob.Close();
        EXPECT_EQ(blob.Seek(10, 0), 0);
        EXPECT_THROW(blob.GetLength(), CBlobFieldFile::NotSupported);
    }
    QString note = QStringLiteral("工艺说明\n第二行");
    ASSERT_EQ(rs.SetFeild("FNOTE", note, 0), 0);
    ASSERT_EQ(rs.MoveRow("R2"), 0);
    QString path = source + ".bin";
    ASSERT_EQ(rs.SetFeild("FDRAWING", path, 1), 0);  // from a file
    StatementRecorder recorder;
    ado::setStatementLog(&recorder);
    ASSERT_EQ(rs.Save(), 0) << rs.GetLastError().toStdString();
    ado::setStatementLog(nullptr);
    // PostgreSQL's driver sends a value as text several times its size: large ones go in parts of 1 MB.
    if (GetParam() == Engine::Postgres)
        for (const StatementRecorder::Entry& e : recorder.entries)
            for (const QVariant& v : e.values)
                EXPECT_LE(v.toByteArray().size(), 1 << 20) << e.sql.toStdString();

    for (const char* id : {"R1", "R2"}) {
        COvCappRecordSet back = documentRows();
        ASSERT_EQ(back.MoveRow(id), 0);
        QString out = source + ".out-" + id;
        ASSERT_EQ(back.GetFeild("FDRAWING", out, 1), 0) << back.GetLastError().toStdString();
        EXPECT_EQ(testkit::runTool("cmp", {source + ".bin", out}), 0) << id;

        // Read again through the file-shaped stream, in chunks smaller than the field.
        CBlobFieldFile blob(back.FieldOf(QStringLiteral("FDRAWING")));
        QByteArray read;
        char buffer[50000];
        while (unsigned n = blob.Read(buffer, sizeof buffer))
            read.append(buffer, n);
        writeFile(out + ".chunks", read);
        EXPECT_EQ(testkit::runTool("cmp", {source + ".bin", out + ".chunks"}), 0) << id;
    }
    COvCappRecordSet back = documentRows();
    ASSERT_EQ(back.MoveRow("R3"), 0);
    char byte;
    EXPECT_EQ(CBlobFieldFile(back.FieldOf(QStringLiteral("FDRAWING"))).Read(&byte, 1), 0u);  // NULL: nothing
    ASSERT_EQ(back.MoveRow("R1"), 0);
    QString text;
    EXPECT_EQ(back.GetFeild("FNOTE", text, 0), 0);
    EXPECT_EQ(text, note);
    EXPECT_EQ(back.GetFeild("FDRAWING", text, 0), 0);  // bytes as text stop at the first zero byte
    EXPECT_EQ(text, sys::fromGbk(drawing.left(drawing.indexOf('\0'))));

    // Errors of the long-field calls.
    QString empty;
    EXPECT_EQ(back.AppendChunk(back.FieldOf(QStringLiteral("FDRAWING")), empty, 0), -801);
    EXPECT_EQ(back.GetLastError(), "COvCappRecordSet::SetFeild 方法发生异常.错误信息:参数错误！");
    EXPECT_EQ(back.GetChunk(back.FieldOf(QStringLiteral("FNAME")), text, 0), -801);
    EXPECT_EQ(back.GetLastError(), "COvCappRecordSet::GetChunk 方法发生错误。错误信息：不是大字段或二进制数据！");
    EXPECT_EQ(back.GetChunk(back.FieldOf(QStringLiteral("FDRAWING")), empty, 1), -803);
    QString unwritable = source + ".none/drawing.bin";  // its folder is missing: the write fails, and says so
    EXPECT_EQ(back.GetChunk(back.FieldOf(QStringLiteral("FDRAWING")), unwritable, 1), -803);
    EXPECT_EQ(back.GetLastError(), "COvCappRecordSet::GetChunk 方法发生错误。错误信息：写入文件失败。");
    QString missing = source + ".none";
    EXPECT_EQ(back.SetFeild("FDRAWING", missing, 1), -801);
    // A FIFO is no file to store: refused at once, never waited on.
    const QString pipe = source + ".pipe";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString pipePath = pipe;
    EXPECT_EQ(back.SetFeild("FDRAWING", pipePath, 1), -801);

    // Text with characters GBK has no code for would be stored with "?" in their place: refused, and the
    // field keeps its bytes.
    QString beyondGbk = QStringLiteral("图\U0001F600");
    EXPECT_EQ(back.AppendChunk(back.FieldOf(QStringLiteral("FDRAWING")), beyondGbk, 0), -801);
    EXPECT_EQ(back.GetLastError(), "COvCappRecordSet::SetFeild 方法发生异常.错误信息:文本中有 GBK 无法表示的字符，不能保存。");
    EXPECT_EQ(back.SetFeild("FDRAWING", beyondGbk, 0), -801);
    EXPECT_EQ(back.FieldOf(QStringLiteral("FDRAWING"))->actualSize(), drawing.size());
}

TEST_P(RecordSetTest, OpenFailuresAndClosedConnections)
{
    COvCappRecordSet orphan;
    EXPECT_EQ(orphan.Open("SELECT * FROM CARD_PROCESS", 0), -801);
    EXPECT_EQ(orphan.GetLastError(), "数据库连接未打开");
    EXPECT_EQ(orphan.isEOF(), -1);

    COvCappRecordSet bad(db);
    bad.SetTableName(QStringLiteral("CARD_PROCESS; DROP TABLE CAPP_DOCLIST"));
    EXPECT_EQ(bad.Open(), -801);
    EXPECT_EQ(tool("SELECT COUNT(*) FROM CAPP_DOCLIST"), QStringList({"2"}));

    COvCappRecordSet rs(db);
    EXPECT_EQ(rs.Open("SELECT * FROM NO_SUCH_TABLE", 1), -801);
    EXPECT_TRUE(rs.GetLastError().startsWith(
        "COvCappRecordSet::Open 方法发生异常。错误信息:g_iDataBaseType=1,bDisCon=1\nSQL语句：SELECT * FROM NO_SUCH_TABLE\n"));
    ASSERT_EQ(rs.Open("SELECT * FROM CARD_HEADER", 0), 0);
    EXPECT_EQ(rs.Open("SELECT * FROM CARD_PROCESS", 0), 0);  // already open: the old rows stay
    EXPECT_EQ(rs.GetRecordCount(), 2);

    CADOConnection closed;
    EXPECT_EQ(closed.IsOpen(), 0);
    EXPECT_EQ(closed.Excute("DELETE FROM CARD_PROCESS"), 0);
    EXPECT_EQ(closed.BeginTrans(), 0);
    EXPECT_EQ(closed.CommitTrans(), 0);
    EXPECT_EQ(closed.RollbackTrans(), 0);
    EXPECT_EQ(closed.CloseDataBase(), 0);

    CADOConnection first, second;
    ASSERT_EQ(first.OpenDataBase(connectionString(), 0), 0);
    second = first;
    EXPECT_EQ(second.IsOpen(), 1);
    EXPECT_EQ(second.CloseDataBase(), 0);  // closes the session both hold
    EXPECT_EQ(first.IsOpen(), 0);
    CADOConnection nothing;
    EXPECT_EQ(nothing.OpenDataBase("Engine=sqlite", 0), -801);  // no database named
    EXPECT_EQ(nothing.OpenDataBase("Engine=sqlite;Database=" + sqliteFile + ".missing", 0), -801);
    EXPECT_FALSE(QFileInfo::exists(sqliteFile + ".missing"));  // never created
    EXPECT_EQ(nothing.OpenDataBase("Provider=SQLOLEDB;Data Source=capp", 0), -801);

    CADOConnection shared;
    shared = db;
    EXPECT_EQ(shared.IsOpen(), 1);
    EXPECT_EQ(db.Excute("SELECT * FROM NO_SUCH_TABLE"), -801);
    EXPECT_FALSE(db.GetLastError().isEmpty());
    EXPECT_TRUE(shared.GetLastError().isEmpty());  // the error text is each holder's own
}

TEST_P(RecordSetTest, TransactionsNestAndRollBack)
{
    EXPECT_EQ(db.BeginTrans(), 1);
    EXPECT_EQ(db.Excute("DELETE FROM CARD_HEADER", {}), 0);
    EXPECT_EQ(db.BeginTrans(), 2);
    EXPECT_EQ(db.Excute("DELETE FROM CARD_PROCESS", {}), 0);
    EXPECT_EQ(db.RollbackTrans(), 0);  // only the inner delete is undone
    EXPECT_EQ(db.CommitTrans(), 0);
    EXPECT_EQ(tool("SELECT COUNT(*) FROM CARD_HEADER"), QStringList({"0"}));
    EXPECT_EQ(tool("SELECT COUNT(*) FROM CARD_PROCESS"), QStringList({"4"}));
}

TEST_P(RecordSetTest, ErrorTextsNeverCarryTheConnectionSecrets)
{
    const QString password = QStringLiteral("s3cret-Pw");
    QString cs = GetParam() == Engine::Sqlite
        ? QStringLiteral("Engine=sqlite;Database=/nonexistent/folder/x.db;Password=") + password
        : QStringLiteral("Engine=postgresql;Host=127.0.0.1;Port=55432;Database=no_such_db;User=vantrel_test;Password=") + password;
    CADOConnection other;
    EXPECT_EQ(other.OpenDataBase(cs, 0), -801);
    EXPECT_FALSE(other.GetLastError().isEmpty());
    EXPECT_FALSE(other.GetLastError().contains(password)) << other.GetLastError().toStdString();
    EXPECT_EQ(other.IsOpen(), 0);
}

// An ODBC driver manager may quote the connection string it was given (the one rebuilt from ours) in its
// errors: every form of it, and the password alone, is masked whole.
TEST(ConnectionSecrets, ErrorTextsQuotingTheConnectionStringAreMaskedWhole)
{
    const QString given = QStringLiteral("Engine=odbc;Driver=NoSuchDriver;Database=/srv/capp.db;UID=planner;PWD=s3cret-Pw");
    const QString rebuilt = QStringLiteral("database=/srv/capp.db;driver=NoSuchDriver;pwd=s3cret-Pw;uid=planner");
    ado::Connection connection;
    try {
        connection.open(given);
        FAIL() << "a missing ODBC driver opened";
    } catch (const ado::DbError& e) {
        EXPECT_FALSE(e.description().contains(QStringLiteral("s3cret-Pw"))) << e.description().toStdString();
    }
    struct Case { QString error; QString shown; };
    const Case cases[] = {
        {QStringLiteral("[unixODBC][Driver Manager]Can't open '") + rebuilt + QStringLiteral("'"),
         QStringLiteral("[unixODBC][Driver Manager]Can't open '***'")},
        {QStringLiteral("bad string ") + given, QStringLiteral("bad string ***")},
        {QStringLiteral("login failed: s3cret-Pw"), QStringLiteral("login failed: ***")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connection.redact(c.error), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Databases, RecordSetTest, testing::Values(Engine::Sqlite, Engine::Postgres, Engine::Odbc), engineName);
INSTANTIATE_TEST_SUITE_P(Databases, LongFieldTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
