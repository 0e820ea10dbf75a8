// What entities kept as read draw. Hatches: boundary paths of every edge kind, islands by hatch style, pattern
// lines cut to the boundary and broken by their dashes, and the bounds that turn a hostile pattern into a solid
// fill; multileaders, tolerances and dimensions without their block. Entities are read from DXF text through
// the kit's reader. (The kinds ezdxf's drawing add-on draws are compared with it in Tessmor's road test.)
#include "platform/drawkit/DxfReader.h"
#include "platform/drawkit/EntityShapes.h"
#include "platform/drawkit/Hatch.h"
#include "platform/drawkit/HatchPattern.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRectF>
#include <QTemporaryDir>
#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace drawkit;

namespace {

using Groups = std::vector<std::pair<int, QString>>;

QString num(double v) { return QString::number(v, 'g', 17); }

Groups square(double x0, double y0, double x1, double y1)
{
    return {{92, "2"}, {72, "0"}, {73, "1"}, {93, "4"}, {10, num(x0)}, {20, num(y0)}, {10, num(x1)}, {20, num(y0)},
            {10, num(x1)}, {20, num(y1)}, {10, num(x0)}, {20, num(y1)}, {97, "0"}};
}

// A drawing of the groups given as its ENTITIES section.
QByteArray entitiesDxf(const Groups& g)
{
    QString text = "0\nSECTION\n2\nENTITIES\n";
    for (const auto& [code, value] : g)
        text += QString::number(code) + "\n" + value + "\n";
    text += "0\nENDSEC\n0\nEOF\n";
    return text.toUtf8();
}

// A HATCH record: its paths, style, and either solid or the pattern groups given.
QByteArray hatchDxf(const std::vector<Groups>& paths, int style, bool solid, const Groups& pattern = {},
                    const Groups& extra = {})
{
    Groups g{{0, "HATCH"}, {8, "0"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"}, {30, "0"}, {210, "0"}, {220, "0"},
             {230, "1"}, {2, solid ? "SOLID" : "USER"}, {70, solid ? "1" : "0"}, {71, "0"},
             {91, QString::number(paths.size())}};
    for (const Groups& p : paths)
        g.insert(g.end(), p.begin(), p.end());
    g.push_back({75, QString::number(style)});
    g.push_back({76, "1"});
    g.insert(g.end(), pattern.begin(), pattern.end());
    g.push_back({98, "0"});
    g.insert(g.end(), extra.begin(), extra.end());
    return entitiesDxf(g);
}

// Pattern groups: one family of lines at `angle` degrees through (0, 0), `spacing` apart, with dashes.
Groups family(double angle, double spacing, const std::vector<double>& dashes = {})
{
    const double a = angle * M_PI / 180;
    Groups g{{53, num(angle)}, {43, "0"}, {44, "0"}, {45, num(-std::sin(a) * spacing)}, {46, num(std::cos(a) * spacing)},
             {79, QString::number(dashes.size())}};
    for (double d : dashes)
        g.push_back({49, num(d)});
    return g;
}

Groups pattern(const std::vector<Groups>& families)
{
    Groups g{{52, "0"}, {41, "1"}, {77, "0"}, {78, QString::number(families.size())}};
    for (const Groups& f : families)
        g.insert(g.end(), f.begin(), f.end());
    return g;
}

struct Read {
    std::unique_ptr<Database> db;
    const UnknownEntity* hatch = nullptr;
};

Read readHatchDxf(const QByteArray& dxf)
{
    Read r{dxf::read(dxf)};
    r.db->forEachEntity(r.db->modelSpace(), [&](const Entity& e) { r.hatch = entity_cast<UnknownEntity>(&e); });
    return r;
}

EntityDrawing drawn(const QByteArray& dxf, ShapeNotes& notes)
{
    const Read r = readHatchDxf(dxf);
    EXPECT_TRUE(r.hatch);
    return r.hatch ? drawingOf(*r.hatch, *r.db, {}, notes) : EntityDrawing{};
}

// The lines a drawing strokes and the rings it fills, by their ends.
std::vector<Points> stroked(const EntityDrawing& d, Shape::Paint paint = Shape::Paint::Stroke)
{
    std::vector<Points> out;
    for (const Shape& s : d.shapes)
        if (s.paint == paint)
            out.insert(out.end(), s.outlines.begin(), s.outlines.end());
    return out;
}

QRectF boxOf(const Points& ring)
{
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const QPointF& p : ring) {
        x0 = std::min(x0, p.x()), y0 = std::min(y0, p.y()), x1 = std::max(x1, p.x()), y1 = std::max(y1, p.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

bool near(const QRectF& a, const QRectF& b, double tolerance = 1e-6)
{
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.right() - b.right()) < tolerance
           && std::abs(a.top() - b.top()) < tolerance && std::abs(a.bottom() - b.bottom()) < tolerance;
}

}  // namespace

// Each boundary kind becomes one closed ring with the extent of the shape it describes.
TEST(Hatch, BoundaryPathsOfEveryKindBecomeRings)
{
    const Groups bulged{{92, "2"}, {72, "1"}, {73, "1"}, {93, "2"}, {10, "-5"}, {20, "0"}, {42, "1"},
                        {10, "5"}, {20, "0"}, {42, "1"}, {97, "0"}};  // two half circles: a circle of radius 5
    // Lines along the bottom and sides, a half circle over the top (counter-clockwise from 0 to 180).
    const Groups linesAndArc{{92, "1"}, {93, "4"}, {72, "1"}, {10, "-5"}, {20, "-5"}, {11, "5"}, {21, "-5"},
                             {72, "1"}, {10, "5"}, {20, "-5"}, {11, "5"}, {21, "0"},
                             {72, "2"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "180"}, {73, "1"},
                             {72, "1"}, {10, "-5"}, {20, "0"}, {11, "-5"}, {21, "-5"}, {97, "0"}};
    // The upper half circle walked clockwise (from 180 down to 0 degrees): the file keeps the counter-clockwise
    // arc's angles (0, 180) as complements, swapped: (180, 360).
    const Groups clockwiseArc{{92, "1"}, {93, "2"}, {72, "2"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "180"},
                              {51, "360"}, {73, "0"}, {72, "1"}, {10, "5"}, {20, "0"}, {11, "-5"}, {21, "0"},
                              {97, "0"}};
    // A full ellipse, major axis 10 along x, ratio 0.5.
    const Groups ellipse{{92, "1"}, {93, "1"}, {72, "3"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {40, "0.5"},
                         {50, "0"}, {51, "360"}, {73, "1"}, {97, "0"}};
    // A closed quadratic spline through its end control points (0,0) and a line back.
    const Groups spline{{92, "1"}, {93, "2"}, {72, "4"}, {94, "2"}, {73, "0"}, {74, "0"}, {95, "6"}, {96, "3"},
                        {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"},
                        {10, "5"}, {20, "10"}, {10, "10"}, {20, "0"}, {72, "1"}, {10, "10"}, {20, "0"}, {11, "0"},
                        {21, "0"}, {97, "0"}};
    const struct {
        const char* name;
        Groups path;
        QRectF box;
    } cases[] = {
        {"polyline", square(1, 2, 11, 7), QRectF(QPointF(1, 2), QPointF(11, 7))},
        {"bulges", bulged, QRectF(QPointF(-5, -5), QPointF(5, 5))},
        {"lines and arc", linesAndArc, QRectF(QPointF(-5, -5), QPointF(5, 5))},
        {"clockwise arc", clockwiseArc, QRectF(QPointF(-5, 0), QPointF(5, 5))},
        {"ellipse", ellipse, QRectF(QPointF(-10, -5), QPointF(10, 5))},
        {"spline", spline, QRectF(QPointF(0, 0), QPointF(10, 5))},
    };
    for (const auto& c : cases) {
        ShapeNotes notes;
        const EntityDrawing d = drawn(hatchDxf({c.path}, 0, true), notes);
        ASSERT_EQ(d.shapes.size(), 1u) << c.name;
        EXPECT_EQ(d.shapes[0].paint, Shape::Paint::Fill) << c.name;
        ASSERT_EQ(d.shapes[0].outlines.size(), 1u) << c.name;
        EXPECT_TRUE(near(boxOf(d.shapes[0].outlines[0]), c.box, 0.05))
            << c.name << " " << boxOf(d.shapes[0].outlines[0]).left() << "," << boxOf(d.shapes[0].outlines[0]).top()
            << " " << boxOf(d.shapes[0].outlines[0]).right() << "," << boxOf(d.shapes[0].outlines[0]).bottom();
    }
}

// Three nested squares: the normal style fills every ring (even-odd), outer the outermost and its islands,
// ignore the outermost only.
TEST(Hatch, HatchStyleChoosesTheIslands)
{
    const std::vector<Groups> nested{square(0, 0, 30, 30), square(10, 10, 20, 20), square(13, 13, 17, 17)};
    for (const auto& [style, rings] : {std::pair{0, 3u}, {1, 2u}, {2, 1u}}) {
        ShapeNotes notes;
        const EntityDrawing d = drawn(hatchDxf(nested, style, true), notes);
        ASSERT_EQ(d.shapes.size(), 1u);
        EXPECT_EQ(d.shapes[0].outlines.size(), rings) << "style " << style;
        EXPECT_TRUE(near(boxOf(d.shapes[0].outlines[0]), QRectF(0, 0, 30, 30)));
    }
}

// Horizontal lines 1 apart across a 10 x 10 square with a 4 x 4 island: whole lines below and above the
// island, lines broken round it; dashes laid from the line's start.
TEST(Hatch, PatternLinesAreCutToTheBoundaryAndDashed)
{
    ShapeNotes notes;
    const EntityDrawing d = drawn(hatchDxf({square(0, 0, 10, 10), square(3, 3, 7, 7)}, 0, false,
                                           pattern({family(0, 1)})), notes);
    ASSERT_EQ(d.shapes.size(), 1u);
    EXPECT_EQ(d.shapes[0].paint, Shape::Paint::Stroke);
    double ink = 0;
    for (const Points& piece : d.shapes[0].outlines) {
        ASSERT_EQ(piece.size(), 2u);
        EXPECT_DOUBLE_EQ(piece[0].y(), piece[1].y());
        const double y = piece[0].y();
        for (const QPointF& p : piece)
            EXPECT_FALSE(p.x() > 3 + 1e-9 && p.x() < 7 - 1e-9 && y > 3 && y < 7) << "line inside the island";
        ink += std::abs(piece[1].x() - piece[0].x());
    }
    // y = 0 .. 9 (a line on the top edge enters no inside): ten lines of 10, less 4 on y = 4, 5, 6 (and 3,
    // which runs along the island's bottom edge, counts as its inside).
    EXPECT_NEAR(ink, 100 - 4 * 3 - 4, 1e-9);
    EXPECT_FALSE(notes.patternTooDense);

    const EntityDrawing dashed = drawn(hatchDxf({square(0, 0, 10, 10)}, 0, false, pattern({family(0, 1, {1, -1})})), notes);
    ASSERT_EQ(dashed.shapes.size(), 1u);
    EXPECT_EQ(dashed.shapes[0].outlines.size(), 50u);  // five dashes of 1 on each of ten lines
    for (const Points& piece : dashed.shapes[0].outlines)
        EXPECT_NEAR(std::fmod(piece[0].x(), 2), 0, 1e-9);
}

// Spacings or dashes that would put down millions of lines fill solid and note it; counts the record
// cannot back are not believed.
TEST(Hatch, HostilePatternsFillSolidAndCountsAreBounded)
{
    const struct {
        const char* name;
        Groups pattern;
    } hostile[] = {
        {"no spacing", pattern({family(45, 0)})},
        {"tiny spacing", pattern({family(0, 1e-9)})},
        {"tiny dashes", pattern({family(0, 1, {1e-9, -1e-9})})},
        {"far base", {{52, "0"}, {41, "1"}, {77, "0"}, {78, "1"}, {53, "0"}, {43, "1e300"}, {44, "1e300"}, {45, "0"},
                      {46, "1e-300"}, {79, "0"}}},
    };
    for (const auto& c : hostile) {
        ShapeNotes notes;
        const EntityDrawing d = drawn(hatchDxf({square(0, 0, 1000, 1000)}, 0, false, c.pattern), notes);
        ASSERT_EQ(d.shapes.size(), 1u) << c.name;
        EXPECT_EQ(d.shapes[0].paint, Shape::Paint::Fill) << c.name;
        EXPECT_TRUE(notes.patternTooDense) << c.name;
    }
    // Counts far past what follows them: the groups that are there are read, nothing more.
    const Read r = readHatchDxf(hatchDxf({square(0, 0, 10, 10)}, 0, false,
                                         {{78, "2147483647"}, {53, "0"}, {43, "0"}, {44, "0"}, {45, "0"}, {46, "1"},
                                          {79, "99999999999"}, {49, "1"}}));
    ASSERT_TRUE(r.hatch);
    const HatchDefinition h = readHatch(r.hatch->records.front(), {});
    ASSERT_EQ(h.pattern.size(), 1u);
    EXPECT_EQ(h.pattern[0].dashes.size(), 0u);  // 79 out of range: no dashes believed
    const Read many = readHatchDxf(QByteArray(hatchDxf({square(0, 0, 10, 10)}, 0, true)).replace("91\n1\n", "91\n2000000000\n"));
    ASSERT_TRUE(many.hatch);
    EXPECT_EQ(readHatch(many.hatch->records.front(), {}).loops.size(), 1u);
}

// A gradient is drawn as its first colour.
TEST(Hatch, GradientFillsWithItsFirstColour)
{
    ShapeNotes notes;
    const EntityDrawing d = drawn(hatchDxf({square(0, 0, 10, 10)}, 0, true, {},
                                           {{450, "1"}, {451, "0"}, {452, "0"}, {453, "2"}, {460, "0"}, {461, "0"},
                                            {463, "0"}, {63, "5"}, {421, "16711680"}, {463, "1"}, {63, "2"},
                                            {421, "65280"}, {470, "LINEAR"}}),
                                  notes);
    ASSERT_EQ(d.shapes.size(), 1u);
    ASSERT_TRUE(d.shapes[0].rgb.has_value());
    EXPECT_EQ(*d.shapes[0].rgb, 0xFF0000u);
}

// A multileader's line runs from its first vertex to its leader's landing, with an arrow at the start, and
// on along its dogleg; its text stands at its place.
TEST(EntityShapes, MultileaderLinesArrowsAndText)
{
    ShapeNotes notes;
    const EntityDrawing d = drawn(entitiesDxf({{0, "MULTILEADER"}, {8, "0"}, {100, "AcDbMLeader"}, {300, "CONTEXT_DATA{"},
                                               {40, "1"}, {41, "4"}, {140, "3"}, {290, "1"}, {304, "Note"}, {12, "60"},
                                               {22, "60"}, {32, "0"}, {302, "LEADER{"}, {290, "1"}, {291, "1"}, {10, "50"},
                                               {20, "50"}, {30, "0"}, {11, "1"}, {21, "0"}, {31, "0"}, {90, "0"}, {40, "5"},
                                               {304, "LEADER_LINE{"}, {10, "10"}, {20, "10"}, {30, "0"}, {91, "0"},
                                               {305, "}"}, {303, "}"}, {301, "}"}}),
                                  notes);
    const std::vector<Points> lines = stroked(d);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Points{{10, 10}, {50, 50}}));
    EXPECT_EQ(lines[1], (Points{{50, 50}, {55, 50}}));  // the dogleg, its vector times its length
    const std::vector<Points> arrows = stroked(d, Shape::Paint::Fill);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].front(), QPointF(10, 10));
    EXPECT_NEAR(std::hypot(arrows[0][1].x() - 10, arrows[0][1].y() - 10), 3, 0.1);  // the arrow's size
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].contents, "Note");
    EXPECT_EQ(d.texts[0].location, (Point3{60, 60, 0}));
    EXPECT_DOUBLE_EQ(d.texts[0].height, 4);
}

// A multileader's block content is its block placed, scaled and turned as the content says; a handle naming no
// block, or content the context does not flag, places none.
TEST(EntityShapes, MultileaderBlockContent)
{
    const auto db = dxf::read("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n0\nBLOCK_RECORD\n5\n8A\n2\nMARK\n"
                              "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nMARK\n70\n0\n10\n0\n20\n0\n"
                              "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n0\nENDSEC\n0\nEOF\n");
    ASSERT_EQ(db->blocks.byId(0x8A), db->blocks.find("MARK"));
    const struct {
        const char* what;
        QString flag, handle;
        bool placed;
    } cases[] = {{"block content", "1", "8A", true}, {"no block of the handle", "1", "8B", false}, {"not flagged", "0", "8A", false}};
    for (const auto& c : cases) {
        UnknownEntity ml;
        ml.name = "MULTILEADER";
        ml.records = {{{100, "AcDbMLeader"}, {300, "CONTEXT_DATA{"}, {290, "0"}, {296, c.flag}, {341, c.handle},
                       {15, "60"}, {25, "70"}, {35, "0"}, {16, "2"}, {26, "3"}, {36, "1"}, {46, "0.5"}, {301, "}"},
                       {341, "14"}}};
        ShapeNotes notes;
        const EntityDrawing d = drawingOf(ml, *db, {}, notes);
        ASSERT_EQ(d.references.size(), size_t(c.placed)) << c.what;
        if (!c.placed)
            continue;
        const BlockReference& ref = d.references.front();
        EXPECT_EQ(ref.blockName, "MARK");
        EXPECT_EQ(ref.position, (Point3{60, 70, 0}));
        EXPECT_EQ(ref.sx, 2);
        EXPECT_EQ(ref.sy, 3);
        EXPECT_EQ(ref.rotation, 0.5);
    }
}

// A drawing inserted as a block keeps its multileaders' block content: the block comes along and the copy
// names it by the target's handle.
TEST(EntityShapes, InsertedMultileadersKeepTheirBlock)
{
    const auto source = dxf::read("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n0\nBLOCK_RECORD\n5\n8A\n2\nMARK\n"
                                  "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nMARK\n70\n0\n10\n0\n20\n0\n"
                                  "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\n"
                                  "ENTITIES\n0\nMULTILEADER\n8\n0\n100\nAcDbMLeader\n300\nCONTEXT_DATA{\n290\n0\n296\n1\n"
                                  "341\n8A\n15\n60\n25\n70\n35\n0\n301\n}\n0\nENDSEC\n0\nEOF\n");
    Database target;
    IdMapping map;
    const Block& block = target.insertAsBlock("SOURCE", *source, map);
    int drawn = 0;
    target.forEachEntity(block, [&](const Entity& e) {
        ShapeNotes notes;
        const EntityDrawing d = drawingOf(*entity_cast<UnknownEntity>(&e), target, {}, notes);
        ASSERT_EQ(d.references.size(), 1u);
        const Block* mark = target.blocks.find(d.references.front().blockName);
        ASSERT_TRUE(mark);
        EXPECT_EQ(target.liveEntityCount(*mark), 1u);
        ++drawn;
    });
    EXPECT_EQ(drawn, 1);
}

// An arc length dimension without its block: the dimension arc through its location, extension lines out to
// it, arrows at its ends and the arc's length; a location on the far side takes the arc the other way round.
TEST(EntityShapes, ArcDimensionWithoutItsBlock)
{
    const double r = 15, diagonal = r / std::sqrt(2.0);
    const struct {
        const char* what;
        double x, y;  // the arc's location
        Points firstExtension;
        double length;
    } cases[] = {
        {"the quarter between the points", diagonal, diagonal, {{10, 0}, {15, 0}}, r * M_PI / 2},
        {"the rest of the turn", -diagonal, -diagonal, {{0, 10}, {0, 15}}, r * M_PI * 3 / 2},
    };
    for (const auto& c : cases) {
        ShapeNotes notes;
        const EntityDrawing d = drawn(entitiesDxf({{0, "ARC_DIMENSION"}, {8, "0"}, {100, "AcDbDimension"}, {2, "*D9"},
                                                   {10, num(c.x)}, {20, num(c.y)}, {30, "0"}, {11, "20"}, {21, "20"},
                                                   {31, "0"}, {70, "5"}, {1, ""}, {3, "Standard"},
                                                   {100, "AcDbArcDimension"}, {13, "10"}, {23, "0"}, {33, "0"},
                                                   {14, "0"}, {24, "10"}, {34, "0"}, {15, "0"}, {25, "0"}, {35, "0"}}),
                                      notes);
        const std::vector<Points> lines = stroked(d);
        ASSERT_EQ(lines.size(), 3u) << c.what;  // two extension lines, then the arc
        EXPECT_TRUE(near(boxOf(lines[0]), boxOf(c.firstExtension))) << c.what;
        double length = 0;
        for (size_t i = 1; i < lines[2].size(); ++i)
            length += std::hypot(lines[2][i].x() - lines[2][i - 1].x(), lines[2][i].y() - lines[2][i - 1].y());
        EXPECT_NEAR(length, c.length, 0.05) << c.what;
        for (const QPointF& p : lines[2])
            EXPECT_NEAR(std::hypot(p.x(), p.y()), r, 1e-9) << c.what;
        EXPECT_EQ(stroked(d, Shape::Paint::Fill).size(), 2u) << c.what;
        ASSERT_EQ(d.texts.size(), 1u) << c.what;
        EXPECT_EQ(d.texts[0].contents, QString::number(c.length, 'g', 6)) << c.what;
    }
}

// A tolerance: a framed cell for each part between "%%v", a row for each line.
TEST(EntityShapes, ToleranceFramesEachCell)
{
    ShapeNotes notes;
    const EntityDrawing d = drawn(entitiesDxf({{0, "TOLERANCE"}, {8, "0"}, {100, "AcDbFcf"}, {3, "Standard"}, {10, "5"},
                                               {20, "5"}, {30, "0"}, {1, "A%%v0.1^JB"}, {11, "1"}, {21, "0"}, {31, "0"}}),
                                  notes);
    EXPECT_EQ(stroked(d).size(), 3u);
    ASSERT_EQ(d.texts.size(), 3u);
    EXPECT_EQ(d.texts[1].contents, "0.1");
    EXPECT_GT(d.texts[1].location.x, d.texts[0].location.x);
    EXPECT_LT(d.texts[2].location.y, d.texts[0].location.y);  // the second line below the first
}

// A dimension whose block is missing is drawn from its definition points: extension lines, the dimension
// line with its arrows, and the measurement.
TEST(EntityShapes, DimensionWithoutItsBlock)
{
    const auto db = dxf::read(entitiesDxf({{0, "DIMENSION"}, {8, "0"}, {100, "AcDbDimension"}, {2, "*D404"}, {10, "10"},
                                           {20, "5"}, {30, "0"}, {11, "5"}, {21, "5"}, {31, "0"}, {70, "32"}, {1, ""},
                                           {3, "Standard"}, {42, "10"}, {100, "AcDbAlignedDimension"}, {13, "0"},
                                           {23, "0"}, {33, "0"}, {14, "10"}, {24, "0"}, {34, "0"}, {50, "0"}}));
    const Dimension* dim = nullptr;
    db->forEachEntity(db->modelSpace(), [&](const Entity& e) { dim = entity_cast<Dimension>(&e); });
    ASSERT_TRUE(dim);
    ASSERT_FALSE(db->blocks.has(dim->blockName));
    const EntityDrawing d = drawingOf(*dim, *db);
    EXPECT_EQ(stroked(d), (std::vector<Points>{{{0, 0}, {0, 5}}, {{10, 0}, {10, 5}}, {{0, 5}, {10, 5}}}));
    EXPECT_EQ(stroked(d, Shape::Paint::Fill).size(), 2u);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].contents, "10");
}

// A rotated dimension without its block and without a stored measurement: its line along the rotation the
// file gives in degrees (36.87, a 3-4-5 triangle), the measurement its points' span along it.
TEST(EntityShapes, RotatedDimensionWithoutItsBlockMeasuresItsPoints)
{
    const auto db = dxf::read(entitiesDxf({{0, "DIMENSION"}, {8, "0"}, {100, "AcDbDimension"}, {2, "*D405"}, {10, "-3"},
                                           {20, "4"}, {30, "0"}, {11, "1"}, {21, "7"}, {31, "0"}, {70, "32"}, {1, ""},
                                           {3, "Standard"}, {100, "AcDbAlignedDimension"}, {13, "0"}, {23, "0"},
                                           {33, "0"}, {14, "8"}, {24, "6"}, {34, "0"}, {50, "36.86989764584402"}}));
    const Dimension* dim = nullptr;
    db->forEachEntity(db->modelSpace(), [&](const Entity& e) { dim = entity_cast<Dimension>(&e); });
    ASSERT_TRUE(dim);
    const EntityDrawing d = drawingOf(*dim, *db);
    const std::vector<Points> lines = stroked(d);
    ASSERT_EQ(lines.size(), 3u);
    const Points& dimensionLine = lines[2];
    EXPECT_NEAR(dimensionLine[0].x(), -3, 1e-9);
    EXPECT_NEAR(dimensionLine[0].y(), 4, 1e-9);
    EXPECT_NEAR(dimensionLine[1].x(), 5, 1e-9);
    EXPECT_NEAR(dimensionLine[1].y(), 10, 1e-9);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].contents, "10");
}

// Curves through given points: a spline of fit points only and a leader whose path is a spline pass through
// every point on a curve (not their chords), leaving along the given start tangent; a straight leader stays
// its vertices.
TEST(EntityShapes, FitPointCurvesPassThroughTheirPoints)
{
    const struct {
        Groups groups;
        Points through;
        bool curved;
    } cases[] = {
        {{{0, "SPLINE"}, {8, "0"}, {100, "AcDbSpline"}, {70, "8"}, {71, "3"}, {74, "3"}, {12, "0"}, {22, "1"}, {32, "0"},
          {11, "0"}, {21, "0"}, {31, "0"}, {11, "10"}, {21, "10"}, {31, "0"}, {11, "20"}, {21, "0"}, {31, "0"}},
         {{0, 0}, {10, 10}, {20, 0}}, true},
        {{{0, "LEADER"}, {8, "0"}, {100, "AcDbLeader"}, {71, "0"}, {72, "1"}, {76, "3"}, {10, "0"}, {20, "0"}, {30, "0"},
          {10, "10"}, {20, "10"}, {30, "0"}, {10, "20"}, {20, "0"}, {30, "0"}},
         {{0, 0}, {10, 10}, {20, 0}}, true},
        {{{0, "LEADER"}, {8, "0"}, {100, "AcDbLeader"}, {71, "0"}, {72, "0"}, {76, "3"}, {10, "0"}, {20, "0"}, {30, "0"},
          {10, "10"}, {20, "10"}, {30, "0"}, {10, "20"}, {20, "0"}, {30, "0"}},
         {{0, 0}, {10, 10}, {20, 0}}, false},
    };
    for (const auto& c : cases) {
        ShapeNotes notes;
        const std::vector<Points> lines = stroked(drawn(entitiesDxf(c.groups), notes));
        const std::string kind = c.groups.front().second.toStdString();
        ASSERT_EQ(lines.size(), 1u) << kind;
        const Points& line = lines[0];
        for (const QPointF& p : c.through)
            EXPECT_TRUE(std::any_of(line.begin(), line.end(), [&](QPointF q) { return std::hypot(q.x() - p.x(), q.y() - p.y()) < 1e-9; }))
                << kind << " misses " << p.x() << "," << p.y();
        EXPECT_EQ(line.size() > c.through.size(), c.curved) << kind;
        if (kind == "SPLINE")
            EXPECT_LT(line[1].x(), 0.1 * line[1].y());  // up along the start tangent (0, 1) first
    }
}

// An image's frame: its pixels placed by the insertion point and the pixel vectors, the whole image without a
// clipping boundary.
TEST(EntityShapes, ImageDrawsItsFrame)
{
    ShapeNotes notes;
    const EntityDrawing d = drawn(entitiesDxf({{0, "IMAGE"}, {8, "0"}, {100, "AcDbRasterImage"}, {10, "5"}, {20, "5"},
                                               {30, "0"}, {11, "0.5"}, {21, "0"}, {31, "0"}, {12, "0"}, {22, "0.5"},
                                               {32, "0"}, {13, "200"}, {23, "100"}}),
                                  notes);
    const std::vector<Points> frame = stroked(d);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_TRUE(near(boxOf(frame[0]), QRectF(QPointF(5, 5), QPointF(105, 55))));
    EXPECT_TRUE(d.rasters.empty());
}

// An image shows the picture its IMAGEDEF names: as stored, else relative to the drawing's folder, else by its
// last part beside the drawing; its frame where the file is not found, is no regular file, or the image is hidden.
TEST(EntityShapes, ImageFindsItsPictureOrDrawsItsFrame)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("pics/folder.png");
    for (const QString& file : {dir.filePath("beside.png"), dir.filePath("pics/under.png"), dir.filePath("pics/given.png")})
        testkit::writeFile(file, "picture");
    const struct {
        const char* what;
        QString stored;
        int flags;
        QString found;  // empty: the frame is drawn
    } cases[] = {
        {"a path of another machine, the file beside the drawing", "C:\\drawings\\beside.png", 7, dir.filePath("beside.png")},
        {"relative to the drawing", "pics\\under.png", 7, dir.filePath("pics/under.png")},
        {"the path as stored", dir.filePath("pics/given.png"), 7, dir.filePath("pics/given.png")},
        {"a missing file", "missing.png", 7, {}},
        {"a folder of the name", "pics/folder.png", 7, {}},
        {"hidden (display flag 1 clear)", "beside.png", 6, {}},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("drawing.dxf");
        testkit::writeFile(path, entitiesDxf({{0, "IMAGE"}, {5, "40"}, {8, "0"}, {100, "AcDbRasterImage"}, {10, "5"}, {20, "5"},
                                              {30, "0"}, {11, "0.5"}, {21, "0"}, {31, "0"}, {12, "0"}, {22, "0.5"}, {32, "0"},
                                              {13, "200"}, {23, "100"}, {340, "41"}, {70, QString::number(c.flags)},
                                              {0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "IMAGEDEF"}, {5, "41"},
                                              {100, "AcDbRasterImageDef"}, {1, c.stored}}));
        const auto db = dxf::readFile(path);
        const UnknownEntity* image = nullptr;
        db->forEachEntity(db->modelSpace(), [&](const Entity& e) { image = entity_cast<UnknownEntity>(&e); });
        ASSERT_TRUE(image) << c.what;
        ShapeNotes notes;
        const EntityDrawing d = drawingOf(*image, *db, {}, notes);
        if (c.found.isEmpty()) {
            EXPECT_TRUE(d.rasters.empty()) << c.what;
            EXPECT_EQ(stroked(d).size(), 1u) << c.what;
            continue;
        }
        ASSERT_EQ(d.rasters.size(), 1u) << c.what;
        EXPECT_TRUE(d.shapes.empty()) << c.what;
        const Raster& r = d.rasters.front();
        EXPECT_EQ(QFileInfo(r.file).canonicalFilePath(), QFileInfo(c.found).canonicalFilePath()) << c.what;
        EXPECT_EQ(r.origin, QPointF(5, 5)) << c.what;
        EXPECT_EQ(r.pixels, QSizeF(200, 100)) << c.what;
        EXPECT_TRUE(near(boxOf(r.clip), QRectF(QPointF(5, 5), QPointF(105, 55)))) << c.what;
    }
}

// A drawing inserted into another as a block keeps its images' pictures: the raster file, found where the
// inserted drawing finds it, comes along once under the target's own id.
TEST(EntityShapes, InsertedImagesKeepTheirPictures)
{
    QTemporaryDir dir;
    testkit::writeFile(dir.filePath("logo.png"), "picture");
    const Groups image{{0, "IMAGE"}, {8, "0"}, {100, "AcDbRasterImage"}, {10, "5"}, {20, "5"}, {30, "0"}, {11, "1"}, {21, "0"},
                       {31, "0"}, {12, "0"}, {22, "1"}, {32, "0"}, {13, "4"}, {23, "4"}, {340, "41"}, {70, "7"}};
    Groups groups = image;
    groups.insert(groups.end(), image.begin(), image.end());
    groups.insert(groups.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "IMAGEDEF"}, {5, "41"},
                                 {100, "AcDbRasterImageDef"}, {1, "logo.png"}});
    testkit::writeFile(dir.filePath("source.dxf"), entitiesDxf(groups));
    const auto source = dxf::readFile(dir.filePath("source.dxf"));
    Database target;
    IdMapping map;
    const Block& block = target.insertAsBlock("SOURCE", *source, map);
    ASSERT_EQ(target.imageFiles.size(), 1u);
    int drawn = 0;
    target.forEachEntity(block, [&](const Entity& e) {
        ShapeNotes notes;
        const EntityDrawing d = drawingOf(*entity_cast<UnknownEntity>(&e), target, {}, notes);
        ASSERT_EQ(d.rasters.size(), 1u);
        EXPECT_EQ(QFileInfo(d.rasters.front().file).canonicalFilePath(), QFileInfo(dir.filePath("logo.png")).canonicalFilePath());
        ++drawn;
    });
    EXPECT_EQ(drawn, 2);
}
