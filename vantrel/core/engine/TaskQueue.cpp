/*
 * Keeps posted tasks in arrival order for the dispatcher, which blocks in WaitPop until a task, a
 * clear or the shutdown arrives; a null result ends its round. A popped task counts as taken until
 * TaskHanded, so the engine still sees work while the task waits for a worker.
 */
#include "vantrel/core/engine/TaskQueue.h"

#include "vantrel/core/engine/DiggerTask.h"

CTaskQueue::~CTaskQueue() { Shutdown(); }

bool CTaskQueue::Push(std::unique_ptr<CDiggerTask>& task)
{
    {
        std::lock_guard lock(m_lock);
        if (m_state != kRunning)
            return false;
        m_tasks.push_back(std::move(task));
    }
    m_changed.notify_all();
    return true;
}

std::unique_ptr<CDiggerTask> CTaskQueue::WaitPop()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_state != kRunning || m_wake || !m_tasks.empty(); });
    // Checked before the tasks, so a clear ends the round even if a task was pushed since; the
    // flag serves one call.
    if (m_state != kRunning || m_wake) {
        m_wake = false;
        return nullptr;
    }
    std::unique_ptr<CDiggerTask> task = std::move(m_tasks.front());
    m_tasks.pop_front();
    ++m_taken;
    return task;
}

void CTaskQueue::TaskHanded()
{
    std::lock_guard lock(m_lock);
    --m_taken;
}

void CTaskQueue::clearLocked()
{
    m_state = kClearing;
    for (auto& task : m_tasks)
        task->ReleaseContex();
    m_tasks.clear();
    m_wake = true;
}

void CTaskQueue::Clear()
{
    {
        std::lock_guard lock(m_lock);
        if (m_state == kShutDown)
            return;
        clearLocked();
        m_state = kRunning;
    }
    m_changed.notify_all();
}

void CTaskQueue::ResetWake()
{
    std::lock_guard lock(m_lock);
    // A wake that no WaitPop consumed would otherwise end the next round at once.
    m_wake = false;
}

void CTaskQueue::Shutdown()
{
    {
        std::lock_guard lock(m_lock);
        clearLocked();
        m_state = kShutDown;
    }
    m_changed.notify_all();
}

int CTaskQueue::TakenCount() const
{
    std::lock_guard lock(m_lock);
    return m_taken;
}

int CTaskQueue::Count() const
{
    std::lock_guard lock(m_lock);
    return int(m_tasks.size());
}
