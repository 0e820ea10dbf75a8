// Reads arbitrary bytes as a plot style table; what reads is looked up for every colour and style.
#include "platform/drawkit/Errors.h"
#include "platform/drawkit/PlotStyleTable.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const drawkit::PlotStyleTable table =
            drawkit::readPlotStyleTable(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        for (int aci = 0; aci <= 256; ++aci)
            if (const drawkit::PlotStyle* style = table.forColour(aci))
                (void)table.lineWeightMm(*style);
        for (const drawkit::PlotStyle& style : table.styles)
            (void)table.byName(style.name);
    } catch (const drawkit::Error&) {
    }
    return 0;
}
