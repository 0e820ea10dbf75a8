/*
 * Checks how zooming, scrolling and mouse gestures move the page, and what the view paints after a
 * click. The ControlTest cases call the control's zoom directly, while the View cases send input
 * to the widget and read the outcome from the control's zoom and the base document's origin. The
 * scrolling arithmetic is tested alone, without a widget. View tests that measure from the fitted
 * page repaint and process events first, since the first paint would otherwise move the page in
 * the middle of a test.
 */
#include "ControlFixture.h"

#include "pellion/PellionView.h"
#include "pellion/ScrollMapping.h"

#include <QTest>
#include <cmath>

using namespace pellion;
using namespace pelliontest;

namespace {

// A raster double of a given size, to check the raster zoom cap.
class Picture : public CRasterDocument {
public:
    Picture(int w, int h) : w(w), h(h) {}
    bool Open(const QString&) override { return true; }
    bool IsOpen() const override { return true; }
    QString Path() const override { return {}; }
    int PageCount() const override { return 1; }
    int CurrentPage() const override { return 0; }
    bool ShowPage(int) override { return false; }
    int ImageWidth() const override { return w; }
    int ImageHeight() const override { return h; }
    int BitDepth() const override { return 24; }
    QString FormatName() const override { return "PNG"; }
    // Scale and Origin hand out references, so the zoom code writes straight into this object and
    // the test can read the result from scale.
    float& Scale() override { return scale; }
    QPointF& Origin() override { return origin; }
    void SetImageRect(const QRect&) override {}
    int w, h;
    float scale = 1;
    QPointF origin;
};

}  // namespace

TEST_F(ControlTest, RectangleZoomBandsAndLimits)
{
    Show();
    ASSERT_EQ(Call(38, {Fixture("card.osd", processCards("GXK")), ""}).toInt(), 1);
    // The height of 100 is ample; one side of 19 is enough to refuse the band.
    EXPECT_FALSE(control->ZoomToRect(QRect(10, 10, 19, 100))) << "a band under 20 pixels does nothing";
    EXPECT_FLOAT_EQ(control->Zoom(), 1);

    const QRect band(100, 50, 40, 30);
    // Taken before the zoom, which changes the mapping. QRectF gives the true centre (120, 65),
    // where QRect's integer centre would be (119, 64).
    const QPointF before = control->ClientToPage(QRectF(band).center());
    ASSERT_TRUE(control->ZoomToRect(band));
    EXPECT_FLOAT_EQ(control->Zoom(), 10) << "400 x 300 over 40 x 30 pixels";
    const QPointF after = control->ClientToPage(control->ClientRect().center());
    EXPECT_NEAR(after.x(), before.x(), 1e-3) << "the band's centre is now the view's centre";
    EXPECT_NEAR(after.y(), before.y(), 1e-3);

    // The smallest band accepted. It asks for at least 300 / 20 = 15 times the current zoom of 10,
    // and 150 is held at 64.
    ASSERT_TRUE(control->ZoomToRect(QRect(0, 0, 20, 20)));
    EXPECT_FLOAT_EQ(control->Zoom(), 64);
    // A band far larger than the view zooms out: 64 times about 300 / 20000000 is near 0.001, and
    // the result stops at MinZoom.
    ASSERT_TRUE(control->ZoomToRect(QRect(0, 0, 20000000, 20000000)));
    EXPECT_FLOAT_EQ(control->Zoom(), MinZoom);
}

TEST_F(ControlTest, RasterZoomIsCappedAtFourThousandByThreeThousand)
{
    Show();
    Picture picture(2000, 1000);
    control->SetRasterDocument(&picture);
    // With this document active the zoom is also written to the picture's scale, as checked below.
    control->Documents().m_cActiveDoc = 'y';
    ASSERT_TRUE(control->ZoomToRect(QRect(0, 0, 40, 30)));
    // The band asks for 10. The cap is the smaller of 4000 / 2000 = 2 and 3000 / 1000 = 3.
    EXPECT_FLOAT_EQ(control->Zoom(), 2);
    EXPECT_FLOAT_EQ(picture.scale, 2);
    EXPECT_FALSE(control->ZoomToRect(QRect(0, 0, 40, 30))) << "the capped factor is the current one";
    EXPECT_FLOAT_EQ(control->Zoom(), 2);
    // The control outlives the local picture, so its own raster document is put back before the
    // picture goes out of scope.
    control->SetRasterDocument(&control->Documents().m_imageDoc);
}

TEST(ViewScrolling, StepsPagesAndEnds)
{
    // A step past the end stops at the end, 100. From the end itself the answer is -1, which tells
    // the caller that there is nothing to move.
    EXPECT_EQ(ScrollTo(95, LineDown, 10, 100, 0), 100);
    EXPECT_EQ(ScrollTo(100, LineDown, 10, 100, 0), -1);
    EXPECT_EQ(ScrollTo(15, PageUp, 10, 100, 0), 0);
    EXPECT_EQ(ScrollTo(0, LineUp, 10, 100, 0), -1);
    // Tracking ignores the current position, 30, and takes the last argument as the new one.
    EXPECT_EQ(ScrollTo(30, ThumbTrack, 10, 100, 42), 42);
    // Twelve units of wheel delta make one step, so 120 gives 10 and a remainder such as 11 gives
    // none.
    EXPECT_EQ(WheelSteps(120), 10);
    EXPECT_EQ(WheelSteps(-120), -10);
    EXPECT_EQ(WheelSteps(11), 0);
}

using View = ShownControlView;

TEST_F(View, DoubleClickPointIsTruncatedToWholeUnits)
{
    COvBaseDoc& doc = control.Documents().m_baseDoc;
    doc.m_fOriginX = 10.5f;
    doc.m_fOriginY = 20.25f;
    control.Documents().m_fZoom = 3;
    // The x value of 33.5 is the telling one: rounding would give 34. The y value of 81.08 would
    // come out as 81 either way.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(111, 77));
    // x = (111 - 10.5) / 3 = 33.5, y = 100 - (77 - 20.25) / 3 = 81.08
    EXPECT_EQ(doc.m_fClickX, 33);
    EXPECT_EQ(doc.m_fClickY, 81);
}

TEST_F(View, RubberBandZoomAndPanByMouse)
{
    view->repaint();  // the first paint fits the page; what follows starts from there
    QCoreApplication::processEvents();
    const float before = control.Zoom();

    control.OnCommand(32942);  // rectangle mode
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(view, QPoint(60, 60));
    // A QRect made from two points includes both, so this band is 11 pixels wide and stays under
    // the limit of 20.
    EXPECT_EQ(view->RubberBand(), QRect(QPoint(50, 50), QPoint(60, 60)));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_FLOAT_EQ(control.Zoom(), before) << "a band under 20 pixels does nothing";
    EXPECT_TRUE(view->RubberBand().isNull());

    // The rectangle mode is still on after the refused band. This one is about 40 by 30 pixels and
    // passes.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(view, QPoint(90, 80));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(90, 80));
    EXPECT_GT(control.Zoom(), before);

    control.OnCommand(32942);  // back to picking: a drag pans
    COvBaseDoc& doc = control.Documents().m_baseDoc;
    // Copied before the drag, because the zoom above has moved the origin. The pan then adds the
    // mouse's own travel, 130 - 100 = 30 and 90 - 100 = -10, with no scaling by the zoom.
    const QPointF origin(doc.m_fOriginX, doc.m_fOriginY);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(130, 90));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(130, 90));
    EXPECT_FLOAT_EQ(doc.m_fOriginX, float(origin.x() + 30));
    EXPECT_FLOAT_EQ(doc.m_fOriginY, float(origin.y() - 10));
}

// After every move of the page the scroll bars stand where the page is, so their next step goes on from there.
TEST_F(View, ScrollBarsFollowEveryMoveOfThePage)
{
    view->repaint();
    QCoreApplication::processEvents();
    COvBaseDoc& doc = control.Documents().m_baseDoc;
    const auto bar = [this](Qt::Orientation axis) {
        for (QScrollBar* b : view->findChildren<QScrollBar*>())
            if (b->orientation() == axis)
                return b;
        return static_cast<QScrollBar*>(nullptr);
    };
    const auto origin = [&doc](Qt::Orientation axis) { return axis == Qt::Horizontal ? doc.m_fOriginX : doc.m_fOriginY; };
    // The origin the bar's position stands for, found by a step forth and back; it lies within half a step
    // (and the mapping's 4 pixels) of the page's origin.
    const auto expectBarAtOrigin = [&](Qt::Orientation axis, const char* move) {
        QScrollBar* b = bar(axis);
        // A failed ASSERT returns from this lambda only; the test itself goes on with the next
        // move.
        ASSERT_TRUE(b);
        const float now = origin(axis);
        // The step starts from the bar's own position, not from the page. A bar left behind by the
        // last move would therefore pull the page back to its old place.
        b->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        const float forth = origin(axis);
        b->triggerAction(QAbstractSlider::SliderSingleStepSub);
        const float back = origin(axis);
        // A single step is taken as ten bar positions. If it moves the page by 50 pixels, one
        // position is 5, and the allowance below is 2.5 + 4.01 = 6.51.
        const float step = std::fabs(forth - back) / 10;
        ASSERT_GT(step, 0) << move;
        EXPECT_LE(std::fabs(back - now), step / 2 + 4.01f) << move << ": the bar jumped from where the page was";
        // Puts the measured axis back where it was, so the small drift of the probe doesn't add to
        // the next check; the other axis keeps its value.
        doc.m_fOriginX = axis == Qt::Horizontal ? now : doc.m_fOriginX;
        doc.m_fOriginY = axis == Qt::Vertical ? now : doc.m_fOriginY;
    };

    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(160, 140));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(160, 140));
    expectBarAtOrigin(Qt::Horizontal, "pan");
    expectBarAtOrigin(Qt::Vertical, "pan");

    QWheelEvent wheel(QPointF(150, 120), view->mapToGlobal(QPointF(150, 120)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    expectBarAtOrigin(Qt::Horizontal, "wheel");

    // The keys go to the control and not to the view, unlike the mouse and wheel input above.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&control, Qt::Key_Right);
    expectBarAtOrigin(Qt::Horizontal, "arrow right");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&control, Qt::Key_Down);
    expectBarAtOrigin(Qt::Vertical, "arrow down");
}

// The rectangle a host sets after a click is drawn in red with its diagonals, until the next pan starts.
TEST_F(View, ClickRectangleIsDrawnWithItsDiagonals)
{
    view->repaint();
    QCoreApplication::processEvents();
    // Set before the click, which is the one the rectangle then belongs to.
    control.SetClickGetRectFlag(true);
    COvBaseDoc& doc = control.Documents().m_baseDoc;
    const QPoint click = doc.m_transform.Device(50, 50);
    QTest::mouseClick(view, Qt::LeftButton, {}, click);
    // SetClickRect takes coordinates relative to the document's reference point, so it is
    // subtracted to get the page box (20, 30)-(80, 70).
    ASSERT_TRUE(control.SetClickRect(20 - doc.m_fRefX, 30 - doc.m_fRefY, 80 - doc.m_fRefX, 70 - doc.m_fRefY));
    view->repaint();
    // Red within a pixel of a page point: lines fall on whole pixels.
    const auto redAt = [&](double x, double y) {
        const QPoint c = doc.m_transform.Device(x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((view->Picture().pixel(c + QPoint(dx, dy)) & 0xFFFFFF) == 0xFF0000)
                    return true;
        return false;
    };
    // Four edge midpoints, then a point on each diagonal and their crossing. From (20, 30) to (80,
    // 70) the line rises 40 over 60, so at x = 35 it stands at y = 40.
    const QPointF onFigure[] = {{50, 30}, {50, 70}, {20, 50}, {80, 50}, {35, 40}, {65, 40}, {50, 50}};
    for (const QPointF& p : onFigure)
        EXPECT_TRUE(redAt(p.x(), p.y())) << p.x() << "," << p.y();
    // At y = 40 the diagonals pass x = 35 and x = 65, each 15 units away.
    EXPECT_FALSE(redAt(50, 40)) << "inside, away from the diagonals";

    QTest::mousePress(view, Qt::LeftButton, {}, click);  // a pan starts: the rectangle goes
    QTest::mouseRelease(view, Qt::LeftButton, {}, click);
    view->repaint();
    EXPECT_FALSE(redAt(50, 30));
}
