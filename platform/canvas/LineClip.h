#pragma once
// Lines cut to a rectangle: what a device without a clip of its own (a plot file) and a scene placed in a
// window (a layout's view port) keep of them.
#include <QList>
#include <QPolygonF>
#include <QRectF>

namespace canvas {

// The pieces of a polyline (closed: with its segment back to the first point) that lie inside `clip`.
QList<QPolygonF> clippedPolyline(const QPolygonF& points, bool closed, const QRectF& clip);

}  // namespace canvas
