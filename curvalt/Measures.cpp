// Hit test, projection, parameters, lengths, the point at a fraction of the length, and tessellation.
#include "curvalt/CurvaltApi.h"
#include "curvalt/SplineConvert.h"

#include <Extrema_ExtPC2d.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>

#include <algorithm>
#include <cmath>

using namespace curvalt;

namespace {

constexpr double kOnCurveDistance = 1e-5;   // a point this close lies on the curve; also the floor of tolerances
constexpr double kExtremaTolerance = 1e-10;
// The kernel's quadrature without a tolerance takes a fixed order per knot span and misses strongly curved
// spans by up to 1e-3 of the length; lengths and abscissae are integrated to this relative precision.
constexpr double kLengthPrecision = 1e-9;
constexpr double kTessellationParameterStep = 1e-7;
constexpr double kTessellationMinLength = 1e-7;
// What a tessellation may give: a curve that needs more points for its deflection (a long curve at a fine
// deflection) is refused. The count is foreseen from a pass at a deflection this many times coarser, since
// the points a deflection needs grow with the inverse of its square root; segments are never made shorter
// than the curve's length over a multiple of the bound, so a pass costs bounded work whatever the curve.
constexpr int kMaxTessellationPoints = 1 << 20;
constexpr double kForesightFactor = 1e4;
constexpr double kForesightPointRatio = 100.0;  // the square root of kForesightFactor
constexpr double kSegmentsPerPoint = 16.0;

// The tessellation is bounded by its chordal deflection alone; the angular bound is kept out of the way.
constexpr double kTessellationAngle = M_PI;

// A tolerance below the floor (or not a number) is raised to it.
double atLeastFloor(double tolerance)
{
    return tolerance >= kOnCurveDistance ? tolerance : kOnCurveDistance;
}

}  // namespace

long api_HitTest_Spline(const _tagOVPoint_2D& point, _tagOVSpline_2D& spline, bool& hit, double tolerance)
{
    hit = false;
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(spline);
        const double limit = atLeastFloor(tolerance);
        const Geom2dAdaptor_Curve adaptor(curve);
        const Extrema_ExtPC2d extrema(toPnt(point), adaptor, kExtremaTolerance);
        if (!extrema.IsDone() || extrema.NbExt() == 0)
            return kRejected;
        double nearest = 1e100;
        bool found = false;
        for (int i = 1; i <= extrema.NbExt(); ++i) {
            const double distance = std::sqrt(extrema.SquareDistance(i));
            if (distance < nearest) {
                nearest = distance;
                found = true;
            }
        }
        hit = found && nearest <= limit;
        return kDone;
    });
}

// Parameters of the points of the curve that coincide with the point, appended to the caller's array.
long api_Parameter(const _tagOVPoint_2D& point, _tagOVSpline_2D& spline, QList<double>& parameters)
{
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(spline);
        const Geom2dAdaptor_Curve adaptor(curve);
        const Extrema_ExtPC2d extrema(toPnt(point), adaptor, kExtremaTolerance);
        if (!extrema.IsDone() || extrema.NbExt() == 0)
            return kRejected;
        for (int i = 1; i <= extrema.NbExt(); ++i)
            if (std::sqrt(extrema.SquareDistance(i)) <= kOnCurveDistance)
                parameters.append(extrema.Point(i).Parameter());
        return kDone;
    });
}

// Feet of the perpendiculars from the point, appended to the caller's array.
long api_Pt_Ortho_Spline(const _tagOVPoint_2D& point, _tagOVSpline_2D& spline, QList<_tagOVPoint_2D>& points)
{
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(spline);
        const Geom2dAPI_ProjectPointOnCurve projection(toPnt(point), curve);
        for (int i = 1; i <= projection.NbPoints(); ++i)
            points.append(toRecord(projection.Point(i).XY()));
        return kDone;
    });
}

long api_Length_Spline_Start_To_Pt(_tagOVSpline_2D& spline, const _tagOVPoint_2D& point, double& length)
{
    length = 0.0;
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(spline);
        const Geom2dAPI_ProjectPointOnCurve projection(toPnt(point), curve);
        if (projection.NbPoints() == 0 || !(projection.LowerDistance() < kOnCurveDistance))
            return kRejected;
        const Geom2dAdaptor_Curve adaptor(curve);
        length = GCPnts_AbscissaPoint::Length(adaptor, curve->FirstParameter(),
                                              projection.LowerDistanceParameter(), kLengthPrecision);
        return kDone;
    });
}

long api_Spline_Length(_tagOVSpline_2D& spline, double& length)
{
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(spline);
        length = GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(curve), kLengthPrecision);
        return kDone;
    });
}

long api_Spline_N_Pt(_tagOVSpline_2D& spline, double fraction, _tagOVPoint_2D& point)
{
    if (!CheckSplineStruct(spline, CheckMode::FitPoints) && !CheckSplineStruct(spline, CheckMode::ControlPoints))
        return kRejected;
    // Almost zero, above one, or not a number: the end of the curve. A negative fraction keeps its sign.
    if (!(std::abs(fraction) >= kOnCurveDistance) || fraction > 1.0)
        fraction = 1.0;
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(spline);
        const Geom2dAdaptor_Curve adaptor(curve);
        const double total = GCPnts_AbscissaPoint::Length(adaptor, kLengthPrecision);
        const GCPnts_AbscissaPoint abscissa(kLengthPrecision, adaptor, total * fraction, spline.knots.first());
        if (!abscissa.IsDone())
            return kRejected;
        point = toRecord(curve->Value(abscissa.Parameter()).XY());
        return kDone;
    });
}

namespace {

GCPnts_TangentialDeflection tessellate(const Geom2dAdaptor_Curve& adaptor, double deflection, double minLength)
{
    return GCPnts_TangentialDeflection(adaptor, adaptor.FirstParameter(), adaptor.LastParameter(), kTessellationAngle,
                                       deflection, 2, kTessellationParameterStep, minLength);
}

// The shortest segment a tessellation of a curve of this length may make.
double shortestSegment(double length, double segmentsPerPoint)
{
    return std::max(kTessellationMinLength, length / (kMaxTessellationPoints * segmentsPerPoint));
}

}  // namespace

long api_Spline_Telesseate(_tagOVSpline_2D& spline, QList<_tagOVPoint_2D>& points, const double& deflection)
{
    if (!CheckSplineStruct(spline, CheckMode::ControlPoints))
        return kRejected;
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(spline);
        const Geom2dAdaptor_Curve adaptor(curve);
        const double length = GCPnts_AbscissaPoint::Length(adaptor, kLengthPrecision);
        const double tolerance = atLeastFloor(deflection);
        if (!std::isfinite(length) || !std::isfinite(tolerance))
            return kRejected;
        const auto foreseen = tessellate(adaptor, tolerance * kForesightFactor, shortestSegment(length, 1.0));
        if (foreseen.NbPoints() * kForesightPointRatio > kMaxTessellationPoints)
            return kRejected;
        const auto tessellation = tessellate(adaptor, tolerance, shortestSegment(length, kSegmentsPerPoint));
        if (tessellation.NbPoints() > kMaxTessellationPoints)
            return kRejected;
        points.reserve(points.size() + tessellation.NbPoints());
        for (int i = 1; i <= tessellation.NbPoints(); ++i)
            points.append({tessellation.Value(i).X(), tessellation.Value(i).Y()});
        return kDone;
    });
}
