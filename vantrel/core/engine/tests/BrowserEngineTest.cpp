// The browser render engine: its fitting and zoom arithmetic, and its states with a drawing that blocks
// until released (these run under ThreadSanitizer).
#include "platform/framework/Configs.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Clock.h"
#include "platform/system/Prompt.h"
#include "vantrel/core/engine/BrowserEngine.h"
#include "vantrel/core/engine/tests/EngineFixtures.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace enginetest;

namespace {

// Stands in for the browser's window and counts what the engine asks of it. Its size is 400 by 300
// unless a test changes it.
class TargetDouble : public CBrowserTarget {
public:
    QSize ClientSize() const override { return size; }
    int ColourDepth() const override { return 32; }
    CInforProject* Project() const override { return project; }
    int TaskType() const override { return taskType; }
    void Invalidate() override { ++invalidated; }
    void PostRendered() override { ++posted; }

    QSize size{400, 300};
    CInforProject* project = nullptr;
    int taskType = 0;
    int invalidated = 0;
    // Atomic because the render thread posts while the test thread polls the count in WaitPosted.
    std::atomic<int> posted{0};
};

// A drawing whose painting tells when it began and, when asked, paints black, blocks until released or
// (when it heeds it) cancelled, or throws.
class BlockingViewPort : public CViewPort {
public:
    void Paint(QPainter& painter, const QTransform&, const CPaintOptions& options) const override
    {
        // Set before anything else, so a test woken by it knows the engine is inside the paint,
        // even when the paint then throws.
        entered.set();
        if (paintBlack)
            painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()), Qt::black);
        if (throws)
            throw std::runtime_error("broken drawing");
        // Looks for a cancel after each millisecond of waiting. With heedCancel off, only release
        // ends the loop.
        while (!release.wait(1))
            if (heedCancel && options.context->IsCanceled()) {
                sawCancel = true;
                return;
            }
    }
    mutable sys::Event entered;
    // Starts out set, so a paint returns at once unless ShowBlocked has reset it.
    mutable sys::Event release{true, true};
    bool heedCancel = true;
    bool paintBlack = false;
    bool throws = false;
    mutable std::atomic<bool> sawCancel{false};
};

CDrawingWindow MakeWindow(CViewPort* viewPort, double width, double height)
{
    viewPort->m_paperSize = {width, height};
    return CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), QStringLiteral("a.dxf"), 1);
}

class BrowserEngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine.AttachWindow(&target); }
    void TearDown() override
    {
        // A paint that ignores cancels ends only through this event, so it is set before the
        // window is detached.
        viewPort->release.set();
        engine.AttachWindow(nullptr);
    }

    // True once the render thread posted `count` renders and went idle (20 s at most).
    bool WaitPosted(int count)
    {
        // The posted count never goes back, so `count` is the total since the target was made: a
        // test's second render is awaited with 2, not 1.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (target.posted < count || !engine.IsIdle()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Shows a window of the blocking drawing and waits until its render began.
    void ShowBlocked()
    {
        // Reset before the render is asked for; otherwise the paint could find the event still set
        // and run straight through.
        viewPort->release.reset();
        engine.SetDrawing(&window);
        ASSERT_TRUE(engine.ZoomExtents());
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(viewPort->entered.wait(20000));
    }

    TargetDouble target;
    CBrowserEngine engine;
    // Declared before the window, whose initialiser uses it. The window's smart pointer holds the
    // view port, so the fixture does not delete it.
    BlockingViewPort* viewPort = new BlockingViewPort;
    CDrawingWindow window = MakeWindow(viewPort, 594, 420);
};

TEST_F(BrowserEngineTest, ZoomExtentsFitsAndCentresTheDrawing)
{
    engine.SetDrawing(&window);
    ASSERT_TRUE(engine.ZoomExtents());
    ASSERT_TRUE(WaitPosted(1));
    const CBrowserEngine::View view = engine.CommittedView();
    // The fit leaves 3 pixels of each side free. Here 297 / 420 is about 0.707 and 397 / 594 about
    // 0.668, so the width decides. The drawing is then about 280.7 pixels high, and its top lies
    // at (299 - 280.7) / 2, cut to 9.
    const double scale = std::min(297.0 / 420, 397.0 / 594);
    EXPECT_DOUBLE_EQ(view.scale, scale);
    EXPECT_EQ(view.x, int((399 - 594 * scale) * 0.5));
    EXPECT_EQ(view.y, int((299 - 420 * scale) * 0.5));
    EXPECT_TRUE(engine.HasDrawing());
    EXPECT_TRUE(engine.HasPicture());
    EXPECT_FALSE(engine.IsWaiting());
}

TEST_F(BrowserEngineTest, RowWidthIsAMultipleOfFour)
{
    target.size = {401, 300};
    // SetUp attached the target while it was 400 wide, so the engine has to be told the new size.
    engine.ResizeSurface(target.size);
    engine.SetDrawing(&window);
    ASSERT_TRUE(engine.ZoomExtents());
    ASSERT_TRUE(WaitPosted(1));
    // The width that counts is the row width less 3: 401 is rounded up to 404, which gives 401
    // again, while the 400 of the other tests gives 397.
    EXPECT_DOUBLE_EQ(engine.CommittedView().scale, std::min(297.0 / 420, 401.0 / 594));
    for (const auto& [width, row] : {std::pair{1, 4}, {4, 4}, {5, 8}, {398, 400}})
        EXPECT_EQ(CBrowserEngine::RowWidth(width), row) << width;
}

TEST_F(BrowserEngineTest, ZoomAtIgnoresFactorsNearOneAndLimitsTheRest)
{
    engine.SetDrawing(&window);
    ASSERT_TRUE(engine.ZoomExtents());
    ASSERT_TRUE(WaitPosted(1));
    const CBrowserEngine::View before = engine.CommittedView();
    // A factor this close to 1 is refused, and no second render is posted.
    EXPECT_FALSE(engine.ZoomAt(100, 100, 1.00005));
    EXPECT_EQ(target.posted, 1);
    ASSERT_TRUE(engine.ZoomAt(100, 50, 0));
    ASSERT_TRUE(WaitPosted(2));
    const CBrowserEngine::View after = engine.CommittedView();
    // Factor 0 is raised to 0.0001, so the scale never becomes zero.
    EXPECT_DOUBLE_EQ(after.scale, before.scale * 0.0001);
    // The point zoomed at stays where it is: with y = 9 before, (9 - 50) * 0.0001 + 50 is 49.9959,
    // cut to 49.
    EXPECT_EQ(after.x, int((before.x - 100) * 0.0001 + 100));
    EXPECT_EQ(after.y, int((before.y - 50) * 0.0001 + 50));
}

TEST_F(BrowserEngineTest, ZoomWindowPutsTheRectangleCentreInTheSurfaceCentre)
{
    engine.SetDrawing(&window);
    ASSERT_TRUE(engine.ZoomExtents());
    ASSERT_TRUE(WaitPosted(1));
    EXPECT_FALSE(engine.ZoomWindow({100, 100}, {102, 200})) << "2 pixels wide";
    EXPECT_FALSE(engine.ZoomWindow({100, 100}, {200, 102})) << "2 pixels high";
    const CBrowserEngine::View before = engine.CommittedView();
    const QPointF centre(150, 120);  // device point of the rectangle's centre
    // Undoes the view's offset and scale to get the drawing point under the rectangle's centre,
    // which is looked up again in the new view below.
    const QPointF millimetres = (centre - QPointF(before.x, before.y)) / before.scale;
    // The corners may come in either order. The rectangle is 100 by 40 pixels, so the scale grows
    // by the smaller of 400 / 100 and 300 / 40, which is 4.
    ASSERT_TRUE(engine.ZoomWindow({200, 140}, {100, 100}));
    ASSERT_TRUE(WaitPosted(2));
    const CBrowserEngine::View after = engine.CommittedView();
    EXPECT_DOUBLE_EQ(after.scale, before.scale * std::min(300.0 / 40, 400.0 / 100));
    const QPointF landed = QPointF(after.x, after.y) + millimetres * after.scale;
    // The view's offsets are whole pixels, so the centre may land up to a pixel away from (200,
    // 150).
    EXPECT_NEAR(landed.x(), 200, 1);
    EXPECT_NEAR(landed.y(), 150, 1);
}

TEST_F(BrowserEngineTest, ZoomExtentsWithoutDrawingBlanksButKeepsTheCurrentDrawing)
{
    engine.SetDrawing(&window);
    ASSERT_TRUE(engine.ZoomExtents());
    ASSERT_TRUE(WaitPosted(1));
    engine.SetDrawing(nullptr);
    // With no drawing pending this succeeds by blanking the picture. The current drawing is kept,
    // which is why PendCurrentDrawing can bring it back without another SetDrawing.
    EXPECT_TRUE(engine.ZoomExtents());
    EXPECT_FALSE(engine.HasPicture());
    EXPECT_TRUE(engine.HasDrawing());
    EXPECT_FALSE(engine.StartRender()) << "nothing pending";
    engine.PendCurrentDrawing();
    ASSERT_TRUE(engine.ZoomExtents());
    ASSERT_TRUE(WaitPosted(2));
    EXPECT_TRUE(engine.HasPicture());
}

TEST_F(BrowserEngineTest, NewRequestCancelsTheRunningRender)
{
    ShowBlocked();
    const CBrowserEngine::View fitted = engine.CommittedView();
    EXPECT_FALSE(engine.IsIdle());
    EXPECT_TRUE(engine.IsWaiting());
    // Pan returns true only when the running paint has given way, so the cancel and the new
    // committed view can be checked without waiting. Release stays reset, so a paint begun by the
    // pan blocks as well, until TearDown.
    ASSERT_TRUE(engine.Pan(7, -3));
    EXPECT_TRUE(viewPort->sawCancel);
    EXPECT_EQ(engine.CommittedView().x, fitted.x + 7);
    EXPECT_EQ(engine.CommittedView().y, fitted.y - 3);
}

TEST_F(BrowserEngineTest, RequestThatCannotCommitStaysPending)
{
    // Set while no render runs, as the flag is a plain bool that the render thread reads.
    viewPort->heedCancel = false;
    ShowBlocked();
    const CBrowserEngine::View fitted = engine.CommittedView();
    // The paint does not give way, so the pan is refused but not lost: it stays in the pending
    // view while the committed view keeps the old offset.
    EXPECT_FALSE(engine.Pan(10, 0));
    EXPECT_EQ(engine.GetState(), CBrowserEngine::kCancelling);
    EXPECT_TRUE(engine.PendingView().hasDrawing);
    EXPECT_EQ(engine.PendingView().x, fitted.x + 10);
    EXPECT_EQ(engine.CommittedView().x, fitted.x);
    viewPort->release.set();
    ASSERT_TRUE(WaitPosted(1)) << "the cancelled render drew, so it still posts";
    // The end of the cancelled render does not commit the pending view in this test; the caller
    // starts it with StartRender.
    ASSERT_TRUE(engine.StartRender());
    ASSERT_TRUE(WaitPosted(2));
    EXPECT_EQ(engine.CommittedView().x, fitted.x + 10);
}

TEST_F(BrowserEngineTest, StopRenderCancelsWaitsAndForgetsTheViews)
{
    // Black is painted before the paint blocks, so the cancelled render leaves something that can
    // be recognised in the copied picture.
    viewPort->paintBlack = true;
    ShowBlocked();
    engine.StopRender();
    EXPECT_TRUE(viewPort->sawCancel);
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_FALSE(engine.HasDrawing());
    EXPECT_FALSE(engine.IsWaiting());
    EXPECT_FALSE(engine.PendingView().hasDrawing);
    ASSERT_TRUE(WaitPosted(1)) << "a cancelled render that drew still posts";
    EXPECT_TRUE(engine.HasPicture());
    QImage screen(400, 300, QImage::Format_RGB32);
    QPainter painter(&screen);
    engine.CopyToDC(painter);
    EXPECT_EQ(screen.pixel(200, 150), qRgb(0, 0, 0));
}

TEST_F(BrowserEngineTest, ThrowingDrawingLeavesTheEngineUsable)
{
    viewPort->throws = true;
    engine.SetDrawing(&window);
    ASSERT_TRUE(engine.ZoomExtents());
    // A render that throws still posts and lets the engine go idle; it just leaves no picture.
    ASSERT_TRUE(WaitPosted(1));
    EXPECT_FALSE(engine.HasPicture());
    EXPECT_FALSE(engine.IsWaiting());
    // Changed only after WaitPosted has seen the engine idle, so no paint reads the flag
    // meanwhile. The drawing is still current, and a pan is enough to render it again.
    viewPort->throws = false;
    ASSERT_TRUE(engine.Pan(1, 1));
    ASSERT_TRUE(WaitPosted(2));
    EXPECT_TRUE(engine.HasPicture());
}

TEST_F(BrowserEngineTest, UnbindingStopsAndClearsTheViewContext)
{
    CInforProject project;
    TargetDouble other;
    other.project = &project;
    engine.AttachWindow(&other);
    EXPECT_EQ(engine.ViewContext().m_pProject, &project);
    ShowBlocked();
    // Detaching cancels the paint and leaves the engine idle, so the local target may go out of
    // scope afterwards. The cancelled render is still counted on that target.
    engine.AttachWindow(nullptr);
    EXPECT_TRUE(viewPort->sawCancel);
    EXPECT_TRUE(engine.IsIdle());
    EXPECT_EQ(engine.ViewContext().m_pProject, nullptr);
    EXPECT_TRUE(engine.ClientSize().isEmpty());
    EXPECT_EQ(other.posted, 1);
}

TEST_F(BrowserEngineTest, GateWaitsForARenderAndCommand129EndsIt)
{
    sys::ScriptedClock clock;
    sys::ScopedClock clockScope(clock);
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts promptScope(prompts);
    // This engine has no tasks, so the browser's blocked render alone keeps the gate shut.
    EngineRig rig;
    CExclusiveCommandGate gate(rig.engine, engine);
    ShowBlocked();
    EXPECT_FALSE(gate.TryEnterIdle(0));
    EXPECT_FALSE(gate.TryToDoCommandExclusively(CExclusiveCommandGate::kCommandWaitMs, false));
    // Two refusals, but one line in the output pane.
    EXPECT_EQ(rig.window.TextsWithCode(39).size(), 1);
    gate.OnCancelPreview();
    EXPECT_TRUE(viewPort->sawCancel);
    EXPECT_TRUE(gate.TryEnterIdle(0));
}

TEST(BrowserColourModeTest, TaskSettingsOrUserDefaultsByTaskType)
{
    // These settings are static and shared with other tests in the process, so they are saved here
    // and put back at the end.
    const int print = MainUserPreference::m_cPrintSettingConfig.m_nColorMode;
    const int pdf = MainUserPreference::m_cPdfConvertConfig.m_nColorMode;
    const int taskType = MainUserPreference::m_nTaskType;
    MainUserPreference::m_cPrintSettingConfig.m_nColorMode = 2;
    MainUserPreference::m_cPdfConvertConfig.m_nColorMode = 1;
    MainUserPreference::m_nTaskType = 1;
    // The task type passed in is 0, yet the preference's type 1 picks the PDF mode, 1. Below it is
    // the other way round, giving the print mode, 2.
    EXPECT_EQ(BrowserColourMode(nullptr, 0), 1) << "without a project the defaults' task type counts";
    MainUserPreference::m_nTaskType = 0;
    EXPECT_EQ(BrowserColourMode(nullptr, 1), 2);

    CInforProject project;
    ASSERT_EQ(project.Initial(CInforProject::kLastSettings), 0);
    HlSmartPtr<CPrintSettingConfig>(project.PrintSettingConfig().SafeOpenObject(1))->m_nColorMode = 0;
    // With a project the argument decides: type 0 reads the project's own print mode, just set to
    // 0, and type 1 still gives 1.
    EXPECT_EQ(BrowserColourMode(&project, 0), 0);
    EXPECT_EQ(BrowserColourMode(&project, 1), 1);
    MainUserPreference::m_cPrintSettingConfig.m_nColorMode = print;
    MainUserPreference::m_cPdfConvertConfig.m_nColorMode = pdf;
    MainUserPreference::m_nTaskType = taskType;
}

}  // namespace
