// The print preview command of the main frame on the active task, with a printer driver of the test's.
#include "vantrel/app/tests/AppFixture.h"

#include "platform/framework/UserPreference.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/PreviewView.h"
#include "vantrel/app/VantrelView.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/LayoutModel.h"
#include "vantrel/panes/OutputWnd.h"
#include "vantrel/panes/PropertiesWnd.h"
#include "vantrel/print/PrintServices.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>

#include <QPointer>
#include <QTabBar>
#include <QTest>

using namespace apptest;

namespace {

// Any printer, any paper: the oriented paper at 300 dpi, all printable.
class AnyPaperDriver : public CPrinterDriver {
public:
    bool HasDefaultPrinter() const override { return true; }
    bool OpenPrinter(const QString&) override { return true; }
    void SelectPrinter(const QString&) override {}
    // A fixed positive answer, whatever printer is named, so orientation support never depends on
    // the machine that runs the tests.
    int OrientationCapability(const QString&) override { return 90; }
    std::optional<PrinterDeviceCaps> DeviceCaps(const QString&, const PrinterPaper& p) override
    {
        // Paper sizes count tenths of a millimetre, so dividing by 254 gives inches and
        // multiplying by 300 gives dots: 2100 by 2970 becomes about 2480 across and 3508 down.
        // Orientation 2 swaps the two.
        const double across = (p.orientation == 2 ? p.length : p.width) / 254.0 * 300;
        const double down = (p.orientation == 2 ? p.width : p.length) / 254.0 * 300;
        return PrinterDeviceCaps{across, across, down, down, 0, 0, 300, 300};
    }
    QSize LargestPaper(const QString&) override { return {50000, 50000}; }
    QSize SmallestPaper(const QString&) override { return {100, 100}; }
    PrinterPaper MergePaper(const PrinterPaper& paper) override { return paper; }
};

// The order of the members matters. `printers` keeps to `driver`, so the driver comes first, and
// `app` comes after the prompts so that it is built and destroyed while the scripted prompts are
// installed.
struct PreviewRig {
    PreviewRig() : app(ProgramFolder(QStringLiteral("preview"), true), QStringLiteral("/opt/vantrel/vantrel"))
    {
        // Installed before InitInstance, so that the start-up already finds the test's printers.
        SetPrinterPaperServices(&printers);
        // A constructor cannot use gtest's ASSERT macros, so the result is kept here and each test
        // asserts it before it touches the frame.
        started = app.InitInstance({}) == CVantrelApp::Start::Run;
    }
    ~PreviewRig()
    {
        // The destructor's body runs before the members go, so the global pointer is cleared while
        // `printers` still exists.
        SetPrinterPaperServices(nullptr);
    }
    CMainFrame& Frame() { return *app.MainFrame(); }
    // A sample drawing added to the active task.
    bool AddDrawing(const QString& sample = QStringLiteral("A3-title.dxf")) { return AddSampleDrawing(Frame(), sample); }

    AnyPaperDriver driver;
    CPrinterPaperServices printers{driver};
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scopedPrompts{prompts};
    CVantrelApp app;
    bool started = false;
};

TEST(PrintPreview, ShowsASheetPerPageAndItsEndEnablesThePropertiesOfASelectionAndReArranges)
{
    PreviewRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.AddDrawing());
    CMainFrame& frame = rig.Frame();
    CLayoutModel& layout = *frame.ActiveTask()->GetLayoutModel();
    // Counted before the preview: the number of pages is compared with it, and so is the number of
    // sheets after the re-arrangement.
    const size_t sheets = layout.m_sheets.size();
    ASSERT_GE(sheets, 1u);
    CDrawingPropGridCtrl& grid = *frame.GetPropertiesWnd()->Grid();
    // The boxes and the pane are disabled by hand, so that the checks after the preview can tell
    // what its end enables: the pane in any case, the boxes only with a selection.
    for (int p : {4, 5, 6})
        grid.EnableProperty(p, false);
    frame.GetPropertiesWnd()->setEnabled(false);

    // Actions are looked up by object name, which is the command's number written as text.
    auto* command = frame.findChild<QAction*>(QStringLiteral("57609"));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    QMPreviewView* view = frame.PreviewView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(size_t(view->PageCount()), sheets);
    EXPECT_FALSE(command->isEnabled()) << "one preview at a time";
    CVantrelView* tabs = frame.ActiveChildFrame()->View();
    EXPECT_FALSE(tabs->tabBar()->isVisible());

    // The page is shown whole on the desk, in its shape.
    frame.show();
    view->resize(400, 600);
    QApplication::processEvents();
    const QRectF shown = view->PageRect();
    const QSizeF page = shown.size();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.right(), view->Desk()->width());
    EXPECT_LE(shown.bottom(), view->Desk()->height());
    // Only the ratio of the sides is compared, because the scale follows from the size of the
    // window.
    EXPECT_NEAR(page.width() / page.height(), layout.m_sheets.front()->HorizontalExtent() / layout.m_sheets.front()->VerticalExtent(), 0.01);
    QImage shot(view->Desk()->size(), QImage::Format_RGB32);
    // Rendering into an image needs no screen contents. The pixel read from it lies in the middle
    // of the page's width, two rows below its top edge.
    view->Desk()->render(&shot);
    EXPECT_EQ(shot.pixel(shown.center().toPoint().x(), int(shown.top()) + 2), qRgb(255, 255, 255)) << "a white page";

    // A sheet the re-arrangement does not make: gone after the preview.
    layout.m_sheets.push_back(std::make_unique<PrintSheet>(10, 10, SheetMargins{}, SheetMargins{}));
    auto* close = view->findChild<QAction*>(QStringLiteral("58112"));
    ASSERT_NE(close, nullptr);
    close->trigger();
    ASSERT_TRUE(PumpUntil([&] { return frame.PreviewView() == nullptr; }));
    EXPECT_EQ(layout.m_sheets.size(), sheets);
    EXPECT_TRUE(frame.GetPropertiesWnd()->isEnabled());
    for (int p : {4, 5, 6})
        EXPECT_FALSE(grid.IsPropertyEnabled(p)) << p << ": nothing is selected, the blank boxes stay disabled";
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    EXPECT_TRUE(command->isEnabled());

    // With a selection the preview's end enables them.
    frame.ActiveTask()->GetQuenmarView()->OnSelectAll();
    // Disabled again after the selection, so that only what the preview does can explain their
    // being enabled below.
    for (int p : {4, 5, 6})
        grid.EnableProperty(p, false);
    command->trigger();
    ASSERT_NE(frame.PreviewView(), nullptr);
    frame.PreviewView()->findChild<QAction*>(QStringLiteral("58112"))->trigger();
    ASSERT_TRUE(PumpUntil([&] { return frame.PreviewView() == nullptr; }));
    for (int p : {4, 5, 6})
        EXPECT_TRUE(grid.IsPropertyEnabled(p)) << p;
    // Neither opening nor ending the two previews may raise a prompt.
    EXPECT_TRUE(rig.prompts.asked.empty());
}

TEST(PrintPreview, PagesAreSteppedAndClosingTheTaskEndsThePreview)
{
    PreviewRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.AddDrawing(QStringLiteral("two-frames.dxf")));
    CMainFrame& frame = rig.Frame();
    ASSERT_EQ(frame.ActiveTask()->GetLayoutModel()->m_sheets.size(), 2u);
    ASSERT_TRUE(frame.OnFilePrintPreview());
    QMPreviewView* view = frame.PreviewView();
    ASSERT_NE(view, nullptr);
    auto* next = view->findChild<QAction*>(QStringLiteral("58113"));
    auto* previous = view->findChild<QAction*>(QStringLiteral("58114"));
    EXPECT_FALSE(previous->isEnabled());
    // Written against the page count, not a fixed true: with a single page `next` starts disabled
    // and the loop below does not run. Pages count from 0, so with two pages one step leads to
    // page 1, the last.
    EXPECT_EQ(next->isEnabled(), view->PageCount() > 1);
    for (int i = 1; i < view->PageCount(); ++i)
        next->trigger();
    EXPECT_EQ(view->CurrentPage(), view->PageCount() - 1);
    EXPECT_FALSE(next->isEnabled());
    // Closing the task ends its preview first.
    frame.ActiveTask()->SetModifiedFlag(false);
    frame.ActiveChildFrame()->close();
    ASSERT_TRUE(PumpUntil([&] { return frame.GetDocCount() == 0; }));
    EXPECT_EQ(frame.PreviewView(), nullptr);
}

// Counts the jobs the print run asks a device for; makes none.
struct CountingDevices : CPageDeviceSource {
    // Without a device nothing can reach a printer, yet the count shows that the run got as far as
    // asking for one.
    std::unique_ptr<CPageDevice> CreateDevice(int, const QString&, const PrinterPaper&) override
    {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

// Zoom in and out (a click on the page zooms in there), one or two pages, and print, which ends the preview
// and prints the task.
TEST(PrintPreview, ZoomsShowsTwoPagesAndPrints)
{
    PreviewRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.AddDrawing(QStringLiteral("two-frames.dxf")));
    CMainFrame& frame = rig.Frame();
    ASSERT_TRUE(frame.OnFilePrintPreview());
    QMPreviewView* view = frame.PreviewView();
    ASSERT_NE(view, nullptr);
    frame.show();
    view->resize(500, 600);
    QApplication::processEvents();
    const auto command = [&](const char* id) { return view->findChild<QAction*>(QString::fromLatin1(id)); };
    QAction* zoomIn = command("58117");
    QAction* zoomOut = command("58118");
    QAction* pages = command("58115");
    ASSERT_TRUE(zoomIn && zoomOut && pages && command("58116"));
    EXPECT_FALSE(zoomOut->isEnabled());
    const QSizeF whole = view->PageRect().size();

    // Each step doubles the zoom, so two steps lead from 1 through 2 to 4 and the page becomes
    // four times as wide, give or take a pixel of rounding.
    zoomIn->trigger();
    zoomIn->trigger();
    QApplication::processEvents();
    EXPECT_EQ(view->Zoom(), 4);
    EXPECT_NEAR(view->PageRect().width(), whole.width() * 4, 1);
    EXPECT_TRUE(zoomOut->isEnabled());
    // Zoomed in about the window's middle: the page's middle is still there.
    const QRect shown(QPoint(view->Scroller()->horizontalScrollBar()->value(), view->Scroller()->verticalScrollBar()->value()),
                      view->Scroller()->viewport()->size());
    EXPECT_TRUE(shown.contains(view->PageRect().center().toPoint()));
    // Four more doublings from 4 would give 64, but the zoom has to stop at kMostZoom, from which
    // the four steps out below lead back to 1.
    for (int i = 0; i < 4; ++i)
        zoomIn->trigger();
    EXPECT_EQ(view->Zoom(), QMPreviewView::kMostZoom);
    EXPECT_FALSE(zoomIn->isEnabled());
    for (int i = 0; i < 4; ++i)
        zoomOut->trigger();
    EXPECT_EQ(view->Zoom(), 1);
    EXPECT_NEAR(view->PageRect().width(), whole.width(), 1);

    // A click on the page zooms in there: the point clicked stays under the mouse (zoomed twice, so that
    // the page is wider and taller than the window either way).
    zoomIn->trigger();
    QScrollBar* h = view->Scroller()->horizontalScrollBar();
    QScrollBar* v = view->Scroller()->verticalScrollBar();
    const QPointF before(h->value(), v->value());
    const QSize window = view->Scroller()->viewport()->size();
    // The click's place is in desk coordinates, hence the scroll offset added to it. It lies at 60
    // percent of the window, not in its middle, so that zooming about the middle would not pass.
    const QPoint at = (before + QPointF(window.width() * 0.6, window.height() * 0.6)).toPoint();
    const QRectF page = view->PageRect();
    // The clicked point as a fraction of the page, which stays the same at any zoom. With a page
    // 1000 wide starting at 0, a window of 500 and a scroll of 250, the click is at 550 and the
    // share is 0.55.
    const QPointF share((at.x() - page.left()) / page.width(), (at.y() - page.top()) / page.height());
    QTest::mouseClick(view->Desk(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(view->Zoom(), 4);
    const QRectF zoomed = view->PageRect();
    // Where that fraction of the page now lies in the window. In the same example the page is 2000
    // wide, the point is at 1100, and a scroll of 800 keeps it at 300, where it was clicked.
    const QPointF under = zoomed.topLeft() + QPointF(zoomed.width() * share.x(), zoomed.height() * share.y())
                          - QPointF(h->value(), v->value());
    EXPECT_NEAR(under.x(), at.x() - before.x(), 2);
    EXPECT_NEAR(under.y(), at.y() - before.y(), 2);
    // Back from 4 to 1, so that the two pages are looked at unzoomed.
    zoomOut->trigger();
    zoomOut->trigger();

    // Two pages side by side.
    ASSERT_TRUE(pages->isEnabled());
    const QString one = pages->text();
    pages->trigger();
    QApplication::processEvents();
    EXPECT_EQ(view->ShownPages(), 2);
    EXPECT_NE(pages->text(), one);
    EXPECT_LT(view->PageRect(0).right(), view->PageRect(1).left());
    EXPECT_LE(view->PageRect(1).right(), view->Desk()->width());
    pages->trigger();
    EXPECT_EQ(view->ShownPages(), 1);

    // The preference is a static shared by the tests of this process; the rollback restores it
    // however the test is left.
    const QScopedValueRollback<int> direct(MainUserPreference::m_nShowPrintOptionDlg, 0);
    CountingDevices devices;
    // The services are shared as well, and `devices` is a local of this test, so the copy is put
    // back before the pointer to it would dangle.
    const CPrintServices installed = InstalledPrintServices();
    InstalledPrintServices().devices = &devices;
    command("58116")->trigger();
    // The end of the preview and the print run may take several turns of the event loop, so both
    // are awaited together.
    ASSERT_TRUE(PumpUntil([&] { return frame.PreviewView() == nullptr && devices.asked > 0; }));
    InstalledPrintServices() = installed;
}

// The closed preview's view lives on until its deletion and may paint meanwhile: it paints its own pages.
TEST(PrintPreview, OpensAndClosesTwentyTimes)
{
    PreviewRig rig;
    ASSERT_TRUE(rig.started);
    ASSERT_TRUE(rig.AddDrawing());
    CMainFrame& frame = rig.Frame();
    frame.show();
    auto* command = frame.findChild<QAction*>(QStringLiteral("57609"));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        // The pointer turns null when the view is deleted, which tells a view merely closed from
        // one already gone.
        QPointer<QMPreviewView> view = frame.PreviewView();
        ASSERT_NE(view, nullptr);
        QApplication::processEvents();
        view->findChild<QAction*>(QStringLiteral("58112"))->trigger();
        // Checked without pumping: the frame lets go of the view within the close command itself,
        // before the view is deleted.
        EXPECT_EQ(frame.PreviewView(), nullptr);
        if (view) {
            const QRectF shown = view->PageRect();
            // Grabbing makes the closed view paint at once, after the frame has dropped it.
            const QImage closing = view->Desk()->grab().toImage();
            EXPECT_EQ(closing.pixel(int(shown.center().x()), int(shown.top()) + 2), qRgb(255, 255, 255)) << "its white page";
        }
        // processEvents may leave deferred deletions waiting, so they are sent explicitly;
        // otherwise closed views could pile up over the rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // what the event loop would do
        ASSERT_TRUE(view.isNull());
    }
    EXPECT_TRUE(command->isEnabled());
}

}  // namespace
