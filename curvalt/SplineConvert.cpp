/*
 * Converts flat records into kernel curves and writes B-splines back into spline records.
 * CheckSplineStruct answers false for a record it refuses, while SplineFromStruct raises, so its
 * callers run it under a guard. SplineToStruct sets the flags and leaves the geometry to
 * WriteCurveGeometry, which can also be called alone. Kernel arrays count from 1 and the record's
 * lists from 0, hence the shifted indices.
 */
#include "curvalt/SplineConvert.h"

#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Standard_ConstructionError.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Ax2d.hxx>

#include <algorithm>
#include <cmath>

namespace curvalt {
namespace {

// Also the highest degree the kernel's B-spline class accepts.
constexpr unsigned kMaxDegree = 25;
constexpr double kMinWeight = 1e-10;

// Equal ends, or an end that is not a number, stand for the whole closed curve.
bool isWhole(double start, double end)
{
    return std::isnan(start) || std::isnan(end) || start == end;
}

Handle(Geom2d_Curve) trimmedOrWhole(const Handle(Geom2d_Curve)& basis, double start, double end)
{
    if (isWhole(start, end))
        return basis;
    // The curve runs in the basis direction from start to end, past the period if needed: from 270
    // to 90 degrees it crosses 0 and covers half a turn.
    return new Geom2d_TrimmedCurve(basis, start, end, Standard_True);
}

bool isFinite(const _tagOVPoint_2D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

bool CheckSplineStruct(const _tagOVSpline_2D& spline, CheckMode mode)
{
    // A negative degree becomes a huge unsigned number, so -1 fails the upper bound.
    const auto degree = static_cast<std::uint32_t>(spline.degree);
    if (degree < 1 || degree > kMaxDegree)
        return false;
    // Poles, knots and weights are not looked at in this mode; interpolation has already emptied
    // the poles when it asks.
    if (mode == CheckMode::FitPoints)
        return spline.fitPoints.size() >= 2 && std::all_of(spline.fitPoints.cbegin(), spline.fitPoints.cend(), isFinite);
    if (spline.controlPoints.isEmpty() || spline.knots.isEmpty())
        return false;
    if (spline.flags & _tagOVSpline_2D::Rational) {
        if (spline.weights.size() != spline.controlPoints.size())
            return false;
        // Written as a negation so that a weight that is not a number is refused too.
        for (double w : spline.weights)
            if (!(w >= kMinWeight))
                return false;
    }
    return true;
}

Handle(Geom2d_BSplineCurve) SplineFromStruct(const _tagOVSpline_2D& spline)
{
    const int poleCount = static_cast<int>(spline.controlPoints.size());
    const int knotCount = static_cast<int>(spline.knots.size());
    // Without knots, setting the end multiplicities below would write outside the array.
    if (poleCount == 0 || knotCount == 0)
        throw Standard_ConstructionError("spline record without poles or knots");
    // Checked before degree + 1 is formed, which would overflow for the largest int.
    if (spline.degree < 1 || spline.degree > static_cast<int>(kMaxDegree))
        throw Standard_ConstructionError("spline record with a degree no curve has");

    TColgp_Array1OfPnt2d poles(1, poleCount);
    for (int i = 0; i < poleCount; ++i)
        poles.SetValue(i + 1, toPnt(spline.controlPoints[i]));

    // Clamped ends, simple interior knots: the multiplicities the record does not store.
    TColStd_Array1OfReal knots(1, knotCount);
    TColStd_Array1OfInteger mults(1, knotCount);
    for (int i = 0; i < knotCount; ++i) {
        knots.SetValue(i + 1, spline.knots[i]);
        mults.SetValue(i + 1, 1);
    }
    // The multiplicities must sum to poles + degree + 1. Five poles of degree 3 need 9, which
    // three knots give as 4 + 1 + 4; the constructor raises on a mismatch.
    mults.SetValue(1, spline.degree + 1);
    mults.SetValue(knotCount, spline.degree + 1);

    // The presence of weights decides here, not the Rational flag.
    if (spline.weights.isEmpty())
        return new Geom2d_BSplineCurve(poles, knots, mults, spline.degree, Standard_False);
    TColStd_Array1OfReal weights(1, static_cast<int>(spline.weights.size()));
    for (int i = 0; i < spline.weights.size(); ++i)
        weights.SetValue(i + 1, spline.weights[i]);
    return new Geom2d_BSplineCurve(poles, weights, knots, mults, spline.degree, Standard_False);
}

// Leaves flags, fit points, tolerances and tangents alone; degree elevation calls it directly and
// so keeps the record's flags.
void WriteCurveGeometry(const Geom2d_BSplineCurve& curve, _tagOVSpline_2D& spline)
{
    spline.degree = curve.Degree();

    spline.knots.clear();
    for (int i = 1; i <= curve.NbKnots(); ++i)
        spline.knots.append(curve.Knot(i));

    if (curve.IsRational()) {
        spline.weights.clear();
        for (int i = 1; i <= curve.NbPoles(); ++i)
            spline.weights.append(curve.Weight(i));
    } else {
        spline.weights.fill(1.0);
    }

    spline.controlPoints.clear();
    for (int i = 1; i <= curve.NbPoles(); ++i) {
        spline.controlPoints.append(toRecord(curve.Pole(i).XY()));
    }
}

void SplineToStruct(const Geom2d_BSplineCurve& curve, _tagOVSpline_2D& spline)
{
    std::uint32_t flags = 0;
    if (curve.IsClosed())
        flags |= _tagOVSpline_2D::Closed;
    if (curve.IsPeriodic())
        flags |= _tagOVSpline_2D::Periodic;
    if (curve.IsRational())
        flags |= _tagOVSpline_2D::Rational;
    // Replaces the whole value, so flag bits other than these three do not survive.
    spline.flags = flags;
    WriteCurveGeometry(curve, spline);
}

Handle(Geom2d_Curve) MakeTrimmedLine(const _tagOVLine_2D& line)
{
    Handle(Geom2d_Line) basis =
        new Geom2d_Line(toPnt(line.origin), gp_Dir2d(std::cos(line.angle), std::sin(line.angle)));
    // The direction has unit length, so start and end are distances from the origin. A line has no
    // closed form to fall back on, and equal ends raise.
    return new Geom2d_TrimmedCurve(basis, line.start, line.end, Standard_True);
}

Handle(Geom2d_Curve) MakeTrimmedCircle(const _tagOVArc_2D& arc)
{
    // The axis points along +x, so angles count counterclockwise from there.
    Handle(Geom2d_Circle) basis =
        new Geom2d_Circle(gp_Ax2d(toPnt(arc.centre), gp_Dir2d(1.0, 0.0)), arc.radius, Standard_True);
    return trimmedOrWhole(basis, arc.start, arc.end);
}

Handle(Geom2d_Curve) MakeTrimmedEllipse(const _tagOVEllipse_2D& ellipse)
{
    const gp_Ax2d axis(toPnt(ellipse.centre), gp_Dir2d(std::cos(ellipse.rotation), std::sin(ellipse.rotation)));
    // Start and end are ellipse parameters, not polar angles: with radii 4 and 2, parameter 45
    // degrees lies at about 26.6 degrees from the major axis. The kernel raises if major is
    // smaller than minor.
    Handle(Geom2d_Ellipse) basis = new Geom2d_Ellipse(axis, ellipse.major, ellipse.minor, Standard_True);
    return trimmedOrWhole(basis, ellipse.start, ellipse.end);
}

}  // namespace curvalt
