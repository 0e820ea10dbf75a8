#pragma once
// Plain geometry of the drawing kit: points, boxes and the 2D placement of block references.
#include <algorithm>
#include <cmath>

namespace drawkit {

struct Point3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Point3&, const Point3&) = default;
};

// An axis-aligned box; empty until a point is added.
struct Box3 {
    Point3 min, max;
    bool valid = false;

    void add(const Point3& p)
    {
        if (!valid) {
            min = max = p;
            valid = true;
            return;
        }
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void merge(const Box3& b)
    {
        if (b.valid)
            add(b.min), add(b.max);
    }
    Point3 centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2}; }
};

// x' = a*x + b*y + tx, y' = c*x + d*y + ty; z is moved by tz and scaled by sz.
struct Placement {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;

    Point3 apply(const Point3& p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, sz * p.z + tz}; }
    // this after inner
    Placement operator*(const Placement& in) const
    {
        return {a * in.a + b * in.c, a * in.b + b * in.d, c * in.a + d * in.c, c * in.b + d * in.d,
                a * in.tx + b * in.ty + tx, c * in.tx + d * in.ty + ty, sz * in.sz, sz * in.tz + tz};
    }
    // Scale, then rotate (radians), then move: a block reference's placement of its block's contents.
    static Placement of(const Point3& at, double sx, double sy, double szz, double rotation)
    {
        const double cs = std::cos(rotation), sn = std::sin(rotation);
        return {cs * sx, -sn * sy, sn * sx, cs * sy, at.x, at.y, szz, at.z};
    }
};

// Adds the placed corners of a local box: exact for moves and scales, a bound for rotations.
inline void addPlacedBox(const Placement& at, const Box3& local, Box3& box)
{
    if (!local.valid)
        return;
    for (double x : {local.min.x, local.max.x})
        for (double y : {local.min.y, local.max.y})
            for (double z : {local.min.z, local.max.z})
                box.add(at.apply({x, y, z}));
}

}  // namespace drawkit
