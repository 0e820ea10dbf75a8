// The render command on the sample drawing: pixels of the screen road on dark and light backgrounds, line
// weights at two resolutions, and the print road's PDF read by poppler's tools.
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

const QString kSample = testkit::sourceDir() + "/tools/tessmor-render/samples/sample.dxf";

QString out(const QString& name) { return QDir(testkit::sandboxDir()).filePath(name); }

// Renders the sample 400 x 200 pixels. The 200 x 100 drawing then spans 1.98 pixels a unit about (200, 100):
// the red line lies on row 100, the colour-7 line on column 200 above row 80.
QImage render(QStringList flags, const QString& name)
{
    const QString png = out(name);
    QByteArray log;
    flags << QStringLiteral("--size") << QStringLiteral("400x200") << kSample << png;
    EXPECT_EQ(testkit::runTool(TESSMOR_RENDER_PATH, flags, &log), 0) << log.constData();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Rows of the red line crossing one column.
int redRows(const QImage& image, int x)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += at(image, x, y) == 0xFF0000;
    return rows;
}

// A drawing written by the ezdxf `script` (given its path), printed to PDF with `table` (one that
// plot_styles.py writes) and read back by pdftoppm at `dpi`; a null image when a step fails.
QImage printedWithTable(const QString& name, const QString& script, const QString& table, int dpi)
{
    const QString python = "/usr/bin/python3";
    const QString drawing = out(name + ".dxf"), pdf = out(name + ".pdf");
    QByteArray log;
    const bool printed =
        testkit::runTool(python, {testkit::sourceDir() + "/platform/drawkit/tests/fixtures/plot_styles.py", "write",
                                  testkit::sandboxDir()}, &log) == 0
        && testkit::runTool(python, {"-c", script, drawing}, &log) == 0
        && testkit::runTool(TESSMOR_RENDER_PATH, {"--pdf", "--plot-style", out(table), drawing, pdf}, &log) == 0
        && testkit::runTool("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, out(name)}, &log) == 0;
    EXPECT_TRUE(printed) << log.constData();
    return printed ? QImage(out(name + ".png")).convertToFormat(QImage::Format_RGB32) : QImage();
}

}  // namespace

TEST(TessmorRender, PaletteFollowsTheBackground)
{
    struct Case {
        const char* background;
        QRgb expectedBackground, colourSeven;
    } cases[] = {
        {"000000", 0x000000, 0xFFFFFF},  // dark
        {"7F7F7F", 0x7F7F7F, 0xFFFFFF},  // every byte below 0x80: still dark
        {"000080", 0x000080, 0x000000},  // one byte of 0x80: light
        {"FFFFFF", 0xFFFFFF, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background);
        const QImage image = render({"--background", c.background}, QStringLiteral("bg-%1.png").arg(c.background));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(at(image, 200, 150), c.expectedBackground);
        EXPECT_EQ(at(image, 200, 40), c.colourSeven);
        EXPECT_EQ(at(image, 120, 100), 0xFF0000u);
        EXPECT_EQ(at(image, 200 + 2 * 60, 100 + 2 * 25), c.expectedBackground);  // the circle's centre
    }
}

TEST(TessmorRender, LineWeightsScaleWithTheResolutionWhenPlotted)
{
    // 1.00 mm is 3.8 pixels at 96 dpi and 11.8 at 300 dpi; without plot generation lines are one pixel.
    const int thin = redRows(render({"--background", "000000"}, "thin.png"), 120);
    const int at96 = redRows(render({"--plot-generation", "--dpi", "96"}, "lw96.png"), 120);
    const int at300 = redRows(render({"--plot-generation", "--dpi", "300"}, "lw300.png"), 120);
    EXPECT_EQ(thin, 1);
    EXPECT_GE(at96, 3);
    EXPECT_LE(at96, 5);
    EXPECT_GE(at300, 11);
    EXPECT_LE(at300, 13);
}

TEST(TessmorRender, RotatedDrawingRunsUpTheImage)
{
    const QImage image = render({"--rotate"}, "rotated.png");
    EXPECT_EQ(at(image, 200, 60), 0xFF0000u);
    EXPECT_EQ(at(image, 200, 150), 0xFF0000u);
    EXPECT_EQ(at(image, 120, 100), 0x000000u);
}

TEST(TessmorRender, PrintRoadWritesAPdfThatPopplerReads)
{
    REQUIRE_TOOL("pdfinfo");
    REQUIRE_TOOL("pdftoppm");
    const QString pdf = out("sheet.pdf");
    QByteArray log;
    ASSERT_EQ(testkit::runTool(TESSMOR_RENDER_PATH, {"--pdf", "--dpi", "300", kSample, pdf}, &log), 0) << log.constData();
    QByteArray info;
    ASSERT_EQ(testkit::runTool("pdfinfo", {pdf}, &info), 0) << info.constData();
    EXPECT_TRUE(QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.constData();
    ASSERT_EQ(testkit::runTool("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, out("sheet")}, &log), 0);
    const QImage page = QImage(out("sheet.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    int dark = 0, red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            dark += c.red() < 64 && c.green() < 64 && c.blue() < 64;  // colour 7 prints black on white paper
            red += c.red() > 192 && c.green() < 96 && c.blue() < 96;
        }
    EXPECT_GT(dark, 50);
    EXPECT_GT(red, 50);
    EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::white));
}

TEST(TessmorRender, WhatCannotBeDrawnWritesNothing)
{
    QByteArray log;
    EXPECT_EQ(testkit::runTool(TESSMOR_RENDER_PATH, {out("missing.dxf"), out("missing.png")}, &log), 1);
    EXPECT_FALSE(QFile::exists(out("missing.png")));
    EXPECT_EQ(testkit::runTool(TESSMOR_RENDER_PATH, {"--size", "0x5", kSample, out("x.png")}, &log), 2);
}

// A plot style table that cannot be found or read ends the print with the reason, and no page is written.
TEST(TessmorRender, UnreadablePlotStyleTableIsAnError)
{
    const QString damaged = out("damaged.ctb");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec");
    file.close();
    const struct {
        QString table;
        const char* reason;
    } cases[] = {{"/nonexistent.ctb", "/nonexistent.ctb"}, {damaged, "the header's stream length does not fit"}};
    for (const auto& c : cases) {
        const QString pdf = out("styled.pdf");
        QByteArray log;
        EXPECT_EQ(testkit::runTool(TESSMOR_RENDER_PATH, {"--pdf", "--plot-style", c.table, kSample, pdf}, &log), 1)
            << c.table.toStdString();
        EXPECT_TRUE(log.contains(c.reason)) << log.constData();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// A named table prints each entity with the style its plot style name (its own, else its layer's) names:
// two red lines print black and thick ("Thick") and blue ("Blue"); nothing prints red.
TEST(TessmorRender, NamedTablePrintsEachStyleByName)
{
    REQUIRE_TOOL("pdftoppm");
    const QString script =
        "import ezdxf,sys\n"
        "d=ezdxf.new('R2010'); names=d.rootdict['ACAD_PLOTSTYLENAME']\n"
        "def style(name):\n"
        "    p=d.objects.add_placeholder(owner=names.dxf.handle); names[name]=p; return p.dxf.handle\n"
        "blue=d.layers.add('BLUE'); blue.dxf.plotstyle_handle=style('Blue')\n"
        "m=d.modelspace()\n"
        "m.add_line((0,0),(100,0),dxfattribs={'color':1,'plotstyle_handle':style('Thick')})\n"
        "m.add_line((0,50),(100,50),dxfattribs={'color':1,'layer':'BLUE'})\n"
        "d.saveas(sys.argv[1])\n";
    const QImage page = printedWithTable("named", script, "three.stb", 50);
    ASSERT_FALSE(page.isNull());
    QList<int> darkRows, blueRows;
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0, blue = 0;
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            dark += c.red() < 64 && c.green() < 64 && c.blue() < 64;
            blue += c.blue() > 192 && c.red() < 96 && c.green() < 96;
            red += c.red() > 192 && c.green() < 96 && c.blue() < 96;
        }
        if (dark > 50)
            darkRows << y;
        if (blue > 50)
            blueRows << y;
    }
    EXPECT_EQ(red, 0) << "no entity prints as \"Normal\"";
    ASSERT_FALSE(darkRows.isEmpty());
    ASSERT_FALSE(blueRows.isEmpty());
    EXPECT_GT(darkRows.back(), blueRows.back()) << "the thick line is the lower one";
    EXPECT_GT(darkRows.size(), blueRows.size()) << "1 mm against the object's thin line";
}

// A style's line type and fill style print: the dashed style's line has gaps along it, the crosshatched
// style's filled square is lines with paper between them, neither solid.
TEST(TessmorRender, LineTypeAndFillStyleOfAStylePrint)
{
    REQUIRE_TOOL("pdftoppm");
    const QString script = "import ezdxf,sys\n"
                           "d=ezdxf.new('R2010'); m=d.modelspace()\n"
                           "m.add_line((0,0),(100,0),dxfattribs={'color':1})\n"
                           "m.add_solid([(0,20),(100,20),(0,70),(100,70)],dxfattribs={'color':2})\n"
                           "d.saveas(sys.argv[1])\n";
    const QImage page = printedWithTable("patterned", script, "patterned.ctb", 100);
    ASSERT_FALSE(page.isNull());
    auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    int lineRow = -1;  // the drawing's lowest row: the line
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width() && lineRow != y; ++x)
            if (dark(x, y))
                lineRow = y;
    ASSERT_GE(lineRow, 2);
    QList<bool> inked;  // columns the line inks
    for (int x = 0; x < page.width(); ++x)
        inked << (dark(x, lineRow) || dark(x, lineRow - 1) || dark(x, lineRow - 2));
    const qsizetype first = inked.indexOf(true), last = inked.lastIndexOf(true);
    ASSERT_GE(first, 0);
    int gaps = 0;
    for (qsizetype x = first + 1; x <= last; ++x)
        gaps += inked[x - 1] && !inked[x];
    EXPECT_GE(gaps, 5) << "the dashed line has gaps";
    QRect area;  // the filled square: everything inked well above the line
    for (int y = 0; y < lineRow - 10; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (dark(x, y))
                area |= QRect(x, y, 1, 1);
    ASSERT_GT(area.width(), 20);
    const QRect inside = area.adjusted(area.width() / 5, area.height() / 5, -area.width() / 5, -area.height() / 5);
    int inkedPixels = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            inkedPixels += dark(x, y);
    const double share = double(inkedPixels) / (inside.width() * inside.height());
    EXPECT_GT(share, 0.05) << "the pattern is drawn";
    EXPECT_LT(share, 0.7) << "the fill is a pattern, not solid";
}
