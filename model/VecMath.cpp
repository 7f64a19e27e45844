/*
 * Builds and combines 4 x 4 transforms by widening every input to a double matrix, chaining the
 * steps there and narrowing once at the end. Builders with a centre move it to the origin and
 * back. Those with an axis or plane work in a frame laid along it, and fail when that frame cannot
 * be inverted. Because results are complete before they are stored, a matrix may be updated in
 * place. The camera routine at the end works on plain vectors and writes its outputs only once all
 * of them have proved finite.
 */
#include "model/VecMath.h"

#include <cmath>
#include <initializer_list>

#include "model/Services.h"

namespace model {

const Mat4 kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

namespace {

// Matrix in double precision for the intermediate steps of the builders.
struct DMat {
    double m[16];
};

DMat ToD(const Mat4* a)
{
    DMat d;
    // Null becomes the identity here, which is how the builders and MatMult accept a null matrix.
    // An all-zero matrix is not replaced; callers that want that use EffectiveMatrix.
    const Mat4* s = a ? a : &kIdentity;
    for (int i = 0; i < 16; ++i)
        d.m[i] = s->m[i];
    return d;
}

DMat DIdentity() { return ToD(&kIdentity); }

// b x a: apply a first, then b.
DMat DMult(const DMat& a, const DMat& b)
{
    DMat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            // Rows come from b and columns from a, so the argument order reads as the order of
            // application.
            for (int k = 0; k < 4; ++k)
                s += b.m[i * 4 + k] * a.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}

Mat4* Store(const DMat& d, Mat4* out)
{
    for (int i = 0; i < 16; ++i)
        out->m[i] = static_cast<float>(d.m[i]);
    return out;
}

DMat DTranslate(double x, double y, double z)
{
    DMat t = DIdentity();
    t.m[3] = x;
    t.m[7] = y;
    t.m[11] = z;
    return t;
}

// out = T(centre) x x x T(-centre) x M.
Mat4* AboutCentre(const Mat4* m, Mat4* out, const Vec3& c, const DMat& x)
{
    // Read the chain from the point's side. With centre x = 1 and a scale of 2, a point at x = 3
    // goes to 2, then 4, then back to 5, while the centre itself stays at 1. M is applied before
    // all of this.
    DMat r = DMult(DTranslate(-c.x, -c.y, -c.z), x);
    r = DMult(r, DTranslate(c.x, c.y, c.z));
    return Store(DMult(ToD(m), r), out);
}

// Rotation about the coordinate axis a (0 x, 1 y, 2 z) through the origin.
DMat DRotation(int a, double angle)
{
    DMat r = DIdentity();
    double c = std::cos(angle), s = std::sin(angle);
    // The cyclic choice keeps all three axes right-handed. For axis 1 it gives p = 2 and q = 0, so
    // z turns towards x and the negative sine lands in element 8.
    int p = (a + 1) % 3, q = (a + 2) % 3;  // the axis turns p towards q
    r.m[p * 4 + p] = c;
    r.m[p * 4 + q] = -s;
    r.m[q * 4 + p] = s;
    r.m[q * 4 + q] = c;
    return r;
}

double DDet3(const double* r0, const double* r1, const double* r2)
{
    return r0[0] * (r1[1] * r2[2] - r1[2] * r2[1]) - r0[1] * (r1[0] * r2[2] - r1[2] * r2[0]) +
           r0[2] * (r1[0] * r2[1] - r1[1] * r2[0]);
}

// The 3 x 3 minor of a without row r and column c.
double Minor(const DMat& a, int r, int c)
{
    double rows[3][3];
    int ri = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == r)
            continue;
        int ci = 0;
        for (int j = 0; j < 4; ++j)
            if (j != c)
                rows[ri][ci++] = a.m[i * 4 + j];
        // Advances only for rows that are kept, so the nine remaining elements end up packed in
        // their original order.
        ++ri;
    }
    return DDet3(rows[0], rows[1], rows[2]);
}

double DDet(const DMat& a)
{
    double d = 0;
    // Expansion along the first row, with alternating signs.
    for (int j = 0; j < 4; ++j)
        d += ((j & 1) ? -1 : 1) * a.m[j] * Minor(a, 0, j);
    return d;
}

bool DInvert(const DMat& a, DMat* out)
{
    double det = DDet(a);
    if (det == 0)
        return false;
    DMat r;
    // The cofactor of (i, j) is written to (j, i); this swap forms the adjugate without a separate
    // transpose.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[j * 4 + i] = (((i + j) & 1) ? -1 : 1) * Minor(a, i, j) / det;
    // The bound lies just under the largest float, so an accepted inverse still fits when Store
    // narrows it. Checking before the assignment leaves out unchanged on failure.
    for (double v : r.m)
        if (!std::isfinite(v) || std::fabs(v) > 3.4e38)
            return false;
    *out = r;
    return true;
}

// A frame with columns c0 and c1 normalised (a zero column stays zero), their
// cross product as column 2 and the origin as column 3.
DMat Frame(double c0[3], double c1[3], const Vec3& origin)
{
    // The caller's arrays are normalised in place. A column left at zero also makes the cross
    // product zero, so the frame is singular and InFrame reports the failure.
    for (double* c : {c0, c1}) {
        double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (len > 0)
            for (int i = 0; i < 3; ++i)
                c[i] /= len;
    }
    // The two columns need not be perpendicular. At 30 degrees to each other this column has
    // length 0.5, which does no harm because InFrame applies both the frame and its inverse.
    double c2[3] = {c0[1] * c1[2] - c0[2] * c1[1], c0[2] * c1[0] - c0[0] * c1[2], c0[0] * c1[1] - c0[1] * c1[0]};
    DMat f = DIdentity();
    for (int i = 0; i < 3; ++i) {
        f.m[i * 4 + 0] = c0[i];
        f.m[i * 4 + 1] = c1[i];
        f.m[i * 4 + 2] = c2[i];
    }
    f.m[3] = origin.x;
    f.m[7] = origin.y;
    f.m[11] = origin.z;
    return f;
}

// The frame of a line: the direction, a perpendicular in the xy plane
// ((0, d.z, 0) for a direction along z), and the line's point.
DMat AxisFrame(const Axis& axis)
{
    const Vec3& d = axis.direction;
    double c0[3] = {d.x, d.y, d.z};
    double c1[3] = {-d.y, d.x, 0};
    // Without this a direction along z would give a zero second column. A zero direction still
    // does, and that is what makes the axis builders return null.
    if (d.x == 0 && d.y == 0)
        c1[1] = d.z;
    return Frame(c0, c1, axis.point);
}

// out = F x X x F^-1 x M, or null when F is singular.
Mat4* InFrame(const Mat4* m, Mat4* out, const DMat& f, const DMat& x)
{
    DMat inverse;
    if (!DInvert(f, &inverse))
        return nullptr;
    // Into frame coordinates, transform there, then back out. x can therefore be a plain rotation
    // or diagonal matrix, whatever the position of the line or plane.
    DMat r = DMult(inverse, x);
    r = DMult(r, f);
    return Store(DMult(ToD(m), r), out);
}

DMat DDiagonal(double a, double b, double c)
{
    DMat s = DIdentity();
    s.m[0] = a;
    s.m[5] = b;
    s.m[10] = c;
    return s;
}

} // namespace

double VecLength(const Vec3& v)
{
    // Squaring in double keeps large components usable: 1e20 squared would overflow a float.
    return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                     static_cast<double>(v.z) * v.z);
}

double Det2(double a, double b, double c, double d) { return a * d - b * c; }

double Det3(const Vec3& a, const Vec3& b, const Vec3& c)
{
    double r0[3] = {a.x, a.y, a.z}, r1[3] = {b.x, b.y, b.z}, r2[3] = {c.x, c.y, c.z};
    return DDet3(r0, r1, r2);
}

double MatDet(const Mat4* m) { return DDet(ToD(m)); }

bool MatIsZero(const Mat4* m)
{
    for (float v : m->m)
        if (v != 0)
            return false;
    return true;
}

bool MatIsFinite(const Mat4* m)
{
    for (float v : m->m)
        if (!std::isfinite(v))
            return false;
    return true;
}

const Mat4* EffectiveMatrix(const Mat4* m) { return !m || MatIsZero(m) ? &kIdentity : m; }

void MatIdentity(Mat4* m) { *m = kIdentity; }

Mat4* MatMult(const Mat4* a, const Mat4* b, Mat4* out) { return Store(DMult(ToD(a), ToD(b)), out); }

Mat4* MatInvert(const Mat4* m, Mat4* out)
{
    DMat r;
    if (!DInvert(ToD(m), &r))
        return nullptr;
    return Store(r, out);
}

Vec3* MatApply(const Mat4* m, const Vec3* v, Vec3* out, int point)
{
    const float* a = m->m;
    // The components are copied before out is written, which is what allows out to be v. Unlike
    // the builders, m must not be null here.
    double x = v->x, y = v->y, z = v->z;
    double t = point ? 1.0 : 0.0;
    out->x = static_cast<float>(a[0] * x + a[1] * y + a[2] * z + a[3] * t);
    out->y = static_cast<float>(a[4] * x + a[5] * y + a[6] * z + a[7] * t);
    out->z = static_cast<float>(a[8] * x + a[9] * y + a[10] * z + a[11] * t);
    return out;
}

Mat4* MatTranslate(const Mat4* m, Mat4* out, const Vec3& v)
{
    return Store(DMult(ToD(m), DTranslate(v.x, v.y, v.z)), out);
}

Mat4* MatTranslateNeg(const Mat4* m, Mat4* out, const Vec3& v)
{
    return Store(DMult(ToD(m), DTranslate(-v.x, -v.y, -v.z)), out);
}

Mat4* MatScaleAt(const Mat4* m, Mat4* out, const Vec3& centre, const Vec3& s)
{
    return AboutCentre(m, out, centre, DDiagonal(s.x, s.y, s.z));
}

Mat4* MatRotateX(const Mat4* m, Mat4* out, const Vec3& centre, double angle)
{
    return AboutCentre(m, out, centre, DRotation(0, angle));
}

Mat4* MatRotateY(const Mat4* m, Mat4* out, const Vec3& centre, double angle)
{
    return AboutCentre(m, out, centre, DRotation(1, angle));
}

Mat4* MatRotateZ(const Mat4* m, Mat4* out, const Vec3& centre, double angle)
{
    return AboutCentre(m, out, centre, DRotation(2, angle));
}

Mat4* MatRotateAxis(const Mat4* m, Mat4* out, const Axis& axis, double angle)
{
    // The line's direction is the frame's first column, so turning about the line is a rotation
    // about x there.
    return InFrame(m, out, AxisFrame(axis), DRotation(0, angle));
}

Mat4* MatMirrorPoint(const Mat4* m, Mat4* out, const Vec3& centre, double factor)
{
    return AboutCentre(m, out, centre, DDiagonal(-factor, -factor, -factor));
}

Mat4* MatMirrorAxis(const Mat4* m, Mat4* out, const Axis& axis, double factor)
{
    return InFrame(m, out, AxisFrame(axis), DDiagonal(1, -factor, -factor));
}

Mat4* MatMirrorPlane(const Mat4* m, Mat4* out, const Vec3& origin, const Vec3& axis1, const Vec3& axis2,
                     double factor)
{
    double c0[3] = {axis1.x, axis1.y, axis1.z};
    double c1[3] = {axis2.x, axis2.y, axis2.z};
    DMat f = Frame(c0, c1, origin);
    // The frame's third coordinate is the height above the plane. With factor 1 a point at height
    // 2 goes to -2, and points in the plane stay where they are.
    return InFrame(m, out, f, DDiagonal(1, 1, -factor));
}

Mat4* MatTranspose(const Mat4* m, Mat4* out)
{
    // The local copy is needed for out == m; writing directly would overwrite elements that are
    // still to be read.
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[j * 4 + i] = m->m[i * 4 + j];
    *out = r;
    return out;
}

Mat4* MatScaleElements(const Mat4* m, Mat4* out, double factor)
{
    for (int i = 0; i < 16; ++i)
        out->m[i] = static_cast<float>(m->m[i] * factor);
    return out;
}

Mat4* MatAdd(const Mat4* a, const Mat4* b, Mat4* out)
{
    for (int i = 0; i < 16; ++i)
        out->m[i] = a->m[i] + b->m[i];
    return out;
}

int SetCameraFrame(const Vec3* eye, Vec3* viewPoint, Vec3* right, Vec3* up, double focalLength,
                   double filmWidth, double filmHeight)
{
    double d[3] = {static_cast<double>(viewPoint->x) - eye->x, static_cast<double>(viewPoint->y) - eye->y,
                   static_cast<double>(viewPoint->z) - eye->z};
    const double replacement[3] = {0, 100, 0};
    // The limit also catches infinities. Each component is judged alone, so valid ones keep their
    // values beside a replaced one.
    for (int i = 0; i < 3; ++i)
        if (IsNaN(d[i]) || std::fabs(d[i]) > 2e32) {
            d[i] = replacement[i];
            Beep();
        }
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as a negated comparison so that a NaN length would fail as well as a zero one.
    if (!(len > 0) || !std::isfinite(focalLength) || !std::isfinite(filmWidth) || !std::isfinite(filmHeight)) {
        Beep();
        return 0;
    }
    // The frame is built from the unit view line g (pointing along
    // d x focal length), so a focal length of 0 still gives right and up; r is
    // perpendicular to g, hence neither r nor u can be zero.
    double sign = focalLength < 0 ? -1.0 : 1.0;
    double g[3] = {sign * d[0] / len, sign * d[1] / len, sign * d[2] / len};
    // This is g crossed with the z axis, so right stays horizontal. Looking along +y gives r = (1,
    // 0, 0) and u = (0, 0, 1). For a vertical view the product vanishes, and x is taken as right
    // instead.
    double r[3] = {g[1], -g[0], 0};
    if (d[0] == 0 && d[1] == 0)
        r[0] = std::fabs(g[2]);
    double u[3] = {r[1] * g[2] - r[2] * g[1], r[2] * g[0] - r[0] * g[2], r[0] * g[1] - r[1] * g[0]};
    // r is only as long as the horizontal part of g, so both vectors are divided by their lengths
    // before they take the film size.
    double rl = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    Vec3 view, rv, uv;
    float* outs[3] = {&view.x, &rv.x, &uv.x};
    const float e[3] = {eye->x, eye->y, eye->z};
    for (int i = 0; i < 3; ++i) {
        // The sign already sits in g, hence the absolute value. With d = (0, 10, 0) and focal
        // length -35, g is (0, -1, 0) and the view point lands 35 behind the eye.
        outs[0][i] = static_cast<float>(e[i] + g[i] * std::fabs(focalLength));
        outs[1][i] = static_cast<float>(r[i] * filmWidth / rl);
        outs[2][i] = static_cast<float>(u[i] * filmHeight / ul);
    }
    // Finite inputs can still exceed the float range once scaled, and a non-finite eye shows up
    // here too. The results stay in locals until this passes, so a failure changes none of the
    // caller's vectors.
    for (const Vec3* v : {&view, &rv, &uv})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) {
            Beep();
            return 0;
        }
    *viewPoint = view;
    *right = rv;
    *up = uv;
    return 1;
}

} // namespace model
