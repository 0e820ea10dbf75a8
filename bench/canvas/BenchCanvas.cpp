// Drawing speed through the device context: a sheet of lines, arcs and texts (a new font per text, as the
// symbol and entity renderers select them) into a screen image and into a plot file.
#include "platform/canvas/DeviceContext.h"
#include "platform/canvas/HpglDevice.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// An A3 sheet at 10 units per millimetre: `entities` lines, one arc and one text in ten.
void drawSheet(canvas::DeviceContext& dc, int entities)
{
    using namespace canvas;
    dc.setMapping(unitsPerMillimetre(10, dc.deviceCaps(LOGPIXELSX), dc.deviceCaps(LOGPIXELSY)));
    dc.setBkMode(TRANSPARENT);
    for (int i = 0; i < entities; ++i) {
        const double x = (i * 37) % 4000, y = (i * 53) % 2800;
        dc.selectPen(Pen::plain(PS_SOLID, i % 4, rgb(i % 256, 0, 0)));
        dc.moveTo({x, y});
        dc.lineTo({x + 150, y + 70});
        if (i % 10 == 0) {
            dc.arc(QRectF(x, y, 100, 100), {x + 100, y + 50}, {x + 50, y});
            LogFont font;
            font.height = -35 - i % 3;
            font.escapement = (i % 4) * 900;
            font.faceName = QStringLiteral("宋体");
            dc.selectFont(font);
            dc.textOut({x, y}, QStringLiteral("技术要求A%1").arg(i));
        }
    }
}

void SheetIntoImage(benchmark::State& state)
{
    QImage image(1654, 1169, QImage::Format_RGB32);  // A3 at 100 dpi
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        canvas::DeviceContext dc(painter);
        drawSheet(dc, int(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SheetIntoImage)->Arg(2000)->Unit(benchmark::kMillisecond);

void SheetIntoPlotFile(benchmark::State& state)
{
    for (auto _ : state) {
        canvas::HpglDevice device(QSizeF(420, 297));
        {
            QPainter painter(&device);
            canvas::DeviceContext dc(painter);
            drawSheet(dc, int(state.range(0)));
        }
        benchmark::DoNotOptimize(device.data().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SheetIntoPlotFile)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// Fonts need a GUI application, made before the benchmarks and ended after them; the offscreen platform
// serves without a display.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
