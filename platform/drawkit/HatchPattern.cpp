/*
 * Cuts families of parallel lines to closed loops and lays dashes on the parts inside. For each
 * pattern line the Cutter builds a frame along and across the lines, finds which line numbers can
 * reach the loops, gathers their crossings with the edges, then sorts and pairs these into inside
 * stretches. The tallies of lines, crossings and pieces run on over all pattern lines, and the
 * first one to fail discards everything collected so far.
 */
#include "platform/drawkit/HatchPattern.h"

#include <algorithm>
#include <cmath>

namespace drawkit {

namespace {

using Piece = std::pair<QPointF, QPointF>;

// One family of parallel lines in its own frame: u along the lines, v across them; line k lies at
// v = v0 + k·spacing and its dashes start at u = u0 + k·shift.
struct Family {
    QPointF along, across;
    double v0 = 0, spacing = 0, u0 = 0, shift = 0;
    // The two axes are perpendicular unit vectors, so at() undoes u() and v().
    double u(QPointF p) const { return p.x() * along.x() + p.y() * along.y(); }
    double v(QPointF p) const { return p.x() * across.x() + p.y() * across.y(); }
    QPointF at(double u, double v) const { return along * u + across * v; }
};

std::optional<Family> familyOf(const PatternLine& line)
{
    Family f;
    f.along = {std::cos(line.angle), std::sin(line.angle)};
    f.across = {-f.along.y(), f.along.x()};
    f.spacing = f.v(line.offset);
    f.shift = f.u(line.offset);
    // Turning both signs keeps the same lines and only numbers them the other way: at angle 0 an
    // offset of (2, -3) becomes spacing 3 with shift -2.
    if (f.spacing < 0) {  // lines counted upwards across
        f.spacing = -f.spacing;
        f.shift = -f.shift;
    }
    f.v0 = f.v(line.base);
    f.u0 = f.u(line.base);
    // Written as a negated test so that NaN is refused along with zero; add() divides by the
    // spacing.
    if (!(f.spacing > 0) || !std::isfinite(f.spacing) || !std::isfinite(f.v0) || !std::isfinite(f.u0))
        return std::nullopt;
    return f;
}

class Cutter {
public:
    // Loops and bounds are held by reference and must outlive the cutter.
    Cutter(const std::vector<Points>& loops, const PatternBounds& bounds) : m_loops(loops), m_bounds(bounds) {}

    // False stops the whole pattern; a family that merely misses the loops returns true and adds
    // nothing.
    bool add(const PatternLine& line)
    {
        const std::optional<Family> f = familyOf(line);
        if (!f)
            return false;
        double vMin = HUGE_VAL, vMax = -HUGE_VAL;
        for (const Points& loop : m_loops)
            for (const QPointF& p : loop) {
                vMin = std::min(vMin, f->v(p));
                vMax = std::max(vMax, f->v(p));
            }
        if (m_loops.empty())
            return true;
        // With v0 = 0.5, spacing 2 and loops from v = 0 to 10, the numbers run from 0 to 4, for
        // lines at 0.5 to 8.5.
        const double kFirst = std::ceil((vMin - f->v0) / f->spacing), kLast = std::floor((vMax - f->v0) / f->spacing);
        if (!std::isfinite(kFirst) || !std::isfinite(kLast))
            return false;
        if (kLast < kFirst)
            return true;  // the lines pass the loops by
        const double count = kLast - kFirst + 1;
        // Compared as doubles before the cast, because a count too large for size_t must not be
        // converted.
        if (!(count <= double(m_bounds.lines - m_lines)))
            return false;
        m_lines += size_t(count);
        std::vector<std::vector<double>> crossings(static_cast<size_t>(count));
        if (!cross(*f, kFirst, crossings))
            return false;
        for (size_t i = 0; i < crossings.size(); ++i)
            if (!dash(*f, line.dashes, kFirst + double(i), crossings[i]))
                return false;
        return true;
    }

    std::vector<Piece> take() { return std::move(m_pieces); }

private:
    // Where each line crosses the loops' edges; an edge counts for lines from its lower end up to, not
    // including, its upper end, so a line through a vertex crosses once.
    bool cross(const Family& f, double kFirst, std::vector<std::vector<double>>& out)
    {
        for (const Points& loop : m_loops)
            for (size_t i = 0; i < loop.size(); ++i) {
                const QPointF a = loop[i], b = loop[(i + 1) % loop.size()];
                const double va = f.v(a), vb = f.v(b);
                if (va == vb || !std::isfinite(va) || !std::isfinite(vb))
                    continue;
                const double lo = std::min(va, vb), hi = std::max(va, vb);
                const double k0 = std::max(std::ceil((lo - f.v0) / f.spacing) - kFirst, 0.0);
                const double k1 = std::min(std::ceil((hi - f.v0) / f.spacing) - kFirst, double(out.size()));
                if (!(k1 - k0 <= double(m_bounds.crossings - m_crossings)))
                    return false;
                for (size_t k = size_t(k0); double(k) < k1; ++k) {
                    const double v = f.v0 + (kFirst + double(k)) * f.spacing;
                    const double t = (v - va) / (vb - va);
                    out[k].push_back(f.u(a) + (f.u(b) - f.u(a)) * t);
                    ++m_crossings;
                }
            }
        return true;
    }

    // The inside stretches of line k (even-odd), with its dashes put down from the line's own start.
    bool dash(const Family& f, const std::vector<double>& dashes, double k, std::vector<double>& us)
    {
        std::sort(us.begin(), us.end());
        const double v = f.v0 + k * f.spacing, start = f.u0 + k * f.shift;
        double period = 0;
        for (double d : dashes)
            period += std::abs(d);
        // Sorted crossings pair up as entry and exit, so the stretch between one pair and the next
        // is outside and stays empty.
        for (size_t i = 0; i + 1 < us.size(); i += 2) {
            const double a = us[i], b = us[i + 1];
            // Lengths that add up to 0 cannot be stepped through, so the stretch is put down
            // whole.
            if (dashes.empty() || !(period > 0)) {
                if (!put(f, a, b, v))
                    return false;
                continue;
            }
            // Steps back to the last pattern start at or before a: with start 1, period 4 and a
            // stretch from 10 to 20, origin is 9 and periods is 3.
            const double origin = start + std::floor((a - start) / period) * period;
            const double periods = std::ceil((b - origin) / period);
            // Checked ahead of the loop, gaps counted too, so that a very fine pattern ends here
            // and not after a long run.
            if (!(periods * double(dashes.size()) <= double(m_bounds.pieces - m_pieces.size())))
                return false;
            // The extra round catches a dot that opens the pattern exactly at b.
            for (double p = 0; p <= periods; ++p) {
                double u = origin + p * period;  // multiplied, not summed: far from the origin a sum may stall
                for (double d : dashes) {
                    const double end = u + std::abs(d);
                    const double from = std::max(u, a), to = std::min(end, b);
                    const bool shown = d > 0 ? to > from : d == 0 && u >= a && u <= b;  // a dot, or a dash's part inside
                    if (shown && !put(f, from, d > 0 ? to : from, v))
                        return false;
                    u = end;
                }
            }
        }
        return true;
    }

    bool put(const Family& f, double a, double b, double v)
    {
        if (m_pieces.size() >= m_bounds.pieces)
            return false;
        m_pieces.emplace_back(f.at(a, v), f.at(b, v));
        return true;
    }

    const std::vector<Points>& m_loops;
    const PatternBounds& m_bounds;
    size_t m_lines = 0, m_crossings = 0;
    std::vector<Piece> m_pieces;
};

}  // namespace

std::optional<std::vector<Piece>> patternPieces(const std::vector<PatternLine>& pattern, const std::vector<Points>& loops,
                                                const PatternBounds& bounds)
{
    // An empty pattern gives an empty list, which differs from the nullopt of a failed one.
    Cutter cutter(loops, bounds);
    for (const PatternLine& line : pattern)
        if (!cutter.add(line))
            return std::nullopt;
    return cutter.take();
}

}  // namespace drawkit
