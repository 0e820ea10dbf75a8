#pragma once
// The placement transform of a laid-out template: template units (y downwards, minimum corner at the
// origin) to the host's device units, at a scale and a quarter-turn placement angle.
#include "symbrel/Records.h"
#include "symbrel/SymbrelExport.h"

#include <array>
#include <cstdint>

namespace symbrel {

struct SYMBREL_EXPORT PlacementTransform {
    // A template point (x, y) goes to (x m0 + y m1 + m2, x m3 + y m4 + m5); m6 to m8 stay 0 once built.
    std::array<float, 9> m = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float scale = 1.0f;  // device units per template unit
    int32_t angle = 0;   // 0, 90, 180 or 270

    // The device point, unrounded; users of the transform round it with RoundToInt.
    SymbolPointF map(float x, float y) const
    {
        return {x * m[0] + y * m[1] + m[2], x * m[3] + y * m[4] + m[5]};
    }
};

// Only quarter turns are honoured: any other angle places at 0.
inline int32_t placementAngle(int angle)
{
    return (angle == 90 || angle == 180 || angle == 270) ? angle : 0;
}

}  // namespace symbrel
