/*
 * Checks how Mapping turns logical coordinates into device pixels and back, in the fixed,
 * isotropic and anisotropic modes. The tests build a Mapping from a horizontal and a vertical
 * resolution, pick a mode, set origins or extents where the mode takes them, and compare points or
 * stored extents with hand-worked values. The last test goes through a DeviceContext and looks at
 * painted pixels, so it also covers where a shape's edges fall.
 */
#include "platform/canvas/Mapping.h"
#include "platform/canvas/tests/CanvasTestUtil.h"

#include <gtest/gtest.h>

using namespace canvas;
using canvas::test::isInk;

namespace {

// A point in the mode's logical units and the device point it must land on, with one dpi used for
// both axes.
struct ModeCase
{
    int mode;
    int dpi;
    QPointF logical;
    QPointF device;
};

}  // namespace

TEST(Mapping, FixedModesScaleFromTheResolutionWithYUp)
{
    // A MM_LOMETRIC unit is 0.1 mm, so at 96 dpi 254 units make an inch, or 96 pixels, and 508
    // units up become -192. MM_TEXT is the one mode here that keeps the sign of y.
    const ModeCase cases[] = {
        {MM_TEXT, 96, {12.5, -3}, {12.5, -3}},
        {MM_LOMETRIC, 254, {100, 100}, {100, -100}},
        {MM_LOMETRIC, 96, {254, 508}, {96, -192}},
        {MM_HIMETRIC, 254, {1000, 500}, {100, -50}},
        {MM_LOENGLISH, 100, {100, -100}, {100, 100}},
        {MM_HIENGLISH, 300, {1000, 500}, {300, -150}},
        {MM_TWIPS, 96, {1440, 720}, {96, -48}},
    };
    for (const ModeCase& c : cases) {
        Mapping m(c.dpi, c.dpi);
        ASSERT_TRUE(m.setMode(c.mode));
        const QPointF d = m.lpToDp(c.logical);
        EXPECT_NEAR(d.x(), c.device.x(), 1e-9) << "mode " << c.mode;
        EXPECT_NEAR(d.y(), c.device.y(), 1e-9) << "mode " << c.mode;
        // The transform must agree with lpToDp(), so that callers may use either.
        EXPECT_EQ(m.toDevice().map(c.logical), d);
    }
}

TEST(Mapping, AnisotropicOriginsAndExtentsAndTheWayBack)
{
    Mapping m(96, 96);
    ASSERT_TRUE(m.setMode(MM_ANISOTROPIC));
    m.setWindowOrg({10, 20});
    ASSERT_TRUE(m.setWindowExt({100, 200}));
    m.setViewportOrg({5, 6});
    ASSERT_TRUE(m.setViewportExt({50, -50}));
    const QPointF d = m.lpToDp({110, 220});
    EXPECT_DOUBLE_EQ(d.x(), 55);   // (110 - 10) * 0.5 + 5
    EXPECT_DOUBLE_EQ(d.y(), -44);  // (220 - 20) * -0.25 + 6
    // Undone in reverse order: (55 - 5) / 0.5 + 10 = 110 and (-44 - 6) / -0.25 + 20 = 220.
    const QPointF back = m.dpToLp(d);
    EXPECT_NEAR(back.x(), 110, 1e-9);
    EXPECT_NEAR(back.y(), 220, 1e-9);
}

TEST(Mapping, ExtentsOnlyInTheScalableModesAndNeverZero)
{
    Mapping m(96, 96);
    EXPECT_FALSE(m.setWindowExt({10, 10}));  // MM_TEXT
    m.setMode(MM_LOMETRIC);
    EXPECT_FALSE(m.setViewportExt({10, 10}));
    EXPECT_EQ(m.windowExt(), QSize(254, 254));
    m.setMode(MM_ANISOTROPIC);  // keeps the LOMETRIC extents
    EXPECT_EQ(m.windowExt(), QSize(254, 254));
    EXPECT_EQ(m.viewportExt(), QSize(96, -96));
    EXPECT_FALSE(m.setWindowExt({0, 10}));
    EXPECT_FALSE(m.setViewportExt({10, 0}));
    // A refused mode leaves the current one in place.
    EXPECT_FALSE(m.setMode(9));
    EXPECT_EQ(m.mode(), MM_ANISOTROPIC);
}

TEST(Mapping, IsotropicKeepsUnitsSquareAtTheDeviceResolution)
{
    Mapping square(96, 96);
    square.setMode(MM_ISOTROPIC);
    EXPECT_EQ(square.windowExt(), QSize(254, 254));  // starts from LOMETRIC
    // 200 pixels over 100 units is a scale of 2 across, 400 over 100 is 4 down. With square pixels
    // both must be 2, which leaves 200 by -200.
    square.setWindowExt({100, 100});
    square.setViewportExt({200, -400});
    EXPECT_EQ(square.viewportExt(), QSize(200, -200));  // the larger scale comes down, sign kept

    Mapping tall(96, 192);  // twice as many dots per inch down the page
    tall.setMode(MM_ISOTROPIC);
    tall.setWindowExt({100, 100});
    // Here 200 / 96 and 400 / 192 are the same length in inches, so nothing has to shrink.
    tall.setViewportExt({200, -400});
    EXPECT_EQ(tall.viewportExt(), QSize(200, -400));
}

TEST(Mapping, UnitsPerMillimetreIsExact)
{
    // At 17 units per millimetre an inch is 431.8 units, so extents rounded to whole units per
    // inch would miss the tolerance.
    for (int precision : {10, 17, 32}) {
        const Mapping m = unitsPerMillimetre(precision, 600, 600);
        // 420 mm at 600 dpi is 9921.26 device units, whatever the precision.
        EXPECT_NEAR(m.lpToDp({420.0 * precision, 297.0 * precision}).x(), 420 / 25.4 * 600, 1e-6);
        EXPECT_NEAR(m.lpToDp({420.0 * precision, 297.0 * precision}).y(), 297 / 25.4 * 600, 1e-6);
    }
    EXPECT_NEAR(unitsPerMillimetre(10, 600, 600).dpToLp({600, 600}).x(), 254, 1e-9);  // units per inch
}

TEST(Mapping, MetricModesPaintAnInchFromTheBottomLeftCorner)
{
    for (int mode : {MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH, MM_HIENGLISH, MM_TWIPS}) {
        QImage image = canvas::test::whiteImage({150, 150}, 100);
        canvas::test::paint(image, [&](DeviceContext& dc) {
            dc.setMapMode(mode);
            dc.setViewportOrg({0, 150});
            dc.selectPen(Pen::plain(PS_NULL, 0, 0));
            dc.selectBrush(Brush::solid(rgb(0, 0, 0)));
            // Taking the difference of two points cancels the origin and leaves 100 pixels in the
            // mode's units, for example 254 in MM_LOMETRIC.
            const double inch = dc.dpToLp({100, 0}).x() - dc.dpToLp({0, 0}).x();
            dc.rectangle(QRectF(0, 0, inch, inch));  // y up: the square lies above the origin
        });
        EXPECT_TRUE(isInk(image, 1, 148)) << "mode " << mode;
        EXPECT_TRUE(isInk(image, 97, 51)) << "mode " << mode;
        EXPECT_FALSE(isInk(image, 99, 100)) << "mode " << mode;  // right edge and beyond left out
        EXPECT_FALSE(isInk(image, 50, 49)) << "mode " << mode;
        EXPECT_FALSE(isInk(image, 50, 149)) << "mode " << mode;  // bottom device edge left out
    }
}
