#pragma once
// Runs work(0) .. work(count - 1) on at most `threads` threads and one per core, the calling thread among
// them, and returns once every call has ended. A single call stays on the calling thread. Calls may end in any order;
// what one throws is the caller's to catch inside work (an escaping exception ends the program).
#include <functional>

void ParallelEach(int count, const std::function<void(int)>& work, int threads = 0);
