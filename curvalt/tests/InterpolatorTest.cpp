// Interpolation of chosen degree, held against the kernel's own interpolation where the two must agree.
#include "curvalt/SplineInterpolator.h"

#include <Geom2dAPI_Interpolate.hxx>
#include <TColStd_HArray1OfBoolean.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <gtest/gtest.h>

using namespace curvalt;

namespace {

using GpPoints = std::vector<gp_Pnt2d>;

// Runs SplineInterpolator and Open CASCADE's Geom2dAPI_Interpolate on the same points and demands
// the same degree, knots, multiplicities and poles. kernelCurve and ourCurve each take one point
// list through construction, optional tangents and Perform, and expectSameCurve compares the two
// results. Cases with no kernel counterpart here, such as refused degrees, dropped points and
// given parameters, check the interpolator's state or curve directly. Tangents and degree have to
// be set before Perform, and the curve is read after it.
const GpPoints kWave{{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}};
// Each side is 4 long, so chord-length parameters fall on 0, 4, 8 and 12, and closing the square
// ends at 16. The periodic test relies on these round values.
const GpPoints kSquare{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const GpPoints kZigzag{{0, 0}, {1, 1}, {2, -1}, {3, 1}, {4, -1}, {5, 0}, {7, 2}};

// Only start decides whether tangents are loaded, and end is then dereferenced too, so pass both
// or neither.
Handle(Geom2d_BSplineCurve) kernelCurve(const GpPoints& points, bool periodic, const gp_Vec2d* start = nullptr,
                                        const gp_Vec2d* end = nullptr)
{
    // The kernel's arrays count from 1, hence the shift by one when the zero-based points are
    // copied in.
    Handle(TColgp_HArray1OfPnt2d) array = new TColgp_HArray1OfPnt2d(1, static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        array->SetValue(static_cast<int>(i) + 1, points[i]);
    Geom2dAPI_Interpolate reference(array, periodic, 1e-7);
    if (start)
        reference.Load(*start, *end);
    reference.Perform();
    return reference.Curve();
}

// Mirrors kernelCurve, with the same rule that start and end come together. Returns a null handle
// when nothing was built, so callers must test it before use.
Handle(Geom2d_BSplineCurve) ourCurve(const GpPoints& points, bool periodic, const gp_Vec2d* start = nullptr,
                                     const gp_Vec2d* end = nullptr, int degree = 0)
{
    SplineInterpolator interpolator(points, periodic, 1e-7);
    if (start)
        interpolator.Load(*start, *end);
    interpolator.SetDegree(degree);
    interpolator.Perform();
    // Checked on every call, so each test through this helper also proves that IsDone and a
    // non-null curve agree.
    EXPECT_EQ(interpolator.IsDone(), !interpolator.Curve().IsNull());
    return interpolator.Curve();
}

// An ASSERT here leaves only this helper, and the calling test goes on. The count checks must
// precede the loops, which index b with the limits of a.
void expectSameCurve(const Handle(Geom2d_BSplineCurve)& a, const Handle(Geom2d_BSplineCurve)& b)
{
    ASSERT_FALSE(a.IsNull());
    ASSERT_FALSE(b.IsNull());
    ASSERT_EQ(a->Degree(), b->Degree());
    ASSERT_EQ(a->IsPeriodic(), b->IsPeriodic());
    ASSERT_EQ(a->NbPoles(), b->NbPoles());
    ASSERT_EQ(a->NbKnots(), b->NbKnots());
    for (int i = 1; i <= a->NbKnots(); ++i) {
        EXPECT_NEAR(a->Knot(i), b->Knot(i), 1e-12);
        EXPECT_EQ(a->Multiplicity(i), b->Multiplicity(i));
    }
    for (int i = 1; i <= a->NbPoles(); ++i)
        EXPECT_LT(a->Pole(i).Distance(b->Pole(i)), 1e-9) << "pole " << i;
}

}  // namespace

TEST(SplineInterpolator, MatchesTheKernelWithoutTangents)
{
    const gp_Vec2d zero(0, 0);
    for (const GpPoints& points : {kWave, kSquare, kZigzag}) {
        for (bool periodic : {false, true}) {
            // Failures are reported from inside expectSameCurve, so the trace is what tells which
            // point list and mode caused them.
            SCOPED_TRACE(testing::Message() << points.size() << " points, periodic " << periodic);
            const Handle(Geom2d_BSplineCurve) reference = kernelCurve(points, periodic);
            expectSameCurve(ourCurve(points, periodic), reference);
            // Zero tangents are not flagged, so loading them changes nothing for four points or more.
            expectSameCurve(ourCurve(points, periodic, &zero, &zero), reference);
        }
    }
}

TEST(SplineInterpolator, MatchesTheKernelWithEndTangents)
{
    const gp_Vec2d start(1, 1), end(0, -2);
    for (const GpPoints& points : {kWave, kSquare, kZigzag}) {
        SCOPED_TRACE(points.size());
        const Handle(Geom2d_BSplineCurve) curve = ourCurve(points, false, &start, &end, 3);
        expectSameCurve(curve, kernelCurve(points, false, &start, &end));
        gp_Pnt2d p;
        gp_Vec2d d;
        curve->D1(curve->FirstParameter(), p, d);
        // Angle compares directions alone. The length of the start derivative is covered only
        // through the comparison with the kernel curve.
        EXPECT_NEAR(d.Angle(start), 0.0, 1e-9);
    }
}

TEST(SplineInterpolator, ArrayTangentsMatchTheKernelAndHoldAtInteriorPoints)
{
    // Entries line up with kWave: only (1, 2) and (4, 1) carry a flagged tangent. A change to the
    // number of points in kWave must be followed here and in the sizes of the kernel arrays below.
    const std::vector<gp_Vec2d> tangents{{0, 0}, {1, 0}, {0, 0}, {0, -1}, {0, 0}};
    const std::vector<bool> flags{false, true, false, true, false};
    SplineInterpolator interpolator(kWave, false, 1e-7);
    interpolator.Load(tangents, flags);
    interpolator.Perform();
    ASSERT_TRUE(interpolator.IsDone());

    Handle(TColgp_HArray1OfPnt2d) array = new TColgp_HArray1OfPnt2d(1, 5);
    Handle(TColStd_HArray1OfBoolean) flagArray = new TColStd_HArray1OfBoolean(1, 5);
    TColgp_Array1OfVec2d tangentArray(1, 5);
    for (int i = 0; i < 5; ++i) {
        array->SetValue(i + 1, kWave[i]);
        flagArray->SetValue(i + 1, flags[i]);
        tangentArray.SetValue(i + 1, tangents[i]);
    }
    Geom2dAPI_Interpolate reference(array, false, 1e-7);
    reference.Load(tangentArray, flagArray);
    reference.Perform();
    expectSameCurve(interpolator.Curve(), reference.Curve());
    // An interior tangent is one more condition on the cubic and takes one more pole, which comes
    // from doubling the knot at that point. Knot 2 belongs to the flagged point (1, 2).
    EXPECT_EQ(interpolator.Curve()->Multiplicity(2), 2);
}

TEST(SplineInterpolator, ClosePointsAreDropped)
{
    // The repeated point lies within the tolerance of 1e-3 and goes, which leaves two points and
    // so a straight segment of degree 1 with two poles.
    SplineInterpolator kept({{0, 0}, {0, 0}, {1, 0}}, false, 1e-3);
    kept.Perform();
    ASSERT_TRUE(kept.IsDone());
    EXPECT_EQ(kept.Curve()->Degree(), 1);
    EXPECT_EQ(kept.Curve()->NbPoles(), 2);

    // The gap of 0.0005 is below 0.001, so one point remains. That is too few for a curve, and
    // Perform must report failure with a null handle.
    SplineInterpolator single({{0, 0}, {0.0005, 0}}, false, 1e-3);
    single.Perform();
    EXPECT_FALSE(single.IsDone());
    EXPECT_TRUE(single.Curve().IsNull());
}

// Without tangents, two points give a line and three a single parabola, whatever SetDegree was
// told. Two points stay a line even when a periodic curve is asked for.
TEST(SplineInterpolator, AutomaticDegreesIgnoreTheSetting)
{
    for (int degree : {0, 3, 5}) {
        const Handle(Geom2d_BSplineCurve) three = ourCurve({{0, 0}, {1, 1}, {3, 0}}, false, nullptr, nullptr, degree);
        ASSERT_FALSE(three.IsNull());
        EXPECT_EQ(three->Degree(), 2);
        ASSERT_EQ(three->NbKnots(), 2);
        // The end parameter is the summed chord length: (0, 0) to (1, 1) is √2 and (1, 1) to (3,
        // 0) is √5, about 3.65 together.
        EXPECT_DOUBLE_EQ(three->Knot(2), std::sqrt(2.0) + std::sqrt(5.0));
        EXPECT_EQ(ourCurve({{0, 0}, {1, 1}}, false, nullptr, nullptr, degree)->Degree(), 1);
        EXPECT_EQ(ourCurve({{0, 0}, {1, 1}}, true, nullptr, nullptr, degree)->Degree(), 1);
    }
}

TEST(SplineInterpolator, ShortStartTangentIsIgnoredButStillRequestsTheCubic)
{
    const gp_Vec2d start(0.0002, 0.0002), end(1, 0);
    const Handle(Geom2d_BSplineCurve) curve = ourCurve({{0, 0}, {1, 1}, {3, 0}}, false, &start, &end);
    ASSERT_FALSE(curve.IsNull());
    // The same three points without tangents give degree 2, so degree 3 shows that loading
    // tangents had an effect although the start was too short to use.
    EXPECT_EQ(curve->Degree(), 3);
    gp_Pnt2d p;
    gp_Vec2d d;
    curve->D1(curve->FirstParameter(), p, d);
    // The loaded direction is also that of the first chord, (0, 0) to (1, 1), so a start tangent
    // that simply followed the chord would fail here too.
    EXPECT_GT(std::abs(d.Angle(start)), 0.1);  // estimated, not the loaded direction
    curve->D1(curve->LastParameter(), p, d);
    EXPECT_NEAR(d.Angle(end), 0.0, 1e-9);
}

TEST(SplineInterpolator, DegreeSettingZeroMeansThree)
{
    expectSameCurve(ourCurve(kWave, false, nullptr, nullptr, 0), ourCurve(kWave, false, nullptr, nullptr, 3));
}

// With five points the degree setting counts, unlike the two- and three-point cases. Perform must
// then leave IsDone false and not fall back to another degree.
TEST(SplineInterpolator, UnsupportedDegreesBuildNothing)
{
    const gp_Vec2d start(1, 0), end(1, 0);
    struct Case { bool periodic; int degree; };
    for (const Case c : {Case{false, 4}, Case{false, 1}, Case{false, 2}, Case{true, 2}, Case{true, 5}}) {
        SplineInterpolator interpolator(kWave, c.periodic, 1e-7);
        interpolator.Load(start, end);
        interpolator.SetDegree(c.degree);
        interpolator.Perform();
        EXPECT_FALSE(interpolator.IsDone()) << c.periodic << " " << c.degree;
    }
}

TEST(SplineInterpolator, PeriodicWithZeroTangentsClosesWithTheEstimatedTangent)
{
    const gp_Vec2d zero(0, 0);
    const Handle(Geom2d_BSplineCurve) curve = ourCurve(kSquare, true, &zero, &zero);
    ASSERT_FALSE(curve.IsNull());
    EXPECT_TRUE(curve->IsPeriodic());
    // Four points need five knots, because the fifth closes the loop: at 16 the curve is back on
    // the first point.
    ASSERT_EQ(curve->NbKnots(), 5);
    EXPECT_DOUBLE_EQ(curve->Knot(5), 16.0);
    EXPECT_LT(curve->Value(16.0).Distance(kSquare[0]), 1e-9);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(curve->Value(4.0 * i).Distance(kSquare[i]), 1e-9);
}

TEST(SplineInterpolator, GivenParametersMustRiseAndFit)
{
    const GpPoints points{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case { std::vector<double> parameters; bool periodic; bool done; };
    // The second row rises, but by only 1e-12, which is too little. A periodic curve over four
    // points needs a fifth parameter for the way back to the start, so four are refused and five
    // accepted.
    const Case cases[] = {
        {{0, 1, 2, 3}, false, true},
        {{0, 1, 1 + 1e-12, 3}, false, false},
        {{0, 1, 2, 3}, true, false},
        {{0, 1, 2, 3, 4}, true, true},
    };
    for (const Case& c : cases) {
        SplineInterpolator interpolator(points, c.parameters, c.periodic, 1e-7);
        interpolator.Perform();
        EXPECT_EQ(interpolator.IsDone(), c.done) << c.parameters.size() << " " << c.periodic;
    }
    // A dropped point takes its parameter with it.
    SplineInterpolator dropped({{0, 0}, {0, 0}, {2, 0}}, {0, 5, 7}, false, 1e-7);
    dropped.Perform();
    ASSERT_TRUE(dropped.IsDone());
    // Parameters paired with the remaining points by position alone would end at 5. The end at 7
    // shows that the last point kept its own.
    EXPECT_DOUBLE_EQ(dropped.Curve()->LastParameter(), 7.0);
}

TEST(SplineInterpolator, TangentArraysOfAnotherSizeAreIgnored)
{
    SplineInterpolator interpolator(kWave, false, 1e-7);
    // Three entries do not match five points. All flags are set, so any use of these tangents
    // would show as a difference from the kernel curve without tangents.
    interpolator.Load(std::vector<gp_Vec2d>(3, gp_Vec2d(1, 0)), std::vector<bool>(3, true));
    interpolator.Perform();
    expectSameCurve(interpolator.Curve(), kernelCurve(kWave, false));
}
