/*
 * Multiplies, applies and inverts 4 x 4 float matrices. Sums and determinants are formed in double
 * and rounded to float at the end, which keeps cancellation errors small. MatMul and RndMatInvert
 * build their result in a local array and copy it out last.
 */
#include "preview/RenderMath.h"

#include <cmath>

namespace preview::rmath {

void MatMul(const float a[16], const float b[16], float out[16])
{
    // Writing straight to out would spoil rows still to be read when out is a or b.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += double(a[4 * i + k]) * b[4 * k + j];
            r[4 * i + j] = float(s);
        }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

void RndMatApply(const float m[16], const float v[4], float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = m[4 * i] * v[0] + m[4 * i + 1] * v[1] + m[4 * i + 2] * v[2] + m[4 * i + 3] * v[3];
}

namespace {

// Determinant of the 3 x 3 minor of m without row r and column c.
double Minor(const float m[16], int r, int c)
{
    int rows[3], cols[3];
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != r)
            rows[k++] = i;
    for (int j = 0, k = 0; j < 4; ++j)
        if (j != c)
            cols[k++] = j;
    // Widening to double here makes the products below double as well.
    auto e = [&](int i, int j) { return double(m[4 * rows[i] + cols[j]]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

} // namespace

int RndMatInvert(const float m[16], float out[16])
{
    double cofactor[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            cofactor[4 * i + j] = ((i + j) & 1 ? -1.0 : 1.0) * Minor(m, i, j);
    // Expansion along row 0, whose cofactors are the first four entries.
    double det = 0;
    for (int j = 0; j < 4; ++j)
        det += m[j] * cofactor[j];
    if (det == 0.0)
        return 0;
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            r[4 * i + j] = float(cofactor[4 * j + i] / det);  // the adjugate is the transposed cofactors
            // A tiny determinant can pass the zero test and still overflow a float here.
            if (!std::isfinite(r[4 * i + j]))
                return 0;
        }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
    return 1;
}

} // namespace preview::rmath
