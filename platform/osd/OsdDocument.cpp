/*
 * Answers questions about a loaded drawing: elements by number, page groups, the start page, the
 * text under a click, and macros and line styles by key. Numbered elements are reached through one
 * template that folds bad numbers onto element 0 and grows the vector, so even a lookup can change
 * the document. BuildPageGroups needs the drawing type and the content entries, and
 * ChooseStartPage needs the groups that it linked. FindTextAt and GetPageRect then work on the
 * page that m_nCurrentPage names.
 */
#include "platform/osd/OsdDocument.h"

#include "platform/osd/Numbers.h"
#include "platform/system/Gbk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace osd {

namespace {

constexpr int GrowBy = 1000;
constexpr double Pi = 3.14159265358979323846;

// Page numbers come from counts in files: sums saturate instead of overflowing.
int clampInt(long long v)
{
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

template <typename T>
T& element(std::vector<T>& items, int n, int limit)
{
    // Widened before the absolute value is taken, because the absolute value of INT_MIN does not
    // fit an int. -5 gives element 5.
    long long k = std::llabs(static_cast<long long>(n));
    if (k > limit)
        k = 0;
    // The first request for element 1 sizes an empty vector to 1001. Growing moves the elements,
    // so a reference taken earlier from the same vector must not be used after a call that may
    // grow it.
    if (size_t(k) >= items.size())
        items.resize(size_t(k) + GrowBy);
    return items[size_t(k)];
}

}  // namespace

COsdDocument::COsdDocument()
{
    // A virtual call in a constructor runs this class's version, so an override in a derived class
    // does not take part here.
    ResetContents();
}

void COsdDocument::ResetGroups()
{
    // A reset group has first and last 0, which PageCount counts as one page. Whether a group is
    // present is therefore told by m_groupLinked and not by its count.
    for (int i = 0; i < 30; ++i) {
        m_groups[size_t(i)].mode = i;
        m_groups[size_t(i)].first = 0;
        m_groups[size_t(i)].last = 0;
    }
    m_groupLinked = {};
}

void COsdDocument::ResetContents()
{
    // The drawing type, paths, scale and current page are left alone. The reader depends on that:
    // it empties the document first and looks at the old drawing type afterwards.
    m_lineStyles.clear();
    m_macros.clear();
    m_nObjectCount = m_nPageCount = m_nBoundaryCount = m_nFillCount = 0;
    m_nLineCount = m_nArcCount = m_nTextCount = m_nDimensionCount = 0;
    m_nPageMode = ModeCover;
    m_contents.clear();
    m_pages.clear();
    m_lines.clear();
    m_arcs.clear();
    m_texts.clear();
    m_boundaries.clear();
    m_fills.clear();
    m_objects.clear();
    m_dimensions.clear();
    m_nHighlightDim = -1;
    m_nHighlightColor = -1;
    ResetGroups();
}

COsdPage& COsdDocument::GetPage(int n) { return element(m_pages, n, EntityLimit); }
COsdLine& COsdDocument::GetLine(int n) { return element(m_lines, n, EntityLimit); }
COsdArc& COsdDocument::GetArc(int n) { return element(m_arcs, n, EntityLimit); }
COsdText& COsdDocument::GetText(int n) { return element(m_texts, n, EntityLimit); }
COsdBoundary& COsdDocument::GetBoundary(int n) { return element(m_boundaries, n, EntityLimit); }
COsdFill& COsdDocument::GetFill(int n) { return element(m_fills, n, EntityLimit); }
COsdDimension& COsdDocument::GetDimension(int n) { return element(m_dimensions, n, EntityLimit); }
CInsertObject& COsdDocument::GetObject(int n) { return element(m_objects, n, ObjectLimit); }

bool COsdDocument::PageHasView(int view, int page)
{
    return GetPage(page).HasView(view);
}

void COsdDocument::SetExtentsFromPage(const COsdPage& page)
{
    // The y axis points up, so the top is the maximum y. Fractions are cut here, while GetPageRect
    // rounds up: 10.7 gives 10 here and 11 there.
    m_extents = {toInt(page.m_fMinX), toInt(page.m_fMaxY), toInt(page.m_fMaxX), toInt(page.m_fMinY)};
}

const PageGroup* COsdDocument::GroupLink(int mode) const
{
    // The range test has to come first, since a negative mode would become a huge index. The
    // pointer refers to this document's own array.
    if (mode < 0 || mode > 2 || !m_groupLinked[size_t(mode)])
        return nullptr;
    return &m_groups[size_t(mode)];
}

void COsdDocument::BuildPageGroups()
{
    // t is the number of pages before the current entry, so entries must stand in page order.
    // Cover 1, process cards 3, supplementary 2 and operation cards 4 give the groups 1 to 1, 2 to
    // 6 and 7 to 10.
    long long t = 0;
    const QString type = m_strDrawingType;
    if (type == "GXK" || type == "OVT") {
        for (const COsdContentEntry& e : m_contents) {
            int mode = -1;
            if (e.m_strName == QStringLiteral("封面"))
                mode = ModeCover;
            else if (e.m_strName == QStringLiteral("过程卡") || e.m_strName == QStringLiteral("附页"))
                mode = ModeProcessCard;
            else if (e.m_strName == QStringLiteral("工序卡") || e.m_strName == QStringLiteral("技术文档"))
                mode = ModeOperationCard;
            if (mode < 0)
                continue;
            PageGroup& g = m_groups[size_t(mode)];
            g.mode = mode;
            // Supplementary pages ("附页") continue the process cards without moving their first page.
            if (mode != ModeProcessCard || e.m_strName == QStringLiteral("过程卡"))
                g.first = clampInt(t + 1);
            t += e.m_nPageCount;
            g.last = clampInt(t);
            m_groupLinked[size_t(mode)] = true;
        }
        return;
    }
    if (type != "PRJ" && type != "PIM" && type != "BOM")
        return;
    // One group per content entry; entries past the array's room are dropped.
    for (size_t i = 0; i < m_contents.size() && i < m_groups.size(); ++i) {
        PageGroup& g = m_groups[i];
        // These groups are told apart by name. No link is set for them, so this branch gives
        // GroupLink nothing to return.
        g.mode = 0;
        g.first = clampInt(t + 1);
        t += m_contents[i].m_nPageCount;
        g.last = clampInt(t);
        g.name = m_contents[i].m_strName;
    }
}

int COsdDocument::ChooseStartPage(int value)
{
    struct Choice {
        int mode;
        bool needsTwoPages;
    };
    // Each value is an order of preference, and the first group that is present wins. Value 3
    // accepts the operation cards only with a second page to open; value 4 takes them with one
    // page too.
    std::vector<Choice> order;
    switch (value) {
    case 1: order = {{ModeCover, false}, {ModeProcessCard, false}, {ModeOperationCard, false}}; break;
    case 2: order = {{ModeProcessCard, false}, {ModeOperationCard, false}, {ModeCover, false}}; break;
    case 3: order = {{ModeOperationCard, true}, {ModeCover, false}, {ModeProcessCard, false}}; break;
    case 4: order = {{ModeOperationCard, false}, {ModeCover, false}, {ModeProcessCard, false}}; break;
    default: return value;
    }
    const PageGroup* g = nullptr;
    for (const Choice& c : order) {
        // Stored before the test, so when no group fits, the mode stays at the last one tried
        // while the current page is unchanged.
        m_nPageMode = c.mode;
        const PageGroup* candidate = GroupLink(c.mode);
        if (candidate && (!c.needsTwoPages || candidate->PageCount() >= 2)) {
            g = candidate;
            break;
        }
    }
    if (!g)
        return value;
    bool second = value == 3 && m_nPageMode == ModeOperationCard;
    // With only operation cards on pages 7 to 10, value 1 ends here: it becomes 3 and the start
    // page is 8.
    if ((value == 1 || value == 2) && m_nPageMode == ModeOperationCard && g->PageCount() >= 2) {
        value = 3;
        second = true;
    }
    m_nCurrentPage = clampInt((long long)g->first + (second ? 1 : 0));
    return value;
}

int COsdDocument::FindTextAt()
{
    double best = 100;
    int result = 0;
    const COsdPage page = GetPage(m_nCurrentPage);
    for (int vi = 1; vi <= page.m_nViewCount && vi < int(page.m_views.size()); ++vi) {
        const int view = page.m_views[size_t(vi)];
        for (int i = 1; i <= m_nTextCount; ++i) {
            const COsdText& t = GetText(i);
            if (t.m_nView != view || t.m_content.isEmpty())
                continue;
            // Sizes are stored times 100: height 350 and width 70 give h = 3.5 and w = 0.7 * 3.5 =
            // 2.45.
            const double h = t.m_nHeight100 * 0.01;
            const double w = t.m_nWidth100 * h * 0.01;
            const double a = t.m_fAngle * Pi / 180.0;
            const double stepX = t.m_fSpacing * w * 0.6 * std::cos(a);
            const double stepY = t.m_fSpacing * w * 0.6 * std::sin(a);
            // Offset from a character's origin to its centre.
            const double u = (h * std::sin(a) + w * std::cos(a)) / 2;
            const double v = (h * std::cos(a) - w * std::sin(a)) / 2;
            const double r = w / 2;
            double x = t.m_fX, y = t.m_fY;
            const QByteArray& bytes = t.m_content;
            for (qsizetype k = 0; k < bytes.size(); ++k) {
                double d = std::hypot(x + u - m_fClickX, y - v - m_fClickY);
                // Within half a character width counts as a direct hit. The comparison below is
                // strict, so the first direct hit is kept.
                if (d < r)
                    d = 0;
                if (d < best) {
                    best = d;
                    result = t.m_nDimension;
                }
                // A GBK byte with the high bit set starts a two-byte character: it moves two
                // steps, and its second byte is skipped because it may look like ASCII.
                const int advance = (static_cast<unsigned char>(bytes[k]) & 0x80) ? 2 : 1;
                x += stepX * advance;
                y += stepY * advance;
                k += advance - 1;
            }
        }
    }
    return best < 4 ? result : 0;
}

QString COsdDocument::DimensionText(int dimension)
{
    // The bytes are joined in record order and decoded once at the end.
    QByteArray text;
    for (int i = 1; i <= m_nTextCount; ++i)
        if (GetText(i).m_nDimension == dimension)
            text += GetText(i).m_content;
    return sys::fromGbk(text);
}

int COsdDocument::HighlightedDimensionView()
{
    const COsdDimension& d = GetDimension(m_nHighlightDim);
    if (d.m_members.empty())
        return -1;
    // Numbers count within one kind, so the kind picks the array: kind KindArc with number 3 is
    // the third arc.
    const DimensionMember m = d.m_members.front();
    switch (m.kind) {
    case KindLine: return GetLine(m.number).m_nView;
    case KindArc: return GetArc(m.number).m_nView;
    case KindText: return GetText(m.number).m_nView;
    case KindBoundary: return GetBoundary(m.number).m_nView;
    case KindFill: return GetFill(m.number).m_nView;
    default: return -1;
    }
}

FloatRect COsdDocument::GetPageRect()
{
    COsdPage& p = GetPage(m_nCurrentPage);
    if (p.m_fMinX > p.m_fMaxX) {
        std::swap(p.m_fMinX, p.m_fMaxX);
        std::swap(p.m_fMinY, p.m_fMaxY);
    }
    m_extents = {toInt(std::ceil(p.m_fMinX)), toInt(std::ceil(p.m_fMaxY)), toInt(std::ceil(p.m_fMaxX)),
                 toInt(std::ceil(p.m_fMinY))};
    return {p.m_fMinX, p.m_fMaxY, p.m_fMaxX, p.m_fMinY};
}

const QByteArray* COsdDocument::FindMacro(const QByteArray& key) const
{
    // The first entry wins when a key occurs twice. The pointer is good only until m_macros
    // changes.
    for (const MacroEntry& m : m_macros)
        if (m.key == key)
            return &m.value;
    return nullptr;
}

const COsdLineStyle* COsdDocument::FindLineStyle(int style) const
{
    for (const COsdLineStyle& s : m_lineStyles)
        if (s.m_nStyle == style)
            return &s;
    return nullptr;
}

}  // namespace osd
