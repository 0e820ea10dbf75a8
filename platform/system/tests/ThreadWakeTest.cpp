// Wakes from worker threads reach the owning thread's event loop, once each, with what the workers wrote
// before waking visible there (run under ThreadSanitizer).
#include "platform/system/ThreadWake.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(ThreadWake, EveryWakeOfEveryThreadRunsTheCallbackOnceOnTheOwningThread)
{
    constexpr int kThreads = 6, kWakes = 200;
    std::vector<int> written(kThreads * kWakes, 0);  // each slot written by one worker before its wake
    const std::thread::id owner = std::this_thread::get_id();
    QEventLoop loop;
    int calls = 0;
    long long sum = 0;
    sys::ThreadWake wake([&] {
        EXPECT_EQ(std::this_thread::get_id(), owner);
        if (++calls < kThreads * kWakes)
            return;
        for (int value : written)  // every worker wrote all its slots before its last wake
            sum += value;
        loop.quit();
    });
    std::vector<std::jthread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kWakes; ++i) {
                written[size_t(t * kWakes + i)] = 1;
                wake.Wake();
            }
        });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    workers.clear();
    EXPECT_EQ(calls, kThreads * kWakes);
    EXPECT_EQ(sum, kThreads * kWakes);
}

TEST(ThreadWake, WakesQueuedWhenTheObjectGoesAreDropped)
{
    int calls = 0;
    {
        sys::ThreadWake wake([&] { ++calls; });
        std::thread([&] { wake.Wake(); }).join();
    }
    QEventLoop().processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(calls, 0);
}

}  // namespace
