#!/usr/bin/python3
"""Writes reference points of B-spline and NURBS curves for the spline tests.

Evaluates with scipy's BSpline (an implementation independent of ours) and
writes tests/data/splines/curves.txt. Run once after changing the cases:
    tools/spline_oracle.py
Closed (periodic) curves are evaluated as open curves over the knot vector
extended by one period on the left and the control points wrapped around.
"""
import os
import numpy as np
from scipy.interpolate import BSpline

rng = np.random.default_rng(20261221)


def f32(values):
    return np.asarray(values, dtype=np.float32).astype(np.float64)


def evaluate(knots, points, degree, closed, u):
    n = len(points)
    if closed:
        period = knots[n] - knots[0]
        t = np.concatenate([knots[n - degree:n] - period, knots[:n + degree + 1]])
        c = np.concatenate([points[n - degree:], points])
    else:
        t = knots[:n + degree + 1]
        c = points
    return BSpline(t, c, degree, extrapolate=False)(u)


def case(name, degree, n, closed, rational, knots, samples):
    points = f32(rng.uniform(-50, 50, size=(n, 3)))
    if rational:
        w = f32(rng.uniform(0.5, 2.0, size=n))
        points = f32(points * w[:, None])
        points = np.column_stack([points, w])
    knots = f32(knots)
    lo = knots[0] if closed else knots[degree]
    hi = knots[n]
    # Open curves are sampled up to the end knot itself (the curve's end point);
    # closed ones over one period without its end.
    us = np.linspace(lo, hi, samples, endpoint=not closed)
    lines = [f"curve {name} {degree} {n} {int(closed)} {int(rational)}",
             "knots " + " ".join(f"{k:.9g}" for k in knots)]
    for p in points:
        lines.append("point " + " ".join(f"{v:.9g}" for v in p))
    for u in us:
        h = evaluate(knots, points, degree, closed, u)
        xyz = h[:3] / h[3] if rational else h
        lines.append(f"sample {u:.17g} " + " ".join(f"{v:.17g}" for v in xyz))
    lines.append("end")
    return lines


def clamped(n, degree, interior):
    return [0.0] * (degree + 1) + list(interior) + [interior[-1] + 1 if interior else 1.0] * (degree + 1)


out = ["# curve name degree n closed rational; knots; n points (x y z [w]); samples u x y z"]
out += case("clamped-cubic", 3, 7, False, False, clamped(7, 3, [0.5, 1.25, 3.0]), 41)
out += case("uniform-quadratic", 2, 6, False, False, list(range(9)), 33)
out += case("nonuniform-quartic", 4, 9, False, False, sorted(rng.uniform(0, 10, 14)), 37)
out += case("repeated-knot", 2, 6, False, False, [0, 0, 0, 1, 1, 2, 3, 3, 3], 29)
out += case("degree-7", 7, 10, False, False, clamped(10, 7, [1, 2]), 25)
out += case("linear", 1, 5, False, False, [0, 0, 1, 2, 3, 3.5, 3.5], 21)
out += case("closed-cubic", 3, 6, True, False, list(range(10)), 30)
out += case("closed-quadratic", 2, 8, True, False, list(range(11)), 40)
out += case("closed-nonuniform", 2, 5, True, False, [0, 1, 1.5, 3, 4, 6, 7, 7.5], 25)
out += case("rational-quadratic", 2, 7, False, True, clamped(7, 2, [1, 2, 2.5, 4]), 31)
out += case("rational-closed-cubic", 3, 6, True, True, list(range(10)), 24)

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "splines", "curves.txt")
with open(path, "w") as f:
    f.write("\n".join(out) + "\n")
