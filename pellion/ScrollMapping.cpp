/*
 * Turns scroll positions into page origins and back, and works out new positions, zoom factors and
 * origins for scroll and wheel requests. Recompute must run again after the client, page or zoom
 * changes, because the conversions use its stored steps and bases.
 */
#include "pellion/ScrollMapping.h"

#include <algorithm>
#include <cmath>

namespace pellion {

void CScrollMapping::Recompute(const QRectF& client, const QRectF& page, float z)
{
    const QRectF c = client.normalized();
    const QRectF p = page.normalized();
    hBase = float(c.width());
    // A client 400 wide and a page 200 wide at zoom 1 give a step of -6, so position 50 has the
    // origin 400 - 300 + 4 = 104.
    hStep = float(-0.01 * (c.width() + p.width() * z));
    vBase = float(c.height());
    vStep = float(-0.01 * (c.height() + p.height() * z));
}

int CScrollMapping::Position(float origin, float base, float step)
{
    if (step == 0)
        return 0;
    // The base leaves out the 4 that OriginX adds; rounding up absorbs it: (104 - 400) / -6 = 49.3
    // gives 50 again.
    const double p = std::ceil((double(origin) - base) / step);
    return int(std::clamp(p, -1e9, 1e9));
}

int ScrollTo(int p, int code, int step, int max, int thumb)
{
    switch (code) {
    case LineDown: return p >= max ? -1 : std::min(p + step, max);
    case PageDown: return p >= max ? -1 : std::min(p + 2 * step, max);
    case PageUp: return p <= 0 ? -1 : std::max(p - 2 * step, 0);
    case LineUp: return p <= 0 ? -1 : std::max(p - step, 0);
    case ThumbPosition:
    case ThumbTrack: return thumb;
    default: return -1;
    }
}

float WheelZoom(float z, int n)
{
    if (n < 0 && z > MinZoom) {
        // A zoom within 0.001 of 0.1 counts as 0.1 and is halved below; 0.5 with n = -10 steps
        // down to 0.4.
        if (std::fabs(z - 0.1f) > 0.001f && z >= 0.1f)
            return std::max(z - float(std::abs(n)) * 0.01f, 0.1f);
        return std::max(z * 0.5f, MinZoom);
    }
    if (n > 0 && z < MaxZoom) {
        if (z >= 0.1f)
            return std::min(z + float(n) * 0.01f, MaxZoom);
        return std::min(z * 2.0f, 0.1f);
    }
    return z;
}

ZoomedOrigin ZoomAbout(QPointF centre, QPointF origin, float z, float newZ, bool truncate)
{
    QPointF d = (centre - origin) / z;
    if (truncate)
        d = QPointF(std::trunc(d.x()), std::trunc(d.y()));
    return {centre - d * newZ, newZ};
}

}  // namespace pellion
