// Exploding references and polylines, and the layout flags written for them to keep.
#include "platform/drawkit/DxfWriter.h"
#include "platform/drawkit/Errors.h"
#include "platform/drawkit/Explode.h"
#include "platform/testkit/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <numbers>

using namespace drawkit;

namespace {

constexpr double kPi = std::numbers::pi;

// Only x and y are compared. The drawings of these tests are flat, so a wrong z would pass
// unnoticed.
void expectNear(const Point3& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

BlockReference referenceTo(const QString& block, Point3 at, double sx, double sy, double rotation)
{
    BlockReference ref;
    ref.blockName = block;
    ref.position = at, ref.sx = sx, ref.sy = sy, ref.rotation = rotation;
    return ref;
}

}  // namespace

TEST(Explode, ReferencePlacesCopiesFromTheBlockBasePoint)
{
    Database db;
    Block& block = db.addBlock("B");
    // The base point is taken off before scaling and turning, so the line's start, which lies on
    // it, lands on the insertion point itself.
    block.origin = {10, 0, 0};
    const ObjectId blockId = block.id;
    auto line = std::make_unique<Line>();
    line->start = {10, 0, 0}, line->end = {11, 0, 0};
    line->layer = "0";
    db.append(std::move(line), blockId);
    auto arc = std::make_unique<Arc>();
    arc->centre = {10, 0, 0}, arc->radius = 1, arc->startAngle = 0, arc->endAngle = kPi / 2;
    db.append(std::move(arc), blockId);

    // Twice as large and turned a quarter: the base point lands on (5, 5).
    auto pieces = explode(db, referenceTo("B", {5, 5, 0}, 2, 2, kPi / 2));
    ASSERT_EQ(pieces.size(), 2u);
    const auto* l = entity_cast<Line>(pieces[0].get());
    ASSERT_TRUE(l);
    expectNear(l->start, 5, 5);
    // The end lies 1 beyond the base point: scaled it is (2, 0), turned a quarter (0, 2), and
    // moved by (5, 5) it is (5, 7).
    expectNear(l->end, 5, 7);
    EXPECT_EQ(l->id, 0u);
    const auto* a = entity_cast<Arc>(pieces[1].get());
    EXPECT_NEAR(a->radius, 2, 1e-9);
    EXPECT_NEAR(a->startAngle, kPi / 2, 1e-9);
    EXPECT_NEAR(a->endAngle, kPi, 1e-9);

    // A mirror turns an arc's direction round.
    pieces = explode(db, referenceTo("B", {0, 0, 0}, -1, 1, 0));
    // The pointers taken from the first result do not outlive the assignment to pieces, so the arc
    // is fetched again.
    a = entity_cast<Arc>(pieces[1].get());
    // Mirrored in x, the arc's 0 and 90 degree ends come to 180 and 90. Arcs run
    // counter-clockwise, so the two swap and it now starts at 90. Sine and cosine leave whole
    // turns out of the comparison.
    EXPECT_NEAR(std::sin(a->startAngle), 1, 1e-9);
    EXPECT_NEAR(std::cos(a->endAngle), -1, 1e-9);
}

TEST(Explode, WhatCannotBeExplodedIsRefused)
{
    Database db;
    const ObjectId blockId = db.addBlock("C").id;
    auto circle = std::make_unique<Circle>();
    circle->radius = 1;
    db.append(std::move(circle), blockId);
    EXPECT_THROW(explode(db, referenceTo("C", {}, 2, 1, 0)), Error);  // would be an ellipse
    // Equal factors keep the circle a circle, so the same block that was refused above gives its
    // one piece.
    EXPECT_EQ(explode(db, referenceTo("C", {}, 3, 3, 0)).size(), 1u);
    EXPECT_THROW(explode(db, referenceTo("missing", {}, 1, 1, 0)), Error);
    // An entity that is neither a reference nor a polyline throws too, and is not handed back as
    // its own single piece.
    EXPECT_THROW(explode(db, Line{}), Error);
}

TEST(Explode, PolylineGivesLinesAndArcsWithItsProperties)
{
    Polyline p;
    // The third number is the bulge, the tangent of a quarter of the arc's angle: 1 is a half
    // circle, 0 a line, and a negative value runs clockwise. It belongs to the segment that starts
    // at its vertex, so the last one shapes the closing segment.
    p.vertices = {{0, 0, 1}, {2, 0, 0}, {2, 2, -1}};  // a counter-clockwise half circle, a line, a clockwise one
    p.closed = true;
    p.layer = "L", p.colorIndex = 3;
    Database db;
    auto pieces = explode(db, p);
    ASSERT_EQ(pieces.size(), 3u);
    const auto* half = entity_cast<Arc>(pieces[0].get());
    ASSERT_TRUE(half);
    expectNear(half->centre, 1, 0);
    EXPECT_NEAR(half->radius, 1, 1e-9);
    // The sine is 0 at both ends of this half circle, so the check holds the start to the chord
    // without saying which end it is.
    EXPECT_NEAR(std::sin(half->startAngle), 0, 1e-9);
    EXPECT_TRUE(entity_cast<Line>(pieces[1].get()));
    const auto* back = entity_cast<Arc>(pieces[2].get());
    ASSERT_TRUE(back);
    expectNear(back->centre, 1, 1);
    // The closing segment runs from (2, 2) to (0, 0). A half circle over that chord has its centre
    // in the middle, (1, 1), and half of the chord's length, √8 / 2 = √2, as radius.
    EXPECT_NEAR(back->radius, std::sqrt(2.0), 1e-9);
    EXPECT_EQ(pieces[2]->layer, "L");
    EXPECT_EQ(pieces[2]->colorIndex, 3);
}

TEST(DxfWrite, LayoutPlotSettingsFlagsAreWritten)
{
    REQUIRE_TOOL("/usr/bin/python3");
    Database db;
    db.modelSpace().plotSettings = 1024 | 128;
    const QString file = QDir(testkit::sandboxDir()).filePath("flags.dxf");
    dxf::writeFile(db, file, 25);
    QByteArray out;
    ASSERT_EQ(testkit::runTool("/usr/bin/python3",
                               {"-c", "import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                                      "print(d.layouts.get('Model').dxf.plot_layout_flags, "
                                      "d.layouts.get('Layout1').dxf.plot_layout_flags)",
                                file},
                               &out),
              0)
        << out.constData();
    // 1024 + 128 = 1152 for the model space. The 0 shows that the flags do not spill over to the
    // paper layout.
    EXPECT_EQ(out.trimmed(), "1152 0");
}
