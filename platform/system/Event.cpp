/*
 * Implements the events on one mutex and one condition variable shared by all of them. Setting an
 * event wakes every waiter, and each checks its own events again under the lock. A wait that
 * succeeds clears its automatic events before it releases that lock, so no other waiter can take
 * the same signal.
 */
#include "platform/system/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sys {
namespace {

// One lock for all events keeps waits on several events simple and race-free; events are few and
// signalled rarely, so the shared lock costs nothing that matters.
std::mutex g_mutex;
std::condition_variable g_changed;

template <typename Ready>
bool waitUntil(std::unique_lock<std::mutex>& lock, int timeoutMs, Ready ready)
{
    // Any negative time-out waits for ever; 0 checks the state once.
    if (timeoutMs < 0) {
        g_changed.wait(lock, ready);
        return true;
    }
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace

Event::Event(bool manualReset, bool initiallySet) : m_manual(manualReset), m_set(initiallySet) {}

void Event::set()
{
    {
        std::lock_guard lock(g_mutex);
        m_set = true;
    }
    // Waiters on different events share this condition, so waking just one could pick a thread
    // whose event is still unset.
    g_changed.notify_all();
}

void Event::reset()
{
    std::lock_guard lock(g_mutex);
    m_set = false;
}

bool Event::isSet() const
{
    std::lock_guard lock(g_mutex);
    return m_set;
}

bool Event::wait(int timeoutMs)
{
    Event* self = this;
    return waitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

int Event::waitAny(std::span<Event* const> events, int timeoutMs)
{
    std::unique_lock lock(g_mutex);
    int found = -1;
    const bool ok = waitUntil(lock, timeoutMs, [&] {
        // The lowest index wins when several are set; the others stay set for later waits.
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i]->m_set) {
                found = int(i);
                return true;
            }
        return false;
    });
    if (!ok)
        return -1;
    if (!events[found]->m_manual)
        events[found]->m_set = false;
    return found;
}

bool Event::waitAll(std::span<Event* const> events, int timeoutMs)
{
    std::unique_lock lock(g_mutex);
    // An empty list succeeds at once here, while in waitAny it can only time out.
    const bool ok = waitUntil(lock, timeoutMs, [&] {
        for (Event* e : events)
            if (!e->m_set)
                return false;
        return true;
    });
    if (ok)
        for (Event* e : events)
            if (!e->m_manual)
                e->m_set = false;
    return ok;
}

}  // namespace sys
