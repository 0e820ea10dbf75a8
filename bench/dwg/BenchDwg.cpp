// DWG input against its floors, in the same run: the converter on the smallest drawing, a process per drawing
// against the resident converter; every sample drawing with a DXF twin loaded both ways through the drawing
// kit, and LibreDWG's own read and database form of the same drawings; a batch of 50 DWG drawings through
// the extraction engine with 1 and 8 workers; the larger samples added to a task by `vnt-tool new`, as DWG
// and as their DXF twins.
#include "bench/engine/EngineBatch.h"
#include "platform/drawkit/ChildProcess.h"
#include "platform/drawkit/DwgConverter.h"
#include "platform/drawkit/DxfReader.h"
#include "platform/testkit/TestEnv.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace drawkit;

namespace {

QString samplesDir() { return QDir(testkit::sourceDir() + "/../shared/samples/dwg").absolutePath(); }
QString twinOf(const QString& dwg) { return QString(dwg).replace(".dwg", ".dxf"); }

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
            const QByteArray start = testkit::readFile(twinOf(dwg)).left(16).trimmed();
            if (start.startsWith("0\n") || start.startsWith("0\r"))
                found << dwg;
        }
        return found;
    }();
    return list;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QString tinyDrawing() { return testkit::sourceDir() + "/platform/drawkit/tests/fixtures/tiny-r14.dwg"; }

double g_processSeconds = 0;

// The smallest drawing converted again and again. range(0): 0 starts a converter process per drawing (the
// one-shot form of dwg2dxf.mjs, as every drawing cost before), 1 hands it to the resident converter (after a
// first drawing that starts it). `seconds` is the time a drawing, `process/resident` the ratio of the two.
void BM_SmallestDrawing(benchmark::State& state)
{
    const QByteArray tiny = testkit::readFile(tinyDrawing());
    const bool resident = state.range(0) == 1;
    if (resident)
        dwg::toDxf(tiny);
    double seconds = 0;
    for (auto _ : state)
        seconds += secondsOf([&] {
            if (resident)
                benchmark::DoNotOptimize(dwg::toDxf(tiny));
            else if (runChild(dwg::nodeProgram(), {dwg::converterScript(), "-"}, tiny, 60000).exitCode != 0)
                state.SkipWithError("the converter failed");
        });
    const double perDrawing = seconds / double(state.iterations());
    state.counters["seconds"] = perDrawing;
    if (!resident)
        g_processSeconds = perDrawing;
    else if (g_processSeconds > 0)
        state.counters["process/resident"] = g_processSeconds / perDrawing;
}
BENCHMARK(BM_SmallestDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

double g_dxfSeconds = 0;
double g_floorSeconds = 0;

// LibreDWG's own read and database form of the DWG drawings of the pairs, in node (bench/dwg/libredwg.mjs):
// the floor of the DWG road.
void BM_LibreDwgFloor(benchmark::State& state)
{
    QStringList arguments{testkit::sourceDir() + "/bench/dwg/libredwg.mjs", "floor",
                          QFileInfo(dwg::converterScript()).absolutePath()};
    arguments += pairs();
    for (auto _ : state) {
        const ChildResult run = runChild(dwg::nodeProgram(), arguments, {}, 600000);
        bool ok = false;
        g_floorSeconds = run.exitCode == 0 ? run.out.trimmed().toDouble(&ok) : 0;
        if (!ok) {
            std::fprintf(stderr, "%s\n", run.err.left(500).constData());
            state.SkipWithError("LibreDWG's floor did not run");
        }
        state.SetIterationTime(g_floorSeconds);
    }
    state.counters["drawings"] = double(pairs().size());
}
BENCHMARK(BM_LibreDwgFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// range(0): 0 loads the DXF twins through the kit, 1 the DWG drawings through the resident converter (after
// one untimed round, as the floor), 2 reads the converter's DXF of the DWG drawings (made before, untimed)
// into the kit: the part of the DWG road after the converter. Counters: `dwg/dxf` and `dwg/floor` on the DWG
// run, `parse/floor` on the last.
void BM_LoadPairs(benchmark::State& state)
{
    if (pairs().isEmpty()) {
        state.SkipWithError("no sample drawings at ../shared/samples/dwg");
        return;
    }
    const bool dwg = state.range(0) == 1, parse = state.range(0) == 2;
    QList<QByteArray> converted;
    if (parse)
        for (const QString& path : pairs())
            converted << dwg::toDxf(testkit::readFile(path)).dxf;
    const auto loadAll = [&] {
        if (parse) {
            for (const QByteArray& dxf : converted)
                benchmark::DoNotOptimize(dxf::read(dxf));
            return;
        }
        for (const QString& path : pairs())
            benchmark::DoNotOptimize(dxf::readFile(dwg ? path : twinOf(path)));
    };
    loadAll();
    double seconds = 0;
    for (auto _ : state)
        seconds += secondsOf(loadAll);
    const double perRound = seconds / double(state.iterations());
    if (!dwg && !parse)
        g_dxfSeconds = perRound;
    else if (dwg && g_dxfSeconds > 0)
        state.counters["dwg/dxf"] = perRound / g_dxfSeconds;
    if (dwg && g_floorSeconds > 0)
        state.counters["dwg/floor"] = perRound / g_floorSeconds;
    if (parse && g_floorSeconds > 0)
        state.counters["parse/floor"] = perRound / g_floorSeconds;
    state.counters["drawings"] = double(pairs().size());
}
BENCHMARK(BM_LoadPairs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

constexpr int kBatch = 50;
double g_oneWorkerSeconds = 0;

// The first 50 sample drawings, through the engine with range(0) workers, after an untimed batch that
// warms the converter and its threads (as a program run has them after its first batch).
void BM_DwgBatch(benchmark::State& state)
{
    static const QStringList batch = sampleDrawings().mid(0, kBatch);
    if (batch.size() < kBatch) {
        state.SkipWithError("fewer than 50 sample drawings at ../shared/samples/dwg");
        return;
    }
    enginebench::RunBatch(batch, int(state.range(0)), 1);
    state.counters["loaded"] = enginebench::TimeBatches(state, batch, g_oneWorkerSeconds);
}
BENCHMARK(BM_DwgBatch)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

double g_toolDxfSeconds = 0;

// The pairs of 20 KB or more added to one new task by `vnt-tool new` (beside this program), range(0): 0 as
// their DXF twins, 1 as DWG; `dwg/dxf` on the DWG run.
void BM_VntToolNew(benchmark::State& state)
{
    const QString tool = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/vnt-tool";
    if (!QFileInfo(tool).isExecutable()) {
        state.SkipWithError("vnt-tool is not built");
        return;
    }
    const bool dwg = state.range(0) == 1;
    QTemporaryDir dir;
    QStringList arguments{"new"};
    for (const QString& path : pairs())
        if (QFileInfo(path).size() >= 20 * 1024)
            arguments << "--add" << (dwg ? path : twinOf(path));
    const int drawings = int(arguments.size() / 2);
    arguments << "--save" << dir.filePath("task.vnt");
    double seconds = 0;
    for (auto _ : state)
        seconds += secondsOf([&] {
            if (runChild(tool, arguments, {}, 600000).outcome != ChildResult::Exited)
                state.SkipWithError("vnt-tool did not end");
        });
    const double perRun = seconds / double(state.iterations());
    if (!dwg)
        g_toolDxfSeconds = perRun;
    else if (g_toolDxfSeconds > 0)
        state.counters["dwg/dxf"] = perRun / g_toolDxfSeconds;
    state.counters["drawings"] = drawings;
}
BENCHMARK(BM_VntToolNew)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
