#pragma once
// A device context over a QPainter: the mapping, the selected pen, brush and font, the text and background
// state and the current position of the drawing interface, with its drawing calls. Coordinates are logical
// and real; rounding is the caller's. Lines, fills and text are placed on the device by this class (the
// painter's own transform, taken at construction, stays underneath), so pens keep their device widths on
// anisotropic and turned mappings.
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "platform/canvas/Font.h"
#include "platform/canvas/Gdi.h"
#include "platform/canvas/Mapping.h"
#include "platform/canvas/Pen.h"

namespace canvas {

// Text metrics of the selected font, in logical units.
struct TextMetric
{
    double height = 0, ascent = 0, descent = 0, internalLeading = 0, averageCharWidth = 0, capHeight = 0;
};

class DeviceContext
{
public:
    // The painter must be active; its state is saved here and restored by the destructor. Defaults: MM_TEXT,
    // a black one-pixel pen, a white brush, the default font (height 0), black text, an opaque white
    // background, TA_LEFT | TA_TOP, counter-clockwise arcs, ALTERNATE filling, position (0, 0).
    explicit DeviceContext(QPainter& painter);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    QPainter& painter() { return m_painter; }

    // LOGPIXELSX/Y (dots per inch), HORZRES/VERTRES (device units), HORZSIZE/VERTSIZE (millimetres);
    // 0 for other indexes.
    int deviceCaps(int index) const;

    // Mapping (the setters act as their namesakes; see Mapping).
    const Mapping& mapping() const { return m_mapping; }
    void setMapping(const Mapping& mapping);
    bool setMapMode(int mode);
    void setWindowOrg(QPoint org);
    bool setWindowExt(QSize ext);
    void setViewportOrg(QPoint org);
    bool setViewportExt(QSize ext);
    QPointF lpToDp(QPointF logical) const { return m_mapping.lpToDp(logical); }
    QPointF dpToLp(QPointF device) const { return m_mapping.dpToLp(device); }

    // Selection returns what was selected before, so a caller restores it.
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    LogFont selectFont(const LogFont& font);
    const Pen& pen() const { return m_pen; }
    const Brush& brush() const { return m_brush; }
    const LogFont& font() const { return m_font; }

    // Each setter returns the previous value.
    ColorRef setTextColor(ColorRef color);
    ColorRef setBkColor(ColorRef color);
    int setBkMode(int mode);         // TRANSPARENT or OPAQUE
    int setTextAlign(int align);     // TA_* flags
    int setArcDirection(int dir);    // AD_*; the direction is as seen on the device
    int setPolyFillMode(int mode);   // ALTERNATE or WINDING

    // Lines with the pen. lineTo draws from the current position and moves it; polyline leaves it.
    QPointF moveTo(QPointF p);       // returns the previous position
    void lineTo(QPointF p);
    void polyline(const std::vector<QPointF>& points);

    // Closed figures: outlined with the pen and filled with the brush. Bounding boxes leave out their right
    // and bottom device edge (a one-pixel pen draws on l .. r-1; without a pen the fill ends at r-2).
    void polygon(const std::vector<QPointF>& points);
    // Several closed rings as one figure (an area with islands) under the current fill mode.
    void polyPolygon(const std::vector<std::vector<QPointF>>& rings);
    void rectangle(const QRectF& box);
    void ellipse(const QRectF& box);
    // Arcs of the ellipse in `box`, from the ray through `start` to the ray through `end`, in the arc
    // direction; equal rays give the whole ellipse. Arc uses the pen only; pie adds the two radii and
    // chord the closing chord, both filled with the brush.
    void arc(const QRectF& box, QPointF start, QPointF end);
    void pie(const QRectF& box, QPointF start, QPointF end);
    void chord(const QRectF& box, QPointF start, QPointF end);

    // Fills the box with a brush, without outline: device pixels l .. r-1 and t .. b-1.
    void fillRect(const QRectF& box, const Brush& brush);
    // Fills a polygon region with a brush under the current fill mode, without outline.
    void fillPolygon(const std::vector<QPointF>& points, const Brush& brush);
    // One device pixel at the logical point, in the colour given.
    void setPixel(QPointF p, ColorRef color);
    // A picture placed by `placement` (its pixels to logical units), shown only inside the logical polygon
    // `clip` (all of it for fewer than three points).
    void drawImage(const QImage& image, const QTransform& placement, const std::vector<QPointF>& clip);

    // Text at the reference point with the selected font, the text colour, the background mode and the
    // alignment; the text runs along the font's escapement.
    void textOut(QPointF p, const QString& text);
    // Width (advance) and height (cell height) of the text with the selected font, in logical units.
    QSizeF textExtent(const QString& text) const;
    TextMetric textMetrics() const;

private:
    enum class ArcKind { Open, Pie, Chord };
    void drawArc(const QRectF& box, QPointF start, QPointF end, ArcKind kind);
    void drawFigure(const QPainterPath& devicePath, bool fill);
    QRectF deviceBox(const QRectF& logicalBox) const;
    void applyPen();
    void realiseFont();

    QPainter& m_painter;
    QTransform m_base;
    Mapping m_mapping;
    Pen m_pen = Pen::plain(PS_SOLID, 0, rgb(0, 0, 0));
    Brush m_brush;
    LogFont m_font;
    DeviceFont m_deviceFont;
    ColorRef m_textColor = rgb(0, 0, 0);
    ColorRef m_bkColor = rgb(255, 255, 255);
    int m_bkMode = OPAQUE;
    int m_textAlign = TA_LEFT | TA_TOP;
    int m_arcDirection = AD_COUNTERCLOCKWISE;
    int m_fillMode = ALTERNATE;
    QPointF m_position;
};

}  // namespace canvas
