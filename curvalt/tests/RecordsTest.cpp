// The check of spline records and the conversions between records and curves.
#include "curvalt/SplineConvert.h"
#include "curvalt/tests/SplineFixtures.h"

#include <Geom2d_TrimmedCurve.hxx>
#include <gtest/gtest.h>

#include <cmath>

using namespace curvalt;
using namespace curvalt::test;

namespace {

// Checks which spline records are accepted, how they become Open CASCADE curves and back, and how
// circles, ellipses and lines are trimmed. CheckSplineStruct only looks at a record, while
// SplineFromStruct builds from it and raises when the numbers do not fit, so a record can pass the
// first and fail the second. SplineToStruct writes a curve into an existing record and leaves its
// interpolation input alone. The record built here has the Rational flag set whatever weights it
// is given, so flag and weights can be made to disagree.
_tagOVSpline_2D rationalFour(std::initializer_list<double> weights)
{
    _tagOVSpline_2D s = makeSpline(3, {{0, 0}, {1, 1}, {2, 1}, {3, 0}}, {0, 1}, weights);
    s.flags = _tagOVSpline_2D::Rational;
    return s;
}

void expectPoint(const gp_Pnt2d& p, double x, double y)
{
    EXPECT_NEAR(p.X(), x, 1e-12);
    EXPECT_NEAR(p.Y(), y, 1e-12);
}

}  // namespace

// Valid degrees run from 1 to 25, the kernel's own maximum. The record has fit points as well as
// poles, so the degree alone decides in either mode.
TEST(CheckSplineStruct, DegreeBoundsHoldInBothModes)
{
    struct Case { int degree; bool valid; };
    for (const Case c : {Case{0, false}, Case{-1, false}, Case{1, true}, Case{25, true}, Case{26, false}}) {
        _tagOVSpline_2D s = archSpline();
        s.fitPoints = {{0, 0}, {1, 1}};
        s.degree = c.degree;
        EXPECT_EQ(CheckSplineStruct(s, CheckMode::FitPoints), c.valid) << c.degree;
        EXPECT_EQ(CheckSplineStruct(s, CheckMode::ControlPoints), c.valid) << c.degree;
    }
}

TEST(CheckSplineStruct, ModesLookAtTheirOwnArrays)
{
    // One fit point is too few and two are enough. The record has no poles, so it still fails in
    // the other mode.
    _tagOVSpline_2D s = fitSpline(3, {{0, 0}}, 0);
    EXPECT_FALSE(CheckSplineStruct(s, CheckMode::FitPoints));
    s.fitPoints.append({1, 0});
    EXPECT_TRUE(CheckSplineStruct(s, CheckMode::FitPoints));
    EXPECT_FALSE(CheckSplineStruct(s, CheckMode::ControlPoints));

    _tagOVSpline_2D noKnots = archSpline();
    noKnots.knots.clear();
    EXPECT_FALSE(CheckSplineStruct(noKnots, CheckMode::ControlPoints));
    // The knot count is not compared with the pole count.
    _tagOVSpline_2D tooManyKnots = archSpline();
    // Five knots would need 4 + 3 + 4 = 11 knot entries where five cubic poles allow 9. The check
    // passes it all the same, and a mismatch only comes out when the curve is built.
    tooManyKnots.knots = {0, 0.2, 0.4, 0.6, 1};
    EXPECT_TRUE(CheckSplineStruct(tooManyKnots, CheckMode::ControlPoints));
}

TEST(CheckSplineStruct, RationalNeedsOnePositiveWeightPerPole)
{
    EXPECT_FALSE(CheckSplineStruct(rationalFour({1, 2, 1}), CheckMode::ControlPoints));
    // A weight of 0.5e-10 is positive but still counts as zero.
    EXPECT_FALSE(CheckSplineStruct(rationalFour({1, 0.5e-10, 2, 1}), CheckMode::ControlPoints));
    // Comparisons with NaN are false, so a check that only looked for weights below a limit would
    // let this one through.
    EXPECT_FALSE(CheckSplineStruct(rationalFour({1, NAN, 2, 1}), CheckMode::ControlPoints));
    EXPECT_TRUE(CheckSplineStruct(rationalFour({1, 2, 2, 1}), CheckMode::ControlPoints));
    // Without the flag the weights are not examined, so three weights for four poles pass.
    _tagOVSpline_2D plain = rationalFour({1, 2, 1});
    plain.flags = 0;
    EXPECT_TRUE(CheckSplineStruct(plain, CheckMode::ControlPoints));
}

// End knots get multiplicity degree + 1, which makes the curve start and end on its outer poles.
// For the arch 4 + 1 + 4 = 9 matches 5 poles + 3 + 1.
TEST(SplineFromStruct, ClampsTheEndsAndKeepsInteriorKnotsSimple)
{
    const Handle(Geom2d_BSplineCurve) c = SplineFromStruct(archSpline());
    ASSERT_EQ(c->NbKnots(), 3);
    EXPECT_EQ(c->Multiplicity(1), 4);
    EXPECT_EQ(c->Multiplicity(2), 1);
    EXPECT_EQ(c->Multiplicity(3), 4);
    EXPECT_FALSE(c->IsPeriodic());
    expectPoint(c->StartPoint(), 0, 0);
    expectPoint(c->EndPoint(), 10, 0);
}

// CheckSplineStruct goes by the flag, but building goes by the weights alone: the flag without
// weights gives a plain curve, and weights without the flag a rational one.
TEST(SplineFromStruct, WeightsDecideRationalityWhateverTheFlag)
{
    _tagOVSpline_2D s = rationalFour({});
    s.flags = _tagOVSpline_2D::Rational;
    EXPECT_FALSE(SplineFromStruct(s)->IsRational());
    s = rationalFour({1, 2, 2, 1});
    s.flags = 0;
    EXPECT_TRUE(SplineFromStruct(s)->IsRational());
}

TEST(SplineFromStruct, InconsistentRecordsRaise)
{
    _tagOVSpline_2D wrongCount = archSpline();
    // Two knots give 4 + 4 = 8 entries where five cubic poles need 9.
    wrongCount.knots = {0, 1};
    EXPECT_ANY_THROW(SplineFromStruct(wrongCount));
    _tagOVSpline_2D descending = archSpline();
    descending.knots = {1, 0.5, 0};
    EXPECT_ANY_THROW(SplineFromStruct(descending));
    _tagOVSpline_2D empty;
    empty.degree = 3;
    EXPECT_ANY_THROW(SplineFromStruct(empty));
}

TEST(SplineToStruct, WritesGeometryAndKeepsInterpolationInput)
{
    // Filled with values unlike the arch's, so that each field shows whether it was overwritten or
    // kept.
    _tagOVSpline_2D target = fitSpline(1, {{5, 5}, {6, 6}}, 0.25);
    target.weights = {7, 7, 7};
    target.curveTolerance = 0.5;
    target.startTangent = {1, 2};
    SplineToStruct(*SplineFromStruct(archSpline()), target);
    EXPECT_EQ(target.degree, 3);
    EXPECT_EQ(target.flags, 0u);
    EXPECT_EQ(target.knots, (QList<double>{0, 0.5, 1}));
    EXPECT_EQ(target.controlPoints.size(), 5);
    // A curve without weights sets the entries present to 1 and keeps their count.
    EXPECT_EQ(target.weights, (QList<double>{1, 1, 1}));
    EXPECT_EQ(target.fitPoints.size(), 2);
    EXPECT_EQ(target.fitTolerance, 0.25);
    EXPECT_EQ(target.curveTolerance, 0.5);
    EXPECT_EQ(target.startTangent.y, 2);
}

TEST(SplineToStruct, ReportsClosedAndRationalCurves)
{
    // Equal first and last poles close the curve and the weight 3 makes it rational. Both flags
    // must be derived from the curve, and the weights are written although the target had none.
    _tagOVSpline_2D loop = makeSpline(2, {{0, 0}, {1, 1}, {2, 0}, {0, 0}}, {0, 0.5, 1}, {1, 3, 1, 1});
    _tagOVSpline_2D target;
    SplineToStruct(*SplineFromStruct(loop), target);
    EXPECT_EQ(target.flags, unsigned(_tagOVSpline_2D::Closed | _tagOVSpline_2D::Rational));
    EXPECT_EQ(target.weights, (QList<double>{1, 3, 1, 1}));
}

TEST(SplineToStruct, DoubleInteriorKnotIsKeptOnceAndNoLongerBuilds)
{
    const Handle(Geom2d_BSplineCurve) c = SplineFromStruct(archSpline());
    // Raising the knot to multiplicity 2 adds a sixth pole. The record lists 0.5 only once, so a
    // rebuild counts 4 + 1 + 4 = 9 entries where 6 + 4 = 10 are needed, and raises.
    c->InsertKnot(0.5, 2);
    ASSERT_EQ(c->Multiplicity(2), 2);
    _tagOVSpline_2D target;
    SplineToStruct(*c, target);
    EXPECT_EQ(target.knots, (QList<double>{0, 0.5, 1}));
    EXPECT_EQ(target.controlPoints.size(), 6);
    EXPECT_ANY_THROW(SplineFromStruct(target));
}

TEST(TrimmedCurves, ArcsRunCounterClockwiseAndEqualEndsMeanWhole)
{
    const Handle(Geom2d_Curve) half = MakeTrimmedCircle({{1, 1}, 2, 0, M_PI});
    expectPoint(half->Value(half->FirstParameter()), 3, 1);
    // The midpoint settles the direction: counter-clockwise passes through (1, 3), while clockwise
    // would pass through (1, -1).
    expectPoint(half->Value(0.5 * (half->FirstParameter() + half->LastParameter())), 1, 3);
    expectPoint(half->Value(half->LastParameter()), -1, 1);
    // Equal angles or a NaN angle mean the whole circle, which comes back as an untrimmed curve.
    for (const _tagOVArc_2D whole : {_tagOVArc_2D{{0, 0}, 1, 1.0, 1.0}, _tagOVArc_2D{{0, 0}, 1, NAN, 2.0}}) {
        const Handle(Geom2d_Curve) c = MakeTrimmedCircle(whole);
        EXPECT_TRUE(c->IsClosed());
        EXPECT_FALSE(c->IsKind(STANDARD_TYPE(Geom2d_TrimmedCurve)));
    }
}

TEST(TrimmedCurves, EllipseRotationTurnsTheMajorAxis)
{
    const Handle(Geom2d_Curve) e = MakeTrimmedEllipse({{0, 0}, 3, 1, 0, 0, M_PI / 2});
    EXPECT_TRUE(e->IsClosed());
    expectPoint(e->Value(0), 0, 3);
    // Unrotated, the end angle π/2 lies on the minor axis, at (0, 1).
    const Handle(Geom2d_Curve) arc = MakeTrimmedEllipse({{0, 0}, 3, 1, 0, M_PI / 2, 0});
    expectPoint(arc->Value(arc->LastParameter()), 0, 1);
}

TEST(TrimmedCurves, LineRunsFromStartToEndAlongItsAngle)
{
    // Start and end are signed distances from the origin point along the angle. Going up from (1,
    // 1), -1 gives (1, 0) and 2 gives (1, 3).
    const Handle(Geom2d_Curve) l = MakeTrimmedLine({{1, 1}, M_PI / 2, -1, 2});
    expectPoint(l->Value(l->FirstParameter()), 1, 0);
    expectPoint(l->Value(l->LastParameter()), 1, 3);
}
