#pragma once
// Runs work(0) .. work(count - 1) on at most `threads` threads and one per core, the calling thread among
// them, and returns once every call has ended. A single call stays on the calling thread. Calls may end in any order;
// what one throws is the caller's to catch inside work (an escaping exception ends the program).
#include <QtGlobal>

#include <functional>

void ParallelEach(int count, const std::function<void(int)>& work, int threads = 0);

// Threads worth starting for reading or painting drawing files of `bytes` together: one per 256 KiB, at
// least one. A thread's start with its own font and format caches costs about what reading or painting that
// much does, so a few small drawings go faster, and for less processor time, on one or two threads.
int ThreadsWorthFor(qint64 bytes);
