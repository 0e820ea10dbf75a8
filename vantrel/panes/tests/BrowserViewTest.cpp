// The browser view offscreen on a real render engine: wheel and middle-button zoom, the two-point
// operations, the commands' states, Escape, resizing, the inverting band and activation.
#include "vantrel/core/tests/DocFixture.h"
#include "vantrel/core/tests/RecordingTaskEvents.h"
#include "vantrel/panes/BrowserView.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

namespace {

// Stands in for the frame: it owns the engine that the views draw with and records each activation
// it is told of, in order.
class HostDouble : public CBrowserViewHost {
public:
    CBrowserEngine& BrowserEngine() override { return engine; }
    void OnViewActivate(bool activate, QWidget*) override { activations << activate; }
    CBrowserEngine engine;
    QList<bool> activations;
};

// Every test starts with a shown and activated view of 400 by 300 pixels that has no drawing yet;
// Show() gives it one and waits for the picture.
class BrowserViewTest : public doctest::DocFixture {
protected:
    BrowserViewTest()
    {
        auto* viewPort = new CViewPort;
        viewPort->m_paperSize = {594, 420};
        window = CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), QStringLiteral("a.dxf"), 1);
        view.resize(400, 300);
        view.show();
        view.OnActivateView(true);
    }

    CBrowserEngine& Engine() { return host.engine; }
    // Waits until the engine is idle with a picture and the view has handled its message.
    bool Rendered()
    {
        // The picture arrives while events are processed, so the wait has to pump them. After 20
        // seconds it gives up, and the result is false unless a picture is there.
        QDeadlineTimer deadline(20000);
        do {
            while (!(Engine().HasPicture() && Engine().IsIdle()) && !deadline.hasExpired())
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            // A picture of an earlier request may arrive first; what it queues asks for the current one.
            QApplication::processEvents();
        } while (!Engine().HasPicture() && !deadline.hasExpired());
        return Engine().HasPicture();
    }
    bool Show()
    {
        view.ShowDrawing(&window);
        return Rendered();
    }
    double Scale() { return Engine().CommittedView().scale; }
    void Wheel(int delta, QPoint at = {200, 150})
    {
        // The delta goes in as the angle, 120 to a wheel notch, with an empty pixel delta.
        QWheelEvent event(at, view.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }

    // The host is declared before the view, so its engine exists when the view is built and is
    // still there when the view goes.
    HostDouble host;
    CDrawingWindow window;
    CBrowserView view{doc, host};
};

TEST_F(BrowserViewTest, WheelNotchesZoomAndMiddleDoubleClickFitsAgain)
{
    // One notch changes the scale by 0.2, so 120 expects 1.2 and -120 expects 0.8. Five notches
    // back would come to 1 - 5 * 0.2 = 0, a scale that shows nothing; 0.1 is expected there
    // instead.
    for (const auto& [delta, factor] : {std::pair{120, 1.2}, {-120, 0.8}, {-600, 0.1}}) {
        ASSERT_TRUE(Show());
        const double fitted = Scale();
        Wheel(delta);
        ASSERT_TRUE(Rendered());
        EXPECT_NEAR(Scale() / fitted, factor, 1e-9) << delta;
        QTest::mouseDClick(&view, Qt::MiddleButton, {}, {10, 10});
        ASSERT_TRUE(Rendered());
        EXPECT_DOUBLE_EQ(Scale(), fitted);
    }
}

TEST_F(BrowserViewTest, ZoomWindowDragOfOnePixelKeepsTheAnchorForTheNextPress)
{
    ASSERT_TRUE(Show());
    const double fitted = Scale();
    view.Command(CBrowserView::ID_ZOOM_WINDOW)->trigger();
    EXPECT_TRUE(view.Command(CBrowserView::ID_ZOOM_WINDOW)->isChecked());
    QTest::mousePress(&view, Qt::LeftButton, {}, {100, 100});
    // A drag of one pixel spans no window, so the first corner has to stay, and the next press
    // supplies the opposite one.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {101, 101});
    EXPECT_TRUE(view.HasAnchor());
    EXPECT_DOUBLE_EQ(Scale(), fitted);
    QTest::mousePress(&view, Qt::LeftButton, {}, {200, 180});
    EXPECT_FALSE(view.HasAnchor());
    ASSERT_TRUE(Rendered());
    // The window from (100, 100) to (200, 180) is 100 by 80 pixels. Its height allows 300 / 80 =
    // 3.75 and its width 400 / 100 = 4; the smaller factor keeps the whole window in view.
    EXPECT_DOUBLE_EQ(Scale(), fitted * std::min(300.0 / 80, 400.0 / 100));
}

TEST_F(BrowserViewTest, PanDragMovesThePicture)
{
    ASSERT_TRUE(Show());
    const CBrowserEngine::View before = Engine().CommittedView();
    view.Command(CBrowserView::ID_PAN)->trigger();
    QTest::mousePress(&view, Qt::LeftButton, {}, {100, 100});
    QTest::mouseRelease(&view, Qt::LeftButton, {}, {130, 101});
    ASSERT_TRUE(Rendered());
    // The picture's offset follows the drag pixel for pixel: 130 - 100 = 30 across and 101 - 100 =
    // 1 down.
    EXPECT_EQ(Engine().CommittedView().x, before.x + 30);
    EXPECT_EQ(Engine().CommittedView().y, before.y + 1);
    EXPECT_EQ(view.GetMode(), CBrowserView::kPan) << "the mode stays";
}

TEST_F(BrowserViewTest, CommandsNeedADrawingAndTheMenuHoldsThemAll)
{
    const int drawingCommands[] = {CBrowserView::ID_PAN, CBrowserView::ID_ZOOM_WINDOW, CBrowserView::ID_ZOOM_EXTENTS};
    for (int id : drawingCommands)
        EXPECT_FALSE(view.Command(id)->isEnabled()) << id;
    EXPECT_TRUE(view.Command(CBrowserView::ID_EXIT_MODE)->isEnabled());
    ASSERT_TRUE(Show());
    view.ShowDrawing(nullptr);  // blank, the current drawing stays
    for (int id : drawingCommands)
        EXPECT_TRUE(view.Command(id)->isEnabled()) << id;
    std::unique_ptr<QMenu> menu(view.ContextMenu());
    EXPECT_EQ(menu->objectName(), QStringLiteral("340"));
    QStringList ids;
    for (QAction* action : menu->actions())
        ids << action->objectName();
    EXPECT_EQ(ids, QStringList({"199", "196", "198", "32994"}));
    view.Command(CBrowserView::ID_ZOOM_EXTENTS)->trigger();
    EXPECT_TRUE(Rendered()) << "zoom extents brings the current drawing back";
}

TEST_F(BrowserViewTest, EscapeRemovesTheBandAndLeavesTheMode)
{
    ASSERT_TRUE(Show());
    view.SetMode(CBrowserView::kZoomWindow);
    EXPECT_EQ(view.cursor().shape(), Qt::CrossCursor);
    QTest::mousePress(&view, Qt::LeftButton, {}, {50, 50});
    QTest::mouseMove(&view, {150, 120});
    EXPECT_TRUE(view.IsBandShown());
    // One key press has to undo the whole operation: the band, the anchor, the mode with its
    // cursor, and the command's check mark.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.IsBandShown());
    EXPECT_FALSE(view.HasAnchor());
    EXPECT_EQ(view.GetMode(), CBrowserView::kNoMode);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(view.Command(CBrowserView::ID_ZOOM_WINDOW)->isChecked());
}

TEST_F(BrowserViewTest, TheBandInvertsThePictureUnderIt)
{
    ASSERT_TRUE(Show());
    view.SetMode(CBrowserView::kZoomWindow);
    QTest::mousePress(&view, Qt::LeftButton, {}, {50, 50});
    const QImage before = view.grab().toImage();
    // White is asserted first, because black afterwards proves an inversion only if the pixel was
    // white before.
    ASSERT_EQ(before.pixel(100, 50), qRgb(255, 255, 255));
    QTest::mouseMove(&view, {150, 120});
    const QImage after = view.grab().toImage();
    EXPECT_EQ(after.pixel(100, 50), qRgb(0, 0, 0)) << "the top edge";
    EXPECT_EQ(after.pixel(150, 85), qRgb(0, 0, 0)) << "the right edge";
    // Inverting twice restores a pixel, so an outline that drew its start point again on closing
    // would leave this one white.
    EXPECT_EQ(after.pixel(50, 50), qRgb(0, 0, 0)) << "the corner where the outline closes";
    EXPECT_EQ(after.pixel(100, 85), qRgb(255, 255, 255)) << "inside";
}

TEST_F(BrowserViewTest, OnlyANewSizeRendersAgain)
{
    ASSERT_TRUE(Show());
    QResizeEvent same(view.size(), view.size());
    QApplication::sendEvent(&view, &same);
    view.grab();
    EXPECT_TRUE(Engine().HasPicture()) << "no new render";
    view.resize(300, 200);
    // The picture is gone as soon as the size changes, before any paint.
    EXPECT_FALSE(Engine().HasPicture());
    view.grab();  // the paint asks for the new picture
    ASSERT_TRUE(Rendered());
    EXPECT_EQ(Engine().ClientSize(), QSize(300, 200));
}

TEST_F(BrowserViewTest, IsItsDocumentsBrowserViewWhileItLives)
{
    EXPECT_EQ(doc.GetBrowserView(), &view);
    {
        // The second view joins the document here and leaves it at the end of the block.
        CBrowserView other(doc, host);
        EXPECT_EQ(doc.GetBrowserView(), &view) << "the first one";
    }
    EXPECT_EQ(doc.Views(), std::vector<CDocView*>{&view}) << "a view that goes leaves its document";
}

TEST_F(BrowserViewTest, ActivationBindsTheEngineAndTellsTheTaskAndTheFrame)
{
    CRecordingTaskEvents events;
    doc.SetAutoTask(&events);
    {
        CBrowserView other(doc, host);
        other.OnActivateView(true);
        EXPECT_TRUE(other.IsAttached());
        EXPECT_FALSE(view.IsAttached());
        other.OnActivateView(false);
        view.OnActivateView(true);
        EXPECT_TRUE(view.IsAttached());
    }
    EXPECT_TRUE(view.IsAttached()) << "a view that is not bound leaves the binding alone when it goes";
    EXPECT_EQ(events.log, QStringList({"Activate", "Deactivate", "Activate"}));
    // The first entry comes from the fixture's constructor, before the recorder was set, so the
    // frame hears of four changes and the task of three.
    EXPECT_EQ(host.activations, QList<bool>({true, true, false, true}));
    // The recorder is a local that dies before the document, so the document has to let go of it
    // here.
    doc.SetAutoTask(nullptr);
}

}  // namespace
