#pragma once
// The page-to-device transform of the control's documents and the angle normalisation of the renderer.
#include "pellion/PellionExport.h"

#include <QPoint>
#include <QPointF>

namespace pellion {

struct PELLION_EXPORT CPageTransform {
    // X = m0·x + m1·y + m2, Y = m3·x + m4·y + m5 (page units to device units).
    float m[6] = {1, 0, 0, 0, 1, 0};
    float scale = 1.0f;

    // Scale s, the page's minimum corner at the origin's x and its maximum y at the origin's y (y grows up).
    static CPageTransform ForPage(float originX, float originY, float s, float minX, float maxY);
    QPointF Map(double x, double y) const;
    // The device point, each coordinate made whole by osd::rnd.
    QPoint Device(double x, double y) const;
};

// Degrees into 0 .. 360: magnitudes above 1000000 give 0; results below 0.1 or from 359.999 give 0.
PELLION_EXPORT double NormAngle(double degrees);

}  // namespace pellion
