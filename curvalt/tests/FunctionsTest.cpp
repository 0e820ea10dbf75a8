// The exported functions: their own rejections, which outputs they clear or append to, and their floors.
#include "curvalt/CurvaltApi.h"
#include "curvalt/SplineConvert.h"
#include "curvalt/tests/SplineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace curvalt;
using namespace curvalt::test;

namespace {

// Poles that do not fit the knots: the record cannot be built.
_tagOVSpline_2D unbuildableSpline()
{
    // Two end knots of multiplicity 4 make 8 flat knots, so a cubic on them needs 8 - 4 = 4 poles,
    // and only three are given.
    return makeSpline(3, {{0, 0}, {1, 1}, {2, 0}}, {0, 1});
}

void expectPoint(const _tagOVPoint_2D& p, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// The curve is rebuilt on each call and SplineFromStruct raises on inconsistent data, so this
// serves only records known to be buildable.
gp_Pnt2d pointAt(const _tagOVSpline_2D& spline, double u)
{
    return SplineFromStruct(spline)->Value(u);
}

}  // namespace

TEST(HitTest, FloorOfTheToleranceCountsAsAHit)
{
    struct Case { double y; double tolerance; bool hit; };
    // With a tolerance of 0 the distance 1e-5 still hits and 2e-5 does not, which places the floor
    // between them; NaN gets the same floor. The last two cases show that a larger tolerance is
    // used as given.
    const Case cases[] = {
        {1e-5, 0.0, true}, {2e-5, 0.0, false}, {1e-5, NAN, true}, {0.05, 0.1, true}, {0.2, 0.1, false},
    };
    _tagOVSpline_2D spline = straightSpline();
    for (const Case& c : cases) {
        // Starts at the opposite of the expected answer, so a call that never writes the output
        // fails the test.
        bool hit = !c.hit;
        EXPECT_EQ(api_HitTest_Spline({5, c.y}, spline, hit, c.tolerance), kDone);
        EXPECT_EQ(hit, c.hit) << c.y << " " << c.tolerance;
    }
}

TEST(Parameter, AppendsTheParametersOfPointsOnTheCurve)
{
    _tagOVSpline_2D spline = straightSpline();
    // The preset -1 has to survive in front, which tells appending from clearing.
    QList<double> parameters{-1};
    EXPECT_EQ(api_Parameter({5, 0}, spline, parameters), kDone);
    EXPECT_EQ(api_Parameter({2, 0}, spline, parameters), kDone);
    EXPECT_EQ(api_Parameter({2, 1}, spline, parameters), kDone);  // too far: nothing appended
    // Three entries are the preset and two hits. The third call also answers kDone, so callers
    // have to look at the array size to learn whether a parameter was found.
    ASSERT_EQ(parameters.size(), 3);
    EXPECT_EQ(parameters[0], -1);
    // The line runs over x = 0 to 10 while its parameter runs from 0 to 1, so x = 5 gives 0.5 and
    // x = 2 gives 0.2.
    EXPECT_NEAR(parameters[1], 0.5, 1e-9);
    EXPECT_NEAR(parameters[2], 0.2, 1e-9);
}

TEST(Projection, AppendsTheFeetOfPerpendiculars)
{
    _tagOVSpline_2D spline = archSpline();
    QList<_tagOVPoint_2D> feet{{-9, -9}};
    EXPECT_EQ(api_Pt_Ortho_Spline({5, 10}, spline, feet), kDone);
    // Stops the test here if nothing was appended to the preset.
    ASSERT_GE(feet.size(), 2);
    expectPoint(feet[0], -9, -9);
    // The point lies straight above the middle of the arch, so one foot has to be at x = 5 near
    // the top. Other feet may be present, and their order is left open.
    bool foundTop = false;
    for (qsizetype i = 1; i < feet.size(); ++i)
        foundTop = foundTop || (std::abs(feet[i].x - 5) < 1e-7 && feet[i].y > 4);
    EXPECT_TRUE(foundTop);
}

TEST(Intersections, TwoCurveFunctionsClearSelfIntersectionAppends)
{
    _tagOVSpline_2D arch = archSpline();
    // Starts at (-1,2) with angle 0 and runs 12 units to (11,2), so it passes both sides of the
    // arch.
    const _tagOVLine_2D line{{-1, 2}, 0, 0, 12};
    QList<_tagOVPoint_2D> points{{-9, -9}};
    EXPECT_EQ(api_Inter_Line_Spline(line, arch, points, 1e-7), kDone);
    // The same call again: 2 points afterwards, not 4 or 5, show that neither the preset nor the
    // first result is kept.
    EXPECT_EQ(api_Inter_Line_Spline(line, arch, points, 1e-7), kDone);
    ASSERT_EQ(points.size(), 2);
    for (const auto& p : points)
        EXPECT_NEAR(p.y, 2, 1e-7);

    // A cubic whose control polygon crosses itself makes one loop.
    _tagOVSpline_2D loop = makeSpline(3, {{0, 0}, {15, 10}, {-5, 10}, {10, 0}}, {0, 1});
    QList<_tagOVPoint_2D> crossings{{-9, -9}};
    EXPECT_EQ(api_Inter_Self(loop, crossings, 1e-7), kDone);
    EXPECT_EQ(api_Inter_Self(loop, crossings, 1e-7), kDone);
    // The preset and one crossing from each of the two calls, since this function appends.
    ASSERT_EQ(crossings.size(), 3);
    expectPoint(crossings[0], -9, -9);
    EXPECT_NEAR(crossings[1].x, 5, 1e-6);  // on the axis of symmetry
    // By symmetry the branches meet at parameters t and 1 - t on x = 5. There t(1 - t) is 1/7, and
    // y = 30 t(1 - t) gives 30/7, about 4.286.
    EXPECT_NEAR(crossings[1].y, 4.29, 0.01);
    expectPoint(crossings[2], crossings[1].x, crossings[1].y);
}

TEST(Intersections, ArcsAndEllipsesTrimOrStayWhole)
{
    _tagOVSpline_2D straight = straightSpline();
    struct Case { std::function<long(QList<_tagOVPoint_2D>&)> call; std::vector<double> xs; };
    // A circle of radius 2 round x = 5 meets the axis at 3 and 7. Equal ends keep it whole, while
    // the range from pi/2 to 3 pi/2 leaves the left half and so only 3. The ellipse is turned by a
    // right angle, which puts its minor half-axis of 1 along the line: 4 and 6.
    const Case cases[] = {
        {[&](auto& out) { return api_Inter_Arc_Spline({{5, 0}, 2, 1, 1}, straight, out, 1e-7); }, {3, 7}},
        {[&](auto& out) { return api_Inter_Arc_Spline({{5, 0}, 2, M_PI / 2, 3 * M_PI / 2}, straight, out, 1e-7); },
         {3}},
        {[&](auto& out) { return api_Inter_Ellipse_Spline({{5, 0}, 3, 1, 0, 0, M_PI / 2}, straight, out, 1e-7); },
         {4, 6}},
        {[&](auto& out) {
             _tagOVSpline_2D across = makeSpline(1, {{2, -1}, {2, 1}}, {0, 1});
             return api_Inter_Spline_Spline(across, straight, out, 1e-7);
         },
         {2}},
    };
    for (const Case& c : cases) {
        // The preset point would fail both the y check and the size check if it were not cleared.
        QList<_tagOVPoint_2D> out{{-9, -9}};
        EXPECT_EQ(c.call(out), kDone);
        std::vector<double> xs;
        for (const auto& p : out) {
            EXPECT_NEAR(p.y, 0, 1e-7);
            xs.push_back(p.x);
        }
        // Sorted because the order in which intersections are returned is not part of the
        // expectation.
        std::sort(xs.begin(), xs.end());
        // Has to stop the test on a mismatch, as the loop below indexes both arrays by the same
        // count.
        ASSERT_EQ(xs.size(), c.xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.xs[i], 1e-7);
    }
}

TEST(Length, WholeCurveAndUpToAPointOnIt)
{
    _tagOVSpline_2D spline = straightSpline();
    double length = -1;
    EXPECT_EQ(api_Spline_Length(spline, length), kDone);
    EXPECT_NEAR(length, 10, 1e-9);
    EXPECT_EQ(api_Length_Spline_Start_To_Pt(spline, {4, 0}, length), kDone);
    EXPECT_NEAR(length, 4, 1e-9);
    // A point 1e-5 or more from the curve is not on it.
    EXPECT_EQ(api_Length_Spline_Start_To_Pt(spline, {4, 2e-5}, length), kRejected);
    // The variable held 4 from the call before, so 0 proves that a rejected call resets the
    // output.
    EXPECT_EQ(length, 0.0);
}

TEST(NPoint, FractionRulesAndChecks)
{
    _tagOVSpline_2D spline = straightSpline();
    struct Case { double fraction; double x; };
    // The fractions 0, 1e-6, 1.5 and NaN all answer the end of the curve, just as 1 does; only
    // 0.25 is measured along it, giving 2.5 of the length 10.
    for (const Case c : {Case{0, 10}, Case{1e-6, 10}, Case{1.5, 10}, Case{NAN, 10}, Case{0.25, 2.5}, Case{1, 10}}) {
        _tagOVPoint_2D p{-9, -9};
        EXPECT_EQ(api_Spline_N_Pt(spline, c.fraction, p), kDone);
        expectPoint(p, c.x, 0, 1e-6);
    }
    // A negative fraction is measured backwards from the first knot.
    _tagOVPoint_2D back{-9, -9};
    EXPECT_EQ(api_Spline_N_Pt(spline, -0.5, back), kDone);
    // Half of the length 10 before the start at x = 0 gives -5, a point on the extension of the
    // curve and not on the curve itself.
    expectPoint(back, -5, 0, 1e-6);

    _tagOVSpline_2D neither = fitSpline(3, {{0, 0}}, 0);
    _tagOVPoint_2D untouched{-9, -9};
    EXPECT_EQ(api_Spline_N_Pt(neither, 0.5, untouched), kRejected);
    // Only the fit-point check passes: the poles cannot be built, which is not a result.
    _tagOVSpline_2D fitOnly = fitSpline(3, {{0, 0}, {1, 0}}, 0);
    EXPECT_EQ(api_Spline_N_Pt(fitOnly, 0.5, untouched), kRejected);
    // Both rejected calls shared this point, and neither may write to it.
    expectPoint(untouched, -9, -9);
}

TEST(Tessellation, AppendsWithTheDeflectionFloor)
{
    _tagOVSpline_2D arch = archSpline();
    QList<_tagOVPoint_2D> atZero{{-9, -9}};
    QList<_tagOVPoint_2D> atFloor;
    const double zero = 0.0, floor = 1e-5;
    EXPECT_EQ(api_Spline_Telesseate(arch, atZero, zero), kDone);
    EXPECT_EQ(api_Spline_Telesseate(arch, atFloor, floor), kDone);
    // Equal counts apart from the preset point show that a deflection of 0 is handled as 1e-5.
    ASSERT_EQ(atZero.size(), atFloor.size() + 1);
    expectPoint(atZero[0], -9, -9);
    expectPoint(atZero[1], 0, 0);
    expectPoint(atZero.last(), 10, 0);

    QList<_tagOVPoint_2D> coarse;
    const double loose = 0.1;
    EXPECT_EQ(api_Spline_Telesseate(arch, coarse, loose), kDone);
    // A looser deflection has to yield fewer points; otherwise the argument would be ignored above
    // the floor.
    EXPECT_LT(coarse.size(), atFloor.size());

    _tagOVSpline_2D rejected = archSpline();
    // One above 25, the highest degree Open CASCADE allows for a B-spline.
    rejected.degree = 26;
    EXPECT_EQ(api_Spline_Telesseate(rejected, coarse, loose), kRejected);
}

// A curve whose deflection asks for more points than a tessellation may give is refused, whatever its
// parameter range, and the caller's array stays as it was.
TEST(Tessellation, RefusesWhatWouldNeedMoreThanItsPointBound)
{
    struct Case { double scale; double lastKnot; double deflection; long result; };
    // Size over deflection separates these cases, with 0 counting as 1e-5. 1e5 over 1e-5 is 1e10
    // and passes; 1e7 over 1e-5 is 1e12 and is refused, as is 1e12 over 0.1. 1e12 over 1e6 is only
    // 1e6 and passes. The last knot of 1e9 appears on both sides, so a long parameter range alone
    // refuses nothing.
    for (const Case& c : {Case{1, 1e9, 0, kDone}, Case{1e5, 1, 0, kDone}, Case{1e7, 1e9, 0, kRejected},
                          Case{1e12, 1e9, 0, kRejected}, Case{1e12, 1e9, 0.1, kRejected}, Case{1e12, 1, 1e6, kDone}}) {
        const double k = c.scale;
        _tagOVSpline_2D spline = makeSpline(3, {{0, 0}, {1 * k, 2 * k}, {3 * k, 2 * k}, {4 * k, 0}}, {0, c.lastKnot});
        QList<_tagOVPoint_2D> points{{-9, -9}};
        EXPECT_EQ(api_Spline_Telesseate(spline, points, c.deflection), c.result) << k << " " << c.lastKnot;
        // One point is the untouched preset; more than two means that at least two were appended.
        if (c.result == kRejected)
            EXPECT_EQ(points.size(), 1);
        else
            EXPECT_GT(points.size(), 2);
    }
}

TEST(IncreaseDegree, RewritesTheRecordOrRefusesWithoutTouchingIt)
{
    const _tagOVSpline_2D bezier = makeSpline(3, {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {0, 1});
    _tagOVSpline_2D spline = bezier;
    spline.fitPoints = {{0, 0}, {10, 0}};
    // The flag does not match this clamped curve on purpose: the call has to keep the flags and
    // not work them out anew.
    spline.flags = _tagOVSpline_2D::Periodic;
    EXPECT_EQ(api_Spline_IncreaseDegree(spline, 5), kDone);
    EXPECT_EQ(spline.degree, 5);
    EXPECT_TRUE(spline.fitPoints.isEmpty());
    EXPECT_EQ(spline.flags, unsigned(_tagOVSpline_2D::Periodic));
    EXPECT_EQ(spline.knots, (QList<double>{0, 1}));
    // Raising the degree changes the poles but not the shape, so both records have to give the
    // same point at the same parameter.
    for (double u : {0.1, 0.5, 0.8})
        EXPECT_LT(pointAt(spline, u).Distance(pointAt(bezier, u)), 1e-9);

    // The record is cubic: 2 would lower the degree and 26 is above the limit of 25. The fit
    // points are checked too, because a successful call empties them.
    for (int degree : {2, 26}) {
        _tagOVSpline_2D kept = archSpline();
        kept.fitPoints = {{0, 0}, {10, 0}};
        EXPECT_EQ(api_Spline_IncreaseDegree(kept, degree), kRejected) << degree;
        EXPECT_EQ(kept.degree, 3);
        EXPECT_EQ(kept.fitPoints.size(), 2);
        EXPECT_EQ(kept.controlPoints.size(), 5);
    }
    _tagOVSpline_2D same = archSpline();
    same.fitPoints = {{0, 0}, {10, 0}};
    // The degree the curve already has counts as success. The poles stay five, yet the fit points
    // are emptied as in a real increase.
    EXPECT_EQ(api_Spline_IncreaseDegree(same, 3), kDone);
    EXPECT_TRUE(same.fitPoints.isEmpty());
    EXPECT_EQ(same.controlPoints.size(), 5);
}

TEST(Interpolate, DropsNearDuplicatesAtTheToleranceItself)
{
    // The first two points are 0.001 apart, more than the 1e-5 given, but their squared distance
    // of 1e-6 is below it. The expected first pole shows that the earlier point of such a pair is
    // the one dropped.
    _tagOVSpline_2D spline = fitSpline(3, {{0, 0}, {0.001, 0}, {1, 0}}, 1e-5);
    spline.controlPoints = {{7, 7}};
    EXPECT_EQ(api_Spline_Interpolate(spline), kDone);
    expectPoint(spline.controlPoints.first(), 0.001, 0);
    expectPoint(spline.controlPoints.last(), 1, 0);
    EXPECT_EQ(spline.fitPoints.size(), 3);  // the record's fit points stay
}

TEST(Interpolate, RejectionsLeaveNoPoles)
{
    struct Case { _tagOVSpline_2D spline; const char* why; };
    // SplineInterpolator joins two points by a straight piece only while no tangents are loaded;
    // after that it takes degree 3 alone, which is why two points with degree 1 are refused here.
    const Case cases[] = {
        {fitSpline(3, {{0, 0}}, 0), "one fit point"},
        {fitSpline(5, {{0, 0}, {1, 2}, {3, 3}, {4, 1}}, 1e-7), "open degree 5"},
        {fitSpline(1, {{0, 0}, {1, 2}}, 1e-7), "degree 1 with the record's tangents loaded"},
        {fitSpline(26, {{0, 0}, {1, 2}, {3, 3}, {4, 1}}, 1e-7), "degree above 25"},
        {fitSpline(3, {{0, 0}, {0.001, 0}}, 1e-5), "one point kept"},
        {fitSpline(3, {{0, 0}, {1, 2}, {std::nan(""), 3}, {4, 1}}, 1e-7), "a point not a number"},
        {fitSpline(3, {{0, 0}, {1, 2}, {3, 3}, {4, INFINITY}}, 1e-7), "an infinite last point"},
    };
    // Taken by value, since the call rewrites the record and the table is const.
    for (Case c : cases) {
        // A leftover pole that has to be gone afterwards, so a caller cannot take old poles for a
        // result.
        c.spline.controlPoints = {{7, 7}};
        EXPECT_EQ(api_Spline_Interpolate(c.spline), kRejected) << c.why;
        EXPECT_TRUE(c.spline.controlPoints.isEmpty()) << c.why;
    }
}

TEST(Interpolate, OpenAndPeriodicCurvesPassThroughTheFitPoints)
{
    for (bool periodic : {false, true}) {
        _tagOVSpline_2D spline = fitSpline(3, {{0, 0}, {1, 2}, {3, 3}, {4, 1}}, 1e-7);
        spline.flags = periodic ? unsigned(_tagOVSpline_2D::Periodic) : 0u;
        spline.startTangent = {1, 0};
        spline.endTangent = {0, -1};
        ASSERT_EQ(api_Spline_Interpolate(spline), kDone);
        EXPECT_EQ(spline.degree, 3);
        const unsigned closedPeriodic = _tagOVSpline_2D::Closed | _tagOVSpline_2D::Periodic;
        // A periodic result also gets the Closed flag, which the input did not carry.
        EXPECT_EQ(spline.flags, periodic ? closedPeriodic : 0u);
        if (!periodic) {
            // One knot per fit point. A clamped curve starts and ends at its outer poles, so the
            // two checks below compare the ends with the first and last fit points.
            EXPECT_EQ(spline.knots.size(), 4);
            expectPoint(spline.controlPoints.first(), 0, 0);
            expectPoint(spline.controlPoints.last(), 4, 1);
        }
    }
}

TEST(SubSpline, OrdersAReversedRange)
{
    _tagOVSpline_2D source = archSpline();
    source.curveTolerance = 0.5;
    source.fitTolerance = 0.25;
    source.startTangent = {1, 2};
    source.endTangent = {3, 4};
    // Starts with its own degree and one fit point, to show which fields the call replaces.
    _tagOVSpline_2D piece = fitSpline(2, {{8, 8}}, 0);
    EXPECT_EQ(api_Sub_Spline(source, 0.7, 0.2, piece), kDone);
    // The ends come out in rising order, the interior knot 0.5 survives, and the piece keeps the
    // parameters of its source instead of being rescaled to 0 to 1. That is why source can be
    // evaluated at 0.2 and 0.7 below.
    EXPECT_EQ(piece.knots, (QList<double>{0.2, 0.5, 0.7}));
    EXPECT_LT(toPnt(piece.controlPoints.first()).Distance(pointAt(source, 0.2)), 1e-9);
    EXPECT_LT(toPnt(piece.controlPoints.last()).Distance(pointAt(source, 0.7)), 1e-9);
    EXPECT_EQ(piece.curveTolerance, 0.5);
    EXPECT_EQ(piece.fitTolerance, 0.25);
    EXPECT_EQ(piece.endTangent.y, 4);
    // Tolerances and tangents came from the source, but the piece still has the single fit point
    // it started with.
    EXPECT_EQ(piece.fitPoints.size(), 1);
}

TEST(Bezier2Nurbs, ConvertsOrRejectsThePolygon)
{
    QList<_tagOVPoint_2D> poles{{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    QList<double> weights{1, 2, 2, 1};
    _tagOVSpline_2D plain;
    plain.weights = {5, 5};
    EXPECT_EQ(api_Bezier2Nurbs(poles, weights, 3, false, plain), kDone);
    EXPECT_EQ(plain.degree, 3);
    EXPECT_EQ(plain.flags, 0u);
    EXPECT_EQ(plain.knots, (QList<double>{0, 1}));
    EXPECT_EQ(plain.controlPoints.size(), 4);
    // Without the rational option the given weights are not used. The two weights already in the
    // record become 1 and their number stays two, although there are four poles.
    EXPECT_EQ(plain.weights, (QList<double>{1, 1}));

    _tagOVSpline_2D rational;
    EXPECT_EQ(api_Bezier2Nurbs(poles, weights, 3, true, rational), kDone);
    EXPECT_EQ(rational.flags, unsigned(_tagOVSpline_2D::Rational));
    EXPECT_EQ(rational.weights, weights);

    QList<double> shortWeights{1, 2};
    QList<_tagOVPoint_2D> none;
    struct Case { QList<_tagOVPoint_2D>& poles; QList<double>& weights; int degree; bool rational; };
    // A Bezier polygon of degree n has n + 1 poles, so four poles allow degree 3 only, and 2 and 4
    // are refused. The extreme int values guard the comparison itself, since adding 1 to the
    // largest int would overflow.
    for (const Case& c : {Case{none, weights, 3, false}, Case{poles, shortWeights, 3, true},
                          Case{poles, weights, 2, false}, Case{poles, weights, 4, true},
                          Case{poles, weights, std::numeric_limits<int>::max(), false},
                          Case{poles, weights, std::numeric_limits<int>::min(), true}}) {
        // Filled beforehand, so that any write before the rejection shows up in the pole count or
        // the degree.
        _tagOVSpline_2D untouched = archSpline();
        EXPECT_EQ(api_Bezier2Nurbs(c.poles, c.weights, c.degree, c.rational, untouched), kRejected);
        EXPECT_EQ(untouched.controlPoints.size(), 5);
        EXPECT_EQ(untouched.degree, 3);
    }
}

// Poles that do not fit the knots, and degrees no curve has (the largest int among them): nothing is built.
TEST(UnbuildableRecord, EveryFunctionAnswersNotCompleted)
{
    _tagOVSpline_2D huge = unbuildableSpline();
    huge.degree = std::numeric_limits<int>::max();
    _tagOVSpline_2D negative = straightSpline();
    negative.degree = std::numeric_limits<int>::min();
    // A fresh copy for each round, because some of the calls take the record as something they may
    // change.
    for (_tagOVSpline_2D bad : {unbuildableSpline(), huge, negative}) {
        SCOPED_TRACE(bad.degree);
        _tagOVSpline_2D good = straightSpline();
        QList<_tagOVPoint_2D> points{{-9, -9}};
        _tagOVPoint_2D at{-9, -9};
        QList<double> parameters;
        // The outputs start at values that differ from those expected after a rejection, so the
        // checks below the loop prove that they were written.
        bool hit = true;
        double length = -1;
        const std::function<long()> calls[] = {
            [&] { return api_HitTest_Spline({0, 0}, bad, hit, 0.1); },
            [&] { return api_Inter_Line_Spline({{0, 0}, 0, 0, 1}, bad, points, 1e-7); },
            [&] { return api_Inter_Arc_Spline({{0, 0}, 1, 0, 0}, bad, points, 1e-7); },
            [&] { return api_Inter_Ellipse_Spline({{0, 0}, 2, 1, 0, 0, 0}, bad, points, 1e-7); },
            [&] { return api_Inter_Spline_Spline(good, bad, points, 1e-7); },
            [&] { return api_Inter_Self(bad, points, 1e-7); },
            [&] { return api_Length_Spline_Start_To_Pt(bad, {0, 0}, length); },
            [&] { return api_Parameter({0, 0}, bad, parameters); },
            [&] { return api_Pt_Ortho_Spline({0, 0}, bad, points); },
            [&] { return api_Spline_IncreaseDegree(bad, 4); },
            [&] { return api_Spline_Length(bad, length); },
            [&] { return api_Spline_N_Pt(bad, 0.5, at); },
            [&] { return api_Spline_Telesseate(bad, points, 0.1); },
            [&] { return api_Sub_Spline(bad, 0.2, 0.4, good); },
        };
        // The calls share their outputs and run in this order; the index in the message tells
        // which one answered wrongly.
        for (std::size_t i = 0; i < std::size(calls); ++i)
            EXPECT_EQ(calls[i](), kRejected) << "call " << i;
        EXPECT_FALSE(hit);
        EXPECT_EQ(length, 0.0);
        EXPECT_TRUE(points.isEmpty());  // the two-curve intersections cleared it
        EXPECT_TRUE(parameters.isEmpty());
        // This was the output record of api_Sub_Spline, and its two poles show that the rejected
        // call left it alone.
        EXPECT_EQ(good.controlPoints.size(), 2);
    }
}
