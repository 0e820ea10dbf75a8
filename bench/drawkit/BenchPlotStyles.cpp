// The plot style reader's growth with its table: colour-dependent tables of 25,000 and 200,000 line weights.
#include "bench/Growth.h"
#include "platform/drawkit/PlotStyleTable.h"

#include <QtEndian>

namespace {

// A table file of `weights` line weights and the 255 colour styles, framed as the format has it.
QByteArray plotStyleTable(int weights)
{
    QByteArray text = "description=\nscale_factor=1.0\napply_factor=FALSE\ncustom_lineweight_display_units=0\n"
                      "aci_table_available=TRUE\ncustom_lineweight_table{\n";
    for (int i = 0; i < weights; ++i)
        text += ' ' + QByteArray::number(i) + '=' + QByteArray::number(0.05 + (i % 40) * 0.05) + '\n';
    text += "}\nplot_style{\n";
    for (int s = 0; s < drawkit::PlotStyleTable::kColours; ++s)
        text += ' ' + QByteArray::number(s) + "{\n  name=\"Color_" + QByteArray::number(s + 1)
                + "\n  color=-1\n  lineweight=" + QByteArray::number(s % weights) + "\n }\n";
    text += "}\n";
    const QByteArray body = qCompress(text + '\0').mid(4);  // zlib's stream without Qt's length prefix
    QByteArray fields(12, '\0');
    qToLittleEndian<quint32>(quint32(text.size() + 1), fields.data() + 4);
    qToLittleEndian<quint32>(quint32(body.size()), fields.data() + 8);
    return "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec" + fields + body;
}

void PlotStyleGrowth(benchmark::State& state)
{
    const QByteArray tables[] = {plotStyleTable(25000), plotStyleTable(200000)};
    if (drawkit::readPlotStyleTable(tables[1]).lineWeights.size() != 200000)
        return state.SkipWithError("the large table does not read");
    TimeGrowth(state, [&](bool large) { benchmark::DoNotOptimize(drawkit::readPlotStyleTable(tables[large])); });
}

}  // namespace

BENCHMARK(PlotStyleGrowth)->Unit(benchmark::kMillisecond);
