// The polygon renderer's own vector and matrix helpers: float triples and 4 x 4
// float matrices stored by rows. MatMul composes as the usual product
// out = A . B (B applies first), the opposite order of model::MatMult, hence
// the separate namespace.
#pragma once

#include <cmath>

namespace preview::rmath {

// Inline: the mesh loops call them per vertex and per triangle.
inline void VecAdd(const float a[3], const float b[3], float out[3])
{
    out[0] = a[0] + b[0], out[1] = a[1] + b[1], out[2] = a[2] + b[2];
}

inline void VecSub(const float a[3], const float b[3], float out[3])
{
    out[0] = a[0] - b[0], out[1] = a[1] - b[1], out[2] = a[2] - b[2];
}

// out may alias a or b.
inline void VecCross(const float a[3], const float b[3], float out[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

inline float VecDot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void VecScale(float v[3], float factor) { v[0] *= factor, v[1] *= factor, v[2] *= factor; }

// Normalises v in place; 0 (v unchanged) when its squared length is 0.
inline int VecNorm(float v[3])
{
    const float q = VecDot(v, v);
    if (q == 0.0f)
        return 0;
    VecScale(v, 1.0f / std::sqrt(q));
    return 1;
}

// out = a . b; out may alias a or b.
void MatMul(const float a[16], const float b[16], float out[16]);
// out = m . v for a vector of 4; out may not alias v.
void RndMatApply(const float m[16], const float v[4], float out[4]);
// Inverse by cofactors over the determinant; 0 (out untouched) when the
// determinant is 0 or the inverse is not finite.
int RndMatInvert(const float m[16], float out[16]);

} // namespace preview::rmath
