/*
 * Checks matrix building, inversion, determinants and the camera frame against hand-worked values
 * or a second way to the same result. Matrices are compared element by element, or by sending a
 * vector through them with Apply and comparing its components within a tolerance. The tests share
 * no matrices; the one state that outlives a call is the kernel's beep count, which is set back
 * before each use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/VecMath.h"
#include "platform/kernel/Kernel.h"

using namespace model;

namespace {

constexpr double kPi = 3.14159265358979323846;

void ExpectVec(const Vec3& v, double x, double y, double z, double tol = 1e-5)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// A tolerance of 0 asks for equal elements; the tests use it to show that a refused call left its
// output alone.
void ExpectMat(const Mat4& a, const Mat4& b, double tol = 1e-5)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// With point 1 the vector is a position and is moved by the translation; with 0 it is a direction
// and only turned or scaled.
Vec3 Apply(const Mat4& m, Vec3 v, int point = 1)
{
    MatApply(&m, &v, &v, point);  // in place
    return v;
}

TEST(VecMath, CompositionAppliesTheFirstMatrixFirst)
{
    Mat4 t, s, out;
    // A null first matrix makes the builder start from the identity.
    MatTranslate(nullptr, &t, {1, 0, 0});
    MatScaleAt(nullptr, &s, {0, 0, 0}, {2, 2, 2});
    MatMult(&t, &s, &out);
    // Translation first: (1 + 1) * 2 = 4. The other order would give 1 * 2 + 1 = 3.
    ExpectVec(Apply(out, {1, 0, 0}), 4, 0, 0);
    ExpectVec(Apply(out, {1, 0, 0}, 0), 2, 0, 0);  // a direction ignores the translation
    // Builders append: M followed by the new transform; out may alias M.
    Mat4 m = t;
    MatScaleAt(&m, &m, {0, 0, 0}, {2, 2, 2});
    ExpectMat(m, out);
    MatMult(&m, &m, &m);  // out aliasing both inputs
    // The product with itself runs both steps twice: 0 goes to (0 + 1) * 2 = 2, then to (2 + 1) *
    // 2 = 6.
    ExpectVec(Apply(m, {0, 0, 0}), 6, 0, 0);
    MatTranslateNeg(&t, &m, {1, 0, 0});
    ExpectMat(m, kIdentity);
}

TEST(VecMath, RotationsAndMirrorsAgainstHandComputedCases)
{
    Mat4 m;
    MatRotateZ(nullptr, &m, {1, 0, 0}, kPi / 2);
    // Relative to the centre (1, 0, 0) the point is (1, 0, 0); a quarter turn makes that (0, 1,
    // 0), and adding the centre back gives (1, 1, 0).
    ExpectVec(Apply(m, {2, 0, 0}), 1, 1, 0);
    MatRotateX(nullptr, &m, {0, 0, 0}, kPi / 2);
    ExpectVec(Apply(m, {0, 1, 0}), 0, 0, 1);  // y turns towards z
    MatRotateY(nullptr, &m, {0, 0, 0}, kPi / 2);
    ExpectVec(Apply(m, {0, 0, 1}), 1, 0, 0);  // z turns towards x
    MatRotateY(nullptr, &m, {0, 0, 5}, kPi);
    ExpectVec(Apply(m, {0, 0, 0}), 0, 0, 10);

    for (double angle : {0.3, -1.2, 2.5}) {
        Mat4 a, z;
        // The direction has length 3, so the match with MatRotateZ also shows that an axis need
        // not be given as a unit vector.
        ASSERT_TRUE(MatRotateAxis(nullptr, &a, {{0, 0, 0}, {0, 0, 3}}, angle));
        MatRotateZ(nullptr, &z, {0, 0, 0}, angle);
        ExpectMat(a, z);
        // About a general line: points on the line stay, the rest keep their distance.
        Axis axis{{1, 2, 3}, {1, -1, 2}};
        ASSERT_TRUE(MatRotateAxis(nullptr, &a, axis, angle));
        // An axis is a point and a direction: (1, 2, 3) + (1, -1, 2) = (2, 1, 5) lies on the line.
        ExpectVec(Apply(a, {2, 1, 5}), 2, 1, 5);
        Vec3 p = Apply(a, {4, 0, 0});
        EXPECT_NEAR(VecLength({p.x - 1, p.y - 2, p.z - 3}), VecLength({3, -2, -3}), 1e-4);
    }
    // A zero direction gives no axis and two parallel vectors span no plane. These calls return
    // null and must leave the output matrix as it was.
    Mat4 untouched = kIdentity;
    EXPECT_EQ(MatRotateAxis(nullptr, &untouched, {{1, 1, 1}, {0, 0, 0}}, 1.0), nullptr);
    EXPECT_EQ(MatMirrorAxis(nullptr, &untouched, {{1, 1, 1}, {0, 0, 0}}, 1.0), nullptr);
    EXPECT_EQ(MatMirrorPlane(nullptr, &untouched, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1.0), nullptr);
    ExpectMat(untouched, kIdentity, 0);

    MatMirrorPoint(nullptr, &m, {0, 0, 0}, 1);
    ExpectVec(Apply(m, {1, 2, 3}), -1, -2, -3);
    MatMirrorPoint(nullptr, &m, {1, 1, 1}, 2);
    // The last argument scales the mirrored offset: (1, 0, 0) from the centre becomes (-2, 0, 0),
    // so x ends at 1 - 2 = -1.
    ExpectVec(Apply(m, {2, 1, 1}), -1, 1, 1);
    ASSERT_TRUE(MatMirrorAxis(nullptr, &m, {{0, 0, 0}, {1, 0, 0}}, 1));
    ExpectVec(Apply(m, {3, 1, 2}), 3, -1, -2);
    ASSERT_TRUE(MatMirrorAxis(nullptr, &m, {{0, 0, 1}, {0, 0, 2}}, 1));  // the along-z frame case
    ExpectVec(Apply(m, {1, 2, 7}), -1, -2, 7);
    ASSERT_TRUE(MatMirrorPlane(nullptr, &m, {0, 0, 5}, {1, 0, 0}, {0, 3, 0}, 1));
    // The plane is z = 5, given by a point and two vectors in it, so a point 2 above it lands 2
    // below, at z = 3.
    ExpectVec(Apply(m, {1, 2, 7}), 1, 2, 3);
    Mat4 twice;
    MatMirrorPlane(&m, &twice, {0, 0, 5}, {1, 0, 0}, {0, 3, 0}, 1);
    ExpectMat(twice, kIdentity);
}

TEST(VecMath, InverseTimesMatrixIsTheIdentity)
{
    // The fixed seed repeats the same matrices on every run with the same library. All sixteen
    // elements are random, so the inverse is tested beyond plain rotations and translations.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-3, 3);
    int inverted = 0;
    for (int trial = 0; trial < 200; ++trial) {
        Mat4 m;
        for (float& v : m.m)
            v = d(rng);
        if (std::fabs(MatDet(&m)) < 0.5)
            continue;  // keep to well-conditioned matrices
        Mat4 inv, p;
        ASSERT_TRUE(MatInvert(&m, &inv));
        ExpectMat(*MatMult(&inv, &m, &p), kIdentity, 1e-3);
        ExpectMat(*MatMult(&m, &inv, &p), kIdentity, 1e-3);
        ++inverted;
    }
    // Keeps the determinant filter from skipping so many trials that the loop proves little.
    EXPECT_GT(inverted, 100);

    Mat4 r, inv, t;
    MatRotateAxis(nullptr, &r, {{0, 0, 0}, {1, 2, 3}}, 0.7);
    ASSERT_TRUE(MatInvert(&r, &inv));
    MatTranspose(&r, &t);
    // The axis passes through the origin, so the matrix is a pure rotation, whose inverse is its
    // transpose.
    ExpectMat(inv, t);

    Mat4 zeroRow = kIdentity, out = kIdentity;
    // Four zero elements in a row of the array make the matrix singular, and the refused inversion
    // must not touch out.
    zeroRow.m[4] = zeroRow.m[5] = zeroRow.m[6] = zeroRow.m[7] = 0;
    EXPECT_EQ(MatInvert(&zeroRow, &out), nullptr);
    ExpectMat(out, kIdentity, 0);
    Mat4 tiny{};
    // The matrix is not singular, but its inverse would need 1e39 on the diagonal, above the float
    // limit of about 3.4e38.
    tiny.m[0] = tiny.m[5] = tiny.m[10] = tiny.m[15] = 1e-39f;  // the inverse overflows a float
    EXPECT_EQ(MatInvert(&tiny, &out), nullptr);
    EXPECT_TRUE(MatIsFinite(&out));
}

TEST(VecMath, DeterminantsAndSmallHelpers)
{
    EXPECT_DOUBLE_EQ(Det2(1, 2, 3, 4), -2);
    EXPECT_DOUBLE_EQ(Det3({1, 0, 0}, {0, 2, 0}, {0, 0, 3}), 6);
    EXPECT_DOUBLE_EQ(Det3({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), -1);
    Mat4 s;
    MatScaleAt(nullptr, &s, {5, 5, 5}, {2, 3, 4});
    // 2 * 3 * 4 = 24; the translation that comes from scaling about (5, 5, 5) does not change the
    // determinant.
    EXPECT_NEAR(MatDet(&s), 24, 1e-9);
    EXPECT_DOUBLE_EQ(VecLength({3, 4, 12}), 13);
    Mat4 sum, scaled;
    MatAdd(&kIdentity, &kIdentity, &sum);
    MatScaleElements(&kIdentity, &scaled, 2);
    ExpectMat(sum, scaled, 0);
    Mat4 zero{};
    EXPECT_TRUE(MatIsZero(&zero));
    // A null pointer and an all-zero matrix both stand for the identity; other matrices come back
    // as the same pointer.
    EXPECT_EQ(EffectiveMatrix(&zero), &kIdentity);
    EXPECT_EQ(EffectiveMatrix(nullptr), &kIdentity);
    EXPECT_EQ(EffectiveMatrix(&s), &s);
}

TEST(VecMath, CameraFrame)
{
    Vec3 eye{0, -1130, 770}, view{0, -150, 0}, right{}, up{};
    // The last three arguments are the wanted lengths of the view line, right and up. The view
    // point is moved along its old line until it is 100 from the eye.
    ASSERT_EQ(SetCameraFrame(&eye, &view, &right, &up, 100, 40, 30), 1);
    Vec3 d{view.x - eye.x, view.y - eye.y, view.z - eye.z};
    EXPECT_NEAR(VecLength(d), 100, 1e-3);
    EXPECT_NEAR(d.y / d.z, 980.0 / -770.0, 1e-5) << "along the old view line";
    ExpectVec(right, 40, 0, 0, 1e-4);
    EXPECT_NEAR(VecLength(up), 30, 1e-4);
    EXPECT_GT(up.z, 0) << "up points upwards";
    EXPECT_NEAR(up.x * d.x + up.y * d.y + up.z * d.z, 0, 1e-2);

    // Looking straight down leaves no horizontal part of the view line to take right from; it is
    // still expected along x.
    Vec3 high{0, 0, 500}, below{0, 0, 0};
    ASSERT_EQ(SetCameraFrame(&high, &below, &right, &up, 100, 40, 30), 1);
    ExpectVec(right, 40, 0, 0);
    ExpectVec(below, 0, 0, 400);
}

TEST(VecMath, CameraFrameNeverStoresNaN)
{
    Vec3 right{40, 0, 0}, up{0, 0, 30};
    kernel::ResetBeepCount();
    Vec3 eye{1, 2, 3}, same{1, 2, 3};
    // With eye and view point equal there is no direction, so the call returns 0, beeps once and
    // leaves all vectors unchanged.
    EXPECT_EQ(SetCameraFrame(&eye, &same, &right, &up, 100, 40, 30), 0);
    ExpectVec(same, 1, 2, 3, 0);
    ExpectVec(right, 40, 0, 0, 0);
    ExpectVec(up, 0, 0, 30, 0);
    EXPECT_EQ(kernel::BeepCount(), 1);

    // NaN and huge components are replaced (x, z by 0, y by 100), one beep each.
    kernel::ResetBeepCount();
    Vec3 origin{0, 0, 0}, bad{NAN, 5, 1e33f};
    ASSERT_EQ(SetCameraFrame(&origin, &bad, &right, &up, 100, 40, 30), 1);
    EXPECT_EQ(kernel::BeepCount(), 2);
    // Only x and z were replaced, hence two beeps. The valid y of 5 gives the direction, and its
    // 100 comes from the requested length.
    ExpectVec(bad, 0, 100, 0, 1e-4);

    Vec3 v2{0, 10, 0};
    ASSERT_EQ(SetCameraFrame(&origin, &v2, &right, &up, 0, 40, 30), 1) << "focal length 0";
    // Length 0 draws the view point onto the eye, yet right and up still get their lengths because
    // the direction is taken from the old view point.
    ExpectVec(v2, 0, 0, 0);
    EXPECT_NEAR(VecLength(right), 40, 1e-4);
    EXPECT_NEAR(VecLength(up), 30, 1e-4);
    Vec3 v3{0, 10, 0};
    // A NaN length is refused, and nothing stored may have become NaN by then.
    EXPECT_EQ(SetCameraFrame(&origin, &v3, &right, &up, NAN, 40, 30), 0);
    for (const Vec3* v : {&v2, &v3, &right, &up})
        EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}

} // namespace
