#include "platform/canvas/HpglPaintEngine.h"

#include "platform/canvas/LineClip.h"

#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace canvas {

namespace {

// The dashes of a polyline under a pattern of alternating dash and gap lengths (device units), starting
// `offset` into the pattern. The pattern starts afresh on every polyline. A polyline of more than 100000
// repeats reaches far beyond any page and is drawn solid rather than cut into endless pieces.
QList<QPolygonF> dashes(const QPolygonF& line, const QList<double>& pattern, double offset)
{
    double total = 0;
    for (double d : pattern)
        total += d;
    double span = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        span += QLineF(line[i - 1], line[i]).length();
    if (line.size() < 2 || pattern.isEmpty() || total <= 0 || span / total > 100000)
        return {line};

    qsizetype entry = 0;
    bool on = true;
    double left = pattern[0];
    auto next = [&] {
        entry = (entry + 1) % pattern.size();
        on = !on;
        left = pattern[entry];
    };
    for (offset = std::fmod(offset, total); offset > left; next())
        offset -= left;
    left -= offset;

    QList<QPolygonF> out;
    QPolygonF current;
    if (on)
        current << line[0];
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        const double length = QLineF(a, b).length();
        double walked = 0;
        while (length - walked > left) {
            walked += left;
            const QPointF p = a + (b - a) * (walked / length);
            if (on) {
                out << (current << p);
                current.clear();
            } else {
                current = QPolygonF{p};
            }
            next();
        }
        left -= length - walked;
        if (on)
            current << b;
    }
    if (on && current.size() > 1)
        out << current;
    return out;
}

// Horizontal pieces that cover the inside of a path (under its fill rule), one every `pitch` device units,
// between device rows `top` and `bottom` (the page: nothing beyond it reaches the paper).
QList<QLineF> hatch(const QPainterPath& path, double pitch, double top, double bottom)
{
    struct Edge
    {
        QPointF a, b;
        int direction;
    };
    std::vector<Edge> edges;
    for (const QPolygonF& ring : path.toSubpathPolygons()) {
        for (qsizetype i = 0; i < ring.size(); ++i) {
            const QPointF a = ring[i], b = ring[(i + 1) % ring.size()];
            if (a.y() != b.y())
                edges.push_back(a.y() < b.y() ? Edge{a, b, 1} : Edge{b, a, -1});
        }
    }
    // Edges join the active list as the scan line reaches their top and leave it past their bottom.
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.a.y() < r.a.y(); });
    size_t next = 0;
    std::vector<const Edge*> active;
    const QRectF bounds = path.boundingRect();
    const double last = std::min(bounds.bottom(), bottom);
    QList<QLineF> out;
    std::vector<std::pair<double, int>> crossings;
    for (double y = std::max(bounds.top(), top) + pitch / 2; y < last; y += pitch) {
        for (; next < edges.size() && edges[next].a.y() <= y; ++next)
            active.push_back(&edges[next]);
        std::erase_if(active, [y](const Edge* e) { return e->b.y() <= y; });
        crossings.clear();
        for (const Edge* e : active)
            crossings.emplace_back(e->a.x() + (y - e->a.y()) * (e->b.x() - e->a.x()) / (e->b.y() - e->a.y()),
                                   e->direction);
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            const bool inside = path.fillRule() == Qt::WindingFill ? winding != 0 : (i % 2) == 0;
            if (inside && crossings[i + 1].first > crossings[i].first)
                out << QLineF(crossings[i].first, y, crossings[i + 1].first, y);
        }
    }
    return out;
}

int endCode(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::FlatCap: return 1;
    case Qt::SquareCap: return 2;
    default: return 4;
    }
}

int joinCode(Qt::PenJoinStyle join)
{
    switch (join) {
    case Qt::BevelJoin: return 5;
    case Qt::RoundJoin: return 4;
    default: return 1;
    }
}

}  // namespace

HpglPaintEngine::HpglPaintEngine(const HpglDevice& device)
    : QPaintEngine(QPaintEngine::AllFeatures), m_device(device), m_writer(device.colorMode())
{
}

bool HpglPaintEngine::begin(QPaintDevice*)
{
    beginPage();
    return true;
}

bool HpglPaintEngine::end()
{
    if (m_writer.pageOpen())
        m_writer.endPage();
    return true;
}

bool HpglPaintEngine::newPage()
{
    if (!isActive())
        return false;
    m_writer.endPage();
    beginPage();
    return true;
}

void HpglPaintEngine::beginPage()
{
    const QSize units(m_device.width(), m_device.height());
    m_pageHeight = units.height();
    m_writer.beginPage(units);
}

void HpglPaintEngine::updateState(const QPaintEngineState& state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyClipRegion) {
        QPainterPath region;
        region.addRegion(state.clipRegion());
        clipTo(region, state.clipOperation());
    }
    if (flags & DirtyClipPath)
        clipTo(state.clipPath(), state.clipOperation());
    if (flags & DirtyClipEnabled)
        m_clipped = state.isClipEnabled() && m_clipSet;
}

// A clip is given under the transform in force when it is set.
void HpglPaintEngine::clipTo(const QPainterPath& path, Qt::ClipOperation operation)
{
    const QPainterPath device = m_transform.map(path);
    if (operation == Qt::NoClip)
        m_clip = QPainterPath();
    else if (operation == Qt::IntersectClip && m_clipped)
        m_clip = m_clip.intersected(device);
    else
        m_clip = device;
    m_clipSet = m_clipped = operation != Qt::NoClip;
}

// A polyline to the writer, cut to the clip.
void HpglPaintEngine::polyline(const QPolygonF& device)
{
    if (!m_clipped) {
        m_writer.polyline(toPlot(device));
        return;
    }
    if (m_clip.isEmpty())
        return;  // a clip of no area
    for (const QPolygonF& piece : clippedPolyline(device, false, m_clip.boundingRect()))
        m_writer.polyline(toPlot(piece));
}

void HpglPaintEngine::drawPath(const QPainterPath& path)
{
    const QPainterPath device = m_transform.map(path);
    if (m_brush.style() != Qt::NoBrush)
        fill(device);
    if (m_pen.style() != Qt::NoPen)
        stroke(device.toSubpathPolygons());
}

void HpglPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    QPolygonF polygon = m_transform.map(QPolygonF(QList<QPointF>(points, points + count)));
    if (polygon.isEmpty())
        return;
    if (mode != PolylineMode) {
        if (m_brush.style() != Qt::NoBrush) {
            QPainterPath path;
            path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
            path.addPolygon(polygon);
            fill(path);
        }
        polygon << polygon.first();
    }
    if (m_pen.style() != Qt::NoPen)
        stroke({polygon});
}

void HpglPaintEngine::drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr)
{
    drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
}

void HpglPaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags)
{
    const QRectF device = m_transform.mapRect(r);
    const QImage part = image.copy(sr.toAlignedRect());
    if (part.isNull() || device.isEmpty())
        return;
    const auto cells = [](double length) {
        return std::clamp(int(std::ceil(length / kPictureCell)), 1, kMostPictureCells);
    };
    // Each cell is the average of the pixels it covers.
    const QImage grid = part.convertToFormat(QImage::Format_ARGB32)
                            .scaled(cells(device.width()), cells(device.height()), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const QSizeF cell(r.width() / grid.width(), r.height() / grid.height());
    // Hatch lines across each row of cells, a pitch apart on the page.
    const int lines = std::max(1, int(std::lround(device.height() / grid.height() / kHatchPitch)));
    std::map<QRgb, QList<QLineF>> inked;  // by colour, each channel rounded down to a quarter of its range
    for (int y = 0; y < grid.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(grid.constScanLine(y));
        // Neighbouring cells of one colour are one run.
        int start = 0;
        std::optional<QRgb> run;
        for (int x = 0; x <= grid.width(); ++x) {
            std::optional<QRgb> colour;
            if (x < grid.width()) {
                const QRgb p = row[x];
                const double cover = qAlpha(p) / 255.0 * (1 - qGray(p) / 255.0);
                if (cover * 16 > kBayer[y % 4][x % 4] + 0.5)
                    colour = qRgb(qRed(p) & 0xC0, qGreen(p) & 0xC0, qBlue(p) & 0xC0);
            }
            if (colour == run)
                continue;
            for (int k = 0; run && k < lines; ++k) {
                const double at = r.y() + (y + (k + 0.5) / lines) * cell.height();
                inked[*run].append(QLineF(r.x() + start * cell.width(), at, r.x() + x * cell.width(), at));
            }
            run = colour;
            start = x;
        }
    }
    m_writer.setLineAttributes(endCode(Qt::FlatCap), joinCode(Qt::RoundJoin));
    for (const auto& [colour, pieces] : inked) {
        m_writer.selectPen(QColor(colour), kHatchPitch / HpglDevice::kUnitsPerMillimetre);
        for (const QLineF& piece : pieces)
            polyline(m_transform.map(QPolygonF{piece.p1(), piece.p2()}));
    }
}

void HpglPaintEngine::fill(const QPainterPath& devicePath)
{
    // Fills are hatched with touching lines rather than left to the reader's polygon fill, which readers
    // get wrong for outlines with many rings (glyphs).
    m_writer.setLineAttributes(endCode(Qt::FlatCap), joinCode(Qt::RoundJoin));
    m_writer.selectPen(m_brush.color(), kHatchPitch / HpglDevice::kUnitsPerMillimetre);
    const QPainterPath inside = m_clipped ? devicePath.intersected(m_clip) : devicePath;
    for (const QLineF& line : hatch(inside, kHatchPitch, 0, m_pageHeight))
        m_writer.polyline(toPlot(QPolygonF{line.p1(), line.p2()}));
}

void HpglPaintEngine::stroke(const QList<QPolygonF>& lines)
{
    const double width = penWidth();
    m_writer.setLineAttributes(endCode(m_pen.capStyle()), joinCode(m_pen.joinStyle()));
    m_writer.selectPen(m_pen.color(), width / HpglDevice::kUnitsPerMillimetre);
    QList<double> pattern;
    if (m_pen.style() != Qt::SolidLine) {
        // Dash lengths are in pen widths (a pixel for the thinnest pens).
        const double unit = std::max(width, 1.0);
        for (qreal d : m_pen.dashPattern())
            pattern << d * unit;
    }
    const double offset = m_pen.dashOffset() * std::max(width, 1.0);
    for (const QPolygonF& line : lines)
        for (const QPolygonF& piece : dashes(line, pattern, offset))
            polyline(piece);
}

double HpglPaintEngine::penWidth() const
{
    if (m_pen.isCosmetic())
        return m_pen.widthF() > 0 ? m_pen.widthF() : 1.0;
    return m_pen.widthF() * std::sqrt(std::abs(m_transform.determinant()));
}

QPolygon HpglPaintEngine::toPlot(const QPolygonF& device) const
{
    // HP-GL/2 coordinates are integers of at most 30 bits and a sign.
    static constexpr double kLimit = 1073741823.0;
    auto unit = [](double v) { return int(std::clamp(std::round(v), -kLimit, kLimit)); };
    QPolygon out;
    for (const QPointF& p : device) {
        const QPoint q(unit(p.x()), unit(m_pageHeight - p.y()));
        if (out.isEmpty() || out.last() != q)
            out << q;
    }
    return out;
}

}  // namespace canvas
