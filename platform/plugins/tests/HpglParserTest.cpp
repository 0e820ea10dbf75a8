// Our plot-file reader: commands, encoded polylines, wrappers and damaged input.
#include "platform/plugins/HpglParser.h"

#include <gmock/gmock.h>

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
