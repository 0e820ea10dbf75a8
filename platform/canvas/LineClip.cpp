/*
 * Cuts each segment of a polyline to the rectangle on its own and joins the results into runs,
 * starting a new piece where the line has been outside.
 */
#include "platform/canvas/LineClip.h"

#include <algorithm>

namespace canvas {

namespace {

// Liang-Barsky: the part of segment a-b inside the rectangle; false when none is.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // For a segment from x = -10 to 30 and a rectangle from 0 to 20, the left edge raises t0
        // to 0.25 and the right edge lowers t1 to 0.75.
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = start + QPointF(dx, dy) * t0;
    b = start + QPointF(dx, dy) * t1;
    return true;
}

}  // namespace

QList<QPolygonF> clippedPolyline(const QPolygonF& points, bool closed, const QRectF& clip)
{
    QList<QPolygonF> pieces;
    QPolygonF piece;
    auto flush = [&] {
        if (piece.size() >= 2)
            pieces.append(piece);
        piece.clear();
    };
    const qsizetype n = points.size();
    // Empty input gives -1 or 0 segments, so the loop is skipped and % n never divides by zero.
    const qsizetype segments = closed ? n : n - 1;
    for (qsizetype i = 0; i < segments; ++i) {
        QPointF a = points[i], b = points[(i + 1) % n];
        if (!clipSegment(a, b, clip)) {
            flush();
            continue;
        }
        // A start moved by clipping differs from the last end, so the two must not be joined.
        if (piece.isEmpty() || piece.last() != a) {
            flush();
            piece = {a};
        }
        piece.append(b);
    }
    flush();
    return pieces;
}

}  // namespace canvas
