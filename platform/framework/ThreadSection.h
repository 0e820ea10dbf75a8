#pragma once
// The lock of the engines and panes: re-entrant on the thread that holds it, like the critical section it
// replaces, and a scope guard for it.
#include <mutex>

class SingleThreadSection {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class SingleThreadGuard {
public:
    explicit SingleThreadGuard(SingleThreadSection& section) : m_section(section) { m_section.Enter(); }
    ~SingleThreadGuard() { m_section.Leave(); }
    SingleThreadGuard(const SingleThreadGuard&) = delete;
    SingleThreadGuard& operator=(const SingleThreadGuard&) = delete;

private:
    SingleThreadSection& m_section;
};
