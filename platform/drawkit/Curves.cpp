#include "platform/drawkit/Curves.h"

#include <algorithm>
#include <cmath>

namespace drawkit {

namespace {

constexpr int kMaxChords = 4096;
constexpr int kSplineSamples = 16;       // points per knot span
constexpr size_t kMaxSplinePoints = 200000;

}  // namespace

int Flattening::chordsFor(double radius, double sweep) const
{
    double step = maxAngle > 0 ? maxAngle : 3.14159265358979323846;
    const double r = std::abs(radius);
    if (maxDeviation > 0 && r > maxDeviation)
        step = std::min(step, 2 * std::acos(1 - maxDeviation / r));
    const double chords = std::ceil(std::abs(sweep) / step);
    return std::isfinite(chords) ? std::clamp(int(std::min(chords, double(kMaxChords))), 2, kMaxChords) : 2;
}

void appendEllipseArc(Points& out, QPointF centre, QPointF major, QPointF minor, double start, double sweep,
                      const Flattening& f)
{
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
        if (std::abs(v.bulge) < 1e-9 || !std::isfinite(v.bulge) || (i + 1 == n && !closed))
            continue;
        const Polyline::Vertex& w = vertices[(i + 1) % n];
        const double dx = w.x - v.x, dy = w.y - v.y, d = std::hypot(dx, dy);
        if (!(d > 0))
            continue;
        const double theta = 4 * std::atan(v.bulge);
        const double h = d / 2 / std::tan(theta / 2);
        const QPointF c((v.x + w.x) / 2 - dy / d * h, (v.y + w.y) / 2 + dx / d * h);
        Points arc;
        appendArc(arc, c, std::hypot(v.x - c.x(), v.y - c.y()), std::atan2(v.y - c.y(), v.x - c.x()), theta, f);
        out.insert(out.end(), arc.begin() + 1, arc.end() - 1);  // the vertices themselves are added as such
    }
    return out;
}

Points splinePoints(int degree, const std::vector<double>& knots, const Points& controls, std::vector<double> weights)
{
    const size_t n = controls.size();
    if (degree < 1 || degree > kMaxSplineDegree || n <= size_t(degree) || knots.size() != n + size_t(degree) + 1)
        return {};
    if (weights.size() != n)
        weights.assign(n, 1.0);
    for (size_t i = 0; i < n; ++i)
        if (!(weights[i] > 0) || knots[i + 1] < knots[i])
            return {};
    Points out;
    struct H { double x, y, w; };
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
