// Editing laid-out drawings: scale, output size and form, output scale, the way back to the recommended
// size, and the export run's refusal.
#include "vantrel/core/tests/DocFixture.h"

#include "platform/framework/ViewPort.h"
#include "vantrel/core/DrawingProperties.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/LayoutEditing.h"
#include "vantrel/layout/LayoutModel.h"

#include <QCoreApplication>

namespace {

// Counts the arrangements (each tells its observer once).
struct Arrangements : CLayoutObserver {
    void SheetsChanged() override { ++count; }
    int count = 0;
};

// Runs each edit on a document taken from the base fixture, with two counters as evidence:
// arrangements for what the layout model reports and displays for what the editor asks to be shown
// again.
class LayoutEditingTest : public doctest::DocFixture {
protected:
    LayoutEditingTest()
    {
        // The model keeps a bare pointer to a member of this class, so the destructor has to take
        // it back.
        doc.GetLayoutModel()->SetObserver(&arrangements);
    }
    ~LayoutEditingTest() override
    {
        // Members of this class die before those of the base, so doc outlives arrangements and
        // must not report to it any longer.
        doc.GetLayoutModel()->SetObserver(nullptr);
        // A test may end with an export run still active. Its steps get up to 200 passes of the
        // event loop to finish, and the limit keeps a stuck run from hanging the test.
        for (int i = 0; i < 200 && CExportStepQueue::IsAnyRunActive(); ++i)
            QCoreApplication::processEvents();
    }
    // A file of one drawing whose frame spans width x height drawing units on a paper of 297 x 210.
    void AddDrawing(double width, double height)
    {
        auto* document = new CDrawingDoc;
        // The name comes from the number of windows so far, d0.dxf, then d1.dxf, so drawings added
        // one after another get different files.
        document->SetFileName(dir.filePath(QStringLiteral("d%1.dxf").arg(LayoutList().size())));
        auto* viewPort = new CViewPort;
        viewPort->m_paperSize = {297, 210};
        viewPort->m_frame = {0, height, width, 0};
        document->AddViewPort(HlSmartPtr<CViewPort>(viewPort));
        doc.AddDrawingDoc(document, 1);
    }
    // Each call makes a new editor on the same view. Its callback counts in the fixture, so
    // displays adds up over all editors of a test.
    CLayoutEditing Editing()
    {
        return CLayoutEditing(*doc.GetQuenmarView(), [this] { ++displays; });
    }
    void Select(const QList<CInforDbObjectID>& windows)
    {
        // The old selection goes first, because the loop only appends.
        doc.GetQuenmarView()->UnselectAll();
        for (const CInforDbObjectID& id : windows)
            doc.GetQuenmarView()->Model().m_selectionList.append(id);
    }

    Arrangements arrangements;
    int displays = 0;
};

TEST_F(LayoutEditingTest, AScaleChangeResizesEveryLaidOutCopyOfTheDrawing)
{
    AddDrawing(1000, 500);
    CDrawingWindow& first = *Window(LayoutList()[0]);
    doc.GetQuenmarView()->AddDrawingWindow(first, 0, nullptr);  // a second copy
    ASSERT_EQ(LayoutList().size(), 2);
    for (const CInforDbObjectID& id : LayoutList())
        ASSERT_EQ(Window(id)->GetSize(0), (QMSize{297, 210}));
    // Only the first copy is selected. That the second one changes too shows that a scale belongs
    // to the drawing and not to the window.
    Select({LayoutList()[0]});
    // Taken after the setup, whose own arrangements must not count.
    const int before = arrangements.count;
    tagDRAWINGPROPSTRUCT record;
    record.mask = 0x30;
    record.scaleFirst = 1;
    record.scaleSecond = 2;
    Editing().OnPropertyChanged(record);
    for (const CInforDbObjectID& id : LayoutList())
        EXPECT_EQ(Window(id)->GetSize(0), (QMSize{148.5, 105})) << "at 1:2 the frame needs half the paper";
    // The units are the second scale figure over the first, here 2 / 1.
    EXPECT_EQ(first.GetViewPort()->m_dDrawingUnits, 2);
    // Two windows were resized, but the layout is arranged once for the whole edit.
    EXPECT_EQ(arrangements.count, before + 1);
    EXPECT_EQ(displays, 1);
    Editing().OnPropertyChanged(record);  // the same scale: nothing changes, nothing is arranged
    EXPECT_EQ(arrangements.count, before + 1);
}

TEST_F(LayoutEditingTest, OutputSizesFitTheDrawingInItsOwnOrientation)
{
    struct Case {
        double width, height;  // the view port's extents
        bool rotated;
        QMSize size;
    };
    // The box turns with the drawing. For 500 x 1000 it is 297 x 420: the height fills 420 and the
    // width is 420 / 2 = 210. A square is held by the short side, 297.
    const Case cases[] = {
        {1000, 500, false, {420, 210}},  // r = 2, box 420 x 297: 420 < 297 x 2
        {500, 1000, false, {210, 420}},
        {1000, 500, true, {210, 420}},   // a turned window takes the size turned
        {1000, 1000, false, {297, 297}},
    };
    for (const Case& c : cases) {
        AddDrawing(c.width, c.height);
        CDrawingWindow& window = *Window(LayoutList().last());
        // A size that no case expects, so each call has something to change and must return 1.
        window.SetSize({10, 10});
        window.SetRotated(c.rotated, 1);
        EXPECT_EQ(Editing().OnChangeOutputSize({LayoutList().last()}, 297, 420), 1);
        EXPECT_EQ(window.GetSize(0), c.size) << c.width << 'x' << c.height << ' ' << c.rotated;
    }
    // The last window holds the square drawing, which would fit as 297 x 297. The call still
    // returns 0, since the window's sides are compared with the form's before any fitting, and in
    // either order.
    Window(LayoutList().last())->SetSize({420, 297});
    EXPECT_EQ(Editing().OnChangeOutputSize({LayoutList().last()}, 297, 420), 0) << "the form's sides already";
    // Through the grid: a known form re-arranges, an unknown one changes nothing.
    Select({LayoutList().first()});
    Window(LayoutList().first())->SetSize({10, 10});
    const int before = arrangements.count;
    tagDRAWINGPROPSTRUCT record;
    record.mask = 0x40;
    record.outputFormName = QStringLiteral("no such form");
    Editing().OnPropertyChanged(record);
    EXPECT_EQ(Window(LayoutList().first())->GetSize(0), (QMSize{10, 10}));
    EXPECT_EQ(arrangements.count, before);
    record.outputFormName = QStringLiteral("A3");
    Editing().OnPropertyChanged(record);
    EXPECT_EQ(arrangements.count, before + 1);
    // The counter runs from the start of the test, so this single display also covers the five
    // direct calls of OnChangeOutputSize.
    EXPECT_EQ(displays, 1);
}

TEST_F(LayoutEditingTest, OutputScaleZeroAndRestoringRecommendedSizesChangeNothing)
{
    AddDrawing(1000, 500);
    AddDrawing(1000, 500);
    Select(LayoutList());
    CDrawingWindow& window = *Window(LayoutList()[0]);
    window.SetOutputScale(1);
    const int before = arrangements.count;
    tagDRAWINGPROPSTRUCT record;
    record.mask = 0x80;
    record.outputScale = 0;
    Editing().OnPropertyChanged(record);
    EXPECT_EQ(window.GetOutputScale(), 1);

    for (const CInforDbObjectID& id : LayoutList())
        Window(id)->SetSize({297, 210});
    Editing().OnFormBacktoOriginal();
    // The count dates from before the edit with scale 0, so this shows that neither that edit nor
    // the restoring arranged anything.
    EXPECT_EQ(arrangements.count, before) << "nothing to restore: no arrangement";
    // One window off its recommended size is enough to make the next call restore and arrange.
    window.SetSize({5, 5});
    Editing().OnFormBacktoOriginal();
    EXPECT_EQ(window.GetSize(0), (QMSize{297, 210}));
    EXPECT_EQ(arrangements.count, before + 1);

    // The record keeps its mask, and both windows are still selected, so the new scale has to
    // reach both.
    record.outputScale = 2;
    Editing().OnPropertyChanged(record);
    EXPECT_EQ(window.GetOutputScale(), 2);
    EXPECT_EQ(Window(LayoutList()[1])->GetOutputScale(), 2);
}

TEST_F(LayoutEditingTest, OutputFormOfAutomationKeepsTheRecommendedProportion)
{
    AddDrawing(1000, 500);
    CDrawingWindow& window = *Window(LayoutList()[0]);
    EXPECT_EQ(Editing().OnChangeOutputForm(LayoutList(), QStringLiteral("A2")), 1);
    // The short side of A2, 420, becomes the height, and the width follows the recommended 297 :
    // 210, giving 594 x 420. The drawing's own 2 : 1, which OnChangeOutputSize goes by, plays no
    // part here.
    EXPECT_EQ(window.GetSize(0), (QMSize{420 * 297.0 / 210, 420}));
    EXPECT_EQ(Editing().OnChangeOutputForm(LayoutList(), QStringLiteral("no such form")), 0);
}

TEST_F(LayoutEditingTest, TheExportRunRefusesEditsAndShowsTheSelectionAgain)
{
    AddDrawing(1000, 500);
    Select(LayoutList());
    CDrawingWindow& window = *Window(LayoutList()[0]);
    // Restoring would bring back 297 x 210, so a size that stays 5 x 5 proves the refusal.
    window.SetSize({5, 5});
    doc.GetQuenmarView()->ExportQueue().OnPrintBegin();
    // Counted after the run has begun, so lines written by its start are left out.
    const qsizetype lines = pane.lines.size();
    tagDRAWINGPROPSTRUCT record;
    record.mask = 0x80;
    record.outputScale = 3;
    Editing().OnPropertyChanged(record);
    Editing().OnFormBacktoOriginal();
    EXPECT_EQ(window.GetOutputScale(), 1);
    EXPECT_EQ(window.GetSize(0), (QMSize{5, 5}));
    // Both calls are refused with a line each, but only one of them shows the selection again.
    EXPECT_EQ(displays, 1);
    ASSERT_EQ(pane.lines.size(), lines + 2);
    EXPECT_TRUE(pane.lines.last().contains("39"));
}

}  // namespace
