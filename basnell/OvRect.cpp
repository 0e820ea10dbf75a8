/*
 * Stores four edges as given and derives sizes and tests from them. Only NormalizeRect reorders
 * edges, so a rectangle with left > right keeps a negative width and contains no point.
 */
#include "basnell/OvRect.h"

#include <cmath>
#include <utility>

OVRECT::OVRECT(float l, float r, float t, float b) : left(l), top(t), right(r), bottom(b) {}

OVRECT::~OVRECT() = default;

void OVRECT::SetRect(float l, float t, float r, float b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

float OVRECT::Width() const
{
    return right - left;
}

float OVRECT::Height() const
{
    return std::fabs(bottom - top);
}

int OVRECT::IsRectNull() const
{
    return left == 0 && top == 0 && right == 0 && bottom == 0;
}

int OVRECT::IsRectEmpty() const
{
    return right - left == 0 && bottom - top == 0;
}

void OVRECT::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

int OVRECT::PtInRect(float x, float y) const
{
    const bool inX = left <= x && x <= right;
    // With top 10 and bottom 0 the second branch applies, so y = 5 is inside, as are both edges.
    const bool inY = top <= bottom ? (top <= y && y <= bottom) : (bottom <= y && y <= top);
    return inX && inY;
}
