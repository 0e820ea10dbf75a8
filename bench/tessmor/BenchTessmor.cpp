// Drawing a busy drawing through Tessmor's C interface: the screen road into an image and the print road
// with line weights, as a host repaints a window or prints a sheet.
#include "platform/canvas/DeviceContext.h"
#include "platform/testkit/TestEnv.h"
#include "tessmor/Tessmor.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A 1000 x 700 sheet of a grid of lines, circles, arcs and texts.
DWGOperate* busyDrawing(int cells)
{
    DWGOperate* h = InitDWG();
    CreateDWG(h, 1);
    for (int i = 0; i < cells; ++i) {
        const double x = i % 100 * 10.0, y = i / 100 * 7.0;
        AddLine(h, {x, y}, {x + 9, y + 6}, 35, nullptr, nullptr);
        AddCircle(h, {x + 5, y + 3}, 2, 0, nullptr, nullptr);
        AddArc(h, {x + 5, y + 3}, 3, 0, 135, 50, nullptr, nullptr);
        if (i % 10 == 0)
            AddText(h, "件号12", x, y + 6, 2, 1, 0, 0, nullptr, nullptr, nullptr);
    }
    return h;
}

void draw(benchmark::State& state, int printMode)
{
    int argc = 1;
    char name[] = "bench_tessmor";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    DWGOperate* h = busyDrawing(int(state.range(0)));
    QImage image(1600, 1120, QImage::Format_RGB32);
    const TessmorRect rect{0, 0, image.width(), image.height()};
    for (auto _ : state) {
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        DrawDWG(h, &dc, &rect, false, 0, printMode, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
    DestroyDWG(h);
}

// Opening a drawing and measuring its extents: the kit's small sample (the floor) and 24 blocks each
// inserting the next twice (2^23 copies of one line, each block measured once).
void openAndMeasure(benchmark::State& state, const char* fixture)
{
    const QByteArray path = (testkit::sourceDir() + "/platform/drawkit/tests/fixtures/" + fixture).toUtf8();
    for (auto _ : state) {
        DWGOperate* h = InitDWG();
        OpenDWG(h, path.constData());
        DWG_POINT min{}, max{};
        GetExtentsRect(h, &min, &max);
        benchmark::DoNotOptimize(max);
        DestroyDWG(h);
    }
}

void BM_OpenSample(benchmark::State& state) { openAndMeasure(state, "sample.dxf"); }
void BM_OpenFanOut(benchmark::State& state) { openAndMeasure(state, "fanout-24.dxf"); }

void BM_ScreenDraw(benchmark::State& state) { draw(state, 0); }
void BM_PrintDraw(benchmark::State& state) { draw(state, 1); }

}  // namespace

BENCHMARK(BM_ScreenDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFanOut)->Unit(benchmark::kMillisecond);
