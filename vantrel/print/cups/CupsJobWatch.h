#pragma once
// Follows a job sent to a CUPS queue to its end: a job counts as printed only once the server has completed
// it, never because it was accepted.
#include <QString>

enum class CupsJobEnd {
    Completed,  // the server completed the job
    Failed,     // stopped, cancelled or aborted by the server, or waiting on a stopped queue (a failing
                // printer stops its queue by default), or purged with its deleted queue
    TimedOut,   // still pending, held or processing when the wait ran out
};

// Polls the job `id` of `queue` until it ends, at most `boundMs` milliseconds of real time (the server's
// filters and backend take their time whatever clock a caller has installed). A server that
// keeps no job history forgets a completed job at once: a job it no longer knows has completed while its
// queue is still there, and has not when the queue is gone (its jobs were purged with it).
CupsJobEnd AwaitCupsJobEnd(const QString& queue, int id, int boundMs);
