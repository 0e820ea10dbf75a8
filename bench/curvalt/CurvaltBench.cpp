// Each family of spline calls through the exported functions against the same kernel calls made directly.
// The direct side builds the same curve from the same poles and knots in every iteration, so the ratio
// api/direct is the cost of the records, the checks and the guard. A table of ratios ends the output.
#include "curvalt/CurvaltApi.h"

#include <Extrema_ExtPC2d.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

// The library's own constants, repeated so that both sides ask the kernel the same question.
constexpr double kLengthPrecision = 1e-9;
// Chordal deviation allowed in the tessellation pair; both sides get this same value, since a
// finer one on one side would produce more points there and skew the ratio.
constexpr double kDeflection = 1e-3;
constexpr double kTolerance = 1e-7;

// A wave of n poles on uniform simple knots, the same data for both sides.
struct Wave {
    // Needs n of at least 4, the fewest poles a cubic can have. The kernel arrays count from 1 and
    // the record's lists from 0, hence the i + 1 below. Pole heights alternate around a rising
    // line: -1, 2.1, -0.8, 2.3 and so on, so the curve swings at every pole.
    explicit Wave(int n) : poles(1, n), knots(1, n - 2), mults(1, n - 2)
    {
        record.degree = 3;
        for (int i = 0; i < n; ++i) {
            const double y = (i % 2 ? 2.0 : -1.0) + 0.1 * i;
            poles(i + 1) = gp_Pnt2d(i, y);
            record.controlPoints.append({double(i), y});
            fit.append({double(i), std::sin(0.7 * i) * 3.0});
        }
        // The parameter range runs from 0 to n - 3. The record receives each knot value once,
        // without its multiplicity.
        for (int i = 0; i < n - 2; ++i) {
            knots(i + 1) = i;
            mults(i + 1) = 1;
            record.knots.append(i);
        }
        // End knots of multiplicity degree + 1 make the curve start and end on its first and last
        // pole. The multiplicities must sum to poles + degree + 1: for n = 10 there are 8 knots,
        // and 4 + 6 * 1 + 4 = 14 = 10 + 3 + 1. The kernel constructor rejects any other sum.
        mults(1) = mults(n - 2) = 4;
        record.fitPoints = fit;
        record.fitTolerance = kTolerance;
    }
    // Returns a separate curve at each call. directSubSpline cuts its curve in place, so one
    // shared curve would already be shortened in the next iteration.
    Handle(Geom2d_BSplineCurve) curve() const { return new Geom2d_BSplineCurve(poles, knots, mults, 3); }
    // Middle of the parameter range, (n - 3) / 2, which is 3.5 for ten poles. The benchmarks also
    // use it as an x coordinate: pole i lies at x = i, so such a point falls near the middle of
    // the wave.
    double mid() const { return 0.5 * (knots.Upper() - 1); }

    _tagOVSpline_2D record;
    // Points on a sine, unrelated to the poles; the interpolation pair passes a curve through
    // them, and the record carries the same list.
    QList<_tagOVPoint_2D> fit;
    TColgp_Array1OfPnt2d poles;
    TColStd_Array1OfReal knots;
    TColStd_Array1OfInteger mults;
};

const _tagOVLine_2D kLine{{-1, 0.5}, 0.01, 0, 2000};

void apiIntersection(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    QList<_tagOVPoint_2D> points;
    for (auto _ : state)
        benchmark::DoNotOptimize(api_Inter_Line_Spline(kLine, w.record, points, kTolerance));
}

void directIntersection(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    QList<_tagOVPoint_2D> points;
    for (auto _ : state) {
        points.clear();
        // The line is infinite in the kernel, so it is trimmed to the record's start and end;
        // since the direction has unit length, these parameters are distances from the origin.
        Handle(Geom2d_Curve) line = new Geom2d_TrimmedCurve(
            new Geom2d_Line(gp_Pnt2d(kLine.origin.x, kLine.origin.y), gp_Dir2d(std::cos(kLine.angle), std::sin(kLine.angle))),
            kLine.start, kLine.end);
        Geom2dAPI_InterCurveCurve inter(line, w.curve(), kTolerance);
        for (int i = 1; i <= inter.NbPoints(); ++i)
            points.append({inter.Point(i).X(), inter.Point(i).Y()});
    }
}

void apiProjection(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    QList<_tagOVPoint_2D> points;
    for (auto _ : state) {
        points.clear();
        benchmark::DoNotOptimize(api_Pt_Ortho_Spline({w.mid(), 5}, w.record, points));
    }
}

void directProjection(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    QList<_tagOVPoint_2D> points;
    for (auto _ : state) {
        points.clear();
        Geom2dAPI_ProjectPointOnCurve projection(gp_Pnt2d(w.mid(), 5), w.curve());
        // Every orthogonal foot is collected, not just the nearest one, and the kernel numbers
        // them from 1.
        for (int i = 1; i <= projection.NbPoints(); ++i)
            points.append({projection.Point(i).X(), projection.Point(i).Y()});
    }
}

void apiHitTest(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    bool hit = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(api_HitTest_Spline({w.mid(), 0.5}, w.record, hit, 0.01));
}

void directHitTest(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    for (auto _ : state) {
        const Handle(Geom2d_BSplineCurve) curve = w.curve();
        Geom2dAdaptor_Curve adaptor(curve);
        Extrema_ExtPC2d extrema(gp_Pnt2d(w.mid(), 0.5), adaptor, 1e-10);
        // Starts far above any real distance, so a search that finds no extremum ends as a miss.
        // The kernel gives squared distances, hence the root before comparing with the tolerance
        // of 0.01.
        double nearest = 1e100;
        for (int i = 1; i <= extrema.NbExt(); ++i)
            nearest = std::min(nearest, std::sqrt(extrema.SquareDistance(i)));
        benchmark::DoNotOptimize(nearest <= 0.01);
    }
}

void apiLength(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    double length = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(api_Spline_Length(w.record, length));
}

void directLength(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GCPnts_AbscissaPoint::Length(Geom2dAdaptor_Curve(w.curve()), kLengthPrecision));
}

void apiNPoint(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    _tagOVPoint_2D point{};
    for (auto _ : state)
        benchmark::DoNotOptimize(api_Spline_N_Pt(w.record, 0.4, point));
}

void directNPoint(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    for (auto _ : state) {
        const Handle(Geom2d_BSplineCurve) curve = w.curve();
        Geom2dAdaptor_Curve adaptor(curve);
        // The abscissa search takes a length, not a fraction, so the whole length has to be
        // measured first. It then walks 0.4 of it from the first knot, where the curve begins, and
        // yields a parameter that still has to be evaluated to a point.
        const double total = GCPnts_AbscissaPoint::Length(adaptor, kLengthPrecision);
        GCPnts_AbscissaPoint abscissa(kLengthPrecision, adaptor, 0.4 * total, w.knots(1));
        benchmark::DoNotOptimize(curve->Value(abscissa.Parameter()));
    }
}

void apiTessellation(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    QList<_tagOVPoint_2D> points;
    for (auto _ : state) {
        points.clear();
        benchmark::DoNotOptimize(api_Spline_Telesseate(w.record, points, kDeflection));
    }
}

void directTessellation(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    QList<_tagOVPoint_2D> points;
    for (auto _ : state) {
        points.clear();
        const Handle(Geom2d_BSplineCurve) curve = w.curve();
        // An angular limit of M_PI practically switches the angle criterion off and leaves
        // kDeflection to decide how many points are made; 2 is the least number of points.
        GCPnts_TangentialDeflection tessellation(Geom2dAdaptor_Curve(curve), curve->FirstParameter(),
                                                 curve->LastParameter(), M_PI, kDeflection, 2, 1e-7, 1e-7);
        for (int i = 1; i <= tessellation.NbPoints(); ++i)
            points.append({tessellation.Value(i).X(), tessellation.Value(i).Y()});
    }
}

void apiInterpolation(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    for (auto _ : state) {
        // Each iteration works on its own copy, so w.record enters every run unchanged; the direct
        // side makes the same copy to keep its cost out of the ratio.
        _tagOVSpline_2D record = w.record;
        benchmark::DoNotOptimize(api_Spline_Interpolate(record));
    }
}

void directInterpolation(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    for (auto _ : state) {
        _tagOVSpline_2D record = w.record;
        Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, int(w.fit.size()));
        for (int i = 0; i < w.fit.size(); ++i)
            points->SetValue(i + 1, gp_Pnt2d(w.fit[i].x, w.fit[i].y));
        // Standard_False asks for an open curve rather than a periodic one. Perform has to run
        // before Curve can be fetched.
        Geom2dAPI_Interpolate interpolate(points, Standard_False, kTolerance);
        interpolate.Perform();
        const Handle(Geom2d_BSplineCurve) curve = interpolate.Curve();
        record.controlPoints.clear();
        for (int i = 1; i <= curve->NbPoles(); ++i)
            record.controlPoints.append({curve->Pole(i).X(), curve->Pole(i).Y()});
        benchmark::DoNotOptimize(record);
    }
}

void apiSubSpline(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    for (auto _ : state) {
        _tagOVSpline_2D piece;
        // The larger parameter goes first here, for ten poles 5.25 and then 1.75, both inside the
        // range 0 to 7.
        benchmark::DoNotOptimize(api_Sub_Spline(w.record, w.mid() * 1.5, w.mid() * 0.5, piece));
    }
}

void directSubSpline(benchmark::State& state)
{
    Wave w(int(state.range(0)));
    for (auto _ : state) {
        _tagOVSpline_2D piece;
        const Handle(Geom2d_BSplineCurve) curve = w.curve();
        // Segment takes its bounds in ascending order, so the two values stand the other way round
        // than in apiSubSpline. It changes the curve itself, and the knots and poles read below
        // are already those of the piece.
        curve->Segment(w.mid() * 0.5, w.mid() * 1.5);
        for (int i = 1; i <= curve->NbKnots(); ++i)
            piece.knots.append(curve->Knot(i));
        for (int i = 1; i <= curve->NbPoles(); ++i)
            piece.controlPoints.append({curve->Pole(i).X(), curve->Pole(i).Y()});
        benchmark::DoNotOptimize(piece);
    }
}

// Keeps the fastest time of each benchmark (over repetitions) and prints api/direct per family and size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and median; only
            // measured runs may compete for the fastest time.
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.benchmark_name();
            const double t = run.GetAdjustedRealTime();
            auto [it, fresh] = m_best.emplace(name, t);
            if (!fresh)
                it->second = std::min(it->second, t);
        }
    }

    // Pairs the entries by name: "Length/api/100" splits at 6 into family "Length" and size "100",
    // the 5 being the length of "/api/", and its partner is looked up as "Length/direct/100". A
    // family without its partner, as after a filter, gets no row. Times are in microseconds, the
    // unit set in registerFamily.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-14s %6s %14s %14s %7s\n", "family", "poles", "api", "direct", "ratio");
        for (const auto& [name, apiTime] : m_best) {
            const auto split = name.find("/api/");
            if (split == std::string::npos)
                continue;
            const std::string family = name.substr(0, split);
            const std::string size = name.substr(split + 5);
            const auto direct = m_best.find(family + "/direct/" + size);
            if (direct == m_best.end())
                continue;
            std::printf("%-14s %6s %14.1f %14.1f %7.3f\n", family.c_str(), size.c_str(), apiTime, direct->second,
                        apiTime / direct->second);
        }
    }

private:
    // Fastest time by full benchmark name; the map's order also sorts the printed rows by family.
    std::map<std::string, double> m_best;
};

// The suffixes "/api" and "/direct", followed by the argument the library appends, form the names
// RatioReporter::Finalize takes apart; changing them here alone would empty the ratio table.
void registerFamily(const char* family, void (*api)(benchmark::State&), void (*direct)(benchmark::State&))
{
    for (const auto& [side, fn] : {std::pair{"/api", api}, std::pair{"/direct", direct}})
        benchmark::RegisterBenchmark((std::string(family) + side).c_str(), fn)
            ->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv)
{
    registerFamily("Intersection", apiIntersection, directIntersection);
    registerFamily("Projection", apiProjection, directProjection);
    registerFamily("HitTest", apiHitTest, directHitTest);
    registerFamily("Length", apiLength, directLength);
    registerFamily("NPoint", apiNPoint, directNPoint);
    registerFamily("Tessellation", apiTessellation, directTessellation);
    registerFamily("Interpolation", apiInterpolation, directInterpolation);
    registerFamily("SubSpline", apiSubSpline, directSubSpline);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever remains is a mistyped or
    // foreign argument and ends the run before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    // The reporter passed here takes the place of the default console one, and its Finalize,
    // called after the last benchmark, prints the table.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
