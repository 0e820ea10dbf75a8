// Independent check: the library's answers are written as JSON and re-derived by SciPy from the poles and
// knots alone (curvalt/tests/oracle_check.py).
#include "curvalt/CurvaltApi.h"
#include "platform/testkit/TestEnv.h"

#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using OvPoints = QList<_tagOVPoint_2D>;

// Collects library answers with their inputs as JSON and lets a Python script judge them. Each
// OracleCases method calls the API, expects return code 0 and appends one entry to an array; the
// test fills these arrays, writes document() to a sandbox file and runs the script on it. The
// script's exit code decides the result. The toJson overloads and shape functions fix the format,
// so a changed key or layout must be matched in the script. Interpolation entries also carry the
// kernel's own curve for comparison.
QJsonArray toJson(const _tagOVPoint_2D& p)
{
    return {p.x, p.y};
}

QJsonArray toJson(const OvPoints& points)
{
    QJsonArray array;
    for (const auto& p : points)
        array.append(toJson(p));
    return array;
}

QJsonArray toJson(const QList<double>& values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// Writes only the geometry; flags, fit points and tangents stay out. Weights appear only when
// there is one per pole, so arch(), with five poles and no weights, has no "weights" key.
QJsonObject toJson(const _tagOVSpline_2D& s)
{
    QJsonObject o{{"kind", "spline"}, {"degree", s.degree}, {"poles", toJson(s.controlPoints)},
                  {"knots", toJson(s.knots)}};
    if (s.weights.size() == s.controlPoints.size())
        o["weights"] = toJson(s.weights);
    return o;
}

// Knots are given once each, without multiplicities. With clamped ends and simple interior knots
// their number must be poles - degree + 1.
_tagOVSpline_2D spline(int degree, const OvPoints& poles, const QList<double>& knots, const QList<double>& weights = {})
{
    _tagOVSpline_2D s;
    s.degree = degree;
    s.controlPoints = poles;
    s.knots = knots;
    s.weights = weights;
    return s;
}

// Five poles of degree 3 take 5 - 3 + 1 = 3 knots. The curve is symmetric about x = 5 and peaks at
// (5, 4.5) for u = 0.5.
_tagOVSpline_2D arch()
{
    return spline(3, {{0, 0}, {2, 4}, {5, 5}, {8, 4}, {10, 0}}, {0, 0.5, 1});
}

_tagOVSpline_2D wave()
{
    OvPoints poles;
    // Poles alternate between a low and a high row that both climb slowly: (0, -1), (1, 2.1), (2,
    // -0.8) and so on up to (11, 3.1).
    for (int i = 0; i < 12; ++i)
        poles.append({double(i), (i % 2 ? 2.0 : -1.0) + 0.1 * i});
    return spline(3, poles, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

_tagOVSpline_2D quarterCircle()
{
    // The middle weight √½ makes this an exact quarter of the unit circle about the origin, so its
    // true length is π/2.
    return spline(2, {{1, 0}, {1, 1}, {0, 1}}, {0, 1}, {1, M_SQRT1_2, 1});
}

_tagOVSpline_2D quintic()
{
    return spline(5, {{0, 0}, {1, 3}, {2, -1}, {4, 4}, {5, 0}, {7, 2}, {8, -2}, {9, 1}}, {0, 1.0 / 3, 2.0 / 3, 1});
}

// Failed calls are reported under the case name, but the entry is still appended, so one bad
// answer does not keep the others from the script.
class OracleCases {
public:
    void measure(const char* name, _tagOVSpline_2D s, _tagOVPoint_2D from, double deflection)
    {
        QJsonObject c{{"name", name}, {"spline", toJson(s)}};
        double length = 0;
        EXPECT_EQ(api_Spline_Length(s, length), 0) << name;
        c["length"] = length;

        QJsonArray nPoints;
        for (double fraction : {0.0, 0.25, 0.5, 0.9}) {
            // Zeroed first, so that a call that fails without writing still leaves defined numbers
            // for the JSON.
            _tagOVPoint_2D p{};
            EXPECT_EQ(api_Spline_N_Pt(s, fraction, p), 0) << name;
            nPoints.append(QJsonObject{{"fraction", fraction}, {"point", toJson(p)}});
        }
        c["nPoints"] = nPoints;

        _tagOVPoint_2D onCurve{};
        // This point is itself a library answer, which gives the next call an input meant to lie
        // on the curve. It is stored beside the length so the script can measure up to the same
        // point.
        EXPECT_EQ(api_Spline_N_Pt(s, 0.3, onCurve), 0) << name;
        double lengthTo = 0;
        EXPECT_EQ(api_Length_Spline_Start_To_Pt(s, onCurve, lengthTo), 0) << name;
        c["lengthTo"] = QJsonArray{QJsonObject{{"point", toJson(onCurve)}, {"length", lengthTo}}};

        OvPoints feet;
        EXPECT_EQ(api_Pt_Ortho_Spline(from, s, feet), 0) << name;
        c["feet"] = QJsonObject{{"from", toJson(from)}, {"points", toJson(feet)}};

        OvPoints tessellation;
        EXPECT_EQ(api_Spline_Telesseate(s, tessellation, deflection), 0) << name;
        c["tessellation"] = QJsonObject{{"deflection", deflection}, {"points", toJson(tessellation)}};
        m_measures.append(c);
    }

    // The callable hides which API function and second shape are used. The caller must describe in
    // other the very shape that call intersects, since nothing here compares the two.
    template <class Call>
    void intersect(const char* name, QJsonObject other, _tagOVSpline_2D s, double tolerance, Call call)
    {
        OvPoints points;
        EXPECT_EQ(call(s, points, tolerance), 0) << name;
        m_intersections.append(QJsonObject{{"name", name}, {"other", other}, {"spline", toJson(s)},
                                           {"tolerance", tolerance},
                                           {"points", toJson(points)}});
    }

    // Our interpolation against the kernel's: zero tangents against no tangents, others against Load.
    void interpolate(const char* name, const OvPoints& fit, _tagOVPoint_2D start, _tagOVPoint_2D end)
    {
        _tagOVSpline_2D s;
        s.degree = 3;
        s.fitPoints = fit;
        s.fitTolerance = 1e-7;
        s.startTangent = start;
        s.endTangent = end;
        EXPECT_EQ(api_Spline_Interpolate(s), 0) << name;

        // The kernel gets the same points and the same tolerance of 1e-7 as the record, so the two
        // results can be compared.
        Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, static_cast<int>(fit.size()));
        for (int i = 0; i < fit.size(); ++i)
            points->SetValue(i + 1, gp_Pnt2d(fit[i].x, fit[i].y));
        Geom2dAPI_Interpolate reference(points, Standard_False, 1e-7);
        // Only the start tangent is tested. A case with a zero start must therefore have a zero
        // end as well, or the reference would lack a tangent that the record carries.
        if (start.x != 0 || start.y != 0)
            reference.Load(gp_Vec2d(start.x, start.y), gp_Vec2d(end.x, end.y));
        reference.Perform();
        const Handle(Geom2d_BSplineCurve) curve = reference.Curve();
        QJsonArray poles, knots, mults;
        for (int i = 1; i <= curve->NbPoles(); ++i)
            poles.append(QJsonArray{curve->Pole(i).X(), curve->Pole(i).Y()});
        // The kernel's multiplicities are written out because it lists each knot once, and the
        // poles cannot be matched to the knots without them.
        for (int i = 1; i <= curve->NbKnots(); ++i) {
            knots.append(curve->Knot(i));
            mults.append(curve->Multiplicity(i));
        }
        m_interpolations.append(QJsonObject{
            {"name", name}, {"fit", toJson(fit)}, {"result", toJson(s)},
            {"reference", QJsonObject{{"degree", curve->Degree()}, {"poles", poles}, {"knots", knots}, {"mults", mults}}}});
    }

    void elevate(const char* name, const _tagOVSpline_2D& before, int degree)
    {
        // The API changes the record in place, so it works on a copy and before stays intact for
        // the JSON.
        _tagOVSpline_2D after = before;
        EXPECT_EQ(api_Spline_IncreaseDegree(after, degree), 0) << name;
        m_edits.append(QJsonObject{{"name", name}, {"kind", "elevation"}, {"degree", degree},
                                   {"before", toJson(before)}, {"after", toJson(after)}});
    }

    void cut(const char* name, _tagOVSpline_2D before, double u1, double u2)
    {
        _tagOVSpline_2D after;
        EXPECT_EQ(api_Sub_Spline(before, u1, u2, after), 0) << name;
        // u1 and u2 are written as given, even when u1 is the larger, so the script sees the same
        // request as the library.
        m_edits.append(QJsonObject{{"name", name}, {"kind", "segment"}, {"u1", u1}, {"u2", u2},
                                   {"before", toJson(before)}, {"after", toJson(after)}});
    }

    void bezier(const char* name, OvPoints poles, QList<double> weights, bool rational)
    {
        _tagOVSpline_2D result;
        // The degree follows from the poles: four poles make a cubic.
        EXPECT_EQ(api_Bezier2Nurbs(poles, weights, static_cast<int>(poles.size()) - 1, rational, result), 0) << name;
        m_beziers.append(QJsonObject{{"name", name}, {"poles", toJson(poles)}, {"weights", toJson(weights)},
                                     {"rational", rational}, {"result", toJson(result)}});
    }

    QByteArray document() const
    {
        return QJsonDocument(QJsonObject{{"measures", m_measures}, {"intersections", m_intersections},
                                         {"interpolations", m_interpolations}, {"edits", m_edits},
                                         {"beziers", m_beziers}})
            .toJson();
    }

private:
    QJsonArray m_measures, m_intersections, m_interpolations, m_edits, m_beziers;
};

QJsonObject lineJson(const _tagOVLine_2D& l)
{
    return {{"kind", "line"}, {"origin", toJson(l.origin)}, {"angle", l.angle}, {"start", l.start}, {"end", l.end}};
}

// Angles go out unchanged, so a whole circle appears as two equal values, such as 0 and 0, and not
// as a full turn.
QJsonObject arcJson(const _tagOVArc_2D& a)
{
    return {{"kind", "arc"}, {"centre", toJson(a.centre)}, {"radius", a.radius}, {"start", a.start}, {"end", a.end}};
}

QJsonObject ellipseJson(const _tagOVEllipse_2D& e)
{
    return {{"kind", "ellipse"}, {"centre", toJson(e.centre)}, {"major", e.major}, {"minor", e.minor},
            {"start", e.start}, {"end", e.end}, {"rotation", e.rotation}};
}

// Each shape is used twice, as JSON and by the lambda. Capturing by reference works because
// intersect runs the lambda before it returns.
void addIntersections(OracleCases& cases)
{
    // At x = 5 the line is at about y = 2.6, below the arch's peak of 4.5, yet it is above both
    // ends of the arch, so it crosses twice.
    const _tagOVLine_2D line{{-1, 2}, 0.1, 0, 12};
    cases.intersect("line x arch", lineJson(line), arch(), 1e-7,
                    [&](auto& s, auto& out, double tol) { return api_Inter_Line_Spline(line, s, out, tol); });
    const _tagOVLine_2D steep{{3, -3}, 1.2, 0, 20};
    cases.intersect("line x wave", lineJson(steep), wave(), 1e-7,
                    [&](auto& s, auto& out, double tol) { return api_Inter_Line_Spline(steep, s, out, tol); });
    const _tagOVArc_2D circle{{5, 4}, 2, 0, 0};
    cases.intersect("circle x arch", arcJson(circle), arch(), 1e-7,
                    [&](auto& s, auto& out, double tol) { return api_Inter_Arc_Spline(circle, s, out, tol); });
    // The arch meets this circle near (3.00, 3.97) and (7.00, 3.97), just below the centre's
    // height of 4. Both points are on the lower half but close to its ends, where a trim that is
    // slightly off would lose them.
    const _tagOVArc_2D upper{{5, 4}, 2, M_PI, 2 * M_PI};
    cases.intersect("lower half circle x arch", arcJson(upper), arch(), 1e-7,
                    [&](auto& s, auto& out, double tol) { return api_Inter_Arc_Spline(upper, s, out, tol); });
    const _tagOVEllipse_2D ellipse{{5, 0.5}, 4, 1, 0, 0, 0.3};
    cases.intersect("ellipse x wave", ellipseJson(ellipse), wave(), 1e-7,
                    [&](auto& s, auto& out, double tol) { return api_Inter_Ellipse_Spline(ellipse, s, out, tol); });
    _tagOVSpline_2D quintic5 = quintic();
    cases.intersect("quintic x wave", toJson(quintic5), wave(), 1e-7,
                    [&](auto& s, auto& out, double tol) { return api_Inter_Spline_Spline(quintic5, s, out, tol); });
    // The poles cross over, so the curve meets itself on its axis x = 5, at y = 30/7, for u of
    // about 0.173 and 0.827.
    _tagOVSpline_2D loop = spline(3, {{0, 0}, {15, 10}, {-5, 10}, {10, 0}}, {0, 1});
    cases.intersect("self loop", QJsonObject{{"kind", "self"}}, loop, 1e-7,
                    [&](auto& s, auto& out, double tol) { return api_Inter_Self(s, out, tol); });
}

}  // namespace

TEST(Oracle, ScipyReDerivesEveryAnswer)
{
    REQUIRE_TOOL("python3");
    OracleCases cases;
    cases.measure("arch", arch(), {5, 8}, 0.01);
    cases.measure("wave", wave(), {4.5, 6}, 1e-3);
    // The circle gives answers that can be checked by hand: the foot from (2, 2) is (√½, √½).
    cases.measure("quarter circle", quarterCircle(), {2, 2}, 1e-4);
    cases.measure("quintic", quintic(), {4, 6}, 0.05);
    addIntersections(cases);
    const OvPoints wavePoints{{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}};
    const OvPoints zigzag{{0, 0}, {1, 1}, {2, -1}, {3, 1}, {4, -1}, {5, 0}, {7, 2}};
    cases.interpolate("five points", wavePoints, {0, 0}, {0, 0});
    cases.interpolate("zigzag", zigzag, {0, 0}, {0, 0});
    cases.interpolate("five points with tangents", wavePoints, {1, 1}, {0, -2});
    cases.interpolate("four points with tangents", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {1, 0}, {-1, 0});
    // A single span needs degree + 1 poles, so four poles become eight without a change of shape.
    cases.elevate("bezier to degree 7", spline(3, {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {0, 1}), 7);
    cases.elevate("rational to degree 4", quarterCircle(), 4);
    // The limits are given in falling order and have the knot 0.5 between them. The next cut
    // starts between two knots and ends on one.
    cases.cut("arch 0.7 to 0.2", arch(), 0.7, 0.2);
    cases.cut("wave 2.5 to 6", wave(), 2.5, 6);
    cases.bezier("cubic polygon", {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {}, false);
    cases.bezier("rational quadratic", {{0, 0}, {2, 3}, {4, 0}}, {1, 0.5, 1}, true);

    const QString path = testkit::sandboxDir() + "/curvalt-oracle.json";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cases.document());
    // Closed before the script starts, so that the buffered data is in the file when it is read.
    file.close();

    QByteArray out;
    const int rc = testkit::runTool("/usr/bin/python3",
                                    {testkit::sourceDir() + "/curvalt/tests/oracle_check.py", path}, &out);
    // Exit code 77 is the usual sign for a skipped test. The script's output becomes the skip
    // message, while any other nonzero code fails below.
    if (rc == 77)
        GTEST_SKIP() << out.toStdString();
    EXPECT_EQ(rc, 0) << out.toStdString();
}
