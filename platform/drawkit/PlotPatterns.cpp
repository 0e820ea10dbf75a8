#include "platform/drawkit/PlotPatterns.h"

#include <array>
#include <cmath>
#include <numbers>

namespace drawkit {
namespace {

constexpr double kDot = 0.25, kShortGap = 1.25, kIsoGap = 3;
constexpr double kPatternSpacing = 2;  // millimetres between the lines of a fill pattern

const std::array<std::vector<double>, 31>& lineTypes()
{
    constexpr double d = kDot, g = kShortGap, i = kIsoGap;
    static const std::array<std::vector<double>, 31> kTypes = {{
        {},                                          // 0 Solid
        {5, 2.5},                                    // 1 Dashed
        {d, g},                                      // 2 Dotted
        {5, g, d, g},                                // 3 Dash Dot
        {2.5, g},                                    // 4 Short Dash
        {5, g},                                      // 5 Medium Dash
        {10, g},                                     // 6 Long Dash
        {2.5, g, 2.5, 2.5},                          // 7 Short Dash x2
        {5, g, 5, 2.5},                              // 8 Medium Dash x2
        {10, g, 10, 2.5},                            // 9 Long Dash x2
        {7.5, g},                                    // 10 Medium Long Dash
        {5, g, 2.5, g, 2.5, g},                      // 11 Medium Dash Short Dash Short Dash
        {10, g, 2.5, g},                             // 12 Long Dash Short Dash
        {10, g, d, g, d, g},                         // 13 Long Dash Dot Dot
        {10, g, d, g},                               // 14 Long Dash Dot
        {5, g, d, g, 2.5, g, d, g},                  // 15 Medium Dash Dot Short Dash Dot
        {d, 5},                                      // 16 Sparse Dot
        {12, i},                                     // 17 ISO Dash
        {12, 18},                                    // 18 ISO Dash Space
        {24, i, d, i},                               // 19 ISO Long Dash Dot
        {24, i, d, i, d, i},                         // 20 ISO Long Dash Double Dot
        {24, i, d, i, d, i, d, i},                   // 21 ISO Long Dash Triple Dot
        {d, i},                                      // 22 ISO Dot
        {24, i, 6, i},                               // 23 ISO Long Dash Short Dash
        {24, i, 6, i, 6, i},                         // 24 ISO Long Dash Double Short Dash
        {12, i, d, i},                               // 25 ISO Dash Dot
        {12, i, 12, i, d, i},                        // 26 ISO Double Dash Dot
        {12, i, d, i, d, i},                         // 27 ISO Dash Double Dot
        {12, i, 12, i, d, i, d, i},                  // 28 ISO Double Dash Double Dot
        {12, i, d, i, d, i, d, i},                   // 29 ISO Dash Triple Dot
        {12, i, 12, i, d, i, d, i, d, i},            // 30 ISO Double Dash Triple Dot
    }};
    return kTypes;
}

// Parallel lines at `degrees` (anticlockwise from the page's x axis as seen on the page), `spacing` apart.
PatternLine family(double degrees, double spacing, std::vector<double> dashes = {})
{
    const double radians = -degrees * std::numbers::pi / 180;  // the page's y runs downwards
    const QPointF across(-std::sin(radians) * spacing, std::cos(radians) * spacing);
    return {radians, {0, 0}, across, std::move(dashes)};
}

}  // namespace

std::vector<double> plotLineDashesMm(int lineType)
{
    if (lineType < 0 || lineType >= int(lineTypes().size()))
        return {};
    return lineTypes()[size_t(lineType)];
}

std::vector<PatternLine> plotFillLinesMm(int fillStyle)
{
    constexpr double s = kPatternSpacing;
    switch (fillStyle) {
    case 65: {  // Checkerboard: every other square outlined, the next row shifted by one square
        PatternLine rows = family(0, s, {s, -s}), columns = family(90, s, {s, -s});
        rows.offset = {s, s};
        columns.offset = {-s, s};
        return {rows, columns};
    }
    case 66: return {family(0, s), family(90, s)};                  // Crosshatch
    case 67: return {family(45, s), family(135, s)};                // Diamonds
    case 68: return {family(0, s)};                                 // Horizontal Bars
    case 69: return {family(135, s)};                               // Slant Left
    case 70: return {family(45, s)};                                // Slant Right
    case 71: return {family(0, s, {kDot * 2, -(s - kDot * 2)})};    // Square Dots
    case 72: return {family(90, s)};                                // Vertical Bars
    default: return {};                                             // 64 Solid, 73 the entity's own
    }
}

std::vector<PatternLine> scaledPattern(std::vector<PatternLine> pattern, double unitsPerMm)
{
    for (PatternLine& line : pattern) {
        line.base *= unitsPerMm;
        line.offset *= unitsPerMm;
        for (double& d : line.dashes)
            d *= unitsPerMm;
    }
    return pattern;
}

}  // namespace drawkit
