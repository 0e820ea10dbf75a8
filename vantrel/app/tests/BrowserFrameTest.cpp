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

int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

TEST(BrowserInFrame, TheActiveBrowserViewShowsAPreviewedDrawing)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_TRUE(AddSampleDrawing(frame));
    CVantrelDoc& task = *frame.ActiveTask();
    const HlSmartPtr<CDrawingWindow> window = task.GetQuenmarView()->Model().m_layoutList.value(0).SafeOpenObject(0);
    ASSERT_TRUE(window);
    CVantrelView& tabs = *frame.ActiveChildFrame()->View();
    EXPECT_EQ(frame.GetActiveBrowserView(), nullptr);
    EXPECT_EQ(frame.GetBrowserView(), tabs.BrowserView());
    EXPECT_FALSE(frame.PreviewDrawing(window.get())) << "the layout tab is active";

    tabs.setCurrentIndex(1);
    CBrowserView* view = frame.GetActiveBrowserView();
    ASSERT_EQ(view, tabs.BrowserView());
    auto* browseBar = frame.findChild<QToolBar*>(QStringLiteral("59394"));
    EXPECT_TRUE(browseBar->isVisible());
    EXPECT_TRUE(browseBar->actions().contains(view->Command(CBrowserView::ID_PAN)));
    ASSERT_TRUE(frame.PreviewDrawing(window.get()));
    EXPECT_TRUE(PumpUntil([&] { return DarkPixels(view->grab().toImage()) > 100; }));
    EXPECT_TRUE(view->Command(CBrowserView::ID_ZOOM_EXTENTS)->isEnabled());

    frame.findChild<QAction*>(QStringLiteral("129"))->trigger();  // cancel preview
    EXPECT_TRUE(frame.TryEnterIdle(0));
}

TEST(BrowserInFrame, BrowseCommandOfTheLayoutShowsTheHoveredDrawing)
{
    FrameRig rig;
    ASSERT_TRUE(rig.started);
    CMainFrame& frame = rig.Frame();
    ASSERT_TRUE(AddSampleDrawing(frame));
    CVantrelDoc& task = *frame.ActiveTask();
    task.GetQuenmarView()->SetHoverWindow(task.GetQuenmarView()->Model().m_layoutList.value(0));
    CVantrelView& tabs = *frame.ActiveChildFrame()->View();
    tabs.LayoutView()->findChild<QAction*>(QStringLiteral("33121"))->trigger();
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_TRUE(PumpUntil([&] { return DarkPixels(tabs.BrowserView()->grab().toImage()) > 100; }));
}

}  // namespace
