// Functions that write spline records: interpolation, degree elevation, sub-curves, Bezier conversion.
#include "curvalt/CurvaltApi.h"
#include "curvalt/SplineConvert.h"
#include "curvalt/SplineInterpolator.h"

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <algorithm>

using namespace curvalt;

namespace {

// Fit points in order, without a point whose squared distance to the next one is below the fit tolerance
// itself (not its square: hosts tune their tolerances to that); the last point always stays.
std::vector<gp_Pnt2d> keptFitPoints(const _tagOVSpline_2D& spline)
{
    std::vector<gp_Pnt2d> kept;
    const auto& fit = spline.fitPoints;
    for (qsizetype i = 0; i < fit.size(); ++i) {
        const bool last = i + 1 == fit.size();
        if (last || toPnt(fit[i]).SquareDistance(toPnt(fit[i + 1])) >= spline.fitTolerance)
            kept.push_back(toPnt(fit[i]));
    }
    return kept;
}

}  // namespace

long api_Spline_Interpolate(_tagOVSpline_2D& spline)
{
    // The old poles go first, also when the record is then rejected.
    spline.controlPoints.clear();
    return runGuarded([&] {
        const std::vector<gp_Pnt2d> points = keptFitPoints(spline);
        if (!CheckSplineStruct(spline, CheckMode::FitPoints) || points.size() < 2)
            return kRejected;
        SplineInterpolator interpolator(points, (spline.flags & _tagOVSpline_2D::Periodic) != 0,
                                        spline.fitTolerance);
        interpolator.Load(gp_Vec2d(spline.startTangent.x, spline.startTangent.y),
                          gp_Vec2d(spline.endTangent.x, spline.endTangent.y));
        interpolator.SetDegree(spline.degree);
        interpolator.Perform();
        if (!interpolator.IsDone())
            return kRejected;
        SplineToStruct(*interpolator.Curve(), spline);
        return kDone;
    });
}

long api_Spline_IncreaseDegree(_tagOVSpline_2D& spline, int degree)
{
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(spline);
        // Raises for a degree below the curve's or above the kernel's limit; the record then stays as it was.
        curve->IncreaseDegree(degree);
        WriteCurveGeometry(*curve, spline);
        spline.fitPoints.clear();
        return kDone;
    });
}

long api_Sub_Spline(_tagOVSpline_2D& source, double u1, double u2, _tagOVSpline_2D& result)
{
    result.curveTolerance = source.curveTolerance;
    result.fitTolerance = source.fitTolerance;
    result.startTangent = source.startTangent;
    result.endTangent = source.endTangent;
    return runGuarded([&] {
        const Handle(Geom2d_BSplineCurve) curve = SplineFromStruct(source);
        curve->Segment(std::min(u1, u2), std::max(u1, u2));
        SplineToStruct(*curve, result);
        return kDone;
    });
}

long api_Bezier2Nurbs(QList<_tagOVPoint_2D>& poles, QList<double>& weights, int degree, bool rational,
                      _tagOVSpline_2D& result)
{
    return runGuarded([&] {
        // A Bezier polygon has degree + 1 poles (the construction would refuse any other count).
        if (poles.isEmpty() || (rational && weights.size() != poles.size()) || degree != poles.size() - 1)
            return kRejected;
        const int count = static_cast<int>(poles.size());
        TColgp_Array1OfPnt2d curvePoles(1, count);
        for (int i = 0; i < count; ++i)
            curvePoles(i + 1) = toPnt(poles[i]);
        TColStd_Array1OfReal knots(1, 2);
        knots(1) = 0.0;
        knots(2) = 1.0;
        TColStd_Array1OfInteger mults(1, 2);
        mults.Init(count);
        Handle(Geom2d_BSplineCurve) curve;
        if (rational) {
            TColStd_Array1OfReal curveWeights(1, count);
            for (int i = 0; i < count; ++i)
                curveWeights(i + 1) = weights[i];
            curve = new Geom2d_BSplineCurve(curvePoles, curveWeights, knots, mults, degree, Standard_False);
        } else {
            curve = new Geom2d_BSplineCurve(curvePoles, knots, mults, degree, Standard_False);
        }
        SplineToStruct(*curve, result);
        return kDone;
    });
}
