/*
 * Finds the real roots of monic quadratics, cubics and quartics in closed form and returns how
 * many were written. The cubic and quartic first shift the variable to remove the second-highest
 * term. The quartic then splits into two quadratics through one root of a helper cubic.
 */
#include "ZandRay/Roots.h"

#include <algorithm>
#include <cmath>

namespace ray {
namespace {

constexpr double kZero = 4.656613e-10;  // 2^-31
constexpr double kPi = 3.14159265358979323846;

bool IsZero(double x) { return x > -kZero && x < kZero; }

}  // namespace

double CubeRoot(double x) { return std::cbrt(x); }

// With c = {6, -5}, p is -2.5 and d is 0.25, giving the roots 2 and 3. A double root is written
// once.
int SolveQuadratic(const double c[2], double roots[2])
{
    double p = c[1] / 2;
    double d = p * p - c[0];
    if (IsZero(d)) {
        roots[0] = -p;
        return 1;
    }
    if (d < 0)
        return 0;
    double s = std::sqrt(d);
    roots[0] = -p - s;
    roots[1] = -p + s;
    return 2;
}

int SolveCubic(const double c[3], double roots[3])
{
    double a = c[2], b = c[1], cc = c[0];
    double a2 = a * a;
    double p = (b - a2 / 3) / 3;
    double q = (2 * a * a2 / 27 - a * b / 3 + cc) / 2;
    double p3 = p * p * p;
    double d = q * q + p3;
    int n;
    // Here roots coincide: x^3 - 3x + 2 has p = -1, q = 1 and u = -1, giving -2 and, once, the
    // double root 1.
    if (IsZero(d)) {
        if (IsZero(q)) {
            roots[0] = 0;
            n = 1;
        } else {
            double u = CubeRoot(-q);
            roots[0] = 2 * u;
            roots[1] = -u;
            n = 2;
        }
    } else if (d < 0) {
        // The argument may leave [-1, 1] by rounding; acos would give NaN.
        double phi = std::acos(std::clamp(-q / std::sqrt(-p3), -1.0, 1.0)) / 3;
        // d < 0 forces p < 0, so the square roots of -p3 and -p are real.
        double t = 2 * std::sqrt(-p);
        roots[0] = t * std::cos(phi);
        roots[1] = -t * std::cos(phi + kPi / 3);
        roots[2] = -t * std::cos(phi - kPi / 3);
        n = 3;
    } else {
        double s = std::sqrt(d);
        roots[0] = CubeRoot(s - q) - CubeRoot(s + q);
        n = 1;
    }
    for (int i = 0; i < n; ++i)
        roots[i] -= a / 3;
    return n;
}

int SolveQuartic(const double c[4], double roots[4])
{
    double a = c[3], b = c[2], cc = c[1], d = c[0];
    double a2 = a * a;
    double p = -3 * a2 / 8 + b;
    double q = a2 * a / 8 - a * b / 2 + cc;
    double r = -3 * a2 * a2 / 256 + a2 * b / 16 - a * cc / 4 + d;
    int n;
    if (IsZero(r)) {
        double cubic[3] = {q, p, 0};
        n = SolveCubic(cubic, roots);
        roots[n++] = 0;
    } else {
        double cubic[3] = {r * p / 2 - q * q / 8, -r, -p / 2};
        double z[3];
        SolveCubic(cubic, z);
        // SolveCubic writes at least one root, so z[0] is set.
        double s = z[0];
        double u = s * s - r;
        double v = 2 * s - p;
        if (IsZero(u))
            u = 0;
        else if (u > 0)
            u = std::sqrt(u);
        else
            return 0;
        if (IsZero(v))
            v = 0;
        else if (v > 0)
            v = std::sqrt(v);
        else
            return 0;
        // The linear terms of the two factors must multiply out to 2uv = q, so v takes the sign of
        // q.
        double q1[2] = {s - u, q < 0 ? -v : v};
        double q2[2] = {s + u, q < 0 ? v : -v};
        n = SolveQuadratic(q1, roots);
        n += SolveQuadratic(q2, roots + n);
    }
    for (int i = 0; i < n; ++i)
        roots[i] -= a / 4;
    return n;
}

}  // namespace ray
