// Drawing of the base document's pages: the transform, the page walk, the dimension highlight and the
// click rectangle.
#include "pellion/PostilTool.h"
#include "pellion/ControlDocuments.h"
#include "pellion/ControlSites.h"
#include "pellion/EntityPainter.h"
#include "pellion/Glyvent.h"
#include "pellion/OvBaseDoc.h"
#include "pellion/PellionModule.h"
#include "pellion/TextPainter.h"
#include "pellion/Trace.h"
#include "platform/canvas/DeviceContext.h"

namespace pellion {

namespace {
constexpr std::uint32_t SecondPenAttribute = 47;
}

// Records the page extent and the transform before drawing. HighlightDimension and DrawFrameRect
// draw with the same m_transform, so their output fits the page as it was last painted.
void COvBaseDoc::OnDraw(canvas::DeviceContext& dc)
{
    const osd::FloatRect r = GetPageRect();
    // Stored as left, bottom, right, top, not in the usual order of a rectangle.
    m_fPageExtent[0] = r.left;
    m_fPageExtent[1] = r.bottom;
    m_fPageExtent[2] = r.right;
    m_fPageExtent[3] = r.top;
    Trace("COvBaseDoc::OnDraw：    scale=%f\n", double(m_fScale));
    m_transform = CPageTransform::ForPage(m_fOriginX, m_fOriginY, m_fScale, r.left, r.top);
    // The comparison is case-sensitive, so m_strExtension has to be in upper case for a DWG or DXF
    // file to take the other path.
    if (m_strExtension != ".DWG" && m_strExtension != ".DXF") {
        DrawPage(m_nCurrentPage, dc, m_transform, 1);
        return;
    }
    // This path bypasses DrawPage, which draws the markup itself, so the markup is added here.
    DrawDwgPage(dc, r);
    if (!DrawStopped("COvBaseDoc::OnDraw m_nPostilTool.draw Stop\n"))
        DrawMarkup(dc, m_transform);
}

void COvBaseDoc::DrawMarkup(canvas::DeviceContext& dc, const CPageTransform& t)
{
    if (m_pCtrl && m_pCtrl->m_bShowMarkup && m_pCtrl->m_pTool)
        m_pCtrl->m_pTool->DrawOpinions(dc, t);
}

// Polled before each entity so that a long paint can be broken off. Without a control nothing can
// ask for a stop and the answer is false.
bool COvBaseDoc::DrawStopped(const char* trace) const
{
    if (!m_pCtrl || !m_pCtrl->m_bStopDrawing)
        return false;
    Trace("%s", trace);
    return true;
}

int COvBaseDoc::PenModeOf(int dimension, int penMode)
{
    // Dimension numbers start at 1, and 0 means the entity belongs to none. An entity of a
    // dimension with attribute 47 gets mode 2; others keep the mode passed in.
    return dimension >= 1 && GetDimension(dimension).m_nAttribute == SecondPenAttribute ? 2 : penMode;
}

void COvBaseDoc::DrawLevels(canvas::DeviceContext& dc, int page, const CPageTransform& t, int from, int to)
{
    if (!m_pLevels)
        return;
    // Only the levels something lies on: the levels of a file may be far apart.
    for (const int level : UsedLevels(page)) {
        // Both bounds are inclusive.
        if (level < from || level > to)
            continue;
        m_pLevels->DrawObjects(dc, page, t, level);
        m_pLevels->DrawItems(dc, page, t, level);
    }
}

void COvBaseDoc::DrawPage(int n, canvas::DeviceContext& dc, const CPageTransform& t, int mode)
{
    const osd::COsdPage page = GetPage(n);
    // Stays -1 when nothing is highlighted.
    const int hv = m_nHighlightDim != -1 ? HighlightedDimensionView() : -1;
    const canvas::Brush oldBrush = dc.selectBrush(canvas::Brush::solid(0xFFFFFF));
    // Puts the caller's brush back on the early returns below, when a view is missing or drawing
    // is stopped.
    struct BrushBack {
        canvas::DeviceContext& dc;
        canvas::Brush brush;
        ~BrushBack() { dc.selectBrush(brush); }
    } brushBack{dc, oldBrush};
    // A page without views draws nothing at all, neither its levels nor the markup.
    if (page.m_nViewCount == 0)
        return;

    // A first level above the last one marks a page without levels.
    const bool levels = page.m_nFirstLevel <= page.m_nLastLevel;
    if (levels) {
        QPainter& painter = dc.painter();
        // The region and the on/off state are saved separately, because setClipRegion switches
        // clipping on even where it was off before.
        const bool clipped = painter.hasClipping();
        const QRegion clip = painter.clipRegion();
        // Negative levels go under the page's entities and positive ones over them: with levels -3
        // to 2, -3 to -1 are drawn here and 1 to 2 after the views. Level 0 is in neither range.
        DrawLevels(dc, n, t, page.m_nFirstLevel, -1);
        painter.setClipRegion(clip);
        painter.setClipping(clipped);
    }

    CEntityPainter painter(dc, t, *this, CPellionApp::m_crCurrentBackground);
    const bool showFrame = !m_pCtrl || m_pCtrl->m_bShowFrame;
    // View slots count from 1. The second bound protects against a count larger than the stored
    // list.
    for (int vi = 1; vi <= page.m_nViewCount && vi < int(page.m_views.size()); ++vi) {
        const int v = page.m_views[size_t(vi)];
        for (int i = 1; i <= m_nLineCount; ++i) {
            const osd::COsdLine& l = GetLine(i);
            // Lines of a dimension or a frame wait for the second pass below, so that they lie
            // over the fills and texts. The two conditions are exact opposites; change them
            // together or lines are lost or drawn twice.
            if (l.m_nView != v || l.m_nDimension != 0 || l.m_nFrameMark != 0)
                continue;
            if (DrawStopped("COvBaseDoc::DrawPage L_D Stop\n"))
                return;
            painter.Draw(l, mode);
        }
        for (int i = 1; i <= m_nArcCount; ++i) {
            const osd::COsdArc& a = GetArc(i);
            // Arcs are split in the same way, with m_nTrailing in place of the frame mark.
            if (a.m_nView != v || a.m_nDimension != 0 || a.m_nTrailing != 0)
                continue;
            if (DrawStopped("COvBaseDoc::DrawPage C_D Stop\n"))
                return;
            painter.Draw(a, mode);
        }
        for (int i = 1; i <= m_nFillCount; ++i) {
            const osd::COsdFill& f = GetFill(i);
            if (f.m_nView != v)
                continue;
            if (DrawStopped("COvBaseDoc::DrawPage F_D Stop\n"))
                return;
            painter.Draw(f, PenModeOf(f.m_nDimension, mode));
        }
        for (int i = 1; i <= m_nBoundaryCount; ++i) {
            const osd::COsdBoundary& b = GetBoundary(i);
            if (b.m_nView != v)
                continue;
            if (DrawStopped("COvBaseDoc::DrawPage R_D Stop\n"))
                return;
            painter.Draw(b);
        }
        for (int i = 1; i <= m_nTextCount; ++i) {
            const osd::COsdText& text = GetText(i);
            if (text.m_nView != v)
                continue;
            if (DrawStopped("COvBaseDoc::DrawPage T_D Stop\n"))
                return;
            // Refreshed before Usable is read, for each text drawn.
            CGlyvent::Refresh(m_pCtrl);
            DrawText(painter, text, PenModeOf(text.m_nDimension, mode), CGlyvent::Usable());
        }
        for (int i = 1; i <= m_nLineCount; ++i) {
            const osd::COsdLine& l = GetLine(i);
            if (l.m_nView != v || (l.m_nDimension == 0 && l.m_nFrameMark == 0))
                continue;
            if (DrawStopped("COvBaseDoc::DrawPage L_D(尺寸线) Stop\n"))
                return;
            // Hiding the frame affects the inner and outer frame lines alone; lines with another
            // mark are still drawn.
            if ((l.m_nFrameMark != osd::FrameInner && l.m_nFrameMark != osd::FrameOuter) || showFrame)
                painter.Draw(l, mode);
        }
        for (int i = 1; i <= m_nArcCount; ++i) {
            const osd::COsdArc& a = GetArc(i);
            if (a.m_nView != v || (a.m_nDimension == 0 && a.m_nTrailing == 0))
                continue;
            if (DrawStopped("COvBaseDoc::DrawPage C_D(尺寸线) Stop\n"))
                return;
            painter.Draw(a, mode);
        }
        if (DrawStopped("COvBaseDoc::DrawPage redrawLayer Stop\n"))
            return;
        // Drawn at the end of its own view, over that view's entities, since a full repaint would
        // otherwise lose the highlight.
        if (v == hv && m_nHighlightDim > 0)
            HighlightDimension(&dc, m_nHighlightDim, osd::COLORREF(m_nHighlightColor), true);
    }

    if (levels && page.m_nLastLevel >= 1)
        DrawLevels(dc, n, t, 1, page.m_nLastLevel);
    // Done before the markup, which is thus drawn with the caller's brush; brushBack later selects
    // the same brush once more.
    dc.selectBrush(oldBrush);
    if (!DrawStopped("COvBaseDoc::DrawPage m_nPostilTool.draw Stop\n"))
        DrawMarkup(dc, t);
}

int COvBaseDoc::DimensionView(int dimension)
{
    // The first text among the members decides the view; a dimension without a text gives -1.
    for (const osd::DimensionMember& m : GetDimension(dimension).m_members)
        if (m.kind == osd::KindText)
            return GetText(m.number).m_nView;
    return -1;
}

// With remember the dimension is recorded and drawn in the given colour; without it the record is
// cleared and the members are drawn in their own colours, which paints over an earlier highlight.
// A null dc changes just the record. If the dimension's view is not on the current page, it
// returns false and changes nothing.
bool COvBaseDoc::HighlightDimension(canvas::DeviceContext* dc, int d, osd::COLORREF colour, bool remember)
{
    if (!PageHasView(DimensionView(d), m_nCurrentPage))
        return false;
    m_nHighlightDim = remember ? d : -1;
    if (remember)
        m_nHighlightColor = int(colour);
    if (!dc)
        return true;
    CEntityPainter painter(*dc, m_transform, *this, CPellionApp::m_crCurrentBackground);
    // Copies of the members, so the highlight colour never reaches the document.
    const auto tinted = [&](auto entity) {
        if (remember)
            entity.m_crColor = colour;
        return entity;
    };
    const std::vector<osd::DimensionMember> members = GetDimension(d).m_members;
    // The outer loop fixes the drawing order, whatever the order of the members: boundaries and
    // fills first, so that they do not cover the text, lines and arcs.
    for (const int kind : {osd::KindBoundary, osd::KindFill, osd::KindText, osd::KindLine, osd::KindArc}) {
        for (const osd::DimensionMember& m : members) {
            if (m.kind != kind)
                continue;
            switch (kind) {
            case osd::KindBoundary: painter.Draw(tinted(GetBoundary(m.number))); break;
            case osd::KindFill: painter.Draw(tinted(GetFill(m.number)), 1); break;
            case osd::KindText:
                CGlyvent::Refresh(m_pCtrl);
                DrawText(painter, tinted(GetText(m.number)), 1, CGlyvent::Usable());
                break;
            case osd::KindLine: painter.Draw(tinted(GetLine(m.number)), 1); break;
            case osd::KindArc: painter.Draw(tinted(GetArc(m.number)), 1); break;
            default: break;
            }
        }
    }
    return true;
}

void COvBaseDoc::DrawFrameRect(canvas::DeviceContext& dc, float x1, float y1, float x2, float y2,
                               osd::COLORREF colour)
{
    // A rectangle thinner than 0.1 either way draws nothing, so a click that barely moves leaves
    // no mark: 10 to 10.05 is skipped.
    if (std::fabs(x1 - x2) < 0.1f || std::fabs(y1 - y2) < 0.1f)
        return;
    osd::COsdLine line;
    line.m_nStyle = 0;
    line.m_nThin = 1;
    line.m_crColor = colour;
    CEntityPainter painter(dc, m_transform, *this, CPellionApp::m_crCurrentBackground);
    // The two diagonals come first, then the four sides in turn.
    const float segments[6][4] = {{x1, y1, x2, y2}, {x1, y2, x2, y1}, {x1, y1, x2, y1},
                                  {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& s : segments) {
        line.m_fX1 = s[0];
        line.m_fY1 = s[1];
        line.m_fX2 = s[2];
        line.m_fY2 = s[3];
        painter.Draw(line, 1);
    }
}

}  // namespace pellion
