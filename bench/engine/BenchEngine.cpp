// 200 DXF drawings through the extraction engine (load and extract) with 1, 2, 4 and 8 workers. Prints the
// speed-up over one worker and the number of cores the machine has: the speed-up cannot pass that number.
#include "bench/engine/EngineBatch.h"
#include "vantrel/core/engine/tests/EngineFixtures.h"

#include "platform/framework/UserPreference.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <utility>
#include <vector>
#include <chrono>
#include <thread>

namespace {

constexpr int kFiles = 200;
constexpr int kEntities = 3000;

// `files` drawings of `entities` lines each, written once into a folder of their own.
QStringList WriteDrawings(const QTemporaryDir& dir, const QString& stem, int files, int entities)
{
    QStringList list;
    for (int i = 0; i < files; ++i) {
        list << dir.filePath(QStringLiteral("%1-%2.dxf").arg(stem).arg(i));
        enginetest::WriteDxf(list.last(), entities);
    }
    return list;
}

const QStringList& Drawings()
{
    static QTemporaryDir dir;
    static const QStringList paths = WriteDrawings(dir, QStringLiteral("bench"), kFiles, kEntities);
    return paths;
}

double g_oneWorkerSeconds = 0;

void BM_AddDrawings(benchmark::State& state)
{
    const int loaded = enginebench::TimeBatches(state, Drawings(), g_oneWorkerSeconds);
    if (loaded >= 0 && loaded != kFiles)
        state.SkipWithError("a drawing did not load");
    state.counters["files/s"] = benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// The same reading on bare threads, each with its own helper and no engine: the ceiling the engine's
// speed-up is measured against on this machine.
void BM_BareThreads(benchmark::State& state)
{
    const QStringList& paths = Drawings();
    const int threads = int(state.range(0));
    for (auto _ : state) {
        std::atomic<int> next{0}, loaded{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                CDWGFileAcceptHelper helper;
                for (int i = next++; i < kFiles; i = next++) {
                    CMyDiggerContex context(nullptr, nullptr);
                    HlSmartPtr<CDrawingDoc> doc(helper.AcceptFile(paths[i], &context));
                    if (doc && doc->DigInformation(1, MainUserPreference::InforDiggerConfig(), &context) > -100)
                        ++loaded;
                }
            });
        for (std::thread& thread : pool)
            thread.join();
        if (loaded != kFiles)
            state.SkipWithError("a drawing did not load");
    }
}
BENCHMARK(BM_BareThreads)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK(BM_AddDrawings)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

constexpr int kLargeFiles = 16;
constexpr int kLargeEntities = 100000;

const QStringList& LargeDrawings()
{
    static QTemporaryDir dir;
    static const QStringList paths = WriteDrawings(dir, QStringLiteral("large"), kLargeFiles, kLargeEntities);
    return paths;
}

// Takes the results as a task does: it holds every drawing it is given.
class Holder : public CDiggerMessageHandler {
public:
    void OnTaskDone(CDiggerTask& task) override
    {
        if (task.m_pContex && task.m_pContex->m_pDrawingDoc)
            held.emplace_back(std::exchange(task.m_pContex->m_pDrawingDoc, nullptr));
    }
    void OnTasksDone(CDiggerTaskDocument*) override { done = true; }
    void OnTasksCanseled(CDiggerTaskDocument*) override {}
    std::vector<HlSmartPtr<CDrawingDoc>> held;
    bool done = false;
};

// Megabytes the resident size rose to above where it stood while the drawings were read and held.
double HeldPeakMb(const QStringList& paths, int workers, bool keepScreenForm)
{
    Holder holder;
    CDiggerMessageQueue mailbox(&holder);
    CDiggerEngineOptions options;
    options.workerCount = workers;
    options.keepScreenForm = keepScreenForm;
    CParallelDiggerManager engine(&mailbox, options);
    if (engine.Initial() != 0)
        return -1;
    engine.StartDispatching();
    enginetest::ResetPeak();
    const qint64 before = enginetest::StatusKb("VmRSS:");
    enginebench::PostBatchAndWait(engine, mailbox, paths, holder.done);
    return double(enginetest::StatusKb("VmHWM:") - before) / 1024;
}

// The peak of 16 large drawings read and held, as a task holds them, against one of them alone with as many
// workers (`ratio`): each drawing lets go of what only output needs once extracted, so the peak follows the
// workers reading at once, not the drawings held. Argument 1: the program's screen form kept (1) or not (0).
void BM_HeldPeak(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const bool keepScreenForm = state.range(1) != 0;
    for (auto _ : state) {
        const double one = HeldPeakMb(LargeDrawings().mid(0, 1), workers, keepScreenForm);
        const double all = HeldPeakMb(LargeDrawings(), workers, keepScreenForm);
        if (one < 0 || all < 0) {
            state.SkipWithError("the engine did not start");
            return;
        }
        state.counters["oneMB"] = one;
        state.counters["allMB"] = all;
        state.counters["ratio"] = all / one;
    }
}
BENCHMARK(BM_HeldPeak)->ArgsProduct({{1, 8}, {0, 1}})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
