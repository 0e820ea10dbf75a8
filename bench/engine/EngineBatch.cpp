/*
 * Posts drawings to a parallel engine as one batch and times it until the batch-done message
 * arrives. TimeBatches calls RunBatch once per iteration; RunBatch sets up a counter, a mailbox
 * and an engine, then has PostBatchAndWait post the paths and deliver the messages. Delivery
 * updates the counter, which ends the wait. Starting the engine stays outside the seconds RunBatch
 * reports.
 */
#include "bench/engine/EngineBatch.h"

#include "vantrel/core/engine/tests/EngineFixtures.h"

#include <chrono>
#include <thread>

namespace enginebench {
namespace {

// Takes the results as the user-interface thread would: the loaded drawings are dropped with the message.
class BatchCounter : public CDiggerMessageHandler {
public:
    void OnTaskDone(CDiggerTask& task) override { loaded += task.m_pContex && task.m_pContex->m_pDrawingDoc; }
    void OnTasksDone(CDiggerTaskDocument*) override { done = true; }
    void OnTasksCanseled(CDiggerTaskDocument*) override {}
    int loaded = 0;
    bool done = false;
};

}  // namespace

void PostBatchAndWait(CParallelDiggerManager& engine, CDiggerMessageQueue& mailbox, const QStringList& paths,
                      const bool& done)
{
    engine.BeginPost(true, nullptr);
    for (const QString& path : paths)
        CDiggerTask(path, kDiggerLoad | kDiggerAdd | kDiggerExtract, new CMyDiggerContex(nullptr, nullptr)).Post(engine);
    engine.EndPost();
    // `done` refers to the handler's own field, so the loop sees it change once the batch-done
    // message is delivered; a wait that ends without that message goes round again.
    while (!done) {
        mailbox.WaitForMessage(60000);
        mailbox.DeliverPending();
    }
}

BatchResult RunBatch(const QStringList& paths, int workers, int repeat)
{
    BatchResult result;
    BatchCounter counter;
    CDiggerMessageQueue mailbox(&counter);
    CDiggerEngineOptions options;
    options.workerCount = workers;
    CParallelDiggerManager engine(&mailbox, options);
    if (engine.Initial() != 0) {
        result.started = false;
        return result;
    }
    engine.StartDispatching();
    for (int i = 0; i < repeat; ++i) {
        // Reset in place, since the mailbox holds this counter's address. A `done` left true by
        // the batch before would end the next wait at once.
        counter = BatchCounter();
        const auto start = std::chrono::steady_clock::now();
        PostBatchAndWait(engine, mailbox, paths, counter.done);
        result.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.loaded = counter.loaded;
    }
    result.seconds /= std::max(1, repeat);
    return result;
}

int TimeBatches(benchmark::State& state, const QStringList& paths, double& oneWorkerSeconds)
{
    const int workers = int(state.range(0));
    double seconds = 0;
    int loaded = 0;
    for (auto _ : state) {
        const BatchResult batch = RunBatch(paths, workers, 1);
        if (!batch.started) {
            state.SkipWithError("the engine did not start");
            return -1;
        }
        seconds += batch.seconds;
        loaded = batch.loaded;
    }
    const double perBatch = seconds / double(state.iterations());
    if (workers == 1)
        oneWorkerSeconds = perBatch;
    // The run with one worker has to come first, or there is no `speedup`: 8 s with one worker and
    // 2 s now give 4.
    if (oneWorkerSeconds > 0)
        state.counters["speedup"] = oneWorkerSeconds / perBatch;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    return loaded;
}

}  // namespace enginebench
