// B-spline and NURBS curves and surfaces over control points that live inside
// their owner's record. Nothing is allocated: basis values and intermediate
// points use fixed arrays of kMaxSplineDegree + 1 entries.
//
// Control point i of the curve starting at column c is entry i * stride + c of
// the point array. An entry is 3 floats, or 4 for rational curves in
// homogeneous form (w x, w y, w z, w); functions touching points take a flag or
// come as a 3-float and a 4-float variant. A surface has two headers over one
// net: the first with stride 1, the second with stride = the first's
// pointCapacity. Parameters and ratios are doubles, stored values floats.
//
// Every function first checks the header (see SplineValid) and fails without
// writing anything when the header is unusable. Results are 1 for success and
// 0 for failure unless said otherwise.
#pragma once

#include <cstdint>

#include "model/VecMath.h"
#include "platform/kernel/Ref.h"

namespace model {

inline constexpr int32_t kMaxSplineDegree = 32;

// The 40-byte curve header stored in records. points and knots point into the
// owner and are set again from the owner's address whenever a curve is taken
// out of a record (their stored values are stale after any copy or load).
struct SplineCurve {
    int32_t count;          // n, control points
    int32_t knotCount;      // valid knots
    int32_t degree;         // 1 .. kMaxSplineDegree, below count
    int32_t steps;          // tessellation intervals
    int32_t pointCapacity;  // points the owner holds along this curve
    int32_t knotCapacity;   // floats of the owner's knot array
    int32_t stride;         // control points between consecutive points of this curve
    int32_t closed;         // nonzero: periodic
    kernel::Ref<float> points;
    kernel::Ref<float> knots;
};
static_assert(sizeof(SplineCurve) == 40);

// Basis values of one span: entry k weighs control point span - degree + k.
using SplineBasis = double[kMaxSplineDegree + 1];

// Intermediate points of one knot insertion. Entry k belongs to control point
// first + k (modulo the count for closed curves).
struct SplineWork {
    int32_t first;
    float p[kMaxSplineDegree + 1][4];
};

// The header is usable for evaluation: pointers set, degree 1 .. 32 and below
// count, count within pointCapacity, stride >= 1, and enough knots
// (count + degree + 1) within knotCapacity.
bool SplineValid(const SplineCurve* curve);

// Span of u in K[0 .. c-1]: the i with K[i] <= u < K[i+1]; otherwise c - 1 for
// a closed search, or for an open one the first knot of the run of equal knots
// ending at K[c-2]. Never leaves the array; 0 for c <= 1.
int32_t FindKnotSpan(const float* knots, double u, int32_t c, int closed);

// Cox-de Boor basis at u (open or periodic by the header). Returns the span,
// or -1 (basis untouched) for an unusable header.
int32_t BasisFuncs(const SplineCurve* curve, double* basis, double u);
void SumControlPoints(const SplineCurve* curve, Vec3* out, const double* basis, int32_t span, int32_t column);
// Rational sum, divided by the summed weight; a zero weight leaves out unchanged.
void SumControlPoints4(const SplineCurve* curve, Vec3* out, const double* basis, int32_t span,
                       int32_t column);
// Point of the curve at u; return the span, or -1 (out untouched).
int32_t CurvePoint(const SplineCurve* curve, Vec3* out, int32_t column, double u);
int32_t CurvePointClosed(const SplineCurve* curve, Vec3* out, int32_t column, double u);

// One Boehm insertion of u into column c: the new points of control indices
// span - degree + 1 .. span go to work. Returns the span, or -1.
int32_t InsertKnotStep(const SplineCurve* curve, SplineWork* work, int32_t column, double u, int four);
int32_t InsertKnotStepClosed(const SplineCurve* curve, SplineWork* work, int32_t column, double u, int four);

int UniformKnots(SplineCurve* curve, int32_t degree, int32_t n, int closed);
int ClampKnots(SplineCurve* curve);
// Refuses more than kMaxSplineDegree + 1 points (the degree would exceed the limit).
int BezierKnots(SplineCurve* curve);
int SetSplineDegree(SplineCurve* curve, int32_t degree);

int InsertCurveKnots(SplineCurve* curve, double u, int32_t count, int32_t column, int four);
int InsertKnots(SplineCurve* curve, double u, int32_t count, int32_t column);
int InsertKnots4(SplineCurve* curve, double u, int32_t count, int32_t column);

// Inserts into every curve of one direction of a surface: column offsets 0,
// step, 2 step, ... (columns of them). count is limited to degree + 1.
int InsertSurfaceKnots(SplineCurve* curve, double u, int32_t count, int32_t step, int32_t columns, int four);
int InsertKnotsU(SplineCurve* curve, double u, int32_t count, int32_t step, int32_t columns);
int InsertKnotsU4(SplineCurve* curve, double u, int32_t count, int32_t step, int32_t columns);

// Adds count (at most degree + 1) knots u before the first (atEnd 0, u below
// K[0]) or after the last knot, with control points extrapolated linearly.
int ExtendCurvePoints(SplineCurve* curve, int atEnd, double u, int32_t count, int32_t column, int four);
int ExtendCurve(SplineCurve* curve, int atEnd, double u, int32_t count, int32_t column);
int ExtendCurve4(SplineCurve* curve, int atEnd, double u, int32_t count, int32_t column);
int ExtendSurfacePoints(SplineCurve* curve, int atEnd, double u, int32_t count, int32_t step, int32_t columns,
                        int four);
int ExtendSurface(SplineCurve* curve, int atEnd, double u, int32_t count, int32_t step, int32_t columns);
int ExtendSurface4(SplineCurve* curve, int atEnd, double u, int32_t count, int32_t step, int32_t columns);

// steps + 1 points over the parameter range (ending 0.0001 short of its last
// knot) into out, which holds outCapacity points. Return the number written,
// 0 when the header is unusable, steps is negative or the points do not fit.
int32_t TessellateCurve(const SplineCurve* curve, Vec3* out, int32_t column, int32_t outCapacity);
int32_t TessellateCurve4(const SplineCurve* curve, Vec3* out, int32_t column, int32_t outCapacity);
// The curve at its knots: open K[degree .. n], closed K[0 .. n-1].
int32_t CurveKnotPoints(const SplineCurve* curve, Vec3* out, int32_t column, int32_t outCapacity);
// For every column j of direction a (j < a.count), direction b evaluated at
// b's knots into out[j * m + t]; returns m, the points per column, or 0 when
// a header is unusable or a.count * m exceeds outCapacity.
int32_t TessellateSurface(const SplineCurve* a, const SplineCurve* b, Vec3* out, int32_t outCapacity);

} // namespace model
