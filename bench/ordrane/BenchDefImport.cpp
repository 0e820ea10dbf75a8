// DEF import without the database: a DEF text read into a document and built into a table definition, the
// road ImportDefFileToDBTable takes before its save. The text is the shape that grew with the square of its
// size: many cells (S lines), then many block heads (B lines) that no cell names. Growth reports the time of
// the larger text over the smaller one's, measured in the same run (the ratio of the sizes is 8).
#include "ordrane/OvDefTable.h"
#include "ordrane/OvFileDef.h"
#include "platform/system/Gbk.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kSmall = 1000;
constexpr int kGrowth = 8;

// n cells under no head, then n heads side by side.
QByteArray defText(int n)
{
    QByteArray text;
    for (int i = 1; i <= n; ++i) {
        const QByteArray at = QByteArray::number(10 + i % 200);
        text += "S:" + QByteArray::number(i) + "\n" + sys::toGbk(QStringLiteral("p:单格%1\n").arg(i)) + "d:" + at + ",10," + at +
                ",20#c,1#0,b4,0,10,5,0,0,3.5,0,0\n";
    }
    for (int i = 1; i <= n; ++i) {
        const QByteArray left = QByteArray::number(i % 300);
        text += "B:" + QByteArray::number(i) + ",5,8#" + left + ",100," + left + ".5,60,0,0,0,0\n";
    }
    return text + "A:6.1.0\n";
}

// Reads and builds the text once; the number of block heads built.
int import(QByteArray& text)
{
    FILE* in = fmemopen(text.data(), size_t(text.size()), "r");
    COvFileDef doc;
    doc.ReadFile_DEF(in, -1, 'p');
    std::fclose(in);
    COvDefTable table;
    table.LoadFromDef(&doc, 0);
    return table.GetBlockCount();
}

double secondsOf(QByteArray& text)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(import(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both sizes in every iteration: growth = time(8n) / time(n); a linear import stays near 8. It runs first:
// the heap left behind by other runs of the larger text skews the smaller one's time.
void Growth(benchmark::State& state)
{
    QByteArray small = defText(kSmall), large = defText(kSmall * kGrowth);
    secondsOf(large);  // the process's heap grown once, outside the measure
    double smallSeconds = 0, largeSeconds = 0;
    for (auto _ : state) {
        smallSeconds += secondsOf(small);
        largeSeconds += secondsOf(large);
    }
    state.counters["growth"] = largeSeconds / smallSeconds;
    state.counters["small_KB"] = double(small.size()) / 1024;
    state.counters["large_KB"] = double(large.size()) / 1024;
}
BENCHMARK(Growth)->Iterations(5)->Unit(benchmark::kMillisecond);

void ImportDef(benchmark::State& state)
{
    QByteArray text = defText(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(import(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(ImportDef)->Arg(kSmall)->Arg(kSmall * kGrowth)->Unit(benchmark::kMillisecond);

}  // namespace
