#pragma once
// The plot line types and fill styles a plot style names, as patterns on paper. The drawings do not carry
// them: the lengths are this kit's own, in millimetres (see the README).
#include "platform/drawkit/Hatch.h"

#include <vector>

namespace drawkit {

// Dash and gap lengths in millimetres, alternately, repeated; empty for a solid line (Solid, and any index
// outside 0..30).
std::vector<double> plotLineDashesMm(int lineType);

// The lines that draw a patterned fill style (65..72), in millimetres on a page whose y runs downwards;
// empty for Solid and any other value (the area is filled whole).
std::vector<PatternLine> plotFillLinesMm(int fillStyle);

// A pattern given in millimetres made `unitsPerMm` larger: lengths, spacings and dashes alike.
std::vector<PatternLine> scaledPattern(std::vector<PatternLine> pattern, double unitsPerMm);

}  // namespace drawkit
