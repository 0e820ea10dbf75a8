/*
 * Declares the calls through which a host measures, intersects and edits 2D curves held in plain
 * records. No state is kept between calls: a function that works on an existing spline builds a
 * kernel curve from its record each time. Results come back through reference parameters. Spline
 * inputs are taken by non-const reference, yet only interpolation and degree elevation change
 * theirs.
 */
#pragma once
// The sixteen exported spline functions. Each answers 0 when the operation ran and 1 when the input was
// rejected, nothing was found, or the computation did not complete (an exception inside counts as that).
#include "curvalt/CurvaltExport.h"
#include "curvalt/SplineRecords.h"

// The degree must be one less than the number of poles, so four poles need degree 3. Weights are
// read only when rational is true.
CURVALT_EXPORT long api_Bezier2Nurbs(QList<_tagOVPoint_2D>& poles, QList<double>& weights, int degree,
                                     bool rational, _tagOVSpline_2D& result);
CURVALT_EXPORT long api_HitTest_Spline(const _tagOVPoint_2D& point, _tagOVSpline_2D& spline, bool& hit,
                                       double tolerance);
CURVALT_EXPORT long api_Inter_Arc_Spline(const _tagOVArc_2D& arc, _tagOVSpline_2D& spline,
                                         QList<_tagOVPoint_2D>& points, double tolerance);
CURVALT_EXPORT long api_Inter_Ellipse_Spline(const _tagOVEllipse_2D& ellipse, _tagOVSpline_2D& spline,
                                             QList<_tagOVPoint_2D>& points, double tolerance);
CURVALT_EXPORT long api_Inter_Line_Spline(const _tagOVLine_2D& line, _tagOVSpline_2D& spline,
                                          QList<_tagOVPoint_2D>& points, double tolerance);
CURVALT_EXPORT long api_Inter_Self(_tagOVSpline_2D& spline, QList<_tagOVPoint_2D>& points, double tolerance);
CURVALT_EXPORT long api_Inter_Spline_Spline(_tagOVSpline_2D& first, _tagOVSpline_2D& second,
                                            QList<_tagOVPoint_2D>& points, double tolerance);
// A point 1e-5 or farther from the curve is rejected, with length set to 0.
CURVALT_EXPORT long api_Length_Spline_Start_To_Pt(_tagOVSpline_2D& spline, const _tagOVPoint_2D& point,
                                                  double& length);
CURVALT_EXPORT long api_Parameter(const _tagOVPoint_2D& point, _tagOVSpline_2D& spline,
                                  QList<double>& parameters);
CURVALT_EXPORT long api_Pt_Ortho_Spline(const _tagOVPoint_2D& point, _tagOVSpline_2D& spline,
                                        QList<_tagOVPoint_2D>& points);
CURVALT_EXPORT long api_Spline_IncreaseDegree(_tagOVSpline_2D& spline, int degree);
CURVALT_EXPORT long api_Spline_Interpolate(_tagOVSpline_2D& spline);
CURVALT_EXPORT long api_Spline_Length(_tagOVSpline_2D& spline, double& length);
// A fraction of 0.5 gives the point halfway along the length; 0 and 1.5 both give the end.
CURVALT_EXPORT long api_Spline_N_Pt(_tagOVSpline_2D& spline, double fraction, _tagOVPoint_2D& point);
CURVALT_EXPORT long api_Spline_Telesseate(_tagOVSpline_2D& spline, QList<_tagOVPoint_2D>& points,
                                          const double& deflection);
// The parameters u1 and u2 may come in either order.
CURVALT_EXPORT long api_Sub_Spline(_tagOVSpline_2D& source, double u1, double u2, _tagOVSpline_2D& result);
