/*
 * Checks that a successful wait uses up an automatic event while a manual one stays set until
 * reset, also when another thread does the setting, and that the scripted clock advances by the
 * slept time.
 */
#include "platform/system/Clock.h"
#include "platform/system/Event.h"

#include <array>
#include <gtest/gtest.h>
#include <thread>

using sys::Event;

TEST(Event, AutomaticResetWakesOnceManualStaysSet)
{
    Event automatic(false, true);
    EXPECT_TRUE(automatic.wait(0));
    EXPECT_FALSE(automatic.wait(0));
    Event manual(true, false);
    EXPECT_FALSE(manual.wait(10));
    manual.set();
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(manual.wait(0));
    manual.reset();
    EXPECT_FALSE(manual.isSet());
}

TEST(Event, WaitAnyAndAllAcrossThreads)
{
    Event a, b(true);
    std::array<Event*, 2> both{&a, &b};
    // Nothing is set yet, so the wait runs out with -1. Otherwise the result is an index into the
    // array, 1 for b.
    EXPECT_EQ(Event::waitAny(both, 5), -1);
    std::thread t([&] { b.set(); });
    EXPECT_EQ(Event::waitAny(both, Event::kInfinite), 1);
    t.join();
    EXPECT_FALSE(Event::waitAll(both, 5));  // a is still clear
    std::thread u([&] { a.set(); });
    EXPECT_TRUE(Event::waitAll(both, Event::kInfinite));
    u.join();
    EXPECT_FALSE(a.isSet());  // automatic: consumed by the wait
    EXPECT_TRUE(b.isSet());   // manual: stays
}

TEST(Clock, ScriptedClockMovesOnlyWhenSleeping)
{
    sys::ScriptedClock c;
    sys::setClock(&c);
    const qint64 t0 = sys::clock().tickMs();
    sys::clock().sleepMs(128);
    sys::clock().sleepMs(128);
    EXPECT_EQ(sys::clock().tickMs() - t0, 256);
    EXPECT_EQ(c.sleeps, (std::vector<int>{128, 128}));
    // The clock is a local, so the global setting must let go of it before the test returns.
    sys::setClock(nullptr);
}
