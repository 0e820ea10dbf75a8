// Frame detection of sheet drawings: the outer and inner frame as two nested rectangles of long lines.
#include "platform/osd/OsdReader.h"

#include "platform/osd/Numbers.h"

#include <algorithm>
#include <cmath>

namespace osd {

namespace {

// Drawing units: a shorter line is no frame side, and positions up to 1 apart count as the same
// side.
constexpr float MinSide = 20.0f;
constexpr float SameSide = 1.0f;
constexpr float SpanSlack = 0.1f;

bool isVertical(const COsdLine& l)
{
    // The first test keeps out lines with no extent in either direction; those count as horizontal
    // and fail the length test later.
    return std::fabs(l.m_fY1 - l.m_fY2) >= 0.01f && std::fabs(l.m_fX1 - l.m_fX2) < 0.01f;
}

bool isHorizontal(const COsdLine& l)
{
    return std::fabs(l.m_fY1 - l.m_fY2) < 0.01f;
}

// One side of a rectangle: the line chosen for it, at a position, with a length.
struct Side {
    float pos;
    int line = 0;
    float length = 0;

    // Bigger positions win (or smaller, for the left and bottom sides); at nearly the same position the
    // longer line wins.
    void offer(int n, float p, float len, bool greater)
    {
        // For the right side, 400 with length 250 gives way to 400.5 with length 280, but not to
        // 400.5 with length 200. A line at 402 wins whatever its length.
        if (std::fabs(p - pos) <= SameSide) {
            if (len > length)
                *this = {p, n, len};
        } else if (greater ? p > pos : p < pos) {
            *this = {p, n, len};
        }
    }
};

struct Sides {
    Side left{1000000}, right{-1000000}, bottom{1000000}, top{-1000000};
    bool complete() const { return left.line && right.line && bottom.line && top.line; }
};

float low(float a, float b) { return std::min(a, b); }
float high(float a, float b) { return std::max(a, b); }

}  // namespace

bool COsdReader::FindDrawingFrame(FloatRect& outer, FloatRect& inner)
{
    // Lines that belong to a dimension or have a thin value of 2 or more are left out, so a long
    // dimension line cannot pass for a frame side.
    const auto candidate = [this](int n) -> const COsdLine* {
        const COsdLine& l = m_doc.GetLine(n);
        if (l.m_nDimension >= 1 || l.m_nThin >= 2)
            return nullptr;
        if (isVertical(l) && std::fabs(l.m_fY1 - l.m_fY2) >= MinSide)
            return &l;
        if (isHorizontal(l) && std::fabs(l.m_fX1 - l.m_fX2) >= MinSide)
            return &l;
        return nullptr;
    };
    // Offers each candidate to both opposite sides, so one run finds the extremes in both
    // directions. Given the outer sides, it finds the next rectangle inward.
    const auto pass = [&](Sides& s, const Sides* outside) {
        for (int n = 1; n <= m_doc.m_nLineCount; ++n) {
            const COsdLine* l = candidate(n);
            if (!l)
                continue;
            const bool vertical = isVertical(*l);
            const float pos = vertical ? l->m_fX1 : l->m_fY1;
            const float len = vertical ? std::fabs(l->m_fY1 - l->m_fY2) : std::fabs(l->m_fX1 - l->m_fX2);
            if (outside) {
                const Side& a = vertical ? outside->left : outside->bottom;
                const Side& b = vertical ? outside->right : outside->top;
                // Without this the second run would find the outer frame again, or a line drawn
                // almost on top of it.
                if (std::fabs(pos - a.pos) <= SameSide || std::fabs(pos - b.pos) <= SameSide)
                    continue;
            }
            (vertical ? s.right : s.top).offer(n, pos, len, true);
            (vertical ? s.left : s.bottom).offer(n, pos, len, false);
        }
    };
    // Extreme lines need not form a rectangle, so each side must also reach from corner to corner.
    // With the left at 0 and the right at 420, the bottom line must start at 0.1 or less and end
    // at 419.9 or more.
    const auto spans = [this](const Sides& s) {
        const FloatRect r{s.left.pos, s.top.pos, s.right.pos, s.bottom.pos};
        for (const Side* v : {&s.left, &s.right}) {
            const COsdLine& l = m_doc.GetLine(v->line);
            if (low(l.m_fY1, l.m_fY2) > r.bottom + SpanSlack || high(l.m_fY1, l.m_fY2) < r.top - SpanSlack)
                return false;
        }
        for (const Side* h : {&s.bottom, &s.top}) {
            const COsdLine& l = m_doc.GetLine(h->line);
            if (low(l.m_fX1, l.m_fX2) > r.left + SpanSlack || high(l.m_fX1, l.m_fX2) < r.right - SpanSlack)
                return false;
        }
        return true;
    };

    Sides out;
    pass(out, nullptr);
    if (!out.complete())
        return false;
    Sides in;
    pass(in, &out);
    // Nothing is marked until both rectangles hold, so a failure leaves the marks read from the
    // records for FindReferenceCorner.
    if (!in.complete() || !spans(out) || !spans(in))
        return false;
    for (const Side* s : {&out.left, &out.right, &out.bottom, &out.top})
        m_doc.GetLine(s->line).m_nFrameMark = FrameOuter;
    for (const Side* s : {&in.left, &in.right, &in.bottom, &in.top})
        m_doc.GetLine(s->line).m_nFrameMark = FrameInner;
    outer = {out.left.pos, out.top.pos, out.right.pos, out.bottom.pos};
    inner = {in.left.pos, in.top.pos, in.right.pos, in.bottom.pos};
    return true;
}

void COsdReader::FindReferenceCorner()
{
    // Looks for the lower right corner of the inner frame: the greatest x of its vertical lines
    // and the least y of its horizontal ones.
    float maxX = -100000, minY = 100000;
    bool vertical = false, horizontal = false;
    for (int n = 1; n <= m_doc.m_nLineCount; ++n) {
        const COsdLine& l = m_doc.GetLine(n);
        if (l.m_nFrameMark != FrameInner)
            continue;
        // Truncation makes this test coarser than isVertical: a difference of 0.9 still counts as
        // 0.
        if (toInt(l.m_fX1 - l.m_fX2) == 0) {
            vertical = true;
            maxX = std::max(maxX, high(l.m_fX1, l.m_fX2));
        }
        if (toInt(l.m_fY1 - l.m_fY2) == 0) {
            horizontal = true;
            minY = std::min(minY, low(l.m_fY1, l.m_fY2));
        }
    }
    if (vertical && horizontal) {
        m_doc.m_fRefX = maxX;
        m_doc.m_fRefY = minY;
        return;
    }
    // With no marked pair of directions, the lower right corner of the last page stands in.
    const COsdPage& p = m_doc.GetPage(m_doc.m_nPageCount);
    m_doc.m_fRefX = p.m_fMaxX;
    m_doc.m_fRefY = p.m_fMinY;
}

}  // namespace osd
