#pragma once
// The engine's results on their way to the user-interface thread. Engine threads post messages (they never
// wait for the user interface); the user-interface thread delivers them in posting order to its handler.
// A task-done message owns its task and the task's context: when it is dropped undelivered, the context is
// released. While any message is undelivered the engine does not count as idle.
#include "platform/system/ThreadWake.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>

class CDiggerTask;
class CDiggerTaskDocument;

// The numeric ids the window messages had (WM_USER + 259 to 261).
enum DiggerMessageId : int {
    WM_DIGGER_TASK_DONE = 0x400 + 259,
    WM_DIGGER_TASKS_DONE = 0x400 + 260,
    WM_DIGGER_TASKS_CANCELED = 0x400 + 261,
};

// The main frame's handlers, run on the user-interface thread.
class CDiggerMessageHandler {
public:
    virtual ~CDiggerMessageHandler() = default;
    // The task (and its context) is valid during the call; whatever the handler leaves in the context is
    // released afterwards.
    virtual void OnTaskDone(CDiggerTask& task) = 0;
    virtual void OnTasksDone(CDiggerTaskDocument* client) = 0;
    virtual void OnTasksCanseled(CDiggerTaskDocument* client) = 0;
};

// Counts messages posted and not yet delivered; shared by the engine and its messages, so a message may
// outlive the engine.
using UndeliveredCount = std::shared_ptr<std::atomic<int>>;

class CDiggerMessage {
public:
    static CDiggerMessage TaskDone(std::unique_ptr<CDiggerTask> task, UndeliveredCount count);
    static CDiggerMessage BatchMessage(DiggerMessageId id, CDiggerTaskDocument* client, UndeliveredCount count);
    CDiggerMessage(CDiggerMessage&&) noexcept;
    CDiggerMessage& operator=(CDiggerMessage&&) = delete;
    ~CDiggerMessage();

    void Deliver(CDiggerMessageHandler& handler);

private:
    CDiggerMessage(DiggerMessageId id, std::unique_ptr<CDiggerTask> task, CDiggerTaskDocument* client,
                   UndeliveredCount count);

    DiggerMessageId m_id;
    std::unique_ptr<CDiggerTask> m_task;
    CDiggerTaskDocument* m_client;
    UndeliveredCount m_count;
};

// Where the engine posts: the application's main window.
class CDiggerMessageTarget {
public:
    virtual ~CDiggerMessageTarget() = default;
    // Called on any thread; returns at once.
    virtual void PostDiggerMessage(CDiggerMessage message) = 0;
};

// A first-in-first-out mailbox the user-interface thread drains: in the application through a
// CDiggerMailboxNotifier on its event loop; tests drain it themselves.
class CDiggerMessageQueue : public CDiggerMessageTarget {
public:
    explicit CDiggerMessageQueue(CDiggerMessageHandler* handler = nullptr) : m_handler(handler) {}
    void SetHandler(CDiggerMessageHandler* handler) { m_handler = handler; }
    // Called after each post on the posting thread, under the mailbox lock: it must return at once.
    void SetWakeUp(std::function<void()> wakeUp);

    void PostDiggerMessage(CDiggerMessage message) override;
    // Delivers, one at a time and without the lock, every message queued, or those that fit in the budget
    // (milliseconds; negative: none; the message under way is finished); the number delivered.
    int DeliverPending(int budgetMs = -1);
    // Blocks until a message is queued or the time-out (milliseconds; negative: none) passed; true when one
    // is queued.
    bool WaitForMessage(int timeoutMs = -1);
    int PendingCount() const;

private:
    CDiggerMessageHandler* m_handler;
    std::function<void()> m_wakeUp;
    mutable std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<CDiggerMessage> m_messages;
};

// Delivers a mailbox's messages on the thread it lives on (the user-interface thread): each post wakes it
// through the Qt event loop. Messages are delivered in slices of about 10 ms with the rest left for a later
// turn of the loop, so input, timers and paints are served between slices however fast the workers post.
// Make it a member of the main frame, declared after the mailbox and before the engine.
class CDiggerMailboxNotifier {
public:
    static constexpr int kSliceMs = 10;

    explicit CDiggerMailboxNotifier(CDiggerMessageQueue& mailbox);
    ~CDiggerMailboxNotifier();
    CDiggerMailboxNotifier(const CDiggerMailboxNotifier&) = delete;
    CDiggerMailboxNotifier& operator=(const CDiggerMailboxNotifier&) = delete;

private:
    void DeliverSlice();

    CDiggerMessageQueue& m_mailbox;
    sys::ThreadWake m_wake;
    QObject m_resume;  // the context of the queued next slice: gone with the notifier
    bool m_bResuming = false;
};
