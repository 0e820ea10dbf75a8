#pragma once
// Plain records in which hosts pass geometry to the spline library. The four all-double records keep the
// byte layout hosts were compiled against; the arrays are QList, the suite's stand-in for the MFC array.
#include <QList>

#include <cstddef>
#include <cstdint>

struct _tagOVPoint_2D {
    double x;
    double y;
};

// A bounded straight line: origin at parameter 0, direction by angle, from start to end along it.
struct _tagOVLine_2D {
    _tagOVPoint_2D origin;
    double angle;
    double start;
    double end;
};

// A circular arc counter-clockwise from start to end; equal ends (or a NaN) stand for the whole circle.
struct _tagOVArc_2D {
    _tagOVPoint_2D centre;
    double radius;
    double start;
    double end;
};

// An elliptic arc; start and end are parameters, rotation the angle of the major axis.
struct _tagOVEllipse_2D {
    _tagOVPoint_2D centre;
    double major;
    double minor;
    double start;
    double end;
    double rotation;
};

// A clamped, non-periodic B-spline with simple interior knots (multiplicities are not stored),
// together with the input of an interpolation.
struct _tagOVSpline_2D {
    enum Flag : std::uint32_t { Closed = 1, Periodic = 2, Rational = 4 };

    std::uint32_t flags = 0;
    std::int32_t degree = 0;
    QList<_tagOVPoint_2D> fitPoints;
    double fitTolerance = 0.0;
    QList<_tagOVPoint_2D> controlPoints;
    double curveTolerance = 0.0;
    _tagOVPoint_2D startTangent{0.0, 0.0};
    _tagOVPoint_2D endTangent{0.0, 0.0};
    QList<double> knots;
    QList<double> weights;
};

static_assert(sizeof(_tagOVPoint_2D) == 16 && alignof(_tagOVPoint_2D) == 8);
static_assert(sizeof(_tagOVLine_2D) == 40 && offsetof(_tagOVLine_2D, angle) == 16
              && offsetof(_tagOVLine_2D, end) == 32);
static_assert(sizeof(_tagOVArc_2D) == 40 && offsetof(_tagOVArc_2D, radius) == 16
              && offsetof(_tagOVArc_2D, end) == 32);
static_assert(sizeof(_tagOVEllipse_2D) == 56 && offsetof(_tagOVEllipse_2D, major) == 16
              && offsetof(_tagOVEllipse_2D, start) == 32 && offsetof(_tagOVEllipse_2D, rotation) == 48);
// With a 24-byte QList the scalar members keep the offsets of the original record; only the two trailing
// arrays grow it to 152 bytes.
static_assert(sizeof(QList<double>) == 24);
static_assert(offsetof(_tagOVSpline_2D, degree) == 4 && offsetof(_tagOVSpline_2D, fitPoints) == 8
              && offsetof(_tagOVSpline_2D, fitTolerance) == 32 && offsetof(_tagOVSpline_2D, controlPoints) == 40
              && offsetof(_tagOVSpline_2D, curveTolerance) == 64 && offsetof(_tagOVSpline_2D, startTangent) == 72
              && offsetof(_tagOVSpline_2D, endTangent) == 88 && offsetof(_tagOVSpline_2D, knots) == 104
              && offsetof(_tagOVSpline_2D, weights) == 128 && sizeof(_tagOVSpline_2D) == 152);
