#pragma once
// Win32-style events for the engines and worker threads: manual or automatic reset, and waits for one,
// any or all of several with a time-out. An automatic-reset event wakes one waiter and clears itself.
#include <span>

namespace sys {

class Event {
public:
    static constexpr int kInfinite = -1;

    explicit Event(bool manualReset = false, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    bool isSet() const;

    // True when signalled within the time-out (kInfinite waits for ever).
    bool wait(int timeoutMs = kInfinite);

    // Index of the first signalled event, or -1 on time-out.
    static int waitAny(std::span<Event* const> events, int timeoutMs = kInfinite);
    // True when all were signalled at once within the time-out; automatic ones are then cleared together.
    static bool waitAll(std::span<Event* const> events, int timeoutMs = kInfinite);

private:
    bool m_manual;
    bool m_set;
};

}  // namespace sys
