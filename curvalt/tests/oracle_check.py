#!/usr/bin/python3
"""Independent check of the spline library's results with SciPy.

Reads the JSON the oracle test wrote (records and answers of the library) and re-derives every answer
from the poles and knots alone. Exits 0 when all hold, 1 with a list of failures, 77 without SciPy.
"""
import json
import math
import sys

try:
    import numpy as np
    from scipy import integrate, optimize
    from scipy.interpolate import BSpline
except ImportError:
    print("numpy/scipy missing")
    sys.exit(77)

failures = []
GAUSS_X, GAUSS_W = np.polynomial.legendre.leggauss(20)


def check(ok, what):
    if not ok:
        failures.append(what)


class Curve:
    """A B-spline given as poles, distinct knots with multiplicities, and optional weights."""

    def __init__(self, degree, poles, knots, mults, weights=None):
        self.degree = degree
        flat = [k for k, m in zip(knots, mults) for _ in range(m)]
        poles = np.asarray(poles, float)
        w = np.ones(len(poles)) if not weights else np.asarray(weights, float)
        coeffs = np.column_stack([poles * w[:, None], w])
        self.spline = BSpline(np.asarray(flat), coeffs, degree, extrapolate=False)
        self.first, self.last = knots[0], knots[-1]
        self.knots = knots

    @staticmethod
    def from_record(r):
        """The library's record rule: clamped ends, simple interior knots."""
        k = r["knots"]
        mults = [r["degree"] + 1] + [1] * (len(k) - 2) + [r["degree"] + 1]
        return Curve(r["degree"], r["poles"], k, mults, r.get("weights"))

    def point(self, u):
        h = self.spline(np.clip(u, self.first, self.last))
        return h[..., :2] / h[..., 2:3]

    def derivative(self, u):
        h = self.spline(np.clip(u, self.first, self.last))
        dh = self.spline.derivative()(np.clip(u, self.first, self.last))
        return (dh[..., :2] * h[..., 2:3] - h[..., :2] * dh[..., 2:3]) / h[..., 2:3] ** 2

    def speed(self, u):
        return float(np.hypot(*self.derivative(u)))

    def cuts(self, a, b):
        return [a] + [k for k in self.knots if a < k < b] + [b]

    def length(self, a=None, b=None):
        """Adaptive quadrature of |C'| span by span."""
        a = self.first if a is None else a
        b = self.last if b is None else b
        c = self.cuts(a, b)
        return sum(integrate.quad(self.speed, s, e, epsabs=1e-12, epsrel=1e-12, limit=200)[0]
                   for s, e in zip(c, c[1:]))

    def quick_length(self, a, b, pieces=16):
        """Gauss-Legendre on small pieces of each span: fast enough to sit inside a root search."""
        c = self.cuts(a, b)
        edges = np.concatenate([np.linspace(s, e, pieces + 1)[:-1] for s, e in zip(c, c[1:])] + [[b]])
        lo, hi = edges[:-1, None], edges[1:, None]
        u = (lo + hi) / 2 + (hi - lo) / 2 * GAUSS_X
        speed = np.hypot(*np.moveaxis(self.derivative(u), -1, 0))
        return float(np.sum((hi - lo) / 2 * GAUSS_W * speed))


def nearest(fn, lo, hi, p, samples=4000):
    """Parameter and distance of the point of a parametric curve nearest to p."""
    us = np.linspace(lo, hi, samples)
    d = np.hypot(*(fn(us) - p).T)
    i = int(np.argmin(d))
    step = (hi - lo) / (samples - 1)
    res = optimize.minimize_scalar(lambda u: float(np.hypot(*(fn(u) - p))),
                                   bounds=(max(lo, us[i] - step), min(hi, us[i] + step)), method="bounded",
                                   options={"xatol": 1e-14})
    return (res.x, res.fun) if res.fun < d[i] else (us[i], d[i])


def close_passes(fn, lo, hi, p, tol, samples=20000):
    """Number of separate stretches of a parametric curve that come within tol of p."""
    d = np.hypot(*(fn(np.linspace(lo, hi, samples)) - p).T)
    near = d <= max(tol, 2 * float(np.min(d)))
    return int(np.count_nonzero(near[1:] & ~near[:-1]) + near[0])


def crossings(a, b, self_test=False):
    """Crossing points of two polylines (of one with itself when self_test), found independently of the kernel."""
    p, r = a[:-1], a[1:] - a[:-1]
    q, s = b[:-1], b[1:] - b[:-1]
    cross = lambda u, v: u[..., 0] * v[..., 1] - u[..., 1] * v[..., 0]
    rs = cross(r[:, None, :], s[None, :, :])
    qp = q[None, :, :] - p[:, None, :]
    with np.errstate(divide="ignore", invalid="ignore"):
        t = cross(qp, s[None, :, :]) / rs
        w = cross(qp, r[:, None, :]) / rs
    hit = (rs != 0) & (t >= 0) & (t < 1) & (w >= 0) & (w < 1)
    if self_test:
        i, j = np.indices(hit.shape)
        hit &= j > i + 1
    i, j = np.nonzero(hit)
    return p[i] + t[i, j][:, None] * r[i]


def other_curve(o):
    """The line, arc or ellipse of an intersection as a parametric function and its range."""
    kind = o["kind"]
    if kind == "line":
        c, a = np.array(o["origin"]), o["angle"]
        return (lambda u: c + np.multiply.outer(u, [math.cos(a), math.sin(a)])), o["start"], o["end"]
    c, rot = np.array(o["centre"]), o.get("rotation", 0.0)
    ra, rb = (o["radius"], o["radius"]) if kind == "arc" else (o["major"], o["minor"])
    xa, ya = np.array([math.cos(rot), math.sin(rot)]), np.array([-math.sin(rot), math.cos(rot)])
    start, end = o["start"], o["end"]
    if start == end:
        start, end = 0.0, 2 * math.pi
    while end < start:
        end += 2 * math.pi

    def fn(u):
        return c + np.multiply.outer(ra * np.cos(u), xa) + np.multiply.outer(rb * np.sin(u), ya)
    return fn, start, end


def check_measures(case):
    name, r = case["name"], case["spline"]
    curve = Curve.from_record(r)
    length = curve.length()
    check(abs(case["length"] - length) <= 1e-7 * max(1.0, length),
          f"{name}: length {case['length']} against integral {length}")

    for n in case["nPoints"]:
        f = n["fraction"]
        f = 1.0 if abs(f) < 1e-5 or f > 1 else f
        target = f * length
        u = optimize.brentq(lambda v: curve.quick_length(curve.first, v) - target, curve.first, curve.last,
                            xtol=1e-14) if f < 1 else curve.last
        d = np.hypot(*(curve.point(u) - n["point"]))
        check(d <= 1e-6, f"{name}: point at fraction {n['fraction']} is {d} off")

    for t in case["lengthTo"]:
        u, d = nearest(curve.point, curve.first, curve.last, np.array(t["point"]))
        expected = curve.quick_length(curve.first, u)
        check(abs(t["length"] - expected) <= 1e-6, f"{name}: length to {t['point']} {t['length']} vs {expected}")

    p = np.array(case["feet"]["from"])
    check(len(case["feet"]["points"]) > 0, f"{name}: no foot of perpendicular")
    for foot in case["feet"]["points"]:
        u, d = nearest(curve.point, curve.first, curve.last, np.array(foot))
        tangent = curve.derivative(u)
        cosine = abs(np.dot(p - foot, tangent)) / (np.linalg.norm(p - foot) * np.linalg.norm(tangent) + 1e-300)
        check(d <= 1e-6 and cosine <= 1e-6, f"{name}: foot {foot} off by {d}, cosine {cosine}")

    t = case["tessellation"]
    pts = np.array(t["points"])
    check(np.hypot(*(pts[0] - curve.point(curve.first))) <= 1e-9
          and np.hypot(*(pts[-1] - curve.point(curve.last))) <= 1e-9, f"{name}: tessellation misses an end")
    params = [nearest(curve.point, curve.first, curve.last, q)[0] for q in pts]
    check(all(b > a for a, b in zip(params, params[1:])), f"{name}: tessellation out of parameter order")
    worst = 0.0
    for (a, b), (ua, ub) in zip(zip(pts, pts[1:]), zip(params, params[1:])):
        chord = b - a
        seg = curve.point(np.linspace(ua, ub, 60)) - a
        if np.dot(chord, chord) == 0:
            continue
        s = np.clip(seg @ chord / np.dot(chord, chord), 0, 1)
        worst = max(worst, float(np.max(np.hypot(*(seg - np.outer(s, chord)).T))))
    check(worst <= t["deflection"] * 1.01, f"{name}: chord deviates {worst} > deflection {t['deflection']}")


def check_intersection(case):
    spline = Curve.from_record(case["spline"])
    tol = max(case["tolerance"], 1e-7) * 10
    if case["other"]["kind"] == "spline":
        o = Curve.from_record(case["other"])
        fn, lo, hi = o.point, o.first, o.last
    elif case["other"]["kind"] != "self":
        fn, lo, hi = other_curve(case["other"])
    samples = spline.point(np.linspace(spline.first, spline.last, 1500))
    if case["other"]["kind"] == "self":
        expected = crossings(samples, samples, self_test=True)
    else:
        expected = crossings(fn(np.linspace(lo, hi, 1500)), samples)
    check(len(case["points"]) == len(expected) > 0,
          f"{case['name']}: {len(case['points'])} points, the polylines cross {len(expected)} times")
    for p in case["points"]:
        p = np.array(p)
        d1 = nearest(spline.point, spline.first, spline.last, p)[1]
        if case["other"]["kind"] == "self":
            # A crossing of the curve with itself: two separate stretches pass through the point.
            passes = close_passes(spline.point, spline.first, spline.last, p, tol)
            check(d1 <= tol and passes >= 2, f"{case['name']}: {p.tolist()} is {d1} off, passed {passes} times")
            continue
        d2 = nearest(fn, lo, hi, p)[1]
        check(d1 <= tol and d2 <= tol, f"{case['name']}: {p.tolist()} is {d1} from the spline, {d2} from the other")


def same_curve(a, b, lo, hi, what):
    us = np.linspace(lo, hi, 401)
    d = float(np.max(np.hypot(*(a.point(us) - b.point(us)).T)))
    check(d <= 1e-8, f"{what}: curves differ by {d}")


def check_interpolation(case):
    r = case["result"]
    ours = Curve.from_record(r)
    fit = np.array(case["fit"])
    chord = np.concatenate([[0.0], np.cumsum(np.hypot(*np.diff(fit, axis=0).T))])
    d = float(np.max(np.hypot(*(ours.point(chord) - fit).T)))
    check(d <= 1e-9, f"{case['name']}: misses its fit points by {d}")
    ref = case["reference"]
    same_curve(ours, Curve(ref["degree"], ref["poles"], ref["knots"], ref["mults"]), ours.first, ours.last,
               case["name"])


def check_edit(case):
    before = Curve.from_record(case["before"])
    after = Curve.from_record(case["after"])
    if case["kind"] == "elevation":
        check(after.degree == case["degree"], f"{case['name']}: degree {after.degree}")
        same_curve(before, after, before.first, before.last, case["name"])
    else:
        lo, hi = sorted((case["u1"], case["u2"]))
        check(abs(after.first - lo) < 1e-12 and abs(after.last - hi) < 1e-12, f"{case['name']}: range")
        same_curve(before, after, lo, hi, case["name"])


def check_bezier(case):
    poles = np.array(case["poles"], float)
    w = np.array(case["weights"] if case["rational"] else [1.0] * len(poles))
    n = len(poles) - 1
    us = np.linspace(0, 1, 201)
    basis = np.array([[math.comb(n, i) * u ** i * (1 - u) ** (n - i) for i in range(n + 1)] for u in us])
    expected = (basis * w) @ poles / (basis @ w)[:, None]
    got = Curve.from_record(case["result"]).point(us)
    d = float(np.max(np.hypot(*(got - expected).T)))
    check(d <= 1e-9, f"{case['name']}: Bezier differs by {d}")


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        data = json.load(f)
    for case in data["measures"]:
        check_measures(case)
    for case in data["intersections"]:
        check_intersection(case)
    for case in data["interpolations"]:
        check_interpolation(case)
    for case in data["edits"]:
        check_edit(case)
    for case in data["beziers"]:
        check_bezier(case)
    counts = {k: len(v) for k, v in data.items()}
    if failures:
        print("\n".join(failures))
        return 1
    print("all checks hold:", counts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
