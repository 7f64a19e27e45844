#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "Scene.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/Prepare.h"

using namespace raytest;

namespace {

struct MeshGrid : ::testing::Test {
    Scene scene;
    void SetUp() override
    {
        ResetTrace();
        gRender.pool = &scene.pool;
    }

    // T random triangles of about the given size inside [0, 100]^3.
    Node* RandomMesh(int32_t triangles, float size, std::mt19937& gen)
    {
        Node* m = scene.Mesh(nullptr, 3 * triangles, triangles);
        std::uniform_real_distribution<float> u(0, 100), e(-size, size);
        mesh::Vertex* v = mesh::Vertices(m);
        mesh::Triangle* t = mesh::Triangles(m);
        for (int32_t i = 0; i < triangles; ++i) {
            Vec3 c{u(gen), u(gen), u(gen)};
            for (int k = 0; k < 3; ++k) {
                v[3 * i + k].position = c + Vec3{e(gen), e(gen), e(gen)};
                t[i].v[k] = 3 * i + k;
            }
        }
        EXPECT_EQ(PrepareMesh(m), 1);
        return m;
    }

    // A sphere of radius 40 around (50, 50, 50) as a latitude-longitude grid of
    // 2 x rings x 2 rings triangles: dense cells, each with a fine grid.
    Node* SphereMesh(int32_t rings)
    {
        const int32_t segments = 2 * rings, nv = (rings + 1) * segments, nt = 2 * rings * segments;
        Node* m = scene.Mesh(nullptr, nv, nt);
        mesh::Vertex* v = mesh::Vertices(m);
        for (int32_t r = 0; r <= rings; ++r)
            for (int32_t s = 0; s < segments; ++s) {
                const double th = M_PI * r / rings, ph = 2 * M_PI * s / segments;
                v[r * segments + s].position = Vec3{float(50 + 40 * std::sin(th) * std::cos(ph)),
                                                    float(50 + 40 * std::sin(th) * std::sin(ph)),
                                                    float(50 + 40 * std::cos(th))};
            }
        mesh::Triangle* t = mesh::Triangles(m);
        for (int32_t r = 0, i = 0; r < rings; ++r)
            for (int32_t s = 0; s < segments; ++s) {
                const int32_t s1 = (s + 1) % segments;
                t[i++] = mesh::Triangle{{r * segments + s, (r + 1) * segments + s, r * segments + s1}, {}};
                t[i++] = mesh::Triangle{{(r + 1) * segments + s1, r * segments + s1, (r + 1) * segments + s}, {}};
            }
        EXPECT_EQ(PrepareMesh(m), 1);
        return m;
    }

    // Random triangles in the plane z = 7: one cell, walked through its fine grid.
    Node* FlatMesh(int32_t triangles, std::mt19937& gen)
    {
        Node* m = scene.Mesh(nullptr, 3 * triangles, triangles);
        std::uniform_real_distribution<float> u(0, 100), e(-4, 4);
        mesh::Vertex* v = mesh::Vertices(m);
        mesh::Triangle* t = mesh::Triangles(m);
        for (int32_t i = 0; i < triangles; ++i) {
            const float x = u(gen), y = u(gen);
            for (int k = 0; k < 3; ++k) {
                v[3 * i + k].position = Vec3{x + e(gen), y + e(gen), 7};
                t[i].v[k] = 3 * i + k;
            }
        }
        EXPECT_EQ(PrepareMesh(m), 1);
        return m;
    }

    // The unit square in z = 0 as triangles 0 (even) and 1 (odd), not prepared.
    Node* UnitQuad()
    {
        Node* m = scene.Mesh(nullptr, 4, 2);
        mesh::Vertex* v = mesh::Vertices(m);
        v[0].position = {0, 0, 0};
        v[1].position = {1, 0, 0};
        v[2].position = {0, 1, 0};
        v[3].position = {1, 1, 0};
        mesh::Triangles(m)[0] = mesh::Triangle{{0, 1, 2}, {}};
        mesh::Triangles(m)[1] = mesh::Triangle{{3, 2, 1}, {}};
        return m;
    }

    static int32_t FineGridCount(Node* m)
    {
        const int32_t n = F<int32_t>(m, mesh::kResolution);
        int32_t count = 0;
        for (int32_t c = 0; c < n * n * n; ++c)
            count += mesh::FineGrids(m)[c] ? 1 : 0;
        return count;
    }

    // Nearest accepted triangle over all triangles, by the same acceptance rules.
    static double BruteForce(Node* m, const Ray& r)
    {
        const mesh::Vertex* vx = mesh::Vertices(m);
        const mesh::Triangle* tri = mesh::Triangles(m);
        double best = kFar;
        for (int32_t i = 0; i < F<int32_t>(m, mesh::kTriangles); ++i) {
            Vec3 A = vx[tri[i].v[0]].position;
            Vec3 E1 = vx[tri[i].v[1]].position - A, E2 = vx[tri[i].v[2]].position - A;
            Vec3 N = Cross(E1, E2);
            double dn = Dot(N, r.direction);
            if (dn == 0)
                continue;
            Vec3 V = r.origin - A;
            double t = -Dot(N, V) / dn;
            if (t < 0.001 || t >= best)
                continue;
            Vec3 W = Cross(V, r.direction);
            double b1 = -Dot(W, E2) / dn, b2 = Dot(W, E1) / dn;
            if (b1 < 0 || b2 < 0 || b1 + b2 > 1)
                continue;
            best = t;
        }
        return best < kFar ? best : -1;
    }
};

}  // namespace

TEST_F(MeshGrid, Resolution)
{
    std::mt19937 gen(1);
    const struct {
        int32_t triangles;
        int32_t n;
    } cases[] = {{8, 1}, {100, 2}, {2000, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(F<int32_t>(RandomMesh(c.triangles, 5, gen), mesh::kResolution), c.n) << c.triangles;
    // A flat mesh gets one cell whatever its size.
    Node* flat = RandomMesh(2000, 5, gen);
    for (int32_t i = 0; i < 6000; ++i)
        mesh::Vertices(flat)[i].position.z = 7;
    F<uint32_t>(flat, mesh::kCells) = 0;
    PrepareMesh(flat);
    EXPECT_EQ(F<int32_t>(flat, mesh::kResolution), 1);
}

TEST_F(MeshGrid, EveryTriangleSitsInTheCellsOfItsCornersAndCentroidOnce)
{
    std::mt19937 gen(2);
    Node* m = RandomMesh(3000, 8, gen);
    int32_t n = F<int32_t>(m, mesh::kResolution);
    ListHead* cells = F<Ref<ListHead>>(m, mesh::kCells).get();
    Vec3 go = F<Vec3>(m, mesh::kGridOrigin), cs = F<Vec3>(m, mesh::kCellSize);
    std::vector<std::set<int32_t>> content(n * n * n);
    for (int32_t c = 0; c < n * n * n; ++c) {
        int32_t entries = 0;
        for (Node* e = cells[c].first; e; e = e->next, ++entries)
            content[c].insert(F<int32_t>(e, sizeof(Node)));
        EXPECT_EQ(entries, int32_t(content[c].size())) << "duplicate entry in cell " << c;
    }
    const mesh::Vertex* v = mesh::Vertices(m);
    for (int32_t t = 0; t < 3000; ++t) {
        Vec3 centroid = (v[3 * t].position + v[3 * t + 1].position + v[3 * t + 2].position) * (1.0f / 3);
        for (int k = 0; k < 4; ++k) {
            Vec3 p = k < 3 ? v[3 * t + k].position : centroid;
            int32_t x = int32_t((p.x - go.x) / cs.x), y = int32_t((p.y - go.y) / cs.y), z = int32_t((p.z - go.z) / cs.z);
            EXPECT_TRUE(content[x + n * (y + n * z)].count(t)) << t;
        }
    }
}

TEST_F(MeshGrid, WalkEqualsBruteForceOnSeededMeshesAndRays)
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-20, 120), d(-1, 1);
    struct Case {
        const char* name;
        Node* mesh;
        bool fine;  // dense enough for fine grids
    };
    const Case cases[] = {{"50 random", RandomMesh(50, 3, gen), false},
                          {"1000 random", RandomMesh(1000, 3, gen), false},
                          {"8000 random", RandomMesh(8000, 3, gen), true},
                          {"sphere", SphereMesh(80), true},
                          {"flat", FlatMesh(2000, gen), true}};
    for (const Case& c : cases) {
        Node* m = c.mesh;
        if (c.fine) {
            EXPECT_GT(FineGridCount(m), 0) << c.name;
        }
        const int32_t triangles = F<int32_t>(m, mesh::kTriangles);
        int mismatches = 0, hits = 0;
        for (int i = 0; i < 3000; ++i) {
            Vec3 o{u(gen), u(gen), u(gen)};
            Vec3 dir{d(gen), d(gen), d(gen)};
            if (i % 10 == 0)
                dir = Vec3{0, 0, 1};  // zero components
            if (i % 10 == 1)
                o = Vec3{50, 50, 50};  // inside the grid
            if (i % 10 == 2) {  // starting on cell boundaries of two axes
                Vec3 go = F<Vec3>(m, mesh::kGridOrigin), cs = F<Vec3>(m, mesh::kCellSize);
                o = Vec3{go.x + 2 * cs.x, go.y + cs.y, o.z};
            }
            if (Length(dir) == 0)
                continue;
            Ray r = MakeRay(o, dir);
            double want = BruteForce(m, r);
            gTrace.nearest = kFar;
            double got = IntersectMesh(m, r);
            if (want > 0)
                ++hits;
            if ((want > 0) != (got > 0) || (want > 0 && std::fabs(want - got) > 1e-3 * want))
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << c.name;
        EXPECT_GT(hits, triangles >= 1000 ? 50 : 3);
    }
}

TEST_F(MeshGrid, DamagedIndicesSwitchTheMeshOff)
{
    Node* m = scene.Mesh(nullptr, 3, 1);
    mesh::Triangles(m)[0] = mesh::Triangle{{0, 1, 1000}, {0, 0, 0}};
    EXPECT_EQ(PrepareMesh(m), 0);
    EXPECT_EQ(m->kind, kSwitchedOff);
    Node* counts = scene.Mesh(nullptr, 3, 1);
    F<int32_t>(counts, mesh::kVertices) = 1000;  // more than the record holds
    EXPECT_EQ(PrepareMesh(counts), 0);
}

TEST(TriangleArea, HalfTheCrossProduct)
{
    EXPECT_FLOAT_EQ(TriangleArea({0, 0, 0}, {3, 0, 0}, {0, 4, 0}), 6);
    EXPECT_FLOAT_EQ(TriangleArea({0, 4, 0}, {0, 0, 0}, {3, 0, 0}), 6);  // any corner order
    EXPECT_FLOAT_EQ(TriangleArea({1, 1, 1}, {1, 3, 1}, {1, 1, 5}), 4);
    EXPECT_EQ(TriangleArea({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), 0);  // collinear corners
}

// A height field of n x n quads, two triangles each, all wound upwards; the
// triangles listed in seeded random order so the spread is not row by row.
TEST_F(MeshGrid, UnifyTrianglesTurnsEveryTriangleToTheSeedsWinding)
{
    const int n = 8, nv = (n + 1) * (n + 1), nt = 2 * n * n;
    Node* m = scene.Mesh(nullptr, nv, nt);
    mesh::Vertex* v = mesh::Vertices(m);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            v[j * (n + 1) + i].position = Vec3{float(i), float(j), 3 * std::sin(i * 0.7f) * std::cos(j * 0.5f)};
    std::vector<mesh::Triangle> up;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            up.push_back({{a, b, d}, {}});
            up.push_back({{a, d, c}, {}});
        }
    std::mt19937 gen(11);
    std::shuffle(up.begin(), up.end(), gen);
    auto normalZ = [&](const mesh::Triangle& t) {
        return Cross(v[t.v[1]].position - v[t.v[0]].position, v[t.v[2]].position - v[t.v[0]].position).z;
    };
    for (bool seedTurned : {false, true}) {
        mesh::Triangle* t = mesh::Triangles(m);
        std::copy(up.begin(), up.end(), t);
        std::bernoulli_distribution turn(0.4);
        for (int i = 0; i < nt; ++i)
            if ((i == 0) ? seedTurned : turn(gen))
                std::swap(t[i].v[1], t[i].v[2]);
        ASSERT_EQ(UnifyTriangles(m), 1);
        const bool seedUp = normalZ(t[0]) > 0;
        EXPECT_EQ(seedUp, !seedTurned);  // the seed keeps its winding
        std::set<std::pair<int32_t, int32_t>> directed;
        for (int i = 0; i < nt; ++i) {
            EXPECT_EQ(normalZ(t[i]) > 0, seedUp) << i;
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(directed.insert({t[i].v[k], t[i].v[(k + 1) % 3]}).second);  // each way once
        }
    }
    // A damaged index: refused, nothing turned.
    mesh::Triangle* t = mesh::Triangles(m);
    std::swap(t[1].v[1], t[1].v[2]);
    t[5].v[0] = nv;
    const std::vector<mesh::Triangle> before(t, t + nt);
    EXPECT_EQ(UnifyTriangles(m), 0);
    EXPECT_EQ(std::memcmp(before.data(), t, sizeof(mesh::Triangle) * nt), 0);
}

TEST_F(MeshGrid, SurfaceParametersFollowTheGridLayout)
{
    // One quad of a 1 x 1 grid: triangle 0 (even) and 1 (odd).
    Node* m = UnitQuad();
    F<int32_t>(m, mesh::kColumns) = 1;
    F<int32_t>(m, mesh::kRows) = 1;
    ASSERT_EQ(PrepareMesh(m), 1);
    gTrace.nearest = kFar;
    EXPECT_NEAR(IntersectMesh(m, MakeRay({0.25f, 0.5f, 5}, {0, 0, -1})), 5, 1e-5);
    EXPECT_EQ(HitOf(m).triangle, 0);
    EXPECT_NEAR(HitOf(m).params.x, 0.25, 1e-5);
    EXPECT_NEAR(HitOf(m).params.y, 0.5, 1e-5);
    gTrace.nearest = kFar;
    EXPECT_GT(IntersectMesh(m, MakeRay({0.75f, 0.9f, 5}, {0, 0, -1})), 0);
    EXPECT_EQ(HitOf(m).triangle, 1);
    EXPECT_NEAR(HitOf(m).params.x, 0.75, 1e-5);
    EXPECT_NEAR(HitOf(m).params.y, 0.9, 1e-5);
    // Loaded columns near 2^31: the layout arithmetic must not overflow.
    F<int32_t>(m, mesh::kColumns) = 0x7fffffff;
    gTrace.nearest = kFar;
    EXPECT_GT(IntersectMesh(m, MakeRay({0.75f, 0.9f, 5}, {0, 0, -1})), 0);
    EXPECT_NEAR(HitOf(m).params.y, 0.9, 1e-5);  // row 0 of the one row
    EXPECT_GT(HitOf(m).params.x, 0);               // column 0 of 2^31 - 1
    EXPECT_LT(HitOf(m).params.x, 1e-9);
}

TEST_F(MeshGrid, TrianglesOfACellTestedOnTheirOwn)
{
    // One quad in one cell; the mesh walk has just tested both triangles.
    Node* m = UnitQuad();
    ASSERT_EQ(PrepareMesh(m), 1);
    ListHead* cell = F<Ref<ListHead>>(m, mesh::kCells).get();
    gTrace.nearest = kFar;
    EXPECT_NEAR(IntersectMesh(m, MakeRay({0.25f, 0.25f, 5}, {0, 0, -1})), 5, 1e-5);
    // Each call is a ray of its own: the same ray, then others over the same list.
    for (int round = 0; round < 2; ++round) {
        gTrace.nearest = kFar;
        EXPECT_NEAR(IntersectTriangles(m, cell, MakeRay({0.25f, 0.25f, 5}, {0, 0, -1})), 5, 1e-5) << round;
        EXPECT_EQ(HitOf(m).triangle, 0);
        gTrace.nearest = kFar;
        EXPECT_NEAR(IntersectTriangles(m, cell, MakeRay({0.75f, 0.75f, 3}, {0, 0, -1})), 3, 1e-5) << round;
        EXPECT_EQ(HitOf(m).triangle, 1);
    }
    // A mesh without a grid has nothing to test.
    F<uint32_t>(m, mesh::kCells) = 0;
    gTrace.nearest = kFar;
    EXPECT_EQ(IntersectTriangles(m, cell, MakeRay({0.25f, 0.25f, 5}, {0, 0, -1})), -1);
}
