/*
 * Turns arcs, bulged and wide polylines, fit-point curves and rational B-splines into plain lists
 * of points. Arcs share one path: bulgedPoints finds the circle of a bulge and goes through
 * appendEllipseArc, which asks Flattening::chordsFor for the number of chords, and
 * widePolylineRings sends single segments through bulgedPoints before offsetting them to both
 * sides. The two spline functions take a fixed number of steps per span instead. No state is kept
 * between calls, and input that forms no curve gives an empty or simpler result, not an error.
 */
#include "platform/drawkit/Curves.h"

#include <algorithm>
#include <cmath>

namespace drawkit {

namespace {

constexpr int kMaxChords = 4096;
constexpr int kSplineSamples = 16;       // points per knot span
// Tested between spans, so a result may pass it by less than one span's points; a longer curve
// ends early there.
constexpr size_t kMaxSplinePoints = 200000;

}  // namespace

// A chord over the angle a strays r(1 - cos(a/2)) from its arc, which solved for a gives the step
// below. With no angle limit, radius 100 and deviation 1, the step is 2 acos(0.99) = 0.283, so a
// full circle takes ceil(22.2) = 23 chords.
int Flattening::chordsFor(double radius, double sweep) const
{
    double step = maxAngle > 0 ? maxAngle : 3.14159265358979323846;
    const double r = std::abs(radius);
    // A radius within the deviation is left to the angle limit: the quotient would divide by zero
    // at r = 0 and leave the domain of acos for very small r.
    if (maxDeviation > 0 && r > maxDeviation)
        step = std::min(step, 2 * std::acos(1 - maxDeviation / r));
    const double chords = std::ceil(std::abs(sweep) / step);
    // The minimum is taken while still a double, because converting a value beyond int's range is
    // undefined. A sweep of zero or one that is not finite gives 2 chords.
    return std::isfinite(chords) ? std::clamp(int(std::min(chords, double(kMaxChords))), 2, kMaxChords) : 2;
}

void appendEllipseArc(Points& out, QPointF centre, QPointF major, QPointF minor, double start, double sweep,
                      const Flattening& f)
{
    // The longer half axis stands for the whole ellipse, so its chords are at least as fine as a
    // circle of that radius needs.
    const double radius = std::max(std::hypot(major.x(), major.y()), std::hypot(minor.x(), minor.y()));
    const int n = f.chordsFor(radius, sweep);
    for (int i = 0; i <= n; ++i) {
        const double t = start + sweep * i / n;
        out.push_back(centre + major * std::cos(t) + minor * std::sin(t));
    }
}

Points bulgedPoints(const std::vector<Polyline::Vertex>& vertices, bool closed, const Flattening& f)
{
    Points out;
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const Polyline::Vertex& v = vertices[i];
        out.emplace_back(v.x, v.y);
        // On an open polyline the last vertex's bulge has no segment to bend and is ignored.
        if (std::abs(v.bulge) < 1e-9 || !std::isfinite(v.bulge) || (i + 1 == n && !closed))
            continue;
        const Polyline::Vertex& w = vertices[(i + 1) % n];
        const double dx = w.x - v.x, dy = w.y - v.y, d = std::hypot(dx, dy);
        if (!(d > 0))
            continue;
        const double theta = 4 * std::atan(v.bulge);
        // Signed distance from the chord's middle to the centre, along the chord's left normal.
        // From (0,0) to (2,0), bulge 0.4142 gives theta = pi/2, h = 1 and centre (1,1), so the arc
        // runs below the chord. Beyond bulge 1 the tangent turns negative and the centre changes
        // sides.
        const double h = d / 2 / std::tan(theta / 2);
        const QPointF c((v.x + w.x) / 2 - dy / d * h, (v.y + w.y) / 2 + dx / d * h);
        Points arc;
        appendArc(arc, c, std::hypot(v.x - c.x(), v.y - c.y()), std::atan2(v.y - c.y(), v.x - c.x()), theta, f);
        out.insert(out.end(), arc.begin() + 1, arc.end() - 1);  // the vertices themselves are added as such
    }
    return out;
}

namespace {

// One segment's ring: the points of its centre line offset to each side by half the width there (the width
// running from w0 to w1 along its length), out along the left side and back along the right.
Points wideSegment(const Points& line, double w0, double w1)
{
    std::vector<double> along{0};
    for (size_t k = 1; k < line.size(); ++k)
        along.push_back(along.back() + std::hypot(line[k].x() - line[k - 1].x(), line[k].y() - line[k - 1].y()));
    if (!(along.back() > 0))
        return {};
    Points left, right;
    for (size_t k = 0; k < line.size(); ++k) {
        // Direction from the neighbour before to the one after, one-sided at the ends, so
        // neighbouring chords of an arc share their offset points. From (0,0) to (10,0) with
        // widths 2 and 4 the ring is (0,1), (10,2), (10,-2), (0,-1).
        const QPointF d = line[std::min(k + 1, line.size() - 1)] - line[k > 0 ? k - 1 : 0];
        const double length = std::hypot(d.x(), d.y());
        if (!(length > 0))
            continue;
        const double half = (w0 + (w1 - w0) * along[k] / along.back()) / 2;
        const QPointF n(-d.y() / length * half, d.x() / length * half);
        left.push_back(line[k] + n);
        right.push_back(line[k] - n);
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

}  // namespace

std::vector<Points> widePolylineRings(const std::vector<Polyline::Vertex>& vertices, bool closed, double constantWidth,
                                      const Flattening& f)
{
    std::vector<Points> rings;
    bool wide = false;
    const size_t n = vertices.size();
    // An open polyline of n vertices has n - 1 segments, a closed one n; a single vertex has none
    // even when closed.
    for (size_t i = 0; i + 1 < n || (closed && i < n && n > 1); ++i) {
        const Polyline::Vertex& v = vertices[i];
        // One nonzero width makes both of the vertex's own widths count, so 0 and 3 is a taper
        // from a point, not a case for constantWidth.
        const bool own = v.startWidth != 0 || v.endWidth != 0;
        const double w0 = own ? v.startWidth : constantWidth, w1 = own ? v.endWidth : constantWidth;
        if (!std::isfinite(w0) || !std::isfinite(w1))
            return {};
        wide = wide || w0 > 0 || w1 > 0;
        Polyline::Vertex end = vertices[(i + 1) % n];
        end.bulge = 0;
        if (Points ring = wideSegment(bulgedPoints({v, end}, false, f), std::abs(w0), std::abs(w1)); ring.size() > 2)
            rings.push_back(std::move(ring));
    }
    // Once one width is positive, segments of zero width keep their rings too, with both sides on
    // the centre line.
    return wide ? rings : std::vector<Points>{};
}

namespace {

double cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }

// An end's tangent direction by the five-point rule from the chords about it: q0 and q1 the chords before
// and after the end (reflected beyond the curve's end), qm1 and q2 the ones beyond those.
QPointF fivePointTangent(QPointF qm1, QPointF q0, QPointF q1, QPointF q2)
{
    // The flatter side wins: if the two chords before the end are in line, v1 is 0 and the tangent
    // is q0 itself. With both sides straight the weights are equal.
    const double v1 = std::abs(cross(qm1, q0)), v2 = std::abs(cross(q1, q2));
    const double alpha = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
    return q0 * (1 - alpha) + q1 * alpha;
}

QPointF scaledTo(QPointF v, double length)
{
    const double n = std::hypot(v.x(), v.y());
    return n > 0 && std::isfinite(n) ? v * (length / n) : QPointF();
}

// The tangents at the inner points that make the curve C2 (the end tangents given): a tridiagonal system,
// solved by Thomas' algorithm.
void innerTangents(const Points& p, const std::vector<double>& u, std::vector<QPointF>& m)
{
    const size_t n = p.size();
    std::vector<double> diag(n), upper(n);
    std::vector<QPointF> rhs(n);
    // Row k reads h1 m[k-1] + 2(h0 + h1) m[k] + h0 m[k+1] = rhs. The known end tangents move to
    // the right-hand side. The diagonal outweighs its neighbours, so no pivoting is needed, but h0
    // and h1 must not be zero: the caller drops repeated points first.
    for (size_t k = 1; k + 1 < n; ++k) {
        const double h0 = u[k] - u[k - 1], h1 = u[k + 1] - u[k];
        diag[k] = 2 * (h0 + h1);
        upper[k] = h0;
        rhs[k] = 3 * (h1 * (p[k] - p[k - 1]) / h0 + h0 * (p[k + 1] - p[k]) / h1);
        if (k == 1) {
            rhs[k] -= h1 * m.front();
        } else {
            const double w = h1 / diag[k - 1];
            diag[k] -= w * upper[k - 1];
            rhs[k] -= w * rhs[k - 1];
        }
        if (k + 2 == n)
            rhs[k] -= upper[k] * m.back();
    }
    // Needs at least three points, since n - 2 is unsigned and k must start at 1 or above.
    for (size_t k = n - 2; k >= 1; --k)
        m[k] = (rhs[k] - (k + 2 < n ? upper[k] * m[k + 1] : QPointF())) / diag[k];
}

}  // namespace

Points fitPointSpline(const Points& fitPoints, QPointF startTangent, QPointF endTangent, int chords)
{
    Points p;
    for (const QPointF& q : fitPoints)
        if (std::isfinite(q.x()) && std::isfinite(q.y()) && (p.empty() || q != p.back()))
            p.push_back(q);
    const size_t n = p.size();
    if (n < 3)
        return p;
    std::vector<double> u{0};
    for (size_t k = 1; k < n; ++k)
        u.push_back(u.back() + std::hypot(p[k].x() - p[k - 1].x(), p[k].y() - p[k - 1].y()));
    const double total = u.back();
    if (!std::isfinite(total))
        return p;
    // With the parameter running from 0 to 1, a tangent as long as the total chord length means
    // moving at about the chords' own speed.
    for (double& v : u)
        v /= total;
    std::vector<QPointF> q(n + 3);  // q[k + 1] = p[k] - p[k - 1]; two reflected chords beyond each end
    for (size_t k = 1; k < n; ++k)
        q[k + 1] = p[k] - p[k - 1];
    // The inner reflected chord comes first, as the outer one is built from it. For (0,0), (1,0),
    // (2,1) the chords (1,0) and (1,1) give q[1] = (1,-1) and q[0] = (1,-2); both cross products
    // are 1, so the start tangent points along (1,-0.5).
    q[1] = 2 * q[2] - q[3];
    q[0] = 2 * q[1] - q[2];
    q[n + 1] = 2 * q[n] - q[n - 1];
    q[n + 2] = 2 * q[n + 1] - q[n];
    if (startTangent.isNull())
        startTangent = fivePointTangent(q[0], q[1], q[2], q[3]);
    if (endTangent.isNull())
        endTangent = fivePointTangent(q[n - 1], q[n], q[n + 1], q[n + 2]);
    std::vector<QPointF> m(n);
    m.front() = scaledTo(startTangent, total);
    m.back() = scaledTo(endTangent, total);
    innerTangents(p, u, m);
    Points out{p.front()};
    for (size_t k = 0; k + 1 < n; ++k) {
        const double h = u[k + 1] - u[k];
        // Starts at 1 because the span's first point is already there; s = 1 lands on p[k + 1].
        // Four points at 16 chords give 49 points.
        for (int i = 1; i <= chords; ++i) {
            const double s = double(i) / chords, s2 = s * s, s3 = s2 * s;
            out.push_back(p[k] * (2 * s3 - 3 * s2 + 1) + m[k] * (h * (s3 - 2 * s2 + s)) + p[k + 1] * (3 * s2 - 2 * s3)
                          + m[k + 1] * (h * (s3 - s2)));
        }
    }
    return out;
}

Points splinePoints(int degree, const std::vector<double>& knots, const Points& controls, std::vector<double> weights)
{
    const size_t n = controls.size();
    if (degree < 1 || degree > kMaxSplineDegree || n <= size_t(degree) || knots.size() != n + size_t(degree) + 1)
        return {};
    // Any other number of weights, not just none, counts as all 1.
    if (weights.size() != n)
        weights.assign(n, 1.0);
    for (size_t i = 0; i < n; ++i)
        if (!(weights[i] > 0) || knots[i + 1] < knots[i])
            return {};
    Points out;
    struct H { double x, y, w; };
    // The curve lives between knots[degree] and knots[n]. A cubic with four controls and knots
    // 0,0,0,0,1,1,1,1 has the single span k = 3 and gives 17 points.
    for (size_t k = size_t(degree); k < n && out.size() < kMaxSplinePoints; ++k) {
        if (!(knots[k] < knots[k + 1]))
            continue;
        for (int s = 0; s <= kSplineSamples; ++s) {
            if (s == 0 && !out.empty())
                continue;  // the previous span ended here
            const double t = knots[k] + (knots[k + 1] - knots[k]) * s / kSplineSamples;
            H d[kMaxSplineDegree + 1];
            for (int j = 0; j <= degree; ++j) {
                const size_t i = j + k - size_t(degree);
                d[j] = {controls[i].x() * weights[i], controls[i].y() * weights[i], weights[i]};
            }
            // Works in place with j falling, since d[j] still needs the previous round's d[j - 1].
            for (int r = 1; r <= degree; ++r)
                for (int j = degree; j >= r; --j) {
                    const double lo = knots[j + k - size_t(degree)], hi = knots[j + 1 + k - size_t(r)];
                    const double a = hi > lo ? (t - lo) / (hi - lo) : 0;
                    d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                            (1 - a) * d[j - 1].w + a * d[j].w};
                }
            out.emplace_back(d[degree].x / d[degree].w, d[degree].y / d[degree].w);
        }
    }
    return out;
}

}  // namespace drawkit
