/*
 * Builds a B-spline curve through 2D points by setting up and solving one linear system. The
 * constructors thin the points and settle their parameters; tangents and a degree may then be
 * loaded, and all of this has to come before Perform, which picks the open or the periodic layout.
 * A layout fills an InterpolationSystem with knots and conditions, and the solved poles replace
 * the conditions in the same array. Points, tangents and flags are parallel arrays counted from 0,
 * while the kernel arrays count from 1. A refused input, an unsupported degree or a singular
 * system returns without setting the curve handle.
 */
#include "curvalt/SplineInterpolator.h"

#include <BSplCLib.hxx>
#include <PLib.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <algorithm>
#include <cmath>

namespace curvalt {
namespace {

// Compared with the squared length, so a loaded tangent takes part from a length of about 3.2e-4.
constexpr double kMinTangentSquare = 1e-7;  // shorter loaded tangents do not take part
// Smallest step accepted between neighbouring parameters given by the caller; they become the
// knots, which have to increase.
constexpr double kMinParameterStep = 1e-10;

// The arrays handed to BSplCLib::Interpolate, counted from 1 as the construction is written.
struct InterpolationSystem {
    // Each pole has one row: a parameter, a contact order and a right-hand side. Rows start as
    // plain point conditions and knots as simple ones; the callers set the end multiplicities and
    // the end flat knots themselves.
    InterpolationSystem(int poleCount, int degree, int knotCount)
        : parameters(1, poleCount), flatKnots(1, poleCount + degree + 1), contactOrders(1, poleCount),
          poles(1, poleCount), mults(1, knotCount)
    {
        contactOrders.Init(0);
        mults.Init(1);
    }

    // A point, and its tangent as a derivative condition right after it when flagged.
    void addPoint(int& pos, int& knotPos, double t, const gp_Pnt2d& p)
    {
        parameters(pos) = t;
        poles(pos++) = p;
        flatKnots(knotPos++) = t;
    }
    // The derivative row repeats the point's parameter and takes a flat knot of its own, so
    // conditions and unknowns grow together. The order has to be set first, because addPoint moves
    // pos on.
    void addTangent(int& pos, int& knotPos, double t, const gp_Vec2d& v)
    {
        contactOrders(pos) = 1;
        addPoint(pos, knotPos, t, gp_Pnt2d(v.XY()));
    }
    // Both cubic layouts: the start point and its tangent, then the points 1..last, each followed by its
    // tangent where one is flagged (which adds one to that knot's multiplicity), then the closing tangent
    // and point in the last two rows.
    void fill(const std::vector<double>& t, const std::vector<gp_Pnt2d>& points, const std::vector<gp_Vec2d>& tangents,
              const std::vector<bool>& flags, int last, double endT, const gp_Vec2d& endTangent,
              const gp_Pnt2d& endPoint)
    {
        constexpr int kFirstInteriorKnot = 5;  // after the cubic's four end knots
        parameters(1) = parameters(2) = t[0];
        poles(1) = points[0];
        contactOrders(2) = 1;
        poles(2) = gp_Pnt2d(tangents[0].XY());
        int pos = 3;
        int knotPos = kFirstInteriorKnot;
        for (int i = 1; i <= last; ++i) {
            addPoint(pos, knotPos, t[i], points[i]);
            // Without a tangent request no interior flag is set, so the same loop serves both cases.
            if (flags[i]) {
                // t[i] counts from 0 and the knots from 1, so i + 1 is the same knot. Multiplicity
                // 2 still leaves a cubic its first derivative continuous there.
                mults(i + 1) += 1;
                addTangent(pos, knotPos, t[i], tangents[i]);
            }
        }
        // The closing rows are addressed from the top. The caller's pole count has to include the
        // flagged tangents exactly, so that the loop stops right below these two rows.
        const int m = poles.Upper();
        contactOrders(m - 1) = 1;
        parameters(m - 1) = parameters(m) = endT;
        poles(m - 1) = gp_Pnt2d(endTangent.XY());
        poles(m) = endPoint;
    }
    bool solve(int degree)
    {
        // Interpolate works in place: points and tangents go in through poles and control points
        // come out, so poles can serve a curve only after a true result.
        int inversionProblem = 0;
        BSplCLib::Interpolate(degree, flatKnots, parameters, contactOrders, poles, inversionProblem);
        return inversionProblem == 0;
    }

    TColStd_Array1OfReal parameters;
    TColStd_Array1OfReal flatKnots;
    TColStd_Array1OfInteger contactOrders;
    TColgp_Array1OfPnt2d poles;
    TColStd_Array1OfInteger mults;
};

TColStd_Array1OfReal realArray(const std::vector<double>& values)
{
    TColStd_Array1OfReal array(1, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        array(static_cast<int>(i) + 1) = values[i];
    return array;
}

}  // namespace

// Degree 0 is read as cubic by degreeInUse. With fewer than two points kept the object stays
// unconstructed and Perform returns at once.
SplineInterpolator::SplineInterpolator(const std::vector<gp_Pnt2d>& points, bool periodic, double tolerance)
    : m_tolerance(tolerance), m_periodic(periodic), m_degree(0)
{
    keepSpacedPoints(points);
    m_constructed = m_points.size() > 1;
    if (!m_constructed)
        return;
    buildChordalParameters();
}

SplineInterpolator::SplineInterpolator(const std::vector<gp_Pnt2d>& points, const std::vector<double>& parameters,
                                       bool periodic, double tolerance)
    : m_tolerance(tolerance), m_periodic(periodic), m_degree(0)
{
    // A periodic curve needs one more parameter for the return to its first point: 4 points take 5
    // values. Leaving early keeps m_constructed false.
    if (parameters.size() != points.size() + (periodic ? 1 : 0))
        return;
    // The negated comparison refuses a NaN step as well as a short or backward one.
    for (std::size_t i = 1; i < parameters.size(); ++i)
        if (!(parameters[i] - parameters[i - 1] >= kMinParameterStep))
            return;
    for (std::size_t kept : keepSpacedPoints(points))
        m_parameters.push_back(parameters[kept]);
    if (periodic)
        m_parameters.push_back(parameters.back());
    m_constructed = m_points.size() > 1;
}

std::vector<std::size_t> SplineInterpolator::keepSpacedPoints(const std::vector<gp_Pnt2d>& points)
{
    // One forward pass against the last kept point drops the same points as rescanning from the start.
    std::vector<std::size_t> kept;
    const double minSquare = m_tolerance * m_tolerance;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The first point is kept whatever follows, and a point exactly at the tolerance is kept
        // too.
        if (!m_points.empty() && m_points.back().SquareDistance(points[i]) < minSquare)
            continue;
        m_points.push_back(points[i]);
        kept.push_back(i);
    }
    m_tangents.assign(m_points.size(), gp_Vec2d(0.0, 0.0));
    m_tangentFlags.assign(m_points.size(), false);
    return kept;
}

// The parameter is the distance travelled along the chords. Points (0,0), (3,0), (3,4) give 0, 3,
// 7, and a periodic curve adds 12 for the chord of length 5 back to the start.
void SplineInterpolator::buildChordalParameters()
{
    m_parameters.assign(1, 0.0);
    for (std::size_t i = 1; i < m_points.size(); ++i)
        m_parameters.push_back(m_parameters.back() + m_points[i - 1].Distance(m_points[i]));
    if (m_periodic)
        m_parameters.push_back(m_parameters.back() + m_points.back().Distance(m_points.front()));
}

void SplineInterpolator::Load(const gp_Vec2d& start, const gp_Vec2d& end)
{
    // Set before any check, so even a load that is turned down switches off the two- and
    // three-point shortcuts of performOpen and performPeriodic.
    m_tangentRequest = true;
    if (m_points.empty())
        return;
    m_tangentFlags.front() = start.SquareMagnitude() >= kMinTangentSquare;
    m_tangentFlags.back() = end.SquareMagnitude() >= kMinTangentSquare;
    m_tangents.front() = start;
    m_tangents.back() = end;
    // The check reads m_tangentFlags, so the flags have to be in place before this call.
    if (tangentsPassCheck(m_tangents))
        scaleTangents();
}

void SplineInterpolator::Load(const std::vector<gp_Vec2d>& tangents, const std::vector<bool>& flags)
{
    m_tangentRequest = true;
    // Checked before the flags are taken, so the flag array always pairs with the kept points.
    if (tangents.size() != m_points.size() || flags.size() != m_points.size())
        return;
    m_tangentFlags = flags;
    if (!tangentsPassCheck(tangents))
        return;
    m_tangents = tangents;
    scaleTangents();
}

bool SplineInterpolator::tangentsPassCheck(const std::vector<gp_Vec2d>& tangents) const
{
    const double minSquare = m_tolerance * m_tolerance;
    // Only flagged tangents count, and the negated comparison makes a NaN length fail.
    for (std::size_t i = 0; i < tangents.size(); ++i)
        if (m_tangentFlags[i] && !(tangents[i].SquareMagnitude() >= minSquare))
            return false;
    return true;
}

gp_Vec2d SplineInterpolator::lagrangeDerivative(int first, int degree, double u) const
{
    std::vector<double> values;
    std::vector<double> params;
    for (int i = first; i <= first + degree; ++i) {
        values.push_back(m_points[i].X());
        values.push_back(m_points[i].Y());
        params.push_back(m_parameters[i]);
    }
    // Two numbers per derivative order: the point in 0 and 1, the first derivative in 2 and 3.
    double result[4] = {0.0, 0.0, 0.0, 0.0};
    PLib::EvalLagrange(u, 1, degree, 2, values[0], params[0], result[0]);
    return gp_Vec2d(result[2], result[3]);
}

void SplineInterpolator::scaleTangents()
{
    // Each flagged tangent takes the size of the derivative of a local Lagrange interpolation.
    const int n = static_cast<int>(m_points.size());
    if (n < 2)
        return;
    // Two points allow only a straight line as the local interpolation; otherwise three
    // neighbouring points give a parabola.
    const int g = n == 2 ? 1 : 2;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (!m_tangentFlags[i])
            continue;
        const gp_Vec2d d = lagrangeDerivative(k, g, m_parameters[i]);
        gp_Vec2d& t = m_tangents[i];
        // Sizes are sums of absolute components and the direction stays. With d = (1,0) and t =
        // (3,4) the ratio is 1/7, which makes the components of t add up to 1.
        const double ratio = (std::abs(d.X()) + std::abs(d.Y())) / (std::abs(t.X()) + std::abs(t.Y()));
        t *= ratio;
        if (i != 0)
            ++k;
        // Keeps the window k..k+g inside the points: with 4 points and g = 2, k stops at 1.
        k = std::min(k, n - 1 - g);
    }
}

void SplineInterpolator::estimateStartTangent()
{
    if (m_tangentFlags.front())
        return;
    // Needs at least three points, since the window of degree + 1 points would otherwise run past
    // the array.
    const int degree = m_points.size() == 3 ? 2 : 3;
    m_tangents.front() = lagrangeDerivative(0, degree, m_parameters.front());
    m_tangentFlags.front() = true;
}

void SplineInterpolator::estimateEndTangent()
{
    if (m_tangentFlags.back())
        return;
    const int n = static_cast<int>(m_points.size());
    const int degree = n == 3 ? 2 : 3;
    // The window ends at the last point: 6 points and degree 3 use points 2 to 5.
    m_tangents.back() = lagrangeDerivative(n - 1 - degree, degree, m_parameters[n - 1]);
    m_tangentFlags.back() = true;
}

int SplineInterpolator::countFlagged(int from, int to) const
{
    int count = 0;
    for (int i = from; i <= to; ++i)
        count += m_tangentFlags[i] ? 1 : 0;
    return count;
}

void SplineInterpolator::Perform()
{
    if (!m_constructed)
        return;
    if (m_periodic)
        performPeriodic();
    else
        performOpen();
    m_done = !m_curve.IsNull();
}

Handle(Geom2d_BSplineCurve) SplineInterpolator::polyline() const
{
    // The points as poles of degree 1 at their parameters: clamped when open, simple knots when periodic.
    const int n = static_cast<int>(m_points.size());
    TColgp_Array1OfPnt2d poles(1, n);
    for (int i = 1; i <= n; ++i)
        poles(i) = m_points[i - 1];
    TColStd_Array1OfInteger mults(1, static_cast<int>(m_parameters.size()));
    mults.Init(1);
    if (!m_periodic)
        mults(1) = mults(n) = 2;
    return new Geom2d_BSplineCurve(poles, realArray(m_parameters), mults, 1, m_periodic);
}

void SplineInterpolator::performOpen()
{
    const int n = static_cast<int>(m_points.size());
    const std::vector<double>& t = m_parameters;

    // This shortcut and the next come before the degree check, so a degree set by the caller has
    // no effect on them.
    if (n == 2 && !m_tangentRequest) {
        m_curve = polyline();
        return;
    }
    if (n == 3 && !m_tangentRequest) {
        // One parabola over a single span: t[1] is only the parameter at which the middle point is
        // met, not a knot.
        InterpolationSystem s(n, 2, 2);
        s.mults(1) = s.mults(2) = 3;
        for (int i = 1; i <= 3; ++i) {
            s.flatKnots(i) = t[0];
            s.flatKnots(i + 3) = t[2];
            s.parameters(i) = t[i - 1];
            s.poles(i) = m_points[i - 1];
        }
        if (s.solve(2))
            m_curve = new Geom2d_BSplineCurve(s.poles, realArray({t[0], t[2]}), s.mults, 2);
        return;
    }
    // The two extra poles carry the end tangents, which fits the cubic only.
    constexpr int d = 3;
    if (degreeInUse() != d)
        return;
    // Four points with one interior tangent give 7 poles and 11 flat knots: 4 at each end and 3
    // between.
    const int m = n + 2 + countFlagged(1, n - 2);
    InterpolationSystem s(m, d, n);
    s.mults(1) = s.mults(n) = d + 1;
    for (int i = 1; i <= d + 1; ++i) {
        s.flatKnots(i) = t[0];
        s.flatKnots(m + i) = t[n - 1];
    }
    // With two points there are too few for the estimates, so the tangents go in as they stand.
    if (n >= 3) {
        estimateStartTangent();
        estimateEndTangent();
    }
    s.fill(t, m_points, m_tangents, m_tangentFlags, n - 2, t[n - 1], m_tangents[n - 1], m_points[n - 1]);
    if (s.solve(d))
        m_curve = new Geom2d_BSplineCurve(s.poles, realArray(t), s.mults, d);
}

void SplineInterpolator::performPeriodic()
{
    const int n = static_cast<int>(m_points.size());
    const std::vector<double>& t = m_parameters;  // n + 1 values, the last closes the curve
    const double period = t[n] - t[0];

    if (n == 2 && !m_tangentRequest) {
        m_curve = polyline();
        return;
    }
    // Two knots mirrored at each end of the period: a layout that fits the cubic only.
    constexpr int d = 3;
    if (degreeInUse() != d)
        return;
    const int k = n + 1;
    const int m = n + 3 + countFlagged(1, n - 1);
    InterpolationSystem s(m, d, k);
    // For t = 0, 1, 3, 4, 6 the period is 6, so the flat knots start -2, -2, 0, 0 and end 6, 6, 7,
    // 7.
    for (int j = 1; j <= 2; ++j) {
        s.flatKnots(j) = t[n - 1] - period;
        s.flatKnots(j + 2) = t[0];
        s.flatKnots(m + j) = t[n];
        s.flatKnots(m + 2 + j) = t[1] + period;
    }
    s.mults(1) = s.mults(k) = 2;
    if (n >= 3)
        estimateStartTangent();
    // The curve closes at the first point with the first tangent.
    s.fill(t, m_points, m_tangents, m_tangentFlags, n - 1, t[n], m_tangents[0], m_points[0]);
    if (!s.solve(d))
        return;
    // The last two solved poles repeat the first two one period later. A periodic curve stores
    // each once: 4 points without interior tangents solve for 7 poles and keep 5, the end
    // multiplicity 2 plus 3 interior knots.
    TColgp_Array1OfPnt2d poles(1, m - 2);
    for (int i = 1; i <= m - 2; ++i)
        poles(i) = s.poles(i);
    m_curve = new Geom2d_BSplineCurve(poles, realArray(t), s.mults, d, Standard_True);
}

}  // namespace curvalt
