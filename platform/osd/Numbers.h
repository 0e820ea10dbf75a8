#pragma once
// Conversions of values read from files: a real that is not a number or out of range never reaches a
// float-to-int conversion that C++ leaves undefined.
#include <climits>
#include <cmath>

namespace osd {

// Truncates toward zero, clamped to the int range; NaN gives 0.
inline int toInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

}  // namespace osd
