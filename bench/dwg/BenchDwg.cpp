// DWG input against its floor, DXF, in the same run: every sample drawing with a DXF twin loaded both ways
// through the drawing kit (the DWG through its converter child process), then a batch of 50 DWG drawings
// through the extraction engine with 1 and 8 workers.
#include "bench/engine/EngineBatch.h"
#include "platform/drawkit/DwgConverter.h"
#include "platform/drawkit/DxfReader.h"
#include "platform/testkit/TestEnv.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>

using namespace drawkit;

namespace {

QString samplesDir() { return QDir(testkit::sourceDir() + "/../shared/samples/dwg").absolutePath(); }

QStringList sampleDrawings()
{
    QStringList paths;
    QDirIterator it(samplesDir(), {"*.dwg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

// Drawings of release R13 on whose .dxf twin is DXF (older ones have a listing of another form beside them).
const QStringList& pairs()
{
    static const QStringList list = [] {
        QStringList found;
        for (const QString& dwg : sampleDrawings()) {
            const QByteArray start = testkit::readFile(QString(dwg).replace(".dwg", ".dxf")).left(16).trimmed();
            if (start.startsWith("0\n") || start.startsWith("0\r"))
                found << dwg;
        }
        return found;
    }();
    return list;
}

double g_dxfSeconds = 0;

// range(0): 0 loads the DXF twins (the floor), 1 the DWG drawings.
void BM_LoadPairs(benchmark::State& state)
{
    if (pairs().isEmpty()) {
        state.SkipWithError("no sample drawings at ../shared/samples/dwg");
        return;
    }
    const bool dwg = state.range(0) == 1;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QString& path : pairs())
            benchmark::DoNotOptimize(dxf::readFile(dwg ? path : QString(path).replace(".dwg", ".dxf")));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perRound = seconds / double(state.iterations());
    if (!dwg)
        g_dxfSeconds = perRound;
    else if (g_dxfSeconds > 0)
        state.counters["dwg/dxf"] = perRound / g_dxfSeconds;
    state.counters["drawings"] = double(pairs().size());
}
BENCHMARK(BM_LoadPairs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The converter's own start (node, the WebAssembly module) on the smallest drawing: what one process per
// drawing pays each time.
void BM_ConverterStart(benchmark::State& state)
{
    const QByteArray tiny = testkit::readFile(testkit::sourceDir() + "/platform/drawkit/tests/fixtures/tiny-r14.dwg");
    for (auto _ : state)
        benchmark::DoNotOptimize(dwg::toDxf(tiny));
}
BENCHMARK(BM_ConverterStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

constexpr int kBatch = 50;
double g_oneWorkerSeconds = 0;

// The first 50 sample drawings that open, through the engine with range(0) workers.
void BM_DwgBatch(benchmark::State& state)
{
    static const QStringList batch = sampleDrawings().mid(0, kBatch);
    if (batch.size() < kBatch) {
        state.SkipWithError("fewer than 50 sample drawings at ../shared/samples/dwg");
        return;
    }
    state.counters["loaded"] = enginebench::TimeBatches(state, batch, g_oneWorkerSeconds);
}
BENCHMARK(BM_DwgBatch)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
