// Reading speed of the OSD reader over a generated sheet drawing, and of the text hit test on it.
#include "platform/osd/OsdReader.h"
#include "platform/system/Gbk.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray sheet(int records)
{
    QByteArray text = "OSD Copyright by OV Corporation\r\n" + sys::toGbk(QStringLiteral("[版本信息]\r\n5\r\n"))
                      + sys::toGbk(QStringLiteral("[页信息]\r\nP1,0,0,420,297#0,0,1,1,\r\n[实体信息]\r\n"));
    // Each step adds three rows sharing the number i, so 1000 records make 3000 rows. The i % 50
    // field repeats every 50 records.
    for (int i = 0; i < records; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "l" + n + ",0," + n + ",420," + n + ",1#0,F0,1,64,0,1," + QByteArray::number(i % 50) + ",0\r\n";
        text += "T" + n + ",10," + n + ",1,0#3.5,0.7,1,0,FFFF,0,1," + QByteArray::number(i % 50) + ",0,0\r\n";
        text += "t0,CD,BC,D6,BD,41,42\r\n";
    }
    return text;
}

void ReadSheet(benchmark::State& state)
{
    // Built once before the loop, so only reading is timed; each iteration then fills a new
    // document and nothing piles up from the one before.
    const QByteArray bytes = sheet(int(state.range(0)));
    for (auto _ : state) {
        osd::COsdDocument doc;
        doc.m_strDrawingType = "DWG";
        benchmark::DoNotOptimize(osd::COsdReader(doc).LoadOsdBytes(bytes));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(ReadSheet)->Arg(1000)->Arg(20000);

void FindTextAt(benchmark::State& state)
{
    osd::COsdDocument doc;
    doc.m_strDrawingType = "OSD";
    osd::COsdReader(doc).LoadOsdBytes(sheet(int(state.range(0))));
    doc.m_nCurrentPage = 1;
    // The click (12, 100) lies close to the 10 and 100 that sheet() writes into the text row of
    // record 100, so that record must exist: the argument has to stay above 100.
    doc.m_fClickX = 12;
    doc.m_fClickY = 100;
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.FindTextAt());
}
BENCHMARK(FindTextAt)->Arg(20000);

}  // namespace
