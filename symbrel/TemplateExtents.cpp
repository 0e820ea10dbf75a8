// The extents of a laid-out template and the move that puts their minimum corner at the origin.
#include "symbrel/SymbolTemplate.h"

#include <algorithm>
#include <cmath>

// The limits start inverted, so the first point measured replaces them; with nothing to measure,
// the maxima stay at -10000 and the minima at 10000. Lines, arcs and laid-out text boxes count,
// filled regions do not.
void CSymbolTemplate::ComputeExtents()
{
    m_fMaxX = -10000, m_fMinX = 10000, m_fMaxY = -10000, m_fMinY = 10000;
    auto widen = [this](float x, float y) {
        m_fMaxX = std::max(m_fMaxX, x), m_fMinX = std::min(m_fMinX, x);
        m_fMaxY = std::max(m_fMaxY, y), m_fMinY = std::min(m_fMinY, y);
    };
    for (int i = 1; i <= m_linePrimitives.count; ++i) {
        const CSymbolLine& p = m_linePrimitives.at(i);
        widen(p.m_fStartX, p.m_fStartY);
        widen(p.m_fEndX, p.m_fEndY);
    }
    for (int i = 1; i <= m_arcPrimitives.count; ++i) {
        const CSymbolArc& p = m_arcPrimitives.at(i);
        // This has to come before the full-circle test, because 0xFFF0 also has bit 0x400 set and
        // would otherwise be measured as a whole circle.
        if (p.m_nFlags == 0xFFF0)
            continue;
        const float cx = p.m_fCentreX, cy = p.m_fCentreY, r = p.m_fRadius;
        const float sx = p.m_fStartPointX, sy = p.m_fStartPointY, ex = p.m_fEndPointX, ey = p.m_fEndPointY;
        // A full circle is bounded by its centre and radius alone; its start and end points play
        // no part.
        if (p.m_nFlags & 0x400) {
            widen(cx - r, cy - r);
            widen(cx + r, cy + r);
            continue;
        }
        // Flags 0x10, 0x20, 0x40, 0x80 say the arc's end points bound it on that side.
        m_fMaxX = std::max(m_fMaxX, (p.m_nFlags & 0x10) ? std::max(sx, ex) : cx + r);
        // For centre (0, 0), radius 10, end points (7, 7) and (7, -7) and flags 0x20, 0x40 and
        // 0x80, X runs from 7 to 10 and Y from -7 to 7: only the right side reaches out to the
        // radius.
        m_fMinY = std::min(m_fMinY, (p.m_nFlags & 0x20) ? std::min(sy, ey) : cy - r);
        m_fMinX = std::min(m_fMinX, (p.m_nFlags & 0x40) ? std::min(sx, ex) : cx - r);
        m_fMaxY = std::max(m_fMaxY, (p.m_nFlags & 0x80) ? std::max(sy, ey) : cy + r);
    }
    for (int i = 1; i <= m_textElements.count; ++i) {
        const BoxF& b = m_textElements.at(i).laidOut;
        widen(b.bx, b.by);
        widen(b.ex, b.ey);
    }
}

// Needs the limits from ComputeExtents. X limits of 2 and 12 become 0 and 10, and the content
// moves by 2. The old minima are copied first because the shift still needs them after the members
// are set to 0.
void CSymbolTemplate::MoveToOrigin()
{
    const float a = m_fMinX, b = m_fMinY;
    m_fMinX = m_fMinY = 0;
    m_fMaxX -= a;
    m_fMaxY -= b;
    if (std::fabs(a) > 0.01f)
        shiftContent(a, 0);
    if (std::fabs(b) > 0.01f)
        shiftContent(0, b);
}

// Moves everything drawn and declared, except symbol boxes and the arc primitives' end points.
void CSymbolTemplate::shiftContent(float dx, float dy)
{
    // The offsets are subtracted, so a positive dx moves content towards smaller x. Elements and
    // the primitives made from them move together; shifting one kind alone would pull the declared
    // template and its picture apart.
    for (int i = 1; i <= m_textElements.count; ++i) {
        TPL_TEXT& e = m_textElements.at(i);
        for (BoxF* b : {&e.given, &e.laidOut}) {
            b->bx -= dx, b->ex -= dx;
            b->by -= dy, b->ey -= dy;
        }
    }
    for (int i = 1; i <= m_lineElements.count; ++i) {
        TPL_LINE& e = m_lineElements.at(i);
        e.bx -= dx, e.ex -= dx, e.by -= dy, e.ey -= dy;
    }
    for (int i = 1; i <= m_circleElements.count; ++i) {
        m_circleElements.at(i).centreX -= dx;
        m_circleElements.at(i).centreY -= dy;
    }
    for (int i = 1; i <= m_linePrimitives.count; ++i) {
        CSymbolLine& p = m_linePrimitives.at(i);
        p.m_fStartX -= dx, p.m_fEndX -= dx, p.m_fStartY -= dy, p.m_fEndY -= dy;
    }
    for (int i = 1; i <= m_arcPrimitives.count; ++i) {
        m_arcPrimitives.at(i).m_fCentreX -= dx;
        m_arcPrimitives.at(i).m_fCentreY -= dy;
    }
    for (int i = 1; i <= m_textPrimitives.count; ++i) {
        m_textPrimitives.at(i).m_fX -= dx;
        m_textPrimitives.at(i).m_fY -= dy;
    }
    auto shiftPoints = [dx, dy](QList<SymbolPointF>& points) {
        for (SymbolPointF& pt : points)
            pt.x -= dx, pt.y -= dy;
    };
    for (int i = 1; i <= m_fillElements.count; ++i)
        shiftPoints(m_fillElements.at(i).m_points);
    for (int i = 1; i <= m_fillPrimitives.count; ++i)
        shiftPoints(m_fillPrimitives.at(i).m_points);
    // This list is numbered from 0 and is walked whole, unlike the slot lists above, which start
    // at 1.
    for (TPL_GLYPH& g : m_glyphs)
        g.x -= dx, g.y -= dy;
}
