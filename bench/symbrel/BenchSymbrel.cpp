// Loading the template library, laying out a tolerance frame, and evaluating formulas: the work every
// symbol placement repeats.
#include "symbrel/Formula.h"
#include "symbrel/LibraryCodec.h"
#include "symbrel/TemplateLibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString packedLibrary()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QFile source(SYMBREL_TEMPLATE_SOURCE);
        source.open(QIODevice::ReadOnly);
        const QString p = dir.filePath("Ov0ff32.lib");
        QFile out(p);
        out.open(QIODevice::WriteOnly);
        out.write(symbrel::library::pack(source.readAll()).value_or(QByteArray()));
        return p;
    }();
    return path;
}

void LoadTemplateLibrary(benchmark::State& state)
{
    const QString path = packedLibrary();
    for (auto _ : state) {
        symbrel::TemplateLibrary library;
        benchmark::DoNotOptimize(library.load(path));
    }
}
BENCHMARK(LoadTemplateLibrary)->Unit(benchmark::kMillisecond);

void RunToleranceFrame(benchmark::State& state)
{
    symbrel::TemplateLibrary library;
    library.load(packedLibrary());
    CSymbolTemplate* frame = nullptr;
    for (int i = 1; i <= library.templateCount(); ++i)
        if (library.GetTemplateAt(i).m_nId == 305)
            frame = &library.GetTemplateAt(i);
    for (const auto& [slot, value] : {std::pair{1, "8"}, {2, "φ0.02M"}, {3, "A"}, {4, "B"}, {5, "C-D"}, {6, "E"}})
        frame->BindTemplateParam(slot, QString::fromUtf8(value));
    for (auto _ : state)
        benchmark::DoNotOptimize(frame->RunTemplate());
}
BENCHMARK(RunToleranceFrame)->Unit(benchmark::kMicrosecond);

void EvaluateStatements(benchmark::State& state)
{
    symbrel::FormulaInterpreter f;
    QString message;
    for (auto _ : state) {
        f.clear();
        f.evaluateStatement(QStringLiteral("a=2.5"), message);
        f.evaluateStatement(QStringLiteral("b=max(a*3,limit(a^2,0,5))+sin(30`)"), message);
        benchmark::DoNotOptimize(f.evaluateStatement(QStringLiteral("series(0,b,1,2,4,8,16)+decimal(b,2)"), message));
    }
}
BENCHMARK(EvaluateStatements)->Unit(benchmark::kMicrosecond);

}  // namespace
