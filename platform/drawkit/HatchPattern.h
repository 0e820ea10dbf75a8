#pragma once
// A hatch pattern's lines cut to the filled loops (even-odd) and broken by their dashes. The work is bound:
// a pattern that would need more lines, crossings or dashes than the bounds (a hostile or degenerate
// spacing, or a pattern far finer than its area) gives no lines, and the caller fills the loops instead.
#include "platform/drawkit/Hatch.h"

#include <optional>

namespace drawkit {

struct PatternBounds {
    size_t lines = 20000;       // lines of every pattern line family together
    size_t crossings = 1000000; // boundary crossings of those lines
    size_t pieces = 200000;     // dashes and dots put down
};

// Dashes as point pairs (a dot is a pair of equal points); none when the bounds are passed.
std::optional<std::vector<std::pair<QPointF, QPointF>>> patternPieces(const std::vector<PatternLine>& pattern,
                                                                     const std::vector<Points>& loops,
                                                                     const PatternBounds& bounds = {});

}  // namespace drawkit
