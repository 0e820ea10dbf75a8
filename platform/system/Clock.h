#pragma once
// Time and sleeping behind one injectable service, so engines and polling loops are tested without waiting.
#include <QDateTime>
#include <vector>

namespace sys {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual qint64 tickMs() const = 0;  // monotonic milliseconds
    virtual void sleepMs(int ms) = 0;
};

class RealClock : public Clock {
public:
    QDateTime now() const override;
    qint64 tickMs() const override;
    void sleepMs(int ms) override;
};

// Time moves only when a test sleeps or advances it.
class ScriptedClock : public Clock {
public:
    QDateTime current = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    qint64 tick = 0;
    std::vector<int> sleeps;

    QDateTime now() const override { return current.addMSecs(tick); }
    qint64 tickMs() const override { return tick; }
    void sleepMs(int ms) override
    {
        sleeps.push_back(ms);
        tick += ms;
    }
};

Clock& clock();
void setClock(Clock* c);  // nullptr restores the real clock; not owned

// Installs a clock for the life of a scope (tests), so an early return never leaves a dead one installed.
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) { setClock(&c); }
    ~ScopedClock() { setClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace sys
