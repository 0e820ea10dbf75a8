#pragma once
// Wakes the thread an object lives on from any other thread. Wake() adds to an eventfd that the owning
// thread's event loop watches; there the callback runs once per wake. Workers never touch Qt's posted-event
// list, whose lock ThreadSanitizer cannot see, and the eventfd's write and read order what the waker did
// before Wake() ahead of the callback, also for ThreadSanitizer.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace sys {

class ThreadWake {
public:
    // Made on the thread whose event loop runs `woken`, which must not destroy this object.
    explicit ThreadWake(std::function<void()> woken);
    ~ThreadWake();
    ThreadWake(const ThreadWake&) = delete;
    ThreadWake& operator=(const ThreadWake&) = delete;

    // Any thread; returns at once. Wakes still queued when the object goes are dropped.
    void Wake() const;

private:
    void Drain();

    int m_fd;
    std::function<void()> m_woken;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace sys
