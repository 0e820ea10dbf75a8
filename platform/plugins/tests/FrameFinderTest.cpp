// Frame recognition: forms, lengthened forms, scales, inner frames, frames of lines and nested rectangles.
#include "platform/plugins/FrameFinder.h"

#include <gmock/gmock.h>

namespace {

using plugins::FoundFrame;
using plugins::Scene;
using plugins::ScenePath;

void rect(Scene& s, double x, double y, double w, double h)
{
    ScenePath p;
    p.points = QPolygonF{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    p.closed = true;
    s.add(p);
}

void lines(Scene& s, double x, double y, double w, double h)
{
    const QPointF c[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (int i = 0; i < 4; ++i) {
        ScenePath p;
        p.points = QPolygonF{c[i], c[(i + 1) % 4]};
        s.add(p);
    }
}

plugins::FrameFinder finder()
{
    return plugins::FrameFinder(CPredefineDrawingFormList(), CProportionList(), 25);
}

TEST(FrameFinder, FormsScalesAndOrientation)
{
    const struct {
        double w, h;
        const char* form;
        double paper, drawing;
        QSizeF paperSize;
    } cases[] = {
        {420, 297, "A3", 1, 1, {420, 297}},
        {297, 420, "A3", 1, 1, {297, 420}},
        {840, 594, "A3", 1, 2, {420, 297}},     // not A1 at 1:1 (841 x 594)
        {841, 594, "A1", 1, 1, {841, 594}},
        {297, 210, "A4", 1, 1, {297, 210}},     // not A2 at 2:1
        {420, 891, "A3×3", 1, 1, {420, 891}},   // lengthened, to the standard's table
        {297, 841, "A4×4", 1, 1, {297, 841}},   // not 4 × 210
        {420, 1189, "A3×4", 1, 1, {420, 1189}},
        {630, 297, "A4×3", 1, 1, {630, 297}},
        {297, 1051, "A4×5", 1, 1, {297, 1051}},
        {420.8, 297, "A3", 1, 1, {420, 297}},   // drawn 0.8 mm long: not an A1 at 2:1 (0.6 mm off)
        {594, 420.9, "A2", 1, 1, {594, 420}},
        {2970, 2100, "A2", 1, 5, {594, 420}},   // also an A4 at 1:10: the scale nearer 1:1 wins
        {42, 29.7, "A3", 10, 1, {420, 297}},
    };
    for (const auto& c : cases) {
        Scene s;
        rect(s, 100, 100, c.w, c.h);
        const QList<FoundFrame> frames = finder().find(s);
        ASSERT_EQ(frames.size(), 1) << c.w << "x" << c.h;
        EXPECT_EQ(frames[0].formName, QString::fromUtf8(c.form)) << c.w << "x" << c.h;
        EXPECT_EQ(frames[0].paperUnits, c.paper) << c.w << "x" << c.h;
        EXPECT_EQ(frames[0].drawingUnits, c.drawing) << c.w << "x" << c.h;
        EXPECT_EQ(frames[0].paperSize, c.paperSize) << c.w << "x" << c.h;
    }
}

TEST(FrameFinder, InnerFramesDrawnDerivedOrAlone)
{
    Scene both;
    lines(both, 0, 0, 420, 297);
    rect(both, 25, 5, 390, 287);
    rect(both, 235, 5, 180, 56);  // the title block is not a frame
    QList<FoundFrame> f = finder().find(both);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].inner, QRectF(25, 5, 390, 287));

    Scene outerOnly;
    rect(outerOnly, 0, 0, 840, 594);  // A3 at 1:2: the standard inner frame, in drawing units
    f = finder().find(outerOnly);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].inner, QRectF(50, 10, 780, 574));

    Scene innerOnly;
    rect(innerOnly, 1000, 1000, 390, 287);  // an A3 inner frame with no border around it
    f = finder().find(innerOnly);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].formName, QStringLiteral("A3"));
    EXPECT_EQ(f[0].outer, QRectF(975, 995, 420, 297));
}

// A frame its block reference turned keeps the turn, and the standard inner frame's binding edge lies on the
// frame's own left side wherever that turned to; so does a drawn inner frame's border.
TEST(FrameFinder, ATurnedFrameKeepsItsTurnAndItsBindingEdgeOnItsOwnLeft)
{
    const struct {
        plugins::SceneTurn turn;
        double w, h;
        QRectF inner;  // of an outer border at (0, 0)
    } cases[] = {
        {{0, false}, 420, 297, QRectF(25, 5, 390, 287)},
        {{1, false}, 297, 420, QRectF(5, 25, 287, 390)},   // its left side at the drawing's bottom
        {{2, false}, 420, 297, QRectF(5, 5, 390, 287)},    // at the right
        {{3, false}, 297, 420, QRectF(5, 5, 287, 390)},    // at the top
        {{0, true}, 420, 297, QRectF(5, 5, 390, 287)},     // mirrored: at the right
        {{1, true}, 297, 420, QRectF(5, 5, 287, 390)},     // mirrored, then turned: at the top
    };
    for (const auto& c : cases) {
        const std::string trace = std::to_string(c.turn.quarters) + (c.turn.mirrored ? " mirrored" : "");
        Scene outer;
        ScenePath border;
        border.points = QPolygonF{{0, 0}, {c.w, 0}, {c.w, c.h}, {0, c.h}};
        border.closed = true;
        border.turn = c.turn;
        outer.add(border);
        QList<FoundFrame> f = finder().find(outer);
        ASSERT_EQ(f.size(), 1) << trace;
        EXPECT_EQ(f[0].turn, c.turn) << trace;
        EXPECT_EQ(f[0].inner, c.inner) << trace;

        Scene inner;
        border.points = QPolygonF{{c.inner.left(), c.inner.top()}, {c.inner.right(), c.inner.top()},
                                  {c.inner.right(), c.inner.bottom()}, {c.inner.left(), c.inner.bottom()}};
        inner.add(border);
        f = finder().find(inner);
        ASSERT_EQ(f.size(), 1) << trace;
        EXPECT_EQ(f[0].outer, QRectF(0, 0, c.w, c.h)) << trace;
    }
}

TEST(FrameFinder, SeveralFramesInReadingOrderAndNothingElse)
{
    Scene s;
    rect(s, 500, 0, 210, 297);
    rect(s, 0, 400, 420, 297);
    rect(s, 0, 0, 420, 297);
    rect(s, 10, 10, 297, 210);  // an A4 inside the A3 below: part of its drawing
    rect(s, 2000, 0, 100, 50);  // no form
    const QList<FoundFrame> f = finder().find(s);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].outer.topLeft(), QPointF(0, 400));
    EXPECT_EQ(f[1].outer.topLeft(), QPointF(0, 0));
    EXPECT_EQ(f[2].outer.topLeft(), QPointF(500, 0));
    EXPECT_TRUE(finder().find(Scene()).isEmpty());
}

TEST(Scene, AddClippedCutsLinesAtTheViewPortAndKeepsTextsInside)
{
    Scene model;
    ScenePath line;
    line.points = QPolygonF{{-10, 5}, {30, 5}, {30, 50}};  // leaves the clip at x = 20, comes back never
    line.width = 2;
    model.add(line);
    for (const auto& [text, at] : {std::pair{QStringLiteral("in"), QPointF(5, 5)}, {QStringLiteral("out"), QPointF(50, 50)}}) {
        plugins::SceneText t;
        t.text = text;
        t.position = t.baseline = at;
        model.add(t);
    }
    Scene paper;
    plugins::addClipped(paper, model, QTransform(0.5, 0, 0, 0.5, 100, 100), QRectF(100, 100, 10, 10));
    ASSERT_EQ(paper.paths().size(), 1);
    EXPECT_EQ(paper.paths()[0].points, (QPolygonF{{100, 102.5}, {110, 102.5}}));
    EXPECT_DOUBLE_EQ(paper.paths()[0].width, 1);
    ASSERT_EQ(paper.texts().size(), 1);
    EXPECT_EQ(paper.texts()[0].text, QStringLiteral("in"));
}

TEST(FrameFinder, FrameLayersLimitWhereFramesAreSought)
{
    Scene s;
    rect(s, 0, 0, 420, 297);
    ScenePath onFrameLayer;
    onFrameLayer.points = QPolygonF{{500, 0}, {710, 0}, {710, 297}, {500, 297}};
    onFrameLayer.closed = true;
    onFrameLayer.layer = QStringLiteral("TK");
    s.add(onFrameLayer);
    plugins::FrameFinder f = finder();
    EXPECT_EQ(f.find(s).size(), 2);
    f.SetFrameLayers({QStringLiteral("tk")});
    const QList<FoundFrame> frames = f.find(s);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].formName, QStringLiteral("A4"));
}

}  // namespace
