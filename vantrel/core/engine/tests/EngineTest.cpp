// The extraction engine on real DXF drawings: results and their order, cancels, failures on the workers.
#include "vantrel/core/engine/AcceptHelpers.h"
#include "vantrel/core/engine/TaskQueue.h"
#include "vantrel/core/engine/tests/EngineFixtures.h"

#include "platform/drawkit/ChildProcess.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>

#include <map>
#include <set>
#include <thread>

using namespace enginetest;

namespace {

const int kDone = WM_DIGGER_TASK_DONE;
const int kBatchDone = WM_DIGGER_TASKS_DONE;
const int kCancelled = WM_DIGGER_TASKS_CANCELED;

TEST(EngineSetup, FormatsAndWorkerCounts)
{
    struct Case {
        const char* extension;
        std::optional<AcceptHelperKind> kind;
    };
    const Case cases[] = {
        {"dwg", AcceptHelperKind::Dwg}, {"dxf", AcceptHelperKind::Dwg}, {"plt", AcceptHelperKind::Plt},
        {"emf", AcceptHelperKind::Plt}, {"pdf", AcceptHelperKind::Pdf}, {"osd", AcceptHelperKind::Ovg},
        {"xml", AcceptHelperKind::Ovg}, {"cha", AcceptHelperKind::Ovg}, {"igs", std::nullopt},
        {"", std::nullopt},             {"DXF", std::nullopt},  // the worker lowers the case first
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptHelperKindFor(QString::fromLatin1(c.extension)), c.kind) << c.extension;

    EXPECT_EQ(DiggerWorkerCount(16), 8);
    EXPECT_EQ(DiggerWorkerCount(0), 1);
    EXPECT_EQ(DiggerWorkerCount(3), 3);
}

TEST(TaskQueue, ClearReleasesWaitingTasksAndWakesTheConsumer)
{
    CTaskQueue queue;
    auto task = std::make_unique<CDiggerTask>(QStringLiteral("a.dxf"), kDiggerLoad, new CMyDiggerContex(nullptr, nullptr));
    ASSERT_TRUE(queue.Push(task));
    std::unique_ptr<CDiggerTask> popped = queue.WaitPop();
    ASSERT_TRUE(popped);
    popped->ReleaseContex();
    queue.TaskHanded();
    std::thread consumer([&] { popped = queue.WaitPop(); });  // blocks until the Clear below, or sees it
    auto second = std::make_unique<CDiggerTask>(QStringLiteral("b.dxf"), kDiggerLoad, new CMyDiggerContex(nullptr, nullptr));
    ASSERT_TRUE(queue.Push(second));
    queue.Clear();  // releases b.dxf's context unless the consumer took it first
    consumer.join();
    if (popped) {
        popped->ReleaseContex();
        queue.TaskHanded();
        EXPECT_EQ(queue.WaitPop(), nullptr);  // the wake-up of the Clear is kept for the next wait
    }
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.TakenCount(), 0);
    second = std::make_unique<CDiggerTask>(QStringLiteral("b.dxf"), kDiggerLoad, new CMyDiggerContex(nullptr, nullptr));

    queue.Shutdown();
    EXPECT_FALSE(queue.Push(second));
    ASSERT_TRUE(second);
    second->ReleaseContex();
}

// Three drawings load; an unknown format and a damaged file fail. Every task is reported, the batch once,
// last, and the summary counts what the task gained.
TEST(Engine, FiveFilesWithTwoFailing)
{
    EngineRig rig;
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << rig.dir.filePath(QStringLiteral("图纸%1.dxf").arg(i));
        WriteDxf(paths.last(), 20);
    }
    paths << rig.dir.filePath(QStringLiteral("part.igs"));
    paths << rig.dir.filePath(QStringLiteral("broken.dxf"));
    QFile broken(paths.last());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no drawing\n");
    broken.close();

    rig.PostBatch(paths);
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    EXPECT_EQ(rig.handler.ids, (std::vector<int>{kDone, kDone, kDone, kDone, kDone, kBatchDone}));
    EXPECT_EQ(std::set<qint64>(rig.handler.taskIds.begin(), rig.handler.taskIds.end()).size(), 5u);

    EXPECT_EQ(rig.document.GetDrawingFileCount(), 3);
    EXPECT_EQ(rig.document.windows, 3);
    EXPECT_EQ(rig.document.rearranged, 1);
    EXPECT_EQ(rig.view.shown, 1);
    EXPECT_EQ(rig.view.hidden, 1);
    const QStringList errors = rig.window.TextsWithCode(2);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.filter(QStringLiteral("part.igs:   文件打开错误")).size() == 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.filter(QStringLiteral("broken.dxf")).size() == 1);
    const QStringList info = rig.window.TextsWithCode(-1);
    EXPECT_EQ(info.filter(QStringLiteral("加载成功！")).size(), 3);
    EXPECT_TRUE(info.contains(QStringLiteral("==========本次： 加载成功 文件 3 个，图纸 3 个，失败文件 2 个==========")))
        << info.join('|').toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("==========累计： 文件 3 个，图纸 3 个==========")));
    EXPECT_TRUE(rig.WaitUntilIdle());
}

// What each kind of file leaves in the output pane and in the task.
TEST(Engine, OutcomePerFile)
{
    EngineRig rig;
    const QString framed = rig.dir.filePath(QStringLiteral("UPPER.DXF"));
    const QString frameless = rig.dir.filePath(QStringLiteral("empty.dxf"));
    const QString noDot = rig.dir.filePath(QStringLiteral("README"));
    WriteDxf(framed);
    WriteDxf(frameless, 5, false);
    QFile(noDot).open(QIODevice::WriteOnly);

    rig.PostBatch({framed, frameless, noDot});
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    EXPECT_EQ(rig.Count(kDone), 3);
    ASSERT_EQ(rig.document.docs.size(), 1u);
    EXPECT_EQ(rig.document.docs[0]->GetFileName(), framed);
    EXPECT_EQ(rig.window.TextsWithCode(18), QStringList{frameless + QStringLiteral(":   图纸识别警告-图纸中不包含任何图框，或者图框不封闭")});
    EXPECT_EQ(rig.window.TextsWithCode(2), QStringList{noDot + QStringLiteral(":   文件打开错误")});
    // The worker's meter carries the file name as its label prefix.
    for (const QString& label : rig.window.MeterLabels())
        EXPECT_TRUE(label.startsWith(QStringLiteral("UPPER.DXF")) || label.startsWith(QStringLiteral("empty.dxf")))
            << label.toStdString();
}

// The drawings read at once stay within the reading budget of their files' bytes, a drawing alone always
// read: with room for one file only one worker reads at a time, with room for all every worker does.
TEST(Engine, DrawingsReadAtOnceStayWithinTheReadingBudget)
{
    struct CountingHelper : CDWGFileAcceptHelper {
        explicit CountingHelper(std::atomic<int>& reading, std::atomic<int>& most) : reading(reading), most(most) {}
        CDrawingDoc* read(const QString& path, const QString& extension, CDiggerContex* context) override
        {
            const int now = ++reading;
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // long enough for the others to start
            CDrawingDoc* doc = CDWGFileAcceptHelper::read(path, extension, context);
            --reading;
            return doc;
        }
        std::atomic<int>& reading;
        std::atomic<int>& most;
    };
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << dir.filePath(QStringLiteral("r%1.dxf").arg(i));
        WriteDxf(paths.last(), 2000);
    }
    const qint64 file = QFileInfo(paths.first()).size();
    for (const auto& [budget, oneAtATime] : {std::pair{file, true}, std::pair{file * 4, false}, std::pair{qint64(0), true}}) {
        SCOPED_TRACE(budget);
        std::atomic<int> reading{0}, most{0};
        CDiggerEngineOptions options;
        options.workerCount = 4;
        options.readingBytes = budget;
        options.helperFactory = [&](AcceptHelperKind kind) -> std::unique_ptr<CFileAcceptHelper> {
            if (kind == AcceptHelperKind::Dwg)
                return std::make_unique<CountingHelper>(reading, most);
            return MakeAcceptHelper(kind);
        };
        EngineRig rig(options);
        rig.PostBatch(paths);
        ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
        EXPECT_EQ(rig.document.docs.size(), 4u) << "every drawing read";
        if (oneAtATime)
            EXPECT_EQ(most.load(), 1);
        else
            EXPECT_GT(most.load(), 1);
    }
}

// A cancel while a worker loads: the queue is emptied, the loaded drawing is dropped, batch-done and
// batch-cancelled follow and no task-done; the engine is stopped until the next batch starts it.
TEST(Engine, CancelWhileLoading)
{
    sys::Event entered, release(true);
    CDiggerEngineOptions options;
    options.workerCount = 1;
    options.helperFactory = [&](AcceptHelperKind kind) -> std::unique_ptr<CFileAcceptHelper> {
        if (kind == AcceptHelperKind::Dwg)
            return std::make_unique<BlockingDxfHelper>(entered, release);
        return MakeAcceptHelper(kind);
    };
    EngineRig rig(options);
    const QString a = rig.dir.filePath(QStringLiteral("a.dxf")), b = rig.dir.filePath(QStringLiteral("b.dxf"));
    WriteDxf(a);
    WriteDxf(b);

    rig.PostBatch({a, b});
    ASSERT_TRUE(entered.wait(20000));
    EXPECT_FALSE(rig.engine.IsIdle());
    rig.batch.OnCancelTasks();
    release.set();
    ASSERT_TRUE(rig.PumpUntilMessage(kCancelled));
    EXPECT_EQ(rig.handler.ids, (std::vector<int>{kBatchDone, kCancelled}));
    EXPECT_TRUE(rig.document.docs.empty());
    EXPECT_TRUE(rig.window.TextsWithCode(-1).contains(QStringLiteral("任务被取消")));
    EXPECT_EQ(rig.engine.GetState(), CParallelDiggerManager::kStopped);
    EXPECT_EQ(rig.engine.GetPendingCount(), 0);
    EXPECT_TRUE(rig.WaitUntilIdle());

    rig.handler.ids.clear();
    rig.PostBatch({b});
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    EXPECT_EQ(rig.handler.ids, (std::vector<int>{kDone, kBatchDone}));
    EXPECT_EQ(rig.document.docs.size(), 1u);
}

// After a cancel the engine is idle only once the cancelled batch has ended: its batch-done and
// batch-cancelled delivered, so a next batch begun the moment it says idle is neither refused nor ended by
// the cancelled one. The worker's read ends just after the cancel, as a cancelled open's last drawing does;
// the rounds give the dispatcher's end of the batch its chances to come late.
TEST(Engine, IdleAfterACancelOnlyOnceTheCancelledBatchHasEnded)
{
    sys::Event entered, release(true);
    EngineRig rig(BlockingEngineOptions(entered, release));
    const QString a = rig.dir.filePath(QStringLiteral("a.dxf")), b = rig.dir.filePath(QStringLiteral("b.dxf"));
    WriteDxf(a);
    WriteDxf(b);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        rig.handler.ids.clear();
        release.reset();
        rig.PostBatch({a, b});
        ASSERT_TRUE(entered.wait(20000));
        rig.batch.OnCancelTasks();
        release.set();
        while (!rig.engine.IsIdle())  // as the program's gate asks, its results taken meanwhile
            rig.mailbox.DeliverPending();
        ASSERT_EQ(rig.handler.ids, (std::vector<int>{kBatchDone, kCancelled}));
    }
    rig.handler.ids.clear();
    rig.PostBatch({b});
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    EXPECT_EQ(rig.handler.ids, (std::vector<int>{kDone, kBatchDone}));
    EXPECT_EQ(rig.document.docs.size(), 1u);
}

// A reader that throws something of its own, and a helper that cannot be made: each becomes the task's
// error record, the worker lives on and the batch ends.
TEST(Engine, WorkerFailuresBecomeRecords)
{
    struct ThrowingHelper : CDWGFileAcceptHelper {
        CDrawingDoc* read(const QString&, const QString&, CDiggerContex*) override
        {
            throw std::runtime_error("reader fault");
        }
    };
    CDiggerEngineOptions options;
    options.workerCount = 1;
    options.helperFactory = [](AcceptHelperKind kind) -> std::unique_ptr<CFileAcceptHelper> {
        if (kind == AcceptHelperKind::Dwg)
            return std::make_unique<ThrowingHelper>();
        return nullptr;
    };
    EngineRig rig(options);
    const QString dxf = rig.dir.filePath(QStringLiteral("a.dxf")), pdf = rig.dir.filePath(QStringLiteral("a.pdf"));
    WriteDxf(dxf);

    rig.PostBatch({dxf, pdf, pdf});
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    EXPECT_EQ(rig.handler.ids, (std::vector<int>{kDone, kDone, kDone, kBatchDone}));
    EXPECT_EQ(rig.window.TextsWithCode(2), QStringList{dxf + QStringLiteral(":   文件打开错误 (reader fault)")});
    EXPECT_EQ(rig.window.TextsWithCode(4).size(), 2);
    EXPECT_TRUE(rig.document.docs.empty());
    EXPECT_TRUE(rig.window.TextsWithCode(-1).contains(
        QStringLiteral("==========本次： 加载成功 文件 0 个，图纸 0 个，失败文件 3 个==========")));
}

// Finished work whose results wait in the mailbox keeps the engine busy until they are delivered.
TEST(Engine, NotIdleWhileResultsAreUndelivered)
{
    EngineRig rig;
    const QString path = rig.dir.filePath(QStringLiteral("a.dxf"));
    WriteDxf(path);
    rig.PostBatch({path});
    while (rig.engine.HasWork() || rig.mailbox.PendingCount() < 2)
        std::this_thread::yield();
    EXPECT_FALSE(rig.engine.IsIdle());
    rig.mailbox.DeliverPending();
    EXPECT_TRUE(rig.engine.IsIdle());
    EXPECT_EQ(rig.handler.ids, (std::vector<int>{kDone, kBatchDone}));
}

// Queues each message after noting, on the posting thread and under the engine's lock, whether the engine
// still had work then.
class ProbingTarget : public CDiggerMessageTarget {
public:
    explicit ProbingTarget(CDiggerMessageQueue& mailbox) : m_mailbox(mailbox) {}
    void PostDiggerMessage(CDiggerMessage message) override
    {
        busyAtPost.push_back(engine->HasWork());
        m_mailbox.PostDiggerMessage(std::move(message));
    }
    CParallelDiggerManager* engine = nullptr;
    std::vector<bool> busyAtPost;

private:
    CDiggerMessageQueue& m_mailbox;
};

class BatchCounter : public CDiggerMessageHandler {
public:
    void OnTaskDone(CDiggerTask&) override {}
    void OnTasksDone(CDiggerTaskDocument*) override { ++batches; }
    void OnTasksCanseled(CDiggerTaskDocument*) override {}
    int batches = 0;
};

// Task-done comes from the busy worker; batch-done only once every worker is idle again, so whoever waits
// for the engine after it needs no polling: it is idle the moment batch-done is delivered.
TEST(Engine, BatchDoneOnlyOnceTheWorkersAreIdle)
{
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 8; ++i) {
        paths << dir.filePath(QStringLiteral("d%1.dxf").arg(i));
        WriteDxf(paths.last(), 1 + i % 3);
    }
    CDiggerMessageQueue mailbox;
    BatchCounter counter;
    mailbox.SetHandler(&counter);
    ProbingTarget probe(mailbox);
    CDiggerEngineOptions options;
    options.workerCount = 4;
    CParallelDiggerManager engine(&probe, options);
    probe.engine = &engine;
    ASSERT_EQ(engine.Initial(), 0);
    engine.StartDispatching();
    for (int batch = 1; batch <= 3; ++batch) {
        ASSERT_EQ(engine.BeginPost(true, nullptr), 0);
        for (const QString& path : paths)
            CDiggerTask(path, kDiggerLoad, new CMyDiggerContex(nullptr, nullptr)).Post(engine);
        engine.EndPost();
        while (counter.batches < batch) {
            ASSERT_TRUE(mailbox.WaitForMessage(20000));
            mailbox.DeliverPending();
        }
        EXPECT_TRUE(engine.IsIdle()) << "batch " << batch;
    }
    std::vector<bool> expected;
    for (int batch = 0; batch < 3; ++batch) {
        expected.insert(expected.end(), size_t(paths.size()), true);
        expected.push_back(false);
    }
    EXPECT_EQ(probe.busyAtPost, expected);
}

// Many small drawings over several workers: one task-done each, one batch-done, and it comes last.
TEST(Engine, ManyFilesOnFourWorkers)
{
    CDiggerEngineOptions options;
    options.workerCount = 4;
    EngineRig rig(options);
    QStringList paths;
    for (int i = 0; i < 24; ++i) {
        paths << rig.dir.filePath(QStringLiteral("d%1.dxf").arg(i));
        WriteDxf(paths.last(), 1 + i % 5);
    }
    rig.PostBatch(paths, kDiggerLoad | kDiggerAdd | kDiggerExtract);
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    EXPECT_EQ(rig.Count(kDone), 24);
    EXPECT_EQ(rig.handler.ids.back(), kBatchDone);
    EXPECT_EQ(rig.Count(kBatchDone), 1);
    EXPECT_EQ(rig.document.GetDrawingFileCount() + rig.window.TextsWithCode(28).size(), 24u);
}

// DWG drawings (converted side by side by the resident converter) mixed with DXF ones on several workers.
TEST(Engine, DwgAndDxfDrawingsOnFourWorkers)
{
    CDiggerEngineOptions options;
    options.workerCount = 4;
    EngineRig rig(options);
    const QString dwg = testkit::sourceDir() + "/platform/drawkit/tests/fixtures/a4-frame-r14.dwg";
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << rig.dir.filePath(QStringLiteral("w%1.dwg").arg(i));
        ASSERT_TRUE(QFile::copy(dwg, paths.last()));
        paths << rig.dir.filePath(QStringLiteral("x%1.dxf").arg(i));
        WriteDxf(paths.last(), 3);
    }
    rig.PostBatch(paths, kDiggerLoad | kDiggerAdd | kDiggerExtract);
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    EXPECT_EQ(rig.Count(kDone), 12);
    EXPECT_EQ(rig.document.GetDrawingFileCount(), 12) << rig.window.TextsWithCode(2).join('\n').toStdString();
}

// Bytes a process has read (its `rchar`), or -1 when it is gone.
qint64 BytesRead(int pid)
{
    const QByteArray io = testkit::readFile(QStringLiteral("/proc/%1/io").arg(pid));
    return io.startsWith("rchar:") ? io.mid(6, io.indexOf('\n') - 6).trimmed().toLongLong() : -1;
}

// A DWG converter killed in the middle of a drawing fails that drawing with its reason; a new one converts
// the rest of the batch.
TEST(Engine, BatchGoesOnWhenItsDwgConverterIsKilled)
{
    REQUIRE_TOOL("/usr/bin/python3");
    // Written by a child started as the kit starts the converters (ThreadSanitizer cannot follow QProcess).
    QTemporaryDir dir;
    const QString fixtures = testkit::sourceDir() + "/platform/drawkit/tests/fixtures/";
    const QString big = dir.filePath(QStringLiteral("big.dwg"));
    ASSERT_EQ(drawkit::runChild("/usr/bin/python3", {fixtures + "make_dwg_fixture.py", "--lines", "20000", big}, {}, 120000).exitCode, 0);
    QStringList paths{big};
    for (int i = 0; i < 3; ++i) {
        paths << dir.filePath(QStringLiteral("w%1.dwg").arg(i));
        ASSERT_TRUE(QFile::copy(fixtures + "a4-frame-r14.dwg", paths.last()));
    }
    CDiggerEngineOptions options;
    options.workerCount = 1;
    EngineRig rig(options);
    // The converter is resident before the batch (started by a first batch or an earlier test); it is
    // killed once it has read the big drawing's request.
    rig.PostBatch({paths.last()}, kDiggerLoad);
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    rig.handler.ids.clear();
    std::map<int, qint64> requestRead;
    for (int pid : testkit::childProcesses("--serve"))
        requestRead[pid] = BytesRead(pid) + QFileInfo(big).size();
    ASSERT_FALSE(requestRead.empty());
    rig.PostBatch(paths, kDiggerLoad | kDiggerAdd | kDiggerExtract);
    int killed = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!killed && std::chrono::steady_clock::now() < giveUp) {
        for (const auto& [pid, read] : requestRead)
            if (BytesRead(pid) >= read && ::kill(pid, SIGKILL) == 0)
                killed = pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(killed, 0);
    ASSERT_TRUE(rig.PumpUntilMessage(kBatchDone));
    EXPECT_EQ(rig.document.GetDrawingFileCount(), 3);
    const QStringList errors = rig.window.TextsWithCode(2);
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.first().contains("big.dwg") && errors.first().contains("the DWG converter crashed"))
        << errors.first().toStdString();
    EXPECT_FALSE(testkit::childProcesses("--serve").contains(killed));
}

// Destroying the engine mid-batch drops the running task's result and leaks nothing.
TEST(Engine, DestroyedWhileLoading)
{
    sys::Event entered, release(true);
    CDiggerMessageQueue mailbox;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.dxf"));
    WriteDxf(path);
    std::thread releaser;
    {
        const CDiggerEngineOptions options = BlockingEngineOptions(entered, release);
        CParallelDiggerManager engine(&mailbox, options);
        ASSERT_EQ(engine.Initial(), 0);
        ASSERT_EQ(engine.BeginPost(true, nullptr), 0);
        CDiggerTask(path, kDiggerLoad, new CMyDiggerContex(nullptr, nullptr)).Post(engine);
        CDiggerTask(path, kDiggerLoad, new CMyDiggerContex(nullptr, nullptr)).Post(engine);
        engine.EndPost();
        ASSERT_TRUE(entered.wait(20000));
        // The read ends only once the destructor has begun.
        releaser = std::thread([&] {
            while (!engine.IsCancelling())
                std::this_thread::yield();
            release.set();
        });
    }
    releaser.join();
    EXPECT_EQ(mailbox.PendingCount(), 0);
}

}  // namespace
