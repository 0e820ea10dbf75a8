#include "platform/plugins/HpglStyles.h"

#include "platform/drawkit/HatchPattern.h"

#include <array>
#include <cmath>
#include <numbers>

namespace plugins::hpgl {

namespace {

// Walks a line, handing out its pieces between given distances from its start.
class LineWalk {
public:
    explicit LineWalk(const QPolygonF& line) : m_line(line) {}

    // The part of the line from `from` to `to` (distances along it); one point when they are equal.
    QPolygonF piece(double from, double to)
    {
        QPolygonF out{pointAt(from)};
        while (m_segment + 2 < m_line.size() && m_start + segmentLength() < to) {
            m_start += segmentLength();
            ++m_segment;
            out.append(m_line[m_segment]);
        }
        if (to > from)
            out.append(pointAt(to));
        return out;
    }

private:
    double segmentLength() const
    {
        const QPointF d = m_line[m_segment + 1] - m_line[m_segment];
        return std::hypot(d.x(), d.y());
    }
    QPointF pointAt(double distance)
    {
        while (m_segment + 2 < m_line.size() && m_start + segmentLength() < distance) {
            m_start += segmentLength();
            ++m_segment;
        }
        const double length = segmentLength();
        const double t = length > 0 ? std::clamp((distance - m_start) / length, 0.0, 1.0) : 0;
        return m_line[m_segment] + (m_line[m_segment + 1] - m_line[m_segment]) * t;
    }

    const QPolygonF& m_line;
    qsizetype m_segment = 0;
    double m_start = 0;  // distance of the segment's first point from the line's start
};

double lengthOf(const QPolygonF& line)
{
    double total = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        total += std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y());
    return total;
}

double periodOf(const std::vector<double>& pattern)
{
    double period = 0;
    for (double part : pattern)
        period += part;
    return period;
}

// The pieces of `line` under `pattern` repeated from `phase` into it at its start; false when there would be too
// many.
bool dashLine(const QPolygonF& line, const std::vector<double>& pattern, double phase, qsizetype maxPieces,
              QList<QPolygonF>& out)
{
    const double period = periodOf(pattern);
    const double total = lengthOf(line);
    if (!(period > 0) || !std::isfinite(total) || total / period * double(pattern.size()) > double(maxPieces - out.size()))
        return false;
    LineWalk walk(line);
    const double end = total * (1 - 1e-12);  // a pattern fitted to the line ends with it, not a rounding after
    double at = -phase;
    for (size_t i = 0; at < end; i = (i + 1) % pattern.size()) {
        if (i % 2 == 0 && at + pattern[i] >= 0)
            out.append(walk.piece(std::max(at, 0.0), std::min(at + pattern[i], total)));
        at += pattern[i];
    }
    return true;
}

}  // namespace

std::vector<double> linePattern(int type)
{
    static const std::array<std::vector<double>, 8> patterns{{
        {0, 100},
        {50, 50},
        {70, 30},
        {80, 10, 0, 10},
        {70, 10, 10, 10},
        {50, 10, 10, 10, 10, 10},
        {70, 10, 0, 10, 0, 10},
        {50, 10, 0, 10, 10, 10, 0, 10},
    }};
    const int index = std::abs(type) - 1;
    return index >= 0 && index < int(patterns.size()) ? patterns[size_t(index)] : std::vector<double>{};
}

std::optional<QList<QPolygonF>> dashes(const QPolygonF& line, const std::vector<double>& pattern, bool adaptive,
                                       qsizetype maxPieces)
{
    QList<QPolygonF> out;
    if (line.size() < 2)
        return out;
    if (!adaptive)
        return dashLine(line, pattern, 0, maxPieces, out) ? std::optional(out) : std::nullopt;
    const double period = periodOf(pattern);
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPolygonF segment{line[i - 1], line[i]};
        const double length = lengthOf(segment);
        const double repeats = std::max(1.0, std::round(length / period));
        std::vector<double> fitted = pattern;
        for (double& part : fitted)
            part *= length / (repeats * period);
        // Each segment begins and ends in the middle of a dash, so corners are drawn.
        if (length > 0 && !dashLine(segment, fitted, fitted.front() / 2, maxPieces, out))
            return std::nullopt;
    }
    return out;
}

std::optional<QList<QPolygonF>> hatchLines(const QList<QPolygonF>& rings, double spacing, double degrees, bool crossed)
{
    std::vector<drawkit::PatternLine> pattern;
    for (const double angle : crossed ? std::vector<double>{degrees, degrees + 90} : std::vector<double>{degrees}) {
        const double radians = angle * std::numbers::pi / 180;
        pattern.push_back({radians, QPointF(), QPointF(-std::sin(radians), std::cos(radians)) * spacing, {}});
    }
    std::vector<drawkit::Points> loops;
    for (const QPolygonF& ring : rings)
        loops.emplace_back(ring.begin(), ring.end());
    const auto pieces = drawkit::patternPieces(pattern, loops);
    if (!pieces)
        return std::nullopt;
    QList<QPolygonF> out;
    out.reserve(qsizetype(pieces->size()));
    for (const auto& [from, to] : *pieces)
        out.append(QPolygonF{from, to});
    return out;
}

}  // namespace plugins::hpgl
