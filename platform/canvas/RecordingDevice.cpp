/*
 * Records polygons, paths and texts through a paint engine that draws nothing. QPainter reports
 * state changes to updateState, and each recorded call starts as a copy of the state gathered so
 * far, then adds its geometry mapped to the device. The device owns the engine and hands out its
 * list, which grows across painters until it is cleared.
 */
#include "platform/canvas/RecordingDevice.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

#include "platform/canvas/DeviceMetrics.h"

namespace canvas {

class RecordingPaintEngine : public QPaintEngine
{
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only parts flagged dirty are copied; the others keep their values from earlier updates.
        if (state.state() & DirtyTransform)
            m_current.transform = state.transform();
        if (state.state() & DirtyPen)
            m_current.pen = state.pen();
        if (state.state() & DirtyBrush)
            m_current.brush = state.brush();
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        DrawCall call = m_current;
        // The fill modes are all recorded as Polygon, so the fill rule is not kept.
        call.kind = mode == PolylineMode ? DrawCall::Kind::Polyline : DrawCall::Kind::Polygon;
        call.points = {m_current.transform.map(QPolygonF(QList<QPointF>(points, points + count)))};
        calls << call;
    }

    void drawPath(const QPainterPath& path) override
    {
        DrawCall call = m_current;
        call.kind = DrawCall::Kind::Path;
        // Mapped before flattening, so curves are divided at their device size.
        call.points = m_current.transform.map(path).toSubpathPolygons();
        calls << call;
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        DrawCall call = m_current;
        call.kind = DrawCall::Kind::Text;
        call.text = item.text();
        call.font = item.font();
        // Only the baseline origin is mapped; the font keeps the size it was set with.
        call.at = m_current.transform.map(p);
        calls << call;
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    QList<DrawCall> calls;

private:
    DrawCall m_current;
};

RecordingDevice::RecordingDevice(QSize sizeInPixels, int dpi)
    : m_size(sizeInPixels), m_dpi(dpi), m_engine(std::make_unique<RecordingPaintEngine>())
{
}

// Defined here because unique_ptr needs the complete engine type to delete it.
RecordingDevice::~RecordingDevice() = default;

// The reference is to the live list, so later drawing or clear() changes what the caller sees.
const QList<DrawCall>& RecordingDevice::calls() const
{
    return m_engine->calls;
}

void RecordingDevice::clear()
{
    m_engine->calls.clear();
}

QPaintEngine* RecordingDevice::paintEngine() const
{
    return m_engine.get();
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    return fixedDeviceMetric(metric, m_size, m_dpi);
}

}  // namespace canvas
