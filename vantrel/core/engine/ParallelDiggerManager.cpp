#include "vantrel/core/engine/ParallelDiggerManager.h"

#include "platform/plugins/AcceptHelpers.h"
#include "vantrel/core/engine/DiggerTask.h"
#include "vantrel/core/engine/DiggerThread.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// Ids of posted tasks, process-wide.
std::atomic<qint64> g_nextTaskId{0};
}  // namespace

int DiggerWorkerCount(int processors) { return std::clamp(processors, 1, 8); }

CParallelDiggerManager::CParallelDiggerManager(CDiggerMessageTarget* mainWindow, CDiggerEngineOptions options)
    : m_mainWindow(mainWindow), m_options(std::move(options))
{
}

CParallelDiggerManager::~CParallelDiggerManager() { Shutdown(); }

int CParallelDiggerManager::Initial()
{
    {
        SingleThreadGuard guard(m_lock);
        m_posting = false;
        m_client = nullptr;
        m_cancelling = false;
    }
    const int count = m_options.workerCount > 0 ? m_options.workerCount
                                                : DiggerWorkerCount(int(std::thread::hardware_concurrency()));
    for (int i = 0; i < count; ++i) {
        auto worker = std::make_unique<CDiggerThread>(*this);
        if (!worker->Start())
            return -1;
        m_workers.push_back(std::move(worker));
    }
    SingleThreadGuard guard(m_lock);
    try {
        m_dispatcher = std::thread([this] { DispatcherThreadProc(); });
    } catch (const std::system_error&) {
        m_state = kStopped;
        return -1;
    }
    m_state = kStopped;
    return 0;
}

void CParallelDiggerManager::StartDispatching()
{
    SingleThreadGuard guard(m_lock);
    StartDispatchingLocked();
}

// The dispatcher signals ready outside the engine lock, so waiting for it here cannot block it.
void CParallelDiggerManager::StartDispatchingLocked()
{
    if (m_state != kStopped || !m_dispatcher.joinable())
        return;
    m_ready.wait();
    m_start.set();
    m_state = kRunning;
}

int CParallelDiggerManager::BeginPost(bool start, CDiggerTaskDocument* client)
{
    SingleThreadGuard guard(m_lock);
    if (m_cancelling || (m_state != kStopped && (HasWorkLocked() || BatchDoneDueLocked())))
        return -1;
    if (start)
        StartDispatchingLocked();
    m_posting = true;
    m_client = client;
    m_postedInBatch = 0;
    m_pendingIds.clear();
    return 0;
}

qint64 CParallelDiggerManager::PostTask(const CDiggerTask& task)
{
    auto copy = std::make_unique<CDiggerTask>(task);
    SingleThreadGuard guard(m_lock);
    if (copy->m_pContex && !m_cancelling) {
        const qint64 id = g_nextTaskId.fetch_add(1);
        copy->m_nId = id;
        if (m_queue.Push(copy)) {
            m_pendingIds.push_back(id);
            ++m_postedInBatch;
            return id;
        }
    }
    copy->ReleaseContex();
    return -1;
}

void CParallelDiggerManager::EndPost()
{
    SingleThreadGuard guard(m_lock);
    StartDispatchingLocked();
    m_posting = false;
    // Every task may have ended while the batch was still being posted.
    PostBatchDoneIfEndedLocked();
}

bool CParallelDiggerManager::HasWorkLocked() const
{
    if (m_queue.Count() > 0 || m_queue.TakenCount() > 0)
        return true;
    for (const auto& worker : m_workers)
        if (!worker->IsIdle())
            return true;
    return false;
}

bool CParallelDiggerManager::HasWork()
{
    SingleThreadGuard guard(m_lock);
    return HasWorkLocked();
}

// A cancelled batch keeps the engine busy until the dispatcher has ended it: its workers turn idle a moment
// before that, and a batch begun meanwhile would lose its tasks and be ended with the cancelled one.
bool CParallelDiggerManager::IsIdle()
{
    SingleThreadGuard guard(m_lock);
    return !m_posting && !m_cancelling && !HasWorkLocked() && !BatchDoneDueLocked() && m_undelivered->load() == 0;
}

void CParallelDiggerManager::Cancel(bool wait)
{
    {
        SingleThreadGuard guard(m_lock);
        if (!m_cancelling && !HasWorkLocked())
            return;  // nothing to cancel; a cancel under way is ended by the dispatcher
        m_cancelling = true;
        m_queue.Clear();
        if (m_state != kRunning) {  // no round runs to finish the batch: its tasks never started
            EndCancelledBatchLocked();
            return;
        }
        MarkBusyWorkers();
    }
    if (wait) {
        MarkBusyWorkers();
        WaitAllWorkersIdle();
    }
}

int CParallelDiggerManager::GetState()
{
    SingleThreadGuard guard(m_lock);
    return m_state;
}

int CParallelDiggerManager::GetPendingCount()
{
    SingleThreadGuard guard(m_lock);
    return int(m_pendingIds.size());
}

void CParallelDiggerManager::OnTaskFinished(CDiggerTask& task, bool cancelled)
{
    SingleThreadGuard guard(m_lock);
    const auto it = std::lower_bound(m_pendingIds.begin(), m_pendingIds.end(), task.m_nId);
    if (it != m_pendingIds.end() && *it == task.m_nId)
        m_pendingIds.erase(it);
    if (!m_mainWindow || cancelled || m_cancelling) {
        task.ReleaseContex();
        return;
    }
    // Posted under the lock, so task-done messages and the batch-done that follows keep their order.
    m_mainWindow->PostDiggerMessage(CDiggerMessage::TaskDone(std::make_unique<CDiggerTask>(task), m_undelivered));
    task.m_pContex = nullptr;
}

void CParallelDiggerManager::OnWorkerIdle()
{
    SingleThreadGuard guard(m_lock);
    PostBatchDoneIfEndedLocked();
}

bool CParallelDiggerManager::BatchDoneDueLocked() const
{
    return m_postedInBatch > 0 && m_pendingIds.empty() && !m_posting && !m_cancelling;
}

// Batch-done waits until the last worker of the batch is idle, so the engine is idle once it is delivered
// and whoever waits for that needs no polling. Without a main window (also once shutdown began and the
// workers are being dropped) there is nothing to post and the workers are not looked at.
void CParallelDiggerManager::PostBatchDoneIfEndedLocked()
{
    if (BatchDoneDueLocked() && (!m_mainWindow || !HasWorkLocked()))
        PostBatchDoneLocked();
}

void CParallelDiggerManager::PostBatchDoneLocked()
{
    CDiggerTaskDocument* client = std::exchange(m_client, nullptr);
    m_postedInBatch = 0;
    if (m_mainWindow)
        m_mainWindow->PostDiggerMessage(CDiggerMessage::BatchMessage(WM_DIGGER_TASKS_DONE, client, m_undelivered));
}

std::unique_ptr<CFileAcceptHelper> CParallelDiggerManager::CreateAcceptHelper(AcceptHelperKind kind) const
{
    return m_options.helperFactory ? m_options.helperFactory(kind) : nullptr;
}

void CParallelDiggerManager::DispatcherThreadProc()
{
    m_ready.set();
    sys::Event* events[] = {&m_start, &m_quit};
    while (sys::Event::waitAny(events) == 0) {
        while (std::unique_ptr<CDiggerTask> task = m_queue.WaitPop())
            if (Dispatch(task) < 0)
                break;
        FinishBatch();
        m_ready.set();
    }
}

// Once the task's file fits in the reading budget, the task goes to the lowest-numbered idle worker, which
// holds the file's share until the task ends.
int CParallelDiggerManager::Dispatch(std::unique_ptr<CDiggerTask>& task)
{
    std::shared_ptr<const void> reading = m_readingBudget.Hold(QFileInfo(task->m_strPath).size());
    std::vector<sys::Event*> idle;
    for (const auto& worker : m_workers)
        idle.push_back(&worker->IdleEvent());
    const int chosen = sys::Event::waitAny(idle);
    SingleThreadGuard guard(m_lock);
    const bool cancelled = m_cancelling;
    if (cancelled)
        task->ReleaseContex();
    else
        m_workers[size_t(chosen)]->Hand(*task, std::move(reading));
    m_queue.TaskHanded();
    return cancelled ? -1 : 0;
}

void CParallelDiggerManager::FinishBatch()
{
    if (!m_cancelling)
        return;
    MarkBusyWorkers();
    WaitAllWorkersIdle();
    SingleThreadGuard guard(m_lock);
    EndCancelledBatchLocked();
}

void CParallelDiggerManager::EndCancelledBatchLocked()
{
    m_pendingIds.clear();
    m_posting = false;
    m_state = kStopped;
    m_postedInBatch = 0;
    CDiggerTaskDocument* client = std::exchange(m_client, nullptr);
    m_queue.ResetWake();
    m_cancelling = false;
    if (!m_mainWindow)
        return;
    m_mainWindow->PostDiggerMessage(CDiggerMessage::BatchMessage(WM_DIGGER_TASKS_DONE, client, m_undelivered));
    m_mainWindow->PostDiggerMessage(CDiggerMessage::BatchMessage(WM_DIGGER_TASKS_CANCELED, client, m_undelivered));
}

void CParallelDiggerManager::MarkBusyWorkers()
{
    for (const auto& worker : m_workers)
        worker->MarkCancelIfBusy();
}

void CParallelDiggerManager::WaitAllWorkersIdle()
{
    std::vector<sys::Event*> idle;
    for (const auto& worker : m_workers)
        idle.push_back(&worker->IdleEvent());
    if (!idle.empty())
        sys::Event::waitAll(idle);
}

void CParallelDiggerManager::Shutdown()
{
    {
        SingleThreadGuard guard(m_lock);
        m_mainWindow = nullptr;  // results of tasks still running are dropped
        m_cancelling = true;
    }
    m_queue.Shutdown();
    MarkBusyWorkers();
    if (m_dispatcher.joinable()) {
        m_quit.set();
        m_dispatcher.join();
    }
    // Every worker is asked at once, so they end side by side rather than one after the other's wake-up.
    for (const auto& worker : m_workers)
        worker->RequestStop();
    m_workers.clear();  // each worker ends after its current task
}
