/*
 * Tests the spline code on curves and surfaces whose headers, knots and points are built by hand
 * in pool memory. Evaluation is compared with reference samples read from a data file; editing
 * operations such as knot insertion are checked by evaluating the curve before and after, since
 * the shape must not move. Further tests follow exact knot vectors, and feed in broken headers or
 * full arrays, where a call has to refuse and leave its data as it was. The knot count of a usable
 * curve is its point count plus degree plus 1, and many expected numbers below follow from that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/Pool.h"
#include "model/Spline.h"

using namespace model;

namespace {

struct OracleCurve {
    std::string name;
    int degree = 0, n = 0, closed = 0, rational = 0;
    std::vector<float> knots, points;  // points: n x (3 or 4)
    std::vector<std::array<double, 4>> samples;  // u, x, y, z
};

// Reads a text file in which a curve line opens a new entry and the knots, point and sample lines
// after it add to the latest one, so a curve line has to come first. A file that cannot be opened
// gives an empty list, which the reference test catches by asking for at least 10 curves.
std::vector<OracleCurve> LoadOracle()
{
    std::ifstream in(std::string(OMBRIX_TEST_DATA) + "/splines/curves.txt");
    std::vector<OracleCurve> curves;
    std::string line, word;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        s >> word;
        if (word == "curve") {
            curves.emplace_back();
            auto& c = curves.back();
            s >> c.name >> c.degree >> c.n >> c.closed >> c.rational;
        } else if (word == "knots" || word == "point") {
            auto& dst = word == "knots" ? curves.back().knots : curves.back().points;
            float v;
            // Reads to the end of the line, so point lines with three or four numbers both land
            // flat in one array. The rational flag later tells how to cut it up.
            while (s >> v)
                dst.push_back(v);
        } else if (word == "sample") {
            std::array<double, 4> a;
            s >> a[0] >> a[1] >> a[2] >> a[3];
            curves.back().samples.push_back(a);
        }
    }
    return curves;
}

class SplineTest : public ::testing::Test {
protected:
    ~SplineTest() override { MemFreeAll(&pool_); }

    // A header over arena arrays: pointCapacity x stride entries of size
    // floats, knotCapacity knots (the rest of the knot array is filled with 999).
    SplineCurve* Make(int degree, int n, int closed, const std::vector<float>& knots,
                      const std::vector<float>& points, int size, int pointCapacity = 64, int knotCapacity = 65,
                      int stride = 1)
    {
        auto* c = static_cast<SplineCurve*>(MemAlloc(&pool_, sizeof(SplineCurve)));
        auto* k = static_cast<float*>(MemAlloc(&pool_, knotCapacity * sizeof(float)));
        auto* p = static_cast<float*>(MemAlloc(&pool_, pointCapacity * stride * size * sizeof(float)));
        // The spare knots get a value far from the real ones, so a read beyond the knot count
        // distorts the result instead of passing unnoticed.
        for (int i = 0; i < knotCapacity; ++i)
            k[i] = i < static_cast<int>(knots.size()) ? knots[i] : 999.0f;
        // Consecutive points lie stride * size floats apart. With stride 1 and size 3, point 2
        // starts at float 6.
        for (int i = 0; i < n; ++i)
            for (int e = 0; e < size; ++e)
                p[i * stride * size + e] = points[i * size + e];
        *c = SplineCurve{n, static_cast<int32_t>(knots.size()), degree, 16, pointCapacity, knotCapacity, stride,
                         closed, p, k};
        return c;
    }

    SplineCurve* Make(const OracleCurve& o, int pointCapacity = 64)
    {
        return Make(o.degree, o.n, o.closed, o.knots, o.points, o.rational ? 4 : 3, pointCapacity);
    }

    Pool pool_;
};

Vec3 Eval(const SplineCurve* c, double u, int four, int column = 0)
{
    // Starting from NaN exposes an evaluation that writes nothing: the distance becomes NaN too,
    // and a less-than check on NaN fails.
    Vec3 v{NAN, NAN, NAN};
    // Points with a weight go through the basis functions and a four-component sum, the others
    // through the ready-made open or closed evaluators. column picks the curve inside a surface
    // net and stays 0 for single curves.
    if (four) {
        SplineBasis b;
        int32_t s = BasisFuncs(c, b, u);
        SumControlPoints4(c, &v, b, s, column);
    } else if (c->closed) {
        CurvePointClosed(c, &v, column, u);
    } else {
        CurvePoint(c, &v, column, u);
    }
    return v;
}

double Dist(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Parameters across a curve's range (open: up to its end knot; closed: one period).
std::vector<double> Params(const SplineCurve* c, int count)
{
    const float* k = c->knots;
    double lo = c->closed ? k[0] : k[c->degree], hi = k[c->count];
    std::vector<double> u;
    // An open curve is sampled up to and including its end, so the range is divided by count - 1.
    // On a closed curve the end is the start again and is left out: 4 samples over a period of 8
    // give 0, 2, 4 and 6 from its start.
    for (int i = 0; i < count; ++i)
        u.push_back(lo + (hi - lo) * i / (c->closed ? count : count - 1));
    return u;
}

TEST_F(SplineTest, CurvesMatchTheIndependentReference)
{
    auto curves = LoadOracle();
    ASSERT_GE(curves.size(), 10u);
    for (const auto& o : curves) {
        SCOPED_TRACE(o.name);
        SplineCurve* c = Make(o);
        ASSERT_TRUE(SplineValid(c));
        for (const auto& s : o.samples) {
            Vec3 v = Eval(c, s[0], o.rational);
            Vec3 want{static_cast<float>(s[1]), static_cast<float>(s[2]), static_cast<float>(s[3])};
            EXPECT_LT(Dist(v, want), 2e-4) << "u = " << s[0];
        }
    }
}

TEST_F(SplineTest, BasisIsAPartitionOfUnity)
{
    for (const auto& o : LoadOracle()) {
        SCOPED_TRACE(o.name);
        SplineCurve* c = Make(o);
        for (double u : Params(c, 97)) {
            SplineBasis b;
            ASSERT_GE(BasisFuncs(c, b, u), 0);
            double sum = 0;
            // A curve of degree p has p + 1 basis functions that can differ from zero in a span.
            // They must add up to 1, or points would drift with the choice of origin; the tiny
            // negative limit allows for rounding.
            for (int k = 0; k <= c->degree; ++k) {
                EXPECT_GE(b[k], -1e-12);
                sum += b[k];
            }
            EXPECT_NEAR(sum, 1.0, 1e-12) << "u = " << u;
        }
    }
}

TEST_F(SplineTest, KnotInsertionKeepsTheCurve)
{
    for (const auto& o : LoadOracle()) {
        SCOPED_TRACE(o.name);
        const int four = o.rational;
        // ref stays untouched as the yardstick, while the insertions pile up in c.
        SplineCurve* ref = Make(o);
        SplineCurve* c = Make(o);
        const float* k = ref->knots;
        double lo = o.closed ? k[0] : k[o.degree], hi = k[o.n];
        double period = k[o.n] - k[0];
        // Near the start (wraps across the seam of closed curves), in the middle
        // twice (a double knot), on an existing knot, near the end.
        for (double u : {lo + 0.01 * (hi - lo), lo + 0.5 * (hi - lo), static_cast<double>(k[o.degree + 1]),
                         hi - 0.02 * (hi - lo)}) {
            int32_t n0 = c->count;
            // The positions were computed from ref before the loop began, so earlier insertions do
            // not shift them. The equality test is reliable because both sides use the same
            // expression; it selects the middle position for a double knot.
            ASSERT_EQ(InsertCurveKnots(c, u, u == lo + 0.5 * (hi - lo) ? 2 : 1, 0, four), 1) << u;
            EXPECT_GT(c->count, n0);
            EXPECT_EQ(c->knotCount, c->count + c->degree + 1);
        }
        if (o.closed) {
            // Inserting near the seam may rewrite knots at both ends of a closed curve. The
            // distance between K[0] and K[count] must survive that, or the period changes.
            EXPECT_FLOAT_EQ(c->knots[c->count] - c->knots[0], period);
        }
        // The old parameters still apply to c, because inserting a knot changes neither shape nor
        // parametrization.
        for (double u : Params(ref, 61))
            EXPECT_LT(Dist(Eval(c, u, four), Eval(ref, u, four)), 1e-3) << "u = " << u;
    }
}

TEST_F(SplineTest, ClosedCurvesArePeriodic)
{
    for (const auto& o : LoadOracle()) {
        if (!o.closed)
            continue;
        SCOPED_TRACE(o.name);
        SplineCurve* c = Make(o);
        double period = c->knots[c->count] - c->knots[0];
        for (double u : Params(c, 23)) {
            // Steps one period forward here and two back below, so wrapping is tested from both
            // sides and for more than a single period.
            EXPECT_LT(Dist(Eval(c, u, o.rational), Eval(c, u + period, o.rational)), 1e-3);
            EXPECT_LT(Dist(Eval(c, u, o.rational), Eval(c, u - 2 * period, o.rational)), 1e-3);
        }
        // The end of the period meets its start.
        EXPECT_LT(Dist(Eval(c, c->knots[c->count] - 1e-6, o.rational), Eval(c, c->knots[0], o.rational)), 1e-3);
    }
}

TEST_F(SplineTest, StandardKnotVectors)
{
    std::vector<float> pts(3 * 10, 1.0f);
    SplineCurve* c = Make(1, 2, 0, {}, pts, 3, 10, 65);
    // 8 points of degree 2 need 8 + 2 + 1 = 11 knots, yet the whole array of 65 is filled. The
    // call also sets count and closed in the header, which started with 2 points.
    ASSERT_EQ(UniformKnots(c, 2, 8, 1), 1);
    EXPECT_EQ(c->knotCount, 11);
    EXPECT_EQ(c->count, 8);
    EXPECT_EQ(c->closed, 1);
    for (int i = 0; i < 65; ++i)
        EXPECT_EQ(c->knots[i], static_cast<float>(i));  // the whole capacity
    EXPECT_EQ(UniformKnots(c, 2, 11, 0), 0) << "more points than the capacity";
    EXPECT_EQ(UniformKnots(c, 8, 8, 0), 0) << "degree not below the count";
    EXPECT_EQ(UniformKnots(c, 0, 8, 0), 0);

    SplineCurve* d = Make(2, 5, 0, {0, 1, 2, 3, 4, 5, 6, 7}, pts, 3, 10, 8);
    // The inner knots 3 and 4 stay. K[0] and K[1] take the value of K[2], which is 2, and K[6] and
    // K[7] take that of K[5], which is 5, so the curve meets its first and last point.
    ASSERT_EQ(ClampKnots(d), 1);
    EXPECT_EQ(std::vector<float>(d->knots.get(), d->knots.get() + 8), (std::vector<float>{2, 2, 2, 3, 4, 5, 5, 5}));
    EXPECT_EQ(d->knotCount, 8);
    d->closed = 1;
    EXPECT_EQ(ClampKnots(d), 0);
    // 5 points of degree 2 need 8 knots and this array holds 7.
    SplineCurve* small = Make(2, 5, 0, {0, 1, 2, 3, 4, 5, 6}, pts, 3, 10, 7);
    EXPECT_EQ(ClampKnots(small), 0) << "knot capacity below n + degree + 1";

    SplineCurve* b = Make(1, 4, 0, {0, 1, 2, 3, 4, 5}, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0}, 3, 10, 8);
    // The degree becomes the point count less one, here 4 - 1 = 3, whatever the header said
    // before. The 8 knots are four zeros and four ones, a single span.
    ASSERT_EQ(BezierKnots(b), 1);
    EXPECT_EQ(b->degree, 3);
    EXPECT_EQ(b->knotCount, 8);
    EXPECT_EQ(std::vector<float>(b->knots.get(), b->knots.get() + 8), (std::vector<float>{0, 0, 0, 0, 1, 1, 1, 1}));
    // In numbers x is (0 + 3 * 1 + 3 * 3 + 4) / 8 = 2 and y is (0 + 3 * 2 + 3 * 2 + 0) / 8 = 1.5.
    Vec3 mid = Eval(b, 0.5, 0);  // de Casteljau: (P0 + 3 P1 + 3 P2 + P3) / 8
    EXPECT_NEAR(mid.x, 2.0, 1e-6);
    EXPECT_NEAR(mid.y, 1.5, 1e-6);
    b->closed = 1;
    EXPECT_EQ(BezierKnots(b), 0);
    std::vector<float> many(3 * 40, 0.0f);
    SplineCurve* big = Make(3, 34, 0, {}, many, 3, 40, 80);
    EXPECT_EQ(BezierKnots(big), 0) << "degree 33 is above the limit";
}

TEST_F(SplineTest, EndKnotGivesTheEndPointAndTessellationStopsShort)
{
    std::vector<float> pts = {0, 0, 0, 1, 3, 0, 4, 3, 1, 6, -1, 2, 8, 0, 0};
    SplineCurve* c = Make(2, 5, 0, {0, 0, 0, 1, 2, 3, 3, 3}, pts, 3);
    Vec3 end{};
    // At the end knot the following span has no length, so the last real span, 5 - 1 = 4, has to
    // be used for the curve to reach its end point exactly.
    EXPECT_EQ(CurvePoint(c, &end, 0, 3.0), 4) << "span n - 1";
    EXPECT_EQ(Dist(end, Vec3{8, 0, 0}), 0.0);

    c->steps = 10;
    // 10 steps make 11 points, and the capacity counts points: with room for 10 the call below
    // returns 0 instead of a shortened curve.
    std::vector<Vec3> out(11);
    ASSERT_EQ(TessellateCurve(c, out.data(), 0, 11), 11);
    // The last sample is taken 0.0001 before the end knot, so it must agree with that parameter
    // and still differ from the true end point.
    Vec3 shortOfEnd{};
    CurvePoint(c, &shortOfEnd, 0, 3.0 - 0.0001);
    EXPECT_LT(Dist(out[10], shortOfEnd), 1e-6);
    EXPECT_GT(Dist(out[10], end), 0.0);
    EXPECT_EQ(Dist(out[0], Vec3{0, 0, 0}), 0.0);
    EXPECT_EQ(TessellateCurve(c, out.data(), 0, 10), 0) << "does not fit";
    c->steps = -1;
    EXPECT_EQ(TessellateCurve(c, out.data(), 0, 11), 0);
    // Zero steps still give the start point, while a negative number is refused.
    c->steps = 0;
    EXPECT_EQ(TessellateCurve(c, out.data(), 0, 11), 1);

    std::vector<Vec3> knotPoints(4);
    // Degree 2 and 5 points make K[2] to K[5] the usable range, here 0, 1, 2 and 3, so there are
    // four points and the last is the curve's end.
    ASSERT_EQ(CurveKnotPoints(c, knotPoints.data(), 0, 4), 4);  // K[2 .. 5]
    EXPECT_EQ(Dist(knotPoints[3], end), 0.0);
}

TEST_F(SplineTest, DegenerateKnotsNeverDivideOrLeaveTheArray)
{
    std::vector<float> pts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // With 7 equal knots the spans have no length and a plain basis formula would divide 0 by 0.
    // Parameters below, on and above the knot value must still give finite numbers.
    SplineCurve* c = Make(2, 4, 0, std::vector<float>(7, 5.0f), pts, 3);
    for (double u : {4.0, 5.0, 6.0}) {
        SplineBasis b;
        ASSERT_GE(BasisFuncs(c, b, u), 0);
        for (int k = 0; k <= 2; ++k)
            EXPECT_TRUE(std::isfinite(b[k]));
        Vec3 v = Eval(c, u, 0);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    // Exactly sized arrays: the sanitizer build catches a read outside them.
    std::vector<float> equal(6, 1.0f);
    EXPECT_EQ(FindKnotSpan(equal.data(), 1.0, 6, 0), 0);
    std::vector<float> one(1, 0.0f);
    // A single knot, and even a count of 0, gives index 0.
    EXPECT_EQ(FindKnotSpan(one.data(), 3.0, 1, 0), 0);
    EXPECT_EQ(FindKnotSpan(one.data(), 3.0, 0, 0), 0);
    std::vector<float> runs = {0, 1, 2, 2, 2};
    EXPECT_EQ(FindKnotSpan(runs.data(), 2.0, 5, 0), 2) << "first knot of the run that ends at K[c - 2]";
    // With the last argument 1 the search goes to the end of the run of equal knots, index 4,
    // where 0 stopped at its first knot, index 2.
    EXPECT_EQ(FindKnotSpan(runs.data(), 2.0, 5, 1), 4);
    EXPECT_EQ(FindKnotSpan(runs.data(), 0.5, 5, 0), 0);
}

TEST_F(SplineTest, UnusableHeadersAreRefused)
{
    std::vector<float> pts(3 * 50, 1.0f);
    std::vector<float> knots;
    for (int i = 0; i < 54; ++i)
        knots.push_back(static_cast<float>(i));
    struct Case {
        const char* what;
        int degree, n, knotCount, knotCapacity, pointCapacity;
    } cases[] = {
        {"degree 0", 0, 5, 6, 65, 50},
        {"degree above 32", 40, 50, 91, 100, 50},
        {"degree not below the count", 5, 5, 11, 65, 50},
        {"count above capacity", 2, 20, 23, 65, 10},
        {"knot count above capacity", 2, 5, 30, 20, 50},
        {"too few knots", 2, 5, 7, 65, 50},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        // Starts from a usable header over full-sized arrays and then overwrites the fields, so
        // the refusal comes from the header's numbers.
        SplineCurve* c = Make(2, 3, 0, knots, pts, 3, 50, 100);
        c->degree = t.degree;
        c->count = t.n;
        c->knotCount = t.knotCount;
        c->knotCapacity = t.knotCapacity;
        c->pointCapacity = t.pointCapacity;
        SplineCurve before = *c;
        Vec3 v{7, 7, 7};
        // -1 marks a refusal because 0 can be a span index. The sevens in v show that the output
        // was not touched.
        EXPECT_EQ(CurvePoint(c, &v, 0, 1.5), -1);
        EXPECT_EQ(Dist(v, Vec3{7, 7, 7}), 0.0);
        std::vector<Vec3> out(100);
        EXPECT_EQ(TessellateCurve(c, out.data(), 0, 100), 0);
        EXPECT_EQ(InsertKnots(c, 2.5, 1, 0), 0);
        EXPECT_EQ(ExtendCurve(c, 1, 500, 1, 0), 0);
        // The header must match byte for byte after the refused calls, so none of them changed a
        // count before giving up.
        EXPECT_EQ(std::memcmp(&before, c, sizeof before), 0);
    }
    SplineCurve* c = Make(2, 50, 0, knots, pts, 3, 50, 100);
    EXPECT_EQ(SetSplineDegree(c, 40), 0) << "degree 40 on 50 points";
    EXPECT_EQ(SetSplineDegree(c, 0), 0);
}

TEST_F(SplineTest, SetSplineDegreeMovesTheKnots)
{
    std::vector<float> pts(3 * 8, 0.0f);
    SplineCurve* c = Make(2, 6, 0, {0, 0, 0, 1, 2, 3, 4, 4, 4}, pts, 3, 8, 12);
    SplineCurve before = *c;
    ASSERT_EQ(SetSplineDegree(c, 2), 1);
    EXPECT_EQ(std::memcmp(&before, c, sizeof before), 0) << "the same degree changes nothing";
    EXPECT_EQ(SetSplineDegree(c, 6), 0) << "not below n";

    ASSERT_EQ(SetSplineDegree(c, 4), 1);  // K[2 .. 8] move up to K[4 .. 10]; K[0 .. 3] stay
    EXPECT_EQ(c->degree, 4);
    // 6 points of degree 4 need 6 + 4 + 1 = 11 knots, which the capacity of 12 still holds. The
    // tight curve below needs 10 for degree 3 and has room for 9.
    EXPECT_EQ(c->knotCount, 11);
    EXPECT_EQ(std::vector<float>(c->knots.get(), c->knots.get() + 11),
              (std::vector<float>{0, 0, 0, 1, 0, 1, 2, 3, 4, 4, 4}));
    SplineCurve* lower = Make(3, 6, 0, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, pts, 3, 8, 12);
    ASSERT_EQ(SetSplineDegree(lower, 1), 1);  // K[6 .. 7] = 3, 4; then K[3 .. 9] down to K[1 .. 7]
    EXPECT_EQ(lower->knotCount, 8);
    EXPECT_EQ(std::vector<float>(lower->knots.get(), lower->knots.get() + 8),
              (std::vector<float>{0, 0, 1, 2, 3, 4, 3, 3}));
    SplineCurve* tight = Make(2, 6, 0, {0, 0, 0, 1, 2, 3, 4, 4, 4}, pts, 3, 8, 9);
    EXPECT_EQ(SetSplineDegree(tight, 3), 0) << "knot capacity";

    // A closed uniform curve keeps a vector starting at 0 with unit steps.
    SplineCurve* closed = Make(2, 6, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, pts, 3, 8, 12);
    ASSERT_EQ(SetSplineDegree(closed, 3), 1);
    for (int i = 0; i <= 6 + 3; ++i)
        EXPECT_EQ(closed->knots[i], static_cast<float>(i)) << i;
}

TEST_F(SplineTest, ExtensionExtrapolatesAndRefusesTheWrongSide)
{
    std::vector<float> pts = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0};
    SplineCurve* c = Make(2, 5, 0, {0, 0, 0, 1, 2, 3, 3, 3}, pts, 3, 12, 16);
    SplineCurve before = *c;
    // Copies the whole capacity, 12 points of 3 floats and 16 knots, so a stray write behind the
    // used part is noticed as well.
    std::vector<float> pointsBefore(c->points.get(), c->points.get() + 36);
    std::vector<float> knotsBefore(c->knots.get(), c->knots.get() + 16);
    EXPECT_EQ(ExtendCurve(c, 0, 0.0, 1, 0), 0) << "start knot not below K[0]";
    EXPECT_EQ(ExtendCurve(c, 1, 3.0, 1, 0), 0) << "end knot not above the last";
    EXPECT_EQ(ExtendCurve(c, 1, 4.0, 0, 0), 0);
    // A copied header with the capacity cut to the 5 points in use leaves no room for a new one,
    // while c keeps its 12.
    SplineCurve full = *c;
    full.pointCapacity = 5;
    EXPECT_EQ(ExtendCurve(&full, 1, 4.0, 1, 0), 0);
    c->closed = 1;
    EXPECT_EQ(ExtendCurve(c, 1, 4.0, 1, 0), 0);
    // closed goes back to 0 before the comparison, which otherwise would find the test's own
    // change.
    c->closed = 0;
    EXPECT_EQ(std::memcmp(&before, c, sizeof before), 0);
    EXPECT_EQ(pointsBefore, std::vector<float>(c->points.get(), c->points.get() + 36));
    EXPECT_EQ(knotsBefore, std::vector<float>(c->knots.get(), c->knots.get() + 16));

    ASSERT_EQ(ExtendCurve(c, 1, 5.0, 9, 0), 1);  // limited to degree + 1 = 3
    EXPECT_EQ(c->count, 8);
    EXPECT_EQ(c->knotCount, 11);
    // p stays usable through both extensions, because they work inside the existing arrays.
    const float* p = c->points;
    // The last point (4, 0) less the one before it (3, 1) gives the step (1, -1), so the new
    // points are (5, -1), (6, -2) and (7, -3).
    for (int j = 1; j <= 3; ++j) {  // Pl + (Pl - Pp) j
        EXPECT_EQ(p[(4 + j) * 3 + 0], 4.0f + j);
        EXPECT_EQ(p[(4 + j) * 3 + 1], -1.0f * j);
    }
    EXPECT_EQ(c->knots[10], 5.0f);

    // At the start the old points move up by 2. The step is (0, 0) - (1, 1) = (-1, -1), taken
    // twice for point 0 and once for point 1, giving (-2, -2) and (-1, -1); the old first point is
    // now point 2.
    ASSERT_EQ(ExtendCurve(c, 0, -1.0, 2, 0), 1);  // P0 + (P0 - P1) (count - i)
    EXPECT_EQ(c->count, 10);
    EXPECT_EQ(c->knots[0], -1.0f);
    EXPECT_EQ(c->knots[1], -1.0f);
    EXPECT_EQ(c->knots[2], 0.0f);
    EXPECT_EQ(p[0], -2.0f);
    EXPECT_EQ(p[1], -2.0f);
    EXPECT_EQ(p[3], -1.0f);
    EXPECT_EQ(p[6], 0.0f);
    EXPECT_TRUE(SplineValid(c));
}

TEST_F(SplineTest, InsertionRefusesWithoutRoomOrOutsideTheRange)
{
    std::vector<float> pts = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0};
    // There is room for one more point and one more knot: 5 of 6 and 8 of 9 are in use. Asking for
    // two therefore fails without inserting the first.
    SplineCurve* c = Make(2, 5, 0, {0, 0, 0, 1, 2, 3, 3, 3}, pts, 3, 6, 9);
    EXPECT_EQ(InsertKnots(c, 1.5, 2, 0), 0) << "two more points do not fit";
    EXPECT_EQ(InsertKnots(c, 1.5, 0, 0), 0);
    // 3.5 lies beyond the end knot 3, where there is no span to split.
    EXPECT_EQ(InsertKnots(c, 3.5, 1, 0), 0);
    EXPECT_EQ(c->count, 5);
    EXPECT_EQ(InsertKnots(c, 1.5, 1, 0), 1);
    EXPECT_EQ(c->count, 6);
    EXPECT_EQ(c->knots[4], 1.5f);
}

// A 4 x 5 net: direction u along rows (stride 1), direction v across them.
TEST_F(SplineTest, SurfacesEvaluateAndRefineEveryColumn)
{
    const int nu = 4, nv = 5, cap = 8;
    std::vector<float> net(cap * cap * 3);
    auto* k = static_cast<float*>(MemAlloc(&pool_, 2 * 65 * sizeof(float)));
    auto* p = static_cast<float*>(MemAlloc(&pool_, net.size() * sizeof(float)));
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // Rows are 8 entries apart although 4 are used, so point (i, j) starts at float (j * 8
            // + i) * 3; point (1, 2) is at 51.
            float* q = p + (j * cap + i) * 3;
            q[0] = static_cast<float>(i * 10);
            q[1] = static_cast<float>(j * 10);
            q[2] = static_cast<float>((i * 7 + j * 3) % 5);
        }
    float ku[] = {0, 0, 0, 1, 2, 2, 2}, kv[] = {0, 0, 0, 1, 2, 3, 3, 3};
    std::memcpy(k, ku, sizeof ku);
    std::memcpy(k + 65, kv, sizeof kv);
    auto* heads = static_cast<SplineCurve*>(MemAlloc(&pool_, 2 * sizeof(SplineCurve)));
    SplineCurve* a = &heads[0];
    // Both headers look at the same points. They differ in stride, 1 along a row and 8 across the
    // rows, and in their knots, which lie 65 floats apart in one block.
    SplineCurve* b = &heads[1];
    *a = SplineCurve{nu, 7, 2, 8, cap, 65, 1, 0, p, k};
    *b = SplineCurve{nv, 8, 2, 8, cap, 65, cap, 0, p, k + 65};

    std::vector<Vec3> grid(nu * 4);
    ASSERT_EQ(TessellateSurface(a, b, grid.data(), static_cast<int32_t>(grid.size())), 4);  // K_v[2 .. 5]
    for (int j = 0; j < nu; ++j)
        for (int t = 0; t < 4; ++t) {
            // The grid holds 4 columns times the 4 knots 0, 1, 2 and 3 of direction v, 16 points
            // in all, with the knot index running fastest. Room for 15 is therefore refused.
            Vec3 v{};
            CurvePoint(b, &v, j, kv[2 + t]);
            EXPECT_EQ(Dist(grid[j * 4 + t], v), 0.0);
        }
    EXPECT_EQ(TessellateSurface(a, b, grid.data(), 15), 0) << "grid does not fit";

    std::vector<std::vector<Vec3>> before(nu);
    for (int j = 0; j < nu; ++j)
        for (int t = 0; t <= 30; ++t)
            before[j].push_back(Eval(b, 3.0 * t / 30, 0, j));
    // The last two arguments tell how to reach the other columns: 4 of them, 1 entry apart.
    // Refining must treat each one alike, since they share the knots of b. The request for 5 is
    // cut to 3, which takes b from 5 points to its full capacity of 8.
    ASSERT_EQ(InsertKnotsU(b, 1.5, 5, a->stride, a->count), 1);
    EXPECT_EQ(b->count, nv + 3) << "count limited to degree + 1";
    for (int j = 0; j < nu; ++j)
        for (int t = 0; t <= 30; ++t)
            EXPECT_LT(Dist(Eval(b, 3.0 * t / 30, 0, j), before[j][t]), 1e-4);

    // Now the roles change: direction u grows by one point, and b's stride and count lead through
    // the rows. b->count is already 8, so the rows added by the insertion are extended too. In x
    // the new point is 2 * 30 - 20 = 40.
    ASSERT_EQ(ExtendSurface(a, 1, 3.0, 1, b->stride, b->count), 1);
    EXPECT_EQ(a->count, nu + 1);
    for (int j = 0; j < b->count; ++j) {  // every row extended: Pl + (Pl - Pp)
        const float* row = p + j * cap * 3;
        EXPECT_EQ(row[4 * 3], 2 * row[3 * 3] - row[2 * 3]);
    }
}

} // namespace
