// The XML form of table definitions: reading a hand-written document, write-read-write, the texts checked by
// xmllint and iconv, and the export of a stored template (SQLite and PostgreSQL).
#include "ordrane/OvCappTableDef.h"
#include "ordrane/ado/OvCappRecordSet.h"
#include "ordrane/tests/DbTestSupport.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"

#include "platform/testkit/Hostile.h"

#include <chrono>

using namespace ordrane_test;

namespace {

const QString kEdges = fixture(QStringLiteral("xml/definition-edges.xml"));

QString sandboxFile(const QString& name)
{
    return testkit::sandboxDir() + u'/' + name;
}

// The text written as the ANSI code page held it.
QString writeGbk(const QString& name, const QString& text)
{
    const QString path = sandboxFile(name);
    writeFile(path, sys::toGbk(text));
    return path;
}

int gridCount(const COvDefGrid& grid)
{
    int n = 1;
    for (int i = 0; i < grid.GetChildrenGridCount(); ++i)
        n += gridCount(*grid.GetChildrenGridNode(i));
    return n;
}

// Grids the template writes: those of every table of every group.
int gridCount(const COvDefTemplate& t)
{
    int n = 0;
    for (int g = 0; g < t.GetTableGroupCount(); ++g)
        for (int i = 0; i < t.GetTableGroupAt(g)->GetTableCount(); ++i) {
            const COvDefTable* table = t.GetTableGroupAt(g)->GetTableAt(i);
            for (int b = 0; b < table->GetBlockCount(); ++b)
                for (int r = 0; r < table->GetBlock(b)->GetGridCount(); ++r)
                    n += gridCount(*table->GetBlock(b)->GetGrid(r));
        }
    return n;
}

// The GBK text through iconv into xmllint: 0 when it is well-formed.
int xmllintAfterIconv(const QString& text, QByteArray* gridCountOut = nullptr)
{
    QByteArray utf8;
    if (testkit::runTool("iconv", {"-f", "GBK", "-t", "UTF-8"}, &utf8, sys::toGbk(text)) != 0)
        return -1;
    if (gridCountOut)
        testkit::runTool("xmllint", {"--xpath", "count(//网格)", "-"}, gridCountOut, utf8);
    return testkit::runTool("xmllint", {"--noout", "-"}, nullptr, utf8);
}

TEST(DefinitionXml, ReadsPropertiesGridTypesAndRowsAsWritten)
{
    COvDefTemplate t;
    t.SetName("stale");
    ASSERT_EQ(t.LoadFromXml(kEdges, 1), 0);
    EXPECT_EQ(t.GetName(), "工艺");
    EXPECT_EQ(t.GetID(), "T1");
    ASSERT_EQ(t.GetTableGroupCount(), 1);
    const COvDefTableGroup* group = t.GetTableGroupAt(0);
    EXPECT_EQ(group->get_nTableGPType(), 1);
    ASSERT_EQ(group->GetTableCount(), 2);  // 缺卡 has no full definition
    COvDefTable* card = group->GetTable("卡\"甲");
    ASSERT_NE(card, nullptr);
    EXPECT_NE(group->GetTable("卡'乙"), nullptr);
    EXPECT_EQ(group->GetTable("卡'乙")->GetBlockCount(), 1);

    // Elements of no or another DataType are ignored; an integer is read from its leading digits.
    EXPECT_FALSE(card->GetStringProperties().contains("FREMARK"));
    EXPECT_FALSE(card->GetIntProperties().contains("FSIZE"));
    EXPECT_EQ(card->GetProperty_Int("FVALID"), 1);
    ASSERT_EQ(card->GetCellGroupCount(), 1);
    EXPECT_EQ(card->GetCellGroup(0)->GetCell(0)->GetID(), "F9");

    ASSERT_EQ(card->GetBlockCount(), 3);
    const int rows[] = {7, 9, 0};  // 60 / 8 = 7.5 rounds down, 60 / 7 = 8.57 up, no row height none
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(card->GetBlock(b)->GetRowCount(), rows[b]) << b;

    COvDefBlock* roll = card->GetBlock(0);
    EXPECT_EQ(roll->get_GxGridName(), "工序");  // the grid without FGYGRID, not the first grid
    COvDefGrid* graph = roll->GetGrid(0);
    EXPECT_EQ(graph->get_GridType(), COvDefGrid::kGraph);  // typed by its key column, the second
    EXPECT_EQ(graph->get_KeyColName(), "简图");
    EXPECT_EQ(roll->GetGrid(1)->get_GridType(), COvDefGrid::kProcess);
    EXPECT_EQ(roll->GridNames().value("R4"), "内");  // every grid of the document

    COvDefBlock* nested = card->GetBlock(1);
    EXPECT_EQ(nested->get_GxGridName(), "内");  // a nested process grid names the block above its parent
    EXPECT_EQ(nested->GetGrid(0)->get_GridType(), COvDefGrid::kOrdinary);

    ASSERT_EQ(t.LoadFromXml(kEdges, 0), 0);
    ASSERT_EQ(t.GetTableGroupAt(0)->GetTableCount(), 3);  // references only
    EXPECT_EQ(t.GetTableGroupAt(0)->GetTableAt(0)->GetBlockCount(), 0);

    EXPECT_EQ(t.LoadFromXml(sandboxFile("none.xml"), 1), -4);
    EXPECT_EQ(t.GetTableGroupCount(), 1);  // a wrong path keeps what it held

    // What is no regular file is refused at once (a FIFO was waited on, a device read without end), in
    // bounded memory, and what the template holds is kept; an empty file is no XML. Each in a child that
    // must answer within a second.
    for (const testkit::HostileInput& input : testkit::hostileInputs(testkit::sandboxDir(), QStringLiteral("库"), QStringLiteral(".xml"))) {
        const testkit::ChildAnswer answer = testkit::runInChild(std::chrono::seconds(1), [&] {
            sys::ScriptedPromptService prompts;
            sys::ScopedPrompts scope(prompts);
            COvDefTable table;
            table.SetName(QStringLiteral("卡'乙"));
            const int tableAnswer = table.LoadFromXml(input.path);
            const int templateAnswer = t.LoadFromXml(input.path, 1);
            return QByteArray::number(tableAnswer) + ',' + QByteArray::number(templateAnswer) + ',' +
                   QByteArray::number(t.GetTableGroupCount());
        });
        EXPECT_TRUE(answer.finished) << input.kind;
        EXPECT_LT(answer.grewKb, 64 * 1024) << input.kind;
        // An empty file is a file: it reads as no XML, which empties the template as a broken one does.
        EXPECT_EQ(answer.text, QByteArray(input.kind) == "empty" ? "-4,0,0" : "-4,-4,1") << input.kind;
    }
    EXPECT_EQ(t.GetTableGroupCount(), 1);
}

TEST(DefinitionXml, ReadsATableOfTheLibraryByItsName)
{
    COvDefTable quoted;
    quoted.SetName("卡'乙");
    EXPECT_EQ(quoted.LoadFromXml(kEdges), 0);
    EXPECT_EQ(quoted.GetID(), "C2");
    EXPECT_EQ(quoted.GetBlockCount(), 1);

    for (const char* name : {"缺卡", "卡\"甲\" or \"1\"=\"1", ""}) {
        COvDefTable missing;
        missing.SetName(QString::fromUtf8(name));
        missing.SetProperty_Int("FSIZE", 5);
        EXPECT_EQ(missing.LoadFromXml(kEdges), -4) << name;
        EXPECT_EQ(missing.GetProperty_Int("FSIZE"), 5);
        EXPECT_EQ(missing.isLoaded(), 0);
    }
    COvDefTable table;
    table.SetName("卡\"甲");
    EXPECT_EQ(table.LoadFromXml(sandboxFile("none.xml")), -4);

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    writeFile(sandboxFile("broken.xml"), "<OrvaneCAPP表格定义><表格库>");
    EXPECT_EQ(table.LoadFromXml(sandboxFile("broken.xml")), -4);
    COvDefTemplate t;
    EXPECT_EQ(t.LoadFromXml(sandboxFile("broken.xml"), 1), 0);  // the user is told; the template stays empty
    EXPECT_EQ(t.GetTableGroupCount(), 0);
    EXPECT_EQ(prompts.asked.size(), 2u);
}

TEST(DefinitionXml, WriteReadWriteGivesTheSameText)
{
    REQUIRE_TOOL("xmllint");
    REQUIRE_TOOL("iconv");
    COvDefTemplate t;
    ASSERT_EQ(t.LoadFromXml(kEdges, 1), 0);
    QString first;
    ASSERT_EQ(t.SaveToXml(first), 0);
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\" ?><OrvaneCAPP表格定义>")) << first.toStdString();
    EXPECT_TRUE(first.contains("<FFONTWIDTH DataType=\"float\">12.3457</FFONTWIDTH>"));
    const QString path = writeGbk("written.xml", first);
    EXPECT_EQ(testkit::runTool("xmllint", {"--noout", path}), 0);

    COvDefTemplate again;
    ASSERT_EQ(again.LoadFromXml(path, 1), 0);
    EXPECT_FLOAT_EQ(again.GetTableByName("卡\"甲")->GetCellGroup(0)->GetCell(0)->GetProperty_Float("FFONTWIDTH"), 12.3457f);
    QString second;
    ASSERT_EQ(again.SaveToXml(second), 0);
    EXPECT_EQ(second, first);

    COvCappTableDef library;
    QString text;
    ASSERT_EQ(library.SaveToXml(text), 0);
    EXPECT_EQ(text.trimmed(), "<OrvaneCAPP表格定义><版本号>1.0</版本号><表格库/></OrvaneCAPP表格定义>");
}

TEST(DefinitionXml, EmptyTemplateWritesOneBareTemplateElement)
{
    COvDefTemplate t;
    QString text = "stale";
    ASSERT_EQ(t.SaveToXml(text), 0);
    EXPECT_EQ(text.trimmed(), "<?xml version=\"1.0\" encoding=\"gb2312\" ?><OrvaneCAPP表格定义><版本号>1.0</版本号><表格库/>"
                              "<规程定义><规程 ID=\"\"><FNAME DataType=\"str\"/></规程></规程定义></OrvaneCAPP表格定义>");

    // A property name XML cannot carry is left out rather than breaking the document.
    t.SetProperty_Str("1 BAD", "x");
    ASSERT_EQ(t.SaveToXml(text), 0);
    EXPECT_FALSE(text.contains("BAD"));

    COvDefGrid grid;
    EXPECT_EQ(grid.Serialize(xml::Node(), 0), -707);
    COvDefTable table;
    EXPECT_EQ(table.Serialize(xml::Node(), 1), -707);
    // Writing a template needs the library of its document.
    xml::Document doc = xml::Document::create();
    EXPECT_EQ(t.Serialize(doc.createRoot("规程定义"), 0, 0), 0);
    COvDefTemplate withTable;
    withTable.AppendTableGroup(new COvDefTableGroup)->AppendTable(new COvDefTable);
    EXPECT_EQ(withTable.Serialize(doc.root(), 0, 0), -707);
}

class DefinitionXmlDbTest : public DefinitionDbTest {
protected:
    COvCappTableDef library;
};

TEST_P(DefinitionXmlDbTest, ExportsAStoredTemplateThatReadsBackTheSame)
{
    REQUIRE_TOOL("xmllint");
    REQUIRE_TOOL("iconv");
    QString text = "stale";
    EXPECT_EQ(library.ExportDBTemplateToXml("机加工艺", {}, text), -505);
    EXPECT_TRUE(text.isEmpty());
    ASSERT_EQ(library.ConnectDB(db), 0);
    EXPECT_EQ(library.ExportDBTemplateToXml({}, {}, text), -4);
    EXPECT_EQ(library.ExportDBTemplateToXml("无此工艺", {}, text), -10);

    ASSERT_EQ(library.ExportDBTemplateToXml("机加工艺", {}, text), 0);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\" ?>"));
    const QString path = writeGbk("export.xml", text);
    EXPECT_EQ(testkit::runTool("xmllint", {"--noout", path}), 0);
    QByteArray cards;
    testkit::runTool("xmllint", {"--xpath", "count(//表格库/表格)", path}, &cards);
    EXPECT_EQ(cards.trimmed(), "1");

    COvDefTemplate read;
    ASSERT_EQ(read.LoadFromXml(path, 1), 0);
    const COvDefTable* card = read.GetTableByName("工序卡");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetBlock(0)->GetGrid(0)->GetChildrenGridNode(0)->GetName(), "工步");
    QString again;
    ASSERT_EQ(read.SaveToXml(again), 0);
    EXPECT_EQ(again, text);

    ASSERT_EQ(db.Excute("INSERT INTO CAPP_TF_GCHTYPE (FID, FNAME, FTYPE, FORDER, FVALID) VALUES ('T9', '机加工艺', 0, 9, 1)"), 0);
    EXPECT_EQ(library.ExportDBTemplateToXml("机加工艺", {}, text), -10);
    EXPECT_TRUE(text.isEmpty());
}

TEST_P(DefinitionXmlDbTest, LibraryTextDecodesAndCountsItsGrids)
{
    REQUIRE_TOOL("xmllint");
    REQUIRE_TOOL("iconv");
    ASSERT_EQ(library.ConnectDB(db), 0);
    ASSERT_EQ(library.LoadAllDBData(), 0);
    QString text;
    ASSERT_EQ(library.SaveToXml(text), 0);
    EXPECT_TRUE(text.startsWith("<OrvaneCAPP表格定义>"));  // no declaration
    QByteArray grids;
    EXPECT_EQ(xmllintAfterIconv(text, &grids), 0);
    EXPECT_EQ(grids.trimmed().toInt(), gridCount(*library.GetTemplate("机加工艺")));
    EXPECT_EQ(grids.trimmed().toInt(), 2);  // the process grid and its step grid
}

TEST_P(DefinitionXmlDbTest, StoredTableDownloadsTheSeededBytes)
{
    const QString source = sandboxFile("seed.cha");
    writeFile(source, QByteArray("CHA\0\x01\xFF\r\n", 8).repeated(300));
    {
        COvCappRecordSet row(db);
        ASSERT_EQ(row.Open("SELECT * FROM CAPP_TF_CHA WHERE FID = 'C1'", 0), 0);
        QString path = source;
        ASSERT_EQ(row.SetFeild("FCONTENT", path, 1), 0);
        ASSERT_EQ(row.Save(), 0) << row.GetLastError().toStdString();
    }
    ASSERT_EQ(library.ConnectDB(db), 0);
    const QString target = sandboxFile("down.cha");
    ASSERT_EQ(library.DownLoadTable("工序卡.cha", target), 0);
    EXPECT_EQ(testkit::runTool("cmp", {source, target}), 0);
    EXPECT_EQ(library.DownLoadTable("工序卡.DEF", target), -512);
    EXPECT_EQ(library.DownLoadTable("工序卡.txt", target), -4);

    // A row without content has nothing stored: refused, and the file at the path is kept.
    ASSERT_EQ(db.Excute("INSERT INTO CAPP_TF_FILE (FID, FCONTENT) VALUES ('C1', NULL)"), 0);
    EXPECT_EQ(library.DownLoadTable("工序卡.DEF", target), -512);
    EXPECT_EQ(library.DownLoadTable("新卡.cha", target), -512);
    EXPECT_EQ(testkit::runTool("cmp", {source, target}), 0);

    // Content of no bytes is nothing stored either: the file at the path is not replaced by an empty one.
    const QString noBytes = GetParam() == Engine::Sqlite ? QStringLiteral("X''") : QStringLiteral("''::bytea");
    ASSERT_EQ(db.Excute("UPDATE CAPP_TF_FILE SET FCONTENT = " + noBytes + " WHERE FID = 'C1'"), 0);
    ASSERT_EQ(db.Excute("UPDATE CAPP_TF_CHA SET FCONTENT = " + noBytes + " WHERE FID = 'C1'"), 0);
    EXPECT_EQ(tool("SELECT length(FCONTENT) FROM CAPP_TF_CHA WHERE FID = 'C1'"), QStringList({"0"}));
    for (const char* name : {"工序卡.DEF", "工序卡.cha"})
        EXPECT_EQ(library.DownLoadTable(QString::fromUtf8(name), target), -512) << name;
    EXPECT_EQ(testkit::runTool("cmp", {source, target}), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, DefinitionXmlDbTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
