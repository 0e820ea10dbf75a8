#include "platform/canvas/HpglDevice.h"
#include "platform/canvas/tests/CanvasTestUtil.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace canvas;
using namespace canvas::test;

namespace {

int count(const QByteArray& data, const char* pattern)
{
    return int(QString::fromLatin1(data).count(QRegularExpression(QString::fromLatin1(pattern))));
}

QByteArray plot(const QSizeF& pageMM, HpglDevice::ColorMode mode, const std::function<void(QPainter&)>& draw)
{
    HpglDevice device(pageMM, mode);
    QPainter painter(&device);
    draw(painter);
    painter.end();
    return device.data();
}

// The page of the plot-file tests: an A3 frame drawn at 10 logical units per millimetre, a red 1 mm line,
// a blue filled square and Chinese text.
void drawSheet(DeviceContext& dc)
{
    dc.setMapping(unitsPerMillimetre(10, dc.deviceCaps(LOGPIXELSX), dc.deviceCaps(LOGPIXELSY)));
    dc.selectBrush(Brush::null());
    dc.rectangle(QRectF(0, 0, 4200, 2970));
    dc.selectPen(Pen::plain(PS_SOLID, 10, rgb(255, 0, 0)));
    dc.moveTo({200, 2000});
    dc.lineTo({2000, 2000});
    dc.selectPen(Pen::plain(PS_NULL, 0, 0));
    dc.selectBrush(Brush::solid(rgb(0, 0, 255)));
    dc.rectangle(QRectF(2500, 500, 1000, 1000));
    LogFont font;
    font.height = -200;
    font.faceName = QStringLiteral("黑体");
    dc.selectFont(font);
    dc.setBkMode(TRANSPARENT);
    dc.textOut({300, 300}, QStringLiteral("图纸中"));
}

QString writeSheets(const QString& name, int sheets)
{
    HpglDevice device(QSizeF(420, 297));
    QPainter painter(&device);
    for (int i = 0; i < sheets; ++i) {
        if (i > 0) {
            EXPECT_TRUE(device.newPage());
        }
        DeviceContext dc(painter);
        drawSheet(dc);
    }
    painter.end();
    const QString path = QDir(testkit::sandboxDir()).filePath(name);
    QString error;
    EXPECT_TRUE(device.save(path, &error)) << error.toStdString();
    return path;
}

// The EPS bounding box as (width, height) in points.
QSizeF boundingBox(const QString& eps)
{
    QFile file(eps);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)"))
            .match(QString::fromLatin1(file.readAll()));
    if (!m.hasMatch())
        return {};
    return QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                  m.captured(4).toDouble() - m.captured(2).toDouble());
}

}  // namespace

TEST(Hpgl, DeviceReportsPlotterUnits)
{
    const HpglDevice device(QSizeF(420, 297));
    EXPECT_EQ(device.width(), 16800);
    EXPECT_EQ(device.height(), 11880);
    EXPECT_EQ(device.logicalDpiX(), 1016);
    EXPECT_EQ(device.widthMM(), 420);
}

TEST(Hpgl, PagesPensAndYUpCoordinates)
{
    const QByteArray data = plot(QSizeF(100, 50), HpglDevice::ColorMode::Color, [](QPainter& p) {
        p.setPen(QPen(Qt::red, 0));
        p.drawLine(QPointF(0, 0), QPointF(40, 0));
        p.setPen(QPen(Qt::red, 0));
        p.drawLine(QPointF(0, 10), QPointF(40, 10));
        p.setPen(QPen(Qt::blue, 20));
        p.drawLine(QPointF(0, 10), QPointF(40, 10));
    });
    EXPECT_TRUE(data.startsWith("IN;NP256;WU0;PS4000,2000;PA;"));
    EXPECT_TRUE(data.contains("PC1,255,0,0;SP1;PW0.025,1;PU0,2000;PD40,2000;PU0,1990;PD40,1990;"));
    EXPECT_TRUE(data.contains("PC2,0,0,255;SP2;PW0.5,2;"));
    EXPECT_TRUE(data.endsWith("PU;SP0;PG;\n"));
    EXPECT_EQ(count(data, "PC"), 2);  // one pen per colour
}

TEST(Hpgl, ColourModesChoosePenColours)
{
    auto draw = [](QPainter& p) {
        for (QColor c : {QColor(255, 0, 0), QColor(255, 255, 255), QColor(0, 128, 0)}) {
            p.setPen(c);
            p.drawLine(QPointF(0, 0), QPointF(10, 10));
        }
    };
    const QByteArray mono = plot(QSizeF(20, 20), HpglDevice::ColorMode::Monochrome, draw);
    EXPECT_EQ(count(mono, "PC"), 2);
    EXPECT_TRUE(mono.contains("PC1,0,0,0;"));
    EXPECT_TRUE(mono.contains("PC2,255,255,255;"));
    const QByteArray grey = plot(QSizeF(20, 20), HpglDevice::ColorMode::Greyscale, draw);
    EXPECT_TRUE(grey.contains(QByteArray("PC1,") + QByteArray::number(qGray(255, 0, 0)).repeated(1)));
    EXPECT_EQ(count(grey, "PC"), 3);
}

TEST(Hpgl, MoreColoursThanPensReusePensInTurn)
{
    const QByteArray data = plot(QSizeF(20, 20), HpglDevice::ColorMode::Color, [](QPainter& p) {
        for (int i = 0; i < 300; ++i) {
            p.setPen(QColor(i % 256, i / 256, 7));
            p.drawLine(QPointF(0, 0), QPointF(10, 10));
        }
        p.setPen(QColor(0, 0, 7));  // the first colour: its pen was given to colour 255
        p.drawLine(QPointF(0, 0), QPointF(10, 10));
    });
    EXPECT_EQ(count(data, "PC"), 301);
    EXPECT_EQ(count(data, "SP(25[6-9]|2[6-9]\\d|[3-9]\\d\\d)"), 0);
    EXPECT_TRUE(data.contains("PC46,0,0,7;"));  // 300 colours took pens 1..255, then 1..45
}

TEST(Hpgl, DashesFillsAndCurvesBecomeLinesAndPolygons)
{
    const QByteArray data = plot(QSizeF(100, 100), HpglDevice::ColorMode::Color, [](QPainter& p) {
        QPen dashed(Qt::black, 0);
        dashed.setDashPattern({18, 6});
        p.setPen(dashed);
        p.drawLine(QPointF(0, 100), QPointF(96, 100));  // four dashes
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::green);
        p.drawEllipse(QRectF(1000, 1000, 800, 800));
    });
    EXPECT_TRUE(data.contains("PU0,3900;PD18,3900;PU24,3900;PD42,3900;PU48,3900;PD66,3900;PU72,3900;PD90,3900;"));
    // The 20 mm disc is hatched with 0.1 mm lines of a 0.1 mm pen, one every 4 units down its height.
    EXPECT_TRUE(data.contains("PC2,0,255,0;SP2;PW0.1,2;"));
    EXPECT_NEAR(count(data, "PD"), 4 + 800 / 4, 1);
    EXPECT_EQ(count(data, "AA|CI|PM|FP"), 0);
}

// Geometry far off the page ends quickly: fills hatch only the page, endless dashed lines draw solid and
// coordinates stay within the format's range.
TEST(Hpgl, FarAwayGeometryStaysBounded)
{
    const QByteArray data = plot(QSizeF(10, 10), HpglDevice::ColorMode::Color, [](QPainter& p) {
        QPen dashed(Qt::black, 0);
        dashed.setDashPattern({3, 3});
        p.setPen(dashed);
        p.drawLine(QPointF(0, 0), QPointF(1e12, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(-1e9, -1e9, 2e9, 2e9));
    });
    EXPECT_TRUE(data.contains("PU0,400;PD1073741823,400;"));
    EXPECT_EQ(count(data, "PD"), 1 + 400 / 4);  // the page is 400 units high
}

// Each window of a sheet is drawn inside its clip: a line crossing it is cut at its edges, a fill is cut to
// its area, a clip inside a save is gone after the restore, and a clip that leaves nothing draws nothing.
TEST(Hpgl, WindowsAreCutToTheirClip)
{
    const QByteArray data = plot(QSizeF(100, 100), HpglDevice::ColorMode::Color, [](QPainter& p) {
        p.setPen(QPen(Qt::black, 0));
        p.save();
        p.translate(100, 0);  // the clip is set under the transform in force
        p.setClipRect(QRectF(0, 100, 1000, 1000));
        p.drawLine(QPointF(-1000, 500), QPointF(5000, 500));  // across the window
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::green);
        p.drawRect(QRectF(-500, 200, 3000, 400));  // a fill over the window's edges
        p.setClipRect(QRectF(2000, 2000, 10, 10), Qt::IntersectClip);
        p.setPen(QPen(Qt::blue, 0));
        p.drawLine(QPointF(0, 0), QPointF(1000, 1000));  // nothing is left of the window
        p.restore();
        p.setPen(QPen(Qt::red, 0));
        p.drawLine(QPointF(0, 3000), QPointF(3000, 3000));  // no clip any more
    });
    EXPECT_TRUE(data.contains("PU100,3500;PD1100,3500;")) << data.constData();
    EXPECT_TRUE(data.contains("PU0,1000;PD3000,1000;")) << data.constData();
    EXPECT_FALSE(data.contains("PC3,0,0,255;SP3;PW0.025,3;PU")) << data.constData();
    // The fill's hatching lies inside the window: x from 100 to 1100.
    const QRegularExpression hatching(QStringLiteral("PU(-?\\d+),(\\d+);PD(-?\\d+),\\2;"));
    int hatched = 0;
    for (auto m = hatching.globalMatch(QString::fromLatin1(data.mid(data.indexOf("PC2")))); m.hasNext();) {
        const auto match = m.next();
        if (match.captured(2).toInt() == 1000)
            break;  // the red line
        EXPECT_GE(match.captured(1).toInt(), 100);
        EXPECT_LE(match.captured(3).toInt(), 1100);
        ++hatched;
    }
    EXPECT_NEAR(hatched, 400 / 4, 1);
}

TEST(Hpgl, NewPageOnlyWhilePainting)
{
    HpglDevice device(QSizeF(210, 297));
    EXPECT_FALSE(device.newPage());
    QPainter painter(&device);
    device.setPageSizeMM(QSizeF(297, 210));
    EXPECT_TRUE(device.newPage());
    painter.end();
    EXPECT_EQ(count(device.data(), "PG;"), 2);
    EXPECT_TRUE(device.data().contains("PS8400,11880;"));
    EXPECT_TRUE(device.data().contains("PS11880,8400;"));
}

TEST(Hpgl, SaveReportsAFolderThatCannotHoldTheFile)
{
    const QString file = QDir(testkit::sandboxDir()).filePath(QStringLiteral("plain-file"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const HpglDevice device(QSizeF(10, 10));
    QString error;
    EXPECT_FALSE(device.save(file + QStringLiteral("/x.plt"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// hp2xx reads our files: at true size the drawn extent is the A3 frame, each page a file of its own.
TEST(Hpgl, Hp2xxConvertsEveryPageAtTrueSize)
{
    REQUIRE_TOOL("hp2xx");
    const QString plt = writeSheets(QStringLiteral("three.plt"), 3);
    const QString eps = QDir(testkit::sandboxDir()).filePath(QStringLiteral("three.eps"));
    ASSERT_EQ(testkit::runTool(QStringLiteral("hp2xx"),
                               {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-N"),
                                QStringLiteral("-m"), QStringLiteral("eps"), QStringLiteral("-f"), eps, plt}),
              0);
    const double mm = 72 / 25.4;
    for (const QString& page : {QStringLiteral("three.eps"), QStringLiteral("three.1.eps"),
                                QStringLiteral("three.2.eps")}) {
        const QSizeF box = boundingBox(QDir(testkit::sandboxDir()).filePath(page));
        EXPECT_NEAR(box.width() / mm, 420, 1.0) << page.toStdString();
        EXPECT_NEAR(box.height() / mm, 297, 1.0) << page.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(testkit::sandboxDir()).filePath(QStringLiteral("three.3.eps"))));

    // One page chosen: hp2xx still writes a file per page, and only the chosen one (the third page is
    // the file numbered 2) holds a drawing.
    const QString third = QDir(testkit::sandboxDir()).filePath(QStringLiteral("third.eps"));
    ASSERT_EQ(testkit::runTool(QStringLiteral("hp2xx"),
                               {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-N"),
                                QStringLiteral("-P"), QStringLiteral("3:3"), QStringLiteral("-m"),
                                QStringLiteral("eps"), QStringLiteral("-f"), third, plt}),
              0);
    EXPECT_NEAR(boundingBox(QDir(testkit::sandboxDir()).filePath(QStringLiteral("third.2.eps"))).width() / mm,
                420, 1.0);
}

// hp2xx's raster image of the page shows the pens' colours and the text where they were drawn.
TEST(Hpgl, Hp2xxImageShowsColoursAndText)
{
    REQUIRE_TOOL("hp2xx");
    const QString plt = writeSheets(QStringLiteral("sheet.plt"), 1);
    const QString png = QDir(testkit::sandboxDir()).filePath(QStringLiteral("sheet.png"));
    ASSERT_EQ(testkit::runTool(QStringLiteral("hp2xx"),
                               {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-m"),
                                QStringLiteral("png"), QStringLiteral("-d"), QStringLiteral("50"),
                                QStringLiteral("-f"), png, plt}),
              0);
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_RGB32);
    // 50 dpi: one millimetre is 1.97 pixels; the page's top-left is the image's.
    auto at = [&](double xmm, double ymm) { return QPoint(int(xmm * 50 / 25.4), int(ymm * 50 / 25.4)); };
    const QPoint square = at(300, 100), line = at(110, 200), blank = at(300, 250), text = at(60, 40);
    EXPECT_EQ(rgbAt(image, square.x(), square.y()), 0x0000FFu);
    int red = 0;  // the 1 mm line, give or take the converter's border
    for (int y = line.y() - 6; y <= line.y() + 6; ++y)
        red += rgbAt(image, line.x(), y) == 0xFF0000u ? 1 : 0;
    EXPECT_GE(red, 2);
    EXPECT_EQ(rgbAt(image, blank.x(), blank.y()), 0xFFFFFFu);
    int textInk = 0;
    for (int y = text.y() - 20; y < text.y() + 20; ++y)
        for (int x = text.x() - 30; x < text.x() + 30; ++x)
            textInk += isInk(image, x, y) ? 1 : 0;
    EXPECT_GT(textInk, 30);
}
