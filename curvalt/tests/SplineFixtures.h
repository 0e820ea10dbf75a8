#pragma once
// Small spline records shared by the tests.
#include "curvalt/SplineRecords.h"

#include <initializer_list>

namespace curvalt::test {

inline _tagOVSpline_2D makeSpline(int degree, std::initializer_list<_tagOVPoint_2D> poles,
                                  std::initializer_list<double> knots, std::initializer_list<double> weights = {})
{
    _tagOVSpline_2D s;
    s.degree = degree;
    s.controlPoints = poles;
    s.knots = knots;
    s.weights = weights;
    return s;
}

// The segment from (0,0) to (10,0), parameters 0..1.
inline _tagOVSpline_2D straightSpline()
{
    return makeSpline(1, {{0, 0}, {10, 0}}, {0, 1});
}

// A cubic arch from (0,0) to (10,0) with one interior knot, parameters 0..1.
inline _tagOVSpline_2D archSpline()
{
    return makeSpline(3, {{0, 0}, {2, 4}, {5, 5}, {8, 4}, {10, 0}}, {0, 0.5, 1});
}

inline _tagOVSpline_2D fitSpline(int degree, std::initializer_list<_tagOVPoint_2D> fit, double fitTolerance)
{
    _tagOVSpline_2D s;
    s.degree = degree;
    s.fitPoints = fit;
    s.fitTolerance = fitTolerance;
    return s;
}

}  // namespace curvalt::test
