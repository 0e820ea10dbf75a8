#include "platform/framework/ReadingBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Readers started together, each holding its file's share while it reads (long enough for the others to
// start): the most of them reading at once, and whether several ever read more bytes together than the budget.
struct Readings {
    int most = 0;
    bool overBudget = false;
};

Readings ReadTogether(qint64 budget, const std::vector<qint64>& files)
{
    CReadingBudget readings(budget);
    std::mutex lock;
    int now = 0;
    qint64 bytesNow = 0;
    Readings seen;
    {
        std::vector<std::jthread> readers;
        for (const qint64 bytes : files) {
            readers.emplace_back([&, bytes] {
                const std::shared_ptr<const void> hold = readings.Hold(bytes);
                {
                    const std::lock_guard guard(lock);
                    ++now;
                    bytesNow += bytes;
                    seen.most = std::max(seen.most, now);
                    seen.overBudget = seen.overBudget || (now > 1 && bytesNow > budget);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const std::lock_guard guard(lock);
                --now;
                bytesNow -= bytes;
            });
        }
    }  // joined
    return seen;
}

TEST(ReadingBudget, ReadingsAtOnceStayWithinTheBudgetAndALargeFileReadsAlone)
{
    struct Case {
        qint64 budget;
        std::vector<qint64> files;
        int mostAtOnce;
    };
    const Case cases[] = {
        {100, {60, 60, 60}, 1},
        {100, {50, 50, 50, 50}, 2},
        {100, {30, 30, 500, 30}, 3},  // the file past the budget waits until nothing else is read
        {0, {1, 1, 1}, 1},
        {100, {0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << c.budget << ", " << c.files.size() << " files");
        const Readings seen = ReadTogether(c.budget, c.files);
        EXPECT_FALSE(seen.overBudget);
        EXPECT_LE(seen.most, c.mostAtOnce);
        if (c.mostAtOnce > 1) {
            EXPECT_GT(seen.most, 1) << "readings that fit go together";
        }
    }
}

TEST(ReadingBudget, AHoldGivesItsBytesBackAfterTheBudgetIsGone)
{
    std::shared_ptr<const void> hold;
    {
        CReadingBudget readings(10);
        hold = readings.Hold(8);
    }
    hold.reset();  // the shared count outlives the budget (checked by the address sanitizer)
    CReadingBudget readings(10);
    const std::shared_ptr<const void> first = readings.Hold(8);
    const std::shared_ptr<const void> copy = first;
    EXPECT_TRUE(copy);
}

TEST(ReadingBudget, ReadersAreAsManyAsCanReadTheLargestFileAtOnce)
{
    struct Case {
        qint64 budget, largest;
        int most, readers;
    };
    const Case cases[] = {
        {32, 10, 8, 3}, {32, 16, 8, 2}, {32, 17, 8, 1}, {32, 400, 8, 1}, {32, 0, 8, 8}, {32, 1, 0, 1}, {0, 5, 8, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CReadingBudget(c.budget).Readers(c.largest, c.most), c.readers)
            << c.budget << " " << c.largest << " " << c.most;
}

}  // namespace
