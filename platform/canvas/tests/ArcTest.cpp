/*
 * Paints arcs, pies and chords of one ellipse on white images and probes pixels for ink. The two
 * rays point right and up, so a counter-clockwise arc covers the upper-right quarter and a
 * clockwise one the other three. Ink in the upper right and lower left therefore tells the
 * directions apart, also when the mapping has y up.
 */
#include "platform/canvas/tests/CanvasTestUtil.h"

#include <gtest/gtest.h>

using namespace canvas;
using namespace canvas::test;

namespace {

// The ellipse of these tests: device box (10, 10)-(110, 110), centre (60, 60).
const QRectF kBox(QPointF(10, 10), QPointF(111, 111));
// Both points lie 60 from the centre, outside the radius of 50, so they only give ray directions.
const QPointF kRight(120, 60), kTop(60, 0);

// Column 95 is 35 right of the centre, where the ellipse passes near row 24; column 25 mirrors
// this near row 96.
bool upperRight(const QImage& image) { return inkInColumn(image, 95, 20, 30) > 0; }
bool lowerLeft(const QImage& image) { return inkInColumn(image, 25, 90, 100) > 0; }

}  // namespace

TEST(Arcs, CounterClockwiseByDefaultAndClockwiseOnRequest)
{
    QImage ccw = whiteImage({130, 130}, 96), cw = ccw;
    paint(ccw, [](DeviceContext& dc) { dc.arc(kBox, kRight, kTop); });
    paint(cw, [](DeviceContext& dc) {
        EXPECT_EQ(dc.setArcDirection(AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
        dc.arc(kBox, kRight, kTop);
    });
    EXPECT_TRUE(upperRight(ccw));
    EXPECT_FALSE(lowerLeft(ccw));
    EXPECT_FALSE(upperRight(cw));
    EXPECT_TRUE(lowerLeft(cw));
}

TEST(Arcs, DirectionIsAsSeenOnTheDeviceInYUpModes)
{
    QImage image = whiteImage({130, 130}, 254);  // one LOMETRIC unit per pixel
    paint(image, [](DeviceContext& dc) {
        dc.setMapMode(MM_LOMETRIC);
        dc.setViewportOrg({0, 130});
        // Converting device points back to logical ones puts the arc on the same pixels as in the
        // first test. The box then runs from y = 120 down to 19, so its height is negative.
        auto logical = [&](QPointF device) { return dc.dpToLp(device); };
        dc.arc(QRectF(logical(kBox.topLeft()), logical(kBox.bottomRight())), logical(kRight), logical(kTop));
    });
    EXPECT_TRUE(upperRight(image));
    EXPECT_FALSE(lowerLeft(image));
}

TEST(Arcs, EqualRaysDrawTheWholeEllipse)
{
    QImage image = whiteImage({130, 130}, 96);
    paint(image, [](DeviceContext& dc) { dc.arc(kBox, kRight, kRight); });
    EXPECT_TRUE(upperRight(image));
    EXPECT_TRUE(lowerLeft(image));
    EXPECT_EQ(inkBounds(image), QRect(10, 10, 101, 101));  // right and bottom edge left out of the box
}

TEST(Arcs, PieAndChordAreFilled)
{
    QImage pie = whiteImage({130, 130}, 96), chord = pie;
    for (QImage* image : {&pie, &chord})
        paint(*image, [&](DeviceContext& dc) {
            dc.selectBrush(Brush::solid(rgb(255, 0, 0)));
            if (image == &pie)
                dc.pie(kBox, kRight, kTop);
            else
                dc.chord(kBox, kRight, kTop);
        });
    EXPECT_EQ(rgbAt(pie, 80, 40), 0xFF0000u);
    EXPECT_EQ(rgbAt(pie, 70, 50), 0xFF0000u);   // near the centre, inside the pie
    EXPECT_EQ(rgbAt(pie, 40, 80), 0xFFFFFFu);
    // The chord joins (110, 60) and (60, 10), where x - y is 50: (90, 30) gives 60, between chord
    // and arc, while (70, 50) gives 20.
    EXPECT_EQ(rgbAt(chord, 90, 30), 0xFF0000u);
    EXPECT_EQ(rgbAt(chord, 70, 50), 0xFFFFFFu);  // on the centre's side of the chord
    EXPECT_TRUE(isInk(chord, 85, 35));            // the chord itself is drawn with the pen
}
