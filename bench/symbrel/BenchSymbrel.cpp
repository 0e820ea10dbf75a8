// Loading the template library, laying out a tolerance frame, placing it (records and drawing) and
// evaluating formulas: the work every symbol placement repeats.
#include "symbrel/Formula.h"
#include "symbrel/LibraryCodec.h"
#include "symbrel/TemplateLibrary.h"

#include "platform/canvas/DeviceContext.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Packs the template source once per process; the static directory keeps the file until exit.
QString packedLibrary()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QFile source(SYMBREL_TEMPLATE_SOURCE);
        source.open(QIODevice::ReadOnly);
        const QString p = dir.filePath("Ov0ff32.lib");
        QFile out(p);
        out.open(QIODevice::WriteOnly);
        // A failed pack writes an empty file. The output file closes, and so flushes, as the
        // lambda returns, before a caller can open the path.
        out.write(symbrel::library::pack(source.readAll()).value_or(QByteArray()));
        return p;
    }();
    return path;
}

void LoadTemplateLibrary(benchmark::State& state)
{
    const QString path = packedLibrary();
    for (auto _ : state) {
        // A new library per iteration makes each load start from nothing; its construction and
        // destruction are timed too, while the packing above is not.
        symbrel::TemplateLibrary library;
        benchmark::DoNotOptimize(library.load(path));
    }
}
BENCHMARK(LoadTemplateLibrary)->Unit(benchmark::kMillisecond);

// A tolerance frame with four datums, its parameters bound.
CSymbolTemplate& toleranceFrame()
{
    // Both statics are set up once, and the returned frame refers into this library, so the
    // library has to outlive the use of the frame.
    static symbrel::TemplateLibrary library;
    static CSymbolTemplate* frame = [] {
        library.load(packedLibrary());
        CSymbolTemplate* found = &library.GetTemplateAt(0);
        // Indexes run from 1 to templateCount() inclusive. The template at index 0 stays chosen if
        // none has id 305, and with several the last one wins.
        for (int i = 1; i <= library.templateCount(); ++i)
            if (library.GetTemplateAt(i).m_nId == 305)
                found = &library.GetTemplateAt(i);
        for (const auto& [slot, value] : {std::pair{1, "8"}, {2, "φ0.02M"}, {3, "A"}, {4, "B"}, {5, "C-D"}, {6, "E"}})
            found->BindTemplateParam(slot, QString::fromUtf8(value));
        return found;
    }();
    return *frame;
}

void RunToleranceFrame(benchmark::State& state)
{
    CSymbolTemplate& frame = toleranceFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.RunTemplate());
}
BENCHMARK(RunToleranceFrame)->Unit(benchmark::kMicrosecond);

// Layout and records of one collecting call.
void CollectToleranceFrame(benchmark::State& state)
{
    CSymbolTemplate& frame = toleranceFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.Show(nullptr, 10, 10, 100, 90, 0));
}
BENCHMARK(CollectToleranceFrame)->Unit(benchmark::kMicrosecond);

// Layout and drawing on a picture, texts through the font cache.
void DrawToleranceFrame(benchmark::State& state)
{
    // QGuiApplication keeps references to argc and argv, so they are static like app itself, which
    // later calls of this function reuse.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Read when the application is constructed, so it has to be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    CSymbolTemplate& frame = toleranceFrame();
    QImage picture(1000, 200, QImage::Format_RGB32);
    QPainter painter(&picture);
    canvas::DeviceContext dc(painter);
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.Show(&dc, 10, 10, 100, 0, 1));
}
BENCHMARK(DrawToleranceFrame)->Unit(benchmark::kMicrosecond);

void EvaluateStatements(benchmark::State& state)
{
    symbrel::FormulaInterpreter f;
    QString message;
    for (auto _ : state) {
        // Each pass starts from a cleared interpreter. The order of the three statements matters:
        // b is computed from a, with a*3 = 7.5, and the series takes b.
        f.clear();
        f.evaluateStatement(QStringLiteral("a=2.5"), message);
        f.evaluateStatement(QStringLiteral("b=max(a*3,limit(a^2,0,5))+sin(30`)"), message);
        benchmark::DoNotOptimize(f.evaluateStatement(QStringLiteral("series(0,b,1,2,4,8,16)+decimal(b,2)"), message));
    }
}
BENCHMARK(EvaluateStatements)->Unit(benchmark::kMicrosecond);

}  // namespace
