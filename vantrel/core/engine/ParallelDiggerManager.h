#pragma once
// The extraction engine: a pool of workers (one per processor, 1 to 8), the task queue and a dispatcher
// thread that hands each queued task to the lowest-numbered idle worker. Results go to the main window as
// posted messages (DiggerMessages.h): one task-done per finished task, batch-done after the last, and after
// a cancel batch-done then batch-cancelled.
#include "platform/framework/ReadingBudget.h"
#include "platform/framework/ThreadSection.h"
#include "platform/framework/WholeDrawings.h"
#include "platform/system/Event.h"
#include "vantrel/core/engine/AcceptHelpers.h"
#include "vantrel/core/engine/DiggerMessages.h"
#include "vantrel/core/engine/TaskQueue.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CDiggerTask;
class CDiggerThread;

// The worker count for a processor count: at least 1, at most 8.
int DiggerWorkerCount(int processors);

struct CDiggerEngineOptions {
    int workerCount = 0;  // 0: one per processor; another value only for benchmarks
    AcceptHelperFactory helperFactory = MakeAcceptHelper;
    // A drawing keeps what the screen paints once extracted (CViewPort::ReleaseDrawing); a program without
    // a screen keeps only its windows' fields, texts and path.
    bool keepScreenForm = true;
    // Drawings whose files together stay within this many bytes are kept whole instead (CWholeDrawings):
    // their output reads nothing again. 16 MiB of files hold a few hundred megabytes.
    qint64 wholeDrawingBytes = qint64(16) << 20;
    // The files of the drawings read at once (CReadingBudget: by the workers, and by the tasks reading back
    // or outputting theirs) stay within this many bytes together, a drawing alone always read.
    qint64 readingBytes = qint64(32) << 20;
};

class CParallelDiggerManager {
public:
    enum State { kNone = 0, kRunning = 1, kStopped = 2 };

    // The main window may be null: results are then dropped (and their contexts released).
    explicit CParallelDiggerManager(CDiggerMessageTarget* mainWindow, CDiggerEngineOptions options = {});
    ~CParallelDiggerManager();
    CParallelDiggerManager(const CParallelDiggerManager&) = delete;
    CParallelDiggerManager& operator=(const CParallelDiggerManager&) = delete;

    // Starts the workers and the dispatcher; 0, or -1 when a thread cannot be made. Leaves the engine stopped.
    int Initial();
    void StartDispatching();

    // Opens a batch; -1 while an earlier batch still runs or is being ended by a cancel. With the start flag
    // a stopped engine starts.
    int BeginPost(bool start, CDiggerTaskDocument* client);
    // CDiggerTask::Post: the new id, or -1 (no context, queue shut down, cancel under way).
    qint64 PostTask(const CDiggerTask& task);
    // Closes the batch; starts a stopped engine.
    void EndPost();

    // A task waits, runs or is about to start.
    bool HasWork();
    // No batch being posted, no work, no cancel under way (the dispatcher has ended the cancelled batch), the
    // batch-done of an ended batch was posted, and every result was delivered.
    bool IsIdle();
    // Drops the waiting tasks and asks the busy workers to give up; with the wait flag, returns once every
    // worker is idle.
    void Cancel(bool wait);

    int GetWorkerCount() const { return int(m_workers.size()); }
    int GetState();
    int GetPendingCount();

    // Called by the workers.
    void OnTaskFinished(CDiggerTask& task, bool cancelled);
    // After a worker turned idle: a batch whose tasks have all ended gets its batch-done.
    void OnWorkerIdle();
    bool IsCancelling() const { return m_cancelling.load(); }
    std::unique_ptr<CFileAcceptHelper> CreateAcceptHelper(AcceptHelperKind kind) const;
    bool KeepsScreenForm() const { return m_options.keepScreenForm; }
    CWholeDrawings& WholeDrawings() { return m_wholeDrawings; }
    CReadingBudget& ReadingBudget() { return m_readingBudget; }

private:
    void DispatcherThreadProc();
    int Dispatch(std::unique_ptr<CDiggerTask>& task);
    void FinishBatch();
    void EndCancelledBatchLocked();
    void PostBatchDoneLocked();
    bool BatchDoneDueLocked() const;
    void PostBatchDoneIfEndedLocked();
    bool HasWorkLocked() const;
    void MarkBusyWorkers();
    void WaitAllWorkersIdle();
    void StartDispatchingLocked();
    void Shutdown();

    CDiggerMessageTarget* m_mainWindow;
    CDiggerEngineOptions m_options;
    CWholeDrawings m_wholeDrawings{m_options.wholeDrawingBytes};
    std::vector<std::unique_ptr<CDiggerThread>> m_workers;
    CReadingBudget m_readingBudget{m_options.readingBytes};
    std::thread m_dispatcher;
    sys::Event m_ready, m_start, m_quit;
    CTaskQueue m_queue;
    SingleThreadSection m_lock;
    State m_state = kNone;
    bool m_posting = false;
    int m_postedInBatch = 0;
    CDiggerTaskDocument* m_client = nullptr;
    std::atomic<bool> m_cancelling{false};
    std::vector<qint64> m_pendingIds;
    UndeliveredCount m_undelivered = std::make_shared<std::atomic<int>>(0);
};
