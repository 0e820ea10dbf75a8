// What each primitive does when its template is output: draw itself on a device context through the
// placement transform, or fill the output record a host reads back.
#include "symbrel/FontCache.h"
#include "symbrel/GbkText.h"
#include "symbrel/Numeric.h"
#include "symbrel/OutputState.h"
#include "symbrel/Primitives.h"

#include "platform/canvas/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <span>
#include <utility>
#include <vector>

using canvas::DeviceContext;
using symbrel::PlacementTransform;

namespace {

constexpr double kDegreesPerRadian = 57.29577957855229;
constexpr float kDeviceLimit = 32767;
// Guards against template values far beyond any symbol: an arc of more segments, or a dashed line or
// arc of more pattern repeats, is drawn with the limit or solid instead of looping for ever.
constexpr int kMaxArcSegments = 12 * 8192;
constexpr double kMaxDashRepeats = 100000;

// Dash patterns in template units: dash, gap, dash, gap ...
constexpr float kDashed[] = {5, 2};
constexpr float kDashDot[] = {10, 2, 1, 2};
constexpr float kDashDotDot[] = {10, 2, 1, 2, 1, 2};

std::span<const float> dashPattern(int style)
{
    switch (style) {
    case 2: return kDashed;
    case 3: return kDashDot;
    case 4: return kDashDotDot;
    default: return {};
    }
}

bool solidStyle(int style)
{
    return style == 0 || style == 1;
}

// True when `length` holds too many repeats of the pattern to walk (or is not a number).
bool tooManyRepeats(double length, std::span<const float> pattern)
{
    const double period = std::accumulate(pattern.begin(), pattern.end(), 0.0);
    return !(length / period <= kMaxDashRepeats);
}

QPointF rounded(const SymbolPointF& p)
{
    return QPointF(RoundToInt(p.x), RoundToInt(p.y));
}

// Selects a solid pen for one primitive and gives the previous pen back.
class PenScope {
public:
    PenScope(DeviceContext& dc, int width, uint32_t colour)
        : m_dc(dc), m_previous(dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, width, colour)))
    {
    }
    ~PenScope() { m_dc.selectPen(m_previous); }

private:
    DeviceContext& m_dc;
    canvas::Pen m_previous;
};

int penWidth(const CSymbolPrimitive& p, const PlacementTransform& t)
{
    return RoundToInt(p.PenWidth(t.scale, 'P'));
}

// Walks the pattern along the line from its start: a dash draws to the position reached, a gap moves
// to it; the pen stands at the start.
void drawDashedLine(DeviceContext& dc, const PlacementTransform& t, const CSymbolLine& line,
                    std::span<const float> pattern)
{
    const double ux = double(line.m_fEndX) - line.m_fStartX, uy = double(line.m_fEndY) - line.m_fStartY;
    const double length = std::hypot(ux, uy);
    if (tooManyRepeats(length, pattern)) {
        dc.lineTo(rounded(t.map(line.m_fEndX, line.m_fEndY)));
        return;
    }
    double walked = 0;
    size_t index = 0;
    while (walked < length) {
        walked += pattern[index];
        index = (index + 1) % pattern.size();
        const double f = walked >= length ? 1.0 : walked / length;
        const QPointF p = rounded(t.map(float(line.m_fStartX + f * ux), float(line.m_fStartY + f * uy)));
        if (index % 2)
            dc.lineTo(p);
        else
            dc.moveTo(p);
    }
}

// Arcs are drawn as chords: about two per template unit of arc length, whole dozens above 12.
class ArcDrawer {
public:
    ArcDrawer(DeviceContext& dc, const PlacementTransform& t, const CSymbolArc& arc) : m_dc(dc), m_t(t), m_arc(arc)
    {
    }

    void solid(double s, double e)
    {
        if (e < s)
            e += 360;
        const double delta = (e - s) / kDegreesPerRadian;
        int64_t chords = int64_t(RoundToInt(float(std::fabs(2 * m_arc.m_fRadius * delta)))) + 1;
        if (chords > 12)
            chords = 12 * int64_t(RoundToInt(float(chords) / 12));
        const int n = int(std::clamp<int64_t>(chords, 1, kMaxArcSegments));
        double a = s / kDegreesPerRadian;
        m_dc.moveTo(point(a));
        for (int i = 0; i < n; ++i) {
            a += delta / n;
            const QPointF p = point(a);
            if (std::fabs(p.x()) <= kDeviceLimit && std::fabs(p.y()) <= kDeviceLimit)
                m_dc.lineTo(p);
        }
    }

    void dashed(double s, double e, std::span<const float> pattern)
    {
        if (e < s)
            e += 360;
        const double g = kDegreesPerRadian / m_arc.m_fRadius;  // degrees per template unit of arc
        if (!(g > 0 && pattern[0] * g <= 360) || tooManyRepeats((e - s) / g, pattern)) {
            solid(s, e);
            return;
        }
        double c = s;
        size_t index = 0;
        do {
            double end = c + pattern[index] * g;
            if (end >= e)
                end = e + 0.001;
            index = (index + 1) % pattern.size();
            if (index % 2 && std::fabs(c - e) > 0.01)
                solid(c, end);
            c = end;
        } while (c < e);
    }

private:
    QPointF point(double a) const
    {
        return rounded(m_t.map(float(m_arc.m_fCentreX + m_arc.m_fRadius * std::cos(a)),
                               float(m_arc.m_fCentreY - m_arc.m_fRadius * std::sin(a))));
    }

    DeviceContext& m_dc;
    const PlacementTransform& m_t;
    const CSymbolArc& m_arc;
};

// The '.' of a text: a short thick stroke near the baseline, at the glyph position (x, y) in template
// units, drawn as a line primitive.
void DrawTextDot(DeviceContext& dc, float x, float y, float h, int d, float cosA, float sinA,
                 const PlacementTransform& t, const CSymbolText& text, uint32_t colour, int colourMode)
{
    CSymbolLine dot;
    const float bx = x + 0.3f * float(d) * cosA, by = y - 0.3f * float(d) * sinA;
    dot.m_fStartX = bx + 0.68f * h * sinA, dot.m_fStartY = by + 0.68f * h * cosA;
    dot.m_fEndX = bx + 0.82f * h * sinA, dot.m_fEndY = by + 0.82f * h * cosA;
    dot.m_nWidth = symbrel::widthTo256(40.0 * h / 256.0);
    dot.m_nFlags = 0;
    dot.m_nLineStyle = 0;
    dot.m_nColour = int32_t(colour);
    dot.m_pColourContext = text.m_pColourContext;
    dot.Output(&dc, t, colourMode, 1);
}

// What every character of a text shares: cells, advance, device sizes, escapement and colour.
struct TextMeasures {
    TextMeasures(CSymbolText& text, const PlacementTransform& t, int colourMode)
        : t(t), colourMode(colourMode)
    {
        const float a = float(DegreesToRadians(text.m_fAngle));
        cosA = std::cos(a), sinA = std::sin(a);
        h = text.m_nHeight / 20;
        const float cw = float(text.m_nWidth20) * float(h) / 20;
        dx = 0.6f * cw * text.m_fSpacing * cosA, dy = 0.6f * cw * text.m_fSpacing * sinA;
        escapement = RoundToInt(10 * NormalizeAngle(text.m_fAngle - float(t.angle)));
        colour = symbrel::ResolveColour(text, colourMode);
        fontHeight = RoundToInt(t.scale * float(h));
        fontWidth = RoundToInt(t.scale * cw / 2);
        narrowWidth = RoundToInt(t.scale * cw / 4);
    }

    const PlacementTransform& t;
    int colourMode;
    float cosA, sinA;
    int h;  // whole template units
    float dx, dy;
    int escapement;
    uint32_t colour;
    int fontHeight, fontWidth, narrowWidth;
};

// Writes a text's characters: its font selected for the text, a narrower one for '.', '(' and ')', the
// previous font given back at the end.
class TextPen {
public:
    TextPen(DeviceContext& dc, const CSymbolText& text, const TextMeasures& m) : m_dc(dc), m_text(text), m_m(m)
    {
        dc.setTextColor(m.colour);
        dc.setBkMode(canvas::TRANSPARENT);
        m_font = font(m.fontWidth);
        m_previous = dc.selectFont(m_font);
        const bool onlyDot = text.m_strText == QLatin1String(".");
        m_dotWidth = int(int64_t(text.m_nHeight) * text.m_nWidth20 / (onlyDot ? 800 : 1600));
        m_dotHeight = text.m_strFace == QLatin1String("Arial Black") ? 1.2f * float(text.m_nHeight) / 20 : float(m.h);
    }
    ~TextPen() { m_dc.selectFont(m_previous); }

    void glyph(QChar ch, bool narrow, float x, float y, const SymbolPointF& p)
    {
        if (narrow)
            m_dc.selectFont(font(m_m.narrowWidth));
        if (ch == u'.')
            DrawTextDot(m_dc, x, y, m_dotHeight, m_dotWidth, m_m.cosA, m_m.sinA, m_m.t, m_text, m_m.colour,
                        m_m.colourMode);
        else
            m_dc.textOut(rounded(p), QString(ch));
        if (narrow)
            m_dc.selectFont(m_font);
    }

private:
    canvas::LogFont font(int width) const
    {
        return symbrel::fontCache().GetFont(m_m.fontHeight, width, m_m.escapement, m_text.m_strFace,
                                            m_text.m_nWeight401);
    }

    DeviceContext& m_dc;
    const CSymbolText& m_text;
    const TextMeasures& m_m;
    canvas::LogFont m_font, m_previous;
    int m_dotWidth = 0;
    float m_dotHeight = 0;
};

// The next glyph record, and the string record with the first.
void collectGlyph(CSymbolText& text, const TextMeasures& m, QChar ch, const SymbolPointF& p)
{
    SYMBOL_WORD& w = text.m_words[++text.m_nGlyphCount];
    w = {};
    w.x = p.x, w.y = p.y, w.angle = text.m_fAngle;
    const QByteArray bytes = symbrel::gbkBytes(QStringView(&ch, 1)).left(3);
    std::memcpy(w.glyph, bytes.constData(), size_t(bytes.size()));
    w.face = text.m_strFace;
    w.height = m.t.scale * float(m.h);
    w.width = text.m_nWidth20 / 20;
    w.weight = text.m_nWeight401 != 0 ? text.m_nWeight401 : 400;
    w.colour = m.colour;
    if (text.m_nGlyphCount == 1)
        text.m_string = {w.x, w.y, w.angle, text.m_strText, w.face, w.height, w.width, w.weight, {}, w.colour};
}

}  // namespace

int CSymbolPrimitive::Output(DeviceContext*, const PlacementTransform&, int, int)
{
    return 1;
}

int CSymbolLine::Output(DeviceContext* dc, const PlacementTransform& t, int colourMode, int draw)
{
    if (m_nFlags == 0xF0)
        return 0;
    const uint32_t colour = symbrel::ResolveColour(*this, colourMode);
    const SymbolPointF a = t.map(m_fStartX, m_fStartY), b = t.map(m_fEndX, m_fEndY);
    if (!draw) {
        m_out = {a.x, a.y, b.x, b.y, m_nLineStyle, {}, float(m_nWidth) / 256, colour};
        return 1;
    }
    if (!dc)
        return 0;
    PenScope pen(*dc, penWidth(*this, t), colour);
    dc->moveTo(rounded(a));
    if (solidStyle(m_nLineStyle))
        dc->lineTo(rounded(b));
    else if (const auto pattern = dashPattern(m_nLineStyle); !pattern.empty())
        drawDashedLine(*dc, t, *this, pattern);
    return 1;
}

int CSymbolArc::Output(DeviceContext* dc, const PlacementTransform& t, int colourMode, int draw)
{
    const uint32_t colour = symbrel::ResolveColour(*this, colourMode);
    if (!draw) {
        const SymbolPointF c = t.map(m_fCentreX, m_fCentreY);
        m_out = {c.x, c.y, m_fRadius * t.scale, m_fStartAngle, m_fEndAngle, m_nFlags, m_nLineStyle, {},
                 float(m_nWidth) / 256, colour};
        return 1;
    }
    if (!dc)
        return 0;
    float s = m_fStartAngle, e = m_fEndAngle;
    if (m_nFlags & 0x100)
        std::swap(s, e);
    s = NormalizeAngle(s), e = NormalizeAngle(e);
    if (m_nFlags & 0x400)
        s = 0, e = 359.99f;
    PenScope pen(*dc, penWidth(*this, t), colour);
    ArcDrawer arc(*dc, t, *this);
    if (solidStyle(m_nLineStyle))
        arc.solid(s, e);
    else if (const auto pattern = dashPattern(m_nLineStyle); !pattern.empty())
        arc.dashed(s, e, pattern);
    return 1;
}

int CSymbolFillRegion::Output(DeviceContext* dc, const PlacementTransform& t, int colourMode, int draw)
{
    if (m_nPointCount < 3)
        return 0;
    const uint32_t colour = symbrel::ResolveColour(*this, colourMode);
    if (!draw) {
        m_out.pointCount = m_nPointCount;
        m_out.points = m_points;
        return 1;
    }
    if (!dc)
        return 0;
    std::vector<QPointF> points;
    points.reserve(size_t(m_points.size()));
    for (const SymbolPointF& p : m_points)
        points.push_back(rounded(t.map(p.x, p.y)));
    const int previous = dc->setPolyFillMode(canvas::WINDING);
    dc->fillPolygon(points, canvas::Brush::solid(colour));
    dc->setPolyFillMode(previous);
    return 1;
}

int CSymbolText::Output(DeviceContext* dc, const PlacementTransform& t, int colourMode, int draw)
{
    m_nGlyphCount = 0;
    m_string.text.clear();
    if (draw && !dc)
        return 0;
    if (m_words.size() <= MaxGlyphs)
        m_words.resize(MaxGlyphs + 1);
    const TextMeasures m(*this, t, colourMode);
    std::optional<TextPen> pen;
    if (draw)
        pen.emplace(*dc, *this, m);

    float x = m_fX, y = m_fY;
    for (const QChar ch : m_strText) {
        const SymbolPointF p = t.map(x, y);
        const symbrel::GbkChar g = symbrel::gbkChar(ch);
        const bool narrow = g.bytes == 1 && symbrel::isNarrow(ch);
        if (pen) {
            pen->glyph(ch, narrow, x, y, p);
        } else {
            if (m_nGlyphCount == MaxGlyphs)
                return 1;  // the rest of a longer text is dropped
            collectGlyph(*this, m, ch, p);
        }
        const float step = g.bytes == 2 && !symbrel::isOneCellSign(ch) ? 2.0f : narrow ? 0.5f : 1.0f;
        x += step * m.dx;
        y += step * m.dy;
    }
    return 1;
}
