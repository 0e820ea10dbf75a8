#pragma once
// Memory the allocator keeps after it was freed: glibc holds freed memory in each thread's pool (arena) and
// returns it to the system only when asked, so after a batch read on worker threads, or a task closed,
// the process would stay at its peak size.
namespace sys {

// Returns the freed memory of every pool to the system (malloc_trim). Takes milliseconds on a large heap:
// call it where a batch or a task has just ended, not per drawing.
void ReturnFreedMemory();

}  // namespace sys
