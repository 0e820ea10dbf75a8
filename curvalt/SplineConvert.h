#pragma once
// Conversion between the exported records and Open CASCADE curves, and the check of a spline record.
#include "curvalt/SplineRecords.h"

#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <gp_Pnt2d.hxx>

namespace curvalt {

// Result codes of every exported function.
constexpr long kDone = 0;
constexpr long kRejected = 1;  // input rejected, nothing found, or the computation did not complete

// Runs the body of an exported function. An exception (from Open CASCADE, an allocation or an array) ends
// it as "not completed"; curves are held by handles, so whatever was made is freed on the way out.
template <class Body>
long runGuarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return kRejected;
    }
}

inline gp_Pnt2d toPnt(const _tagOVPoint_2D& p)
{
    return gp_Pnt2d(p.x, p.y);
}

inline _tagOVPoint_2D toRecord(const gp_XY& p)
{
    return {p.X(), p.Y()};
}

enum class CheckMode { FitPoints, ControlPoints };

bool CheckSplineStruct(const _tagOVSpline_2D& spline, CheckMode mode);

// Builds the clamped curve of the record's control points; inconsistent data raises.
Handle(Geom2d_BSplineCurve) SplineFromStruct(const _tagOVSpline_2D& spline);

// Writes degree, flags, knots, weights and control points; fit points, tolerances and tangents stay.
void SplineToStruct(const Geom2d_BSplineCurve& curve, _tagOVSpline_2D& spline);

// SplineToStruct without the flags: degree, distinct knots, weights and control points.
void WriteCurveGeometry(const Geom2d_BSplineCurve& curve, _tagOVSpline_2D& spline);

Handle(Geom2d_Curve) MakeTrimmedLine(const _tagOVLine_2D& line);
Handle(Geom2d_Curve) MakeTrimmedCircle(const _tagOVArc_2D& arc);
Handle(Geom2d_Curve) MakeTrimmedEllipse(const _tagOVEllipse_2D& ellipse);

}  // namespace curvalt
