// The main frame's batches around the engine: nesting, empty batches, busy engines, closed tasks.
#include "vantrel/core/engine/tests/EngineFixtures.h"

#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using namespace enginetest;

namespace {

// Eight drawings of `entities` lines each in `dir`.
QStringList EightDrawings(const QTemporaryDir& dir, int entities)
{
    QStringList paths;
    for (int i = 0; i < 8; ++i) {
        paths << dir.filePath(QStringLiteral("d%1.dxf").arg(i));
        WriteDxf(paths.last(), entities);
    }
    return paths;
}

TEST(Batch, OnlyTheOutermostBatchStartsAndShows)
{
    EngineRig rig;
    const QString path = rig.dir.filePath(QStringLiteral("a.dxf"));
    WriteDxf(path);

    EXPECT_EQ(rig.batch.BegPostTasks(true, &rig.document), 0);
    EXPECT_EQ(rig.batch.BegPostTasks(true, &rig.document), 0);
    rig.batch.PostDiggerTask(CDiggerTask(path, kDiggerLoad | kDiggerAdd, new CMyDiggerContex(nullptr, &rig.document)));
    rig.batch.EndPostTasks(&rig.document);
    EXPECT_EQ(rig.batch.NestingLevel(), 1);
    EXPECT_EQ(rig.view.shown, 0);
    EXPECT_EQ(rig.view.begun, 0);
    rig.batch.EndPostTasks(&rig.document);
    EXPECT_EQ(rig.batch.NestingLevel(), 0);
    ASSERT_TRUE(rig.PumpUntilMessage(WM_DIGGER_TASKS_DONE));
    EXPECT_EQ(rig.view.created, 1);
    EXPECT_EQ(rig.view.ended, 1);
    EXPECT_EQ(rig.document.treeFilled, 1);
    EXPECT_EQ(rig.document.docs.size(), 1u);
}

TEST(Batch, OnlyTasksWithTheAddFlagAddTheirDrawing)
{
    EngineRig rig;
    const QString path = rig.dir.filePath(QStringLiteral("a.dxf"));
    WriteDxf(path);
    rig.PostBatch({path}, kDiggerLoad);
    ASSERT_TRUE(rig.PumpUntilMessage(WM_DIGGER_TASKS_DONE));
    EXPECT_TRUE(rig.document.docs.empty());
    EXPECT_EQ(rig.window.TextsWithCode(-1).filter(QStringLiteral("加载成功！")).size(), 1);
}

// What the workers read and dropped goes back to the system once the batch is done, not only to the
// workers' memory pools.
TEST(Batch, MemoryReadOnTheWorkersIsGivenBackWhenTheBatchIsDone)
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's allocator keeps pools of its own";
#endif
    CDiggerEngineOptions options;
    options.workerCount = 4;
    EngineRig rig(options);
    const QStringList paths = EightDrawings(rig.dir, 30000);
    const qint64 before = StatusKb("VmRSS:");
    ResetPeak();
    rig.PostBatch(paths, kDiggerLoad);  // read, extracted and dropped
    ASSERT_TRUE(rig.PumpUntilMessage(WM_DIGGER_TASKS_DONE));
    const qint64 peak = StatusKb("VmHWM:"), after = StatusKb("VmRSS:");
    ASSERT_GT(peak - before, 40 * 1024) << "the drawings took less memory than this test needs";
    EXPECT_LT(after - before, (peak - before) / 2) << "before " << before << " kB, peak " << peak << " kB, after " << after;
}

// Drawings held by their task as it holds them: each lets go of what only output needs once extracted, so a
// batch read by one worker peaks as one of its drawings alone does, whatever their number.
TEST(Batch, HeldDrawingsPeakWithTheWorkersNotTheDrawings)
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's allocator keeps pools of its own";
#endif
    CDiggerEngineOptions options;
    options.workerCount = 1;
    options.keepScreenForm = false;
    options.wholeDrawingBytes = 0;
    EngineRig rig(options);
    const QStringList paths = EightDrawings(rig.dir, 60000);
    const auto peakOf = [&](const QStringList& batch) {
        const int done = rig.Count(WM_DIGGER_TASKS_DONE);
        EXPECT_TRUE(rig.WaitUntilIdle());
        ResetPeak();
        const qint64 before = StatusKb("VmRSS:");
        rig.PostBatch(batch);
        EXPECT_TRUE(rig.PumpUntil([&] { return rig.Count(WM_DIGGER_TASKS_DONE) > done; }));
        return StatusKb("VmHWM:") - before;
    };
    const qint64 one = peakOf(paths.mid(0, 1));
    const qint64 all = peakOf(paths.mid(1));
    ASSERT_EQ(rig.document.docs.size(), 8u);
    for (const HlSmartPtr<CDrawingDoc>& doc : rig.document.docs)
        for (const HlSmartPtr<CViewPort>& viewPort : doc->GetViewPorts())
            EXPECT_FALSE(viewPort->HoldsDrawing());
    ASSERT_GT(one, 10 * 1024) << "the drawing took less memory than this test needs";
    EXPECT_LT(all, 2 * one) << "one drawing " << one << " kB, seven " << all << " kB";
}

TEST(Batch, AnEmptyBatchShowsNothingAndSendsNothing)
{
    EngineRig rig;
    rig.PostBatch({});
    EXPECT_EQ(rig.view.shown, 0);
    EXPECT_EQ(rig.view.begun, 0);
    EXPECT_EQ(rig.mailbox.PendingCount(), 0);
    EXPECT_TRUE(rig.engine.IsIdle());  // at once: nothing was posted
}

// A batch opened while the engine still loads is refused but still counts as open; the drawing of a task
// closed meanwhile is dropped.
TEST(Batch, BusyEngineAndClosedTask)
{
    sys::Event entered, release(true);
    const CDiggerEngineOptions options = BlockingEngineOptions(entered, release);
    EngineRig rig(options);
    const QString path = rig.dir.filePath(QStringLiteral("a.dxf"));
    WriteDxf(path);
    rig.PostBatch({path});
    ASSERT_TRUE(entered.wait(20000));

    EXPECT_EQ(rig.batch.BegPostTasks(true, &rig.document), -1);
    EXPECT_EQ(rig.batch.NestingLevel(), 1);
    rig.batch.EndPostTasks(&rig.document);

    rig.view.open = nullptr;  // the task was closed while its file loaded
    release.set();
    ASSERT_TRUE(rig.PumpUntilMessage(WM_DIGGER_TASKS_DONE));
    EXPECT_TRUE(rig.document.docs.empty());
    EXPECT_EQ(rig.document.rearranged, 0);
    EXPECT_TRUE(rig.window.TextsWithCode(-1).filter(QStringLiteral("本次")).isEmpty());
}

}  // namespace

namespace {

// In the application the results arrive through the user-interface thread's event loop.
TEST(Batch, ResultsArriveOnTheEventLoop)
{
    QEventLoop loop;
    EngineRig rig;
    CDiggerMailboxNotifier notifier(rig.mailbox);
    const QString path = rig.dir.filePath(QStringLiteral("a.dxf"));
    WriteDxf(path);
    struct QuitOnBatchDone : RecordingHandler {
        using RecordingHandler::RecordingHandler;
        void OnTasksDone(CDiggerTaskDocument* client) override
        {
            RecordingHandler::OnTasksDone(client);
            deliveredOn = std::this_thread::get_id();
            loop->quit();
        }
        QEventLoop* loop = nullptr;
        std::thread::id deliveredOn;
    } handler(rig.batch);
    handler.loop = &loop;
    rig.mailbox.SetHandler(&handler);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a failing run ends instead of hanging
    rig.PostBatch({path});
    loop.exec();
    EXPECT_EQ(handler.ids, (std::vector<int>{WM_DIGGER_TASK_DONE, WM_DIGGER_TASKS_DONE}));
    EXPECT_EQ(handler.deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(rig.document.docs.size(), 1u);
}

}  // namespace

// However fast the workers post, the notifier hands the mailbox over in slices: a timer due meanwhile runs
// before the last of a long run of messages is delivered.
TEST(Batch, MailboxIsDeliveredInSlicesThatLetTheLoopAnswer)
{
    struct SlowHandler : CDiggerMessageHandler {
        void OnTaskDone(CDiggerTask&) override {}
        void OnTasksDone(CDiggerTaskDocument*) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (++delivered == 1)  // the loop's next turn notes how far the delivery got
                QTimer::singleShot(0, [this] { deliveredWhenAnswered = delivered; });
        }
        void OnTasksCanseled(CDiggerTaskDocument*) override {}
        int delivered = 0;
        int deliveredWhenAnswered = -1;
    } handler;
    CDiggerMessageQueue mailbox(&handler);
    CDiggerMailboxNotifier notifier(mailbox);
    constexpr int kMessages = 100;  // 200 ms of work: ten slices
    const auto count = std::make_shared<std::atomic<int>>(0);
    std::thread poster([&] {
        for (int i = 0; i < kMessages; ++i)
            mailbox.PostDiggerMessage(CDiggerMessage::BatchMessage(WM_DIGGER_TASKS_DONE, nullptr, count));
    });
    poster.join();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (handler.delivered == kMessages)
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a failing run ends instead of hanging
    loop.exec();
    EXPECT_EQ(handler.delivered, kMessages);
    EXPECT_GE(handler.deliveredWhenAnswered, 1);
    EXPECT_LT(handler.deliveredWhenAnswered, kMessages) << "the loop answered only after the whole mailbox";
}
