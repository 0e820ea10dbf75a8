// Table definitions saved into the database and DEF files imported, with a counting identifier service and
// the default one, on SQLite and PostgreSQL; rows read back with sqlite3 or psql.
#include "ordrane/IdService.h"
#include "ordrane/OvCappTableDef.h"
#include "ordrane/OvFileDef.h"
#include "ordrane/ado/OvCappRecordSet.h"
#include "ordrane/ado/AdoTypes.h"
#include "ordrane/tests/DbTestSupport.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/Hostile.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSet>
#include <chrono>
#include <stdexcept>

using namespace ordrane_test;

namespace {

// Hands out "N1", "N2", ...; raises at the given call, and, as the real service, on a table name that is
// not a plain identifier.
class CountingIds : public IdService {
public:
    explicit CountingIds(int& calls, int raiseAt) : m_calls(calls), m_raiseAt(raiseAt) {}
    QString NewId(CADOConnection&, const QString& table) override
    {
        if (!ado::isPlainIdentifier(table) || ++m_calls == m_raiseAt)
            throw std::runtime_error("identifier service failed");
        return QStringLiteral("N%1").arg(m_calls);
    }

private:
    int& m_calls;
    int m_raiseAt;
};

const QString kDef = QStringLiteral(
    "S:1\np:零件号\nd:10,10,40,20#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
    "S:2\np:备注\nd:40,10,80,20#c,1#0,b4,0,10,5,0,0,3.5,0,0\n"
    "S:3\np:工步号\nd:10,60,30,70#p,1#0,b4,0,10,5,0,0,3.5,0,1\n"
    "S:4\np:内容\nd:30,60,80,70#p,1#0,b4,0,10,5,0,0,3.5,0,2\n"
    "B:1,5,8#10,100,30,60,0,2,0,0\nB:2,5,8#30,100,80,60,1,0,0,0\nA:6.1.0\n");

const QString kTwoCards = QStringLiteral(
    "BEGIN:TABLE\nN:过程卡:首页卡.cha\nK,1,0,0,0,0\nS:1\np:甲\nd:1,1,2,2#p,1#0,b4,0,10,0,0,0,0,0,0\nA:6.1.0\nEND:TABLE\n"
    "BEGIN:TABLE\nN:过程卡:续页卡.cha\nK,1,0,0,0,0\nS:1\np:乙\nd:1,1,2,2#p,1#0,b4,0,10,0,0,0,0,0,0\nA:6.1.0\nEND:TABLE\n");

class DefinitionSaveTest : public DefinitionDbTest {
protected:
    void SetUp() override
    {
        DefinitionDbTest::SetUp();
        library.ConnectDB(db);
    }
    void TearDown() override
    {
        SetIdServiceFactory({});
        DefinitionDbTest::TearDown();
    }
    void countIds(int raiseAt = 0)
    {
        SetIdServiceFactory([this, raiseAt] { return std::make_unique<CountingIds>(calls, raiseAt); });
    }
    // A template of the two process cards, on this test's connection.
    std::unique_ptr<COvDefTemplate> twoCards()
    {
        COvFileDef doc;
        QByteArray bytes = sys::toGbk(kTwoCards);
        FILE* in = fmemopen(bytes.data(), size_t(bytes.size()), "r");
        char line[256];
        while (std::fgets(line, sizeof line, in))
            if (std::strstr(line, "BEGIN:TABLE"))
                doc.ReadFile_GXK(in, 'p');
        std::fclose(in);
        auto t = std::make_unique<COvDefTemplate>(&db);
        EXPECT_EQ(t->LoadFromDef("卡片工艺", 0, &doc), 0);
        return t;
    }
    int saveTemplate(COvDefTemplate& t)
    {
        COvCappRecordSet templates(db);
        EXPECT_EQ(templates.Open("SELECT * FROM CAPP_TF_GCHTYPE ORDER BY FORDER", 0), 0);
        return t.SaveToDB(templates, 0);
    }
    QString writeDef()
    {
        const QString path = testkit::sandboxDir() + "/import.def";
        writeFile(path, sys::toGbk(kDef));
        return path;
    }
    QString count(const char* table) { return tool(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).value(0); }

    COvCappTableDef library;
    int calls = 0;
    sys::ScriptedPromptService prompts;  // ovcapp.cfg is not beside the library here
    sys::ScopedPrompts scope{prompts};
};

TEST_P(DefinitionSaveTest, ImportsAHandWrittenDefIntoRows)
{
    countIds();
    EXPECT_EQ(library.ImportDefFileToDBTable(testkit::sandboxDir() + "/none.def", "卡", "C9", 1), -101);
    ASSERT_EQ(library.ImportDefFileToDBTable(writeDef(), "导入卡", "C9", 1), 0);
    EXPECT_EQ(tool("SELECT FNAME, FFILLTYPE, FORDER FROM CAPP_TF_CELLGROUP WHERE FCHAID = 'C9' ORDER BY FORDER"),
              QStringList({"公有单格组|3|0", "私有单格组|0|1"}));
    EXPECT_EQ(tool("SELECT FID, FNAME, FSUM, FROLL FROM CAPP_TF_BLOCK WHERE FCHAID = 'C9'"), QStringList({"N1|块1|1|0"}));
    EXPECT_EQ(tool("SELECT FNAME, FBLOCKID, FORDER FROM CAPP_TF_GRID WHERE FBLOCKID = 'N1'"), QStringList({"工步号网格|N1|0"}));
    // Empty texts are written for grid columns only.
    EXPECT_EQ(tool("SELECT FNAME, FTYPE, CASE WHEN FEDITSELECT IS NULL THEN 'null' ELSE 'text' END, FKEYFIELD FROM CAPP_TF_FIELD "
                   "WHERE FID LIKE 'N%' ORDER BY FTYPE, FID"),
              QStringList({"备注|0|null|", "零件号|0|null|", "工步号|1|text|1", "内容|1|text|"}));
}

// What is no definition file is refused at once: the reader never waits for a FIFO's writer nor reads a
// device without end, and nothing is stored. Each import runs in a child that must answer within a second.
TEST_P(DefinitionSaveTest, ImportRefusesWhatIsNoRegularFile)
{
    countIds();
    const QString dir = testkit::sandboxDir() + "/outside-" + QString::fromStdString(engineName({GetParam(), 0}));
    QList<std::pair<QString, int>> cases = {{QStringLiteral("/dev/zero"), -1}, {dir + "/none.def", -101}};
    for (const testkit::HostileInput& input : testkit::hostileInputs(dir, QStringLiteral("卡"), QStringLiteral(".def")))
        cases.append({input.path, QByteArray(input.kind) == "empty" ? -105 : -1});
    const QString groups = count("CAPP_TF_CELLGROUP"), fields = count("CAPP_TF_FIELD");
    for (const auto& [path, code] : cases) {
        const testkit::ChildAnswer answer = testkit::runInChild(std::chrono::seconds(1), [&, path = path] {
            return QByteArray::number(library.ImportDefFileToDBTable(path, "卡", "C9", 1));
        });
        EXPECT_TRUE(answer.finished) << path.toStdString();
        EXPECT_EQ(answer.text, QByteArray::number(code)) << path.toStdString();
    }
    EXPECT_EQ(count("CAPP_TF_CELLGROUP"), groups);
    EXPECT_EQ(count("CAPP_TF_FIELD"), fields);
}

// A selected-parameter list announcing two billion strings after two: the file cannot back the count, so the
// import is refused and stores nothing (it built a text of gigabytes for the parameter column).
TEST_P(DefinitionSaveTest, AnUnbackedParameterCountIsRefusedAndNothingStored)
{
    countIds();
    const QString path = testkit::sandboxDir() + "/unbacked.def";
    writeFile(path, "S:1\np:x\nd:0,0,1,1#p,1#0,b4,0,10,0,0,0,0,0,0\nR:1,1,2147483647\nr,\nr,\n");
    const QString tables = count("CAPP_TF_CHA"), fields = count("CAPP_TF_FIELD");
    EXPECT_EQ(library.ImportDefFileToDBTable(path, "卡", "C9", 1), -105);
    EXPECT_EQ(count("CAPP_TF_CHA"), tables);
    EXPECT_EQ(count("CAPP_TF_FIELD"), fields);
}

// The cells of a DEF text by name: area, rectangle, and the left, right, bottom and rows of its block head.
QMap<QString, QString> cellsOf(const QByteArray& gbk)
{
    COvFileDef doc;
    QByteArray bytes = gbk;
    FILE* in = fmemopen(bytes.data(), size_t(bytes.size()), "r");
    doc.ReadFile_DEF(in, -1, 'p');
    std::fclose(in);
    QMap<QString, QString> cells;
    for (int i = 1; i <= doc.get_bianhao_end(); ++i) {
        const TABLE_BIANHAO& c = *doc.table_bianhao_head(i);
        const TABLE_BLOCK_HEAD h = c.byBlockNo ? *doc.table_block_head(c.byBlockNo) : TABLE_BLOCK_HEAD();
        cells.insert(c.strName, QStringLiteral("%1 %2,%3,%4,%5 head %6,%7,%8 rows %9").arg(QLatin1Char(c.cAreaKind))
                                    .arg(c.fLeft).arg(c.fBottom).arg(c.fRight).arg(c.fTop)
                                    .arg(h.fLeft).arg(h.fRight).arg(h.fBottom).arg(h.nRows));
    }
    return cells;
}

TEST_P(DefinitionSaveTest, AnImportedTableExportsTheSameLayout)
{
    REQUIRE_TOOL("iconv");
    countIds();
    ASSERT_EQ(db.Excute("INSERT INTO CAPP_TF_CHA (FID, FNAME, FVALID, FORDER) VALUES ('C9', '导入卡', 1, 9)"), 0);
    ASSERT_EQ(library.ImportDefFileToDBTable(writeDef(), "导入卡", "C9", 1), 0);
    const QString path = testkit::sandboxDir() + "/exported.def";
    ASSERT_EQ(library.ExportDBTableToDefFile("导入卡", "C9", path), 0);
    const QByteArray exported = readFile(path);
    const QString text = textByIconv(exported);
    ASSERT_FALSE(text.isEmpty());
    // Normalisations of a round trip: cells of cell groups come before grid columns (public, then private);
    // S lines carry the virtual fields; every cell gets its e, c, a, f, F, n, i, E, D, L and P lines; reals
    // are written by the real rule ("3.500000"); an empty library name as "!!!"; alignment 0 becomes the
    // codes of orders 0 (0x11); a head's top becomes its column's (the cell's) top; the version is 6.1.0.
    // Names, areas, rectangles, the heads' sides and rows stay.
    const QMap<QString, QString> before = cellsOf(sys::toGbk(kDef)), after = cellsOf(exported);
    EXPECT_EQ(after.keys(), before.keys());
    for (const QString& name : before.keys())
        EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString();
    const QStringList names = text.split(QStringLiteral("\r\n")).filter(QRegularExpression(QStringLiteral("^p:")));
    EXPECT_EQ(names, QStringList({"p:备注", "p:零件号", "p:工步号", "p:内容"}));
    EXPECT_TRUE(text.startsWith(QStringLiteral("S:1,0#0,0,0,0.000000\r\np:备注\r\ne:!!!\r\nc:备注\r\nd:40,10,80,20#c,1#0,b4,11,10,5,0,0,3.500000,0,0\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("A:6.1.0\r\n")));
}

TEST_P(DefinitionSaveTest, TemplatesSaveAfterTheStoredTablesAndLinkTheirContinuations)
{
    countIds();
    const QString before = count("CAPP_TF_CHA");
    std::unique_ptr<COvDefTemplate> first = twoCards();
    ASSERT_EQ(saveTemplate(*first), 0);
    const COvDefTableGroup* cards = first->GetTableGroup(COvDefTemplate::kProcessCard);
    ASSERT_EQ(cards->GetTableCount(), 2);
    const QString firstPage = cards->GetTableAt(0)->GetID(), continuation = cards->GetTableAt(1)->GetID();
    EXPECT_EQ(tool(QStringLiteral("SELECT FNAME, FORDER FROM CAPP_TF_CHA WHERE FID IN ('%1', '%2') ORDER BY FORDER").arg(firstPage, continuation)),
              QStringList({QStringLiteral("首页卡|%1").arg(before), QStringLiteral("续页卡|%1").arg(before.toInt() + 1)}));
    EXPECT_EQ(tool(QStringLiteral("SELECT FNEXTCHAID, FORDER FROM CAPP_TF_TABLE_INGROUP WHERE FCHAID = '%1'").arg(firstPage)),
              QStringList({continuation + "|0"}));
    EXPECT_EQ(tool(QStringLiteral("SELECT FGCHID FROM CAPP_TF_TABLEGROUP WHERE FID = '%1'").arg(cards->GetID())),
              QStringList({first->GetID()}));

    // Saved again: the first page links to the continuation saved with it, not to the earlier one.
    std::unique_ptr<COvDefTemplate> second = twoCards();
    ASSERT_EQ(saveTemplate(*second), 0);
    const COvDefTableGroup* again = second->GetTableGroup(COvDefTemplate::kProcessCard);
    EXPECT_EQ(tool(QStringLiteral("SELECT FNEXTCHAID FROM CAPP_TF_TABLE_INGROUP WHERE FCHAID = '%1'").arg(again->GetTableAt(0)->GetID())),
              QStringList({again->GetTableAt(1)->GetID()}));
}

// A template read from a definition file is saved in use: the valid-only reads list it.
TEST_P(DefinitionSaveTest, TemplatesFromDefinitionFilesAreSavedValid)
{
    countIds();
    std::unique_ptr<COvDefTemplate> cards = twoCards();
    ASSERT_EQ(saveTemplate(*cards), 0);
    const COvDefTableGroup* group = cards->GetTableGroup(COvDefTemplate::kProcessCard);
    EXPECT_EQ(tool(QStringLiteral("SELECT FVALID FROM CAPP_TF_GCHTYPE WHERE FID = '%1' UNION ALL "
                                  "SELECT FVALID FROM CAPP_TF_TABLEGROUP WHERE FID = '%2' UNION ALL "
                                  "SELECT FVALID FROM CAPP_TF_CHA WHERE FID IN ('%3', '%4')")
                       .arg(cards->GetID(), group->GetID(), group->GetTableAt(0)->GetID(), group->GetTableAt(1)->GetID())),
              QStringList({"1", "1", "1", "1"}));
    QStringList valid;
    ASSERT_EQ(library.GetChaListFromDB(&valid, 1), 0);
    EXPECT_TRUE(valid.contains("首页卡") && valid.contains("续页卡")) << valid.join(',').toStdString();
    ASSERT_EQ(library.LoadAllDBData(), 0);
    EXPECT_NE(library.GetTemplate("卡片工艺"), nullptr);
}

// Defaults and selected-parameter lists run to the 2000 characters a definition file allows.
TEST_P(DefinitionSaveTest, LongDefaultsAndParameterListsAreKeptWhole)
{
    countIds();
    const QString longDefault = QString(1500, QChar(u'默'));
    QString params = QStringLiteral("R:1,1,40\n");
    for (int i = 0; i < 40; ++i)
        params += QStringLiteral("r,长参数甲乙丙丁戊%1\n").arg(i + 1);
    const QString body = QStringLiteral("S:1\np:零件号\nd:10,10,40,20#p,1#0,b4,0,10,5,0,0,3.5,0,0\nP:") + longDefault +
                         QStringLiteral("\n") + params + QStringLiteral("A:6.1.0\n");
    const QString path = testkit::sandboxDir() + "/long.def";
    writeFile(path, sys::toGbk(body));
    ASSERT_EQ(library.ImportDefFileToDBTable(path, "长卡", "C8", 1), 0);
    EXPECT_EQ(tool("SELECT LENGTH(FDEFAULT) FROM CAPP_TF_FIELD WHERE FNAME = '零件号'"), QStringList({"1500"}));
    EXPECT_EQ(tool("SELECT LENGTH(FBOMCOLLET) > 255 FROM CAPP_TF_FIELD WHERE FNAME = '零件号'").value(0).left(1),
              GetParam() == Engine::Postgres ? "t" : "1");
}

// A table that is not stored is refused, and the file at the path stays as it was.
TEST_P(DefinitionSaveTest, ExportingATableThatIsNotStoredKeepsTheFile)
{
    const QString path = testkit::sandboxDir() + "/kept.def";
    writeFile(path, "previous");
    EXPECT_EQ(library.ExportDBTableToDefFile("不存在", "NOSUCHFID", path), -521);
    EXPECT_EQ(library.ExportDBTableToDefFile("不存在", "", path), -521);
    EXPECT_EQ(readFile(path), "previous");
}

TEST_P(DefinitionSaveTest, NestedGridsNumberDepthFirst)
{
    countIds();
    const QString xml = testkit::sandboxDir() + "/nested.xml";
    writeFile(xml, QStringLiteral(
        "<OrvaneCAPP表格定义><版本号>1.0</版本号><表格库><表格 ID=\"X\"><FNAME DataType=\"str\">嵌套卡</FNAME>"
        "<块 ID=\"B\"><FNAME DataType=\"str\">块</FNAME><网格 ID=\"G1\"><FNAME DataType=\"str\">一</FNAME>"
        "<网格 ID=\"G2\"><FNAME DataType=\"str\">二</FNAME><网格 ID=\"G3\"><FNAME DataType=\"str\">三</FNAME>"
        "<列 ID=\"L\"><FNAME DataType=\"str\">列</FNAME><FREMARK DataType=\"str\"></FREMARK></列></网格></网格></网格></块>"
        "</表格></表格库></OrvaneCAPP表格定义>").toUtf8());
    COvDefTable table(&db);
    table.SetName("嵌套卡");
    ASSERT_EQ(table.LoadFromXml(xml), 0);
    table.SetID("X9");
    ASSERT_EQ(table.SaveToDB(), 0);
    const QString block = table.GetBlock(0)->GetID();
    EXPECT_EQ(tool(QStringLiteral("SELECT FNAME, FORDER FROM CAPP_TF_GRID WHERE FBLOCKID = '%1' ORDER BY FORDER").arg(block)),
              QStringList({"一|0", "二|1", "三|2"}));
    const COvDefGrid* one = table.GetBlock(0)->GetGrid(0);
    const COvDefGrid* two = one->GetChildrenGridNode(0);
    EXPECT_EQ(tool(QStringLiteral("SELECT FID1 || '>' || FID2 FROM CAPP_TF_GRIDRELATION WHERE FID1 IN ('%1', '%2') ORDER BY FID1")
                       .arg(one->GetID(), two->GetID())).size(), 2);
    EXPECT_EQ(tool(QStringLiteral("SELECT FGROUPID, CASE WHEN FREMARK IS NULL THEN 'null' ELSE 'empty' END FROM CAPP_TF_FIELD WHERE FNAME = '列'")),
              QStringList({two->GetChildrenGridNode(0)->GetID() + "|empty"}));
}

TEST_P(DefinitionSaveTest, AFailingServiceLeavesNoNewRow)
{
    const QStringList tables = {"CAPP_TF_GCHTYPE", "CAPP_TF_TABLEGROUP", "CAPP_TF_CHA", "CAPP_TF_BLOCK", "CAPP_TF_GRID",
                                "CAPP_TF_FIELD", "CAPP_TF_CELLGROUP", "CAPP_TF_TABLE_INGROUP"};
    QStringList before;
    for (const QString& t : tables)
        before << count(t.toLatin1().constData());
    countIds(5);
    std::unique_ptr<COvDefTemplate> t = twoCards();
    // No exception reaches the host: the save answers -10 and keeps the service's reason.
    EXPECT_EQ(saveTemplate(*t), -10);
    EXPECT_EQ(db.GetLastError(), "保存表格定义时出错：identifier service failed");
    calls = 0;
    EXPECT_EQ(library.ImportDefFileToDBTable(writeDef(), "导入卡", "C9", 1), -10);
    EXPECT_EQ(library.GetLastError(), "保存表格定义时出错：identifier service failed");
    SetIdServiceFactory([] { return std::unique_ptr<IdService>(); });
    EXPECT_EQ(library.ImportDefFileToDBTable(writeDef(), "导入卡", "C9", 1), -6);
    EXPECT_EQ(saveTemplate(*t), -6);
    QStringList after;
    for (const QString& t : tables)
        after << count(t.toLatin1().constData());
    EXPECT_EQ(after, before);
}

// Hands out "K1", "K2", ...; at the given call the server ends the session of the connection it is given
// (another session terminates it), as a server that goes away mid-import.
class SessionEndingIds : public IdService {
public:
    SessionEndingIds(QString connectionString, int endAt) : m_connectionString(std::move(connectionString)), m_endAt(endAt) {}
    QString NewId(CADOConnection& db, const QString&) override
    {
        if (++m_calls == m_endAt) {
            QSqlQuery pid = db.connection()->run(QStringLiteral("SELECT pg_backend_pid()"));
            EXPECT_TRUE(pid.next());
            CADOConnection other;
            EXPECT_EQ(other.OpenDataBase(m_connectionString, 0), 0);
            EXPECT_EQ(other.Excute(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0)}), 0);
            other.CloseDataBase();
        }
        return QStringLiteral("K%1").arg(m_calls);
    }

private:
    QString m_connectionString;
    int m_endAt;
    int m_calls = 0;
};

// The import fails, nothing is kept, and the reason is the database's own (it was -10 with empty texts).
TEST_P(DefinitionSaveTest, AnImportWhoseServerGoesAwayKeepsTheReason)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "only a server can go away";
    const QString fields = count("CAPP_TF_FIELD");
    SetIdServiceFactory([this] { return std::make_unique<SessionEndingIds>(connectionString(), 3); });
    EXPECT_LT(library.ImportDefFileToDBTable(writeDef(), "导入卡", "C9", 1), 0);
    EXPECT_FALSE(library.GetLastError().isEmpty());
    EXPECT_EQ(count("CAPP_TF_FIELD"), fields);
    db.CloseDataBase();  // a new session, so that the test's schema is dropped at its end
    EXPECT_EQ(db.OpenDataBase(connectionString(), 0), 0);
}

TEST_P(DefinitionSaveTest, DefaultServiceGivesTwoConnectionsDistinctIdentifiers)
{
    CADOConnection other;
    ASSERT_EQ(other.OpenDataBase(connectionString(), 0), 0);
    std::unique_ptr<COvDefTemplate> first = twoCards();
    ASSERT_EQ(saveTemplate(*first), 0);
    auto second = twoCards();
    second->SetConnection(&other);
    COvCappRecordSet templates(other);
    ASSERT_EQ(templates.Open("SELECT * FROM CAPP_TF_GCHTYPE ORDER BY FORDER", 0), 0);
    ASSERT_EQ(second->SaveToDB(templates, 0), 0);
    QSet<QString> ids;
    for (const COvDefTemplate* t : {first.get(), second.get()}) {
        ids << t->GetID();
        const COvDefTableGroup* group = t->GetTableGroupAt(0);
        ids << group->GetID() << group->GetTableAt(0)->GetID() << group->GetTableAt(1)->GetID();
    }
    EXPECT_EQ(ids.size(), 8);
    EXPECT_EQ(tool("SELECT COUNT(*) - COUNT(DISTINCT FID) FROM CAPP_TF_CHA"), QStringList({"0"}));
    other.CloseDataBase();
}

// A database of the earlier schema: the widening step keeps what its fields hold, and the layer then takes
// texts past 255 bytes.
class SchemaStepTest : public DbTest {
protected:
    SchemaStepTest() { schemaVersion = 2; }
};

TEST_P(SchemaStepTest, WideningKeepsTheStoredTexts)
{
    ASSERT_EQ(db.Excute("INSERT INTO CAPP_TF_FIELD (FID, FGROUPID, FNAME, FDEFAULT, FBOMCOLLET) VALUES ('W1', 'G', '宽', '旧值', '选择=甲,')"), 0);
    runScript(testkit::sourceDir() + "/ordrane/ado/schema/V3__wide_field_texts.sql");
    EXPECT_EQ(tool("SELECT FDEFAULT, FBOMCOLLET FROM CAPP_TF_FIELD WHERE FID = 'W1'"), QStringList({"旧值|选择=甲,"}));
    EXPECT_EQ(tool("SELECT FVERSION FROM CAPP_SCHEMA"), QStringList({"3"}));
    COvCappRecordSet rows(db);
    ASSERT_EQ(rows.Open("SELECT * FROM CAPP_TF_FIELD WHERE FID = 'W1'", 0), 0);
    QString wide(600, QChar(u'值')), list = QStringLiteral("选择=") + QString(300, QChar(u'参'));
    EXPECT_EQ(rows.SetFeild("FDEFAULT", wide, 0), 0);
    EXPECT_EQ(rows.SetFeild("FBOMCOLLET", list, 0), 0);
    ASSERT_EQ(rows.Save(), 0) << rows.GetLastError().toStdString();
    EXPECT_EQ(tool("SELECT LENGTH(FDEFAULT), LENGTH(FBOMCOLLET) FROM CAPP_TF_FIELD WHERE FID = 'W1'"), QStringList({"600|303"}));
}

INSTANTIATE_TEST_SUITE_P(Databases, SchemaStepTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

INSTANTIATE_TEST_SUITE_P(Databases, DefinitionSaveTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
