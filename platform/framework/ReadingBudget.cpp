/*
 * Limits concurrent file reading by bytes, with waiting readers woken whenever a hold is released.
 */
#include "platform/framework/ReadingBudget.h"

#include <algorithm>

CReadingBudget::CReadingBudget(qint64 budgetBytes) : m_budget(std::max<qint64>(0, budgetBytes)) {}

int CReadingBudget::Readers(qint64 largestFile, int most) const
{
    // Budget 100 and largest file 30 give 3 readers; a file of 200 gives 0, raised to 1.
    const qint64 fit = m_budget / std::max<qint64>(1, largestFile);
    return int(std::clamp<qint64>(fit, 1, std::max(1, most)));
}

std::shared_ptr<const void> CReadingBudget::Hold(qint64 bytes)
{
    bytes = std::max<qint64>(0, bytes);  // a file past the budget waits until nothing else is read
    Shared& shared = *m_shared;
    {
        std::unique_lock lock(shared.lock);
        // Subtracting avoids overflow for huge sizes. Readings are counted separately because
        // zero-byte holds leave held at 0.
        shared.returned.wait(lock, [&] { return shared.readings == 0 || shared.held <= m_budget - bytes; });
        shared.held += bytes;
        ++shared.readings;
    }
    return std::shared_ptr<const void>(m_shared.get(), [owner = m_shared, bytes](const void*) {
        {
            const std::lock_guard lock(owner->lock);
            owner->held -= bytes;
            --owner->readings;
        }
        owner->returned.notify_all();
    });
}
