// The table-definition library read from the database, on SQLite and on PostgreSQL.
#include "ordrane/OvCappTableDef.h"
#include "ordrane/tests/DbTestSupport.h"
#include "ordrane/tests/OrdraneTestSupport.h"

using namespace ordrane_test;

namespace {

// GoogleTest builds a fresh fixture for each test, so library starts without anything an earlier
// test loaded. The test bodies therefore connect it to db first, then load, then look at the
// nodes; a load relies on the connection made before it.
class DefinitionLoadTest : public DefinitionDbTest {
protected:
    COvCappTableDef library;
};

// get_ColNames hands its result back through a parameter; returning the list lets a test compare
// it in a single expectation.
QStringList columnNames(const COvDefGrid* grid)
{
    QStringList names;
    grid->get_ColNames(names);
    return names;
}

TEST_P(DefinitionLoadTest, LoadsTheWholeLibraryDownToFields)
{
    ASSERT_EQ(library.ConnectDB(db), 0);
    // Later lines dereference what this load creates, hence ASSERT for the steps and pointers the
    // rest depends on.
    ASSERT_EQ(library.LoadAllDBData(), 0);
    QStringList templates;
    library.GetTemplateNameList(templates);
    EXPECT_EQ(templates, QStringList({"机加工艺"}));  // 旧工艺 is not valid
    COvDefTemplate* t = library.GetTemplate("机加工艺");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetConnection(), library.GetConnection());
    COvDefTableGroup* group = t->GetTableGroup(COvDefTemplate::kProcessCard);
    ASSERT_NE(group, nullptr);
    COvDefTable* card = group->GetTable("工序卡");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetID(), "C1");
    EXPECT_EQ(card->GetProperty_Str("FIMPORTDBEXP"), "GX=1");
    EXPECT_EQ(card->GetProperty_Int("FVALID"), 1);

    // Rows of 7.5 in blocks 50, 52.5 and 18.75 high; no row height: no rows.
    ASSERT_EQ(card->GetBlockCount(), 4);
    // 50 / 7.5 is 6.67 and gives 7, 52.5 / 7.5 is exactly 7, and 18.75 / 7.5 is 2.5 and gives 3.
    // Cutting off the fraction would give 6 and 2 for the first and third.
    const int rows[] = {7, 7, 3, 0};
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(card->GetBlock(b)->GetRowCount(), rows[b]) << b;

    COvDefBlock* roll = card->GetBlock(0);
    ASSERT_EQ(roll->GetGridCount(), 1);
    COvDefGrid* process = roll->GetGrid(0);
    EXPECT_EQ(process->GetName(), "工序");
    EXPECT_TRUE(process->IsGridType_GongXv());
    EXPECT_EQ(roll->get_GxGridName(), "工序");
    EXPECT_EQ(columnNames(process), QStringList({"工序号", "内容"}));  // by left x
    // 工步 hangs below 工序 and is not counted among the block's own grids, which is why GetGridCount
    // above is 1.
    ASSERT_EQ(process->GetChildrenGridCount(), 1);
    COvDefGrid* steps = process->GetChildrenGridNode(0);
    EXPECT_EQ(steps->GetName(), "工步");
    EXPECT_EQ(steps->get_KeyColName(), "工步号");
    EXPECT_EQ(steps->get_GridType(), COvDefGrid::kOrdinary);
    EXPECT_EQ(card->GetBlock(1)->GetGridCount(), 0);  // a cycle attaches nothing, and loading ends

    ASSERT_EQ(card->GetCellGroupCount(), 2);
    const COvDefField* part = card->GetCellGroup(0)->FindField("零件号");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetProperty_Str("FCAPTION"), "零件号");
    EXPECT_EQ(part->GetProperty_Int("FDATALENGTH"), 4000);
    ASSERT_EQ(card->GetCellGroup(1)->GetCellCount(), 1);
    EXPECT_EQ(card->GetCellGroup(1)->GetCell(0)->GetProperty_Str("FCAPTION"), "产品名称");
    // 工步号 sits in the nested grid, so the lookup has to go below the block's top grids to answer
    // 工步.
    EXPECT_EQ(t->GetGridNameByColName("工序卡", "工步号"), "工步");

    QMap<QString, QString> mapping;
    EXPECT_EQ(t->GetTableMapping(mapping), 0);
    EXPECT_EQ(mapping.value("工序"), "CARD_PROCESS");
    EXPECT_EQ(mapping.value("公共"), "CARD_PUBLIC");
}

TEST_P(DefinitionLoadTest, LoadsOneTemplateByNameAndBuildsItsTables)
{
    ASSERT_EQ(library.ConnectDB(db), 0);
    EXPECT_EQ(library.LoadFromDB("旧工艺"), 0);  // by name whatever its FVALID
    EXPECT_EQ(library.GetTemplateCount(), 1);
    EXPECT_EQ(library.LoadFromDB("机加工艺"), 0);
    // Still one after the second call: a load by name replaces what was loaded before instead of
    // adding to it.
    ASSERT_EQ(library.GetTemplateCount(), 1);
    COvDefTemplate* t = library.GetTemplateAt(0);
    EXPECT_EQ(t->LoadFromDBBuildToField(), 0);
    EXPECT_EQ(t->isLoadedBuildToNode(1), 1);
    // The name is asked with its .cha ending and still finds 工序卡. The pointers are compared, so
    // both calls must reach the same block.
    EXPECT_EQ(t->GetRollBlock(), t->GetTableByName("工序卡.cha")->GetBlock(0));

    EXPECT_EQ(library.LoadFromDBBuildToTable(), 0);
    // The card is fetched again from the library because this load builds new tables: it has no
    // blocks, while the one reached through t had them.
    const COvDefTable* card = library.GetTemplate("机加工艺")->GetTableByName("工序卡");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetBlockCount(), 0);  // the table rows only
    EXPECT_EQ(card->GetName(), "工序卡");

    // A table outside any template needs its own connection and a name; the load finds the row by
    // that name and fills in the identifier, blocks and cell groups.
    COvDefTable alone(library.GetConnection());
    alone.SetName("工序卡");
    EXPECT_EQ(alone.LoadFromDbBuildAll(), 0);
    EXPECT_EQ(alone.GetID(), "C1");
    EXPECT_EQ(alone.GetBlockCount(), 4);
    EXPECT_EQ(alone.GetCellGroupCount(), 2);
}

TEST_P(DefinitionLoadTest, ListsTablesByUseStateAndRefusesBadDownloads)
{
    ASSERT_EQ(library.ConnectDB(db), 0);
    // The leftover entry shows that the call replaces the list's contents. The cases below reuse
    // the same list and rely on that too.
    QStringList names{"stale"};
    EXPECT_EQ(library.GetChaListFromDB(&names, 1), 0);
    EXPECT_EQ(names, QStringList({"工序卡", "新卡", "旧卡"}));
    struct Case { const char* state; int validOnly; QStringList names; };
    // The flag narrows the first state from three names to one. The last state matches no table,
    // which still returns 0, with an empty list.
    const Case cases[] = {
        {"正在使用", 0, {"工序卡", "封面", "在用卡"}},
        {"正在使用", 1, {"工序卡"}},
        {"新建", 0, {"新卡"}},
        {"历史", 1, {"旧卡"}},
        {"作废", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(library.GetChaListFromDBByUsedState(&names, QString::fromUtf8(c.state), c.validOnly), 0);
        EXPECT_EQ(names, c.names) << c.state;
    }
    // A null name brings in 机加工艺 but not 旧工艺, as the different codes for the two downloads below
    // show.
    ASSERT_EQ(library.LoadFromDB(QString()), 0);
    // On SQLite the target lies beside the database file, otherwise in a directory that should not
    // exist. The expected codes are the same, so a refusal must not depend on the target.
    const QString target = sqliteFile.isEmpty() ? QStringLiteral("/nonexistent/x") : sqliteFile + ".out";
    EXPECT_EQ(library.DownLoadGchXml("机加工艺.xml", target), -512);  // no file stored for it
    EXPECT_EQ(library.DownLoadGchXml("旧工艺.xml", target), -4);     // not loaded
    // The template is loaded, yet without the .xml ending its name is refused like an unknown one.
    EXPECT_EQ(library.DownLoadGchXml("机加工艺", target), -4);
    EXPECT_EQ(library.DownLoadTable("工序卡", target), -4);

    CADOConnection closed;
    EXPECT_EQ(COvCappTableDef().ConnectDB(closed), -508);
}

TEST_P(DefinitionLoadTest, AddsAStoredTableToTheGroupOfItsKind)
{
    ASSERT_EQ(library.ConnectDB(db), 0);
    ASSERT_EQ(library.LoadAllDBData(), 0);
    COvDefTemplate* t = library.GetTemplate("机加工艺");
    ASSERT_NE(t, nullptr);
    // Pasted unescaped into SQL text, the second name would turn the condition true for every row;
    // -512 shows it is compared as a plain name.
    for (const char* missing : {"无此卡", "工序卡' OR '1'='1", ""})
        EXPECT_EQ(t->AddTableFromDB(QString::fromUtf8(missing), 3), -512) << missing;
    // A failed add leaves no empty group behind.
    EXPECT_EQ(t->GetTableGroupCount(), 1);

    // The upper-case ending is dropped before the lookup. No group of kind 3 exists yet, so the
    // call creates one, named after its kind, and kContinuation finds it.
    EXPECT_EQ(t->AddTableFromDB("工序卡.CHA", 3), 0);
    COvDefTableGroup* continuation = t->GetTableGroup(COvDefTemplate::kContinuation);
    ASSERT_NE(continuation, nullptr);
    EXPECT_EQ(continuation->GetName(), "过程卡附页");
    ASSERT_EQ(continuation->GetTableCount(), 1);
    COvDefTable* added = continuation->GetTableAt(0);
    EXPECT_EQ(added->GetID(), "C1");
    EXPECT_EQ(added->GetBlockCount(), 4);
    EXPECT_EQ(added->GetCellGroup(0)->GetCellCount(), 1);
    EXPECT_EQ(added->GetConnection(), library.GetConnection());

    EXPECT_EQ(t->AddTableFromDB("新卡", COvDefTemplate::kTechnicalDocument), 0);
    const COvDefTableGroup* documents = t->GetTableGroup(COvDefTemplate::kTechnicalDocument);
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(documents->GetName(), "封面");
    EXPECT_EQ(documents->GetTableAt(0)->GetName(), "新卡");
    EXPECT_EQ(t->AddTableFromDB("新卡", COvDefTemplate::kTechnicalDocument), 0);  // again: a second one
    EXPECT_EQ(documents->GetTableCount(), 2);
}

// Each test runs once per engine with the same expected values, so a query whose order or matching
// differs between the two databases fails here.
INSTANTIATE_TEST_SUITE_P(Databases, DefinitionLoadTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
