/*
 * Checks how a LogFont becomes a device font and where its text lands. The font tests cover the
 * installed family chosen for a face name and the sizes that come from height, width, mapping and
 * resolution. The text tests paint onto a white image and judge the bounds of the ink or single
 * pixels, with tolerances since glyph shapes fill their cells only roughly.
 */
#include "platform/canvas/Font.h"
#include "platform/canvas/tests/CanvasTestUtil.h"

#include <QFontDatabase>
#include <thread>
#include <gtest/gtest.h>

using namespace canvas;
using namespace canvas::test;

namespace {

// The installed family that the Chinese face names, and unknown faces with a Chinese character
// set, are expected to map to.
const QString kChinese = QStringLiteral("WenQuanYi Micro Hei");

// The height keeps its sign, which decides between character and cell height; the escapement is in
// tenths of a degree.
LogFont chineseFont(int height, int escapement = 0)
{
    LogFont f;
    f.height = height;
    f.escapement = escapement;
    f.charSet = GB2312_CHARSET;
    f.faceName = QStringLiteral("宋体");
    return f;
}

// Paints the text alone, with no background, so the bounds returned are those of the glyphs and
// not of their cell.
QRect inkOfText(QSize size, QPointF at, int align, const LogFont& font, const QString& text)
{
    QImage image = whiteImage(size, 96);
    paint(image, [&](DeviceContext& dc) {
        dc.setBkMode(TRANSPARENT);
        dc.setTextAlign(align);
        dc.selectFont(font);
        dc.textOut(at, text);
    });
    return inkBounds(image);
}

}  // namespace

TEST(Fonts, FaceNamesMapToInstalledFamilies)
{
    ASSERT_TRUE(QFontDatabase::families().contains(kChinese)) << "fonts-wqy-microhei is not installed";
    struct Case
    {
        QString face;
        int charSet, pitch;
        QString family;
    };
    // GreekS stands here twice: with GB2312_CHARSET it must go to the Chinese family, with
    // ANSI_CHARSET to the Latin one, so the character set decides when the face says nothing.
    const Case cases[] = {
        {QStringLiteral("宋体"), ANSI_CHARSET, DEFAULT_PITCH, kChinese},
        {QStringLiteral("仿宋_GB2312"), DEFAULT_CHARSET, DEFAULT_PITCH, kChinese},
        {QStringLiteral("SimHei"), ANSI_CHARSET, DEFAULT_PITCH, kChinese},
        {QStringLiteral("华文细黑"), ANSI_CHARSET, DEFAULT_PITCH, kChinese},
        {QStringLiteral("GreekS"), GB2312_CHARSET, DEFAULT_PITCH, kChinese},
        {QStringLiteral("GreekS"), ANSI_CHARSET, DEFAULT_PITCH, QStringLiteral("DejaVu Sans")},
        {QStringLiteral("ISOCP"), ANSI_CHARSET, FIXED_PITCH | FF_MODERN, QStringLiteral("DejaVu Sans Mono")},
        {kChinese, ANSI_CHARSET, DEFAULT_PITCH, kChinese},
    };
    for (const Case& c : cases)
        EXPECT_EQ(familyForFace(c.face, c.charSet, c.pitch), c.family) << c.face.toStdString();
}

// Negative heights are the character (em) height, positive ones the cell height.
TEST(Fonts, HeightSignChoosesCharacterOrCellHeight)
{
    const DeviceFont character(chineseFont(-40), 1, 1, 96);
    const DeviceFont cell(chineseFont(40), 1, 1, 96);
    EXPECT_EQ(character.font().pixelSize(), 40);
    // The cell height less the internal leading is the em height, which -40 fixes at 40.
    EXPECT_NEAR(character.metrics().height - character.metrics().internalLeading, 40, 1e-9);
    EXPECT_NEAR(cell.metrics().height, 40, 1.0);
    EXPECT_LT(cell.font().pixelSize(), 40);

    const QRect big = inkOfText({120, 120}, {10, 10}, TA_LEFT | TA_TOP, chineseFont(-80), QStringLiteral("中"));
    const QRect small = inkOfText({120, 120}, {10, 10}, TA_LEFT | TA_TOP, chineseFont(80), QStringLiteral("中"));
    EXPECT_GT(big.height(), small.height() + 4);
    EXPECT_NEAR(big.height(), 80 * 0.9, 10);  // the glyph fills most of its em
}

TEST(Fonts, HeightsFollowTheMappingAndDefaultToTwelvePoints)
{
    // 100 units of 0.1 mm at 96 dpi are 100 * 96 / 254 = 37.8 pixels, rounded to 38. The negative
    // y scale must not reach the size.
    const DeviceFont metric(chineseFont(-100), 96 / 254.0, -96 / 254.0, 96);  // 1 cm in MM_LOMETRIC
    EXPECT_EQ(metric.font().pixelSize(), 38);
    // Height 0 asks for the default: 12 points at 300 dpi are 12 / 72 * 300 = 50 pixels.
    const DeviceFont byDefault(chineseFont(0), 1, 1, 300);
    EXPECT_EQ(byDefault.font().pixelSize(), 50);
}

TEST(Fonts, WidthIsTheAverageCharacterWidth)
{
    LogFont f = chineseFont(-40);
    f.width = 10;
    QImage image = whiteImage({10, 10}, 96);
    QPainter painter(&image);
    DeviceContext dc(painter);
    // Extents are refused in the fixed modes, so the mode has to come first. One unit then becomes
    // two pixels, while metrics and extents are still expected in logical units.
    dc.setMapMode(MM_ANISOTROPIC);
    dc.setWindowExt({1, 1});
    dc.setViewportExt({2, 2});
    dc.selectFont(f);
    EXPECT_NEAR(dc.textMetrics().averageCharWidth, 10, 1e-6);
    EXPECT_NEAR(dc.textExtent(QStringLiteral("xxxx")).width(), 40, 1e-6);
    // The lambda clears the width and selects the font again, so the textMetrics() call below
    // already describes the unstretched font.
    const QSizeF natural = [&] {
        f.width = 0;
        dc.selectFont(f);
        return dc.textExtent(QStringLiteral("x"));
    }();
    EXPECT_NEAR(natural.height(), dc.textMetrics().height, 1e-9);
    EXPECT_GT(natural.width(), 10);  // the stretch above was a squeeze
}

TEST(Text, AlignmentPlacesTheTextAroundItsReferencePoint)
{
    const LogFont f = chineseFont(-40);
    const QString text = QStringLiteral("中中");
    const QPointF at(100, 100);

    // The ink may start a little inside the cell, so the top gets some room below 100 but none
    // above it.
    const QRect leftTop = inkOfText({200, 200}, at, TA_LEFT | TA_TOP, f, text);
    EXPECT_GE(leftTop.left(), 100);
    EXPECT_GE(leftTop.top(), 100);
    EXPECT_LT(leftTop.top(), 112);

    const QRect rightBottom = inkOfText({200, 200}, at, TA_RIGHT | TA_BOTTOM, f, text);
    EXPECT_LE(rightBottom.right(), 100);
    EXPECT_GT(rightBottom.right(), 92);
    EXPECT_LE(rightBottom.bottom(), 100);

    const QRect centreBaseline = inkOfText({200, 200}, at, TA_CENTER | TA_BASELINE, f, text);
    EXPECT_NEAR(centreBaseline.center().x(), 100, 3);
    EXPECT_LT(centreBaseline.top(), 70);
    EXPECT_GT(centreBaseline.bottom(), 98);  // 中 reaches a little below the baseline
    EXPECT_LT(centreBaseline.bottom(), 108);
}

TEST(Text, EscapementTurnsCounterClockwiseAndMappingsNeverMirror)
{
    // Three characters of 30 pixels in a row turned by 90 degrees are about 90 high and 30 wide,
    // and stand on a baseline that runs up through x = 100.
    const QRect up = inkOfText({200, 200}, {100, 150}, TA_LEFT | TA_BASELINE, chineseFont(-30, 900),
                               QStringLiteral("中中中"));
    EXPECT_GT(up.height(), 2 * up.width());  // runs upward
    EXPECT_LE(up.bottom(), 152);
    EXPECT_LE(up.right(), 102);               // the glyph tops face left

    QImage image = whiteImage({200, 200}, 96);
    paint(image, [](DeviceContext& dc) {
        // This mode has y upward, which would turn the glyphs upside down if the mapping were
        // applied to them as it is to points.
        dc.setMapMode(MM_LOMETRIC);
        dc.setViewportOrg({0, 200});
        dc.setBkMode(TRANSPARENT);
        dc.setTextAlign(TA_LEFT | TA_TOP);
        dc.selectFont(chineseFont(-100));
        // dpToLp() gives the logical point for device (20, 20), so the bounds below can be read in
        // pixels.
        dc.textOut(dc.dpToLp({20, 20}), QStringLiteral("中"));
    });
    const QRect ink = inkBounds(image);
    EXPECT_GE(ink.top(), 20);   // TA_TOP: below the point on the device, as the page reads
    EXPECT_NEAR(ink.height(), 38 * 0.9, 6);
}

TEST(Text, OpaqueBackgroundFillsTheCell)
{
    QImage image = whiteImage({200, 100}, 96);
    paint(image, [](DeviceContext& dc) {
        // The background mode is not set here, so this also checks that a new context starts out
        // opaque.
        dc.setBkColor(rgb(0, 0, 255));
        dc.setTextColor(rgb(255, 0, 0));
        dc.selectFont(chineseFont(-40));
        dc.textOut({10, 10}, QStringLiteral("中"));
        const QSizeF extent = dc.textExtent(QStringLiteral("中"));
        EXPECT_NEAR(extent.width(), 40, 2);
    });
    // One pixel inside the cell's corner, where the glyph leaves the background visible; x = 100
    // lies well past the cell, which is about 40 wide.
    EXPECT_EQ(rgbAt(image, 11, 11), 0x0000FFu);
    EXPECT_EQ(rgbAt(image, 100, 11), 0xFFFFFFu);
}

// The browse engines render on worker threads: text drawn there is the text drawn on the main thread.
TEST(Text, WorkerThreadsDrawTheSameText)
{
    auto render = [] {
        QImage image = whiteImage({200, 60}, 96);
        paint(image, [](DeviceContext& dc) {
            dc.selectFont(chineseFont(-30, 100));
            dc.textOut({10, 10}, QStringLiteral("技术要求 Ra3.2"));
        });
        return image;
    };
    const QImage main = render();
    QImage worker;
    // The join comes before the comparison, so the worker's image is complete when it is read.
    std::thread([&] { worker = render(); }).join();
    EXPECT_EQ(main, worker);
    // Two blank images would be equal as well, so there must be ink.
    EXPECT_FALSE(inkBounds(main).isEmpty());
}
