#pragma once
// The paint engine of HpglDevice: maps what QPainter draws to plotter units (y flipped to the page's
// bottom edge), flattens curves, walks dash patterns, hatches fills and hands pens and polylines to
// HpglWriter.
// Pictures are hatched cell by cell (a plotter draws no pixels). The painter's clip cuts what is drawn: fills
// to the clip's area, lines and a picture's hatching to its bounding rectangle.
#include <QPaintEngine>
#include <QPainterPath>
#include <QTransform>

#include "platform/canvas/HpglWriter.h"

namespace canvas {

class HpglPaintEngine : public QPaintEngine
{
public:
    explicit HpglPaintEngine(const HpglDevice& device);

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override;
    // Cells of about half a millimetre, each hatched in its colour when a 4 × 4 ordered dither says its
    // cover (darkness times opacity) is enough: a light picture plots as a light pattern.
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override;
    Type type() const override { return QPaintEngine::User; }

    // Fills are lines this far apart (device units: 0.1 mm), drawn with a pen as wide.
    static constexpr double kHatchPitch = 4;
    // A picture's cells (device units), and at most this many of them along a side.
    static constexpr double kPictureCell = 20;
    static constexpr int kMostPictureCells = 1000;

    bool newPage();
    const QByteArray& data() const { return m_writer.data(); }

private:
    void beginPage();
    void fill(const QPainterPath& devicePath);
    void stroke(const QList<QPolygonF>& lines);
    QPolygon toPlot(const QPolygonF& device) const;
    double penWidth() const;
    void clipTo(const QPainterPath& path, Qt::ClipOperation operation);
    void polyline(const QPolygonF& device);


    const HpglDevice& m_device;
    HpglWriter m_writer;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    int m_pageHeight = 0;
    QPainterPath m_clip;      // device units
    bool m_clipSet = false;   // a clip was set (and not removed)
    bool m_clipped = false;   // it applies (clipping is on)
};

}  // namespace canvas
