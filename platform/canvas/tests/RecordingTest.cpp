/*
 * Checks what RecordingDevice notes down when a DeviceContext draws on it: the kind of each call,
 * its points in device coordinates, and its pen, brush, font and transform. Both tests pass a
 * drawing function to record(), which runs it on a fresh device and returns the calls in drawing
 * order.
 */
#include "platform/canvas/RecordingDevice.h"
#include "platform/canvas/DeviceContext.h"

#include <gtest/gtest.h>

using namespace canvas;

namespace {

// The device is 1000 by 1000 at 254 dpi, where a tenth of a millimetre is one pixel.
QList<DrawCall> record(const std::function<void(DeviceContext&)>& draw)
{
    // The inner scope ends the context and then the painter before the calls are read, and the
    // device outlives both.
    RecordingDevice device(QSize(1000, 1000), 254);
    {
        QPainter painter(&device);
        DeviceContext dc(painter);
        draw(dc);
    }
    return device.calls();
}

}  // namespace

TEST(Recording, LinesKeepTheirDeviceCoordinatesPensAndCount)
{
    const QList<DrawCall> calls = record([](DeviceContext& dc) {
        dc.setMapMode(MM_LOMETRIC);  // one unit per pixel at 254 dpi, y up from the viewport origin
        dc.setViewportOrg({0, 1000});
        dc.selectPen(Pen::plain(PS_SOLID, 5, rgb(0, 128, 0)));
        dc.moveTo({10, 20});
        for (int i = 1; i <= 12; ++i)
            dc.lineTo({10.0 + 10 * i, 20.5});
    });
    ASSERT_EQ(calls.size(), 12);
    for (const DrawCall& call : calls) {
        EXPECT_EQ(call.kind, DrawCall::Kind::Polyline);
        EXPECT_EQ(call.pen.color(), QColor(0, 128, 0));
        EXPECT_DOUBLE_EQ(call.pen.widthF(), 5);
    }
    // With the origin at 1000 and y up, 20 becomes 1000 - 20 = 980 and 20.5 becomes 979.5.
    EXPECT_EQ(calls[0].points, (QList<QPolygonF>{QPolygonF{QPointF(10, 980), QPointF(20, 979.5)}}));
    EXPECT_EQ(calls[11].points[0].last(), QPointF(130, 979.5));
}

TEST(Recording, ArcsTextsAndRegions)
{
    const QList<DrawCall> calls = record([](DeviceContext& dc) {
        // The last two points only give the directions of the rays from the centre. The ends
        // checked below lie on a circle of radius 100 around (100, 100), one pixel short of the
        // 201 given.
        dc.arc(QRectF(QPointF(0, 0), QPointF(201, 201)), {300, 100}, {100, 0});
        LogFont font;
        font.height = -30;
        // Tenths of a degree, so 900 is a quarter turn counter-clockwise.
        font.escapement = 900;
        font.faceName = QStringLiteral("宋体");
        dc.selectFont(font);
        dc.setBkMode(TRANSPARENT);
        dc.setTextAlign(TA_LEFT | TA_BASELINE);
        dc.textOut({400, 500}, QStringLiteral("粗糙度"));
        dc.fillPolygon({{0, 0}, {10, 0}, {10, 10}}, Brush::solid(rgb(0, 0, 255)));
    });
    ASSERT_EQ(calls.size(), 3);

    const DrawCall& arc = calls[0];
    ASSERT_EQ(arc.kind, DrawCall::Kind::Path);
    ASSERT_EQ(arc.points.size(), 1);
    EXPECT_NEAR(arc.points[0].first().x(), 200, 1e-6);  // from the right-hand ray
    EXPECT_NEAR(arc.points[0].first().y(), 100, 1e-6);
    EXPECT_NEAR(arc.points[0].last().x(), 100, 1e-6);   // counter-clockwise up to the top
    EXPECT_NEAR(arc.points[0].last().y(), 0, 1e-6);
    EXPECT_EQ(arc.brush.style(), Qt::NoBrush);

    const DrawCall& text = calls[1];
    ASSERT_EQ(text.kind, DrawCall::Kind::Text);
    EXPECT_EQ(text.text, QStringLiteral("粗糙度"));
    EXPECT_EQ(text.font.pixelSize(), 30);
    EXPECT_EQ(text.at, QPointF(400, 500));
    // Subtracting the mapped origin leaves the direction of the text without its position.
    const QPointF along = text.transform.map(QPointF(1, 0)) - text.transform.map(QPointF(0, 0));
    EXPECT_NEAR(along.x(), 0, 1e-9);  // runs up the device
    EXPECT_NEAR(along.y(), -1, 1e-9);

    const DrawCall& region = calls[2];
    EXPECT_EQ(region.pen.style(), Qt::NoPen);
    EXPECT_EQ(region.brush.color(), QColor(0, 0, 255));
}
