// Our plot-file reader: commands, encoded polylines, wrappers and damaged input.
#include "platform/plugins/HpglParser.h"
#include "platform/testkit/TestEnv.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

using plugins::HpglResult;
using plugins::parseHpgl;

// An HP-GL/2 encoded number (base 64, terminal digit last).
QByteArray encoded(int value)
{
    quint32 n = value < 0 ? (quint32(-value) << 1) | 1 : quint32(value) << 1;
    QByteArray out;
    while (n >= 32) {
        out.append(char(63 + (n & 31)));
        n >>= 5;
    }
    out.append(char(95 + n));
    return out;
}

QByteArray encoded7(const QList<int>& values)
{
    QByteArray out = "7";
    for (int v : values)
        out += encoded(v);
    return out;
}

TEST(HpglParser, PenMovesBecomeMillimetrePolylines)
{
    const struct {
        const char* name;
        QByteArray input;
        QList<QPolygonF> paths;
    } cases[] = {
        {"absolute", "IN;SP1;PU0,0;PD400,0,400,400;PU;", {QPolygonF{{0, 0}, {10, 0}, {10, 10}}}},
        {"relative", "IN;SP1;PA40,40;PR;PD40,0;PD0,40;PU;", {QPolygonF{{1, 1}, {2, 1}, {2, 2}}}},
        {"two strokes", "IN;PU0,0;PD40,0;PU80,0;PD120,0;", {QPolygonF{{0, 0}, {1, 0}}, QPolygonF{{2, 0}, {3, 0}}}},
        {"pen 0 draws nothing", "IN;SP0;PD400,0;", {}},
        {"PCL and PJL wrapper", "\x1b%-12345X@PJL ENTER LANGUAGE=HPGL2\n\x1b" "E\x1b%0BIN;PD40,0;\x1b%0A\x1b%-12345X",
         {QPolygonF{{0, 0}, {1, 0}}}},
        {"rectangle", "IN;PA40,40;EA80,120;", {QPolygonF{{1, 1}, {2, 1}, {2, 3}, {1, 3}}}},
        {"user units onto P1-P2", "IN;IP400,400,800,800;SC0,10,0,10;PA0,0;PD10,0;PR0,5;",
         {QPolygonF{{10, 10}, {20, 10}, {20, 15}}}},
        {"isotropic, centred", "IN;IP0,0,800,400;SC0,10,0,10,1;PA0,0;PD10,10;", {QPolygonF{{5, 0}, {15, 10}}}},
        {"point factor", "IN;IP40,0;SC0,4,0,4,2;PA10,10;PD20,10;", {QPolygonF{{2, 1}, {3, 1}}}},
        {"scaling off again", "IN;IP0,0,400,400;SC0,1,0,1;SC;PA0,0;PD40,0;", {QPolygonF{{0, 0}, {1, 0}}}},
        {"encoded 7-bit polyline", "IN;SP1;PE" + encoded7({}) + "=" + encoded(40) + encoded(0) + encoded(40)
                                       + encoded(0) + encoded(0) + encoded(-40) + ";",
         {QPolygonF{{0, 0}, {1, 0}, {2, 0}, {2, -1}}}},  // pen down from the start: no '<'
    };
    for (const auto& c : cases) {
        const HpglResult r = parseHpgl(c.input);
        ASSERT_EQ(r.scene.paths().size(), c.paths.size()) << c.name;
        for (qsizetype i = 0; i < c.paths.size(); ++i)
            EXPECT_EQ(r.scene.paths()[i].points, c.paths[i]) << c.name;
    }
}

TEST(HpglParser, CirclesArcsLabelsAndWidths)
{
    const HpglResult r = parseHpgl("IN;SP2;PW0.5;PA400,400;CI40;PU800,0;PD;AA800,400,90;PU;"
                                   "DT$;SI0.2,0.5;PA0,80;LBAB\xB1\xEA\xCC\xE2$;");
    ASSERT_EQ(r.scene.paths().size(), 2);
    const plugins::ScenePath& circle = r.scene.paths()[0];
    EXPECT_TRUE(circle.closed);
    EXPECT_EQ(circle.colour, qRgb(255, 0, 0));
    EXPECT_DOUBLE_EQ(circle.width, 0.5);
    EXPECT_NEAR(circle.points.boundingRect().width(), 2.0, 1e-9);  // radius 1 mm
    const QPointF arcEnd = r.scene.paths()[1].points.last();  // quarter turn round (20,10) from (20,0)
    EXPECT_NEAR(arcEnd.x(), 30, 1e-9);
    EXPECT_NEAR(arcEnd.y(), 10, 1e-9);
    ASSERT_EQ(r.scene.texts().size(), 1);
    EXPECT_EQ(r.scene.texts()[0].text, QStringLiteral("AB标题"));  // GBK label
    EXPECT_DOUBLE_EQ(r.scene.texts()[0].height, 5);
    EXPECT_EQ(r.scene.texts()[0].position, QPointF(0, 2));
}

TEST(HpglParser, SettingsScaleAndTurnThePlot)
{
    const HpglResult r = parseHpgl("IN;PD100,0;", {100, true});
    ASSERT_EQ(r.scene.paths().size(), 1);
    EXPECT_EQ(r.scene.paths()[0].points.last(), QPointF(0, 1));
}

double lengthOf(const QPolygonF& line)
{
    double total = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        total += QLineF(line[i - 1], line[i]).length();
    return total;
}

// Polygon mode fills what it gathered (FP) and edges it closed (EP); rectangles and wedges fill by the fill
// type: hatched lines, shading or solid.
TEST(HpglParser, PolygonsAndAreasAreFilledByTheFillType)
{
    const HpglResult triangle = parseHpgl("IN;SP1;PA0,0;PM0;PD400,0,200,400;PM2;FP;EP;");
    ASSERT_EQ(triangle.scene.paths().size(), 2);
    const plugins::ScenePath& fill = triangle.scene.paths()[0];
    EXPECT_TRUE(fill.filled);
    EXPECT_EQ(fill.points, (QPolygonF{{0, 0}, {10, 0}, {5, 10}}));
    const plugins::ScenePath& edge = triangle.scene.paths()[1];
    EXPECT_TRUE(edge.closed);
    EXPECT_FALSE(edge.filled);
    EXPECT_EQ(edge.points, fill.points);

    // Two rings of one polygon (a pen-up move between them) fill as one area with a hole.
    const HpglResult ring = parseHpgl("IN;PA0,0;PM0;PD400,0,400,400,0,400,0,0;PU100,100;PD300,100,300,300,100,300;PM2;FP;");
    ASSERT_EQ(ring.scene.paths().size(), 1);
    EXPECT_EQ(ring.scene.paths()[0].rings.size(), 1);

    const HpglResult wedge = parseHpgl("IN;PA400,400;WG40,0,90;");
    ASSERT_EQ(wedge.scene.paths().size(), 1);
    EXPECT_TRUE(wedge.scene.paths()[0].filled);
    EXPECT_EQ(wedge.scene.paths()[0].points.first(), QPointF(10, 10));
    const QRectF quarter = wedge.scene.paths()[0].points.boundingRect();
    EXPECT_NEAR(quarter.width(), 1, 1e-9);
    EXPECT_NEAR(quarter.height(), 1, 1e-9);

    // Parallel lines 1 mm apart across a 10 mm square: nine inside it (the edges' own lines may touch).
    const HpglResult hatched = parseHpgl("IN;FT3,40,0;PA0,0;RA400,400;");
    EXPECT_GE(hatched.scene.paths().size(), 9);
    EXPECT_LE(hatched.scene.paths().size(), 11);
    for (const plugins::ScenePath& line : hatched.scene.paths()) {
        EXPECT_FALSE(line.filled);
        EXPECT_EQ(line.points.size(), 2);
        EXPECT_DOUBLE_EQ(line.points[0].y(), line.points[1].y());
    }
    EXPECT_GT(parseHpgl("IN;FT4,40,45;PA0,0;RA400,400;").scene.paths().size(), 20);

    const HpglResult shaded = parseHpgl("IN;SP2;FT10,50;PA0,0;RA400,400;");
    ASSERT_EQ(shaded.scene.paths().size(), 1);
    EXPECT_EQ(shaded.scene.paths()[0].colour, qRgb(255, 127, 127));
}

// Line types as dashes of their pattern: a share of P1-P2's diagonal or millimetres, fixed or fitted to
// each segment; LT alone draws solid again.
TEST(HpglParser, LineTypesDrawTheirDashes)
{
    const struct {
        const char* name;
        QByteArray input;
        int pieces;
        double dash;  // millimetres of the first piece
    } cases[] = {
        {"millimetres", "IN;LT2,4,1;PA0,0;PD1600,0;", 10, 2},
        {"share of P1-P2", "IN;IP0,0,3000,4000;LT2,10;PA0,0;PD1600,0;", 4, 6.25},
        {"long dash", "IN;LT3,10,1;PA0,0;PD1600,0;", 4, 7},
        {"dots", "IN;LT1,4,1;PA0,0;PD1600,0;", 10, 0},
        {"adaptive", "IN;LT-2,15,1;PA0,0;PD1600,0;", 4, 40.0 / 3 / 4},
        {"dots at the points", "IN;LT0;PA0,0;PD1600,0,1600,400;", 3, 0},
        {"solid again", "IN;LT2,4,1;LT;PA0,0;PD1600,0;", 1, 40},
    };
    for (const auto& c : cases) {
        const HpglResult r = parseHpgl(c.input);
        ASSERT_EQ(r.scene.paths().size(), c.pieces) << c.name;
        EXPECT_NEAR(lengthOf(r.scene.paths()[0].points), c.dash, 1e-9) << c.name;
    }
    // A dash runs on round a corner, and an edged rectangle closes its last side.
    const HpglResult corner = parseHpgl("IN;LT2,4,1;PA0,0;PD40,0,40,80;");
    ASSERT_EQ(corner.scene.paths().size(), 1);
    EXPECT_EQ(corner.scene.paths()[0].points, (QPolygonF{{0, 0}, {1, 0}, {1, 1}}));
    double edged = 0;
    const HpglResult rectangle = parseHpgl("IN;LT2,4,1;PA0,0;EA400,400;");
    for (const plugins::ScenePath& p : rectangle.scene.paths())
        edged += lengthOf(p.points);
    EXPECT_NEAR(edged, 20, 1e-9);
}

// hp2xx's picture (100 dpi) of a plot file: the separate dark runs along the row or column through the
// middle of the drawing, each dash and dot one.
int Hp2xxRuns(const QByteArray& plot, bool alongRow)
{
    const QTemporaryDir folder(QStringLiteral("/tmp/hp2xx-XXXXXX"));
    QFile file(folder.filePath("in.plt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(plot) != plot.size())
        return -1;
    file.close();
    if (testkit::runTool("hp2xx", {"-q", "-m", "pbm", "-d", "100", "-f", folder.filePath("o.pbm"), file.fileName()}) != 0)
        return -1;
    const QImage picture = QImage(folder.filePath("o.pbm")).convertToFormat(QImage::Format_Grayscale8);
    const int length = alongRow ? picture.width() : picture.height();
    int runs = 0;
    bool dark = false;
    for (int i = 0; i < length; ++i) {
        const bool here = (alongRow ? picture.pixelColor(i, picture.height() / 2) : picture.pixelColor(picture.width() / 2, i))
                              .lightness() < 128;
        runs += here && !dark;
        dark = here;
    }
    return runs;
}

// Line types and hatching as hp2xx draws the same file: as many dashes and dots along a 200 mm line, and as
// many hatch lines across a 40 mm square (its two edges besides). (hp2xx measures the spacing of oblique
// hatching along an axis, where the reference measures it across the lines.)
TEST(HpglParser, DashesAndHatchesAsHp2xxDrawsThem)
{
    REQUIRE_TOOL("hp2xx");
    for (const char* type : {"1,5,1", "2,4,1", "3,10,1", "4,10,1", "5,10,1", "6,10,1", "7,10,1", "8,10,1", "-2,15,1"}) {
        const QByteArray plot = QByteArray("IN;SP1;LT") + type + ";PU0,0;PD8000,0;";
        EXPECT_EQ(parseHpgl(plot).scene.paths().size(), Hp2xxRuns(plot, true)) << type;
    }
    for (const bool vertical : {false, true}) {
        // Lines through the origin 2.5 mm apart: none on the square's edges.
        const QByteArray plot =
            QByteArray("IN;SP1;PU50,50;EA1650,1650;FT3,100,") + (vertical ? "90" : "0") + ";RA1650,1650;";
        EXPECT_EQ(parseHpgl(plot).scene.paths().size() - 1 + 2, Hp2xxRuns(plot, vertical)) << vertical;
    }
}

TEST(HpglParser, TurnsAndLabelOrigins)
{
    // RO90 turns the plot a quarter anticlockwise.
    EXPECT_EQ(parseHpgl("IN;RO90;PA0,0;PD400,0;").scene.paths()[0].points.last(), QPointF(0, 10));
    EXPECT_EQ(parseHpgl("IN;RO180;PA0,0;PD400,0;").scene.paths()[0].points.last(), QPointF(-10, 0));

    // After a label the pen stands at its end: three characters 1.5 widths apart.
    const HpglResult moved = parseHpgl("IN;SI0.5,1;PA0,0;LBABC\x03;PD;PR0,-400;");
    ASSERT_EQ(moved.scene.paths().size(), 1);
    EXPECT_EQ(moved.scene.paths()[0].points.first(), QPointF(22.5, 0));

    const struct {
        int origin;
        double justify;
        QPointF baseline;  // text 10 mm high and 5 mm wide at (0, 0)
    } origins[] = {
        {1, 0, {0, 0}}, {2, 0, {0, -5}}, {3, 0, {0, -10}}, {5, 0.5, {0, -5}}, {9, 1, {0, -10}},
        {11, 0, {2.5, 5}}, {16, 0.5, {0, -15}}, {17, 1, {-2.5, 5}},
    };
    for (const auto& o : origins) {
        const HpglResult r = parseHpgl(QByteArray("IN;SI0.5,1;LO") + QByteArray::number(o.origin) + ";LBX\x03;");
        ASSERT_EQ(r.scene.texts().size(), 1) << o.origin;
        const plugins::SceneText& text = r.scene.texts()[0];
        EXPECT_EQ(text.position, QPointF(0, 0)) << o.origin;
        EXPECT_DOUBLE_EQ(text.justify, o.justify) << o.origin;
        EXPECT_NEAR(text.baseline.x(), o.baseline.x(), 1e-9) << o.origin;
        EXPECT_NEAR(text.baseline.y(), o.baseline.y(), 1e-9) << o.origin;
    }
}

// Each command is bounded, and so is the file: many small commands that each draw hundreds of points end
// the reading instead of taking gigabytes.
TEST(HpglParser, WhatAFileDrawsIsBounded)
{
    QByteArray circles = "IN;SP1;PU1000,1000;";
    for (int i = 0; i < 400000; ++i)
        circles += "CI5,1e-9;";
    const HpglResult r = parseHpgl(circles);
    EXPECT_TRUE(r.overBudget);
    qsizetype points = 0;
    for (const plugins::ScenePath& p : r.scene.paths())
        points += p.points.size();
    EXPECT_LE(points, 2 * circles.size());
    EXPECT_FALSE(parseHpgl("IN;SP1;PU1000,1000;CI5,1e-9;CI5;PD2000,2000;").overBudget);
}

TEST(HpglParser, DamagedInputIsSkippedNotTrusted)
{
    EXPECT_EQ(parseHpgl("no commands here 123").commands, 0);
    const HpglResult huge = parseHpgl("IN;PD99999999999999999999,0;CI1,0.0000001;AA0,0,1e9;LB");
    EXPECT_GT(huge.commands, 0);
    for (const plugins::ScenePath& p : huge.scene.paths())
        EXPECT_LE(p.points.size(), 1000);  // arcs and circles are never split beyond reason
    EXPECT_EQ(parseHpgl("IN;PE=\xff\xff;").scene.paths().size(), 0);
    EXPECT_EQ(parseHpgl("IN;ZZ1,2,3;PD40,0;").skippedCommands, 1);
}

}  // namespace
