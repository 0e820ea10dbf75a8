#pragma once
// The engine's blocking first-in-first-out queue of posted tasks. One consumer (the dispatcher) waits in
// WaitPop; Clear empties the queue and makes the waiting (or the next) WaitPop give null, which ends the
// dispatcher's round.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class CDiggerTask;

class CTaskQueue {
public:
    enum State { kInvalid = 0, kRunning = 1, kClearing = 2, kShutDown = 3 };

    CTaskQueue() = default;
    ~CTaskQueue();  // as Shutdown
    CTaskQueue(const CTaskQueue&) = delete;
    CTaskQueue& operator=(const CTaskQueue&) = delete;

    // False (the task is handed back) once shut down.
    bool Push(std::unique_ptr<CDiggerTask>& task);
    // The first task; null when woken by Clear or Shutdown. A task taken counts until TaskHanded.
    std::unique_ptr<CDiggerTask> WaitPop();
    // The consumer has handed a taken task on (or dropped it).
    void TaskHanded();
    // Releases the contexts of the waiting tasks and deletes them; wakes the consumer with null.
    void Clear();
    // Forgets a wake-up nobody consumed (the round it was meant for has ended).
    void ResetWake();
    void Shutdown();

    // Tasks waiting, and tasks taken but not yet handed on.
    int Count() const;
    int TakenCount() const;

private:
    void clearLocked();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    State m_state = kRunning;
    int m_taken = 0;
    bool m_wake = false;
    std::deque<std::unique_ptr<CDiggerTask>> m_tasks;
};
