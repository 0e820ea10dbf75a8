/*
 * Turns a hatch's group-code record into rings of points, pattern lines and fill settings, then
 * picks the rings its style fills. readHatch moves one cursor through the record, boundary paths
 * first, then style, then pattern, and the helpers take groups off it in file order, so a read
 * moved or left out upsets those after it. Repeated groups are read up to their stated count or to
 * the first group of another code, whichever comes first.
 */
#include "platform/drawkit/Hatch.h"

#include "platform/drawkit/Curves.h"
#include "platform/drawkit/Pairs.h"

#include <numbers>

namespace drawkit {

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr size_t kMaxNestingWork = 20'000'000;  // point-in-ring tests for a style's nesting
constexpr int kMaxCount = 1'000'000;           // no count of a record may pass this, whatever follows it

// A count is believed as far as the groups after it can back it.
int countOf(PairCursor& c, int code)
{
    return std::min(c.integer(code, 0, 0, INT_MAX), int(std::min<size_t>(c.left(), kMaxCount)));
}

// An arc or elliptic arc edge: the file keeps a clockwise edge's angles as the counter-clockwise arc's
// complements, start and end swapped.
void appendEdgeArc(Points& loop, QPointF centre, QPointF major, double ratio, double start, double end, bool ccw,
                   bool elliptic, const Flattening& f)
{
    // A span from 350 to 10 gives -340 and so 20 degrees; equal angles give 0 and so a whole turn.
    double sweep = std::fmod(end - start, 360.0);
    if (sweep <= 0)
        sweep += 360;
    // fmod would leave 90 of a span of 450, so a full turn or more is caught here and drawn as one
    // turn.
    if (std::abs(end - start) >= 360)
        sweep = 360;
    // For an ellipse the angle seen from the centre becomes the curve's parameter: at ratio 0.5,
    // 45 degrees turns into about 63.4. A ratio of 0 cannot be divided by, so the angle then stays
    // as it is.
    auto param = [&](double degrees) {
        const double a = degrees * kDegree;
        return elliptic && ratio > 0 ? std::atan2(std::sin(a) / ratio, std::cos(a)) : a;
    };
    const QPointF minor(-major.y() * ratio, major.x() * ratio);
    double t0 = param(start), t1 = param(start + sweep);
    if (sweep >= 360)
        t1 = t0 + 2 * std::numbers::pi;
    // atan2 can put the end below the start: 170 to 190 degrees on an ellipse ends near -170, and
    // one added turn brings it back above.
    while (t1 <= t0)
        t1 += 2 * std::numbers::pi;
    // A clockwise edge stored as 30 to 90 is drawn from -30 to -90.
    if (ccw)
        appendEllipseArc(loop, centre, major, minor, t0, t1 - t0, f);
    else
        appendEllipseArc(loop, centre, major, minor, -t0, -(t1 - t0), f);
}

void appendSpline(PairCursor& c, Points& loop)
{
    const int degree = c.integer(94, 3, 1, kMaxSplineDegree);
    c.integer(73, 0, 0, 1);
    c.integer(74, 0, 0, 1);
    const int knotCount = countOf(c, 95), controlCount = countOf(c, 96);
    std::vector<double> knots, weights;
    Points controls;
    for (int i = 0; i < knotCount && c.code() == 40; ++i)
        knots.push_back(c.real(40));
    for (int i = 0; i < controlCount && c.code() == 10; ++i) {
        controls.push_back(c.point(10));
        if (c.code() == 42)
            weights.push_back(c.real(42, 1));
    }
    Points fit;
    for (int i = 0, n = c.code() == 97 ? countOf(c, 97) : 0; i < n && c.code() == 11; ++i)
        fit.push_back(c.point(11));
    c.point(12);
    c.point(13);
    Points curve = splinePoints(degree, knots, controls, weights);
    // Fit points stand in, joined straight, only when the control points give no curve.
    const Points& use = curve.empty() ? fit : curve;
    loop.insert(loop.end(), use.begin(), use.end());
}

void appendEdge(PairCursor& c, Points& loop, const Flattening& f)
{
    const int type = c.integer(72, 0, 0, 4);
    if (type == 1) {
        const QPointF a = c.point(10), b = c.point(11);
        // An edge that starts where the last one ended adds only its end, so the shared corner is
        // not doubled.
        if (loop.empty() || loop.back() != a)
            loop.push_back(a);
        loop.push_back(b);
    } else if (type == 2) {
        const QPointF centre = c.point(10);
        // Read in declarations because these run in order; as arguments of one call the cursor
        // reads could run in any order.
        const double r = c.real(40), start = c.real(50), end = c.real(51);
        appendEdgeArc(loop, centre, {r, 0}, 1, start, end, c.integer(73, 1, 0, 1), false, f);
    } else if (type == 3) {
        const QPointF centre = c.point(10), major = c.point(11);
        const double ratio = c.real(40, 1), start = c.real(50), end = c.real(51);
        appendEdgeArc(loop, centre, major, ratio, start, end, c.integer(73, 1, 0, 1), true, f);
    } else if (type == 4) {
        appendSpline(c, loop);
    }
}

Points polylineLoop(PairCursor& c, const Flattening& f)
{
    // Both flags are read only to move the cursor on; the ring is closed whatever they say.
    c.integer(72, 0, 0, 1);
    c.integer(73, 1, 0, 1);
    const int count = countOf(c, 93);
    std::vector<Polyline::Vertex> vertices;
    for (int i = 0; i < count && c.code() == 10; ++i) {
        const QPointF p = c.point(10);
        vertices.push_back({p.x(), p.y(), c.real(42)});
    }
    return bulgedPoints(vertices, true, f);
}

Points edgeLoop(PairCursor& c, const Flattening& f)
{
    Points loop;
    const int count = countOf(c, 93);
    for (int i = 0; i < count && c.code() == 72; ++i)
        appendEdge(c, loop, f);
    return loop;
}

void readPattern(PairCursor& c, HatchDefinition& h)
{
    const int lines = countOf(c, 78);
    for (int i = 0; i < lines && c.code() == 53; ++i) {
        PatternLine line;
        line.angle = c.real(53) * kDegree;
        line.base = {c.real(43), c.real(44)};
        line.offset = {c.real(45), c.real(46)};
        const int dashes = countOf(c, 79);
        for (int k = 0; k < dashes && c.code() == 49; ++k)
            line.dashes.push_back(c.real(49));
        h.pattern.push_back(std::move(line));
    }
}

// What follows the pattern: seed points, then a gradient's colours (421 true colours after their 63 index).
void readGradient(const UnknownEntity::Record& record, HatchDefinition& h)
{
    const PairReader r{record};
    if (r.integer(450) == 0)
        return;
    if (r.has(421))
        h.gradientColour = std::uint32_t(r.integer(421)) & 0xFFFFFF;
    h.solid = true;
}

// Counts the edges to the right of the point, an odd number meaning inside. Level edges fail the
// first test, so the division never meets a zero height.
bool inside(const Points& ring, QPointF p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const QPointF a = ring[i], b = ring[j];
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
            in = !in;
    }
    return in;
}

}  // namespace

HatchDefinition readHatch(const UnknownEntity::Record& record, const Flattening& f)
{
    HatchDefinition h;
    const PairReader r{record};
    h.solid = r.integer(70) & 1;
    h.mirrored = r.real(230, 1) < 0;
    PairCursor c(record);
    if (c.seek(91)) {
        const int paths = countOf(c, 91);
        for (int i = 0; i < paths && c.seek(92); ++i) {
            const int flags = c.integer(92, 0, INT_MIN, INT_MAX);
            Points loop = flags & 2 ? polylineLoop(c, f) : edgeLoop(c, f);
            // filledLoops takes the front of each loop, so empty ones must not get in.
            if (loop.size() >= 3)
                h.loops.push_back(std::move(loop));
        }
    }
    if (c.seek(75)) {
        h.style = c.integer(75, 0, 0, 2);
        if (c.seek(78))
            readPattern(c, h);
    }
    // Comes after the solid flag is read, since a gradient sets it whatever group 70 said.
    readGradient(record, h);
    return h;
}

std::vector<Points> filledLoops(const HatchDefinition& hatch)
{
    const size_t n = hatch.loops.size();
    size_t work = 0;
    for (const Points& loop : hatch.loops)
        work += loop.size();
    // Nesting costs about n times work point tests; dividing the limit by n avoids overflow in
    // that product. With 1,000 loops, more than 20,000 points in all means every loop is returned,
    // whatever the style.
    if (hatch.style == HatchDefinition::Normal || n < 2 || work > kMaxNestingWork / n)
        return hatch.loops;
    std::vector<Points> out;
    for (size_t i = 0; i < n; ++i) {
        // Depth is how many other loops hold this loop's first point. Three nested squares have
        // depths 0, 1 and 2: outer keeps the first two, ignore only the first.
        int depth = 0;
        for (size_t j = 0; j < n; ++j)
            depth += j != i && inside(hatch.loops[j], hatch.loops[i].front());
        if (depth <= (hatch.style == HatchDefinition::Outer ? 1 : 0))
            out.push_back(hatch.loops[i]);
    }
    return out;
}

}  // namespace drawkit
