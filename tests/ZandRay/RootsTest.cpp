/*
 * Checks the quadratic, cubic and quartic solvers against polynomials whose real roots are known.
 * Coefficients go in lowest degree first without the leading 1; a solver fills the caller's array
 * and returns the number of roots, which Sorted turns into an ordered vector for ExpectRoots.
 * Fixed cases cover multiple and missing roots, and seeded random ones the general case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ZandRay/Roots.h"

using namespace ray;

namespace {

// Callers run the solver in the same argument list that passes r. That works because only the
// pointer is passed, and both arguments are evaluated before the copy is made.
std::vector<double> Sorted(const double* r, int n)
{
    std::vector<double> v(r, r + n);
    std::sort(v.begin(), v.end());
    return v;
}

// Expects got to be sorted already and sorts only want. A wrong count returns here, before the
// loop can index past the end of got.
void ExpectRoots(std::vector<double> got, std::vector<double> want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    std::sort(want.begin(), want.end());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tol) << "root " << i;
}

// Monic coefficients (lowest degree first, leading 1 dropped) of prod (x - r).
std::vector<double> FromRoots(const std::vector<double>& roots)
{
    // Multiplies by (x - r) one root at a time. For roots 1 and 3, {1} becomes {-1, 1}, then {3,
    // -4, 1}, and dropping the leading 1 leaves {3, -4}.
    std::vector<double> c{1};
    for (double r : roots) {
        std::vector<double> n(c.size() + 1, 0);
        for (size_t i = 0; i < c.size(); ++i) {
            n[i + 1] += c[i];
            n[i] -= r * c[i];
        }
        c = n;
    }
    c.pop_back();
    return c;
}

}  // namespace

TEST(Roots, FactoredPolynomials)
{
    double r[4];
    double q[2] = {3, -4};  // (x-1)(x-3)
    ExpectRoots(Sorted(r, SolveQuadratic(q, r)), {1, 3}, 1e-12);
    double q0[2] = {4, -4};  // (x-2)^2: one root
    ExpectRoots(Sorted(r, SolveQuadratic(q0, r)), {2}, 1e-12);
    double qn[2] = {1, 0};  // x^2 + 1
    EXPECT_EQ(SolveQuadratic(qn, r), 0);

    double c3[3] = {-6, 11, -6};  // (x-1)(x-2)(x-3)
    ExpectRoots(Sorted(r, SolveCubic(c3, r)), {1, 2, 3}, 1e-9);
    double c0[3] = {0, 0, 0};  // x^3: one root 0
    ExpectRoots(Sorted(r, SolveCubic(c0, r)), {0}, 1e-12);
    double c1[3] = {-2, 1, -2};  // (x-2)(x^2+1)
    ExpectRoots(Sorted(r, SolveCubic(c1, r)), {2}, 1e-9);
    // Rounding moves a double root far more than a simple one, hence the wider tolerance.
    double cd[3] = {4, 0, -3};  // (x+1)(x-2)^2: double root
    ExpectRoots(Sorted(r, SolveCubic(cd, r)), {-1, 2}, 1e-6);

    double c4[4] = {24, -50, 35, -10};  // (x-1)(x-2)(x-3)(x-4)
    ExpectRoots(Sorted(r, SolveQuartic(c4, r)), {1, 2, 3, 4}, 1e-7);
    // Depressed form y^4 - 7y^2 + 6y has no constant term: the root -A/4 = 1 is among them.
    double cz[4] = {-12, 16, -1, -4};  // (x-1)(x-2)(x-3)(x+2)
    ExpectRoots(Sorted(r, SolveQuartic(cz, r)), {-2, 1, 2, 3}, 1e-7);
    double none[4] = {1, 0, 2, 0};  // (x^2+1)^2 has no real root
    EXPECT_EQ(SolveQuartic(none, r), 0);
    EXPECT_DOUBLE_EQ(CubeRoot(-27), -3);
    EXPECT_DOUBLE_EQ(CubeRoot(0), 0);
}

TEST(Roots, SeededRandomFactoredCubicsAndQuartics)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<double> roots{u(gen), u(gen), u(gen), u(gen)};
        std::sort(roots.begin(), roots.end());
        bool separated = true;
        // Close roots are sensitive to rounding in the coefficients, so such trials are skipped
        // and fewer than 500 may be checked.
        for (int i = 0; i < 3; ++i)
            separated &= roots[i + 1] - roots[i] > 0.5;
        if (!separated)
            continue;
        double r[4];
        std::vector<double> c4 = FromRoots(roots);
        ExpectRoots(Sorted(r, SolveQuartic(c4.data(), r)), roots, 1e-5);
        std::vector<double> three(roots.begin(), roots.begin() + 3);
        std::vector<double> c3 = FromRoots(three);
        ExpectRoots(Sorted(r, SolveCubic(c3.data(), r)), three, 1e-6);
    }
}

TEST(Roots, CubicNeverGivesNaN)
{
    // Three nearly equal roots drive the acos argument to the edge of [-1, 1].
    for (double e : {1e-3, 1e-5, 1e-7}) {
        std::vector<double> c = FromRoots({1, 1 + e, 1 + 2 * e});
        double r[3];
        // The count is left open, since rounding can merge roots this close together.
        int n = SolveCubic(c.data(), r);
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(std::isfinite(r[i])) << e;
    }
}
