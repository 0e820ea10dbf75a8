#pragma once
// A rectangle of single-precision coordinates for card and drawing layouts. No order is enforced: the y axis
// may run either way, which Height and PtInRect allow for.
#include "basnell/BasnellExport.h"

class BASNELL_EXPORT OVRECT {
public:
    OVRECT() = default;
    // Note the argument order: left, right, top, bottom (not the order of SetRect).
    OVRECT(float l, float r, float t, float b);
    OVRECT(const OVRECT&) = default;
    OVRECT& operator=(const OVRECT&) = default;
    virtual ~OVRECT();

    void SetRect(float l, float t, float r, float b);
    float Width() const;   // right - left, negative when right < left
    float Height() const;  // |bottom - top|
    int IsRectNull() const;   // all four exactly 0
    int IsRectEmpty() const;  // width and height both exactly 0
    void NormalizeRect();
    // left <= x <= right (x is not reordered) and y between top and bottom in either order.
    int PtInRect(float x, float y) const;

    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};
