/*
 * Strokes and fills entities by working in page units and mapping points to device coordinates as
 * they are drawn. DashPattern supplies alternating dash and gap lengths; an empty pattern gives a
 * solid line, while for an arc the code itself also decides. Lines step through the pattern by
 * length, whereas arcs convert it to degrees and pass the visible pieces to ArcChords. Boundaries
 * and fills share Region and differ in colour. Pens and the fill mode are put back after use, so
 * one entity's settings do not leak into the next.
 */
#include "pellion/EntityPainter.h"

#include "platform/canvas/DeviceContext.h"

#include <cmath>

namespace pellion {

namespace {

constexpr double DegreesPerRadian = 57.295776;

// Restores the pen selected before a draw.
class PenScope {
public:
    PenScope(canvas::DeviceContext& dc, int width, osd::COLORREF colour)
        : m_dc(dc), m_old(dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, width, colour)))
    {
    }
    ~PenScope() { m_dc.selectPen(m_old); }
    // A copy would select the old pen a second time when it is destroyed.
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    canvas::DeviceContext& m_dc;
    canvas::Pen m_old;
};

// Codes drawn as an unbroken arc. An arc with another code and no built-in pattern, such as 20, is
// left out, though Draw still returns 1.
bool SolidArcCode(int code)
{
    return code == 0 || code == 1 || code == -5 || code == -6;
}

}  // namespace

char ColourMode(int penMode)
{
    return penMode == 0 ? 'y' : penMode == 1 ? 'n' : 's';
}

std::vector<float> DashPattern(int code, const osd::COsdDocument& doc)
{
    static const std::vector<float> table[] = {
        {5, 2},
        {10, 2, 1, 2},
        {10, 2, 1, 2, 1, 2},
        {10, 2, 1, 2, 1, 2, 1, 2},
        {5, 7},
        {2, 2},
        {10, 2, 3, 2},
        {10, 2, 3, 2, 3, 2},
        {5, 2, 1, 2},
        {5, 2, 5, 2, 1, 2},
        {5, 2, 1, 2, 1, 2},
        {5, 2, 5, 2, 1, 2, 1, 2},
        {5, 2, 1, 2, 1, 2, 1, 2},
        {5, 2, 5, 2, 1, 2, 1, 2, 1, 2},
    };
    // Code 2 takes the first row, {5, 2}, and code 15 the last of the 14.
    if (code >= 2 && code <= 15)
        return table[code - 2];
    // The count is held between 0 and the stored array's size, so a negative or too large m_nCount
    // cannot read outside it. An unknown style yields the empty pattern.
    if (code > 100)
        if (const osd::COsdLineStyle* s = doc.FindLineStyle(code))
            return {s->m_dashes.begin(), s->m_dashes.begin() + std::min<size_t>(size_t(std::max(s->m_nCount, 0)), s->m_dashes.size())};
    return {};
}

int CEntityPainter::Draw(const osd::COsdLine& l, int penMode)
{
    const int width = osd::rnd(float(l.PenWidth(m_t.scale, 'P')));
    PenScope pen(m_dc, width, l.DisplayColour(penMode != 0 ? 'n' : 'y', m_background));
    m_dc.moveTo(m_t.Device(l.m_fX1, l.m_fY1));
    const std::vector<float> dashes = DashPattern(l.m_cLineType, m_doc);
    if (dashes.empty()) {
        m_dc.lineTo(m_t.Device(l.m_fX2, l.m_fY2));
        return 1;
    }
    const double dx = double(l.m_fX2) - l.m_fX1, dy = double(l.m_fY2) - l.m_fY1;
    const double length = std::hypot(dx, dy);
    // (px, py) is the pen position and a the pattern length used so far. For a length of 10 and
    // {5, 2}: draw to 5, move to 7, then a = 12 passes the end and the last dash is cut at the end
    // point.
    double px = l.m_fX1, py = l.m_fY1, a = 0;
    size_t i = 0;
    do {
        a += dashes[i];
        if (a >= length) {
            px = l.m_fX2;
            py = l.m_fY2;
        } else {
            px += dx * dashes[i] / length;
            py += dy * dashes[i] / length;
        }
        i = (i + 1) % dashes.size();
        // The pattern's even entries are dashes, its odd ones gaps.
        if (i % 2 == 0)
            m_dc.moveTo(m_t.Device(px, py));
        else
            m_dc.lineTo(m_t.Device(px, py));
    } while (a < length);
    return 1;
}

// Draws from one angle to the other, in degrees, as straight chords. An end below the start wraps
// once: 350 to 10 sweeps 20 degrees. The radius must not be zero; Draw handles tiny radii before
// calling.
void CEntityPainter::ArcChords(const osd::COsdArc& arc, double from, double to)
{
    const double r = arc.m_fRadius;
    // Half the angle of one chord, which shrinks as the radius grows. The min keeps the asin
    // argument at 1 for radii under 0.5.
    const double half = std::asin(std::sqrt(std::min(1.0, 0.5 / r)));
    const double sweep = (to >= from ? to : to + 360) / DegreesPerRadian - from / DegreesPerRadian;
    long long n = osd::rnd(float(std::fabs(sweep) / (2 * half)));
    // At least 36 chords are used, even for a short piece. A full circle of radius 100 gives about
    // 44.4, hence 45 chords; radius 50 gives about 31.4 and is raised to 36.
    n = n >= 35 && n <= 2147483646 ? n + 1 : 36;
    double angle = from / DegreesPerRadian;
    m_dc.moveTo(m_t.Device(arc.m_fCx + r * std::cos(angle), arc.m_fCy + r * std::sin(angle)));
    for (long long k = 0; k < n; ++k) {
        angle += sweep / double(n);
        const QPoint p = m_t.Device(arc.m_fCx + r * std::cos(angle), arc.m_fCy + r * std::sin(angle));
        // A point this far out is skipped while the angle still advances, so the next accepted
        // point is joined to the last one drawn.
        if (std::abs(p.x()) > 32767 || std::abs(p.y()) > 32767)
            continue;
        m_dc.lineTo(p);
    }
}

int CEntityPainter::Draw(const osd::COsdArc& arc, int penMode)
{
    // Too small for chords: one pixel at the centre, in the entity's own colour without the
    // display colour rule.
    if (arc.m_fRadius <= 0.1f) {
        m_dc.setPixel(m_t.Device(arc.m_fCx, arc.m_fCy), arc.m_crColor);
        return 1;
    }
    const int code = arc.m_cLineType;
    const std::vector<float> dashes = code >= 2 && code <= 15 ? DashPattern(code, m_doc) : std::vector<float>();
    if (!SolidArcCode(code) && dashes.empty())
        return 1;
    PenScope pen(m_dc, osd::rnd(float(arc.PenWidth(m_t.scale, 'P'))),
                 arc.DisplayColour(penMode != 0 ? 'n' : 'y', m_background));
    // A clockwise arc has its ends exchanged, so the code below can assume increasing angles.
    const bool swapped = arc.m_nStyle & osd::COsdArc::Clockwise;
    double a0 = NormAngle(swapped ? arc.m_fEnd : arc.m_fStart);
    double a1 = NormAngle(swapped ? arc.m_fStart : arc.m_fEnd);
    const bool full = arc.m_nStyle & osd::COsdArc::FullCircle;
    if (dashes.empty()) {
        if (full)
            ArcChords(arc, 0, 359.99);
        else
            ArcChords(arc, a0, a1);
        return 1;
    }
    if (full) {
        a0 = 0;
        a1 = 360;
    }
    // Keeps the dash loop counting upwards across zero: 350 to 10 becomes 350 to 370.
    if (a0 > a1)
        a1 += 360;
    // Degrees per page unit along the arc. At radius 100 a dash of 5 covers about 2.9 degrees. If
    // the first dash alone exceeds a full turn, the arc is drawn solid.
    const double g = DegreesPerRadian / arc.m_fRadius;
    if (g * dashes[0] > 360) {
        ArcChords(arc, a0, a1);
        return 1;
    }
    double b = a0;
    size_t i = 0;
    do {
        double e = b + dashes[i] * g;
        // Cuts the last piece just past the end, so that b reaches a1 and the loop stops.
        if (a1 <= e)
            e = a1 + 0.001;
        i = (i + 1) % dashes.size();
        // i has already moved on, so an odd value means the piece just measured was a dash.
        // Slivers of 0.01 degrees or less are dropped.
        if (i % 2 == 1 && std::fabs(b - e) > 0.01)
            ArcChords(arc, b, e);
        b = e;
    } while (b < a1);
    return 1;
}

int CEntityPainter::Region(const osd::COsdBoundary& shape, osd::COLORREF colour)
{
    // Uses no more points than are really stored, whatever the record's count says; an empty shape
    // returns 0.
    const int n = std::min<int>(shape.m_nPointCount, int(shape.m_points.size()));
    if (n <= 0)
        return 0;
    std::vector<QPointF> points;
    points.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        points.push_back(m_t.Device(shape.m_points[size_t(i)].x, shape.m_points[size_t(i)].y));
    // With the winding rule, parts of an outline that overlap in the same direction stay filled
    // instead of becoming holes.
    const int oldMode = m_dc.setPolyFillMode(canvas::WINDING);
    m_dc.fillPolygon(points, canvas::Brush::solid(colour));
    m_dc.setPolyFillMode(oldMode);
    return 1;
}

int CEntityPainter::Draw(const osd::COsdBoundary& boundary)
{
    // A boundary blanks its area in the background colour.
    return Region(boundary, m_background);
}

int CEntityPainter::Draw(const osd::COsdFill& fill, int penMode)
{
    return Region(fill, fill.DisplayColour(ColourMode(penMode), m_background));
}

}  // namespace pellion
