// 200 DXF drawings through the extraction engine (load and extract) with 1, 2, 4 and 8 workers. Prints the
// speed-up over one worker and the number of cores the machine has: the speed-up cannot pass that number.
#include "bench/engine/EngineBatch.h"
#include "vantrel/core/engine/tests/EngineFixtures.h"

#include "platform/framework/UserPreference.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <chrono>
#include <thread>

namespace {

constexpr int kFiles = 200;
constexpr int kEntities = 3000;

const QStringList& Drawings()
{
    static QTemporaryDir dir;
    static const QStringList paths = [] {
        QStringList list;
        for (int i = 0; i < kFiles; ++i) {
            list << dir.filePath(QStringLiteral("bench-%1.dxf").arg(i));
            enginetest::WriteDxf(list.last(), kEntities);
        }
        return list;
    }();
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

}  // namespace
