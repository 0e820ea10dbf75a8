// The drawing list's tree and commands over a real task document with its layout.
#include "vantrel/bomviews/tests/BomFixture.h"
#include "vantrel/core/tests/DocFixture.h"
#include "vantrel/panes/CadOpen.h"
#include "vantrel/panes/DrawingListCommands.h"
#include "vantrel/panes/DrawingPrintCopyNumDlg.h"
#include "vantrel/panes/DrawingView.h"
#include "vantrel/panes/RemoveFileDlgs.h"

#include "platform/framework/BlendCompare.h"
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/ViewPort.h"
#include "platform/system/Prompt.h"
#include "platform/system/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolBar>

namespace {

// Answers both confirmations from one member and counts them separately, so a test can tell which
// question was asked and no modal dialog opens.
class Prompts : public CRemovePrompts {
public:
    bool AskRemove() override { ++asked; return answer; }
    bool AskRemoveNoPrinting() override { ++askedNoPrinting; return answer; }
    int asked = 0, askedNoPrinting = 0;
    bool answer = true;
};

// The texts of the direct children in tree order; deeper levels are left out.
QStringList Texts(const CDrawingTreeItem& item)
{
    QStringList out;
    for (const auto& child : item.children)
        out.append(child->text);
    return out;
}

// A task document with a drawing list over it and the list's commands. A test adds files with
// AddFile, builds the list with Show, picks or checks items found by Item, runs a command, and
// then compares the document, the layout and the tree.
class DrawingTreeTest : public doctest::DocFixture {
public:
    DrawingTreeTest()
    {
        // The flags belong to the process, not to a document. A test that sets one would otherwise
        // silence the prompts of the tests that run after it.
        RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 0;
        RemoveDrawingFlags::s_bRemoveFromTask = 0;
        RemoveDrawingFlags::s_bNoAskRemove = 0;
    }
    ~DrawingTreeTest() override
    {
        // Activity is asked of all export queues together, so a run left over from one test could
        // make the next one's commands refuse. Events are pumped until no run is active, at most
        // 200 times so that a stuck run can't hang the tests.
        for (int i = 0; i < 200 && CExportStepQueue::IsAnyRunActive(); ++i)
            QCoreApplication::processEvents();
    }

    // A file of drawings with the given frame names; laid out or only in the task.
    CDrawingDoc* AddFile(const QString& name, const QStringList& forms, bool layOut = true)
    {
        auto* document = new CDrawingDoc;
        document->SetFileName(dir.filePath(name));
        for (const QString& form : forms) {
            auto* viewPort = new CViewPort;
            viewPort->m_paperSize = {297, 210};
            viewPort->m_strFormName = form;
            document->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
        }
        doc.AddDrawingDoc(document, 0);
        // The document is added to the task first and its windows after it. With 1 they also get
        // copies in the layout; the task's own windows and the laid-out copies are different
        // objects, reached through m_drawingWindows and LayoutList().
        doc.AddDrawingWindowFromDrawingDoc(document, layOut ? 1 : 0);
        return document;
    }
    // Follows child indexes down from the root: {0, 1} is the second child of the root's first
    // child, and an empty path is the root. A wrong index throws through at() instead of reading
    // past the end. Ask again after a Fill, which may replace the items.
    CDrawingTreeItem& Item(std::initializer_list<int> path)
    {
        CDrawingTreeItem* item = &tree.Root();
        for (int i : path)
            item = item->children.at(size_t(i)).get();
        return *item;
    }
    void Show(int kind)
    {
        // The kind is set before the fill, which builds the items of the kind in force.
        tree.SetKind(kind);
        tree.Fill(&doc);
    }
    // One sheet per entry, with its candidate-paper index, holding the given laid-out windows.
    void Sheets(const std::vector<std::pair<int, QList<CInforDbObjectID>>>& sheets)
    {
        // The sheets are written straight into the layout's model, so a test decides which drawing
        // stands on which page without running an arrangement.
        PrintSheetList& list = doc.GetQuenmarView()->Model().m_sheets;
        list.clear();
        for (const auto& [index, windows] : sheets) {
            auto sheet = std::make_unique<PrintSheet>(297, 420, SheetMargins{}, SheetMargins{});
            // An index of 0 or more picks an entry of the candidate-paper list; the tests use -1
            // for a sheet that has no candidate paper.
            sheet->m_nPaperIndex = index;
            auto row = std::make_unique<PrintSheetRow>();
            row->m_windows = windows;
            sheet->AddRow(std::move(row));
            list.push_back(std::move(sheet));
        }
    }
    CPrintSettingConfig& Print() { return *HlSmartPtr<CPrintSettingConfig>(doc.Project().PrintSettingConfig().SafeOpenObject(1)); }
    CCandidatePaperList& Papers() { return *HlSmartPtr<CCandidatePaperList>(doc.Project().CandidatePaperList().SafeOpenObject(1)); }
    // The print flags in layout order, 1 for a drawing that may be printed and 0 for one that may
    // not, so a test can compare the whole layout at once.
    QList<int> Flags()
    {
        QList<int> out;
        for (const CInforDbObjectID& id : LayoutList())
            out.append(Window(id)->EnablePrint());
        return out;
    }
    // Only marks the queue as running; no drawing is exported. The fixture's destructor waits for
    // the run to end.
    void StartExportRun() { doc.GetQuenmarView()->ExportQueue().OnPrintBegin(); }

    CDrawingTree tree;
    Prompts prompts;
    QList<QPoint> zooms;
    // The commands keep working on the tree and the prompts, and the zoom callback writes to the
    // list above, so all three are declared first and outlive them. The callback's second argument
    // is ignored.
    CDrawingListCommands commands{tree, prompts, [this](const QPoint& p, int) { zooms.append(p); }};
};

// ---- list kinds -----------------------------------------------------------------------------------------

TEST_F(DrawingTreeTest, FrameSizeListHasNoGroupsWhenAllDrawingsAreLaidOut)
{
    AddFile("a.dxf", {"A3", "A4"});
    AddFile("b.dxf", {"A3"});
    Show(CDrawingTree::kFrameSizeList);
    EXPECT_EQ(tree.Root().text, "图幅清单");
    // Drawings of equal size share one item across files: the A3 of both files makes one item with
    // two drawings, and the A4 stands alone.
    EXPECT_EQ(Texts(tree.Root()), QStringList({"A3", "A4"}));
    EXPECT_EQ(Item({0}).kind, NodeKind::FrameSize);
    EXPECT_EQ(Item({0}).children.size(), 2u);
    EXPECT_EQ(Item({0, 0}).kind, NodeKind::FrameDrawing);
}

TEST_F(DrawingTreeTest, FrameSizeListGroupsByPrintStateWhenSomeDrawingWaits)
{
    AddFile("a.dxf", {"A3"});
    // The one drawing that is only in the task is enough to put the three print-state groups
    // between the root and the frame sizes.
    AddFile("b.dxf", {"A1"}, false);
    Show(CDrawingTree::kFrameSizeList);
    EXPECT_EQ(Texts(tree.Root()), QStringList({"正打印", "待打印", "已打印"}));
    EXPECT_EQ(Item({1}).datum, 2);
    EXPECT_EQ(Item({1}).kind, NodeKind::WaitingGroup);
    EXPECT_EQ(Texts(Item({1})), QStringList{"A1"});
    // A group with nothing in it is still listed, which keeps the positions fixed: 0 is "正打印", 1
    // is "待打印" and 2 is "已打印".
    EXPECT_TRUE(Item({2}).children.empty());
}

TEST_F(DrawingTreeTest, PageListGroupsSheetsByCandidatePaperAndKeepsOwnPaperPagesUnderTheRoot)
{
    AddFile("a.dxf", {"A3", "A3", "A3"});
    const QList<CInforDbObjectID> laid = LayoutList();
    CCandidatePaper paper;
    paper.m_strPrinterName = "P";
    paper.m_strPaperName = "A3";
    Papers().m_papers = {paper};
    Print().m_nPaperMode = 1;
    // The first and third sheets use candidate paper 0 and the second uses none. The paper's group
    // numbers its own pages, so the third sheet reads "第2页" there, while the second sheet stands
    // directly under the root.
    Sheets({{0, {laid[0]}}, {-1, {laid[1]}}, {0, {laid[2]}}});
    Show(CDrawingTree::kPageList);
    EXPECT_EQ(Texts(tree.Root()), QStringList({"P_A3", "第2页"}));
    EXPECT_EQ(Texts(Item({0})), QStringList({"第1页", "第2页"}));
    EXPECT_EQ(Item({1}).kind, NodeKind::Page);
    EXPECT_EQ(Item({1, 0}).object, laid[1]);

    CDrawingTree::SetCheck(tree.Root(), true);
    QList<CInforDbObjectID> collected;
    tree.CollectDrawings(collected, kFilterAll);
    // The drawings come in tree order and not in layout order: the group's two pages first, then
    // the page under the root, which gives 0, 2, 1.
    EXPECT_EQ(collected, QList<CInforDbObjectID>({laid[0], laid[2], laid[1]}));
}

TEST_F(DrawingTreeTest, PageListShowsOnlyTheRootWhenNothingIsPrintable)
{
    AddFile("a.dxf", {"A3", "A4"});
    Sheets({{-1, LayoutList()}});
    Show(CDrawingTree::kPageList);
    EXPECT_EQ(tree.Root().children.size(), 1u);
    // The sheet keeps both drawings and only their flags change, so the empty root shows that the
    // fill judges the flags and not the sheet list.
    for (const CInforDbObjectID& id : LayoutList())
        Window(id)->SetEnablePrint(0);
    tree.Fill(&doc);
    EXPECT_TRUE(tree.Root().children.empty());
}

TEST_F(DrawingTreeTest, GroupTextsOfCandidatePapers)
{
    // The sizes are in tenths of a millimetre, so 4200 by 2970 reads 420 X 297. Only the custom
    // paper's name gives way to its size; the next call passes sizes as well and keeps the name
    // A3.
    EXPECT_EQ(CDrawingTree::PaperGroupText("P", "最大自定义纸张", 4200, 2970), "P_自定义420 X 297");
    EXPECT_EQ(CDrawingTree::PaperGroupText("P", "A3", 2970, 4200), "P_A3");
    EXPECT_EQ(CDrawingTree::PageText(12), "第12页");
}

TEST_F(DrawingTreeTest, NoTaskOrNoLayoutLeavesOnlyTheRoot)
{
    AddFile("a.dxf", {"A3"});
    for (int kind : {CDrawingTree::kPageList, CDrawingTree::kFrameSizeList, CDrawingTree::kFileList}) {
        tree.SetKind(kind);
        // The tree takes its document only from this argument, so a null one has to give a bare
        // root although the fixture's document holds a laid-out drawing.
        tree.Fill(nullptr);
        EXPECT_TRUE(tree.Root().children.empty()) << kind;
    }
}

TEST_F(DrawingTreeTest, FileListSortsByNameAndFiltersEachWindowOfACheckedFile)
{
    AddFile("b.dxf", {"A3", "A4"});
    AddFile("a.dxf", {"A3"});
    // Order 1 sorts by name ascending. The files were added as b, a and are listed as a, b, so
    // Item({1}) below is b, whose windows come first in the layout.
    Print().m_nSortOrder = 1;
    Show(CDrawingTree::kFileList);
    ASSERT_EQ(Texts(tree.Root()), QStringList({"a.dxf", "b.dxf"})) << "the file names, not their folders";
    Window(LayoutList()[1])->SetEnablePrint(0);  // b's A4 copy in the layout
    CDrawingTree::SetCheck(Item({1}), true);
    QList<CInforDbObjectID> notForPrint, all;
    // The filter is applied to each window of the checked file, not to the file as a whole. Both
    // of b's windows pass kFilterAll, while only the one whose layout copy was switched off passes
    // kFilterNotForPrint.
    tree.CollectDrawings(notForPrint, kFilterNotForPrint);
    tree.CollectDrawings(all, kFilterAll);
    EXPECT_EQ(all.size(), 2);
    ASSERT_EQ(notForPrint.size(), 1);
    EXPECT_EQ(notForPrint[0], all[1]);
}

// The fixture's structure: A-01 over P-01 (over W-1), P-02 and the bought B-01; A-01, P-01 and P-02 have drawings.
TEST_F(DrawingTreeTest, ProductTreeListsTheStructureWithItsImagesAndSortsSiblingsByName)
{
    const BomFixture structure(&doc.Project());
    // Order 0 keeps the order of the structure itself; the loop at the end tries 1 (ascending by
    // name) and 2 (descending).
    Print().m_nSortOrder = 0;
    Show(CDrawingTree::kProductTree);
    ASSERT_EQ(tree.Root().children.size(), 1u);
    const CDrawingTreeItem& top = Item({0});
    EXPECT_EQ(top.object, structure.Node("A-01")->ObjectId());
    EXPECT_EQ(top.kind, NodeKind::Node);
    QList<int> images;
    QStringList codes;
    // The walk visits a node before its children and finishes one branch before the next, so W-1
    // comes right after its parent P-01 and before P-02.
    top.Walk([&](const CDrawingTreeItem& each) {
        images.append(each.image);
        codes.append(HlSmartPtr<CProductStructureNode>(each.object.SafeOpenObject(0))->GetProductUnit().m_strCode);
    });
    EXPECT_EQ(codes, QStringList({"A-01", "P-01", "W-1", "P-02", "B-01"}));
    // One image per node in the same order as the codes. W-1 and B-01, the two nodes without a
    // drawing, share an image, and the three with drawings each have their own.
    EXPECT_EQ(images, QList<int>({13, 15, 19, 18, 19}));

    for (int order : {1, 2}) {
        Print().m_nSortOrder = order;
        tree.Fill(&doc);
        QStringList names;
        for (const auto& child : Item({0}).children)
            names.append(HlSmartPtr<CProductStructureNode>(child->object.SafeOpenObject(0))->GetProductUnit().m_strName);
        // The expected order is a sorted copy of the names that were found, so comparing the two
        // checks the order alone. The count below makes sure that no sibling was lost.
        QStringList expected = names;
        std::sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
            return order == 1 ? BlendCompare(a, b) < 0 : BlendCompare(a, b) > 0;
        });
        EXPECT_EQ(names, expected) << order;
        EXPECT_EQ(names.size(), 3);
    }
}

TEST_F(DrawingTreeTest, ProductTreeMarksSelectNodesAndCollectArchivesChildrenFirst)
{
    const BomFixture structure(&doc.Project());
    Print().m_nSortOrder = 0;
    Show(CDrawingTree::kProductTree);
    // The last argument says that the user made the mark, which is what carries it into the task's
    // selection. The root's mark spreads to all five nodes.
    tree.CheckTreeItem(tree.Root(), true, true);
    EXPECT_EQ(doc.Project().m_selectedProductNodes.size(), 5);
    QList<CInforDbObjectID> collected;
    tree.CollectDrawings(collected, kFilterAll);
    const auto archive = [&](const char* code) { return structure.Node(code)->m_idDesignArchive; };
    // Collecting the checked nodes gives the children's archives before the parent's, while
    // ItemDrawings below gives the parent first. W-1 and B-01 have no drawing and add nothing to
    // either list.
    EXPECT_EQ(collected, QList<CInforDbObjectID>({archive("P-01"), archive("P-02"), archive("A-01")}));
    EXPECT_EQ(tree.ItemDrawings(tree.Root(), true),
              QList<CInforDbObjectID>({archive("A-01"), archive("P-01"), archive("P-02")}));
    EXPECT_TRUE(tree.ItemDrawings(Item({0, 0, 0}), true).isEmpty());  // W-1 has no drawing

    tree.CheckTreeItem(Item({0, 0}), false, true);  // P-01: its marks and W-1's go, only P-01 leaves the task
    EXPECT_FALSE(Item({0, 0, 0}).checked);
    EXPECT_FALSE(tree.Root().checked);
    EXPECT_EQ(doc.Project().m_selectedProductNodes.size(), 4);
    EXPECT_FALSE(doc.Project().m_selectedProductNodes.contains(structure.Node("P-01")->ObjectId()));
    tree.Fill(&doc);  // marks come back from the task's selection
    // Clearing P-01 took W-1's mark away in the tree but left W-1 among the four selected nodes,
    // so the refill marks it again. P-01 itself left the selection and stays clear.
    EXPECT_TRUE(Item({0, 0, 0}).checked);
    EXPECT_FALSE(Item({0, 0}).checked);
}

// ---- marks ----------------------------------------------------------------------------------------------

TEST_F(DrawingTreeTest, MarksPropagateDownAndUp)
{
    AddFile("a.dxf", {"A3", "A4"});
    AddFile("b.dxf", {"A1"}, false);
    Show(CDrawingTree::kFrameSizeList);
    // The reference is kept through the whole test, which works because marks change the items in
    // place and no Fill comes in between.
    CDrawingTreeItem& printing = Item({0});
    // Checking a frame size reaches its drawing below, but the group above stays clear until its
    // other size, A4, is checked too.
    CDrawingTree::SetCheck(Item({0, 0}), true);
    EXPECT_TRUE(Item({0, 0, 0}).checked);
    EXPECT_FALSE(printing.checked);
    CDrawingTree::SetCheck(Item({0, 1}), true);
    EXPECT_TRUE(printing.checked);
    EXPECT_FALSE(tree.Root().checked);  // the other groups are not checked
    CDrawingTree::SetCheck(Item({1}), true);
    // "已打印" is empty here, yet it gets a mark of its own before the root is expected to be
    // checked.
    CDrawingTree::SetCheck(Item({2}), true);
    EXPECT_TRUE(tree.Root().checked);
    // Clearing one drawing clears each item above it up to the root, but not its neighbours: A3
    // and its drawing keep their marks.
    CDrawingTree::SetCheck(Item({0, 1, 0}), false);
    EXPECT_FALSE(Item({0, 1}).checked);
    EXPECT_FALSE(printing.checked);
    EXPECT_FALSE(tree.Root().checked);
    EXPECT_TRUE(Item({0, 0, 0}).checked);
}

TEST_F(DrawingTreeTest, OnlyUserMarksReachTheTask)
{
    AddFile("a.dxf", {"A3", "A4"});
    Show(CDrawingTree::kFrameSizeList);
    const CInforDbObjectID first = Item({0, 0}).object;
    tree.CheckTreeItem(Item({0}), true, false);
    EXPECT_TRUE(doc.GetQuenmarView()->SelectionList().isEmpty());
    // The item is already checked by the call before. The user's mark still has to reach the
    // selection, so an unchanged mark must not be skipped.
    tree.CheckTreeItem(Item({0}), true, true);
    EXPECT_EQ(doc.GetQuenmarView()->SelectionList(), QList<CInforDbObjectID>{first});

    tree.Fill(&doc);  // marks come back from the selection
    EXPECT_TRUE(Item({0, 0}).checked);
    EXPECT_FALSE(Item({1, 0}).checked);
    // Marking through CheckDrawing changes the tree only: the item is cleared, and the selection
    // still holds its one drawing.
    tree.CheckDrawing(false, first);
    EXPECT_FALSE(Item({0, 0}).checked);
    EXPECT_EQ(doc.GetQuenmarView()->SelectionList().size(), 1);
}

// ---- commands -------------------------------------------------------------------------------------------

TEST_F(DrawingTreeTest, TargetsAreTheCheckedDrawingsElseTheSelectedItemWithDescendants)
{
    AddFile("a.dxf", {"A3", "A3", "A4"});
    Show(CDrawingTree::kFrameSizeList);
    // With nothing checked, the selected item stands for the drawings below it: two for the A3
    // size, three for the root.
    tree.Select(&Item({0}));
    EXPECT_EQ(commands.Targets(kFilterAll).size(), 2);  // group fallback
    tree.Select(&tree.Root());
    EXPECT_EQ(commands.Targets(kFilterAll).size(), 3);  // root fallback
    CDrawingTree::SetCheck(Item({1, 0}), true);
    // The root is still selected, but one checked drawing is enough to make the selection count
    // for nothing.
    EXPECT_EQ(commands.Targets(kFilterAll), QList<CInforDbObjectID>{Item({1, 0}).object});
    tree.Select(nullptr);
    CDrawingTree::SetCheck(tree.Root(), false);
    // Neither a mark nor a selected item is left, so there is no target, rather than the whole
    // list.
    EXPECT_TRUE(commands.Targets(kFilterAll).isEmpty());
}

TEST_F(DrawingTreeTest, AddToLayoutTakesOnlyDrawingsOutsideTheLayout)
{
    AddFile("a.dxf", {"A3"});
    AddFile("b.dxf", {"A1", "A2"}, false);
    Show(CDrawingTree::kFrameSizeList);
    tree.Select(&Item({0}));  // "正打印"
    EXPECT_EQ(commands.HasDrawingsOutsideLayout(), 0);
    tree.Select(&Item({1}));  // "待打印"
    EXPECT_EQ(commands.HasDrawingsOutsideLayout(), 1);
    commands.OnAddToLayout();
    // One drawing was laid out before, and the two of b.dxf join it.
    EXPECT_EQ(LayoutList().size(), 3);
    EXPECT_EQ(Texts(tree.Root()), QStringList({"A3", "A1", "A2"}));  // rebuilt: all laid out now
}

TEST_F(DrawingTreeTest, FindZoomsToLaidOutDrawingsOnly)
{
    AddFile("a.dxf", {"A3"});
    AddFile("b.dxf", {"A1"}, false);
    Window(LayoutList()[0])->SetLogRectOnScreen(QRect(QPoint(10, 21), QPoint(31, 40)));
    Show(CDrawingTree::kFrameSizeList);
    // With the print-state groups shown, a drawing sits three levels down: group, frame size,
    // drawing. {0, 0} is therefore the A3 size, and {0, 0, 0} its drawing.
    tree.Select(&Item({0, 0}));
    EXPECT_FALSE(commands.CanFindDrawing());  // a frame-size item
    tree.Select(&Item({1, 0, 0}));
    EXPECT_FALSE(commands.CanFindDrawing());  // not in the layout
    commands.OnFindDrawing();
    EXPECT_TRUE(zooms.isEmpty());
    tree.Select(&Item({0, 0, 0}));
    EXPECT_TRUE(commands.CanFindDrawing());
    commands.OnFindDrawing();
    // The point is the middle less half the extent on each axis, in integers: x is (10 + 31) / 2 -
    // (31 - 10) / 2 = 20 - 10 = 10, and y is (21 + 40) / 2 - (40 - 21) / 2 = 30 - 9 = 21. For this
    // rectangle that is its top left corner.
    EXPECT_EQ(zooms, QList<QPoint>{QPoint(10, 21)});
}

TEST_F(DrawingTreeTest, ShowingAnItemsDrawingZoomsToItsLaidOutCopy)
{
    AddFile("a.dxf", {"A3"});
    AddFile("b.dxf", {"A1"}, false);
    // Halves truncate toward zero: (-41) / 2 - 21 / 2 is -30.
    Window(LayoutList()[0])->SetLogRectOnScreen(QRect(QPoint(-31, 21), QPoint(-10, 40)));
    Show(CDrawingTree::kFileList);
    commands.ShowItemDrawing(Item({1}));  // b is not laid out
    EXPECT_TRUE(zooms.isEmpty());
    commands.ShowItemDrawing(Item({0}));  // a's task window: its laid-out copy
    // The left edge is -31, but -41 / 2 gives -20 and 21 / 2 gives 10, so x comes to -30. With
    // negative coordinates the point may lie one unit inside the rectangle.
    EXPECT_EQ(zooms, QList<QPoint>{QPoint(-30, 21)});
    tree.Select(&Item({0}));
    ASSERT_TRUE(commands.CanFindDrawing());
    commands.OnFindDrawing();  // the search goes where the double-click goes
    EXPECT_EQ(zooms, (QList<QPoint>{QPoint(-30, 21), QPoint(-30, 21)}));
}

TEST_F(DrawingTreeTest, RemovalCallsOfMoreThanTwentyDrawingsShowTheMeter)
{
    // Without a question to answer, the removal runs straight through and the meter is all that
    // differs between the rounds.
    RemoveDrawingFlags::s_bNoAskRemove = 1;
    // The two counts stand on either side of the limit: 20 drawings must stay quiet, and 21 must
    // report.
    for (int count : {20, 21}) {
        const BomFixture structure(&doc.Project());  // a structure to rebuild, whose meter reports
        AddFile(QString("f%1.dxf").arg(count), QStringList(count, "A3"), false);
        Show(CDrawingTree::kFrameSizeList);
        tree.Select(&Item({1}));  // "待打印"
        // Read anew in each round, because the message count keeps growing over the whole test.
        const int before = pane.meterMessages;
        commands.OnRemoveDrawing();
        EXPECT_TRUE(doc.Project().m_drawingWindows.isEmpty()) << count;
        EXPECT_EQ(pane.meterMessages > before, count > 20) << count;
    }
}

TEST_F(DrawingTreeTest, PrintStateCommands)
{
    // One row of the table: the list kind to show, how to pick the targets, the command to run,
    // and the flags expected afterwards in layout order.
    struct Case {
        const char* name;
        int kind;
        std::function<void(DrawingTreeTest&)> prepare;
        void (CDrawingListCommands::*command)();
        QList<int> flags;
    };
    // Each row starts from the flags 1, 1, 0. The first checks the A3 size and selects A4: 0, 0, 0
    // shows that the checked drawings were taken, as the selected one was off already. A single
    // page changes nothing, but the page root also enables the third drawing, which stands on no
    // page. The "仅" commands set the other drawings to the opposite, so without a target they
    // clear or set all three.
    const Case cases[] = {
        {"不打印 on two checked drawings", CDrawingTree::kFrameSizeList,
         [](DrawingTreeTest& t) { CDrawingTree::SetCheck(t.Item({0}), true); t.tree.Select(&t.Item({1})); },
         &CDrawingListCommands::OnDisablePrint, {0, 0, 0}},
        {"允许打印 on a page does nothing", CDrawingTree::kPageList,
         [](DrawingTreeTest& t) { t.tree.Select(&t.Item({0})); }, &CDrawingListCommands::OnEnablePrint, {1, 1, 0}},
        {"允许打印 on the page root", CDrawingTree::kPageList,
         [](DrawingTreeTest& t) { t.tree.Select(&t.tree.Root()); }, &CDrawingListCommands::OnEnablePrint, {1, 1, 1}},
        {"允许打印 on a frame size", CDrawingTree::kFrameSizeList,
         [](DrawingTreeTest& t) { t.tree.Select(&t.Item({1})); }, &CDrawingListCommands::OnEnablePrint, {1, 1, 1}},
        {"仅允许打印 without selection", CDrawingTree::kFrameSizeList, [](DrawingTreeTest&) {},
         &CDrawingListCommands::OnOnlyEnablePrint, {0, 0, 0}},
        {"仅不打印 without selection", CDrawingTree::kFrameSizeList, [](DrawingTreeTest&) {},
         &CDrawingListCommands::OnOnlyDisablePrint, {1, 1, 1}},
        {"仅允许打印 on a file", CDrawingTree::kFileList,
         [](DrawingTreeTest& t) { t.tree.Select(&t.Item({0})); }, &CDrawingListCommands::OnOnlyEnablePrint, {1, 1, 0}},
        {"不打印 in the product list", CDrawingTree::kProductTree,
         [](DrawingTreeTest& t) { t.tree.Select(&t.tree.Root()); }, &CDrawingListCommands::OnDisablePrint, {1, 1, 0}},
    };
    AddFile("a.dxf", {"A3", "A3"});
    AddFile("b.dxf", {"A4"});
    for (const Case& c : cases) {
        for (const CInforDbObjectID& id : LayoutList())
            Window(id)->SetEnablePrint(1);
        Window(LayoutList()[2])->SetEnablePrint(0);
        // Only the first two drawings get a page; the third is off and appears in no page item.
        Sheets({{-1, LayoutList().mid(0, 2)}});
        Show(c.kind);
        // Runs after the list is built, since it checks or selects items of that list.
        c.prepare(*this);
        const QList<int> before = Flags();
        // Cleared after the preparation, so that the flag read below can only come from the
        // command.
        doc.SetModifiedFlag(false);
        (commands.*c.command)();
        EXPECT_EQ(Flags(), c.flags) << c.name;
        // The command has to compare the result with the start: "仅允许打印" on file a ends at 1, 1, 0
        // as it began, and the document must stay unmodified.
        EXPECT_EQ(doc.IsModified(), Flags() != before) << c.name << ": a changed flag is saved by 保存";
    }
}

TEST_F(DrawingTreeTest, RemovingLaidOutDrawingsOnlyKeepsThemInTheTask)
{
    AddFile("a.dxf", {"A3", "A4"});
    Show(CDrawingTree::kFrameSizeList);
    tree.Select(&Item({0}));
    commands.OnRemoveDrawing();
    // Every target is laid out, so the question is the one with the choice about the task. That
    // choice is off in the fixture, so the layout drops from two drawings to one while the task
    // keeps both.
    EXPECT_EQ(prompts.asked, 1);
    EXPECT_EQ(prompts.askedNoPrinting, 0);
    EXPECT_EQ(LayoutList().size(), 1);
    EXPECT_EQ(doc.Project().m_drawingWindows.size(), 2);
    EXPECT_EQ(doc.Project().m_drawingDocs.size(), 1);
}

TEST_F(DrawingTreeTest, RemovingMixedTargetsAsksOnceAndEmptiesTheStore)
{
    AddFile("a.dxf", {"A3"});
    AddFile("b.dxf", {"A4"}, false);
    Show(CDrawingTree::kFrameSizeList);
    tree.Select(&tree.Root());
    commands.OnRemoveDrawing();
    // One of the targets waits outside the layout, so the other question is asked, once for both
    // drawings. Agreeing to it removes them from the layout and the task, and each file goes with
    // its last window.
    EXPECT_EQ(prompts.askedNoPrinting, 1);
    EXPECT_TRUE(LayoutList().isEmpty());
    EXPECT_TRUE(doc.Project().m_drawingWindows.isEmpty());
    EXPECT_TRUE(doc.Project().m_drawingDocs.isEmpty());
    EXPECT_TRUE(tree.Root().children.empty());
}

TEST_F(DrawingTreeTest, ConfirmationsAndTheirDontAskFlags)
{
    AddFile("a.dxf", {"A3", "A4"});
    Show(CDrawingTree::kFileList);
    tree.Select(&Item({0}));
    prompts.answer = false;
    commands.OnRemoveFromTask();
    EXPECT_EQ(doc.Project().m_drawingDocs.size(), 1);
    RemoveDrawingFlags::s_bNoAskRemove = 1;
    commands.OnRemoveFromTask();
    // The answer is still no, yet the second call removes the file: with the flag set nobody is
    // asked, so the count stays at the one question of the first call.
    EXPECT_EQ(prompts.askedNoPrinting, 1);
    EXPECT_TRUE(doc.Project().m_drawingDocs.isEmpty());
    EXPECT_TRUE(LayoutList().isEmpty());
}

TEST_F(DrawingTreeTest, RemoveFromLayoutTakesEveryCopyOfTheDrawing)
{
    AddFile("a.dxf", {"A3", "A4"});
    // A second copy of the A3 drawing makes three laid-out windows for the two of the task. The
    // file item below has to find all three from its own two.
    doc.GetQuenmarView()->AddDrawingWindow(*Window(doc.Project().m_drawingWindows[0]), 0, nullptr);
    ASSERT_EQ(LayoutList().size(), 3);
    Show(CDrawingTree::kFileList);
    tree.Select(&Item({0}));
    commands.OnRemoveFromLayout();
    EXPECT_TRUE(LayoutList().isEmpty());
    EXPECT_EQ(doc.Project().m_drawingWindows.size(), 2);
}

TEST_F(DrawingTreeTest, BomItemReachesTheTask)
{
    QList<int> opened;
    doc.SetNewBomViewHandler([&](const CBomDefine&) { opened.append(1); });
    commands.OnBomOperation(29001);  // no task: nothing
    Show(CDrawingTree::kProductTree);
    // The ids count up from 29000, one for each definition, so this one asks for index 100 and
    // must be ignored rather than read past the list.
    commands.OnBomOperation(29100);  // beyond the definitions: nothing
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DrawingTreeTest, TheExportRunRefusesReArrangingCommands)
{
    AddFile("a.dxf", {"A3", "A4"});
    Show(CDrawingTree::kFrameSizeList);
    tree.Select(&tree.Root());
    StartExportRun();
    const qsizetype lines = pane.lines.size();
    commands.OnDisablePrint();
    commands.OnRemoveDrawing();
    EXPECT_EQ(Flags(), QList<int>({1, 1}));
    EXPECT_EQ(LayoutList().size(), 2);
    EXPECT_EQ(prompts.asked, 0);
    // Each of the two refused commands adds one line to the output. The refusal comes before the
    // confirmation, so no question was counted either.
    ASSERT_EQ(pane.lines.size(), lines + 2);
    EXPECT_TRUE(pane.lines.last().contains("39"));
    commands.OnFindDrawing();  // still usable
    EXPECT_EQ(tree.Root().children.size(), 2u);
}

TEST_F(DrawingTreeTest, CopyNumberCommandLaysOutTheChosenNumber)
{
    AddFile("a.dxf", {"A3"});
    doc.GetQuenmarView()->Model().m_selectionList.append(LayoutList()[0]);
    // The command blocks in a modal dialog, so the answer is queued first; the timer fires inside
    // the dialog's own event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        if (auto* dialog = dynamic_cast<CDrawingPrintCopyNumDlg*>(QApplication::activeModalWidget())) {
            dialog->Edit()->setText("5");
            dialog->accept();
        }
    });
    EXPECT_TRUE(RunCopyNumberCommand(*doc.GetQuenmarView(), nullptr));
    // The number is the total and not an addition: one laid-out drawing and the answer 5 give
    // five, not six.
    EXPECT_EQ(LayoutList().size(), 5);
    EXPECT_TRUE(doc.GetQuenmarView()->SelectionList().isEmpty());
}

// ---- the CAD program ------------------------------------------------------------------------------------

class CadOpenTest : public DrawingTreeTest {
protected:
    // The process's registry store holds no CAD program and no profile choice at the start of a test.
    CadOpenTest()
    {
        sys::Registry::deleteKey(sys::RegRoot::ClassesRoot, QStringLiteral("HarCAD.Drawing"));
        CadProfile::SetShowCadDlg(1);
    }
    // A CAD program that writes each argument on a line of its own, then "--", for every start.
    void InstallCadProgram()
    {
        // The blank in the name shows that the program's path is used whole and is not split at
        // spaces.
        const QString program = dir.filePath("cad program.sh");
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // arg() fills in both places of %1 with the log's path and leaves the %s of printf alone,
        // as it is no numbered marker. The log is opened for appending, so later starts follow
        // earlier ones.
        script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n"
                                    "echo -- >> '%1'\n").arg(log).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        ASSERT_TRUE(sys::Registry::writeString(sys::RegRoot::ClassesRoot, kCadServerKey, QString(), program));
    }
    // The starts' arguments, once `count` starts were logged (or after five seconds).
    QList<QStringList> Starts(int count)
    {
        QList<QStringList> starts;
        // The programs run on their own after the start, so the log is read again every 10 ms, at
        // most 500 times. When time runs out, the result holds fewer starts than asked for.
        for (int i = 0; i < 500; ++i, QTest::qWait(10)) {
            QFile file(log);
            // The log doesn't exist before the first start writes to it. The loop's step still
            // waits its 10 ms on this path.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            starts = {{}};
            for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
                line == "--" ? starts.append(QStringList()) : starts.last().append(line);
            // Each "--" closes a start and opens an empty list for the next. The lines a, --, b,
            // -- give {a}, {b} and an empty rest, which is dropped here; a start that is still
            // being written goes the same way.
            starts.removeLast();
            if (starts.size() >= count)
                break;
        }
        return starts;
    }
    // The files handed to the desktop, taken from the log of the scripted prompts and in the order
    // of the calls.
    QStringList Desktop() const
    {
        QStringList opened;
        for (const auto& prompt : prompts.asked)
            if (prompt.kind == "desktop")
                opened.append(prompt.text);
        return opened;
    }
    QList<CInforDbObjectID> Files(const QStringList& names)
    {
        QList<CInforDbObjectID> windows;
        for (const QString& name : names)
            windows.append(doc.Project().m_drawingWindows[int(names.indexOf(name))]);
        return DrawingFilesOf(doc.Project(), windows);
    }

    QString log = dir.filePath("starts.log");
    // Hides the member of the same name in the base fixture: inside these tests it is the system's
    // prompt service, while the list commands still use the removal prompts. It stands before the
    // scope object that refers to it.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scoped{prompts};
};

TEST_F(CadOpenTest, AtMostThreeStartsWithOnePathArgumentEach)
{
    InstallCadProgram();
    for (const char* name : {"a b.dxf", "c.dxf", "d.dxf", "e.dxf"})
        AddFile(name, {"A3"});
    OpenDrawingFilesInCad(DrawingFilesOf(doc.Project(), doc.Project().m_drawingWindows), nullptr);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("选择的图纸过多，将只打开前三张！"));
    const QList<QStringList> starts = Starts(3);
    // Every argument is logged on a line of its own, so "a b.dxf" in a single entry proves that
    // the blank did not split the path. The fourth file is missing, as the message said.
    EXPECT_EQ(starts, (QList<QStringList>{{dir.filePath("a b.dxf")}, {dir.filePath("c.dxf")}, {dir.filePath("d.dxf")}}));

    // Windows of files A, B, A: the file list is A, B, A.
    const QList<CInforDbObjectID> own = doc.Project().m_drawingWindows;
    EXPECT_EQ(DrawingFilesOf(doc.Project(), {own[0], own[1], own[0]}),
              (QList<CInforDbObjectID>{doc.Project().m_drawingDocs[0], doc.Project().m_drawingDocs[1],
                                       doc.Project().m_drawingDocs[0]}));
}

TEST_F(CadOpenTest, WithoutTheProgramTheTipDialogDecidesAndItsBoxIsKept)
{
    AddFile("a.dxf", {"A3"});
    const QList<CInforDbObjectID> files = DrawingFilesOf(doc.Project(), doc.Project().m_drawingWindows);
    // Queues the reply for the next dialog and must be called before the opening, which doesn't
    // return while the dialog is up. The box is set before the button is clicked, because the
    // click ends the dialog.
    auto answer = [](const char* button, bool dontShow) {
        QTimer::singleShot(0, [=] {
            if (auto* dialog = dynamic_cast<CCadOpenDlg*>(QApplication::activeModalWidget())) {
                const QString text = dialog->findChild<QPlainTextEdit*>("40884")->toPlainText();
                EXPECT_TRUE(text.startsWith(QStringLiteral("没有找到 HarCAD 程序"))) << text.toStdString();
                dialog->findChild<QCheckBox*>("40887")->setChecked(dontShow);
                dialog->findChild<QPushButton*>(button)->click();
            }
        });
    };
    EXPECT_EQ(CadProfile::ShowCadDlg(), 1);
    answer("1", false);  // "确定"
    OpenDrawingFilesInCad(files, nullptr);
    EXPECT_TRUE(Desktop().isEmpty());
    answer("40888", false);  // "CAD打开"
    OpenDrawingFilesInCad(files, nullptr);
    EXPECT_EQ(Desktop(), QStringList{dir.filePath("a.dxf")});
    answer("40888", true);
    OpenDrawingFilesInCad(files, nullptr);
    EXPECT_EQ(CadProfile::ShowCadDlg(), 0);
    // Read from the registry itself, so the choice is shown to be stored and not just remembered
    // by the class.
    EXPECT_EQ(sys::Registry::readDword(sys::RegRoot::CurrentUser, "Software\\Harlune\\Vantrel\\1.0\\Profiles\\Default\\Config",
                                       "ShowCadDlg"),
              0u);
    OpenDrawingFilesInCad(files, nullptr);  // no dialog now
    // No reply is queued for the last call. The desktop got the file from the two "CAD打开" answers
    // and from this call without a dialog, which makes three.
    EXPECT_EQ(Desktop().size(), 3);
}

TEST_F(CadOpenTest, ThePaneAsksWhichDrawingsAndCurrentNodeWithoutSelectionOpensNothing)
{
    InstallCadProgram();
    AddFile("a.dxf", {"A3"});
    CDrawingView view;
    view.Model().SetKind(CDrawingTree::kFrameSizeList);
    view.FillDrawingTree(&doc, 1);
    // The root is checked but no item is selected, so the two choices of the dialog lead to
    // different drawings: all the checked ones, or none for the current node.
    CDrawingTree::SetCheck(view.Model().Root(), true);
    for (const char* button : {"1041", "1"}) {
        // Queued anew in each round, because the dialog opened by the next call blocks until a
        // button is clicked.
        QTimer::singleShot(0, [=] {
            if (auto* dialog = dynamic_cast<CTipsCadOpenDlg*>(QApplication::activeModalWidget()))
                dialog->findChild<QPushButton*>(button)->click();
        });
        view.OnOpenWithCad();
    }
    EXPECT_EQ(Starts(1), QList<QStringList>{{dir.filePath("a.dxf")}});  // "当前节点" opened nothing
}

// ---- the pane -------------------------------------------------------------------------------------------

// The main window as the pane sees it: what reached the node property and information-table panes.
struct RecordingListHost : CDrawingListHost {
    bool CanAddDrawing() const override { return false; }
    void OnAddDrawing() override {}
    bool IsLayoutViewActive() const override { return true; }
    void ZoomTo(const QPoint&, int) override {}
    bool PreviewDrawing(CDrawingWindow* window) override
    {
        // A null window is recorded as "-", which keeps a blanked browser apart from one that was
        // never told anything.
        previews.append(window ? window->GetFileName() : QStringLiteral("-"));
        return true;
    }
    void InitInforPropertiesBar(CVantrelDoc*) override { ++inits; }
    bool IsInforPropertiesBarEnable() const override { return true; }
    // The same mark stands for a null record: an empty list means that no call came, and {"-"}
    // that the pane was blanked.
    void SetGeneralProperties(const QStringList* record) override { general = record ? *record : QStringList{"-"}; }
    void SetTitleProperties(const QStringList* record) override { title = record ? *record : QStringList{"-"}; }
    void InitInforTableView(CVantrelDoc*, int mode) override { modes.append(mode); }
    bool IsInforTableViewBarEnable() const override { return true; }
    void UpdateInforTableView(const void* owner, const QList<const CInforTable*>& shown, int) override
    {
        tablesOwner = owner;
        tables = shown;
    }
    int inits = 0;
    QList<int> modes;
    QStringList general, title;
    const void* tablesOwner = nullptr;
    QList<const CInforTable*> tables;
    QStringList previews;  // the browser's drawings, "-" for a blank view
};

TEST_F(DrawingTreeTest, APickedItemFillsTheNodeAndTablePanes)
{
    const BomFixture structure(&doc.Project());
    doc.Project().m_bDigInformation = true;
    AddFile("a.dxf", {"A3"});
    RecordingListHost host;
    CDrawingView view;
    view.SetHost(&host);
    view.Model().SetKind(CDrawingTree::kFrameSizeList);
    view.FillDrawingTree(&doc, 1);
    // The list has no print-state groups here, as the one drawing is laid out, so the path is
    // root, frame size, drawing.
    view.OnItemSelected(view.Model().Root().children[0]->children[0].get());  // a drawing
    EXPECT_EQ(host.general.value(0), dir.filePath("a.dxf"));
    EXPECT_EQ(host.general.value(1), QStringLiteral("A3"));
    EXPECT_EQ(host.tablesOwner, &doc.Project());
    view.OnItemSelected(&view.Model().Root());  // a root: the panes are blanked
    EXPECT_EQ(host.general, QStringList{"-"});
    EXPECT_EQ(host.title, QStringList{"-"});
    EXPECT_EQ(host.tablesOwner, nullptr);

    view.Model().SetKind(CDrawingTree::kProductTree);
    view.FillDrawingTree(&doc, 1);
    view.OnItemSelected(view.Model().Root().children[0]->children[0].get());  // P-01
    // One entry for each of the three picks: the drawing and the root of the frame-size list give
    // 1, the node of the product list gives 2. The panes are set up again on every pick, hence the
    // three inits below.
    EXPECT_EQ(host.modes, QList<int>({1, 1, 2}));
    EXPECT_EQ(host.title, structure.Node("P-01")->GetValues());
    EXPECT_EQ(host.general.value(0), QStringLiteral("P-01.dxf"));
    EXPECT_EQ(host.inits, 3);
    EXPECT_EQ(host.previews.size(), 3);
    EXPECT_EQ(host.previews.value(0), dir.filePath("a.dxf"));
    EXPECT_EQ(host.previews.value(1), QStringLiteral("-"));
}

// Clicks the box and not the text, because a click on the text would only select the item. The
// style computes where the box is from the item's rectangle, and it needs the check-indicator
// feature to reserve a place for it. The rectangle is in viewport coordinates, so the click goes
// to the viewport.
void ClickCheckBox(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
}

// The kinds' buttons all show at the pane's narrowest, none behind the tool bar's "››"; each shows its kind,
// named by the tree's root.
TEST_F(DrawingTreeTest, PaneShowsEveryKindButton)
{
    CDrawingView view;
    view.resize(view.minimumSizeHint().width(), 400);
    view.show();
    // Before the window is exposed, the tool bar's final layout can't be relied on, and the checks
    // of the buttons' places would mean little.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* bar = view.findChild<QToolBar*>();
    const char* kinds[] = {"1321", "33093", "1324", "1323"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        QWidget* button = bar->widgetForAction(view.findChild<QAction*>(kind));
        ASSERT_TRUE(button && button->isVisible());
        // A button that doesn't fit is moved out of the bar into its extension, so visible and
        // within the bar is what has to hold at the minimum width.
        EXPECT_TRUE(bar->rect().contains(button->geometry()));
        QTest::mouseClick(button, Qt::LeftButton);
        // The action's object name is the number of the list kind, so it gives the expected root
        // text directly.
        EXPECT_EQ(view.Tree()->topLevelItem(0)->text(0), CDrawingTree::RootText(QByteArray(kind).toInt()));
    }
}

TEST_F(DrawingTreeTest, PaneMarksChangeByTheMouseOnlyAndEscapeClearsThem)
{
    AddFile("a.dxf", {"A3", "A4"});
    CDrawingView view;
    view.resize(300, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.findChild<QToolBar*>()->widgetForAction(view.findChild<QAction*>("1321")), Qt::LeftButton);
    view.FillDrawingTree(&doc, 0);
    CViewTree* tree = view.Tree();
    QTreeWidgetItem* a3 = tree->topLevelItem(0)->child(0)->child(0);
    ASSERT_EQ(a3->text(0), Window(LayoutList()[0])->GetLabel());

    tree->setCurrentItem(a3);
    // A tree widget toggles a checkable current item on the space key by default. Here the key
    // must change neither the mark nor the task's selection.
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(a3->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(doc.GetQuenmarView()->SelectionList().isEmpty());

    ClickCheckBox(tree, a3);
    EXPECT_EQ(a3->checkState(0), Qt::Checked);
    EXPECT_EQ(doc.GetQuenmarView()->SelectionList(), QList<CInforDbObjectID>{LayoutList()[0]});

    view.EnableTree(false);
    EXPECT_FALSE(tree->isEnabled());
    view.EnableTree(true);
    // Sent after the tree was disabled and enabled again, so it also shows that the pane still
    // takes keys. The marks and the task's selection have to be cleared together.
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_TRUE(doc.GetQuenmarView()->SelectionList().isEmpty());
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Unchecked);
}

TEST_F(DrawingTreeTest, PaneContextMenuFollowsTheListKind)
{
    AddFile("a.dxf", {"A3"});
    CDrawingView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.FillDrawingTree(&doc, 1);
    QStringList ids;
    // The menu blocks the emit below, so its commands are read from a timer that fires in the
    // menu's own event loop. Closing the menu there is what lets the test go on.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                ids.append(action->objectName() + (action->isEnabled() ? "" : "-"));
            menu->close();
        }
    });
    const QPoint root = view.Tree()->visualItemRect(view.Tree()->topLevelItem(0)).center();
    emit view.Tree()->customContextMenuRequested(root);
    // The expected ids in menu order, with "-" after a disabled one. The last command, the search,
    // is disabled because the root stands for no single drawing.
    EXPECT_EQ(ids, QStringList({"1002-", "349", "33112", "1326", "1327", "1328", "1329", "32917-"}));
}

// The deepest list item showing that drawing.
QTreeWidgetItem* ItemShowing(CDrawingView& view, const CInforDbObjectID& window)
{
    QTreeWidgetItem* found = nullptr;
    // The iterator visits a parent before its children and each match replaces the one before, so
    // the last match stays: the drawing's own item rather than the root or a group that also
    // contains it. Null if no item shows the drawing.
    for (QTreeWidgetItemIterator it(view.Tree()); *it; ++it) {
        // The widget item carries the address of its model item as a number, valid as long as the
        // model keeps that item.
        const auto* item = reinterpret_cast<const CDrawingTreeItem*>((*it)->data(0, Qt::UserRole).value<quintptr>());
        if (view.Model().ItemDrawings(*item, false).contains(window))
            found = *it;
    }
    return found;
}

// A right-click on the item as the mouse makes it (press, release, the context-menu event); the menu shown is
// closed as Esc does. Its commands' ids, "-" after a disabled one.
QStringList RightClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const QPoint at = tree->visualItemRect(item).center();
    QStringList ids;
    // Queued before the events are sent, because the menu runs inside the last of them. Without a
    // menu the list stays empty.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                ids.append(action->objectName() + (action->isEnabled() ? "" : "-"));
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    // The simulated press and release don't bring a context-menu event with them, so it is sent by
    // hand after them; the press comes first because it is what moves the current item.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    return ids;
}

// Right-click one drawing, check another one's box twice, right-click the first again: the highlighted item,
// the list's selected item and the menu's target are the first drawing every time, in every list kind.
TEST_F(DrawingTreeTest, TheContextMenuActsOnTheHighlightedDrawingAfterChecksElsewhere)
{
    AddFile("A3-title.dxf", {"A3"});
    AddFile("a4-part.dxf", {"A4"}, false);
    AddFile("c.dxf", {"A4"});
    // The layout holds a3 and c, while the task's windows are those of A3-title, a4-part and c in
    // that order, so index 1 there is the drawing that is not laid out.
    const CInforDbObjectID a3 = LayoutList()[0], c = LayoutList()[1];
    const CInforDbObjectID a4 = doc.Project().m_drawingWindows.value(1);
    const CInforDbObjectID a3File = doc.Project().m_drawingWindows.value(0);  // the file list shows the task's
    ASSERT_FALSE(LayoutList().contains(a4));
    Sheets({{-1, {a3, c}}});
    RecordingListHost host;
    CDrawingView view;
    view.SetHost(&host);
    view.resize(400, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Each row names a drawing to right-click and another one to check. The file list shows the
    // task's windows and so needs the task's id for the checked file, and the page list can show
    // laid-out drawings only.
    const struct {
        const char* kind;
        CInforDbObjectID target, checked;
        bool targetLaidOut;
    } cases[] = {{"1321", a4, a3, false}, {"1324", a4, a3File, false}, {"1323", c, a3, true}, {"1321", c, a3, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        QTest::mouseClick(view.findChild<QToolBar*>()->widgetForAction(view.findChild<QAction*>(k.kind)), Qt::LeftButton);
        view.FillDrawingTree(&doc, 1);
        CViewTree* tree = view.Tree();
        QTreeWidgetItem* target = ItemShowing(view, k.target);
        ASSERT_NE(target, nullptr);
        const QStringList first = RightClick(tree, target);
        QTreeWidgetItem* other = ItemShowing(view, k.checked);
        ASSERT_NE(other, nullptr);
        ClickCheckBox(tree, other);
        EXPECT_EQ(tree->currentItem(), other) << "checking selects the item";
        ASSERT_NE(view.Model().Selected(), nullptr);
        EXPECT_TRUE(view.Model().ItemDrawings(*view.Model().Selected(), false).contains(k.checked));
        // The second click takes the mark away again. A checked drawing would otherwise be the
        // commands' target before the selected item, and the menu could not be the same as the
        // first time.
        ClickCheckBox(tree, other);
        ASSERT_EQ(other->checkState(0), Qt::Unchecked);
        // Looked up again rather than kept, in case the clicks made the list build its items anew.
        target = ItemShowing(view, k.target);
        const QStringList again = RightClick(tree, target);
        EXPECT_EQ(again, first) << "the same drawing, the same menu";
        EXPECT_EQ(tree->currentItem(), target);
        ASSERT_NE(view.Model().Selected(), nullptr);
        EXPECT_TRUE(view.Model().ItemDrawings(*view.Model().Selected(), false).contains(k.target));
        // The drawing's own item has to be selected: a group or the root could contain the target
        // as well, but it would show the checked drawing too.
        EXPECT_FALSE(view.Model().ItemDrawings(*view.Model().Selected(), false).contains(k.checked));
        if (k.kind == QLatin1String("1321")) {
            EXPECT_EQ(again.contains("33111"), !k.targetLaidOut) << again.join(' ').toStdString();
            // contains() compares whole texts, so a disabled command, noted with "-" at its end,
            // doesn't count: the search must be enabled for a laid-out drawing, and adding to the
            // layout for one outside it.
            EXPECT_EQ(again.contains("32917"), k.targetLaidOut) << again.join(' ').toStdString();
        }
    }
}

TEST_F(DrawingTreeTest, ProductListMenuEndsWithOneBomItemPerDefinition)
{
    const BomFixture structure(&doc.Project());
    CDrawingView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.findChild<QToolBar*>()->widgetForAction(view.findChild<QAction*>("33093")), Qt::LeftButton);
    view.FillDrawingTree(&doc, 1);
    QStringList ids, bomItems;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                // An entry that opens a submenu is noted by its text and any other by its id. The
                // submenu's own entries are gathered separately as id=text.
                ids.append(action->menu() ? action->text() : action->objectName());
                if (action->menu())
                    for (QAction* item : action->menu()->actions())
                        bomItems.append(item->objectName() + "=" + item->text());
            }
            menu->close();
        }
    });
    const QPoint node = view.Tree()->visualItemRect(view.Tree()->topLevelItem(0)->child(0)).center();
    emit view.Tree()->customContextMenuRequested(node);
    EXPECT_EQ(ids, QStringList({"1002", "33111", "33137", "33112", "清单/汇总->"}));
    QStringList expected;
    const QStringList names = doc.BomOperationNames();
    for (int i = 0; i < names.size(); ++i)
        expected.append(QString::number(29000 + i) + "=" + names[i]);
    EXPECT_EQ(bomItems, expected);
}

}  // namespace
