#pragma once
// Runs work(0) .. work(count - 1) on at most `threads` threads (0: no limit) and one per core, the calling
// thread among them, and returns once every call has ended. A single call stays on the calling thread. Calls
// may end in any order; what one throws is the caller's to catch inside work (an escaping exception ends the
// program).
#include <QtGlobal>

#include <functional>

void ParallelEach(int count, const std::function<void(int)>& work, int threads = 0);

class CReadingBudget;

// Threads to read or paint drawing files of `total` bytes together on, the largest of `largest` bytes: as
// many as the files are worth (one per 256 KiB: a thread's start with its own font and format caches costs
// about what reading or painting that much does, so a few small drawings go faster, and for less processor
// time, on one or two threads), at most `most`, and as many as can read the largest at once within
// `budget` (CReadingBudget::Readers; none: no such limit). At least one.
int ReadingThreads(const CReadingBudget* budget, qint64 largest, qint64 total, int most);
