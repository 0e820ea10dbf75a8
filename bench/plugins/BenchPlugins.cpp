// Loading DXF drawings of 1k, 10k and 100k entities through the DXF reader (kit, scene, frames), beside
// the floor of dxflib parsing the same files into nothing and the time python3-ezdxf takes to read them,
// measured in the same run; and the refusal of a drawing whose nested blocks fan out.
#include "platform/drawkit/DxfWriter.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/plugins/AcceptHelpers.h"
#include "platform/testkit/TestEnv.h"

#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <map>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// An A0 frame at 1:1 filled with lines, circles and texts in equal shares.
QString drawingOf(int entities)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench-%1.dxf").arg(entities));
    if (QFile::exists(path))
        return path;
    drawkit::Database db;
    auto polyline = std::make_unique<drawkit::Polyline>();
    polyline->vertices = {{0, 0}, {1189, 0}, {1189, 841}, {0, 841}};
    polyline->closed = true;
    db.append(std::move(polyline));
    for (int i = 1; i < entities; ++i) {
        const double x = 30 + (i * 7919 % 1100), y = 30 + (i * 104729 % 780);
        if (i % 3 == 0) {
            auto line = std::make_unique<drawkit::Line>();
            line->start = {x, y, 0};
            line->end = {x + 20, y + 10, 0};
            db.append(std::move(line));
        } else if (i % 3 == 1) {
            auto circle = std::make_unique<drawkit::Circle>();
            circle->centre = {x, y, 0};
            circle->radius = 5;
            db.append(std::move(circle));
        } else {
            auto text = std::make_unique<drawkit::Text>();
            text->data.text = QStringLiteral("零件%1").arg(i);
            text->data.position = {x, y, 0};
            db.append(std::move(text));
        }
    }
    drawkit::dxf::writeFile(db, path, 25);
    return path;
}

// Seconds ezdxf needs to read the file (interpreter start-up excluded); negative when it cannot run.
double ezdxfSeconds(const QString& path)
{
    static std::map<QString, double> measured;
    if (auto it = measured.find(path); it != measured.end())
        return it->second;
    QByteArray out;
    double seconds = -1;
    if (QFile::exists(kPython)
        && testkit::runTool(kPython, {QStringLiteral("-c"),
                                      QStringLiteral("import ezdxf, sys, time\n"
                                                     "t = time.perf_counter()\n"
                                                     "ezdxf.readfile(sys.argv[1])\n"
                                                     "print(time.perf_counter() - t)"),
                                      path}, &out) == 0)
        seconds = out.trimmed().toDouble();
    return measured[path] = seconds;
}

// dxflib parsing the file into a creation interface that keeps nothing: the floor of every DXF load.
bool parseAlone(const std::string& path)
{
    DL_CreationAdapter nothing;
    DL_Dxf dxf;
    return dxf.in(path, &nothing);
}

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each iteration also times the floor on the same file (outside the measured time), so `over_floor`
// compares the two under the same load of the machine.
void BM_LoadDxf(benchmark::State& state)
{
    const int entities = int(state.range(0));
    const QString path = drawingOf(entities);
    double load = 0, floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        CDWGFileAcceptHelper helper;
        HlSmartPtr<CDrawingDoc> doc(helper.AcceptFile(path, nullptr));
        load += secondsSince(start);
        if (!doc || doc->GetViewPorts().size() != 1)
            state.SkipWithError("the drawing did not load with its frame");
        benchmark::DoNotOptimize(doc.get());
        state.PauseTiming();
        doc = nullptr;
        start = Clock::now();
        parseAlone(path.toStdString());
        floor += secondsSince(start);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entities);
    state.counters["entities_per_s"] = benchmark::Counter(double(state.iterations() * entities), benchmark::Counter::kIsRate);
    state.counters["over_floor"] = load / floor;
    const double ezdxf = ezdxfSeconds(path);
    state.counters["ezdxf_s"] = ezdxf;
    if (ezdxf > 0) {
        state.counters["ezdxf_entities_per_s"] = entities / ezdxf;
        state.counters["over_ezdxf"] = ezdxf * double(state.iterations()) / load;
    }
}

// The floor row: dxflib parsing the same file alone.
void BM_ParseDxfAlone(benchmark::State& state)
{
    const int entities = int(state.range(0));
    const std::string path = drawingOf(entities).toStdString();
    for (auto _ : state)
        if (!parseAlone(path))
            state.SkipWithError("dxflib could not read the drawing");
    state.SetItemsProcessed(state.iterations() * entities);
    state.counters["entities_per_s"] = benchmark::Counter(double(state.iterations() * entities), benchmark::Counter::kIsRate);
}

// 24 blocks each inserting the next twice: the reader refuses it at the entity budget. Compare with
// BM_LoadDxf/1000 of the same run.
void BM_RefuseFanOut(benchmark::State& state)
{
    const QString path = testkit::sourceDir() + QStringLiteral("/platform/drawkit/tests/fixtures/fanout-24.dxf");
    for (auto _ : state) {
        CDWGFileAcceptHelper helper;
        HlSmartPtr<CDrawingDoc> doc(helper.AcceptFile(path, nullptr));
        if (doc)
            state.SkipWithError("the fan-out drawing was not refused");
    }
}

BENCHMARK(BM_ParseDxfAlone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_LoadDxf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_RefuseFanOut)->Unit(benchmark::kMillisecond);

}  // namespace
