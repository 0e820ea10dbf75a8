/*
 * Hands out the installed clock through an atomic pointer, or the real one while that is null.
 */
#include "platform/system/Clock.h"

#include <QThread>
#include <atomic>
#include <chrono>

namespace sys {
namespace {
RealClock g_real;
std::atomic<Clock*> g_clock{nullptr};
}  // namespace

QDateTime RealClock::now() const { return QDateTime::currentDateTime(); }

qint64 RealClock::tickMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A negative wait cast to unsigned would become a huge one, so it counts as 0.
void RealClock::sleepMs(int ms) { QThread::msleep(ulong(std::max(ms, 0))); }

Clock& clock()
{
    Clock* c = g_clock.load();
    return c ? *c : g_real;
}

void setClock(Clock* c) { g_clock.store(c); }

}  // namespace sys
