#pragma once
// Applies a plot style table to what an entity would print as: the print roads ask it for each entity's pen,
// the screen never does. The caller resolves "by layer" and "by block" first, as it draws.
#include "platform/drawkit/Hatch.h"
#include "platform/drawkit/PlotStyleTable.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace drawkit {

// What an entity prints with. Colours are 0xRRGGBB; widths millimetres on paper (0: the thinnest line).
struct PlotPen {
    std::uint32_t rgb = 0;
    double widthMm = 0;
    int lineType = PlotStyle::kObjectLineType;  // 0..30 a plot line type, 31 the entity's own
    int endStyle = PlotStyle::kObjectEndStyle;  // 0 butt, 1 square, 2 round, 3 diamond, 4 the device's
    int joinStyle = PlotStyle::kObjectJoinStyle;  // 0 miter, 1 bevel, 2 round, 3 diamond, 5 the device's
    std::vector<double> dashesMm;        // the style's line type: dash, gap, ... in millimetres; empty: solid
    std::vector<PatternLine> fillLinesMm;  // the style's fill pattern in millimetres; empty: filled whole
};

class PlotStyleApplier {
public:
    explicit PlotStyleApplier(const PlotStyleTable& table) : m_table(table) {}

    // `aci` is the entity's index colour after "by layer" and "by block" (0 for a true colour, which no
    // colour-dependent style names: it prints as it is); `styleName` its plot style name in a named table
    // (empty: "Normal"). The object's own colour and weight stand where the style says "use object ...";
    // "use object line type" and "use object fill style" keep the entity's own lines and fills.
    PlotPen pen(int aci, const QString& styleName, std::uint32_t objectRgb, double objectWidthMm) const;

private:
    const PlotStyle* styleFor(int aci, const QString& styleName) const;
    const PlotStyleTable& m_table;
};

}  // namespace drawkit
