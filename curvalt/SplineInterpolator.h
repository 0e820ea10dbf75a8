#pragma once
// Interpolation of 2D points by a B-spline of chosen degree, open or periodic, with optional tangents.
// Follows the published chordal interpolation of the geometry kernel, but drops points closer than the
// tolerance, ignores very short tangents and never raises: what cannot be built leaves the object not done.
#include <Geom2d_BSplineCurve.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>

#include <vector>

namespace curvalt {

class SplineInterpolator {
public:
    SplineInterpolator() = default;
    SplineInterpolator(const std::vector<gp_Pnt2d>& points, bool periodic, double tolerance);
    // Parameters pair with the given points (one more for a periodic curve); a dropped point takes its
    // parameter with it.
    SplineInterpolator(const std::vector<gp_Pnt2d>& points, const std::vector<double>& parameters,
                       bool periodic, double tolerance);

    // Tangents at the first and the last point; each takes part only when it is not almost zero.
    void Load(const gp_Vec2d& start, const gp_Vec2d& end);
    // Any tangents, one per kept point, taking part where the flag is set.
    void Load(const std::vector<gp_Vec2d>& tangents, const std::vector<bool>& flags);

    void SetDegree(int degree) { m_degree = degree; }
    int Degree() const { return m_degree; }

    void Perform();
    bool IsDone() const { return m_done; }
    // Owned by the interpolator; null when not done.
    const Handle(Geom2d_BSplineCurve)& Curve() const { return m_curve; }

private:
    std::vector<std::size_t> keepSpacedPoints(const std::vector<gp_Pnt2d>& points);
    void buildChordalParameters();
    bool tangentsPassCheck(const std::vector<gp_Vec2d>& tangents) const;
    void scaleTangents();
    gp_Vec2d lagrangeDerivative(int first, int degree, double u) const;
    void estimateStartTangent();
    void estimateEndTangent();
    int degreeInUse() const { return m_degree == 0 ? 3 : m_degree; }
    int countFlagged(int from, int to) const;
    Handle(Geom2d_BSplineCurve) polyline() const;
    void performOpen();
    void performPeriodic();

    double m_tolerance = 1e-7;
    std::vector<gp_Pnt2d> m_points;
    bool m_constructed = false;  // more than one point was kept and the parameters were accepted
    bool m_done = false;
    Handle(Geom2d_BSplineCurve) m_curve;
    std::vector<gp_Vec2d> m_tangents;
    std::vector<bool> m_tangentFlags;
    std::vector<double> m_parameters;
    bool m_periodic = false;
    bool m_tangentRequest = false;
    int m_degree = 3;
};

}  // namespace curvalt
