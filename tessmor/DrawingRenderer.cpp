#include "tessmor/DrawingRenderer.h"

#include "platform/drawkit/Curves.h"
#include "platform/drawkit/HatchPattern.h"
#include "platform/drawkit/PlotPatterns.h"
#include "platform/drawkit/TextCodes.h"
#include "platform/drawkit/TextPlacement.h"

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

// A point `offset` from `anchor` in a text's own frame (x along its baseline), in drawing units.
QPointF alongText(const Point3& anchor, QPointF offset, double rotation)
{
    const double cs = std::cos(rotation), sn = std::sin(rotation);
    return {anchor.x + offset.x() * cs - offset.y() * sn, anchor.y + offset.x() * sn + offset.y() * cs};
}

}  // namespace

DrawingRenderer::DrawingRenderer(const Database& db, canvas::DeviceContext& dc, const RenderSettings& settings,
                                 const QTransform& worldToDevice)
    : m_db(db), m_dc(dc), m_settings(settings), m_worldToDevice(worldToDevice), m_patterns(db)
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
    return {toQTransform(objectPlacement(e)) * in.toDevice, shade.colour, shade.aci, weightOf(e, layer, in), layerName, in.depth,
            m_db.plotStyleName(e, layer), linetypeName(e, layer, in.linetype), m_patterns.of(e, layer, in.linetype),
            m_patterns.scaleOf(e)};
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
        stroke({own.toDevice.map(QPointF(l.start.x, l.start.y)), own.toDevice.map(QPointF(l.end.x, l.end.y))}, own);
        break;
    }
    case EntityKind::Circle: {
        const auto& c = static_cast<const Circle&>(e);
        stroke(arcPoints(c.centre, c.radius, 0, kTwoPi, own.toDevice), own);
        break;
    }
    case EntityKind::Arc: {
        const auto& a = static_cast<const Arc&>(e);
        stroke(arcPoints(a.centre, a.radius, a.startAngle, sweepOf(a.startAngle, a.endAngle), own.toDevice), own);
        break;
    }
    case EntityKind::Polyline: drawPolyline(static_cast<const Polyline&>(e), own); break;
    case EntityKind::Text: {
        const TextData& t = static_cast<const Text&>(e).data;
        std::vector<TextMark> marks;
        const QString plain = plainText(t.text, &marks);
        drawText(t, plain, own, marks);
        break;
    }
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
    drawNested(*block, {placed * own.toDevice, own.colour, own.aci, own.lineWeight, own.layer, in.depth + 1, {}, own.linetype});
    for (const Attribute& a : ref.attributes)
        if (a.visible && !a.erased && !(a.flags & 1)) {
            const Layer* layer = layerOf(a, in);
            std::vector<TextMark> marks;
            const QString plain = plainText(a.data.text, &marks);
            drawText(a.data, plain, ownOf(a, layer, in, own.layer), marks);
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

// A line in the entity's pen, cut into its line type's dashes unless a plot style's line type takes their place.
void DrawingRenderer::stroke(const std::vector<QPointF>& points, const Inherited& own)
{
    const canvas::Pen pen = penFor(own);
    const canvas::Pen previous = m_dc.selectPen(pen);
    const double scale = own.patternScale * std::sqrt(std::abs(own.toDevice.determinant()));
    const auto pieces = own.pattern && (pen.style & canvas::PS_STYLE_MASK) != canvas::PS_USERSTYLE
                            ? dashedLine(points, *own.pattern, scale)
                            : std::nullopt;
    if (!pieces)
        m_dc.polyline(points);
    else
        for (const Points& piece : *pieces) {
            if (piece.size() == 1)
                m_dc.setPixel(piece.front(), pen.color);
            else
                m_dc.polyline(piece);
        }
    m_dc.selectPen(previous);
}

std::vector<QPointF> DrawingRenderer::arcPoints(const Point3& centre, double radius, double start, double sweep,
                                                const QTransform& toDevice) const
{
    Points points;
    appendArc(points, {centre.x, centre.y}, radius, start, sweep, flatteningFor(toDevice));
    return mapped(points, toDevice);
}

// A polyline with widths fills the area of each segment; without, it is a line.
void DrawingRenderer::drawPolyline(const Polyline& p, const Inherited& own)
{
    const std::vector<Points> wide = widePolylineRings(p.vertices, p.closed, p.constantWidth, flatteningFor(own.toDevice));
    Shape area;
    area.paint = Shape::Paint::Fill;
    for (const Points& ring : wide)
        fill({mapped(ring, own.toDevice)}, area, own);
    if (wide.empty())
        stroke(polylinePoints(p, own.toDevice), own);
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
        drawNested(*graphics, {in.toDevice, own.colour, own.aci, own.lineWeight, own.layer, in.depth + 1, {}, own.linetype});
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

// Selects the font a text draws in on the device: its style's face, its height a capital's, its rotation as
// placed (read the other way when the placement turns it over), its width factor. False, with nothing
// selected, for a text too small to read or far larger than any device.
bool DrawingRenderer::selectTextFont(const TextData& t, const Inherited& own, TextFont& chosen, const QString& face)
{
    const Point3 at = textAnchor(t);
    const QPointF origin = own.toDevice.map(QPointF(at.x, at.y));
    const QPointF up = own.toDevice.map(QPointF(at.x - std::sin(t.rotation) * t.height, at.y + std::cos(t.rotation) * t.height));
    chosen.heightPx = std::hypot(up.x() - origin.x(), up.y() - origin.y());
    if (chosen.heightPx < 1 || chosen.heightPx > kMaxTextPixels)
        return false;
    canvas::LogFont font;
    font.height = -std::max(1, int(std::lround(chosen.heightPx)));
    // A device draws no mirrored characters: a text its placement turns over reads the other way over its
    // place, from its far end.
    chosen.mirrored = own.toDevice.determinant() * m_worldToDevice.determinant() < 0;
    const QPointF along = own.toDevice.map(QPointF(at.x + std::cos(t.rotation), at.y + std::sin(t.rotation))) - origin;
    const double sign = chosen.mirrored ? -1 : 1;
    font.escapement = int(std::lround(std::atan2(-along.y() * sign, along.x() * sign) * 1800 / std::numbers::pi));
    const TextStyle* style = m_db.textStyles.find(t.style);
    font.faceName = !face.isEmpty() ? face : style && !style->trueTypeFace.isEmpty() ? style->trueTypeFace : QStringLiteral("宋体");
    chosen.previous = m_dc.selectFont(font);
    // A drawing's text height is the height of its capitals: the font's em is made as much larger.
    if (const double cap = m_dc.textMetrics().capHeight; cap > 0 && chosen.heightPx * chosen.heightPx / cap <= kMaxTextPixels) {
        font.height = -std::max(1, int(std::lround(chosen.heightPx * chosen.heightPx / cap)));
        m_dc.selectFont(font);
    }
    if (t.widthFactor > 0 && std::abs(t.widthFactor - 1) > 1e-6) {  // narrower or wider glyphs
        font.width = std::max(1, int(std::lround(m_dc.textMetrics().averageCharWidth * t.widthFactor)));
        m_dc.selectFont(font);
    }
    return true;
}

// A text's width in drawing units in the selected font.
double DrawingRenderer::textWidth(const QString& text, const TextData& t, const TextFont& font) const
{
    return m_dc.textExtent(text).width() * t.height / font.heightPx;
}

// An aligned or fit text stretched between its points: along them, larger or wider by its span over its
// width in its font; other texts as they are.
TextData DrawingRenderer::fitted(const TextData& t, const QString& text, const Inherited& own)
{
    const auto fit = textFit(t);
    if (!fit)
        return t;
    TextData placed = t;
    placed.rotation = fit->rotation;
    TextFont font;
    if (text.isEmpty() || !selectTextFont(placed, own, font))
        return placed;
    const double natural = textWidth(text, placed, font);
    m_dc.selectFont(font.previous);
    if (natural > 0)
        (fit->scalesHeight ? placed.height : placed.widthFactor) *= fit->span / natural;
    return placed;
}

// A single-line text's characters where the kit's rule puts it: its baseline's start from its anchor, by its
// width as the font measures it.
void DrawingRenderer::drawText(const TextData& given, const QString& text, const Inherited& own,
                               const std::vector<TextMark>& marks, const QString& face)
{
    const TextData t = fitted(given, text, own);
    TextFont font;
    if (text.isEmpty() || !selectTextFont(t, own, font, face))
        return;
    const double width = textWidth(text, t, font);
    const QPointF offset = textOffset(t, width) + QPointF(font.mirrored ? width : 0, 0);
    const QPointF start = own.toDevice.map(alongText(textAnchor(t), offset, t.rotation));
    const int previousAlign = m_dc.setTextAlign(canvas::TA_LEFT | canvas::TA_BASELINE);
    const canvas::ColorRef previousColour = m_dc.setTextColor(penFor(own).color);
    m_dc.textOut(start, text);
    m_dc.setTextColor(previousColour);
    m_dc.setTextAlign(previousAlign);
    // Underlines and overlines along the characters they mark, from the end the text reads from.
    const canvas::Pen previousPen = m_dc.selectPen(canvas::Pen::plain(canvas::PS_SOLID, font.heightPx * 0.08, penFor(own).color));
    for (const TextMark& mark : marks) {
        const double y = mark.over ? t.height * 1.2 : -t.height * 0.2;
        std::vector<QPointF> line;
        for (const qsizetype at : {mark.from, mark.to}) {
            const double along = textWidth(text.left(at), t, font) * (font.mirrored ? -1 : 1);
            line.push_back(own.toDevice.map(alongText(textAnchor(t), offset + QPointF(along, y), t.rotation)));
        }
        m_dc.polyline(line);
    }
    m_dc.selectPen(previousPen);
    m_dc.selectFont(font.previous);
}

// A multi-line text: its paragraphs wrapped to its width in the font it draws in, each line on its anchor,
// justified as the attachment's column says.
void DrawingRenderer::drawMText(const MText& m, const Inherited& own)
{
    TextData line;
    line.style = m.style;
    line.height = m.height;
    line.rotation = m.rotation;
    line.position = line.alignment = m.location;
    std::vector<TextMark> marks;
    std::vector<TextRun> runs;
    const QStringList paragraphs = plainMText(m.contents, &marks, &runs, m.height).split(QLatin1Char('\n'));
    QStringList lines = paragraphs;
    if (TextFont font; m.width > 0 && selectTextFont(line, own, font)) {
        lines = wrappedLines(paragraphs.join(QLatin1Char('\n')), m.width, [&](const QString& text) { return textWidth(text, line, font); });
        m_dc.selectFont(font.previous);
    }
    line.horizontalMode = int(std::lround(mtextJustification(m) * 2));  // left, centre or right on the baseline
    const bool ownLines = lines.size() == paragraphs.size();  // runs and marks hold for unwrapped lines
    qsizetype lineStart = 0;  // where the line's characters begin in the text, while lines are paragraphs
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPointF anchor = alongText(m.location, mtextLineAnchor(m, lines.size(), i), m.rotation);
        line.position = line.alignment = {anchor.x(), anchor.y(), 0};
        drawRuns(line, lines[i], own, runsOnLine(ownLines ? runs : std::vector<TextRun>{}, lineStart, lines[i].size()),
                 ownLines ? marksOnLine(marks, lineStart, lines[i].size()) : std::vector<TextMark>{});
        lineStart += lines[i].size() + 1;
    }
}

// A line of a multi-line text run by run along its baseline, each run in its height, width, face and colour,
// the line justified as a whole.
void DrawingRenderer::drawRuns(const TextData& line, const QString& text, const Inherited& own,
                               const std::vector<TextRun>& runs, const std::vector<TextMark>& marks)
{
    if (runs == runsOnLine({}, 0, text.size()))  // all in the text's own style
        return drawText(line, text, own, marks);
    std::vector<TextData> pieces;
    std::vector<double> widths;
    double total = 0;
    for (const TextRun& run : runs) {
        TextData piece = line;
        piece.height *= run.height * (run.stack.isNull() ? 1 : StackLayout::kScale);
        piece.widthFactor *= run.widthFactor;
        piece.horizontalMode = 0;
        double width = 0;
        for (const QString& part : runParts(text, run))
            width = std::max(width, runWidth(piece, part, own, run.font));
        pieces.push_back(piece);
        widths.push_back(width);
        total += width;
    }
    double along = -total * line.horizontalMode / 2;  // left, centre or right on the line's anchor
    for (size_t k = 0; k < runs.size(); ++k) {
        Inherited coloured = own;
        if (runs[k].aci > 0)
            coloured.colour = indexed(runs[k].aci), coloured.aci = runs[k].aci;
        const QStringList parts = runParts(text, runs[k]);
        for (qsizetype p = 0; p < parts.size(); ++p) {
            // A stacked part centred over the fraction's width, at its height above the baseline.
            const double rise = runs[k].stack.isNull() ? 0 : (p == 0 ? StackLayout::kUpper : StackLayout::kLower) * line.height * runs[k].height;
            const double centred = runs[k].stack.isNull() ? 0 : (widths[k] - runWidth(pieces[k], parts[p], coloured, runs[k].font)) / 2;
            const QPointF at = alongText(line.position, QPointF(along + centred, rise), line.rotation);
            pieces[k].position = pieces[k].alignment = {at.x(), at.y(), 0};
            drawText(pieces[k], parts[p], coloured,
                     runs[k].stack.isNull() ? marksOnLine(marks, runs[k].from, runs[k].to - runs[k].from) : std::vector<TextMark>{},
                     runs[k].font);
        }
        if (runs[k].stack == QLatin1Char('/')) {  // the bar between the parts
            const double y = StackLayout::kBar * line.height * runs[k].height;
            stroke({own.toDevice.map(alongText(line.position, QPointF(along, y), line.rotation)),
                    own.toDevice.map(alongText(line.position, QPointF(along + widths[k], y), line.rotation))}, coloured);
        }
        along += widths[k];
    }
}

// A text's width in drawing units in the font it draws in (0 where it draws none).
double DrawingRenderer::runWidth(const TextData& t, const QString& text, const Inherited& own, const QString& face)
{
    TextFont font;
    if (!selectTextFont(t, own, font, face))
        return 0;
    const double width = textWidth(text, t, font);
    m_dc.selectFont(font.previous);
    return width;
}

}  // namespace tessmor
