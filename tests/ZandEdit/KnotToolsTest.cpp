// The knot tools without dialogs: subdivision rule, sorting, Bezier patches,
// net layout and the control-point text.
#include <gtest/gtest.h>

#include <vector>

#include "SplineFixtures.h"
#include "ZandEdit/ControlPoints.h"
#include "ZandEdit/Knots.h"
#include "model/Pool.h"
#include "platform/kernel/Kernel.h"

namespace edittest {
namespace {

using model::SplineCurve;

// Copies exactly knotCount values, so comparing the result with a literal vector checks the number
// of knots as well as each value.
std::vector<float> Knots(const SplineCurve& c)
{
    return {c.knots.get(), c.knots.get() + c.knotCount};
}

TEST(SubdivisionRule, StepsByCountDegreeAndClosedFlag)
{
    // The expected steps fit one rule: spans are n when closed and n - degree when open, at least
    // 1, and each span gets 64 / spans steps, rounded down and held between 1 and 8. For 20 closed
    // points that is 64 / 20 = 3, so 60 steps; for 8 open points of degree 3 it is 5 spans at the
    // limit of 8, so 40.
    const struct {
        int32_t n, degree, closed, steps;
    } cases[] = {{8, 3, 0, 40},  {20, 3, 1, 60}, {9, 1, 1, 63}, {4, 3, 0, 8},   {3, 3, 0, 8},
                 {1, 1, 0, 8},   {1, 2, 1, 8},   {64, 3, 1, 64}, {70, 3, 1, 70}, {33, 1, 0, 64}};
    for (const auto& c : cases) {
        SplineCurve curve{};
        curve.count = c.n, curve.degree = c.degree, curve.closed = c.closed;
        edit::ApplySubdivision(&curve);
        EXPECT_EQ(curve.steps, c.steps) << c.n << " points, degree " << c.degree << (c.closed ? " closed" : " open");
    }
}

class KnotTools : public ::testing::Test {
protected:
    // The beep count outlives a single test, and the tests below compare it with exact numbers.
    void SetUp() override { kernel::ResetBeepCount(); }
    // The shapes are raw pointers into the pool and are released here together.
    void TearDown() override { model::MemFreeAll(&pool); }
    model::Pool pool;
};

TEST_F(KnotTools, SortKnotsMovesTheValueAndShiftsTheStart)
{
    // Open rows: -1 sorts to the front and the whole vector moves up by 1 to start at 0, while a
    // start of 1 stays. Closed rows: the last degree + 1 knots repeat the first ones n later, so
    // 1.5 at index 1 makes index 5 become 1.5 + 4 = 5.5.
    struct Case {
        int32_t n, degree, closed, changed;
        float value;
        std::vector<float> knots;
        int32_t position;
    } cases[] = {
        {5, 2, 0, 5, 2.5f, {0, 1, 2, 2.5f, 3, 4, 6, 7}, 3},
        {5, 2, 0, 2, -1, {0, 1, 2, 4, 5, 6, 7, 8}, 0},
        {5, 2, 0, 0, 9, {1, 2, 3, 4, 5, 6, 7, 9}, 7},
        {4, 2, 1, 1, 1.5f, {0, 1.5f, 2, 3, 4, 5.5f, 6}, 1},
        {4, 2, 1, 2, 0.5f, {0, 0.5f, 1, 3, 4, 4.5f, 5}, 1},
    };
    for (Case& c : cases) {
        auto* s = MakeRotation(&pool, 16, c.n, c.degree);
        SplineCurve& curve = s->profile;
        model::UniformKnots(&curve, c.degree, c.n, c.closed);
        // This breaks the ascending order on purpose; SortKnots then gets the same value and
        // returns the index where it ends up.
        curve.knots.get()[c.changed] = c.value;
        EXPECT_EQ(edit::SortKnots(&curve, c.value), c.position);
        EXPECT_EQ(Knots(curve), c.knots);
    }
}

TEST_F(KnotTools, BezierPatchRaisesInteriorKnotsOnEveryColumn)
{
    model::SplineSurfaceShape* s = MakeSurface(&pool, 16, 8, 4, 3);
    ASSERT_EQ(Knots(s->curveU), (std::vector<float>{3, 3, 3, 3, 4, 5, 6, 7, 8, 8, 8, 8}));
    // The curves of the direction keep their shape: compare a column before and after.
    std::vector<model::Vec3> before;
    for (double u : {3.0, 4.5, 6.25, 7.9}) {
        model::Vec3 p;
        model::CurvePoint(&s->curveU, &p, 2 * s->curveV.stride, u);
        before.push_back(p);
    }
    int32_t unchanged = 1;
    // The interior knots 4, 5, 6 and 7 each go from one to three copies, the degree. That is 2 * 4
    // = 8 insertions, which take the count from 8 to 16 and just fill the capacity.
    EXPECT_EQ(edit::BezierPatch(&s->curveU, s->curveV.stride, s->curveV.count, &unchanged), 8);
    EXPECT_EQ(Knots(s->curveU),
              (std::vector<float>{3, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 8}));
    EXPECT_EQ(s->curveU.count, 16);
    EXPECT_EQ(unchanged, 0);
    EXPECT_EQ(kernel::BeepCount(), 0);
    int k = 0;
    for (double u : {3.0, 4.5, 6.25, 7.9}) {
        model::Vec3 p;
        model::CurvePoint(&s->curveU, &p, 2 * s->curveV.stride, u);
        EXPECT_NEAR(p.x, before[k].x, 1e-4);
        EXPECT_NEAR(p.z, before[k].z, 1e-4);
        ++k;
    }
}

TEST_F(KnotTools, BezierPatchWithoutRoomBeepsAndChangesNothing)
{
    model::SplineSurfaceShape* s = MakeSurface(&pool, 8, 8, 8, 3);
    // Comparing the raw bytes of the record finds a change in any field, not just in the count or
    // the knots.
    const std::vector<unsigned char> bytes(reinterpret_cast<unsigned char*>(s),
                                           reinterpret_cast<unsigned char*>(s) + s->size);
    int32_t unchanged = 1;
    EXPECT_EQ(edit::BezierPatch(&s->curveU, s->curveV.stride, s->curveV.count, &unchanged), 0);
    // One beep for each of the four interior knots that could not be raised.
    EXPECT_EQ(kernel::BeepCount(), 4);
    EXPECT_EQ(unchanged, 1);
    EXPECT_EQ(std::vector<unsigned char>(reinterpret_cast<unsigned char*>(s),
                                         reinterpret_cast<unsigned char*>(s) + s->size),
              bytes);
}

TEST_F(KnotTools, RelayoutNetSpreadsRowsToTheCapacity)
{
    model::SplineSurfaceShape* s = MakeSurface(&pool, 4, 3, 3, 2);
    float* p = s->curveU.points.get();
    // An older layout: rows 3 points apart.
    s->curveV.stride = 3;
    // Rows must be spread from the last one back: the third point of row 1 moves to index 4 + 2 =
    // 6, where the old layout still holds the first point of row 2.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            p[3 * (3 * j + i)] = static_cast<float>(10 * j + i);
    EXPECT_EQ(edit::RelayoutNet(s), 1);
    EXPECT_EQ(s->curveV.stride, 4);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p[3 * (4 * j + i)], 10 * j + i) << i << ", " << j;
    // A stride above the capacity of 4 can not be spread, so the call returns 0, beeps and keeps
    // the stride.
    s->curveV.stride = 5;
    EXPECT_EQ(edit::RelayoutNet(s), 0);
    EXPECT_EQ(kernel::BeepCount(), 1);
    EXPECT_EQ(s->curveV.stride, 5);
}

TEST_F(KnotTools, NetsOutsideTheirRecordAreNotEdited)
{
    model::SplineSurfaceShape* s = MakeSurface(&pool, 4, 3, 3, 2);
    EXPECT_TRUE(edit::SurfaceNetFits(s));
    s->curveU.pointCapacity = 5;  // capacity beyond the 4 x 4 net
    EXPECT_FALSE(edit::SurfaceNetFits(s));
    // Restored so that the next refusal can come only from the knot capacity.
    s->curveU.pointCapacity = 4;
    s->curveV.knotCapacity = 66;
    EXPECT_FALSE(edit::SurfaceNetFits(s));
    model::SplineRotationShape* r = MakeRotation(&pool, 6, 4, 2);
    EXPECT_TRUE(edit::ProfileFits(r));
    r->profile.stride = 2;
    EXPECT_FALSE(edit::ProfileFits(r));
}

TEST_F(KnotTools, ControlPointTextOfANetAndOfARationalCurve)
{
    model::SplineSurfaceShape* s = MakeSurface(&pool, 3, 2, 2, 1);
    EXPECT_EQ(edit::ControlPointText(&s->curveU, &s->curveV, 0),
              // start, row head and front, point head and front, " 0.00000" ...
              "  (  (  (  0.00000 ,  0.00000 ,  0.00000 ) ,  (  1.00000 ,  0.00000 ,  0.00000 ) ) ,"
              "  (  (  0.00000 ,  1.00000 ,  0.00000 ) ,  (  1.00000 ,  1.00000 ,  1.00000 ) ) ) ");
    // Two points of four floats. They are printed as stored, with x, y and z not divided by the
    // fourth value, and a minus sign takes the place of the leading blank.
    float points[8] = {2, 4, 6, 2, -1.5f, 0, 0.25f, 1};
    auto* arena = static_cast<float*>(model::MemAlloc(&pool, sizeof points));
    std::copy(points, points + 8, arena);
    SplineCurve path{};
    path.count = 2, path.stride = 1, path.points = arena;
    EXPECT_EQ(edit::ControlPointText(&path, nullptr, 1),
              "  (  (  (  2.00000 ,  4.00000 ,  6.00000 ,  2.00000 ) ,  ( -1.50000 ,  0.00000 ,  0.25000 ,  1.00000 ) ) ) ");
}

} // namespace
} // namespace edittest
