#include "platform/framework/WholeDrawings.h"

CWholeDrawings::CWholeDrawings(qint64 budgetBytes)
    : m_left(std::make_shared<std::atomic<qint64>>(std::max<qint64>(0, budgetBytes)))
{
}

std::shared_ptr<const void> CWholeDrawings::TryHold(qint64 bytes)
{
    if (bytes < 0)
        return nullptr;
    qint64 left = m_left->load();
    do {
        if (bytes > left)
            return nullptr;
    } while (!m_left->compare_exchange_weak(left, left - bytes));
    // The hold owns a share of the counter, so the bytes return whenever the last view port lets it go.
    return std::shared_ptr<const void>(m_left.get(), [left = m_left, bytes](const void*) { *left += bytes; });
}
