#pragma once
// One batch of drawings through the extraction engine (load, add, extract), timed as the user-interface
// thread sees it: from the first post to the batch-done message. Shared by the engine and DWG benchmarks.
#include <QStringList>

namespace enginebench {

struct BatchResult {
    double seconds = 0;  // per batch
    int loaded = 0;      // drawings loaded in the last batch
    bool started = true;
};

// Runs the batch `repeat` times with `workers` workers.
BatchResult RunBatch(const QStringList& paths, int workers, int repeat);

}  // namespace enginebench
