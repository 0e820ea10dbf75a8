// The drawing side of the symbol library: placement, colours, dashes, arcs, texts, fonts and the
// records of a collecting pass, checked against device calls recorded exactly.
#include "symbrel/FontCache.h"
#include "symbrel/Numeric.h"
#include "symbrel/OutputState.h"
#include "symbrel/SymbolTemplate.h"
#include "TemplateFixture.h"

#include "platform/canvas/DeviceContext.h"
#include "platform/canvas/RecordingDevice.h"

#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <tuple>

using canvas::DrawCall;
using symbrel::PlacementTransform;

namespace {

// Runs the drawing code on a recording device and returns the calls it made. The inner block ends
// the context and the painter before the calls are read.
QList<DrawCall> record(const std::function<void(canvas::DeviceContext&)>& draw)
{
    canvas::RecordingDevice device(QSize(2000, 2000), 96);
    {
        QPainter painter(&device);
        canvas::DeviceContext dc(painter);
        draw(dc);
    }
    return device.calls();
}

// Builds the matrix through a throwaway template, so the primitives can be tested without loading
// or showing a symbol. k is the scale, and x and y are where template point (0, 0) lands.
PlacementTransform placed(float x, float y, float k, int angle)
{
    CSymbolTemplate t;
    t.m_fScale = k;
    t.m_nPlacementAngle = angle;
    PlacementTransform m;
    t.BuildPlacementTransform(m, x, y, k);
    return m;
}

// Keeps only the polyline calls, in drawing order, and joins their point lists into one.
QList<QPolygonF> polylines(const QList<DrawCall>& calls)
{
    QList<QPolygonF> result;
    for (const DrawCall& c : calls)
        if (c.kind == DrawCall::Kind::Polyline)
            result += c.points;
    return result;
}

CSymbolLine line(float x1, float y1, float x2, float y2, int style)
{
    CSymbolLine l;
    l.m_fStartX = x1, l.m_fStartY = y1, l.m_fEndX = x2, l.m_fEndY = y2;
    // Flags must be cleared: a new line carries 0xF0, which marks a bound that is not drawn. A
    // width of 64 is a quarter of a unit.
    l.m_nFlags = 0, l.m_nLineStyle = uint8_t(style), l.m_nWidth = 64;
    return l;
}

// Angles are in degrees. The flags used by the tests are 0x100, which swaps start and end, and
// 0x400, which makes a full circle.
CSymbolArc arc(float cx, float cy, float r, float s, float e, uint32_t flags, int style)
{
    CSymbolArc a;
    a.m_fCentreX = cx, a.m_fCentreY = cy, a.m_fRadius = r, a.m_fStartAngle = s, a.m_fEndAngle = e;
    a.m_nFlags = flags, a.m_nLineStyle = uint8_t(style);
    return a;
}

}  // namespace

TEST(Placement, QuarterTurnsMapTemplatePointsAsTheirMatrices)
{
    struct Case {
        int angle;
        SymbolPointF x10, y10;  // images of (10, 0) and (0, 10) at k = 2, point (100, 50)
    };
    // With x and y scaled by 2, a quarter turn maps (x, y) to (100 - y, 50 + x). So (10, 0) lands
    // on (100, 70) and (0, 10) on (80, 50).
    for (const Case& c : {Case{0, {120, 50}, {100, 70}}, Case{90, {100, 70}, {80, 50}},
                          Case{180, {80, 50}, {100, 30}}, Case{270, {100, 30}, {120, 50}}}) {
        const PlacementTransform t = placed(100, 50, 2, c.angle);
        EXPECT_EQ(t.angle, c.angle);
        EXPECT_FLOAT_EQ(t.map(10, 0).x, c.x10.x) << c.angle;
        EXPECT_FLOAT_EQ(t.map(10, 0).y, c.x10.y) << c.angle;
        EXPECT_FLOAT_EQ(t.map(0, 10).x, c.y10.x) << c.angle;
        EXPECT_FLOAT_EQ(t.map(0, 10).y, c.y10.y) << c.angle;
    }
    // Other angles leave the matrix empty; placing turns them into 0 first.
    const PlacementTransform odd = placed(100, 50, 2, 45);
    // Even the insertion point is missing from an empty matrix, so the result is 0 and not 100.
    EXPECT_FLOAT_EQ(odd.map(10, 10).x, 0);
    EXPECT_EQ(symbrel::placementAngle(45), 0);
    EXPECT_EQ(symbrel::placementAngle(270), 270);
}

TEST(Placement, DeviceCoordinatesRoundHalvesDown)
{
    CSymbolTemplate t;
    t.m_fScale = 5, t.m_fOffsetX = 10, t.m_fOffsetY = 20;
    // 1.5 x 5 + 10 = 17.5 goes down to 17, while 1.52 gives 17.6 and goes up to 18.
    EXPECT_EQ(t.ToDeviceX(1.5f), 17);
    EXPECT_EQ(t.ToDeviceY(0.5f), 22);
    EXPECT_EQ(t.ToDeviceX(1.52f), 18);
    EXPECT_EQ(t.ToDeviceY(-4.5f), -3);  // -2.5 rounds to -3
}

TEST(Colours, RulesOfSwitchBackgroundsPaletteAndComplement)
{
    // Colours hold red in the low byte, so 0x0000FF is red and 0xFF0000 blue. Small values are
    // palette indexes instead, and the two backgrounds can change the outcome for a colour equal
    // to them.
    struct Case {
        char sw;
        uint32_t backA, backB;
        int32_t colour;
        int mode;
        uint32_t expected;
    };
    const uint32_t grey = 0xC0C0C0;
    const Case cases[] = {
        {'n', grey, grey, 0x0000FF, 1, 0x0000FF},   // an RGB colour as it is
        {'n', grey, grey, 0x0000FF, 0, 0},          // colour mode off: black
        {'y', grey, grey, 0x0000FF, 1, 0},          // switch 'y': black
        {'n', 0, grey, 0, 1, 0xFFFFFF},             // black on a black background turns white
        {'n', 1, grey, 0, 1, 0xFFFFFF},
        {'n', grey, grey, 0, 1, 0},
        {'n', grey, grey, 2, 1, 0x000080},          // palette index 2: entry 1, dark red
        {'n', grey, grey, 8, 1, 0x808080},          // index 8: entry 12
        {'n', grey, grey, 16, 1, 0xFFFFFF},         // index 16: entry 19
        {'n', 5, grey, 5, 1, 0},                    // equal to background A: index 1, entry 0
        {'n', 1, grey, 1, 1, 0xFFFFFF},             // background A is 1: index 16
        {'n', grey, grey, -7, 1, 0},                // negative: black
        {'n', grey, 0x123456, 0x123456, 1, 0xEDCBA9},  // equal to background B: its complement
    };
    for (const Case& c : cases) {
        // The primitive only points at the context, so the context must stay alive until the
        // colour is resolved.
        const SymbolColourContext context{c.sw, c.backA, c.backB};
        CSymbolLine p;
        p.m_nColour = c.colour;
        p.m_pColourContext = &context;
        EXPECT_EQ(symbrel::ResolveColour(p, c.mode), c.expected) << c.colour << " on " << c.backA;
    }
    // Indexes 17 and 18 give black, and so does index 14 once the switch is 'y'.
    EXPECT_EQ(symbrel::PaletteColour(17, 'n'), 0u);
    EXPECT_EQ(symbrel::PaletteColour(18, 'n'), 0u);
    EXPECT_EQ(symbrel::PaletteColour(14, 'y'), 0u);
    EXPECT_EQ(symbrel::PaletteColour(14, 'n'), 0xFF00FFu);  // entry 17
}

TEST(LineOutput, DashPatternsWalkInTemplateUnits)
{
    struct Case {
        int style;
        float length;
        QList<QPolygonF> dashes;
    };
    // Style 2 repeats a dash of 5 and a gap of 2. Style 3 repeats 10, gap 2, 1, gap 2, and style 4
    // has a second short dash of 1 before it starts again. The end of the line cuts the last dash:
    // in style 3 the long dash starting at 15 stops at 20 instead of 25.
    const Case cases[] = {
        {0, 6, {QPolygonF{QPointF(0, 0), QPointF(6, 0)}}},
        {1, 6, {QPolygonF{QPointF(0, 0), QPointF(6, 0)}}},
        {2, 6, {QPolygonF{QPointF(0, 0), QPointF(5, 0)}}},  // dash to 5, gap to 6, done
        {2, 12, {QPolygonF{QPointF(0, 0), QPointF(5, 0)}, QPolygonF{QPointF(7, 0), QPointF(12, 0)}}},
        {3, 20, {QPolygonF{QPointF(0, 0), QPointF(10, 0)}, QPolygonF{QPointF(12, 0), QPointF(13, 0)},
                 QPolygonF{QPointF(15, 0), QPointF(20, 0)}}},
        {4, 18, {QPolygonF{QPointF(0, 0), QPointF(10, 0)}, QPolygonF{QPointF(12, 0), QPointF(13, 0)},
                 QPolygonF{QPointF(15, 0), QPointF(16, 0)}}},
        {7, 6, {}},  // unknown styles draw nothing
    };
    // Scale 1 at the origin makes device units equal template units, so the expected points can be
    // read straight from the pattern.
    const PlacementTransform t = placed(0, 0, 1, 0);
    for (const Case& c : cases) {
        CSymbolLine l = line(0, 0, c.length, 0, c.style);
        // Output returns 1 even for the unknown style that leaves no call.
        const QList<DrawCall> calls = record([&](canvas::DeviceContext& dc) { EXPECT_EQ(l.Output(&dc, t, 1, 1), 1); });
        EXPECT_EQ(polylines(calls), c.dashes) << "style " << c.style;
    }
}

TEST(LineOutput, WidthsRoundingAndRecords)
{
    // At 90 degrees and scale 5, the end (1.1, 3) maps to x = 10 - 15 = -5 and y = 20 + 5.5 =
    // 25.5.
    const PlacementTransform t = placed(10, 20, 5, 90);
    CSymbolLine l = line(1.1f, 0, 1.1f, 3, 7);
    l.m_nWidth = 0;  // counts as half a unit
    l.m_nColour = 0x00FF00;
    // A null device with a last argument of 0 collects a record in m_out; a device with 1 draws.
    EXPECT_EQ(l.Output(nullptr, t, 1, 0), 1);
    // Records keep unrounded device points, the style and the width in template units.
    EXPECT_FLOAT_EQ(l.m_out.x1, 10);
    EXPECT_FLOAT_EQ(l.m_out.y1, 25.5f);
    EXPECT_FLOAT_EQ(l.m_out.x2, -5);
    EXPECT_EQ(l.m_out.lineStyle, 7);
    // The record keeps the stored 0. The half unit is applied only to the pen when drawing.
    EXPECT_FLOAT_EQ(l.m_out.width, 0);
    EXPECT_EQ(l.m_out.colour, 0x00FF00u);

    // Style 7 was good enough for a record but draws nothing, so a solid style is needed here.
    l.m_nLineStyle = 0;
    const QList<DrawCall> calls = record([&](canvas::DeviceContext& dc) { l.Output(&dc, t, 1, 1); });
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].points[0], (QPolygonF{QPointF(10, 25), QPointF(-5, 25)}));  // 25.5 rounds down
    EXPECT_DOUBLE_EQ(calls[0].pen.widthF(), 2);  // RoundToInt(5 x 0.5)
    EXPECT_EQ(calls[0].pen.color(), QColor(0, 255, 0));

    CSymbolLine bound = line(0, 0, 5, 5, 0);
    bound.m_nFlags = 0xF0;  // a bound that is not drawn
    // Flags of 0xF0 make both passes return 0, and the drawing pass leaves no call.
    EXPECT_EQ(bound.Output(nullptr, t, 1, 0), 0);
    EXPECT_TRUE(record([&](canvas::DeviceContext& dc) { EXPECT_EQ(bound.Output(&dc, t, 1, 1), 0); }).isEmpty());
}

TEST(LineOutput, FarDashedLinesDrawSolidInsteadOfWalkingForEver)
{
    // Each step of style 2 covers 7 units, so walking 1e30 units would take over 1e29 steps. The
    // tiny scale brings the end back to 1e30 x 1e-27 = 1000 on the device.
    CSymbolLine l = line(0, 0, 1e30f, 0, 2);
    const QList<DrawCall> calls = record([&](canvas::DeviceContext& dc) { l.Output(&dc, placed(0, 0, 1e-27f, 0), 1, 1); });
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].points[0].last(), QPointF(1000, 0));
}

TEST(ArcOutput, SegmentCounts)
{
    struct Case {
        float r, s, e;
        uint32_t flags;
        int segments;
    };
    // The count comes from twice the radius times the sweep in radians. With radius 10, start 90
    // and end 0, the end counts as 360: 20 x 4.712 = 94.2, rounded and plus one is 95, and the
    // nearest whole dozen is 96. The quarter circle of radius 1 needs only 4 and is not rounded to
    // dozens.
    const Case cases[] = {
        {100, 0, 90, 0, 312},      // RoundToInt(314.16) + 1 = 315, whole dozens: 312
        {1, 0, 90, 0, 4},          // RoundToInt(3.14) + 1
        {1, 0, 0, 0x400, 12},      // full circle 0 to 359.99: 13 becomes 12
        {10, 90, 0, 0, 12 * RoundToInt(float(RoundToInt(20 * 4.712389f) + 1) / 12)},  // 90 to 360
        {10, 90, 0, 0x100, 36},    // swapped: 0 to 90, RoundToInt(31.4) + 1 = 32, whole dozens: 36
    };
    const PlacementTransform t = placed(500, 500, 20, 0);  // chords long enough to stay apart when rounded
    for (const Case& c : cases) {
        CSymbolArc a = arc(0, 0, c.r, c.s, c.e, c.flags, 0);
        // Each chord is a separate device call, so the number of calls is the number of segments.
        EXPECT_EQ(record([&](canvas::DeviceContext& dc) { a.Output(&dc, t, 1, 1); }).size(), c.segments)
            << c.r << " " << c.s << " " << c.e;
    }
}

TEST(ArcOutput, DashedArcsAndPointsBeyondTheDevice)
{
    // Radius 10, 0 to 90: dashes of 5 x 5.73 degrees, gaps of 2 x 5.73, the last dash cut at 90.001.
    CSymbolArc a = arc(50, 50, 10, 0, 90, 0, 2);
    const QList<DrawCall> calls = record([&](canvas::DeviceContext& dc) { a.Output(&dc, placed(0, 0, 10, 0), 1, 1); });
    // A full dash is 0.5 radians: 20 x 0.5 + 1 = 11 chords. The third begins near 80.2 degrees and
    // has only 9.8 left, about 0.171 radians, which gives 3 + 1 = 4.
    ASSERT_EQ(calls.size(), 11 + 11 + 4);
    EXPECT_EQ(calls[0].points[0].first(), QPointF(600, 500));
    // The arc ends above its centre, at y = 500 - 100: angles run anticlockwise on a device whose
    // y points down.
    EXPECT_EQ(calls.last().points[0].last(), QPointF(500, 400));
    // Chord 10 is the last of the first dash and chord 11 opens the second, so the space between
    // them is the gap.
    const QPointF gapStart = calls[10].points[0].last(), dashStart = calls[11].points[0].first();
    EXPECT_NEAR(QLineF(gapStart, dashStart).length(), 20, 0.5);  // a gap of two units

    // Points whose device coordinates pass 32767 are not drawn to.
    CSymbolArc far = arc(0, 0, 10, 0, 180, 0, 0);
    const int inside = record([&](canvas::DeviceContext& dc) { far.Output(&dc, placed(0, 0, 10, 0), 1, 1); }).size();
    // The radius is 100 device units, so the right side would reach 32800. Only the chords on that
    // side drop out, and the rest of the arc is still drawn.
    const int beyond = record([&](canvas::DeviceContext& dc) { far.Output(&dc, placed(32700, 0, 10, 0), 1, 1); }).size();
    EXPECT_EQ(inside, 60);
    EXPECT_LT(beyond, inside);
    EXPECT_GT(beyond, 0);

    // An arc of a radius far beyond any symbol draws a bounded number of chords.
    CSymbolArc huge = arc(0, 0, 1e7f, 0, 0, 0x400, 0);
    // Twice the full sweep at this radius would ask for over 125 million chords. On the device the
    // radius is 30000, inside the coordinate limit, so the bound on the count is what keeps the
    // number down.
    const qsizetype chords = record([&](canvas::DeviceContext& dc) { huge.Output(&dc, placed(0, 0, 0.003f, 0), 1, 1); }).size();
    EXPECT_LE(chords, 12 * 8192);
    EXPECT_GT(chords, 12 * 7500);

    // Collecting keeps the template's angles and flags and scales the radius.
    CSymbolArc c = arc(1, 2, 3, 30, 60, 0x100, 0);
    c.Output(nullptr, placed(10, 10, 2, 0), 1, 0);
    // 10 + 2 x 1 = 12 for the centre and 2 x 3 = 6 for the radius. The swap flag is recorded but
    // not applied to the angles.
    EXPECT_FLOAT_EQ(c.m_out.centreX, 12);
    EXPECT_FLOAT_EQ(c.m_out.radius, 6);
    EXPECT_FLOAT_EQ(c.m_out.startAngle, 30);
    EXPECT_EQ(c.m_out.flags, 0x100u);
}

TEST(FillOutput, RegionsOfThreePointsAndMore)
{
    CSymbolFillRegion f;
    f.m_nPointCount = 2;
    f.m_points = {{0, 0}, {10, 0}};
    // Two points enclose no area, so neither pass produces anything.
    EXPECT_EQ(f.Output(nullptr, placed(0, 0, 2, 0), 1, 0), 0);
    EXPECT_TRUE(record([&](canvas::DeviceContext& dc) { f.Output(&dc, placed(0, 0, 2, 0), 1, 1); }).isEmpty());

    f.m_nPointCount = 3;
    // The count and the point list are separate fields and must be changed together.
    f.m_points.append({0, 10});
    f.m_nColour = 0xFF0000;
    f.Output(nullptr, placed(0, 0, 2, 0), 1, 0);
    EXPECT_EQ(f.m_out.pointCount, 3);
    EXPECT_FLOAT_EQ(f.m_out.points[1].x, 10);  // template units, not placed
    const QList<DrawCall> calls = record([&](canvas::DeviceContext& dc) { f.Output(&dc, placed(5, 5, 2, 0), 1, 1); });
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].brush.color(), QColor(0, 0, 255));
    // Drawing does place the points: the corners are (5, 5), (25, 5) and (5, 25), with (10, 10)
    // inside.
    EXPECT_TRUE(calls[0].points[0].containsPoint(QPointF(10, 10), Qt::WindingFill));
}

TEST(FontCacheTest, NearlyEqualFontsAreSharedAndAFullCacheEmpties)
{
    symbrel::FontCache cache;
    const canvas::LogFont first = cache.GetFont(21, 10, 0, "宋体", 0);
    EXPECT_EQ(first.height, -21);
    EXPECT_EQ(first.weight, 500);
    EXPECT_EQ(first.charSet, canvas::GB2312_CHARSET);
    // One off in height and width and ten in angle still match, and the weight is not compared.
    // The font returned is the one stored first, with its height of 21.
    EXPECT_EQ(cache.GetFont(20, 11, 10, "宋体", 99).height, -21);  // within every tolerance
    EXPECT_EQ(cache.count(), 1);
    // Each of the next three differs in one respect: height by 2, angle by 11, or another face.
    // Each therefore takes a slot of its own.
    cache.GetFont(19, 10, 0, "宋体", 0);
    cache.GetFont(21, 10, 11, "宋体", 0);
    cache.GetFont(21, 10, 0, "黑体", 0);
    EXPECT_EQ(cache.count(), 4);
    // Heights three apart are beyond the tolerance, so every round adds a font to the four already
    // there.
    for (int i = 5; i <= symbrel::FontCache::Slots; ++i)
        cache.GetFont(100 + 3 * i, 10, 0, "宋体", 0);
    EXPECT_EQ(cache.count(), 255);
    cache.GetFont(5000, 10, 0, "宋体", 0);  // the 256th font
    // A full cache is emptied as a whole before the new font goes in, so earlier fonts have to be
    // built again when next asked for.
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.GetFont(21, 10, 0, "宋体", 0).height, -21);
    EXPECT_EQ(cache.count(), 2);
    // Sizes at the ends of the int range compare and negate without overflow.
    EXPECT_EQ(cache.GetFont(std::numeric_limits<int>::min(), 0, 0, "宋体", 0).height, std::numeric_limits<int>::max());
    EXPECT_EQ(cache.GetFont(std::numeric_limits<int>::max(), 0, 0, "宋体", 0).height, -std::numeric_limits<int>::max());
}

TEST(FontCacheTest, FacesChooseCharsetAndDefaultWeight)
{
    struct Case {
        const char* face;
        int charSet, weight;
    };
    // A weight of 0 asks for the default of the face, which differs from face to face, as does the
    // character set.
    for (const Case& c : {Case{"GreekS", canvas::ANSI_CHARSET, 900}, Case{"CommercialPi", canvas::SYMBOL_CHARSET, 500},
                          Case{"黑体", canvas::GB2312_CHARSET, 900}, Case{"Arial Black", canvas::ANSI_CHARSET, 200},
                          Case{"宋体", canvas::GB2312_CHARSET, 500}}) {
        const canvas::LogFont f = symbrel::FontCache::makeFont(10, 5, 900, QString::fromUtf8(c.face), 0);
        EXPECT_EQ(f.charSet, c.charSet) << c.face;
        EXPECT_EQ(f.weight, c.weight) << c.face;
        // One angle fills both fields; in a Windows font record it counts tenths of a degree, so
        // 900 is a quarter turn.
        EXPECT_EQ(f.escapement, 900);
        EXPECT_EQ(f.orientation, 900);
        EXPECT_EQ(f.pitchAndFamily, canvas::FF_MODERN);
    }
    // An explicit weight wins over the default of 900 this face would get.
    EXPECT_EQ(symbrel::FontCache::makeFont(10, 5, 0, "黑体", 300).weight, 300);
}

namespace {

// A text at (2, 3) whose height is stored in twentieths of a unit. With a width factor and a
// spacing of 1, one cell is 3 units wide.
CSymbolText text(const QString& s, const QString& face = QStringLiteral("宋体"))
{
    CSymbolText t;
    t.m_strText = s;
    t.m_strFace = face;
    t.m_fX = 2, t.m_fY = 3;
    t.m_nHeight = 100;  // 5 units
    t.m_nWidth20 = 20;  // width factor 1
    t.m_fSpacing = 1;
    return t;
}

}  // namespace

TEST(TextOutput, GlyphRecordsAdvanceByCellsAndStopAtOneHundred)
{
    CSymbolText t = text(QStringLiteral("A粗(B"));
    t.m_nColour = 0x0000FF;
    ASSERT_EQ(t.Output(nullptr, placed(0, 0, 2, 0), 1, 0), 1);
    ASSERT_EQ(t.m_nGlyphCount, 4);
    // One cell is 0.6 x 5 = 3 units: 'A' one, '粗' two, '(' a half.
    const float xs[] = {4, 10, 22, 25};
    // Glyph records count from 1.
    for (int i = 1; i <= 4; ++i)
        EXPECT_FLOAT_EQ(t.m_words[i].x, xs[i - 1]) << i;
    EXPECT_FLOAT_EQ(t.m_words[1].y, 6);
    EXPECT_STREQ(t.m_words[2].glyph, "\xB4\xD6");  // GBK
    EXPECT_FLOAT_EQ(t.m_words[1].height, 10);
    EXPECT_EQ(t.m_words[1].width, 1);
    EXPECT_EQ(t.m_words[1].weight, 400);
    EXPECT_EQ(t.m_words[1].colour, 0x0000FFu);
    EXPECT_EQ(t.m_string.text, QStringLiteral("A粗(B"));
    EXPECT_FLOAT_EQ(t.m_string.x, 4);

    CSymbolText longText = text(QString(150, u'x'));
    longText.Output(nullptr, placed(0, 0, 1, 0), 1, 0);
    EXPECT_EQ(longText.m_nGlyphCount, 100);
}

// "4×5": the sign GBK holds in two bytes has a one-cell glyph, so it advances one cell (6 device units at
// scale 2) whether the text is drawn or collected, leaving no gap before the next digit.
TEST(TextOutput, ALatinSignAdvancesOneCellDrawnAndCollected)
{
    const float xs[] = {4, 10, 16};
    for (const QString& s : {QStringLiteral("4×5"), QStringLiteral("4°5")}) {
        CSymbolText collected = text(s);
        ASSERT_EQ(collected.Output(nullptr, placed(0, 0, 2, 0), 1, 0), 1);
        ASSERT_EQ(collected.m_nGlyphCount, 3);
        CSymbolText drawn = text(s);
        QList<QPointF> at;
        for (const DrawCall& c : record([&](canvas::DeviceContext& dc) { drawn.Output(&dc, placed(0, 0, 2, 0), 1, 1); }))
            if (c.kind == DrawCall::Kind::Text)
                at << c.at;
        ASSERT_EQ(at.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(collected.m_words[i + 1].x, xs[i]) << s.toStdString() << " " << i;
            // Drawn positions are compared relative to the first glyph and within half a unit, as
            // device points are rounded.
            EXPECT_NEAR(at[i].x() - at[0].x(), xs[i] - xs[0], 0.5) << s.toStdString() << " " << i;
        }
    }
}

TEST(TextOutput, DrawingWritesGlyphsTurnsTheEscapementAndStrokesTheDot)
{
    // The face gives the digits, but the dot is not written as a glyph: it comes out as one short
    // pen stroke.
    CSymbolText t = text(QStringLiteral("3.5"), QStringLiteral("Arial Black"));
    const QList<DrawCall> calls = record([&](canvas::DeviceContext& dc) { t.Output(&dc, placed(100, 100, 4, 90), 1, 1); });
    QStringList texts;
    int strokes = 0;
    for (const DrawCall& c : calls) {
        if (c.kind == DrawCall::Kind::Text)
            texts << c.text;
        else
            ++strokes;
    }
    EXPECT_EQ(texts, (QStringList{"3", "5"}));
    EXPECT_EQ(strokes, 1);
    // The dot's stroke is 40 h / 256 units wide with h = 1.2 H / 20: 6 units, 0.9375 x 4 device units.
    const DrawCall* stroke = nullptr;
    // Keeping the last match is enough, since exactly one stroke was counted above.
    for (const DrawCall& c : calls)
        if (c.kind != DrawCall::Kind::Text)
            stroke = &c;
    ASSERT_NE(stroke, nullptr);
    EXPECT_DOUBLE_EQ(stroke->pen.widthF(), 4);
    // At 90 degrees the text runs down the device: '5' lies 4.5 cells of 0.6 x 5 units below '3'.
    QList<QPointF> at;
    for (const DrawCall& c : calls)
        if (c.kind == DrawCall::Kind::Text)
            at << c.at;
    // 18 device units are 4.5 template units at scale 4: 3 for the digit and 1.5 for the dot,
    // which takes half a cell.
    EXPECT_NEAR(at[1].y() - at[0].y(), 18, 0.5);
    EXPECT_NEAR(at[1].x(), at[0].x(), 0.5);
}

namespace {

// Two lines and a circle: 20 by 10 template units.
fixture::OneTemplate box()
{
    // The two lines set the extent, from (0, 0) to (20, 10); the circle and the filled triangle
    // lie within it and do not enlarge it. The 400 in the circle's record is the full-circle flag.
    return fixture::OneTemplate(150, "test", "test", "P,",
                                {"L1,0,0,20,0,0,0.25", "L2,0,10,20,10,0,0.25", "C1,10,5,2,0,0,400,0,0.25",
                                 "F1,FF,0,0,0,5,0,5,5"});
}

// Copies the collected line records, which count from 1. The copy matters because the next
// collecting pass replaces them in the template.
QList<SYMBOL_LINE> lines(CSymbolTemplate& t)
{
    QList<SYMBOL_LINE> result;
    for (int i = 1; i <= t.m_outLines.count; ++i)
        result << t.m_outLines.at(i);
    return result;
}

}  // namespace

TEST(DrawLoop, ScaleRectangleAndBackground)
{
    fixture::OneTemplate f = box();
    CSymbolTemplate& t = f.t();
    t.m_nBackground2 = 0x00FF00;
    const QList<DrawCall> calls = record([&](canvas::DeviceContext& dc) { EXPECT_EQ(t.Show(&dc, 100, 200, 50, 0, 1), 1); });
    // The size of 50 is the wanted height: 50 / 10 units = 5.
    EXPECT_FLOAT_EQ(t.m_fScale, 5);
    EXPECT_FLOAT_EQ(t.m_fOffsetX, 100);
    ASSERT_FALSE(calls.isEmpty());
    // The rectangle is 100 by 50, grown by 1 on every side, filled first.
    EXPECT_EQ(calls[0].brush.color(), QColor(0, 255, 0));
    EXPECT_EQ(calls[0].points[0].boundingRect(), QRectF(QPointF(99, 199), QPointF(201, 251)));

    // This value means no background, so the filling call disappears and the first call left is a
    // black line.
    t.m_nBackground2 = 0x0FFFFFFF;
    const QList<DrawCall> bare = record([&](canvas::DeviceContext& dc) { t.Show(&dc, 100, 200, 50, 0, 1); });
    EXPECT_EQ(bare.size(), calls.size() - 1);
    EXPECT_EQ(bare[0].pen.color(), QColor(0, 0, 0));
}

TEST(DrawLoop, CollectingPassesReplaceTheRecords)
{
    fixture::OneTemplate f = box();
    CSymbolTemplate& t = f.t();
    ASSERT_EQ(t.Show(nullptr, 100, 200, 50, 90, 0), 1);
    // The same pass runs twice on purpose: records that piled up would give 4 lines, not 2.
    ASSERT_EQ(t.Show(nullptr, 100, 200, 50, 90, 0), 1);
    EXPECT_EQ(t.m_outLines.count, 2);
    EXPECT_EQ(t.m_outCircles.count, 1);
    EXPECT_EQ(t.m_outFillRegions.count, 1);
    EXPECT_EQ(t.m_outWords.count, 0);
    // At 90 degrees the reference point is the top-right corner: the line at y = 10 lies at x = 50.
    EXPECT_FLOAT_EQ(lines(t)[1].x1, 50);
    // The far end of that line, (20, 10), lands at y = 200 + 5 x 20 = 300.
    EXPECT_FLOAT_EQ(lines(t)[1].y2, 300);
    EXPECT_FLOAT_EQ(t.m_outCircles.at(1).radius, 10);

    t.Show(nullptr, 100, 200, 50, 45, 0);  // 45 places as 0
    const QList<SYMBOL_LINE> odd = lines(t);
    t.Show(nullptr, 100, 200, 50, 0, 0);
    const QList<SYMBOL_LINE> upright = lines(t);
    EXPECT_FLOAT_EQ(upright[1].x1, 100);
    EXPECT_FLOAT_EQ(upright[1].y1, 250);
    // Compared exactly, without a float tolerance, as both passes must go through the same matrix.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(std::tie(odd[i].x1, odd[i].y1, odd[i].x2, odd[i].y2),
                  std::tie(upright[i].x1, upright[i].y1, upright[i].x2, upright[i].y2));
}

TEST(DrawLoop, UnloadedAndFlatTemplatesPlaceNothing)
{
    CSymbolTemplate unloaded;
    // Nothing is placed, but the insertion point is stored before the pass gives up.
    EXPECT_EQ(unloaded.Show(nullptr, 7, 8, 50, 0, 0), 0);
    EXPECT_FLOAT_EQ(unloaded.m_fInsertX, 7);

    // A single horizontal line has no height, so no scale can be worked out from the size of 50.
    fixture::OneTemplate flat(150, "test", "test", "P,", {"L1,0,0,20,0,0,0.25"});
    EXPECT_EQ(flat.t().Show(nullptr, 0, 0, 50, 0, 0), 0);
    EXPECT_EQ(flat.t().m_outLines.count, 0);
}

TEST(DrawLoop, OneColourPaintsEveryPrimitive)
{
    fixture::OneTemplate f = box();
    CSymbolTemplate& t = f.t();
    // With this set, the one colour takes the place of the primitives' own colours in the records.
    t.m_bOneColour = 1;
    t.m_nOneColour = 0x0000FF;
    t.Show(nullptr, 0, 0, 50, 0, 0);
    EXPECT_EQ(t.m_outLines.at(1).colour, 0x0000FFu);
    EXPECT_EQ(t.m_outCircles.at(1).colour, 0x0000FFu);
    // Switched off again so that the second pass shows colour mode 0 alone, which turns every
    // colour black.
    t.m_bOneColour = 0;
    t.m_nColourMode = 0;
    t.Show(nullptr, 0, 0, 50, 0, 0);
    EXPECT_EQ(t.m_outLines.at(1).colour, 0u);
}
