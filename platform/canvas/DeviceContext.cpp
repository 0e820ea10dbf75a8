/*
 * Draws figures, pictures and text through a QPainter in the manner of GDI. Points are mapped from
 * logical to device units before they go into a line or path, and the painter's initial transform
 * is applied on top. Selected pens, brushes and colours are only stored until a drawing call uses
 * them, but the font is realised at once, so whatever changes the font or the scale has to rebuild
 * it. Closed figures and arcs meet in drawFigure, while pictures and text set a transform of their
 * own between save and restore.
 */
#include "platform/canvas/DeviceContext.h"

#include <QPaintDevice>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace canvas {

namespace {

// The parameter angle (degrees, counter-clockwise on a y-down device) of the ellipse point on the ray from
// the box's centre through `p`.
double rayAngle(const QRectF& box, QPointF p)
{
    // Dividing by the radii turns the ellipse into a circle, which gives the parameter angle Qt's
    // arcs expect. In a box of 200 by 100 the corner offset (100, -50) gives 45 degrees, not the
    // 26.6 seen on the device. Both radii must be above zero.
    const QPointF c = box.center();
    const double rx = box.width() / 2, ry = box.height() / 2;
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / M_PI;
}

// Sweep from a0 to a1 in the direction asked, in (0, 360] or [-360, 0): equal rays give a whole turn.
double sweepAngle(double a0, double a1, bool clockwise)
{
    // fmod keeps the sign of its first operand, so a negative or zero difference is moved up a
    // turn. From 90 to 0 the difference of -90 becomes 270 counter-clockwise, or 270 - 360 = -90
    // clockwise.
    double ccw = std::fmod(a1 - a0, 360.0);
    if (ccw <= 0)
        ccw += 360.0;
    if (!clockwise)
        return ccw;
    // Equal rays arrive here as 360, and subtracting a turn would leave an empty arc of 0.
    return ccw >= 360.0 ? -360.0 : ccw - 360.0;
}

}  // namespace

// Members are initialised in the order of their declaration, so m_mapping and m_font must stay
// declared ahead of m_deviceFont, which is built from both.
DeviceContext::DeviceContext(QPainter& painter)
    : m_painter(painter),
      m_base(painter.worldTransform()),
      m_mapping(painter.device()->logicalDpiX(), painter.device()->logicalDpiY()),
      m_deviceFont(m_font, 1, 1, m_mapping.dpiY())
{
    m_painter.save();
}

DeviceContext::~DeviceContext()
{
    // Undoes one save only, so code that saves the state through painter() has to restore it
    // before this object goes.
    m_painter.restore();
}

int DeviceContext::deviceCaps(int index) const
{
    const QPaintDevice* device = m_painter.device();
    switch (index) {
    case LOGPIXELSX: return m_mapping.dpiX();
    case LOGPIXELSY: return m_mapping.dpiY();
    case HORZRES: return device->width();
    case VERTRES: return device->height();
    case HORZSIZE: return device->widthMM();
    case VERTSIZE: return device->heightMM();
    default: return 0;
    }
}

void DeviceContext::setMapping(const Mapping& mapping)
{
    m_mapping = mapping;
    // The realised font depends on the mapping's scales and would keep its old size without this.
    realiseFont();
}

bool DeviceContext::setMapMode(int mode)
{
    const bool ok = m_mapping.setMode(mode);
    realiseFont();
    return ok;
}

void DeviceContext::setWindowOrg(QPoint org)
{
    // Moving an origin leaves the scales alone, so the font need not be rebuilt; the same holds
    // for the viewport origin.
    m_mapping.setWindowOrg(org);
}

bool DeviceContext::setWindowExt(QSize ext)
{
    const bool ok = m_mapping.setWindowExt(ext);
    realiseFont();
    return ok;
}

void DeviceContext::setViewportOrg(QPoint org)
{
    m_mapping.setViewportOrg(org);
}

bool DeviceContext::setViewportExt(QSize ext)
{
    const bool ok = m_mapping.setViewportExt(ext);
    realiseFont();
    return ok;
}

Pen DeviceContext::selectPen(const Pen& pen)
{
    return std::exchange(m_pen, pen);
}

Brush DeviceContext::selectBrush(const Brush& brush)
{
    return std::exchange(m_brush, brush);
}

LogFont DeviceContext::selectFont(const LogFont& font)
{
    LogFont old = std::exchange(m_font, font);
    // Realised now and not at the next textOut, because the const measuring methods read
    // m_deviceFont as it stands.
    realiseFont();
    return old;
}

ColorRef DeviceContext::setTextColor(ColorRef color) { return std::exchange(m_textColor, color); }
ColorRef DeviceContext::setBkColor(ColorRef color) { return std::exchange(m_bkColor, color); }
int DeviceContext::setBkMode(int mode) { return std::exchange(m_bkMode, mode); }
int DeviceContext::setTextAlign(int align) { return std::exchange(m_textAlign, align); }
int DeviceContext::setArcDirection(int dir) { return std::exchange(m_arcDirection, dir); }
int DeviceContext::setPolyFillMode(int mode) { return std::exchange(m_fillMode, mode); }

QPointF DeviceContext::moveTo(QPointF p)
{
    return std::exchange(m_position, p);
}

void DeviceContext::lineTo(QPointF p)
{
    applyPen();
    // The current position is kept in logical units and mapped only here, so a mapping changed
    // after moveTo also moves the start of the line.
    m_painter.drawLine(QLineF(lpToDp(m_position), lpToDp(p)));
    m_position = p;
}

void DeviceContext::polyline(const std::vector<QPointF>& points)
{
    QPolygonF device;
    for (const QPointF& p : points)
        device << lpToDp(p);
    applyPen();
    m_painter.drawPolyline(device);
}

void DeviceContext::polygon(const std::vector<QPointF>& points)
{
    polyPolygon({points});
}

void DeviceContext::polyPolygon(const std::vector<std::vector<QPointF>>& rings)
{
    // The rings share one path so that the fill rule sees them together: under ALTERNATE a ring
    // inside another becomes a hole, where separate figures would paint over each other.
    QPainterPath path;
    path.setFillRule(m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const std::vector<QPointF>& ring : rings) {
        // An empty ring has no front() to start from.
        if (ring.empty())
            continue;
        path.moveTo(lpToDp(ring.front()));
        for (size_t i = 1; i < ring.size(); ++i)
            path.lineTo(lpToDp(ring[i]));
        path.closeSubpath();
    }
    if (!path.isEmpty())
        drawFigure(path, true);
}

QRectF DeviceContext::deviceBox(const QRectF& logicalBox) const
{
    // An axis that runs upwards swaps top and bottom, so the box is put in order before its right
    // and bottom edges are cut.
    const QRectF box = QRectF(lpToDp(logicalBox.topLeft()), lpToDp(logicalBox.bottomRight())).normalized();
    // A box from 10 to 20 becomes a path from 10 to 19. The clamp keeps boxes narrower than one
    // unit from getting a negative size.
    return {box.left(), box.top(), std::max(0.0, box.width() - 1), std::max(0.0, box.height() - 1)};
}

void DeviceContext::rectangle(const QRectF& box)
{
    QPainterPath path;
    path.addRect(deviceBox(box));
    drawFigure(path, true);
}

void DeviceContext::ellipse(const QRectF& box)
{
    QPainterPath path;
    path.addEllipse(deviceBox(box));
    drawFigure(path, true);
}

void DeviceContext::arc(const QRectF& box, QPointF start, QPointF end)
{
    drawArc(box, start, end, ArcKind::Open);
}

void DeviceContext::pie(const QRectF& box, QPointF start, QPointF end)
{
    drawArc(box, start, end, ArcKind::Pie);
}

void DeviceContext::chord(const QRectF& box, QPointF start, QPointF end)
{
    drawArc(box, start, end, ArcKind::Chord);
}

void DeviceContext::drawArc(const QRectF& box, QPointF start, QPointF end, ArcKind kind)
{
    const QRectF device = deviceBox(box);
    // Keeps rayAngle from dividing by zero; a box no more than one device unit wide or high draws
    // nothing.
    if (device.width() <= 0 || device.height() <= 0)
        return;
    const double a0 = rayAngle(device, lpToDp(start));
    const double sweep = sweepAngle(a0, rayAngle(device, lpToDp(end)), m_arcDirection == AD_CLOCKWISE);
    QPainterPath path;
    // From the centre, arcTo first draws a line to the start of the arc and closing the path adds
    // the second radius. The other kinds start on the arc itself, so closing a chord joins its two
    // ends.
    if (kind == ArcKind::Pie)
        path.moveTo(device.center());
    else
        path.arcMoveTo(device, a0);
    path.arcTo(device, a0, sweep);
    if (kind != ArcKind::Open)
        path.closeSubpath();
    drawFigure(path, kind != ArcKind::Open);
}

void DeviceContext::drawFigure(const QPainterPath& devicePath, bool fill)
{
    applyPen();
    // The painter keeps the brush of the previous figure, so an open arc has to clear it or it
    // would be filled.
    m_painter.setBrush(fill ? m_brush.toQBrush() : QBrush(Qt::NoBrush));
    m_painter.drawPath(devicePath);
}

void DeviceContext::fillRect(const QRectF& box, const Brush& brush)
{
    // Nothing is taken off the right and bottom edge here, as there is no outline: a box from 10
    // to 20 fills ten units, where deviceBox would leave nine.
    m_painter.fillRect(QRectF(lpToDp(box.topLeft()), lpToDp(box.bottomRight())).normalized(), brush.toQBrush());
}

void DeviceContext::fillPolygon(const std::vector<QPointF>& points, const Brush& brush)
{
    QPolygonF device;
    for (const QPointF& p : points)
        device << lpToDp(p);
    QPainterPath path;
    path.setFillRule(m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    path.addPolygon(device);
    path.closeSubpath();
    m_painter.fillPath(path, brush.toQBrush());
}

void DeviceContext::drawImage(const QImage& image, const QTransform& placement, const std::vector<QPointF>& clip)
{
    m_painter.save();
    // The clip polygon is in device units, so it is set while only the base transform applies.
    // Changing the transform afterwards does not move it.
    m_painter.setWorldTransform(m_base);
    if (clip.size() >= 3) {
        QPolygonF device;
        for (const QPointF& p : clip)
            device << lpToDp(p);
        QPainterPath area;
        area.addPolygon(device);
        area.closeSubpath();
        // A clip already on the painter stays in force and is only narrowed.
        m_painter.setClipPath(area, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    // Qt applies the left factor first: image pixels go to logical units, then to device units,
    // then through the base transform.
    m_painter.setWorldTransform(placement * m_mapping.toDevice() * m_base);
    m_painter.drawImage(QPointF(0, 0), image);
    m_painter.restore();
}

void DeviceContext::setPixel(QPointF p, ColorRef color)
{
    const QPointF d = lpToDp(p);
    // Adding a half and taking the floor rounds halves upwards on both sides of zero, so 2.5 gives
    // 3 and -0.5 gives 0. A filled unit square is used because it doesn't depend on the pen.
    m_painter.fillRect(QRectF(std::floor(d.x() + 0.5), std::floor(d.y() + 0.5), 1, 1), toQColor(color));
}

void DeviceContext::textOut(QPointF p, const QString& text)
{
    if (text.isEmpty())
        return;
    const DeviceFontMetrics m = m_deviceFont.metrics();
    const double width = m_deviceFont.advance(text);
    // TA_CENTER includes the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. They therefore
    // serve as masks, and the result is compared as a whole instead of being tested bit by bit.
    const int horizontal = m_textAlign & TA_CENTER;
    const int vertical = m_textAlign & TA_BASELINE;
    const double dx = horizontal == TA_CENTER ? -width / 2 : horizontal == TA_RIGHT ? -width : 0;
    // Text is drawn on its baseline, so a top reference moves it down by the ascent and a bottom
    // one up by the descent.
    const double dy = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -m.descent : m.ascent;

    // The text is laid out on its baseline in the device's own frame: it turns with the escapement but is
    // never mirrored by the mapping.
    QTransform t = m_base;
    const QPointF origin = lpToDp(p);
    // The calls act on the text in reverse order: it is stretched, shifted for the alignment,
    // turned, and then moved to the reference point. The alignment thus runs along the turned
    // text.
    t.translate(origin.x(), origin.y());
    // Escapement counts counter-clockwise, while Qt turns clockwise on a device whose y grows
    // downwards.
    t.rotate(-m_deviceFont.escapementDegrees());
    t.translate(dx, dy);
    t.scale(m_deviceFont.stretch(), 1);

    m_painter.save();
    m_painter.setWorldTransform(t);
    // The width already includes the stretch, which the transform would apply a second time;
    // dividing takes it out.
    if (m_bkMode == OPAQUE)
        m_painter.fillRect(QRectF(0, -m.ascent, width / m_deviceFont.stretch(), m.height), toQColor(m_bkColor));
    m_painter.setFont(m_deviceFont.font());
    m_painter.setPen(QPen(toQColor(m_textColor)));
    m_painter.drawText(QPointF(0, 0), text);
    m_painter.restore();
}

QSizeF DeviceContext::textExtent(const QString& text) const
{
    // Device measures are turned back into logical ones. An upward axis has a negative scale, and
    // the absolute value keeps sizes positive: 20 device units at a scale of -2 are 10.
    return {m_deviceFont.advance(text) / std::abs(m_mapping.scaleX()),
            m_deviceFont.metrics().height / std::abs(m_mapping.scaleY())};
}

TextMetric DeviceContext::textMetrics() const
{
    const DeviceFontMetrics m = m_deviceFont.metrics();
    const double sx = std::abs(m_mapping.scaleX()), sy = std::abs(m_mapping.scaleY());
    // Filled by position, so the order has to match the fields of TextMetric.
    return {m.height / sy, m.ascent / sy, m.descent / sy, m.internalLeading / sy, m.averageCharWidth / sx,
            m.capHeight / sy};
}

void DeviceContext::applyPen()
{
    // Converted anew for each stroke, so a pen selected before a change of mapping is drawn with
    // the scale now in force.
    m_painter.setPen(m_pen.toQPen(m_mapping.scaleX()));
}

void DeviceContext::realiseFont()
{
    m_deviceFont = DeviceFont(m_font, m_mapping.scaleX(), m_mapping.scaleY(), m_mapping.dpiY());
}

}  // namespace canvas
