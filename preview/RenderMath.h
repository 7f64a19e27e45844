// The polygon renderer's own vector and matrix helpers: float triples and 4 x 4
// float matrices stored by rows. MatMul composes as the usual product
// out = A . B (B applies first), the opposite order of model::MatMult, hence
// the separate namespace.
#pragma once

namespace preview::rmath {

void VecAdd(const float a[3], const float b[3], float out[3]);
void VecSub(const float a[3], const float b[3], float out[3]);
void VecCross(const float a[3], const float b[3], float out[3]);
float VecDot(const float a[3], const float b[3]);
void VecScale(float v[3], float factor);
// Normalises v in place; 0 (v unchanged) when its squared length is 0.
int VecNorm(float v[3]);

// out = a . b; out may alias a or b.
void MatMul(const float a[16], const float b[16], float out[16]);
// out = m . v for a vector of 4; out may not alias v.
void RndMatApply(const float m[16], const float v[4], float out[4]);
// Inverse by cofactors over the determinant; 0 (out untouched) when the
// determinant is 0 or the inverse is not finite.
int RndMatInvert(const float m[16], float out[16]);

} // namespace preview::rmath
