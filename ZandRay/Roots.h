// Real roots of monic polynomials of degree 2 to 4 (coefficients lowest degree
// first, the leading 1 not stored). Roots are written unsorted.
#pragma once

namespace ray {

int SolveQuadratic(const double c[2], double roots[2]);
int SolveCubic(const double c[3], double roots[3]);
int SolveQuartic(const double c[4], double roots[4]);
double CubeRoot(double x);

// Sorts up to four roots in increasing order.
inline void SortRoots(double* r, int n)
{
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && r[j] < r[j - 1]; --j) {
            double t = r[j];
            r[j] = r[j - 1];
            r[j - 1] = t;
        }
}

}  // namespace ray
