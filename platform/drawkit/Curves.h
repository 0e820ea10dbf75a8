#pragma once
// Points along the curves of a drawing (arcs, bulged polyline segments, ellipses, B-splines) in the
// curve's own coordinates. Every road that draws a drawing takes its chords from here.
#include "platform/drawkit/Entities.h"

#include <QPointF>
#include <vector>

namespace drawkit {

using Points = std::vector<QPointF>;

// How finely a curve becomes chords: no chord stands for more than `maxAngle` radians of arc, nor strays
// further than `maxDeviation` (the curve's units; 0 sets no such limit) from it.
struct Flattening {
    double maxAngle = 3.14159265358979323846 / 36;
    double maxDeviation = 0;
    int chordsFor(double radius, double sweep) const;
};

// The arc of the ellipse centre + major·cos t + minor·sin t from t = start through `sweep` (radians,
// negative clockwise), both ends included.
void appendEllipseArc(Points& out, QPointF centre, QPointF major, QPointF minor, double start, double sweep,
                      const Flattening& f);
inline void appendArc(Points& out, QPointF centre, double radius, double start, double sweep, const Flattening& f)
{
    appendEllipseArc(out, centre, {radius, 0}, {0, radius}, start, sweep, f);
}

// A polyline's vertices with each bulge (tan of a quarter of the arc's angle) drawn as its arc; a closed
// polyline's last segment (and arc) back to the first vertex is included, the first vertex not repeated.
Points bulgedPoints(const std::vector<Polyline::Vertex>& vertices, bool closed, const Flattening& f);

// A polyline with widths as the areas it fills, one ring a segment: each segment (a bulge's arc as its chords)
// widened about its centre line from its start width to its end width, cut square at its vertices. A
// segment takes its vertex's start and end widths, or `constantWidth` where both are 0. None when no segment
// has a width: the polyline is a line.
std::vector<Points> widePolylineRings(const std::vector<Polyline::Vertex>& vertices, bool closed, double constantWidth,
                                      const Flattening& f);

// The cubic through fit points (a SPLINE given by them, a spline leader's vertices): C2, parametrised by
// chord length, its end tangents as given or, where a tangent is zero, by the five-point rule, each as long
// as the points' chords together; `chords` chords a span. Two points give their line; repeated points count
// once.
Points fitPointSpline(const Points& fitPoints, QPointF startTangent, QPointF endTangent, int chords = 16);

// The highest spline degree the kit reads and draws.
inline constexpr int kMaxSplineDegree = 11;

// Points along a rational B-spline (de Boor's algorithm in homogeneous coordinates); empty when the degree,
// knots, control points and weights do not form a curve. Weights may be empty (all 1).
Points splinePoints(int degree, const std::vector<double>& knots, const Points& controls, std::vector<double> weights);

}  // namespace drawkit
