// The browser tab in the program: the frame's preview, the layout's browse command (33121), the browse
// toolbar and the product structure's and drawing list's way to the view.
#include "vantrel/app/tests/AppFixture.h"

#include "vantrel/app/VantrelView.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/layout/view/QuenmarView.h"
#include "vantrel/panes/BrowserView.h"

#include <QAction>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Counts the pixels whose grey value lies in the lower half of 0 to 255: 127 counts, 128 does not.
int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// The program with one task holding the A3 sample, its layout tab active.
class BrowserInFrame : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the accessors below can
    // dereference the frame, task and views without checks.
    void SetUp() override
    {
        ASSERT_TRUE(rig.started);
        ASSERT_TRUE(AddSampleDrawing(Frame()));
    }
    CMainFrame& Frame() { return rig.Frame(); }
    CLayoutDrawings& Layout() { return *Frame().ActiveTask()->GetQuenmarView(); }
    CVantrelView& Tabs() { return *Frame().ActiveChildFrame()->View(); }
    // Grabs the widget again after each round of events, because the drawing may appear only some
    // time after the command; more than 100 dark pixels count as a drawing shown.
    bool ShowsTheDrawing() { return PumpUntil([&] { return DarkPixels(Tabs().BrowserView()->grab().toImage()) > 100; }); }

    // Each test gets its own fixture object and therefore a freshly started program.
    FrameRig rig;
};

TEST_F(BrowserInFrame, TheActiveBrowserViewShowsAPreviewedDrawing)
{
    const HlSmartPtr<CDrawingWindow> window = Layout().Model().m_layoutList.value(0).SafeOpenObject(0);
    ASSERT_TRUE(window);
    // With the layout tab in front there is no active browser view, although GetBrowserView still
    // finds the task's one.
    EXPECT_EQ(Frame().GetActiveBrowserView(), nullptr);
    EXPECT_EQ(Frame().GetBrowserView(), Tabs().BrowserView());
    EXPECT_FALSE(Frame().PreviewDrawing(window.get())) << "the layout tab is active";

    Tabs().setCurrentIndex(1);
    CBrowserView* view = Frame().GetActiveBrowserView();
    ASSERT_EQ(view, Tabs().BrowserView());
    auto* browseBar = Frame().findChild<QToolBar*>(QStringLiteral("59394"));
    EXPECT_TRUE(browseBar->isVisible());
    // The button is looked up among the bar's own actions because it is checked separately from
    // the view's command of the same purpose, below.
    const QList<QAction*> buttons = browseBar->actions();
    const auto found = std::find_if(buttons.begin(), buttons.end(), [](QAction* b) { return b->objectName() == "198"; });
    ASSERT_NE(found, buttons.end());
    QAction* zoomExtents = *found;
    EXPECT_FALSE(zoomExtents->isEnabled()) << "no drawing yet";
    ASSERT_TRUE(Frame().PreviewDrawing(window.get()));
    EXPECT_TRUE(ShowsTheDrawing());
    EXPECT_TRUE(view->Command(CBrowserView::ID_ZOOM_EXTENTS)->isEnabled());
    EXPECT_TRUE(zoomExtents->isEnabled()) << "the bar's button follows the active view";

    Frame().findChild<QAction*>(QStringLiteral("129"))->trigger();  // cancel preview
    // The idle step has to succeed before the buttons are read, so that no engine message is still
    // waiting.
    EXPECT_TRUE(Frame().TryEnterIdle(0));
    EXPECT_FALSE(view->Command(CBrowserView::ID_ZOOM_EXTENTS)->isEnabled()) << "no drawing left to fit";
    EXPECT_FALSE(zoomExtents->isEnabled());
}

TEST_F(BrowserInFrame, BrowseCommandOfTheLayoutShowsTheHoveredDrawing)
{
    // Sets the hovered drawing directly, so the test needs no mouse position. The tab is not
    // switched here either: the command itself must bring tab 1 to the front.
    Layout().SetHoverWindow(Layout().Model().m_layoutList.value(0));
    Tabs().LayoutView()->findChild<QAction*>(QStringLiteral("33121"))->trigger();
    EXPECT_EQ(Tabs().currentIndex(), 1);
    EXPECT_TRUE(ShowsTheDrawing());
}

}  // namespace
