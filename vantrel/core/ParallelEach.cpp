#include "vantrel/core/ParallelEach.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <system_error>
#include <thread>
#include <vector>

int ThreadsWorthFor(qint64 bytes)
{
    constexpr qint64 kBytesPerThread = qint64(256) << 10;
    return int(std::clamp<qint64>(bytes / kBytesPerThread, 1, INT_MAX));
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
