#pragma once
// How a plotter draws with its line type and fills with its fill type: the dashes along a line and the
// hatch lines in an area, in plotter units.
#include <QList>
#include <QPolygonF>

#include <optional>
#include <vector>

namespace plugins::hpgl {

// The pen-down and pen-up shares (percent of the pattern length, alternately; a zero a dot) of the fixed
// line types 1 to 8, the adaptive ones -1 to -8 alike; empty for any other type.
std::vector<double> linePattern(int type);

// `line` broken into the dashes of `pattern` (plotter units, alternately down and up), the pattern running on
// across the vertices; `adaptive` stretches it so each segment holds a whole number of patterns, beginning
// and ending half-way through the first dash. A dot is a piece of one point. None when the line would need more than `maxPieces` pieces.
std::optional<QList<QPolygonF>> dashes(const QPolygonF& line, const std::vector<double>& pattern, bool adaptive,
                                       qsizetype maxPieces);

// Parallel lines `spacing` apart at `degrees` (anticlockwise) through the origin, cut to the area inside an odd
// number of `rings`, with a second family at right angles when `crossed`; none when the lines would be past
// the bound a hatch has (the caller fills the area instead).
std::optional<QList<QPolygonF>> hatchLines(const QList<QPolygonF>& rings, double spacing, double degrees, bool crossed);

}  // namespace plugins::hpgl
