/*
 * Checks the tree grid by calling its methods and input handlers directly. The control keeps a
 * tree of linked nodes and a flat list of rows, and most tests compare the two after inserts,
 * deletes, sorts and collapses: the rows must follow the tree depth first. Collapsing does not
 * remove rows but sets their height to 0, so texts and row counts include hidden rows and the
 * height tells what is shown. Some requests go to the view through a global hook, which a small
 * recorder replaces while a test runs.
 */
#include "vantrel/bomviews/TreeGridCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <unordered_map>

namespace {

// A grid as the views set it up: header row, row-number column, the tree column with check boxes, a value column.
struct Tree {
    Tree()
    {
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.SetColumnCount(3);
        // Set before any node is added, so that the tree cells are made as check box cells. Check
        // relies on that type.
        grid.m_pRtcTreeCell = &CreateCellOf<CTreeGridCellCheck>;
        grid.SetClientSize(QSize(800, 100000));
    }
    // A refused insert returns null and writes no text. Column 2 repeats the tree text, so a sort
    // by column 2 orders the nodes by the names seen in the tests.
    CTreeNode* Add(const QString& text, CTreeNode* parent = TVI_ROOT, CTreeNode* after = TVI_LAST)
    {
        GV_ITEM item;
        item.mask = GVIF_TEXT;
        item.strText = text;
        CTreeNode* node = grid.InsertItem(item, parent, after);
        if (node)
            grid.SetItemText(grid.GetNodeRow(node), 2, text);
        return node;
    }
    // The tree-column texts of the non-fixed rows, top to bottom.
    QStringList Texts() const
    {
        // Rows of collapsed nodes are included, since hiding changes just their height.
        QStringList texts;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            texts << grid.GetItemText(row, 1);
        return texts;
    }
    // Gives null if the tree cell of the node is not a check box cell.
    CTreeGridCellCheck* Check(CTreeNode* node) { return dynamic_cast<CTreeGridCellCheck*>(grid.GetNodeCell(node)); }
    // A toggle of a node's box as a click makes it (the click itself is driven in the widget tests).
    void Toggle(CTreeNode* node)
    {
        // SetCheck changes this one box; SpreadCheck then carries the new state to the nodes below
        // and above. The state is read again for the second call, so the order of the two matters.
        Check(node)->SetCheck(!Check(node)->GetCheck());
        grid.SpreadCheck(node, Check(node)->GetCheck());
    }

    CTreeGridCtrl grid;
};

// The nodes are added out of display order on purpose, so that rows, sibling links and levels all
// have to be kept right by the insert itself.
TEST(TreeGridInsert, PlacesNodesWhereTheTreeSaysAndFailsCleanly)
{
    Tree tree;
    int row = 0;
    CTreeNode* a = tree.Add("a");
    EXPECT_EQ(tree.grid.GetNodeRow(a), 1);  // first non-fixed row
    CTreeNode* b = tree.Add("b");
    CTreeNode* a2 = tree.Add("a2", a);
    CTreeNode* a1 = tree.Add("a1", a, TVI_FIRST);
    CTreeNode* a2x = tree.Add("a2x", a2);
    CTreeNode* a3 = tree.Add("a3", a, TVI_LAST);  // after the whole subtree of a2
    tree.Add("a1b", a1, TVI_LAST);
    EXPECT_EQ(tree.Texts(), (QStringList{"a", "a1", "a1b", "a2", "a2x", "a3", "b"}));
    EXPECT_EQ(a->m_arChildren, (std::vector<CTreeNode*>{a1, a2, a3}));
    EXPECT_EQ(a1->m_pNext, a2);
    EXPECT_EQ(a3->m_pPrev, a2);
    // Levels count from 0 at the top: a is 0, a2 is 1, a2x is 2.
    EXPECT_EQ(a2x->m_nLevel, 2);
    // Inserting after a2 means after its whole subtree, so the new row follows a2x and not a2.
    // Among the siblings it is linked between a2 and a3.
    CTreeNode* between = tree.Add("a2b", a, a2);
    EXPECT_EQ(tree.Texts(), (QStringList{"a", "a1", "a1b", "a2", "a2x", "a2b", "a3", "b"}));
    EXPECT_EQ(between->m_pPrev, a2);
    EXPECT_EQ(between->m_pNext, a3);
    // Node to row and row to node must be exact inverses after the rows have shifted.
    for (int r = 1; r < tree.grid.GetRowCount(); ++r)
        EXPECT_EQ(tree.grid.GetNodeRow(tree.grid.GetNodeAtRow(r)), r);

    // An insert-after that is not a child of the parent: nothing is made.
    EXPECT_EQ(tree.grid.InsertNode(b, a1, row), nullptr);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(tree.grid.InsertNode(nullptr, TVI_LAST, row), nullptr);
    // The header and eight nodes: the refused inserts added no row.
    EXPECT_EQ(tree.grid.GetRowCount(), 9);
    // Out of range: answers of failure, never a fault.
    EXPECT_EQ(tree.grid.GetNodeAtRow(99), nullptr);
    // 0 is the fixed header row and can belong to no node, so it serves as the answer for no row.
    EXPECT_EQ(tree.grid.GetNodeRow(nullptr), 0);
    EXPECT_FALSE(tree.grid.SetItemText(99, 1, "x"));
    EXPECT_FALSE(tree.grid.DeleteRow(-1));
    EXPECT_EQ(tree.grid.GetCell(1, 7), nullptr);
    // The grid has three columns, so column 9 does not exist and the sort is refused.
    EXPECT_FALSE(tree.grid.SortItems(&CTreeGridCtrl::CompareNatural, 9, true, 0, 1, 5));
    EXPECT_FALSE(tree.grid.DeleteNode(nullptr));
    EXPECT_FALSE(tree.grid.Expand(tree.grid.GetRootNode()));

    // Deleting a2 takes its child a2x along, but not a2b, which is a sibling. Two rows go, and b
    // moves from row 8 to row 6.
    EXPECT_TRUE(tree.grid.DeleteNode(a2));
    EXPECT_EQ(tree.Texts(), (QStringList{"a", "a1", "a1b", "a2b", "a3", "b"}));
    EXPECT_EQ(a1->m_pNext, between);
    EXPECT_EQ(tree.grid.GetNodeRow(b), 6);
    EXPECT_TRUE(tree.grid.DeleteAllNodes());
    // The fixed header row and the columns go too, so a grid must be set up again before it is
    // filled. The root node stays, without children.
    EXPECT_EQ(tree.grid.GetRowCount(), 0);
    EXPECT_EQ(tree.grid.GetColumnCount(), 0);
    EXPECT_TRUE(tree.grid.GetRootNode()->m_arChildren.empty());
}

// The place markers are no nodes: each call answers as it does for a node it does not know, and the
// root marker inserts at the top level.
TEST(TreeGridInsert, PlaceMarkersAreNeverReadAsNodes)
{
    Tree tree;
    CTreeNode* a = tree.Add("a");
    int row = 0;
    // The markers have the type of a node pointer but point at no node, so they must be recognised
    // before anything is read through them.
    for (CTreeNode* marker : {TVI_ROOT, TVI_FIRST, TVI_LAST}) {
        EXPECT_EQ(tree.grid.GetNodeCell(marker), nullptr);
        EXPECT_EQ(tree.grid.GetNodeRow(marker), 0);
        EXPECT_FALSE(tree.grid.Expand(marker));
        EXPECT_FALSE(tree.grid.Collapse(marker));
        EXPECT_FALSE(tree.grid.DeleteNode(marker));
    }
    // As a parent, TVI_ROOT alone has a meaning. The other two name a place among siblings and are
    // refused here.
    for (CTreeNode* marker : {TVI_FIRST, TVI_LAST}) {
        EXPECT_EQ(tree.grid.InsertNode(marker, TVI_LAST, row), nullptr);
        EXPECT_EQ(row, -1);
    }
    EXPECT_EQ(tree.grid.InsertNode(TVI_ROOT, TVI_ROOT, row), nullptr) << "after the root: no sibling";
    // Row 1 is the first row below the header, so the new node stands before a in the rows and
    // among the root's children.
    CTreeNode* first = tree.grid.InsertNode(TVI_ROOT, TVI_FIRST, row);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(tree.grid.GetRootNode()->m_arChildren, (std::vector<CTreeNode*>{first, a}));
}

TEST(TreeGridExpand, HidesByHeightAndShowsOnlyWhatIsExpanded)
{
    Tree tree;
    CTreeNode* a = tree.Add("a");
    CTreeNode* child = tree.Add("child", a);
    tree.Add("grandchild", child);
    // A height other than the default makes it visible whether hiding and showing brings back the
    // row's own height.
    tree.grid.SetRowHeight(tree.grid.GetNodeRow(child), 40);
    ASSERT_TRUE(tree.grid.Collapse(child));
    ASSERT_TRUE(tree.grid.Collapse(a));
    // Added below a collapsed parent, so the row has to be hidden from the start.
    CTreeNode* late = tree.Add("late", a);
    EXPECT_EQ(tree.grid.GetRowHeight(tree.grid.GetNodeRow(late)), 0);
    EXPECT_TRUE(late->m_wFlags & TNF_HIDDEN);
    EXPECT_EQ(tree.grid.GetRowHeight(2), 0);
    // The two state bits exclude each other: a has children and is collapsed, so just that bit is
    // set.
    EXPECT_EQ(tree.grid.GetItemState(1, 1) & (GVIS_EXPANDED | GVIS_COLLAPSED), unsigned(GVIS_COLLAPSED));

    ASSERT_TRUE(tree.grid.Expand(a));
    // The late row was never shown, so it gets the default height, while child returns to its own
    // 40.
    EXPECT_EQ(tree.grid.GetRowHeight(tree.grid.GetNodeRow(late)), tree.grid.GetDefCellHeight());
    EXPECT_EQ(tree.grid.GetRowHeight(tree.grid.GetNodeRow(child)), 40);
    EXPECT_EQ(tree.grid.GetRowHeight(3), 0);  // the collapsed child's own child stays hidden
    // Collapsing above an already hidden row and expanding again must not lose that row's height.
    ASSERT_TRUE(tree.grid.Collapse(a));
    ASSERT_TRUE(tree.grid.Expand(a));
    ASSERT_TRUE(tree.grid.Expand(child));
    EXPECT_EQ(tree.grid.GetRowHeight(3), tree.grid.GetDefCellHeight());
}

TEST(TreeGridSort, SortsSiblingsAndKeepsSubtreesHiddenRowsAndHeights)
{
    Tree tree;
    CTreeNode* b = tree.Add("b10");
    tree.Add("z", b);
    CTreeNode* y = tree.Add("y", b);
    tree.Add("y2", y);
    tree.Add("y1", y);
    CTreeNode* a = tree.Add("b9");
    tree.Add("a-child", a);
    tree.Add(" B9 ");
    tree.grid.SetRowHeight(tree.grid.GetNodeRow(y), 44);
    tree.grid.Collapse(y);
    // Natural order compares numbers by value, so b9 comes before b10. Case and outer blanks do
    // not count, so " B9 " equals b9 and stays behind it as inserted. Children are sorted within
    // their parent and move with it.
    ASSERT_TRUE(tree.grid.SortTreeNatural(2, true, nullptr));
    EXPECT_EQ(tree.Texts(), (QStringList{"b9", "a-child", " B9 ", "b10", "y", "y1", "y2", "z"}));
    EXPECT_EQ(tree.grid.GetRowHeight(tree.grid.GetNodeRow(y)), 44);
    // Rows 6 and 7 are y1 and y2, still hidden below the collapsed y after the move.
    EXPECT_EQ(tree.grid.GetRowHeight(6), 0);
    EXPECT_EQ(tree.grid.GetRowHeight(7), 0);
    for (int r = 1; r < tree.grid.GetRowCount(); ++r)
        EXPECT_EQ(tree.grid.GetNodeRow(tree.grid.GetNodeAtRow(r)), r);
    ASSERT_TRUE(tree.grid.SortTreeNatural(2, false, nullptr));
    // Descending is not the ascending list reversed: b9 and " B9 " are equal and keep their order
    // both ways.
    EXPECT_EQ(tree.Texts(), (QStringList{"b10", "z", "y", "y2", "y1", "b9", "a-child", " B9 "}));
    // The outer links must be cut when another node becomes first or last.
    EXPECT_EQ(b->m_arChildren.front()->m_pPrev, nullptr);
    EXPECT_EQ(b->m_arChildren.back()->m_pNext, nullptr);
    ASSERT_TRUE(tree.grid.Expand(y));
    EXPECT_EQ(tree.grid.GetRowHeight(tree.grid.GetNodeRow(y->m_arChildren[0])), tree.grid.GetDefCellHeight());

    // Plain character order turned round. The character 9 is greater than 1, so b9 is greater than
    // b10, and a leading blank is smaller than both; reversed, b9 leads.
    const UserCompare reversed = [](const QString& x, const QString& z) { return QString::compare(z, x); };
    ASSERT_TRUE(tree.grid.SortTreeNatural(2, true, &reversed));
    EXPECT_EQ(tree.Texts().first(), "b9");
    EXPECT_FALSE(tree.grid.SortTreeNatural(5, true, nullptr));
    EXPECT_FALSE(tree.grid.SortTextItems(-1, true));
}

TEST(TreeGridCheck, SpreadsDownToLeavesAndUpWhileLevelsAreComplete)
{
    Tree tree;
    CTreeNode* top = tree.Add("top");
    CTreeNode* a = tree.Add("a", top);
    CTreeNode* a1 = tree.Add("a1", a);
    CTreeNode* a2 = tree.Add("a2", a);
    CTreeNode* b = tree.Add("b", top);
    // Both leaves of a are checked, but b is not, so the level below top is incomplete and top
    // stays clear.
    tree.Toggle(a);
    EXPECT_TRUE(tree.Check(a1)->GetCheck() && tree.Check(a2)->GetCheck());
    EXPECT_FALSE(tree.Check(top)->GetCheck());
    tree.Toggle(b);
    EXPECT_TRUE(tree.Check(top)->GetCheck());  // the last unchecked child completes the level
    // Clearing a leaf clears a and top above it, yet a1 and b keep their checks: the change goes
    // up without spreading down again.
    tree.Toggle(a2);
    EXPECT_FALSE(tree.Check(a2)->GetCheck());
    EXPECT_FALSE(tree.Check(a)->GetCheck());
    EXPECT_FALSE(tree.Check(top)->GetCheck());
    EXPECT_TRUE(tree.Check(a1)->GetCheck() && tree.Check(b)->GetCheck());
}

TEST(TreeGridKeys, CtrlAChecksEveryBoxAnyOtherKeyClearsThem)
{
    Tree tree;
    CTreeNode* a = tree.Add("a");
    CTreeNode* b = tree.Add("b", a);
    tree.grid.OnKeyDown(Qt::Key_A, Qt::ControlModifier, 'a');
    EXPECT_TRUE(tree.Check(a)->GetCheck() && tree.Check(b)->GetCheck());
    tree.grid.OnKeyDown(Qt::Key_Escape, Qt::NoModifier, 0x1b);
    EXPECT_FALSE(tree.Check(a)->GetCheck() || tree.Check(b)->GetCheck());
    tree.grid.OnKeyDown(Qt::Key_A, Qt::ControlModifier, 'a');
    // The same key without Ctrl counts as any other key and clears the boxes, so the modifier has
    // to be tested along with the key.
    tree.grid.OnKeyDown(Qt::Key_A, Qt::NoModifier, 'a');
    EXPECT_FALSE(tree.Check(a)->GetCheck());
}

// Requests reaching the active view, recorded.
struct RequestLog {
    RequestLog()
    {
        // The hook is global and the lambda holds this object's address, so the destructor takes
        // it out again. Otherwise a later request would write to a log that is gone.
        SetGridRequestHook([this](unsigned msg, qint64 w, qint64 l) {
            sent.push_back({msg, w, l});
            return 1L;
        });
    }
    ~RequestLog() { SetGridRequestHook(nullptr); }
    struct Sent {
        unsigned msg;
        qint64 w, l;
    };
    std::vector<Sent> sent;
};

TEST(TreeGridRequests, HeaderClicksAskTheViewAndDropsMoveNoRow)
{
    Tree tree;
    tree.grid.SetHeaderSort(true);
    tree.Add("a");
    tree.Add("b");
    RequestLog log;
    // The corner above the row numbers is no sort column, so no request is sent.
    tree.grid.OnFixedRowClick({0, 0});
    EXPECT_TRUE(log.sent.empty());
    tree.grid.OnFixedRowClick({0, 2});
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0].msg, 0x468u);
    // The first value is the column, the second is 1 for ascending and 0 for descending.
    EXPECT_EQ(log.sent[0].w, 2);
    EXPECT_EQ(log.sent[0].l, 1);
    EXPECT_EQ(tree.grid.GetCell(0, 2)->GetBackClr(), RGB(255, 176, 37));
    tree.grid.OnFixedRowClick({0, 2});  // the ascending sort column asks for descending
    EXPECT_EQ(log.sent.back().l, 0);
    // Another column takes over the sort mark, so column 2 returns to the default background.
    tree.grid.OnFixedRowClick({0, 1});
    EXPECT_EQ(tree.grid.GetCell(0, 2)->GetBackClr(), CLR_DEFAULT);
    EXPECT_EQ(tree.Texts(), (QStringList{"a", "b"}));  // the grid itself does not sort

    log.sent.clear();
    // A refused drop sends nothing, as the count of one after the next drop shows. The two values
    // then are the x and y of the drop point.
    EXPECT_FALSE(tree.grid.OnDrop(QPoint(100, 30), "x"));  // drag and drop not allowed
    tree.grid.EnableDragAndDrop(true);
    EXPECT_TRUE(tree.grid.OnDrop(QPoint(100, 30), "x"));
    ASSERT_EQ(log.sent.size(), 1u);
    EXPECT_EQ(log.sent[0].msg, 0x467u);
    EXPECT_EQ(log.sent[0].w, 100);
    EXPECT_EQ(log.sent[0].l, 30);
    EXPECT_EQ(tree.Texts(), (QStringList{"a", "b"}));
}

TEST(TreeGridMouse, TheBoxTogglesTheNodeAndANegativeAnswerKeepsIt)
{
    Tree tree;
    CTreeNode* a = tree.Add("a");
    tree.Add("a1", a);
    tree.grid.SetColumnWidth(0, 18);
    tree.grid.SetColumnWidth(1, 200);
    QRect cell;
    tree.grid.GetCellRect(1, 1, cell);
    // A point 16 pixels in from the left edge of the tree cell and at half its height, which hits
    // the expand box of a.
    const QPoint box(cell.left() + 21 - 5, cell.top() + cell.height() / 2);
    bool refuse = true;
    // The flag is captured by reference, so the same connection refuses the first click and allows
    // the second.
    QObject::connect(&tree.grid, &CTreeGridCtrl::itemCollapsing, [&](int, int, bool* cancel) { *cancel = refuse; });
    int collapsed = 0;
    QObject::connect(&tree.grid, &CTreeGridCtrl::itemCollapsed, [&](int row, int col) {
        collapsed += row == 1 && col == 1;
    });
    tree.grid.OnLButtonDown(Qt::NoModifier, box);
    tree.grid.OnLButtonUp(Qt::NoModifier, box);
    EXPECT_EQ(tree.grid.GetRowHeight(2), tree.grid.GetDefCellHeight());
    refuse = false;
    tree.grid.OnLButtonDown(Qt::NoModifier, box);
    tree.grid.OnLButtonUp(Qt::NoModifier, box);
    EXPECT_EQ(tree.grid.GetRowHeight(2), 0);
    // One signal after two clicks: a refused collapse does not report itself as done.
    EXPECT_EQ(collapsed, 1);
    EXPECT_FALSE(tree.grid.GetFocusCell().IsValid());  // the tree area took the click
    // The press alone opens the node again, so the toggle happens on button down and does not wait
    // for the release.
    tree.grid.OnLButtonDown(Qt::NoModifier, box);
    EXPECT_EQ(tree.grid.GetRowHeight(2), tree.grid.GetDefCellHeight());
}

// Random trees under random compare answers: the sort stays in bounds, ends, and keeps every subtree whole.
TEST(TreeGridSort, RandomTreesUnderRandomAnswersKeepEverySubtree)
{
    // Static, because the compare function below is a plain function pointer and its lambda can
    // capture nothing. The fixed seed gives the same trees in each run.
    static std::mt19937 random(2024);
    Tree tree;
    std::vector<CTreeNode*> nodes;
    for (int i = 0; i < 10000; ++i) {
        // The first node and about a quarter of the others go to the top level; the rest get a
        // random earlier node as parent, so depths vary.
        CTreeNode* parent = nodes.empty() || random() % 4 == 0 ? TVI_ROOT : nodes[random() % nodes.size()];
        nodes.push_back(tree.Add(QString::number(random() % 50), parent));
    }
    // Answers -1, 0 or 1 without regard to the cells, so they contradict each other. A standard
    // library sort has undefined behaviour with such a comparison, so the grid must not depend on
    // a consistent order.
    const PFNLVCOMPARE anyAnswer = [](const CGridCellBase*, const CGridCellBase*, quintptr) {
        return int(random() % 3) - 1;
    };
    for (bool ascending : {true, false}) {
        ASSERT_TRUE(tree.grid.SortTree(tree.grid.GetRootNode(), anyAnswer, 2, ascending, 0, true));
        ASSERT_EQ(tree.grid.GetRowCount(), 10001);
        // Rows in display order are exactly a depth-first walk of the nodes.
        int row = 1;
        // The stack is filled in reverse, so that taking from its end yields the first child
        // first, as the rows show them.
        std::vector<CTreeNode*> pending(tree.grid.GetRootNode()->m_arChildren.rbegin(),
                                        tree.grid.GetRootNode()->m_arChildren.rend());
        while (!pending.empty()) {
            CTreeNode* node = pending.back();
            pending.pop_back();
            ASSERT_EQ(tree.grid.GetNodeAtRow(row), node);
            ASSERT_EQ(tree.grid.GetNodeRow(node), row);
            ++row;
            pending.insert(pending.end(), node->m_arChildren.rbegin(), node->m_arChildren.rend());
        }
        // 1 for the header plus 10000 nodes: no node was lost or visited twice.
        ASSERT_EQ(row, 10001);
    }
}

// Global, since the compare function is passed as a plain pointer and has no object to count in.
int g_compareCalls = 0;
int CountingCompare(const CGridCellBase* a, const CGridCellBase* b, quintptr data)
{
    ++g_compareCalls;
    return CTreeGridCtrl::CompareNatural(a, b, data);
}

TEST(TreeGridSort, EqualNumbersSortInNLogNComparesAndKeepTheirHeights)
{
    constexpr int n = 100000;
    Tree tree;
    for (int i = 0; i < n; ++i)
        tree.Add(QStringLiteral("1"));
    for (int row = 1; row <= n; ++row)
        tree.grid.SetRowHeight(row, 20 + row % 7);
    std::unordered_map<CTreeNode*, int> heights;
    for (int row = 1; row <= n; ++row)
        heights[tree.grid.GetNodeAtRow(row)] = tree.grid.GetRowHeight(row);
    g_compareCalls = 0;
    ASSERT_TRUE(tree.grid.SortTree(tree.grid.GetRootNode(), &CountingCompare, 2, true, 0, true));
    // The limit is 100000 * 17 = 1700000, as log2 of n is about 16.6. A sort that compares each
    // pair would need about five thousand million calls.
    EXPECT_LE(g_compareCalls, n * int(std::ceil(std::log2(n))));
    for (int row = 1; row <= n; ++row)
        ASSERT_EQ(tree.grid.GetRowHeight(row), heights[tree.grid.GetNodeAtRow(row)]);
}

}  // namespace
