/*
 * Checks TriangulatePoints by the properties its result must have rather than by stored triangle
 * lists, since four points on one circle leave more than one valid answer. A test fills a Points,
 * the Triangulate helper turns the returned array into index triples and frees it, and
 * ExpectDelaunay judges them with its own long double arithmetic. Rejected input is checked
 * through errno instead. The last test skips this path and hands CircumCircle a single cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "convert/Triangulate.h"

namespace {

using convert::TriangulatePoints;

// Coordinates lie in two parallel arrays because TriangulatePoints takes separate x and y
// pointers. Filling them through Add keeps the lengths equal, and the order of the calls gives the
// indices that the triangles refer to.
struct Points {
    std::vector<float> x, y;
    void Add(float px, float py) { x.push_back(px), y.push_back(py); }
    int32_t Size() const { return static_cast<int32_t>(x.size()); }
};

using Triangle = std::array<int32_t, 3>;

std::vector<Triangle> Triangulate(const Points& p, int* error = nullptr)
{
    // A successful call need not reset errno, so an earlier value is cleared here. It is read
    // right after the call, before push_back or free could change it.
    errno = 0;
    int32_t* r = TriangulatePoints(p.Size(), p.x.data(), p.y.data());
    if (error)
        *error = errno;
    std::vector<Triangle> out;
    // The result is a flat array of index triples that ends at a -1 in the place of a first
    // corner. A null result skips the loop, and free accepts null too.
    for (int32_t* t = r; t && *t != -1; t += 3)
        out.push_back({t[0], t[1], t[2]});
    std::free(r);
    return out;
}

// Twice the signed area of a, b, c, positive for a left turn: (0,0), (4,0), (0,4) give 4 * 4 - 0 *
// 0 = 16.
long double Cross(const Points& p, int32_t a, int32_t b, int32_t c)
{
    return (static_cast<long double>(p.x[b]) - p.x[a]) * (static_cast<long double>(p.y[c]) - p.y[a]) -
           (static_cast<long double>(p.y[b]) - p.y[a]) * (static_cast<long double>(p.x[c]) - p.x[a]);
}

// Points on the convex hull's boundary, collinear ones included (monotone chain).
int32_t HullPoints(const Points& p)
{
    std::vector<int32_t> idx(p.x.size());
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = static_cast<int32_t>(i);
    std::sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) {
        return p.x[a] < p.x[b] || (p.x[a] == p.x[b] && p.y[a] < p.y[b]);
    });
    std::vector<int32_t> hull;
    // The first pass builds the lower chain from left to right, the second the upper chain over
    // the reversed order; base keeps the second from popping points of the first. Only right turns
    // (< 0) are popped, so points along a straight side stay and count.
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = hull.size();
        for (int32_t i : idx) {
            while (hull.size() >= base + 2 && Cross(p, hull[hull.size() - 2], hull.back(), i) < 0)
                hull.pop_back();
            hull.push_back(i);
        }
        hull.pop_back();
        std::reverse(idx.begin(), idx.end());
    }
    return static_cast<int32_t>(std::set<int32_t>(hull.begin(), hull.end()).size());
}

// Positive when d lies strictly inside the circle of the counter-clockwise a, b, c.
long double InCircle(const Points& p, int32_t a, int32_t b, int32_t c, int32_t d)
{
    auto row = [&](int32_t i, long double* r) {
        // With d moved to the origin, a row holds dx, dy and their sum of squares. For (0,0),
        // (1,0), (0,1) the determinant is 0 when d is (1,1), on the circle, and 0.5 when d is
        // (0.5,0.5), inside it.
        r[0] = static_cast<long double>(p.x[i]) - p.x[d];
        r[1] = static_cast<long double>(p.y[i]) - p.y[d];
        r[2] = r[0] * r[0] + r[1] * r[1];
    };
    long double A[3], B[3], C[3];
    row(a, A), row(b, B), row(c, C);
    return A[0] * (B[1] * C[2] - B[2] * C[1]) - A[1] * (B[0] * C[2] - B[2] * C[0]) + A[2] * (B[0] * C[1] - B[1] * C[0]);
}

// The properties of a Delaunay triangulation of distinct points: counter-
// clockwise triangles, 2n - h - 2 of them, every point used, every edge in at
// most two triangles running opposite ways, and no point inside a circumcircle.
void ExpectDelaunay(const Points& p, const std::vector<Triangle>& tris, long double tolerance)
{
    const int32_t n = p.Size();
    // The formula needs h to include collinear boundary points. A square with its centre has n = 5
    // and h = 4, so 10 - 4 - 2 = 4 triangles.
    EXPECT_EQ(static_cast<int32_t>(tris.size()), 2 * n - HullPoints(p) - 2);
    std::set<int32_t> used;
    std::map<std::pair<int32_t, int32_t>, int> edges;
    int bad = 0;
    for (const Triangle& t : tris) {
        for (int k = 0; k < 3; ++k) {
            // The indices are used for lookups below, so a bad one ends this helper at once; the
            // calling test goes on.
            ASSERT_GE(t[k], 0);
            ASSERT_LT(t[k], n);
            used.insert(t[k]);
            // Edges are counted with their direction: two neighbours walk a shared edge in
            // opposite ways, so the same direction met twice means overlapping or wrongly turned
            // triangles.
            ++edges[{t[k], t[(k + 1) % 3]}];
        }
        EXPECT_GT(Cross(p, t[0], t[1], t[2]), 0) << "triangle not counter-clockwise";
    }
    EXPECT_EQ(static_cast<int32_t>(used.size()), n);
    for (const auto& [e, count] : edges)
        EXPECT_EQ(count, 1) << "directed edge " << e.first << "-" << e.second << " repeated";
    for (const Triangle& t : tris) {
        // The determinant grows with the fourth power of length, so the tolerance is scaled by the
        // largest coordinate to the fourth.
        long double scale = 0;
        for (int k = 0; k < 3; ++k)
            scale = std::max({scale, std::abs(static_cast<long double>(p.x[t[k]])), std::abs(static_cast<long double>(p.y[t[k]]))});
        for (int32_t d = 0; d < n; ++d)
            if (d != t[0] && d != t[1] && d != t[2] && InCircle(p, t[0], t[1], t[2], d) > tolerance * scale * scale * scale * scale)
                ++bad;
    }
    EXPECT_EQ(bad, 0) << "points inside circumcircles";
}

Points Random(int32_t n, uint32_t seed, float size)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(0, size);
    Points p;
    for (int32_t i = 0; i < n; ++i)
        p.Add(d(rng), d(rng));
    return p;
}

TEST(TriangulatePoints, FailuresSetTheErrorNumber)
{
    struct Case {
        Points points;
        int error;
    };
    Points two, sameThree, line;
    two.Add(0, 0), two.Add(1, 1);
    // Four points in only two distinct places count as too few (EINVAL), while three or more
    // distinct points on one line give ERANGE.
    sameThree.Add(2, 2), sameThree.Add(2, 2), sameThree.Add(2, 2), sameThree.Add(5, 5);
    for (int i = 0; i < 6; ++i)
        line.Add(static_cast<float>(i), static_cast<float>(2 * i));
    Points three;
    three.Add(0, 0), three.Add(1, 1), three.Add(2, 2);
    for (const Case& c : {Case{Points{}, EINVAL}, Case{two, EINVAL}, Case{sameThree, EINVAL}, Case{three, ERANGE},
                          Case{line, ERANGE}}) {
        int error = 0;
        EXPECT_TRUE(Triangulate(c.points, &error).empty());
        EXPECT_EQ(error, c.error) << c.points.Size() << " points";
    }
}

TEST(TriangulatePoints, DuplicatesKeepTheirFirstOccurrence)
{
    Points p;
    // Index 3 repeats the place of index 1, so the triangle must name 1. Sets are compared because
    // it may start at any corner.
    p.Add(0, 0), p.Add(4, 0), p.Add(0, 4), p.Add(4, 0);
    const auto tris = Triangulate(p);
    ASSERT_EQ(tris.size(), 1u);
    EXPECT_EQ(std::set<int32_t>(tris[0].begin(), tris[0].end()), (std::set<int32_t>{0, 1, 2}));
}

TEST(TriangulatePoints, SquareAndSquareWithCentre)
{
    Points p;
    p.Add(0, 0), p.Add(1, 0), p.Add(1, 1), p.Add(0, 1);
    EXPECT_EQ(Triangulate(p).size(), 2u);
    p.Add(0.5f, 0.5f);
    const auto tris = Triangulate(p);
    EXPECT_EQ(tris.size(), 4u);
    ExpectDelaunay(p, tris, 0);
}

TEST(TriangulatePoints, SeededRandomSetsAreDelaunay)
{
    for (uint32_t seed : {1u, 2u, 3u})
        for (int32_t n : {3, 50, 500}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << n << " points");
            const Points p = Random(n, seed, 1000);
            ExpectDelaunay(p, Triangulate(p), 1e-9L);
        }
}

// Integer grids: collinear starts, whole columns of equal x, four points on
// every circle. Also a grid whose first column is long and a fan on a line.
TEST(TriangulatePoints, DegenerateSetsAreDelaunay)
{
    std::vector<Points> sets;
    for (auto [w, h] : {std::pair{8, 8}, std::pair{2, 30}, std::pair{30, 2}, std::pair{1 + 0, 5}}) {
        Points g;
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < h; ++j)
                g.Add(static_cast<float>(i * 10), static_cast<float>(j * 10));
        // The column alone is a straight line and would yield no triangles; one point on each side
        // of it makes the set valid.
        if (w == 1)
            g.Add(3, 17), g.Add(-2, 40);
        sets.push_back(g);
    }
    Points column;
    for (int j = 0; j < 12; ++j)
        column.Add(0, static_cast<float>(j));
    column.Add(5, 6), column.Add(5, -1), column.Add(9, 20);
    sets.push_back(column);
    // A letter outline with collinear runs on x = 25, 75 and y = 0, 95 and a
    // split edge: a collinear cell was flipped against its neighbour for ever.
    Points outline;
    for (auto [x, y] : {std::pair{25.f, 0.f}, {40, 0}, {42, 8}, {44, 16}, {46, 24}, {48, 32}, {50, 40}, {52, 32},
                        {54, 24}, {56, 16}, {58, 8}, {60, 0}, {75, 0}, {78, 19}, {81, 38}, {84, 57}, {87, 76}, {90, 95},
                        {75, 95}, {73.5f, 82}, {72, 69}, {70.5f, 56}, {69, 43}, {68.25f, 36.5f}, {67.5f, 30}, {65.5f, 38},
                        {63.5f, 46}, {61.5f, 54}, {59.5f, 62}, {57.5f, 70}, {42.5f, 70}, {40.5f, 62}, {38.5f, 54},
                        {36.5f, 46}, {34.5f, 38}, {32.5f, 30}, {31, 43}, {29.5f, 56}, {28, 69}, {26.5f, 82}, {25, 95},
                        {17.5f, 95}, {10, 95}, {13, 76}, {16, 57}, {19, 38}, {22, 19}})
        outline.Add(x, y);
    sets.push_back(outline);
    std::mt19937 rng(7);
    Points rounded;
    for (int i = 0; i < 400; ++i)
        rounded.Add(static_cast<float>(rng() % 40), static_cast<float>(rng() % 40));
    // Duplicates dropped: compare against the distinct points only.
    std::set<std::pair<float, float>> distinct;
    Points unique;
    for (int i = 0; i < rounded.Size(); ++i)
        if (distinct.insert({rounded.x[i], rounded.y[i]}).second)
            unique.Add(rounded.x[i], rounded.y[i]);
    sets.push_back(unique);
    for (size_t s = 0; s < sets.size(); ++s) {
        SCOPED_TRACE(testing::Message() << "set " << s);
        // Zero tolerance works here: the coordinates are multiples of 1/4 no larger than 290, so
        // the determinants come out exact.
        ExpectDelaunay(sets[s], Triangulate(sets[s]), 0);
    }
}

TEST(TriangulatePoints, DegenerateTripleHasNoCircleButNoDivision)
{
    // The corners lie on y = x, where dividing by the zero area would give NaN or infinity. The
    // centre must stay finite and only the squared radius becomes infinite.
    convert::TriPoint p[3] = {{0, 0, 0, 0, {0, 0}, 0}, {1, 1, 0, 0, {0, 0}, 1}, {2, 2, 0, 0, {0, 0}, 2}};
    convert::TriCell cell{{0, 1, 2}, {-1, -1, -1}, 0, 0, 0};
    convert::CircumCircle(&cell, p);
    EXPECT_TRUE(std::isfinite(cell.centreX) && std::isfinite(cell.centreY));
    EXPECT_TRUE(std::isinf(cell.radiusSquared));
}

} // namespace
