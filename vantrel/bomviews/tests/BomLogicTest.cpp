/*
 * Checks the parts under the BOM views without opening a window: which columns and texts a row
 * gets, the keyword order, the sort flag, row colours, summation and node removal. The table, sort
 * and colour tests work on literal values, while the summation and removal tests build a
 * BomFixture with five units and two parts lists. Row alternation is shared state, so the colour
 * test resets it before walking its cases in order.
 */
#include "vantrel/bomviews/BomSummation.h"
#include "vantrel/bomviews/KeywordCompare.h"
#include "vantrel/bomviews/RowColours.h"
#include "vantrel/bomviews/SortKeys.h"
#include "vantrel/bomviews/TableColumns.h"
#include "vantrel/bomviews/tests/BomFixture.h"
#include "vantrel/core/NaturalOrder.h"

#include <gtest/gtest.h>

namespace {

CInforField Field(const char* name, const char* label = "", int options = 0)
{
    CInforField f = field(name, options);
    f.m_strDisplayName = QString::fromUtf8(label);
    return f;
}

TEST(TableColumns, VisibleFieldsAndBothFallbacks)
{
    const QList<CInforField> fields = {Field("代号", "", CInforField::kHidden), Field("名称", "零件名称"), Field("数量")};
    // Hidden fields give no title, and a field without a label is titled by its name, as 数量 is
    // here.
    EXPECT_EQ(VisibleFieldTitles(fields), (QStringList{"零件名称", "数量"}));
    EXPECT_EQ(ColumnsOfProductStructure(fields, nullptr).titles, (QStringList{"零件名称", "数量"}));

    CInforDiggerConfig extraction = config();  // the title block's flag word is 6, not 2
    EXPECT_TRUE(ColumnsOfProductStructure({}, &extraction).titles.isEmpty());
    CInforTableConfig plain;
    plain.m_nFlags = CInforTableConfig::kAttributeTable;
    plain.m_fields = {Field("材料"), Field("x", "", CInforField::kHidden)};
    extraction.m_tables.append(plain);
    const ProductStructureColumns fromConfig = ColumnsOfProductStructure({}, &extraction);
    EXPECT_EQ(fromConfig.titles, (QStringList{"材料"}));
    EXPECT_TRUE(fromConfig.fromConfiguration);

    CBOMTable table;
    CBomDefine define;
    // With no fields in the table, the titles come from the definition's display string: the part
    // before each slash, so [重量/-Sum1-] gives 重量.
    define.m_strDisplayFields = QStringLiteral("[名称/-Type-][重量/-Sum1-]");
    EXPECT_EQ(VisibleFieldTitles(FieldsOfUserBom(table, &define)), (QStringList{"名称", "重量"}));
    EXPECT_TRUE(FieldsOfUserBom(table, nullptr).isEmpty());
}

TEST(TableColumns, RowTextsSkipHiddenFieldsAndRefillShortRecords)
{
    const QList<CInforField> fields = {Field("a", "", CInforField::kHidden), Field("b"), Field("c", "", CInforField::kHidden),
                                       Field("d"), Field("e")};
    // Column 1 shows the first value even when its field is hidden; the rest follow the visible fields.
    EXPECT_EQ(RowTexts({"A", "B", "C", "D", "E"}, fields), (QStringList{"A", "D", "E"}));
    // Three visible fields b, d and e give three texts. The record ends before d and e (indexes 3
    // and 4), so those are filled with empty strings instead of shortening the row.
    EXPECT_EQ(RowTexts({"A", "B"}, fields), (QStringList{"A", "", ""}));
    EXPECT_EQ(RowTexts({}, fields), (QStringList{"", "", ""}));
    EXPECT_TRUE(RowTexts({"A"}, {}).isEmpty());
}

std::vector<QString> Sorted(std::vector<QString> texts, const QStringList& keywords, bool ascending)
{
    const UserCompare compare = KeywordOrderCompare(keywords, ascending);
    natural::MergeSort(texts, 0, texts.size(), ascending, compare);
    return texts;
}

TEST(KeywordCompare, GroupsKeepTheKeywordOrderInBothDirections)
{
    // GB is a prefix of GB/T, so rank 1 for GB/T 5782 shows that the shorter keyword does not
    // claim it. A text that matches no keyword ranks after them all, at the keyword count: 2 for
    // M8.
    const QStringList keywords = {"GB", "GB/T"};
    EXPECT_EQ(KeywordRank("GB/T 5782", keywords), 1);
    EXPECT_EQ(KeywordRank("GB 93", keywords), 0);
    EXPECT_EQ(KeywordRank("M8", keywords), 2);
    const std::vector<QString> texts = {"M8", "GB/T 5782", "GB 93", "GB/T 70", "GB 5"};
    EXPECT_EQ(Sorted(texts, keywords, true), (std::vector<QString>{"GB 5", "GB 93", "GB/T 70", "GB/T 5782", "M8"}));
    // Descending turns round only the order inside a group: GB 93 now precedes GB 5, yet the GB
    // group stays first and M8 last. Digits count as numbers, so 70 is below 5782.
    EXPECT_EQ(Sorted(texts, keywords, false), (std::vector<QString>{"GB 93", "GB 5", "GB/T 5782", "GB/T 70", "M8"}));
    EXPECT_EQ(Sorted(texts, {}, true), (std::vector<QString>{"GB 5", "GB 93", "GB/T 70", "GB/T 5782", "M8"}));

    const UserCompare compare = KeywordOrderCompare({}, true);
    // Different texts of equal numeric value answer -1 in both argument orders, unlike a and A
    // below, whose results are opposite. The comparator is therefore no strict weak ordering of
    // the kind std::sort demands.
    EXPECT_EQ(compare("5", "5.0"), -1);
    EXPECT_EQ(compare("5.0", "5"), -1);
    EXPECT_NE(compare("a", "A"), 0);  // different texts, ordered by collation
    EXPECT_EQ(compare("a", "A"), -compare("A", "a"));
    EXPECT_EQ(compare(" ", "x"), -1);
    EXPECT_EQ(compare("x", "x"), 0);
}

TEST(SortKeys, OneFlagAndTheHandledCommands)
{
    CSortKeys keys;
    EXPECT_EQ(keys.FlaggedColumn(), 0);
    // Filling for 4 columns gives 3 keys, none for column 0, which leaves 0 free to mean that
    // nothing is flagged.
    keys.Fill(4, 2);
    EXPECT_EQ(keys.Keys().size(), 3u);
    EXPECT_EQ(keys.FlaggedColumn(), 2);
    EXPECT_TRUE(keys.MoveFlag(3));
    EXPECT_FALSE(keys.IsFlagged(2));
    EXPECT_FALSE(keys.MoveFlag(9));  // only clears the flag
    EXPECT_EQ(keys.FlaggedColumn(), 0);
    // Commands are the base plus the column; 20075 is the last one accepted (column 20), and 20076
    // answers -1.
    EXPECT_EQ(CSortKeys::ColumnOfCommand(20055 + 3, 20055), 3);
    EXPECT_EQ(CSortKeys::ColumnOfCommand(20055 + 20, 20055), 20);
    EXPECT_EQ(CSortKeys::ColumnOfCommand(20055 + 21, 20055), -1);
}

TEST(RowColours, NodeLooksAndTheAlternation)
{
    ResetRowTogglesForTest();
    struct Case {
        bool component, parent, design;
        const char* second;
        COLORREF background;
        int image;
    };
    // The order of the cases matters: plain rows alternate blue, yellow, and a component row
    // restarts the pair, so the fourth case is blue again. The names 新零件1 and 新部件 get their own
    // colour but keep image 5 or 6.
    const Case cases[] = {
        {false, true, true, "x", kRowBlue, 5},       {false, true, false, "x", kRowYellow, 6},
        {true, true, false, "x", kComponentRow, 0},  {false, false, true, "x", kRowBlue, 5},  // restarted
        {true, false, true, "", kComponentRow, 2},   {true, false, false, "", kComponentRow, 3},
        {false, true, true, "新零件1", kNewPartRow, 5}, {false, true, false, "新部件", kNewPartRow, 6},
        {false, true, false, "y", kRowBlue, 6},
    };
    for (const Case& c : cases) {
        const NodeLook look = LookOfNode(c.component, c.parent, c.design, QString::fromUtf8(c.second));
        EXPECT_EQ(look.background, c.background) << c.second;
        EXPECT_EQ(look.image, c.image) << c.second;
    }
    CRowToggle toggle;
    EXPECT_EQ(NextRenumberColour(toggle), kRowYellow);
    EXPECT_EQ(NextRenumberColour(toggle), kRowBlue);
}

TEST(BomSummation, TheWholeStructureOrTheCheckedNodesInOrder)
{
    BomFixture fixture;
    CBOMTable table;
    CReport report;
    CDiggerContex context(&fixture.project, &report);
    ASSERT_NE(SumBomTable(table, fixture.define, fixture.project, {}, context), 0);
    QStringList names;
    for (int i = 0; i < table.GetSubtotalCount(); ++i)
        names << table.GetSubtotalAt(i)->m_values.value(0);
    EXPECT_EQ(names, (QStringList{"泵体", "轴", "螺钉", "垫圈"}));

    // The same table is summed again: it holds one subtotal afterwards, so the four earlier ones
    // are replaced, not added to.
    ASSERT_NE(SumBomTable(table, fixture.define, fixture.project, {fixture.Node("P-01")->ObjectId()}, context), 0);
    ASSERT_EQ(table.GetSubtotalCount(), 1);
    EXPECT_EQ(table.GetSubtotalAt(0)->m_values, (QStringList{"垫圈", "3"}));

    // A checked node that stops the summation: nothing is ended.
    EXPECT_EQ(SumBomTable(table, fixture.define, fixture.project, {CInforDbObjectID()}, context), 0);
}

TEST(BomSummation, SubtotalRecordsCarryTheirPath)
{
    BomFixture fixture;
    CBOMTable table;
    CDiggerContex context(&fixture.project);
    ASSERT_NE(SumBomTable(table, fixture.define, fixture.project, {}, context), 0);
    const QList<CInforField> prototype = SubtotalPrototype(table);
    ASSERT_FALSE(prototype.isEmpty());
    EXPECT_EQ(prototype.back().m_strName, QStringLiteral("Path"));
    EXPECT_EQ(prototype.back().m_strDisplayName, QStringLiteral("引用路径"));
    EXPECT_TRUE(SubtotalPrototype(CBOMTable()).isEmpty());
    CInforTable details;
    // Index 3 follows from the summing order: A-01's three parts first, then 垫圈 from P-01.
    FillSubtotalTable(details, *table.GetSubtotalAt(3));  // 垫圈, from P-01's parts list
    ASSERT_EQ(details.m_records.size(), 1);
    EXPECT_EQ(details.m_records[0].m_values.back(), QStringLiteral("A-01/P-01"));
}

TEST(ProductNodeRemoval, ChildrenTakeTheirParentsPlaceAndKeepTheirDrawings)
{
    BomFixture fixture;
    const HlSmartPtr<CProductStructure> structure = fixture.Structure();
    const CInforDbObjectID root = structure->GetRootNode();
    HlSmartPtr<CProductStructureNode> assembly = fixture.Node("A-01");
    // The id is kept because the node itself is erased by the removal, and the id is then used to
    // check exactly that.
    const CInforDbObjectID assemblyId = assembly->ObjectId();
    std::vector<CDrawingWindow*> removed;
    RemoveProductNode(*structure, *assembly, [&](CDrawingWindow* window) { removed.push_back(window); });
    EXPECT_EQ(fixture.Children(root), (QStringList{"P-01", "P-02", "B-01"}));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->ObjectId(), fixture.assembly);
    EXPECT_EQ(structure->GetUnits().size(), 4);
    EXPECT_FALSE(structure->GetUnits().contains(assemblyId));
    EXPECT_TRUE(assemblyId.IsErased());
    for (const QString& code : QStringList{"P-01", "P-02", "B-01"})
        EXPECT_EQ(fixture.Node(code)->m_idParent, root) << code.toStdString();
    EXPECT_FALSE(fixture.Node("P-01")->m_idDesignArchive.IsNull());
    EXPECT_EQ(fixture.Children(fixture.Node("P-01")->ObjectId()), (QStringList{"W-1"}));

    // A middle leaf: its siblings close up.
    HlSmartPtr<CProductStructureNode> shaft = fixture.Node("P-02");
    // An empty callback is accepted although P-02 has a drawing of its own.
    RemoveProductNode(*structure, *shaft, {});
    EXPECT_EQ(fixture.Children(root), (QStringList{"P-01", "B-01"}));
    EXPECT_EQ(fixture.Node("B-01")->m_idPrevious, fixture.Node("P-01")->ObjectId());
}

}  // namespace
