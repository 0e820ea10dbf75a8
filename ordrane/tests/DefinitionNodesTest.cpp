// The table-definition nodes in memory: copies, lookups, column order, postfixes, grid types and key
// columns, the page chain and continuation check of tables, and the template's lookups.
#include "ordrane/OvDefTemplate.h"
#include "ordrane/ado/ADOConnection.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Prompt.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A zero leftX or graph leaves the property unset instead of storing 0, which is how a test gets
// an unplaced column. The field is a bare new object: the grid or cell group it is added to takes
// it over.
COvDefField* field(const QString& name, float leftX = 0, int graph = 0)
{
    auto* f = new COvDefField;
    f->SetName(name);
    if (leftX != 0)
        f->SetProperty_Float(QStringLiteral("FLEFTTOPX"), leftX);
    if (graph)
        f->SetProperty_Int(QStringLiteral("FGRAPH"), graph);
    return f;
}

// A grid of columns placed left to right in the order given.
COvDefGrid* grid(const QString& name, const QStringList& columns, int type = COvDefGrid::kOrdinary)
{
    auto* g = new COvDefGrid;
    g->SetName(name);
    g->set_GridType(type);
    // x grows before it is used, so columns land at 20, 30, 40 and so on. None gets 0, which
    // field() would leave unplaced, and the rising values keep the given order.
    float x = 10;
    for (const QString& c : columns)
        g->AddarCols(field(c, x += 10));
    return g;
}

// FROLL is stored even when it is 0, unlike the optional properties in field(). The grids are
// appended in the order listed, which matters because a roll block takes its first grid as the
// process grid.
COvDefBlock* block(const QString& name, int roll, std::initializer_list<COvDefGrid*> grids)
{
    auto* b = new COvDefBlock;
    b->SetName(name);
    b->SetProperty_Int(QStringLiteral("FROLL"), roll);
    for (COvDefGrid* g : grids)
        b->AppendGrid(g);
    return b;
}

// The table has no connection and no parent; tests that need a page chain or a template append it
// to a group.
COvDefTable* table(const QString& name, const QString& id = {})
{
    auto* t = new COvDefTable;
    t->SetName(name);
    t->SetID(id);
    return t;
}

// The prompts of a test (ovcapp.cfg is not beside the library here: the reader says so and reads nothing).
class DefinitionNodes : public testing::Test {
protected:
    sys::ScriptedPromptService prompts;
    // Built on prompts and declared after it, so it is destroyed first and does not outlive the
    // service it refers to.
    sys::ScopedPrompts scope{prompts};
};

TEST_F(DefinitionNodes, ColumnsKeepAscendingLeftXWithUnplacedOnesLast)
{
    COvDefGrid g;
    g.AddarCols(field("c30", 30));
    g.AddarCols(field("virtual", -10000.0f));
    g.AddarCols(field("c10", 10));
    g.AddarCols(field("unplaced"));
    // An equal x is not further right, so c30b does not go before c30; it finds nothing to go
    // before and lands at the very end, behind the two unplaced columns. c20 then goes in front of
    // c30.
    g.AddarCols(field("c30b", 30));
    g.AddarCols(field("c20", 20));
    QStringList names;
    EXPECT_EQ(g.get_ColNames(names), 1);
    // A placed column goes before the first one further right; unplaced ones stop no one going past them.
    EXPECT_EQ(names, (QStringList{"c10", "c20", "c30", "virtual", "unplaced", "c30b"}));
    // Column 3 is the one placed at -10000: that value reads back as 0, the same as no position.
    EXPECT_EQ(g.GetCol(3)->get_fLeftX(), 0.0f);
    EXPECT_EQ(g.GetCol(0)->GetParent(), &g);
    // Six columns have indexes 0 to 5; one past the end gives null.
    EXPECT_EQ(g.GetCol(6), nullptr);
}

TEST_F(DefinitionNodes, FindFieldFallsBackToTheNameBeforeItsLastUnderscore)
{
    COvDefGrid* top = grid("工序", {"工序号", "内容"});
    top->AppendChildGrid(grid("工步", {"工步号", "A_B"}));
    COvDefTable t;
    COvDefCellGroup* cells = t.AppendCellGroup(new COvDefCellGroup);
    cells->AppendCell(field("内容"));
    cells->AppendCell(field("零件号"));
    t.AppendBlock(block("滚动块", 1, {top}));

    // A whole-name match ignores case, so a_b finds A_B. 工步号_2 loses its ending to become 工步号, and
    // A_B_x_y gets to A_B although that takes two cuts. Cells have no such fallback: 零件号_1 finds
    // nothing.
    struct Case { const char* asked; const char* found; const char* holder; };
    for (const Case& c : {Case{"内容", "内容", "工序"}, Case{"工步号", "工步号", "工步"}, Case{"工步号_2", "工步号", "工步"},
                          Case{"a_b", "A_B", "工步"}, Case{"A_B_x_y", "A_B", "工步"}, Case{"零件号", "零件号", "零件号"},
                          Case{"零件号_1", "", ""}, Case{"无此列", "", ""}}) {
        const COvDefField* f = t.FindField(QString::fromUtf8(c.asked));
        EXPECT_EQ(f ? f->GetName() : QString(), QString::fromUtf8(c.found)) << c.asked;
        // The holder is checked for grid columns alone. A cell's parent is a cell group, so the
        // holder given for 零件号 is not compared.
        if (f && f->GetParent()->GetNodeType() == COvDefBase::kGrid) {
            EXPECT_EQ(f->GetParent()->GetName(), QString::fromUtf8(c.holder)) << c.asked;
        }
    }
    EXPECT_EQ(t.FindField("内容")->GetParent()->GetNodeType(), COvDefBase::kGrid);  // columns before cells
    EXPECT_EQ(t.FindGrid("工步"), top->GetChildrenGridNode(0));
    // Grid names are compared without trimming, so a trailing space is enough to miss.
    EXPECT_EQ(t.FindGrid("工步 "), nullptr);
    // The group was never given a name, so the empty name matches it.
    EXPECT_EQ(t.FindCellGroup(""), cells);
}

TEST_F(DefinitionNodes, PostfixRoundTripsColumnAndKeyNamesOfChildGridsToo)
{
    COvDefGrid top;
    top.AddarCols(field("工序号", 10));
    top.set_KeyColName("工序号");
    COvDefGrid* child = top.AppendChildGrid(grid("工步", {"工步号", "说明"}));
    child->set_KeyColName("工步号");
    // Called on the top grid, this also renames the child's columns. The key names have to change
    // along with them, or a key would name a column its grid no longer has.
    top.AppendPostFix("_2");
    QStringList names;
    child->get_ColNames(names);
    EXPECT_EQ(names, (QStringList{"工步号_2", "说明_2"}));
    EXPECT_EQ(top.get_KeyColName(), "工序号_2");
    top.RemovePostFix();
    // The same list is filled again and holds two names, not four: get_ColNames replaces earlier
    // contents.
    child->get_ColNames(names);
    EXPECT_EQ(names, (QStringList{"工步号", "说明"}));
    EXPECT_EQ(child->get_KeyColName(), "工步号");
    EXPECT_EQ(top.GetCol(0)->GetName(), "工序号");
}

TEST_F(DefinitionNodes, KeyColumnComesFromTheCandidatesOrTheFirstColumn)
{
    COvDefTemplate fromDef;
    fromDef.set_nKeyColMode(1);
    COvDefTemplate stored;  // mode 0
    struct Case { COvDefTemplate* root; QStringList columns; int type; const char* key; };
    // Candidate order beats column order: 工序号 wins although 序号 stands left of it. 编号 counts for a
    // process grid but not for an ordinary one, which falls back to its first column, 内容. Mode 0
    // takes the first column even when 工序号 is present, and a grid without columns has an empty
    // key.
    const Case cases[] = {
        {&fromDef, {"序号", "工序号"}, COvDefGrid::kProcess, "工序号"},
        {&fromDef, {"内容", "编号"}, COvDefGrid::kProcess, "编号"},
        {&fromDef, {"内容", "序号", "工步号"}, COvDefGrid::kOrdinary, "工步号"},
        {&fromDef, {"内容", "编号"}, COvDefGrid::kOrdinary, "内容"},
        {&stored, {"内容", "工序号"}, COvDefGrid::kProcess, "内容"},
        {nullptr, {"内容", "序号"}, COvDefGrid::kOrdinary, "序号"},  // no template: mode 1
        {&fromDef, {}, COvDefGrid::kOrdinary, ""},
    };
    for (const Case& c : cases) {
        COvDefGrid* g = grid("网格", c.columns, c.type);
        COvDefTableGroup group;
        if (c.root) {
            // The link goes upwards only: the grid can climb to the template and read its mode,
            // but the template does not hold the group, which is a local object gone at the end of
            // each round.
            group.SetParent(c.root);
            COvDefTable* t = group.AppendTable(table("卡"));
            t->AppendBlock(block("块", 0, {g}));
        }
        EXPECT_EQ(g->get_KeyColName(), QString::fromUtf8(c.key)) << c.columns.join(',').toStdString();
        // Without a root, g was given to no block, so nothing else would free it; otherwise it
        // belongs to the tree under group.
        if (!c.root)
            delete g;
    }
    // ovcapp.cfg is missing here: that is told once in the process at most, not once a lookup.
    const auto told = std::count_if(prompts.asked.begin(), prompts.asked.end(),
                                    [](const sys::ScriptedPromptService::Prompt& p) { return p.text.contains("ovcapp.cfg"); });
    // At most one, not exactly one: an earlier test in the same process may already have used up
    // the message, leaving none here.
    EXPECT_LE(told, 1);
}

// ovcapp.cfg lies beside libbasnell.so: the host runs against a private copy of that library, with its own file.
TEST(DefinitionNodesConfigured, KeyColumnTriesTheBuiltInNamesBeforeTheConfiguredOnes)
{
    REQUIRE_TOOL("iconv");
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(BASNELL_LIBRARY), dir.filePath("libbasnell.so")));
    // One line per grid kind, names separated by semicolons, encoded in GBK. 序号 and 道号 are listed
    // for 工序 and 步 for 工步, so the host's answers can be told apart.
    ordrane_test::writeFile(dir.filePath("ovcapp.cfg"),
                            testkit::gbkByIconv(QStringLiteral("[排序关键列]\r\n工序=序号;道号;\r\n工步=步;\r\n")));
    // The dynamic loader reads this variable when a process starts, so it must be set before the
    // host is launched.
    qputenv("LD_LIBRARY_PATH", QFile::encodeName(dir.path()));
    QByteArray out;
    // The number picks the grid kind, 1 for 工序 and 0 for 工步. Built-in 工序号 beats configured 序号; 道号
    // and 步 are found through the file; in the last call 道号 belongs to the other kind, so the
    // first column, 内容, is the key.
    const int exit = testkit::runTool(QStringLiteral(ORDRANE_HOST),
                                      {"keycol:1:序号,工序号", "keycol:1:内容,道号", "keycol:0:内容,步", "keycol:0:内容,道号"}, &out);
    // Cleared before the ASSERT below, which leaves the function on failure and would keep the
    // variable set for later tests.
    qunsetenv("LD_LIBRARY_PATH");
    ASSERT_EQ(exit, 0);
    EXPECT_EQ(QString::fromUtf8(out), "keycol=工序号\nkeycol=道号\nkeycol=步\nkeycol=内容\n");
}

TEST_F(DefinitionNodes, GridTypeIsWorkedOutOnlyWhenNegative)
{
    COvDefBlock roll;
    roll.SetProperty_Int(QStringLiteral("FROLL"), 1);
    // Type -1 leaves the kind open, so get_GridType has to derive it from the grid's place in the
    // block and from its columns.
    COvDefGrid* process = roll.AppendGrid(grid("工序", {"工序号"}, -1));
    COvDefGrid* sketch = roll.AppendGrid(grid("简图", {"图"}, -1));
    sketch->AddarCols(field("图形", 50, 1));
    COvDefGrid* plain = roll.AppendGrid(grid("普通", {"说明"}, -1));
    EXPECT_EQ(roll.get_GxGridName(), "工序");  // a roll block takes its first grid
    EXPECT_EQ(process->get_GridType(), COvDefGrid::kProcess);
    EXPECT_EQ(sketch->get_GridType(), COvDefGrid::kGraph);
    EXPECT_EQ(plain->get_GridType(), COvDefGrid::kOrdinary);
    // The ordinary answer given above was not stored: the type is still negative, so the new graph
    // column changes the next answer.
    plain->AddarCols(field("图2", 70, 1));
    EXPECT_EQ(plain->get_GridType(), COvDefGrid::kGraph);  // still unknown until then

    // columns starts with an entry to show that GetGraphDef appends. From the sketch grid it adds
    // the graph column 图形 but not 图, and the buffer name comes from the grid's FDBTABLE.
    QStringList columns{"x"}, buffers;
    sketch->SetProperty_Str(QStringLiteral("FDBTABLE"), QStringLiteral("SKETCH_BUF"));
    roll.GetGrid(1)->GetGraphDef(columns, buffers);
    EXPECT_EQ(columns, (QStringList{"x", "图形"}));
    EXPECT_EQ(buffers, (QStringList{"SKETCH_BUF"}));

    COvDefBlock still;
    still.AppendGrid(grid("工序", {"工序号"}));
    still.set_GxGridName("工序");
    EXPECT_EQ(still.get_GxGridName(), "");  // not a roll block
}

TEST_F(DefinitionNodes, CopiesAreDeepAndEmptyingKeepsNameAndIdentifier)
{
    COvDefTemplate source;
    source.SetName("机加");
    source.SetID("T1");
    // Two notations in one value: a plain line and an entry inside double braces. Both must be
    // readable by key.
    source.SetProperty_Str(QStringLiteral("FEXTENDED"), QStringLiteral("a=1\n{{b=2;}}"));
    COvDefTableGroup* group = source.AppendTableGroup(new COvDefTableGroup);
    group->SetProperty_Int(QStringLiteral("FTYPE"), COvDefTemplate::kProcessCard);
    COvDefTable* card = group->AppendTable(table("工序卡.cha", "C1"));
    COvDefBlock* roll = card->AppendBlock(block("滚动块", 1, {grid("工序", {"工序号", "内容"})}));
    roll->SetRowCount(7);
    roll->GridNames().insert("G1", "工序");

    COvDefTemplate copy(source);
    ASSERT_EQ(copy.GetTableGroupCount(), 1);
    COvDefTable* copied = copy.GetTableGroupAt(0)->GetTableAt(0);
    EXPECT_NE(copied, card);
    EXPECT_EQ(copied->GetParent(), copy.GetTableGroupAt(0));
    EXPECT_EQ(copied->GetBlock(0)->GetRowCount(), 7);
    EXPECT_EQ(copied->GetBlock(0)->GridNames().value("G1"), "工序");
    // The copy finds its roll block in its own tree; a pointer carried over from the source would
    // fail here.
    EXPECT_EQ(copy.GetRollBlock(), copied->GetBlock(0));
    EXPECT_EQ(copy.get_nKeyColMode(), 0);
    // Renaming a column four levels below the copied group must not reach the source, so each
    // level has to be cloned and not shared.
    copied->GetBlock(0)->GetGrid(0)->GetCol(0)->SetName("改");
    EXPECT_EQ(roll->GetGrid(0)->GetCol(0)->GetName(), "工序号");

    EXPECT_EQ(source.GetExtendProperty("b"), "2");
    EXPECT_EQ(source.GetExtendProperty("a"), "1");
    // The lookups above have already parsed the property, and their result is kept, so a later
    // change to FEXTENDED is not seen.
    source.SetProperty_Str(QStringLiteral("FEXTENDED"), QStringLiteral("a=9"));
    EXPECT_EQ(source.GetExtendProperty("a"), "1");  // read once
    COvDefField bare;
    EXPECT_EQ(bare.GetExtendProperty("a"), "");

    const auto& same = copy;
    // An assignment that emptied its target before reading the source would lose the group here.
    copy = same;  // self-assignment keeps everything
    EXPECT_EQ(copy.GetTableGroupCount(), 1);
    // This ends the tree below source, so group, card and roll must not be used afterwards. Name
    // and identifier survive although the string properties are emptied.
    source.ReleaseData();
    EXPECT_EQ(source.GetTableGroupCount(), 0);
    EXPECT_TRUE(source.GetStringProperties().isEmpty());
    EXPECT_EQ(source.GetName(), "机加");
    EXPECT_EQ(source.GetID(), "T1");
}

TEST_F(DefinitionNodes, ConnectionComesFromTheNearestTableWithOneElseTheTemplate)
{
    // Neither connection is opened, since only their addresses are compared. They are declared
    // before the template, so they outlive the nodes that point to them.
    CADOConnection templateDb, tableDb;
    COvDefTemplate t(&templateDb);
    COvDefTableGroup* group = t.AppendTableGroup(new COvDefTableGroup);
    COvDefTable* own = group->AppendTable(new COvDefTable(&tableDb));
    COvDefTable* none = group->AppendTable(new COvDefTable);
    COvDefBlock* b = own->AppendBlock(block("块", 0, {grid("g", {"c"})}));
    // The search climbs from column to grid, block and table, and stops at the table because it
    // has a connection. The other table has none, so its search goes on to the template.
    EXPECT_EQ(b->GetGrid(0)->GetCol(0)->GetConnection(), &tableDb);
    EXPECT_EQ(none->GetConnection(), &templateDb);
    EXPECT_EQ(COvDefTable(*own).GetMyConnection(), nullptr);  // a copy has no connection of its own
    EXPECT_EQ(COvDefField().GetConnection(), nullptr);
    EXPECT_EQ(b->GetRoot(), &t);
}

TEST_F(DefinitionNodes, PageChainFollowsFnextchaidWithinTheGroup)
{
    COvDefTableGroup group;
    COvDefTable* first = group.AppendTable(table("首页", "A1"));
    COvDefTable* next = group.AppendTable(table("续页", "B1"));
    COvDefTable* lone = group.AppendTable(table("独页", "C1"));
    // The link names an identifier, not a table name, and b1 matches B1 regardless of case. X9
    // below matches no table in the group.
    first->SetProperty_Str(QStringLiteral("FNEXTCHAID"), QStringLiteral("b1"));
    lone->SetProperty_Str(QStringLiteral("FNEXTCHAID"), QStringLiteral("X9"));
    EXPECT_EQ(first->GetNextPageName(1), "续页");
    // With no next page to be found, argument 0 gives the table's own name and 1 gives an empty
    // one.
    EXPECT_EQ(lone->GetNextPageName(0), "独页");
    EXPECT_EQ(lone->GetNextPageName(1), "");
    EXPECT_EQ(first->IsFirstPage(), 1);
    // A table is not a first page when another in its group links to it; the name of its first
    // page is found by following that link backwards.
    EXPECT_EQ(next->IsFirstPage(), 0);
    EXPECT_EQ(next->GetFirstPageName(), "首页");
    EXPECT_EQ(first->GetFirstPageName(), "首页");
    EXPECT_EQ(group.GetTable("续页"), next);
    COvDefTable orphan;
    // Outside a group no table can link to it, so it counts as a first page.
    EXPECT_EQ(orphan.IsFirstPage(), 1);
}

TEST_F(DefinitionNodes, ContinuationCheckGivesTheFirstMismatch)
{
    const auto firstPage = [] {
        auto* t = table("首页");
        COvDefGrid* g = grid("工序", {"工序号", "内容"});
        g->set_KeyColName("工序号");
        t->AppendBlock(block("滚动块", 1, {g}));
        return std::unique_ptr<COvDefTable>(t);
    };
    struct Case { std::function<void(COvDefTable&)> change; const char* reason; int answer; };
    // Each case makes one change, and the checks run from block to grid to column. The added
    // column makes three against two, and the count is compared before names, so the message gives
    // the totals and not 备注. 内容_sketch is refused although FindField would cut it to 内容: here
    // whole names must match.
    const Case cases[] = {
        {[](COvDefTable&) {}, "", 1},
        {[](COvDefTable& n) { n.GetBlock(0)->SetProperty_Int(QStringLiteral("FROLL"), 0); },
         "续页中的(续页.滚动块)在首页(首页)中未找到“同名、同滚动属性”的块", 0},
        {[](COvDefTable& n) { n.GetBlock(0)->GetGrid(0)->set_KeyColName("内容"); },
         "续页中的(续页.滚动块.工序)在首页(首页)中未找到“同名、同工序网格属性、同主关键列”的网格", 0},
        {[](COvDefTable& n) { n.GetBlock(0)->GetGrid(0)->AddarCols(field("备注", 90)); },
         "续页中的(续页.滚动块.工序)与首页(首页)中的同名网格的列总数不一致", 0},
        {[](COvDefTable& n) { n.GetBlock(0)->GetGrid(0)->GetCol(1)->SetName("说明"); },
         "续页中的(续页.滚动块.工序.说明)在首页(首页)中未找到“同名”的列", 0},
        {[](COvDefTable& n) { n.GetBlock(0)->GetGrid(0)->GetCol(1)->SetName("内容_sketch"); },
         "续页中的(续页.滚动块.工序.内容_sketch)在首页(首页)中未找到“同名”的列", 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<COvDefTable> first = firstPage();
        // Copying the first page makes it match in all but the change applied below; the new name
        // then lets the message tell the two pages apart.
        COvDefTable next(*first);
        next.SetName("续页");
        c.change(next);
        // A leftover text shows that reason is cleared when the check passes.
        QString reason = "stale";
        EXPECT_EQ(first->isCanUseToNextPage(&next, reason), c.answer) << c.reason;
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
    std::unique_ptr<COvDefTable> first = firstPage();
    COvDefTable sketchOnly;
    COvDefGrid* sketch = grid("简图", {"图"});
    sketch->set_GridType(COvDefGrid::kGraph);
    sketchOnly.AppendBlock(block("图块", 0, {sketch}));
    QString reason;
    // Neither 图块 nor 简图 exists on the first page, yet the answer is 1: a graph grid needs no
    // counterpart.
    EXPECT_EQ(first->isCanUseToNextPage(&sketchOnly, reason), 1);
    COvDefTable empty, alsoEmpty;
    // A page without blocks cannot continue one that has them, and this refusal comes with no
    // reason text, so callers must go by the answer. Two empty pages do match.
    EXPECT_EQ(first->isCanUseToNextPage(&empty, reason), 0);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(alsoEmpty.isCanUseToNextPage(&empty, reason), 1);
}

TEST_F(DefinitionNodes, TemplateFindsTablesGridsAndPublicCells)
{
    COvDefTemplate t;
    COvDefTableGroup* cards = t.AppendTableGroup(new COvDefTableGroup);
    cards->SetProperty_Int(QStringLiteral("FTYPE"), COvDefTemplate::kProcessCard);
    COvDefTable* withExt = cards->AppendTable(table("过程卡.cha"));
    COvDefTable* plain = cards->AppendTable(table("工序卡"));
    plain->AppendBlock(block("块", 0, {grid("工序", {"工序号"})}));
    for (COvDefTable* owner : {withExt, plain}) {
        COvDefCellGroup* pub = owner->AppendCellGroup(new COvDefCellGroup);  // no FFILLTYPE: public
        pub->SetName(owner->GetName() + "公共");
        pub->AppendCell(field("零件号"));
        pub->AppendCell(field(owner == withExt ? "产品" : "零件名"));
        pub->AppendCell(field(owner == withExt ? "PART" : "part"));
    }
    COvDefCellGroup* privateCells = plain->AppendCellGroup(new COvDefCellGroup);
    privateCells->SetProperty_Int(QStringLiteral("FFILLTYPE"), COvDefCellGroup::kPrivate);
    privateCells->AppendCell(field("私有"));

    // Whatever follows the bar is ignored, then the ending is dropped, be it .cha, .CHA or .dat.
    // The stored name loses its ending too, since plain 过程卡 finds 过程卡.cha.
    for (const char* name : {"过程卡", "过程卡.cha", "过程卡|第2页", "过程卡.CHA", "过程卡.dat|x"})
        EXPECT_EQ(t.GetTableByName(QString::fromUtf8(name)), withExt) << name;
    EXPECT_EQ(t.GetTableByName("工序卡.cha"), plain);
    EXPECT_EQ(t.GetTableByName("封面"), nullptr);

    EXPECT_EQ(t.GetGridNameByColName("工序卡", "工序号"), "工序");
    // 零件号 is a cell of that table, not a grid column, so no grid name comes back.
    EXPECT_EQ(t.GetGridNameByColName("工序卡", "零件号"), "");
    EXPECT_EQ(t.GetGridNameByColName("封面", "工序号"), "");

    COvDefCellGroup* pub = t.GetPubCellGroup();
    QStringList names;
    pub->get_ColNames(names);
    // The first card gives 零件号, 产品 and PART. From the second, 零件号 is a duplicate and is dropped,
    // while part stays because duplicates are judged with case. 私有 is missing because its group is
    // private. The merged group bears the name of the last one merged.
    EXPECT_EQ(names, (QStringList{"零件号", "产品", "PART", "零件名", "part"}));
    EXPECT_EQ(pub->GetName(), "工序卡公共");
    EXPECT_EQ(pub->GetParent(), &t);
    pub->AppendCell(field("另加"));
    // Five merged cells plus the one just added: the merged group is kept and handed out again,
    // where a rebuild would give five.
    EXPECT_EQ(t.GetPubCellGroup()->GetCellCount(), 6);  // filled once

    EXPECT_EQ(t.GetTableGroup(COvDefTemplate::kProcessCard), cards);
    EXPECT_EQ(t.GetTableGroup(COvDefTemplate::kCover), nullptr);
    EXPECT_EQ(t.isLoadedBuildToNode(3), 1);
    COvDefTemplate hollow;
    hollow.AppendTableGroup(new COvDefTableGroup)->AppendTable(table("空"));
    EXPECT_EQ(hollow.isLoadedBuildToNode(3), 1);
    // A table without content satisfies level 3 but not level 1, which asks for nodes further
    // down.
    EXPECT_EQ(hollow.isLoadedBuildToNode(1), 0);
    EXPECT_EQ(t.isLoadedBuildToNode(1), 1);
    QMap<QString, QString> map;
    EXPECT_EQ(hollow.GetTableMapping(map), -707);  // no connection
}

TEST_F(DefinitionNodes, CellGroupAddsCopiesOfNewNamesOnly)
{
    COvDefCellGroup group;
    EXPECT_EQ(group.get_nCellGroupType(), COvDefCellGroup::kPublic);
    COvDefField cell;
    cell.SetName("零件号");
    COvDefTable owner;
    cell.SetParent(&owner);
    // The group stores a copy, so the same local object can be renamed and passed again. The
    // second call adds nothing, as the name is already there.
    group.AddField(&cell);
    group.AddField(&cell);
    cell.SetName("零件號");
    group.AddField(&cell);
    cell.SetName("零件号");
    EXPECT_EQ(group.GetCellCount(), 2);
    EXPECT_NE(group.GetCell(0), &cell);
    EXPECT_EQ(group.GetCell(0)->GetParent(), &owner);  // the copy keeps the given field's parent
    COvDefField lower;
    lower.SetName("abc");
    group.AddField(&lower);
    lower.SetName("ABC");
    group.AddField(&lower);
    EXPECT_EQ(group.GetCellCount(), 4);
    // Adding tells abc from ABC, but finding ignores case and returns the first match, abc at
    // index 2.
    EXPECT_EQ(group.FindField("Abc"), group.GetCell(2));
}

}  // namespace
