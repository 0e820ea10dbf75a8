/*
 * Sizes a group of threads by the bytes to be handled and hands out indices through one shared
 * atomic counter, so a thread that ends a short call early simply takes the next index.
 */
#include "vantrel/core/ParallelEach.h"

#include "platform/framework/ReadingBudget.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

int ReadingThreads(const CReadingBudget* budget, qint64 largest, qint64 total, int most)
{
    constexpr qint64 kBytesPerThread = qint64(256) << 10;
    // The inner max keeps the upper bound at 1 when most is 0. 100 KiB gives 1 thread, 1 MiB gives
    // 4 unless most is lower.
    const int worth = int(std::clamp<qint64>(total / kBytesPerThread, 1, std::max(1, most)));
    return budget ? budget->Readers(largest, worth) : worth;
}

void ParallelEach(int count, const std::function<void(int)>& work, int threads)
{
    std::atomic<int> next{0};
    const auto take = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    const int most = threads > 0 ? std::min(threads, cores) : cores;
    {
        std::vector<std::jthread> helpers;
        for (int i = 1; i < std::min(count, most); ++i) {
            try {
                helpers.emplace_back(take);
            } catch (const std::system_error&) {
                break;  // fewer threads do the same work
            }
        }
        take();
    }  // joined
}
