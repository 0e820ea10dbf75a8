#pragma once
// Drawing files read at once across a program's readers (the engine's workers, a task's drawings read back,
// output reading released drawings again) stay within a budget of bytes: a reading holds several times its
// file's size, so a task of large drawings peaks with a few of them rather than with every thread. A reading
// alone always goes, however large its file.
#include <QtGlobal>

#include <condition_variable>
#include <memory>
#include <mutex>

class CReadingBudget {
public:
    explicit CReadingBudget(qint64 budgetBytes);

    // How many threads, at most `most`, to read files of up to `largestFile` bytes on: as many as can read
    // at once. The allocator keeps what a thread freed in that thread's pool, so a reading that moves to
    // another thread grows another pool; a few threads taking turns reuse theirs.
    int Readers(qint64 largestFile, int most) const;
    // Waits until `bytes` more fit beside the readings held (at once when none is), then holds them; the
    // bytes come back when the last copy of the hold goes, also after this object is gone. A reader that
    // holds one reading and asks for another may wait for itself: let the first go before.
    std::shared_ptr<const void> Hold(qint64 bytes);

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable returned;
        qint64 held = 0;
        int readings = 0;
    };
    const qint64 m_budget;
    const std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
