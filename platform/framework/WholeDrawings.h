#pragma once
// Drawings kept whole once their information is read, while their files together stay within a budget of
// bytes: output of a drawing kept whole needs no second read of its file, and a task of many or large
// drawings still holds no more than the budget of them. The threads that extract share it.
#include <QtGlobal>

#include <atomic>
#include <memory>

class CWholeDrawings {
public:
    explicit CWholeDrawings(qint64 budgetBytes);

    // A hold on `bytes` of the budget, or null when they do not fit; the bytes come back when the last copy
    // of the hold goes, also after this object is gone.
    std::shared_ptr<const void> TryHold(qint64 bytes);

private:
    std::shared_ptr<std::atomic<qint64>> m_left;
};
