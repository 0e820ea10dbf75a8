/*
 * Builds and applies the map from page units to device units, with y flipped, and folds angles
 * into one turn.
 */
#include "pellion/PageTransform.h"

#include "platform/osd/OsdModel.h"

#include <cmath>

namespace pellion {

CPageTransform CPageTransform::ForPage(float originX, float originY, float s, float minX, float maxY)
{
    CPageTransform t;
    t.m[0] = s;
    t.m[2] = originX - s * minX;
    t.m[4] = -s;
    t.m[5] = originY + s * maxY;
    t.scale = s;
    return t;
}

QPointF CPageTransform::Map(double x, double y) const
{
    return {m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]};
}

QPoint CPageTransform::Device(double x, double y) const
{
    const QPointF p = Map(x, y);
    return {osd::rnd(float(p.x())), osd::rnd(float(p.y()))};
}

double NormAngle(double a)
{
    if (std::fabs(a) > 1000000)
        return 0;
    // trunc keeps the sign: -450 becomes -90, which the loop below lifts to 270, and 725 becomes
    // 5.
    a -= 360 * std::trunc(a / 360);
    while (a < -0.01)
        a += 360;
    while (a > 360.1)
        a -= 360;
    return a < 0.1 || a >= 359.999 ? 0 : a;
}

}  // namespace pellion
