// Intersections of a spline with a line, an arc, an ellipse, another spline, and with itself.
#include "curvalt/CurvaltApi.h"
#include "curvalt/SplineConvert.h"

#include <Geom2dAPI_InterCurveCurve.hxx>

using namespace curvalt;

namespace {

// The kernel numbers its points from 1, so the loop includes NbPoints itself.
void appendPoints(const Geom2dAPI_InterCurveCurve& inter, QList<_tagOVPoint_2D>& points)
{
    for (int i = 1; i <= inter.NbPoints(); ++i)
        points.append(toRecord(inter.Point(i).XY()));
}

// The two-curve intersections answer only the points of this call; the tolerance is passed unchanged.
template <class MakeFirst>
long intersectWithSpline(MakeFirst makeFirst, const _tagOVSpline_2D& spline, QList<_tagOVPoint_2D>& points,
                         double tolerance)
{
    // Cleared outside the guarded part, so a rejected call leaves an empty list and not the points
    // of an earlier one.
    points.clear();
    return runGuarded([&] {
        // The first curve is built here and not by the caller, so that an exception raised for bad
        // geometry, such as a negative radius, is caught by the guard like one from the spline.
        const Handle(Geom2d_Curve) first = makeFirst();
        const Handle(Geom2d_Curve) second = SplineFromStruct(spline);
        // Curves that do not meet add no points, and the call still answers kDone.
        appendPoints(Geom2dAPI_InterCurveCurve(first, second, tolerance), points);
        return kDone;
    });
}

}  // namespace

long api_Inter_Line_Spline(const _tagOVLine_2D& line, _tagOVSpline_2D& spline, QList<_tagOVPoint_2D>& points,
                           double tolerance)
{
    // Only the piece between the line's start and end takes part, not the infinite line.
    return intersectWithSpline([&] { return MakeTrimmedLine(line); }, spline, points, tolerance);
}

long api_Inter_Arc_Spline(const _tagOVArc_2D& arc, _tagOVSpline_2D& spline, QList<_tagOVPoint_2D>& points,
                          double tolerance)
{
    // An arc whose start equals its end is intersected as a full circle.
    return intersectWithSpline([&] { return MakeTrimmedCircle(arc); }, spline, points, tolerance);
}

long api_Inter_Ellipse_Spline(const _tagOVEllipse_2D& ellipse, _tagOVSpline_2D& spline,
                              QList<_tagOVPoint_2D>& points, double tolerance)
{
    return intersectWithSpline([&] { return MakeTrimmedEllipse(ellipse); }, spline, points, tolerance);
}

long api_Inter_Spline_Spline(_tagOVSpline_2D& first, _tagOVSpline_2D& second, QList<_tagOVPoint_2D>& points,
                             double tolerance)
{
    // The named return type turns the B-spline handle into the base curve handle that the other
    // callers' lambdas return.
    return intersectWithSpline([&]() -> Handle(Geom2d_Curve) { return SplineFromStruct(first); }, second, points,
                               tolerance);
}

// Self-intersections are appended to what the caller left in the array.
long api_Inter_Self(_tagOVSpline_2D& spline, QList<_tagOVPoint_2D>& points, double tolerance)
{
    return runGuarded([&] {
        const Handle(Geom2d_Curve) curve = SplineFromStruct(spline);
        // The constructor that takes one curve looks for the places where it crosses itself.
        appendPoints(Geom2dAPI_InterCurveCurve(curve, tolerance), points);
        return kDone;
    });
}
