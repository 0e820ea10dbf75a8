/*
 * Reduces floating-point values to bounded integers and angles. RoundToInt and widthTo256 both go
 * through truncToInt, which settles NaN and out-of-range values before the cast.
 */
#include "symbrel/Numeric.h"

#include <cmath>
#include <limits>

int RoundToInt(float x)
{
    // 2.5 gives ceil(2.0) = 2, and -2.5 gives ceil(-3.0) = -3.
    return symbrel::truncToInt(std::ceil(double(x) - 0.5));
}

float NormalizeAngle(float angle)
{
    // Written as a negation so that NaN, which fails the comparison, returns 0 as well.
    if (!(std::fabs(angle) <= 1000000.0f))
        return 0.0f;
    float a = std::fmod(angle, 360.0f);
    while (a < -0.01f)
        a += 360.0f;
    while (a > 360.1f)
        a -= 360.0f;
    return (a >= 0.1f && a < 359.9f) ? a : 0.0f;
}

double DegreesToRadians(double degrees)
{
    return degrees * 3.14159265 / 180.0;
}

namespace symbrel {

int32_t truncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int16_t widthTo256(double width)
{
    const int32_t w = truncToInt(width * 256.0);
    // A width of 128 gives 32768, one past the range, and is held at 32767.
    if (w > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    if (w < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    return int16_t(w);
}

}  // namespace symbrel
