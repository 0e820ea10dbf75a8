#pragma once
// One batch of drawings through the extraction engine (load, add, extract), timed as the user-interface
// thread sees it: from the first post to the batch-done message. Shared by the engine and DWG benchmarks.
#include "vantrel/core/engine/DiggerMessages.h"
#include "vantrel/core/engine/ParallelDiggerManager.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace enginebench {

struct BatchResult {
    double seconds = 0;  // per batch
    int loaded = 0;      // drawings loaded in the last batch
    bool started = true;
};

// Posts one batch of the paths (load, add and extract) and delivers the engine's messages until `done`.
void PostBatchAndWait(CParallelDiggerManager& engine, CDiggerMessageQueue& mailbox, const QStringList& paths,
                      const bool& done);

// Runs the batch `repeat` times with `workers` workers.
BatchResult RunBatch(const QStringList& paths, int workers, int repeat);

// One batch per benchmark iteration with state.range(0) workers; sets the counters `speedup` (against the
// run with one worker, whose time per batch is kept in `oneWorkerSeconds`) and `cores`. The drawings loaded
// in the last batch; -1 when the engine did not start (the run is then marked as failed).
int TimeBatches(benchmark::State& state, const QStringList& paths, double& oneWorkerSeconds);

}  // namespace enginebench
