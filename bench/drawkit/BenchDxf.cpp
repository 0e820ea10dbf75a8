// Reading and writing DXF drawings of growing size: lines, Chinese texts and block references.
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/DxfWriter.h"

#include <benchmark/benchmark.h>

using namespace drawkit;

namespace {

// For 1000 lines the drawing also holds 200 texts and 200 block references, one of each at every
// fifth line, so the mix stays the same as the size grows.
Database drawing(int lines)
{
    Database db;
    Block& block = db.addBlock("PART");
    auto circle = std::make_unique<Circle>();
    circle->radius = 1;
    // The block's id puts the circle inside PART instead of among the drawing's own entities; the
    // references below find the block by that name.
    db.append(std::move(circle), block.id);
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_unique<Line>();
        line->start = {double(i), 0, 0};
        line->end = {double(i), 10, 0};
        db.append(std::move(line));
        if (i % 5 == 0) {
            auto text = std::make_unique<Text>();
            text->data.text = QStringLiteral("零件 %1").arg(i);
            text->data.position = {double(i), 12, 0};
            db.append(std::move(text));
            auto ref = std::make_unique<BlockReference>();
            ref->blockName = "PART";
            ref->position = {double(i), 20, 0};
            db.append(std::move(ref));
        }
    }
    return db;
}

void BM_WriteDxf(benchmark::State& state)
{
    const Database db = drawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(dxf::write(db, 25));
}

void BM_ReadDxf(benchmark::State& state)
{
    // Writing happens once, before the loop, so only reading is timed; the byte count then turns
    // the time into throughput.
    const QByteArray bytes = dxf::write(drawing(int(state.range(0))), 25);
    for (auto _ : state)
        benchmark::DoNotOptimize(dxf::read(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

}  // namespace

BENCHMARK(BM_WriteDxf)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDxf)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
