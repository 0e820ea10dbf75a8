#pragma once
// Rounding and angle helpers shared by the template, layout and drawing code.
#include "symbrel/SymbrelExport.h"

#include <cstdint>

extern "C" {

// Nearest integer with halves rounding down: ceil(x - 0.5).
SYMBREL_EXPORT int RoundToInt(float x);

// Degrees reduced to [0.1, 359.9); values near a whole turn, and magnitudes above 1e6, give 0.
SYMBREL_EXPORT float NormalizeAngle(float angle);

SYMBREL_EXPORT double DegreesToRadians(double degrees);

}

namespace symbrel {

// Float to int truncated toward zero, saturating at the int range (NaN gives 0): formula values come from
// template text and parameters, so a plain cast could be undefined.
SYMBREL_EXPORT int32_t truncToInt(double v);

// A line width in template units as the 16-bit 1/256 value the primitives hold, truncated and saturated.
SYMBREL_EXPORT int16_t widthTo256(double width);

}  // namespace symbrel
