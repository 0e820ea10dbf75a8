// The watermark painted on an A4 sheet at 10 pixels per millimetre: a text centred, turned by its angle, of
// its size (automatic: 60 % of the sheet along the angle), repeated over the sheet when tiled; a picture at
// its scale of its own size or fitted to the sheet, its transparent parts leaving the sheet as it was.
#include "platform/framework/Configs.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/print/SheetWaterMark.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr double kPixelsPerMM = 10;
const QSizeF kA4(210, 297);

QImage Painted(const CWaterMarkConfig& config)
{
    QImage sheet((kA4 * kPixelsPerMM).toSize(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    const std::shared_ptr<const CSheetWaterMark> mark = CSheetWaterMark::Make(config, 1);
    EXPECT_TRUE(mark);
    if (mark) {
        QPainter painter(&sheet);
        mark->Paint(painter, kA4, kPixelsPerMM);
    }
    return sheet;
}

// The box of the pixels that are not white, in millimetres.
QRectF MarkedMM(const QImage& sheet, QRect within = {})
{
    if (within.isEmpty())
        within = sheet.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(sheet.pixel(x, y)) < 250)
                box |= QRect(x, y, 1, 1);
    return {box.x() / kPixelsPerMM, box.y() / kPixelsPerMM, box.width() / kPixelsPerMM, box.height() / kPixelsPerMM};
}

CWaterMarkConfig Text(int size, int angle, bool tile = false)
{
    CWaterMarkConfig c;
    c.m_nWaterMarkType = 2;
    c.m_strText = QStringLiteral("HHHH");
    c.m_crTextColor = 0;
    c.m_nTransparency = 0;
    c.m_nTextSize = size;
    c.m_nAngle = angle;
    c.m_bTile = tile;
    return c;
}

TEST(SheetWaterMark, TextIsCentredTurnedAndSized)
{
    const QRectF level = MarkedMM(Painted(Text(200, 0)));  // letters 20 mm high: capitals about 14
    EXPECT_NEAR(level.center().x(), 105, 2);
    EXPECT_NEAR(level.center().y(), 148.5, 3);
    EXPECT_GT(level.height(), 10);
    EXPECT_LT(level.height(), 20);
    EXPECT_GT(level.width(), 2 * level.height());

    const QRectF upright = MarkedMM(Painted(Text(200, 900)));
    EXPECT_NEAR(upright.width(), level.height(), 1);
    EXPECT_NEAR(upright.height(), level.width(), 1);
    EXPECT_NEAR(upright.center().x(), 105, 3);

    const QRectF diagonal = MarkedMM(Painted(Text(200, 450)));
    EXPECT_NEAR(diagonal.width(), diagonal.height(), 1);
    EXPECT_NEAR(diagonal.center().x(), 105, 3);
    EXPECT_NEAR(diagonal.center().y(), 148.5, 3);

    const QRectF bigger = MarkedMM(Painted(Text(400, 0)));
    EXPECT_NEAR(bigger.width(), 2 * level.width(), 2);

    // Automatic: level, across 60 % of the sheet's width.
    EXPECT_NEAR(MarkedMM(Painted(Text(0, 0))).width(), 0.6 * 210, 0.1 * 210);
}

TEST(SheetWaterMark, TiledTextReachesEveryCornerAndTheGapsFollowTheSpacing)
{
    const QRect corner(0, 0, 400, 400);  // 40 mm
    const QImage single = Painted(Text(100, 450));
    EXPECT_TRUE(MarkedMM(single, corner).isEmpty());
    const QImage tiled = Painted(Text(100, 450, true));
    for (const QPoint at : {QPoint(0, 0), QPoint(1700, 0), QPoint(0, 2570), QPoint(1700, 2570)})
        EXPECT_FALSE(MarkedMM(tiled, corner.translated(at)).isEmpty()) << at.x() << "," << at.y();

    // Rows 80 mm apart (a fixed spacing) are fewer bands across a level text than rows a line apart.
    const auto bands = [](const QImage& sheet) {
        int count = 0;
        bool inBand = false;
        for (int y = 0; y < sheet.height(); ++y) {
            const bool marked = !MarkedMM(sheet, QRect(0, y, sheet.width(), 1)).isEmpty();
            count += marked && !inBand;
            inBand = marked;
        }
        return count;
    };
    CWaterMarkConfig spaced = Text(100, 0, true);
    spaced.m_nRowSpacingMode = 3;
    spaced.m_strRowSpacing = QStringLiteral("80");
    const int lineApart = bands(Painted(Text(100, 0, true))), wide = bands(Painted(spaced));
    EXPECT_GE(wide, 3);
    EXPECT_LT(wide * 2, lineApart) << wide << " " << lineApart;
}

TEST(SheetWaterMark, PictureAtItsScaleOrFittedKeepsItsTransparentParts)
{
    // 100 × 50 pixels at 100 dpi (25.4 × 12.7 mm), transparent but for its left half.
    QImage logo(100, 50, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            logo.setPixel(x, y, qRgb(0, 0, 0));
    logo.setDotsPerMeterX(3937);
    logo.setDotsPerMeterY(3937);
    const QString file = testkit::sandboxDir() + "/sheet-logo.png";
    ASSERT_TRUE(logo.save(file));
    CWaterMarkConfig c;
    c.m_nWaterMarkType = 1;
    c.m_strPictureFile = file;
    c.m_nPictureScale = 200;
    const QRectF scaled = MarkedMM(Painted(c));  // the black half: 25.4 × 25.4 mm left of the middle
    EXPECT_NEAR(scaled.width(), 25.4, 0.3);
    EXPECT_NEAR(scaled.height(), 25.4, 0.3);
    EXPECT_NEAR(scaled.right(), 105, 0.3);
    c.m_nPictureScale = 0;
    const QRectF fitted = MarkedMM(Painted(c));  // 210 mm wide: its black half 105 mm
    EXPECT_NEAR(fitted.width(), 105, 0.3);
    EXPECT_NEAR(fitted.left(), 0, 0.3);
    c.m_strPictureFile += ".missing";
    EXPECT_FALSE(CSheetWaterMark::Make(c, 1));
}

}  // namespace
