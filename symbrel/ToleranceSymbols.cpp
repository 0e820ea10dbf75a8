// The geometric tolerance characteristics drawn into symbol boxes named "形位公差符号", as line and arc
// geometry scaled to the box width. Frames and stand-alone symbols differ in the proportions of 1 to 13.
#include "symbrel/Numeric.h"
#include "symbrel/SymbolTemplate.h"

#include <QStringList>
#include <array>

namespace {

// One shape per characteristic, written as items separated by ';':
//   L x1 y1 x2 y2    a line       C cx cy r    a full circle       A cx cy r    an upper half circle
// A coordinate is bx, by, ex, ey, cx or cy with an optional signed multiple of the box width: "ex-.15".
using Shapes = std::array<const char*, 18>;

constexpr Shapes kFrameShapes = {
    "L bx+.15 cy ex-.15 cy",
    "L bx+.35 by+.25 ex-.15 by+.25; L ex-.15 by+.25 ex-.35 ey-.25; L ex-.35 ey-.25 bx+.15 ey-.25;"
    "L bx+.15 ey-.25 bx+.35 by+.25",
    "C cx cy .35",
    "C cx cy .18; L bx+.4 by+.15 bx+.15 ey-.15; L ex-.15 by+.15 ex-.4 ey-.15",
    "A cx ey-.35 .35",
    "A cx ey-.35 .35; L cx-.35 ey-.35 cx+.35 ey-.35",
    "L bx+.45 by+.15 bx+.2 ey-.15; L ex-.2 by+.15 ex-.45 ey-.15",
    "L bx+.5 by+.15 bx+.5 ey-.15; L bx+.15 ey-.15 ex-.15 ey-.15",
    "L bx+.15 ey-.15 ex-.15 ey-.15; L bx+.15 ey-.15 ex-.15 by+.15",
    "C cx cy .2; C cx cy .35",
    "L bx+.15 by+.5 ex-.15 by+.5; L bx+.3 by+.3 ex-.3 by+.3; L bx+.3 ey-.3 ex-.3 ey-.3",
    "C cx cy .2; L bx+.5 by+.15 bx+.5 ey-.15; L bx+.15 by+.5 ex-.15 by+.5",
    "L bx+.4 ey-.15 bx+.65 by+.15; L bx+.45 by+.4 bx+.65 by+.15; L ex-.35 by+.46 bx+.65 by+.15",
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

constexpr Shapes kAloneShapes = {
    "L bx+.1 cy ex-.1 cy",
    "L bx+.329 by+.214 ex-.1 by+.214; L ex-.1 by+.214 ex-.329 ey-.214; L ex-.329 ey-.214 bx+.1 ey-.214;"
    "L bx+.1 ey-.214 bx+.329 by+.214",
    "C cx cy .4",
    "C cx cy .24; L bx+.385 by+.1 bx+.1 ey-.1; L ex-.1 by+.1 ex-.385 ey-.1",
    "A cx ey-.25 .4",
    "A cx ey-.25 .4; L cx-.4 ey-.25 cx+.4 ey-.25",
    "L bx+.429 by bx+.0714 ey; L ex-.0714 by ex-.429 ey",
    "L bx+.5 by+.1 bx+.5 ey-.1; L bx+.1 ey-.1 ex-.1 ey-.1",
    "L bx+.1 ey-.1 ex-.1 ey-.1; L bx+.1 ey-.1 ex-.1 by+.1",
    "C cx cy .23; C cx cy .4",
    "L bx+.1 by+.5 ex-.1 by+.5; L bx+.27 by+.27 ex-.27 by+.27; L bx+.27 ey-.27 ex-.27 ey-.27",
    "C cx cy .228; L bx+.5 by+.1 bx+.5 ey-.1; L bx+.1 by+.5 ex-.1 by+.5",
    "L bx+.385 ey-.1 bx+.67 by+.1; L bx+.442 by+.385 bx+.67 by+.1; L ex-.328 by+.454 bx+.67 by+.1",
    nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Symbols 14 to 18 are the same in frames and alone.
constexpr std::array<const char*, 5> kCommonShapes = {
    "L bx+.2 ey-.15 bx+.45 by+.15; L bx+.25 by+.4 bx+.45 by+.15; L ex-.55 by+.46 bx+.45 by+.15;"
    "L bx+.6 ey-.15 bx+.85 by+.15; L bx+.65 by+.4 bx+.85 by+.15; L ex-.15 by+.46 bx+.85 by+.15;"
    "L bx+.2 ey-.15 bx+.6 ey-.15",
    "C cx cy .35; L cx-.35 cy cx+.35 cy",
    "C cx cy .23; L bx+.35 by+.15 bx+.1 ey-.15; L ex-.1 by+.15 ex-.35 ey-.15; L cx-.23 cy cx+.23 cy",
    "L bx+.15 by+.15 bx+.5 ey-.15; L ex-.15 by+.15 bx+.5 ey-.15; L bx+.15 ey-.15 ex-.15 ey-.15",
    "L bx+.1 by+.5 ex-.1 by+.5; L bx+.2 by+.33 bx+.2 ey-.33; L bx+.2 by+.33 ex-.2 by+.33;"
    "L ex-.2 by+.33 ex-.2 ey-.33; L bx+.2 ey-.33 ex-.2 ey-.33",
};

struct Segment {
    float x1, y1, x2, y2;
};

// Builds one characteristic in one box and appends it to the template's elements and primitives.
class SymbolBuilder {
public:
    SymbolBuilder(CSymbolTemplate& t, const TPL_GRAPH& box) : m_t(t), m_box(box)
    {
        const BoxF& b = box.box;
        m_w = b.ex - b.bx;
        m_cx = (b.bx + b.ex) / 2;
        m_cy = (b.by + b.ey) / 2;
    }

    void build(const char* shape)
    {
        QList<Segment> segments;  // lines come after the arcs of the symbol
        for (const QString& item : QString::fromLatin1(shape).split(u';', Qt::SkipEmptyParts)) {
            const QStringList w = item.split(u' ', Qt::SkipEmptyParts);
            if (w[0] == u'L')
                segments.append({coord(w[1]), coord(w[2]), coord(w[3]), coord(w[4])});
            else
                addArc(coord(w[1]), coord(w[2]), w[3].toFloat() * m_w, w[0] == u'A');
        }
        for (const Segment& s : segments)
            addLine(s);
    }

private:
    float coord(const QString& word) const
    {
        const BoxF& b = m_box.box;
        const QStringView base = QStringView(word).left(2);
        const float origin = base == u"bx" ? b.bx : base == u"by" ? b.by : base == u"ex" ? b.ex
                           : base == u"ey" ? b.ey : base == u"cx" ? m_cx : m_cy;
        return word.size() > 2 ? origin + word.mid(2).toFloat() * m_w : origin;
    }

    void addLine(const Segment& s)
    {
        CSymbolLine& p = m_t.m_linePrimitives.append();
        p.m_fStartX = s.x1, p.m_fStartY = s.y1, p.m_fEndX = s.x2, p.m_fEndY = s.y2;
        p.m_nFlags = 0;
        p.m_nLineStyle = 0;
        p.m_nWidth = symbrel::widthTo256(m_box.width);
        p.m_nColour = m_box.colour;
        TPL_LINE& e = m_t.m_lineElements.append();
        e.bx = s.x1, e.by = s.y1, e.ex = s.x2, e.ey = s.y2;
        e.colour = m_box.colour;
        e.width = m_box.width;
    }

    // Full circles run from 0 to 0; half circles are the upper half, 0 to 180.
    void addArc(float cx, float cy, float r, bool upperHalf)
    {
        const uint32_t flags = upperHalf ? 0x2008C : 0x20400;
        CSymbolArc& p = m_t.m_arcPrimitives.append();
        p.m_fCentreX = cx, p.m_fCentreY = cy, p.m_fRadius = r;
        p.m_fStartAngle = 0;
        p.m_fEndAngle = upperHalf ? 180 : 0;
        p.m_fStartPointX = cx + r, p.m_fStartPointY = cy;
        p.m_fEndPointX = upperHalf ? cx - r : cx + r, p.m_fEndPointY = cy;
        p.m_nFlags = flags;
        p.m_nLineStyle = 0;
        p.m_nWidth = symbrel::widthTo256(m_box.width);
        p.m_nColour = m_box.colour;
        TPL_CIRCLE& e = m_t.m_circleElements.append();
        e.flags = int32_t(flags);
        e.colour = m_box.colour;
        e.width = m_box.width;
        e.centreX = cx, e.centreY = cy, e.radius = r;
        e.startAngle = 0;
        e.endAngle = p.m_fEndAngle;
    }

    CSymbolTemplate& m_t;
    const TPL_GRAPH m_box;
    float m_w, m_cx, m_cy;
};

}  // namespace

void CSymbolTemplate::DrawToleranceSymbols()
{
    drawToleranceSymbols(false);
}

void CSymbolTemplate::DrawToleranceSymbolsAlone()
{
    drawToleranceSymbols(true);
}

void CSymbolTemplate::drawToleranceSymbols(bool alone)
{
    const Shapes& shapes = alone ? kAloneShapes : kFrameShapes;
    const int boxes = m_graphElements.count;
    for (int i = 1; i <= boxes; ++i) {
        const TPL_GRAPH& box = m_graphElements.at(i);
        const int k = box.number;
        const bool drawn = box.name == QStringLiteral("形位公差符号") && k >= box.lowest && k <= box.highest;
        if (!drawn || k < 1 || k > 18)
            continue;
        SymbolBuilder(*this, box).build(k <= 13 ? shapes[size_t(k - 1)] : kCommonShapes[size_t(k - 14)]);
    }
}
