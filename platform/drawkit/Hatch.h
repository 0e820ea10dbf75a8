#pragma once
// A HATCH as drawn: its boundary loops (every edge kind made into points), the hatch style that picks the
// islands, and a solid fill or the pattern lines the entity itself carries (scale and angle already
// applied in the file). Counts in the record are believed only as far as the groups that follow back them.
#include "platform/drawkit/Curves.h"
#include "platform/drawkit/Entities.h"

#include <optional>

namespace drawkit {

struct PatternLine {
    double angle = 0;  // radians
    QPointF base, offset;
    std::vector<double> dashes;  // > 0 a dash, < 0 a gap, 0 a dot; empty: continuous
};

struct HatchDefinition {
    enum Style { Normal = 0, Outer = 1, Ignore = 2 };
    std::vector<Points> loops;  // closed rings, hatch coordinates
    int style = Normal;
    bool solid = false;
    std::vector<PatternLine> pattern;
    std::optional<std::uint32_t> gradientColour;  // a gradient fill's first colour, 0xRRGGBB
    bool mirrored = false;                        // extrusion downwards: x runs the other way
};

HatchDefinition readHatch(const UnknownEntity::Record& record, const Flattening& f);

// The loops the hatch style fills, even-odd: every loop (normal), the outermost and their islands
// (outer), the outermost only (ignore).
std::vector<Points> filledLoops(const HatchDefinition& hatch);

}  // namespace drawkit
