#pragma once
// The control's arithmetic of scroll positions, origins and zoom factors (no window needed).
#include "pellion/PellionExport.h"

#include <QPointF>
#include <QRectF>

namespace pellion {

// Scroll positions 0 to 100 map onto the document origin; position 50 centres the page.
struct PELLION_EXPORT CScrollMapping {
    float hStep = 0, hBase = 0, vStep = 0, vBase = 0;

    // Client rectangle (already shrunk by 4) and page rectangle, both normalised, at zoom z.
    void Recompute(const QRectF& client, const QRectF& page, float z);
    float OriginX(int position) const { return float(position) * hStep + hBase + 4; }
    float OriginY(int position) const { return float(position) * vStep + vBase + 4; }
    // The scroll positions an origin corresponds to; 0 while the mapping has no extent.
    int PositionX(float originX) const { return Position(originX, hBase, hStep); }
    int PositionY(float originY) const { return Position(originY, vBase, vStep); }
    // An opening clears the horizontal step and base and the vertical step.
    void ClearForOpening() { hStep = hBase = vStep = 0; }

private:
    static int Position(float origin, float base, float step);
};

// Scroll request codes of the scroll bars.
enum ScrollCode { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, ThumbPosition = 4, ThumbTrack = 5 };

// The position a scroll request moves to from p (steps of `step`, pages of two steps, 0 .. max); -1 when
// the request does nothing (a move at its end, or a code not handled here).
PELLION_EXPORT int ScrollTo(int p, int code, int step, int max, int thumb);

// Wheel steps of a wheel delta: one notch (120) is 10 steps, truncated toward zero.
inline int WheelSteps(int delta)
{
    return delta / 12;
}

inline constexpr float MinZoom = 0.0125f;
inline constexpr float MaxZoom = 64.0f;

// The zoom factor after n wheel steps (negative: out), from z.
PELLION_EXPORT float WheelZoom(float z, int n);

// Origin that keeps the document point under `centre` in place when the zoom goes from `from` to `to`.
struct ZoomedOrigin {
    QPointF origin;
    float zoom;
};
// Zoom about the centre with factor f; a zoom at or below the minimum is kept. `truncate` takes the document
// point to whole units, as the wheel does.
PELLION_EXPORT ZoomedOrigin ZoomAbout(QPointF centre, QPointF origin, float z, float newZ, bool truncate);

}  // namespace pellion
