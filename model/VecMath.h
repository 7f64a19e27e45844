// 3-vectors and 4 x 4 matrices of floats.
//
// A Mat4 is stored by rows and applied to column vectors: a point p maps to
// (m0 x + m1 y + m2 z + m3, m4 x + ..., m8 x + ...); a direction omits the
// translation column m3, m7, m11. The fourth row is never used to divide.
// MatMult(A, B, out) gives out = B x A: applying out applies A first, then B.
// Every builder takes M (null for the identity) and returns (new) x M, i.e. M
// followed by the new transform. Outputs may alias inputs. Angles are radians,
// right-handed. Arithmetic runs in double precision; storage is float.
#pragma once

#include <cstdint>

namespace model {

struct Vec3 {
    float x, y, z;
};
static_assert(sizeof(Vec3) == 12);

struct Mat4 {
    float m[16];
};
static_assert(sizeof(Mat4) == 64);

// A line: a point on it and its direction (two consecutive Vec3 in records).
struct Axis {
    Vec3 point;
    Vec3 direction;
};
static_assert(sizeof(Axis) == 24);

extern const Mat4 kIdentity;

double VecLength(const Vec3& v);
double Det2(double a, double b, double c, double d);
// a . (b x c): the determinant of the matrix with rows a, b, c.
double Det3(const Vec3& a, const Vec3& b, const Vec3& c);
double MatDet(const Mat4* m);

// True when all 16 elements are 0: an object matrix never set. Whoever applies
// an object matrix treats it as the identity (see ObjectMatrix).
bool MatIsZero(const Mat4* m);
// True when no element is NaN or infinite.
bool MatIsFinite(const Mat4* m);
// m itself, or the identity for null and for the zero matrix.
const Mat4* EffectiveMatrix(const Mat4* m);

void MatIdentity(Mat4* m);
Mat4* MatMult(const Mat4* a, const Mat4* b, Mat4* out);
// out = adjugate / determinant, or null (out untouched) when the matrix is
// singular: determinant 0 or an inverse that is not finite.
Mat4* MatInvert(const Mat4* m, Mat4* out);
// v as a point (point != 0, with translation) or a direction. out may be v.
Vec3* MatApply(const Mat4* m, const Vec3* v, Vec3* out, int point);

Mat4* MatTranslate(const Mat4* m, Mat4* out, const Vec3& v);
Mat4* MatTranslateNeg(const Mat4* m, Mat4* out, const Vec3& v);
Mat4* MatScaleAt(const Mat4* m, Mat4* out, const Vec3& centre, const Vec3& s);
Mat4* MatRotateX(const Mat4* m, Mat4* out, const Vec3& centre, double angle);
Mat4* MatRotateY(const Mat4* m, Mat4* out, const Vec3& centre, double angle);
Mat4* MatRotateZ(const Mat4* m, Mat4* out, const Vec3& centre, double angle);
// Rotation about the axis line; null (out untouched) for a zero direction.
Mat4* MatRotateAxis(const Mat4* m, Mat4* out, const Axis& axis, double angle);
// Scales by -factor about the centre; factor 1 mirrors at the point.
Mat4* MatMirrorPoint(const Mat4* m, Mat4* out, const Vec3& centre, double factor);
// Scales the two directions across the axis by -factor; null for a zero direction.
Mat4* MatMirrorAxis(const Mat4* m, Mat4* out, const Axis& axis, double factor);
// Scales the plane's normal direction by -factor; null when the axes are parallel or zero.
Mat4* MatMirrorPlane(const Mat4* m, Mat4* out, const Vec3& origin, const Vec3& axis1, const Vec3& axis2,
                     double factor);

Mat4* MatTranspose(const Mat4* m, Mat4* out);
Mat4* MatScaleElements(const Mat4* m, Mat4* out, double factor);
Mat4* MatAdd(const Mat4* a, const Mat4* b, Mat4* out);

// Moves viewPoint to focal length in front of the eye along the view line and
// sets right (horizontal, length filmWidth) and up (length filmHeight).
// Non-finite or huge components of the view line are replaced (x, z by 0, y by
// 100) with a beep each. Returns 1, or 0 after a beep when no frame can be
// built (eye on the view point, non-finite input): then nothing is changed.
int SetCameraFrame(const Vec3* eye, Vec3* viewPoint, Vec3* right, Vec3* up, double focalLength,
                   double filmWidth, double filmHeight);

} // namespace model
