#include "tessmor/DrawingRenderer.h"

#include "platform/drawkit/Curves.h"
#include "platform/drawkit/HatchPattern.h"
#include "platform/drawkit/PlotPatterns.h"
#include "platform/drawkit/TextPlacement.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <cmath>
#include <numbers>

using namespace drawkit;

namespace tessmor {
namespace {

constexpr int kMaxNesting = 32;
constexpr int kDefaultWeight = 25;  // hundredths of a millimetre
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kMaxTextPixels = 1e6;

// A colour given as 0xRRGGBB.
canvas::ColorRef fromRgb(std::uint32_t rgb) { return canvas::rgb(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)); }

QTransform toQTransform(const Placement& p) { return QTransform(p.a, p.c, p.b, p.d, p.tx, p.ty); }

double sweepOf(double start, double end)
{
    double s = std::fmod(end - start, kTwoPi);
    return s <= 0 ? s + kTwoPi : s;
}

// MTEXT contents as plain lines: paragraph breaks split, format codes and grouping braces dropped.
QStringList plainLines(const QString& contents)
{
    QString s = contents;
    s.replace(QLatin1String("\\P"), QLatin1String("\n"));
    static const QRegularExpression codes(QStringLiteral(R"(\\[ACFHQTWfhpq][^;]*;|\\[LlOoKkN]|[{}])"));
    s.remove(codes);
    s.replace(QLatin1String("\\~"), QLatin1String(" "));
    return s.split(QLatin1Char('\n'));
}

// A point `offset` from `anchor` in a text's own frame (x along its baseline), in drawing units.
QPointF alongText(const Point3& anchor, QPointF offset, double rotation)
{
    const double cs = std::cos(rotation), sn = std::sin(rotation);
    return {anchor.x + offset.x() * cs - offset.y() * sn, anchor.y + offset.x() * sn + offset.y() * cs};
}

}  // namespace

DrawingRenderer::DrawingRenderer(const Database& db, canvas::DeviceContext& dc, const RenderSettings& settings,
                                 const QTransform& worldToDevice)
    : m_db(db), m_dc(dc), m_settings(settings), m_worldToDevice(worldToDevice)
{
    if (settings.plotStyles)
        m_plotStyles.emplace(*settings.plotStyles);
}

void DrawingRenderer::drawModelSpace(const std::optional<QRectF>& clearArea)
{
    m_budget.checkWalk(m_db, m_db.modelSpace());
    const canvas::Mapping callers = m_dc.mapping();
    m_dc.setMapping(canvas::Mapping(callers.dpiX(), callers.dpiY()));  // device pixels as logical units
    if (clearArea) {
        const QRectF& r = *clearArea;
        m_dc.fillPolygon({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, canvas::Brush::solid(indexed(0)));
    }
    const int callersBkMode = m_dc.setBkMode(canvas::TRANSPARENT);
    const auto restore = qScopeGuard([&] {  // also when the entity budget ends the draw
        m_dc.setBkMode(callersBkMode);
        m_dc.setMapping(callers);
    });
    m_shapeSettings.extents = m_db.extents();
    drawBlock(m_db.modelSpace(), {m_worldToDevice, indexed(7), 7, kDefaultWeight, QStringLiteral("0"), 0});
    if (m_notes.patternTooDense)
        qWarning("%s", qPrintable(patternTooDenseWarning()));
}

void DrawingRenderer::drawBlock(const Block& block, const Inherited& in)
{
    m_db.forEachEntity(block, [&](const Entity& e) {
        if (in.depth > 0)
            m_budget.spend();  // model space's own entities are bounded by the file; copies inside blocks are not
        if (e.visible)
            drawEntity(e, in);
    });
}

// A block that holds a reference to itself, directly or further down, is drawn once on that road.
void DrawingRenderer::drawNested(const Block& block, const Inherited& in)
{
    if (in.depth > kMaxNesting || std::find(m_drawing.begin(), m_drawing.end(), &block) != m_drawing.end())
        return;
    m_drawing.push_back(&block);
    drawBlock(block, in);
    m_drawing.pop_back();
}

const Layer* DrawingRenderer::layerOf(const Entity& e, const Inherited& in) const
{
    const bool inherits = in.depth > 0 && e.layer == QLatin1String("0");
    return m_db.layers.find(inherits ? in.layer : e.layer);
}

DrawingRenderer::Shade DrawingRenderer::shadeOf(const Entity& e, const Layer* layer, const Inherited& in) const
{
    auto trueColour = [](std::uint32_t c) { return Shade{fromRgb(c), 0}; };
    auto index = [this](int aci) { return Shade{indexed(aci), aci}; };
    if (e.trueColor)
        return trueColour(*e.trueColor);
    if (e.colorIndex == 0)
        return {in.colour, in.aci};
    if (e.colorIndex != 256)
        return index(std::abs(e.colorIndex));
    if (layer && layer->trueColor)
        return trueColour(*layer->trueColor);
    return index(layer ? std::abs(layer->colorIndex) : 7);
}

DrawingRenderer::Inherited DrawingRenderer::ownOf(const Entity& e, const Layer* layer, const Inherited& in,
                                                  const QString& layerName) const
{
    const Shade shade = shadeOf(e, layer, in);
    return {in.toDevice, shade.colour,    shade.aci, weightOf(e, layer, in),
            layerName,   in.depth,        m_db.plotStyleName(e, layer)};
}

int DrawingRenderer::weightOf(const Entity& e, const Layer* layer, const Inherited& in) const
{
    int w = e.lineWeight;
    if (w == -1)
        w = layer ? layer->lineWeight : -3;
    if (w == -2)
        w = in.lineWeight;
    return w < 0 ? kDefaultWeight : w;
}

void DrawingRenderer::drawEntity(const Entity& e, const Inherited& in)
{
    const Layer* layer = layerOf(e, in);
    if (layer && (layer->colorIndex < 0 || (layer->flags & 1)))
        return;  // off or frozen
    const Inherited own = ownOf(e, layer, in, layer ? layer->name : e.layer);
    switch (e.kind()) {
    case EntityKind::Line: {
        const auto& l = static_cast<const Line&>(e);
        stroke({in.toDevice.map(QPointF(l.start.x, l.start.y)), in.toDevice.map(QPointF(l.end.x, l.end.y))}, own);
        break;
    }
    case EntityKind::Circle: {
        const auto& c = static_cast<const Circle&>(e);
        stroke(arcPoints(c.centre, c.radius, 0, kTwoPi, in.toDevice), own);
        break;
    }
    case EntityKind::Arc: {
        const auto& a = static_cast<const Arc&>(e);
        stroke(arcPoints(a.centre, a.radius, a.startAngle, sweepOf(a.startAngle, a.endAngle), in.toDevice), own);
        break;
    }
    case EntityKind::Polyline: stroke(polylinePoints(static_cast<const Polyline&>(e), in.toDevice), own); break;
    case EntityKind::Text: drawText(static_cast<const Text&>(e).data, own); break;
    case EntityKind::MText: drawMText(static_cast<const MText&>(e), own); break;
    case EntityKind::BlockReference: drawReference(static_cast<const BlockReference&>(e), in, own); break;
    case EntityKind::Dimension:
        if (!drawGraphicsBlock(e, in, own))
            drawShapes(drawingOf(static_cast<const Dimension&>(e), m_db), own);
        break;
    case EntityKind::Unknown:
        if (!drawGraphicsBlock(e, in, own)) {
            m_shapeSettings.flattening = flatteningFor(own.toDevice);
            drawShapes(drawingOf(static_cast<const UnknownEntity&>(e), m_db, m_shapeSettings, m_notes), own);
        }
        break;
    default: break;  // attribute definitions show only in the block editor
    }
}

void DrawingRenderer::drawReference(const BlockReference& ref, const Inherited& in, const Inherited& own)
{
    const Block* block = m_db.blocks.find(ref.blockName);
    if (!block || block->isLayout())
        return;
    const Placement at = ref.placement();
    const Point3 base = at.apply(block->origin);
    const QTransform placed = toQTransform(at) * QTransform::fromTranslate(ref.position.x - base.x, ref.position.y - base.y);
    drawNested(*block, {placed * in.toDevice, own.colour, own.aci, own.lineWeight, own.layer, in.depth + 1});
    for (const Attribute& a : ref.attributes)
        if (a.visible && !a.erased && !(a.flags & 1)) {
            const Layer* layer = layerOf(a, in);
            drawText(a.data, ownOf(a, layer, in, own.layer));
        }
}

PlotPen DrawingRenderer::plotted(const Inherited& own) const
{
    const std::uint32_t rgb = std::uint32_t(canvas::redOf(own.colour)) << 16 | std::uint32_t(canvas::greenOf(own.colour)) << 8
                              | std::uint32_t(canvas::blueOf(own.colour));
    return m_plotStyles->pen(own.aci, own.plotStyle, rgb, own.lineWeight / 100.0);
}

canvas::Pen DrawingRenderer::penFor(const Inherited& own) const
{
    if (!m_plotStyles)
        return canvas::Pen::plain(canvas::PS_SOLID, m_settings.lineWeights ? own.lineWeight * m_settings.lineWeightScale : 0,
                                  own.colour);
    const PlotPen pen = plotted(own);
    static constexpr int kCaps[] = {canvas::PS_ENDCAP_FLAT, canvas::PS_ENDCAP_SQUARE, canvas::PS_ENDCAP_ROUND,
                                    canvas::PS_ENDCAP_SQUARE, canvas::PS_ENDCAP_ROUND};
    static constexpr int kJoins[] = {canvas::PS_JOIN_MITER, canvas::PS_JOIN_BEVEL, canvas::PS_JOIN_ROUND,
                                     canvas::PS_JOIN_BEVEL, canvas::PS_JOIN_ROUND, canvas::PS_JOIN_ROUND};
    const int style = canvas::PS_GEOMETRIC | (pen.dashesMm.empty() ? canvas::PS_SOLID : canvas::PS_USERSTYLE)
                      | kCaps[std::clamp(pen.endStyle, 0, 4)] | kJoins[std::clamp(pen.joinStyle, 0, 5)];
    QList<qreal> dashes;
    for (const double mm : pen.dashesMm)
        dashes.push_back(mm * pixelsPerMm());
    return canvas::Pen::extended(style, pen.widthMm * pixelsPerMm(),
                                 fromRgb(pen.rgb), dashes);
}

// The plot style's fill pattern cut to the area, in device pixels; none without a table, for a blank area,
// a style that fills whole, or a pattern too fine for the area.
std::vector<std::pair<QPointF, QPointF>> DrawingRenderer::fillPattern(const std::vector<std::vector<QPointF>>& rings,
                                                                      const Shape& shape, const Inherited& own) const
{
    if (!m_plotStyles || pixelsPerMm() <= 0 || shape.paint == Shape::Paint::Blank)
        return {};
    const std::vector<PatternLine> lines = plotted(own).fillLinesMm;
    if (lines.empty())
        return {};
    return patternPieces(scaledPattern(lines, pixelsPerMm()), rings).value_or(std::vector<std::pair<QPointF, QPointF>>{});
}

void DrawingRenderer::stroke(const std::vector<QPointF>& points, const Inherited& own)
{
    const canvas::Pen previous = m_dc.selectPen(penFor(own));
    m_dc.polyline(points);
    m_dc.selectPen(previous);
}

std::vector<QPointF> DrawingRenderer::arcPoints(const Point3& centre, double radius, double start, double sweep,
                                                const QTransform& toDevice) const
{
    Points points;
    appendArc(points, {centre.x, centre.y}, radius, start, sweep, flatteningFor(toDevice));
    return mapped(points, toDevice);
}

std::vector<QPointF> DrawingRenderer::polylinePoints(const Polyline& p, const QTransform& toDevice) const
{
    std::vector<QPointF> points = mapped(bulgedPoints(p.vertices, p.closed, flatteningFor(toDevice)), toDevice);
    if (p.closed && points.size() > 1)
        points.push_back(points.front());
    return points;
}

std::vector<QPointF> DrawingRenderer::mapped(const Points& points, const QTransform& toDevice)
{
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const QPointF& p : points)
        out.push_back(toDevice.map(p));
    return out;
}

// Chords that stray no more than a quarter pixel on the device.
Flattening DrawingRenderer::flatteningFor(const QTransform& toDevice)
{
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    return {std::numbers::pi / 2, scale > 0 ? 0.25 / scale : 0};
}

// A dimension's graphics block, when it has one.
bool DrawingRenderer::drawGraphicsBlock(const Entity& e, const Inherited& in, const Inherited& own)
{
    const QString name = graphicsBlockOf(e);
    const Block* graphics = name.isEmpty() ? nullptr : m_db.blocks.find(name);
    if (graphics)
        drawNested(*graphics, {in.toDevice, own.colour, own.aci, own.lineWeight, own.layer, in.depth + 1});
    return graphics;
}

void DrawingRenderer::drawShapes(const EntityDrawing& drawing, const Inherited& own)
{
    for (const Shape& shape : drawing.shapes) {
        if (shape.paint == Shape::Paint::Stroke) {
            for (const Points& outline : shape.outlines) {
                std::vector<QPointF> points = mapped(outline, own.toDevice);
                if (shape.closed && points.size() > 2)
                    points.push_back(points.front());
                if (points.size() == 1)
                    m_dc.setPixel(points.front(), penFor(own).color);
                else
                    stroke(points, own);
            }
            continue;
        }
        std::vector<std::vector<QPointF>> rings;
        for (const Points& ring : shape.outlines)
            rings.push_back(mapped(ring, own.toDevice));
        fill(rings, shape, own);
    }
    for (const MText& text : drawing.texts)
        drawMText(text, own);
    for (const Raster& raster : drawing.rasters)
        drawRaster(raster, own);
    for (const BlockReference& ref : drawing.references)
        drawReference(ref, own, own);
}

// An image's picture inside its boundary; the boundary as its frame when the file holds no picture.
void DrawingRenderer::drawRaster(const Raster& raster, const Inherited& own)
{
    const QImage& picture = m_rasters.image(raster.file);
    const auto placement = canvas::pixelPlacement(raster.origin, raster.u, raster.v, raster.pixels, picture.size());
    std::vector<QPointF> boundary = mapped(raster.clip, own.toDevice);
    if (placement) {
        m_dc.drawImage(picture, *placement * own.toDevice, boundary);
    } else if (!boundary.empty()) {
        boundary.push_back(boundary.front());
        stroke(boundary, own);
    }
}

// An area in the entity's pen (so plot styles and line weights apply to it as to lines), its own colour
// (a gradient's) or the paper's (a wipeout).
void DrawingRenderer::fill(const std::vector<std::vector<QPointF>>& rings, const Shape& shape, const Inherited& own)
{
    Inherited painted = own;
    if (shape.rgb) {
        painted.colour = fromRgb(*shape.rgb);
        painted.aci = 0;
    }
    canvas::Pen pen = penFor(painted);
    if (shape.paint == Shape::Paint::Blank)
        pen = canvas::Pen::plain(canvas::PS_NULL, 0, indexed(0));
    const auto pattern = fillPattern(rings, shape, painted);
    const canvas::Brush brush = !pattern.empty() ? canvas::Brush::null()
                                : canvas::Brush::solid(shape.paint == Shape::Paint::Blank ? indexed(0) : pen.color);
    const canvas::Pen previousPen = m_dc.selectPen(pen);
    const canvas::Brush previousBrush = m_dc.selectBrush(brush);
    const int previousMode = m_dc.setPolyFillMode(canvas::ALTERNATE);
    m_dc.polyPolygon(rings);
    for (const auto& [from, to] : pattern)
        m_dc.polyline({from, to});
    m_dc.setPolyFillMode(previousMode);
    m_dc.selectBrush(previousBrush);
    m_dc.selectPen(previousPen);
}

// A single-line text where the kit's rule puts it: its baseline's start from its anchor, by its width as the
// font measures it.
void DrawingRenderer::drawText(const TextData& t, const Inherited& own)
{
    const Point3 at = textAnchor(t);
    const QPointF origin = own.toDevice.map(QPointF(at.x, at.y));
    const QPointF up = own.toDevice.map(QPointF(at.x - std::sin(t.rotation) * t.height, at.y + std::cos(t.rotation) * t.height));
    const double heightPx = std::hypot(up.x() - origin.x(), up.y() - origin.y());
    if (heightPx < 1 || heightPx > kMaxTextPixels || t.text.isEmpty())
        return;  // too small to read, or far larger than any device
    canvas::LogFont font;
    font.height = -std::max(1, int(std::lround(heightPx)));
    const QPointF along = own.toDevice.map(QPointF(at.x + std::cos(t.rotation), at.y + std::sin(t.rotation)));
    font.escapement = int(std::lround(std::atan2(-(along.y() - origin.y()), along.x() - origin.x()) * 1800 / std::numbers::pi));
    const TextStyle* style = m_db.textStyles.find(t.style);
    font.faceName = style && !style->trueTypeFace.isEmpty() ? style->trueTypeFace : QStringLiteral("宋体");
    const canvas::LogFont previousFont = m_dc.selectFont(font);
    // A drawing's text height is the height of its capitals: the font's em is made as much larger.
    if (const double cap = m_dc.textMetrics().capHeight; cap > 0 && heightPx * heightPx / cap <= kMaxTextPixels) {
        font.height = -std::max(1, int(std::lround(heightPx * heightPx / cap)));
        m_dc.selectFont(font);
    }
    if (t.widthFactor > 0 && std::abs(t.widthFactor - 1) > 1e-6) {  // narrower or wider glyphs
        font.width = std::max(1, int(std::lround(m_dc.textMetrics().averageCharWidth * t.widthFactor)));
        m_dc.selectFont(font);
    }
    const double width = m_dc.textExtent(t.text).width() * t.height / heightPx;
    const QPointF start = own.toDevice.map(alongText(at, textOffset(t, width), t.rotation));
    const int previousAlign = m_dc.setTextAlign(canvas::TA_LEFT | canvas::TA_BASELINE);
    const canvas::ColorRef previousColour = m_dc.setTextColor(penFor(own).color);
    m_dc.textOut(start, t.text);
    m_dc.setTextColor(previousColour);
    m_dc.setTextAlign(previousAlign);
    m_dc.selectFont(previousFont);
}

// A multi-line text: each line on its anchor, justified as the attachment's column says.
void DrawingRenderer::drawMText(const MText& m, const Inherited& own)
{
    const QStringList lines = plainLines(m.contents);
    TextData line;
    line.style = m.style;
    line.height = m.height;
    line.rotation = m.rotation;
    line.horizontalMode = int(std::lround(mtextJustification(m) * 2));  // left, centre or right on the baseline
    for (qsizetype i = 0; i < lines.size(); ++i) {
        line.text = lines[i];
        const QPointF anchor = alongText(m.location, mtextLineAnchor(m, lines.size(), i), m.rotation);
        line.position = line.alignment = {anchor.x(), anchor.y(), 0};
        drawText(line, own);
    }
}

}  // namespace tessmor
