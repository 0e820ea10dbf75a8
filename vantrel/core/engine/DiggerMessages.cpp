/*
 * Carries results from the engine threads to the handler's thread through a locked queue. A post
 * appends the message and calls the wake-up, which makes the notifier deliver a slice. Each
 * message raises the shared undelivered count when built and lowers it when destroyed, so the
 * count stays right whether the message was delivered or dropped.
 */
#include "vantrel/core/engine/DiggerMessages.h"

#include "vantrel/core/engine/DiggerTask.h"

#include <QElapsedTimer>
#include <QTimer>


CDiggerMessage::CDiggerMessage(DiggerMessageId id, std::unique_ptr<CDiggerTask> task, CDiggerTaskDocument* client,
                               UndeliveredCount count)
    : m_id(id), m_task(std::move(task)), m_client(client), m_count(std::move(count))
{
    if (m_count)
        m_count->fetch_add(1);
}

CDiggerMessage CDiggerMessage::TaskDone(std::unique_ptr<CDiggerTask> task, UndeliveredCount count)
{
    return CDiggerMessage(WM_DIGGER_TASK_DONE, std::move(task), nullptr, std::move(count));
}

CDiggerMessage CDiggerMessage::BatchMessage(DiggerMessageId id, CDiggerTaskDocument* client, UndeliveredCount count)
{
    return CDiggerMessage(id, nullptr, client, std::move(count));
}

// Moving empties the other message's task and count, so its destructor neither releases the
// context nor counts down a second time.
CDiggerMessage::CDiggerMessage(CDiggerMessage&& other) noexcept
    : m_id(other.m_id), m_task(std::move(other.m_task)), m_client(other.m_client), m_count(std::move(other.m_count))
{
}

CDiggerMessage::~CDiggerMessage()
{
    // Destroying a task leaves its context alone, so it is released here. The count falls last:
    // once it reaches zero, no message still holds a context.
    if (m_task)
        m_task->ReleaseContex();
    if (m_count)
        m_count->fetch_sub(1);
}

void CDiggerMessage::Deliver(CDiggerMessageHandler& handler)
{
    switch (m_id) {
    case WM_DIGGER_TASK_DONE:
        handler.OnTaskDone(*m_task);
        break;
    case WM_DIGGER_TASKS_DONE:
        handler.OnTasksDone(m_client);
        break;
    case WM_DIGGER_TASKS_CANCELED:
        handler.OnTasksCanseled(m_client);
        break;
    }
}

void CDiggerMessageQueue::PostDiggerMessage(CDiggerMessage message)
{
    {
        std::lock_guard lock(m_lock);
        m_messages.push_back(std::move(message));
        if (m_wakeUp)
            m_wakeUp();
    }
    m_posted.notify_all();
}

void CDiggerMessageQueue::SetWakeUp(std::function<void()> wakeUp)
{
    std::lock_guard lock(m_lock);
    m_wakeUp = std::move(wakeUp);
}

int CDiggerMessageQueue::DeliverPending(int budgetMs)
{
    QElapsedTimer spent;
    spent.start();
    int delivered = 0;
    // A budget of 10 ms lets a message begun at 9 ms finish, then stops; a budget of 0 delivers
    // nothing.
    while (budgetMs < 0 || spent.elapsed() < budgetMs) {
        std::unique_lock lock(m_lock);
        if (m_messages.empty())
            return delivered;
        CDiggerMessage message = std::move(m_messages.front());
        m_messages.pop_front();
        // The handler runs unlocked, so workers can go on posting and the handler may use the
        // mailbox itself.
        lock.unlock();
        // Without a handler the message is still taken, counted and destroyed, which releases its
        // context.
        if (m_handler)
            message.Deliver(*m_handler);
        ++delivered;
    }
    return delivered;
}

bool CDiggerMessageQueue::WaitForMessage(int timeoutMs)
{
    std::unique_lock lock(m_lock);
    const auto queued = [this] { return !m_messages.empty(); };
    if (timeoutMs >= 0)
        return m_posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), queued);
    m_posted.wait(lock, queued);
    return true;
}

int CDiggerMessageQueue::PendingCount() const
{
    std::lock_guard lock(m_lock);
    return int(m_messages.size());
}

CDiggerMailboxNotifier::CDiggerMailboxNotifier(CDiggerMessageQueue& mailbox)
    : m_mailbox(mailbox), m_wake([this] { DeliverSlice(); })
{
    m_mailbox.SetWakeUp([this] { m_wake.Wake(); });
}

// One slice a turn: the wakes that come meanwhile leave their messages to the next slice, which waits for a
// timer of its own (not a posted event, which the loop would serve before input).
void CDiggerMailboxNotifier::DeliverSlice()
{
    if (m_bResuming)
        return;
    m_bResuming = true;
    m_mailbox.DeliverPending(kSliceMs);
    QTimer::singleShot(1, &m_resume, [this] {
        m_bResuming = false;
        // Wakes during the pause returned early, so messages left over or newly posted are picked
        // up here.
        if (m_mailbox.PendingCount() > 0)
            DeliverSlice();
    });
}

// Clearing takes the mailbox lock, so a post already calling the wake-up finishes before the
// members go.
CDiggerMailboxNotifier::~CDiggerMailboxNotifier() { m_mailbox.SetWakeUp({}); }
