#include "platform/plugins/ScenePainter.h"

#include "platform/drawkit/HatchPattern.h"
#include "platform/drawkit/LineTypes.h"
#include "platform/drawkit/PlotPatterns.h"
#include "platform/drawkit/TextPlacement.h"
#include "platform/framework/Progress.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace plugins {

namespace {

constexpr int kCancelPollEvery = 1024;
constexpr double kFontPixels = 100;  // glyphs are laid out at this size and scaled to the text height

const QFont& textFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("WenQuanYi Micro Hei"));
        f.setPixelSize(int(kFontPixels));
        return f;
    }();
    return font;
}

// The text font's capital height in its pixels, measured once: the font may measure it from a glyph's outline.
double textCapHeight()
{
    static const double capHeight = [] {
        const double measured = QFontMetricsF(textFont()).capHeight();
        return measured > 0 ? measured : kFontPixels * 0.7;
    }();
    return capHeight;
}

QRgb opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// The font a run of a text draws in: the family it names where this system has it, else the text font.
QFont runFont(const drawkit::TextRun& run)
{
    QFont font = textFont();
    if (!run.font.isEmpty() && QFontDatabase::hasFamily(run.font))
        font.setFamily(run.font);
    return font;
}

// A run's characters' advance in the text font's pixels (a stacked fraction's wider part's).
double runAdvance(const QString& line, const drawkit::TextRun& run)
{
    const QFontMetricsF metrics(runFont(run));
    double widest = 0;
    for (const QString& part : drawkit::runParts(line, run))
        widest = std::max(widest, metrics.horizontalAdvance(part));
    return widest * run.height * run.widthFactor * (run.stack.isNull() ? 1 : drawkit::StackLayout::kScale);
}

// Touching counts: a horizontal line has a bounding box of no height.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

// The curve's arc on the unit circle as Bezier segments. QPainterPath counts degrees counter-clockwise on a
// y-downwards page, the curve radians counter-clockwise with y upwards: the angles change sign.
QPainterPath unitArc(const SceneCurve& curve, bool closed)
{
    const QRectF unit(-1, -1, 2, 2);
    const double start = -curve.start * 180 / M_PI, sweep = -curve.sweep * 180 / M_PI;
    QPainterPath path;
    path.arcMoveTo(unit, start);
    path.arcTo(unit, start, sweep);
    if (closed)
        path.closeSubpath();
    return path;
}

}  // namespace

ScenePainter::ScenePainter(QPainter& painter, const QTransform& toDevice, const CPaintOptions& options,
                           const drawkit::PlotStyleTable* plotStyles)
    : m_painter(painter), m_toDevice(toDevice), m_options(options),
      m_deviceScale(std::sqrt(std::abs(toDevice.determinant()))),
      // Our own engines (plot files, recordings) take chords: a plot file keeps the drawing's 5-degree
      // chords; every Qt device stores or draws the curve itself.
      m_curves(!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::User)
{
    if (plotStyles)
        m_plotStyles.emplace(*plotStyles);
}

QColor ScenePainter::colourOf(QRgb colour) const
{
    switch (m_options.colourMode) {
    case kColourBlackWhite:
        return Qt::black;
    case kColourGrey: {
        const int g = qGray(colour);
        return QColor(g, g, g);
    }
    default:
        return QColor(colour);
    }
}

bool ScenePainter::cancelled(qsizetype counter) const
{
    return counter % kCancelPollEvery == 0 && m_options.context && m_options.context->IsCanceled();
}

QPen ScenePainter::penOf(const ScenePath& path) const
{
    double deviceWidth = path.width * m_options.lineWidthFactor * m_deviceScale;
    QRgb colour = path.colour;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    QList<qreal> dashes;
    if (m_plotStyles) {
        // The table's weights are millimetres on paper: `precision` device units each.
        const drawkit::PlotPen plotted =
            m_plotStyles->pen(path.aci, path.plotStyle, colour & 0xFFFFFF, deviceWidth / m_options.precision);
        colour = opaque(plotted.rgb);
        deviceWidth = plotted.widthMm * m_options.precision;
        // Diamond ends and joins have no pen of their own: the nearest one draws them.
        static constexpr Qt::PenCapStyle kCaps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap, Qt::SquareCap, Qt::RoundCap};
        static constexpr Qt::PenJoinStyle kJoins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin,
                                                      Qt::BevelJoin, Qt::RoundJoin, Qt::RoundJoin};
        cap = kCaps[std::clamp(plotted.endStyle, 0, 4)];
        join = kJoins[std::clamp(plotted.joinStyle, 0, 5)];
        for (const double mm : plotted.dashesMm)  // Qt counts dashes in pen widths
            dashes.push_back(std::max(mm * m_options.precision / std::max(deviceWidth, 1.0), 1e-3));
    }
    QPen pen(colourOf(colour));
    pen.setWidthF(deviceWidth >= 1 ? deviceWidth : 0);  // 0: one device dot
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    return pen;
}

QRgb ScenePainter::textColourOf(const SceneText& text, int aci) const
{
    const QRgb colour = aci > 0 ? indexedColour(aci) : text.colour;
    if (!m_plotStyles)
        return colour;
    return opaque(m_plotStyles->pen(aci > 0 ? aci : text.aci, text.plotStyle, colour & 0xFFFFFF, 0).rgb);
}

void ScenePainter::paintPath(const ScenePath& path)
{
    const QPen pen = penOf(path);
    m_painter.setPen(pen);
    // A plot style's line type takes the place of the entity's.
    if (path.linePattern && !path.filled && pen.style() == Qt::SolidLine && paintDashed(path))
        return;
    if (path.curve && m_curves) {
        m_painter.drawPath((path.curve->map * m_toDevice).map(unitArc(*path.curve, path.closed)));
        return;
    }
    const QPolygonF device = m_toDevice.map(outline(path));
    if (path.filled) {
        paintFill(path, device, pen);
    } else if (path.closed) {
        m_painter.drawPolygon(device);
    } else if (device.size() == 1) {
        m_painter.drawPoint(device.first());
    } else {
        m_painter.drawPolyline(device);
    }
}

// The path cut into its line type's dashes and dots on the device; false when it is better drawn solid.
bool ScenePainter::paintDashed(const ScenePath& path)
{
    const QPolygonF points = m_toDevice.map(outline(path));
    drawkit::Points line(points.begin(), points.end());
    if (path.closed && !line.empty())
        line.push_back(line.front());
    const auto pieces = drawkit::dashedLine(line, *path.linePattern, path.patternScale * m_deviceScale);
    if (!pieces)
        return false;
    for (const drawkit::Points& piece : *pieces) {
        if (piece.size() == 1)
            m_painter.drawPoint(piece.front());
        else
            m_painter.drawPolyline(piece.data(), int(piece.size()));
    }
    return true;
}

// The plot style's fill pattern cut to the area, on the device; none without a table, for a blank area, a
// style that fills whole, or a pattern too fine for the area.
std::vector<std::pair<QPointF, QPointF>> ScenePainter::fillPattern(const ScenePath& path, const QPolygonF& device) const
{
    if (!m_plotStyles || path.blank || m_options.precision <= 0)
        return {};
    const std::vector<drawkit::PatternLine> lines = m_plotStyles->pen(path.aci, path.plotStyle, 0, 0).fillLinesMm;
    if (lines.empty())
        return {};
    std::vector<drawkit::Points> rings{{device.begin(), device.end()}};
    for (const QPolygonF& ring : path.rings) {
        const QPolygonF mapped = m_toDevice.map(ring);
        rings.emplace_back(mapped.begin(), mapped.end());
    }
    return drawkit::patternPieces(drawkit::scaledPattern(lines, m_options.precision), rings)
        .value_or(std::vector<std::pair<QPointF, QPointF>>{});
}

// A fill is outlined with its pen too, so plot styles and line weights widen it as they widen lines; a
// blank area takes the paper's colour and no pen; a plot style's fill pattern is drawn in the pen.
void ScenePainter::paintFill(const ScenePath& path, const QPolygonF& device, QPen pen)
{
    if (path.blank)
        pen = QPen(Qt::NoPen);
    const auto pattern = fillPattern(path, device);
    m_painter.setPen(pen);
    if (pattern.empty())
        m_painter.setBrush(path.blank ? QColor(Qt::white) : pen.color());
    for (const auto& [from, to] : pattern)
        m_painter.drawLine(from, to);
    if (path.rings.isEmpty()) {
        m_painter.drawPolygon(device);
    } else {
        QPainterPath area;
        area.setFillRule(Qt::OddEvenFill);
        area.addPolygon(device);
        area.closeSubpath();
        for (const QPolygonF& ring : path.rings) {
            area.addPolygon(m_toDevice.map(ring));
            area.closeSubpath();
        }
        m_painter.drawPath(area);
    }
    m_painter.setBrush(Qt::NoBrush);
}

void ScenePainter::paintText(const SceneText& text)
{
    if (!text.visible || text.height * m_deviceScale < 1)
        return;
    const QFont& font = textFont();
    const QFontMetricsF metrics(font);
    double k = text.height / textCapHeight(), widthFactor = text.widthFactor;
    // A fitted text stretched to its span: larger (aligned) or wider (fit).
    if (const double natural = metrics.horizontalAdvance(text.text) * k * widthFactor; text.fitSpan > 0 && natural > 0)
        (text.fitScalesHeight ? k : widthFactor) *= text.fitSpan / natural;
    m_painter.save();
    m_painter.setTransform(m_toDevice, true);
    m_painter.translate(text.baseline);
    m_painter.rotate(text.rotation * 180 / M_PI);
    m_painter.scale((text.mirrored ? -k : k) * widthFactor, -k);  // glyphs upright in a y-upwards system
    m_painter.setFont(font);
    m_painter.setPen(colourOf(textColourOf(text)));
    const QStringList paragraphs = text.text.split(QLatin1Char('\n'));
    const QStringList lines = drawkit::wrappedLines(text.text, text.wrapWidth / (k * widthFactor),
                                                    [&](const QString& s) { return metrics.horizontalAdvance(s); });
    const double lineStep = text.lineStep > 0 ? text.lineStep / k : kFontPixels * 1.6;  // in the font's pixels
    const double rise = double(lines.size() - paragraphs.size()) * text.wrapRise * lineStep;
    qsizetype lineStart = 0;  // where the line's characters begin in the text, while lines are paragraphs
    const bool ownLines = lines.size() == paragraphs.size();  // runs and marks hold for unwrapped lines
    for (int i = 0; i < lines.size(); ++i) {
        const auto runs = drawkit::runsOnLine(ownLines ? text.runs : std::vector<drawkit::TextRun>{}, lineStart, lines[i].size());
        // Only a text not hung from its start is measured: its share of the width stands before it.
        double width = 0;
        for (const drawkit::TextRun& run : text.justify != 0 ? runs : std::vector<drawkit::TextRun>{})
            width += runAdvance(lines[i], run);
        const QPointF at(-text.justify * width, i * lineStep - rise);
        paintRuns(text, lines[i], runs, at);
        if (ownLines)
            paintMarks(drawkit::marksOnLine(text.marks, lineStart, lines[i].size()), lines[i], at, metrics);
        lineStart += lines[i].size() + 1;
    }
    m_painter.restore();
}

// A line of text run by run from `at` (its baseline start in the glyphs' frame, y down): each run in its
// height, width, slant, font and colour, on the line's baseline.
void ScenePainter::paintRuns(const SceneText& text, const QString& line, const std::vector<drawkit::TextRun>& runs, QPointF at)
{
    for (const drawkit::TextRun& run : runs) {
        m_painter.save();
        m_painter.translate(at);
        m_painter.scale(run.height * run.widthFactor, run.height);
        m_painter.shear(-std::tan(run.oblique * M_PI / 180), 0);
        m_painter.setFont(runFont(run));
        if (run.aci > 0)
            m_painter.setPen(colourOf(textColourOf(text, run.aci)));
        if (run.stack.isNull())
            m_painter.drawText(QPointF(), line.mid(run.from, run.to - run.from));
        else
            paintStack(drawkit::runParts(line, run), run.stack, runAdvance(line, run) / (run.height * run.widthFactor));
        m_painter.restore();
        at.rx() += runAdvance(line, run);
    }
}

// A stacked fraction's parts `width` wide (font pixels) from the painter's origin on the baseline: upper over
// lower, each centred, with a bar between them (/), a slash (#) or nothing (^).
void ScenePainter::paintStack(const QStringList& parts, QChar stack, double width)
{
    using L = drawkit::StackLayout;
    const double cap = textCapHeight();
    const QFontMetricsF metrics(m_painter.font());
    for (int k = 0; k < 2; ++k) {
        m_painter.save();
        m_painter.translate(width / 2, -cap * (k == 0 ? L::kUpper : L::kLower));
        m_painter.scale(L::kScale, L::kScale);
        m_painter.drawText(QPointF(-metrics.horizontalAdvance(parts[k]) / 2, 0), parts[k]);
        m_painter.restore();
    }
    m_painter.setPen(QPen(m_painter.pen().color(), cap * 0.06));
    if (stack == QLatin1Char('/'))
        m_painter.drawLine(QPointF(0, -cap * L::kBar), QPointF(width, -cap * L::kBar));
    else if (stack == QLatin1Char('#'))
        m_painter.drawLine(QPointF(0, -cap * (L::kLower - 0.1)), QPointF(width, -cap * (L::kUpper + L::kScale)));
}

// The underlines and overlines of a line of text, in the glyphs' frame (the line's baseline start at `at`,
// y down).
void ScenePainter::paintMarks(const std::vector<drawkit::TextMark>& marks, const QString& line, QPointF at,
                              const QFontMetricsF& metrics)
{
    const double cap = textCapHeight();
    m_painter.setPen(QPen(m_painter.pen().color(), cap * 0.08));
    for (const drawkit::TextMark& mark : marks) {
        const double y = at.y() + (mark.over ? -cap * 1.2 : cap * 0.2);
        m_painter.drawLine(QPointF(at.x() + metrics.horizontalAdvance(line.left(mark.from)), y),
                           QPointF(at.x() + metrics.horizontalAdvance(line.left(mark.to)), y));
    }
}

// A picture inside its clip; in the grey and black-and-white modes as greys (a photograph printed black would
// show nothing).
void ScenePainter::paintImage(const SceneImage& image)
{
    m_painter.save();
    QPainterPath area;
    area.addPolygon(m_toDevice.map(image.clip));
    area.closeSubpath();
    m_painter.setClipPath(area, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    m_painter.setTransform(image.map * m_toDevice, true);
    const bool grey = m_options.colourMode == kColourBlackWhite || m_options.colourMode == kColourGrey;
    m_painter.drawImage(QPointF(0, 0), grey ? image.picture.convertToFormat(QImage::Format_Grayscale8) : image.picture);
    m_painter.restore();
}

bool ScenePainter::paint(const Scene& scene, const QRectF& region)
{
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    qsizetype counter = 0;
    for (const SceneImage& image : scene.images())  // under the lines and texts drawn on them
        if (!region.isValid() || overlaps(image.bounds, region))
            paintImage(image);
    for (const ScenePath& path : scene.paths()) {
        if (cancelled(++counter))
            return m_painter.restore(), false;
        if (region.isValid() && !overlaps(path.bounds, region))
            continue;
        paintPath(path);
    }
    for (const SceneText& text : scene.texts()) {
        if (cancelled(++counter))
            return m_painter.restore(), false;
        if (!region.isValid() || region.contains(text.position))
            paintText(text);
    }
    m_painter.restore();
    return true;
}

QTransform fitInto(const QRectF& source, const QRectF& target)
{
    if (source.width() <= 0 && source.height() <= 0)
        return QTransform::fromTranslate(target.center().x() - source.center().x(),
                                         target.center().y() + source.center().y());
    const double sx = source.width() > 0 ? target.width() / source.width() : HUGE_VAL;
    const double sy = source.height() > 0 ? target.height() / source.height() : HUGE_VAL;
    const double s = std::min(sx, sy);
    const QPointF c = source.center(), t = target.center();
    return QTransform(s, 0, 0, -s, t.x() - c.x() * s, t.y() + c.y() * s);
}

}  // namespace plugins
