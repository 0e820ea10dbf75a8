#pragma once
// A paint device that keeps what is drawn on it as a list of calls in device coordinates, so tests can
// check coordinates, pens, segment counts and texts exactly where pixels would blur them.
#include <QBrush>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QTransform>
#include <memory>

namespace canvas {

struct DrawCall
{
    enum class Kind { Polyline, Polygon, Path, Text };
    Kind kind = Kind::Polyline;
    // Device coordinates: the one polyline or polygon, or each subpath of a path (curves flattened).
    QList<QPolygonF> points;
    QPen pen;
    QBrush brush;
    QTransform transform;  // the painter's transform at the call (points are already mapped)
    QString text;          // texts: the string, its font and its baseline origin on the device
    QFont font;
    QPointF at;
};

class RecordingPaintEngine;

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(QSize sizeInPixels, int dpi = 96);
    ~RecordingDevice() override;

    const QList<DrawCall>& calls() const;
    void clear();

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    int m_dpi;
    std::unique_ptr<RecordingPaintEngine> m_engine;
};

}  // namespace canvas
