// Selection and hit testing of the layout without a display: windows placed by hand on the view's logical
// plane, the drawing list and panes recorded.
#include "../../../core/tests/DocFixture.h"

#include "platform/framework/DrawingDoc.h"
#include "vantrel/layout/view/tests/RecordingEcho.h"

#include <QCoreApplication>

using doctest::DocFixture;

namespace {

// These tests drive the layout's selection logic directly, calling its button, hover and key
// handlers with points on a plane where the test itself has placed the windows, so no view or
// painting is involved. The fixture hooks a recording echo and a counting callback into the
// document's layout; a test acts, then compares the selection list and the recorded calls. Windows
// are laid out first and placed second, because hit tests and bands work on the placed rectangles.
// The echo belongs to the fixture while the layout belongs to the base class's document, so the
// destructor must unhook the echo before it is destroyed.
class LayoutSelectionTest : public DocFixture {
protected:
    LayoutSelectionTest()
    {
        layout.SetSelectionEcho(&echo);
        layout.SetSelectionChanged([this] { ++propertyDisplays; });
        echo.layoutList = &layout.LayoutList();
    }
    ~LayoutSelectionTest() override { layout.SetSelectionEcho(nullptr); }

    // n laid-out windows of one file, each its own drawing, placed in a row 100 px wide with 10 px gaps.
    QList<CInforDbObjectID> Windows(int n)
    {
        // The running number gives each call a new file name, w1.dxf, then w2.dxf. The list read
        // next is the whole layout, so a second call in one test would place the earlier windows
        // again as well.
        AddDocument(QStringLiteral("w%1.dxf").arg(++files), n);
        const QList<CInforDbObjectID> all = layout.LayoutList();
        // Left edges fall at 10, 120 and 230 for the first three windows.
        for (int i = 0; i < all.size(); ++i)
            Place(all[i], QRect(10 + 110 * i, 10, 100, 100));
        return all;
    }
    // A laid-out copy of the window (same drawing), placed at the rectangle.
    CInforDbObjectID Copy(const CInforDbObjectID& of, const QRect& rect)
    {
        // The copy is found as the last entry of the layout list, so this relies on a new window
        // being appended there.
        EXPECT_EQ(layout.AddDrawingWindow(*Window(of), 0, nullptr), 1);
        Place(layout.LayoutList().last(), rect);
        return layout.LayoutList().last();
    }
    void Place(const CInforDbObjectID& id, const QRect& rect) { Window(id)->SetLogRectOnScreen(rect); }
    void Click(const QPoint& point, bool control = false, bool shift = false)
    {
        // A click is a button-up whose start and end coincide and whose third argument, the band
        // flag, is false.
        layout.OnButtonUp(point, point, false, control, shift);
    }
    void Band(const QPoint& start, const QPoint& end, bool control = false, bool shift = false)
    {
        // Start and end are passed in drag order, because the direction decides between touching
        // and enclosing.
        layout.OnButtonUp(start, end, true, control, shift);
    }
    QList<CInforDbObjectID> Selection() const { return layout.SelectionList(); }

    CLayoutDrawings& layout = *doc.GetQuenmarView();
    RecordingEcho echo;
    // Counts calls of the selection-changed callback, separately from what the echo records.
    int propertyDisplays = 0;
    int files = 0;
};

TEST_F(LayoutSelectionTest, HitTestTakesTheEarlierWindowAndLeavesRightAndBottomEdgesOut)
{
    // After the next lines w[0] covers pixels 10 to 109 and w[1] pixels 50 to 149 both ways, while
    // w[2] keeps its place at x 230 to 329 but is not for print. The point (60, 60) lies in both
    // of the first two and must give the earlier one; (110, 60) is just past w[0] and gives w[1].
    const QList<CInforDbObjectID> w = Windows(3);
    Place(w[1], QRect(50, 50, 100, 100));  // overlaps w[0]
    Window(w[2])->SetEnablePrint(0);
    const struct {
        QPoint point;
        int hit;  // index, -1 none
    } cases[] = {{{60, 60}, 0}, {{109, 10}, 0}, {{110, 60}, 1}, {{10, 10}, 0}, {{10, 110}, -1},
                 {{149, 149}, 1}, {{150, 60}, -1}, {{240, 50}, -1} /* not for print */, {{5, 5}, -1}};
    // A miss is reported as a null id, which is what index -1 stands for in the table.
    for (const auto& c : cases)
        EXPECT_EQ(layout.HitTest(c.point), c.hit < 0 ? CInforDbObjectID() : w[c.hit]) << c.point.x() << "," << c.point.y();
}

TEST_F(LayoutSelectionTest, BandsSelectTouchingWindowsLeftwardsAndEnclosedOnesRightwards)
{
    const QList<CInforDbObjectID> w = Windows(3);  // x 10-110, 120-220, 230-330; y 10-110
    // Only the horizontal direction matters: two of the leftward bands run upwards and one
    // downwards. Here a window's edge is its left plus its width, so the second window ends at 220
    // and a band to 219 fails to enclose it, whereas the hit test already leaves that edge out.
    const struct {
        QPoint start, end;
        QList<int> selected;
    } cases[] = {
        {{0, 0}, {220, 110}, {0, 1}},      // rightwards, edges count: both enclosed exactly
        {{0, 0}, {219, 120}, {0}},         // rightwards: the second sticks out by one
        {{230, 110}, {110, 0}, {0, 1, 2}}, // leftwards: touching the edges is enough
        {{229, 60}, {111, 50}, {1}},
        {{119, 0}, {111, 200}, {}},        // between two windows
    };
    for (const auto& c : cases) {
        // Starting each case from an empty selection keeps one case's result from leaking into the
        // next.
        layout.UnselectAll();
        Band(c.start, c.end);
        QList<CInforDbObjectID> expected;
        for (int i : c.selected)
            expected.append(w[i]);
        EXPECT_EQ(Selection(), expected) << c.start.x() << "," << c.start.y() << " to " << c.end.x() << "," << c.end.y();
    }
}

TEST_F(LayoutSelectionTest, ControlAddsShiftRemovesAndBothAdd)
{
    const QList<CInforDbObjectID> w = Windows(3);
    // Each band in this test reaches at least one pixel past the single window it encloses, here 0
    // to 111 around 10 to 110, so only the modifier keys decide the outcome.
    Band({0, 0}, {111, 111});
    ASSERT_EQ(Selection(), QList<CInforDbObjectID>{w[0]});
    Band({115, 0}, {221, 111}, true);
    EXPECT_EQ(Selection(), (QList<CInforDbObjectID>{w[0], w[1]})) << "Ctrl adds";
    Band({0, 0}, {111, 111}, false, true);
    EXPECT_EQ(Selection(), QList<CInforDbObjectID>{w[1]}) << "Shift removes";
    Band({225, 0}, {331, 111}, true, true);
    EXPECT_EQ(Selection(), (QList<CInforDbObjectID>{w[1], w[2]})) << "Ctrl+Shift adds";
    Band({0, 0}, {111, 111});
    EXPECT_EQ(Selection(), QList<CInforDbObjectID>{w[0]}) << "a plain band replaces";
}

TEST_F(LayoutSelectionTest, CopiesOfOneDrawingCountAsOne)
{
    // A click resolves to the first laid-out window of the drawing, so both windows act as one.
    // IsSelected tells the cases apart: 1 for a window in the selection list itself, 2 for one
    // whose drawing is selected through another window, 0 for neither.
    const CInforDbObjectID a = Windows(1).first();
    const CInforDbObjectID b = Copy(a, QRect(200, 10, 100, 100));
    EXPECT_EQ(layout.IsReferenced(*Window(b)), 2);
    EXPECT_TRUE(CLayoutDrawings::IsSameDrawing(*Window(a), *Window(b)));

    Click({250, 50});
    EXPECT_EQ(Selection(), QList<CInforDbObjectID>{a}) << "a click on B selects A";
    EXPECT_EQ(layout.IsSelected(*Window(a)), 1);
    EXPECT_EQ(layout.IsSelected(*Window(b)), 2);
    Click({250, 50}, true);
    EXPECT_EQ(Selection(), QList<CInforDbObjectID>{a}) << "Ctrl+click on B changes nothing";
    Click({250, 50}, false, true);
    EXPECT_TRUE(Selection().isEmpty()) << "Shift+click on B unselects A";
    EXPECT_EQ(layout.IsSelected(*Window(b)), 0);
    layout.OnSelectAll();
    EXPECT_EQ(Selection(), (QList<CInforDbObjectID>{a, b})) << "Select All takes both";
    QList<CInforDbObjectID> same;
    // The count includes the window asked about: A and B make 2.
    EXPECT_EQ(layout.GetSameDrawings(*Window(b), same), 2);
}

TEST_F(LayoutSelectionTest, FileQueriesAnswerAllSomeOrNone)
{
    const QList<CInforDbObjectID> w = Windows(2);
    // For a whole file the answers are 1 when all its windows qualify, -1 when some do and 0 when
    // none does. The two windows here are switched one at a time to pass through each state.
    const HlSmartPtr<CDrawingDoc> file(doc.Project().m_drawingDocs.first().SafeOpenObject(0));
    EXPECT_EQ(layout.IsSelected(file.get()), 0);
    layout.Add2Selection(Window(w[0]), 0);
    EXPECT_EQ(layout.IsSelected(file.get()), -1);
    layout.Add2Selection(Window(w[1]), 0);
    EXPECT_EQ(layout.IsSelected(file.get()), 1);
    EXPECT_EQ(layout.IsEnablePrint(file.get()), 1);
    Window(w[1])->SetEnablePrint(0);
    EXPECT_EQ(layout.IsEnablePrint(file.get()), -1);
    Window(w[0])->SetEnablePrint(0);
    EXPECT_EQ(layout.IsEnablePrint(file.get()), 0);
    // The cast picks the overload that takes a file; a null file counts as not selected.
    EXPECT_EQ(layout.IsSelected(static_cast<const CDrawingDoc*>(nullptr)), 0);
}

TEST_F(LayoutSelectionTest, ClickingTheOnlySelectedWindowAgainKeepsItForDelete)
{
    // With this flag set, Delete removes without opening its question, which nothing here would
    // answer. It is static and outlives the test, so it is reset at the end.
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 1;
    const QList<CInforDbObjectID> w = Windows(2);
    Click({50, 50});
    // Drops what the first click echoed, so that the comparison below sees the second click alone.
    echo.calls.clear();
    Click({50, 50});
    EXPECT_EQ(Selection(), QList<CInforDbObjectID>{w[0]});
    EXPECT_EQ(echo.calls, (QStringList{"panes 0", "blank"})) << "no mark echoed";
    EXPECT_TRUE(layout.OnKeyDown(46, false));
    EXPECT_EQ(layout.LayoutList(), QList<CInforDbObjectID>{w[1]});
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 0;
}

TEST_F(LayoutSelectionTest, KeysSelectAllAndEscapeClearsTheMarksOfPageAndFrameSizeLists)
{
    const QList<CInforDbObjectID> w = Windows(2);
    // List kinds 1323 and 1321 get all their marks set and then cleared, while 1324 gets no call
    // at all although the selection changes just the same.
    for (int kind : {1323, 1321, 1324}) {
        echo.kind = kind;
        echo.calls.clear();
        EXPECT_TRUE(layout.OnKeyDown(65, true));
        EXPECT_EQ(Selection(), w);
        EXPECT_TRUE(layout.OnKeyDown(27, false));
        EXPECT_TRUE(Selection().isEmpty());
        const QStringList marks = kind == 1324 ? QStringList{} : QStringList{"all 1", "all 0"};
        EXPECT_EQ(echo.calls, marks) << kind;
        // The user-action state must be over once the key is handled, or later changes by the
        // document would still count as the user's.
        EXPECT_FALSE(layout.IsUserAction());
    }
    EXPECT_FALSE(layout.OnKeyDown(65, false)) << "A without Ctrl is no command";
}

TEST_F(LayoutSelectionTest, EachChangeIsEchoedOnce)
{
    const QList<CInforDbObjectID> w = Windows(3);
    echo.kind = 1323;
    Click({50, 50});
    // A plain click first clears all marks, then sets the one at index 0. The Ctrl+click below
    // leaves the other marks alone, so "all 0" and the panes call are missing there.
    EXPECT_EQ(echo.calls, (QStringList{"all 0", "check 1 0", "panes 0", "blank"}));
    echo.calls.clear();
    Click({160, 50}, true);
    EXPECT_EQ(echo.calls, (QStringList{"check 1 1", "blank"}));
    echo.calls.clear();
    // This band encloses all three windows, but the first two are already selected, so index 2 is
    // the only mark sent.
    Band({0, 0}, {400, 200}, true);
    EXPECT_EQ(echo.calls, (QStringList{"check 1 2", "blank"})) << "only the window the band added";
    echo.calls.clear();
    doc.SelectDrawing({w[0]}, 1, 1, nullptr);
    EXPECT_TRUE(echo.calls.isEmpty()) << "the document's changes are not echoed back: " << echo.calls.join(',').toStdString();
    EXPECT_EQ(Selection(), QList<CInforDbObjectID>{w[0]});
}

TEST_F(LayoutSelectionTest, AClickOnNothingOrANonPrintableWindowChangesNothingAndBlanksTheProperties)
{
    const QList<CInforDbObjectID> w = Windows(2);
    Window(w[1])->SetEnablePrint(0);
    Click({50, 50});
    // The first point lies inside the non-printable window at x 120 to 219, the second on empty
    // ground; both must count as a miss.
    for (QPoint point : {QPoint(160, 50), QPoint(500, 500)}) {
        echo.calls.clear();
        propertyDisplays = 0;
        Click(point);
        EXPECT_EQ(Selection(), QList<CInforDbObjectID>{w[0]});
        EXPECT_EQ(echo.calls, QStringList{"blank"});
        EXPECT_EQ(propertyDisplays, 0);
    }
}

TEST_F(LayoutSelectionTest, DeleteDuringTheTasksExportRunWarnsAndRemovesNothing)
{
    // With the question switched off, the active run is the one thing left that can stop the
    // removal.
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 1;
    const QList<CInforDbObjectID> w = Windows(2);
    Click({50, 50});
    struct DeletingStep : CExportStep {
        std::function<void()> during;
        void Run(CExportStepQueue& queue, int) override
        {
            // The callback is emptied before it is called, so Delete is pressed once even if the
            // step runs again.
            if (during)
                std::exchange(during, nullptr)();
            queue.PostStepDone();
        }
    } step;
    step.during = [&] { layout.OnKeyDown(46, false); };
    layout.ExportQueue().SetStep(kStepPdf, &step);
    pane.lines.clear();
    doc.ExportDrawing(0x1);
    // The number of passes is bounded so that a run that never ends cannot hang the test.
    for (int i = 0; i < 100 && CExportStepQueue::IsAnyRunActive(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(layout.LayoutList(), w);
    // One matching line also proves that the key press took place during the run; without it no
    // warning would appear.
    EXPECT_EQ(pane.lines.filter(QStringLiteral("39:")).size(), 1) << pane.lines.join('\n').toStdString();
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 0;
}

TEST_F(LayoutSelectionTest, CopyNumbersTakeTheHoverWindowAway)
{
    const CInforDbObjectID a = Windows(1).first();
    const CInforDbObjectID b = Copy(a, QRect(200, 10, 100, 100));
    // Hovering reports the very window under the mouse, here the copy, unlike a click, which goes
    // to the drawing's first window.
    EXPECT_TRUE(layout.OnHover({250, 50}));
    EXPECT_EQ(layout.HoverWindow(), b);
    layout.Add2Selection(Window(a), 0);
    // One copy means the second window leaves the layout while it is still the hover window, so
    // the stored id must be cleared with it.
    ASSERT_EQ(layout.SetCopyNum(1), 1);
    EXPECT_TRUE(layout.HoverWindow().IsNull());
    EXPECT_EQ(layout.LayoutList().size(), 1);
    // The first and last points lie where the removed copy was, the middle one on the window that
    // stays.
    for (QPoint point : {QPoint(250, 50), QPoint(50, 50), QPoint(250, 50)}) {
        layout.OnHover(point);  // touches only windows still laid out (AddressSanitizer)
        EXPECT_TRUE(layout.HoverWindow().IsNull() || layout.IsLaidOut(layout.HoverWindow()));
    }
}

}  // namespace
