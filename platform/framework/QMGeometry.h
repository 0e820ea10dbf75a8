#pragma once
// Sheet and drawing geometry values: millimetres on sheets, drawing units inside drawings.

struct QMSize {
    double cx = 0, cy = 0;
    bool operator==(const QMSize&) const = default;
};

struct QMPoint {
    double x = 0, y = 0;
    bool operator==(const QMPoint&) const = default;
};

// Edges of a rectangle; which of top and bottom is the larger value is the caller's convention.
struct QMRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom > top ? bottom - top : top - bottom; }
    bool operator==(const QMRect&) const = default;
};
