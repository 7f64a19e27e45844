#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "Scene.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/MeshBlock.h"
#include "ZandRay/Normals.h"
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
        F<int32_t>(m, mesh::kColumns) = segments;  // a grid of points: kept in its order
        F<int32_t>(m, mesh::kRows) = rings;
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
            count += mesh::GetBlock(m)->Fine(c) ? 1 : 0;
        return count;
    }

    // The hit of one triangle tested alone, in the arithmetic of the mesh's
    // triangle test: distance (or -1) and barycentrics.
    struct Hit {
        double t = -1;
        int32_t triangle = -1;
        float b1 = 0, b2 = 0;
    };
    static Hit TestAlone(Node* m, int32_t i, const Ray& r, double nearest)
    {
        const mesh::Vertex* vx = mesh::Vertices(m);
        const mesh::Triangle& tri = mesh::Triangles(m)[i];
        const Vec3 A = vx[tri.v[0]].position, E1 = vx[tri.v[1]].position - A, E2 = vx[tri.v[2]].position - A;
        const Vec3 N = Cross(E1, E2);
        const float dn = Dot(N, r.direction);
        if (dn == 0)
            return {};
        const double q = -1.0 / dn;
        const Vec3 V = r.origin - A;
        const double t = Dot(N, V) * q;
        if (t < gRender.minimumDistance || t >= nearest)
            return {};
        const Vec3 W = Cross(V, r.direction);
        const float b1 = float(Dot(W, E2) * q), b2 = float(-Dot(W, E1) * q);
        if (b1 < 0 || b2 < 0 || b1 + b2 > 1)
            return {};
        return {t, i, b1, b2};
    }

    // Nearest accepted triangle over all triangles; ties counted.
    static Hit BruteForce(Node* m, const Ray& r, double nearest, int* ties)
    {
        Hit best;
        for (int32_t i = 0; i < F<int32_t>(m, mesh::kTriangles); ++i) {
            const Hit h = TestAlone(m, i, r, nearest);
            if (h.t > 0 && h.t == best.t)
                ++*ties;
            if (h.t > 0 && (best.t < 0 || h.t < best.t)) {
                best = h;
                nearest = h.t;
            }
        }
        return best;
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
    const mesh::Block* b = mesh::GetBlock(m);
    Vec3 go = F<Vec3>(m, mesh::kGridOrigin), cs = F<Vec3>(m, mesh::kCellSize);
    std::vector<std::set<int32_t>> content(n * n * n);
    std::vector<int32_t> packed(3000, 0);
    for (uint32_t k = 0; k < b->packetCount * mesh::kLanes; ++k)
        if (b->Numbers()[k] >= 0)
            ++packed[size_t(b->Numbers()[k])];
    EXPECT_EQ(std::count(packed.begin(), packed.end(), 1), 3000);  // every triangle in one packet
    for (int32_t c = 0; c < n * n * n; ++c) {
        std::set<uint32_t> packets;
        for (uint32_t e = b->CellStart()[c]; e < b->CellStart()[c + 1]; ++e) {
            EXPECT_TRUE(packets.insert(b->List()[e]).second) << "packet twice in cell " << c;
            for (int l = 0; l < mesh::kLanes; ++l)
                content[c].insert(b->Numbers()[b->List()[e] * mesh::kLanes + l]);
        }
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

// Nearest hits (distance, triangle, barycentrics, normal) and shadow-ray
// occlusion equal to testing every triangle alone, exactly.
TEST_F(MeshGrid, WalkEqualsBruteForceOnSeededMeshesAndRays)
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-20, 120), d(-1, 1), len(1, 150);
    struct Case {
        const char* name;
        Node* mesh;
        bool fine;  // dense enough for fine grids
    };
    // Degenerate triangles among random ones: collinear corners and a point.
    Node* degenerate = RandomMesh(2000, 3, gen);
    for (int32_t i = 0; i < 2000; i += 7) {
        mesh::Vertex* v = mesh::Vertices(degenerate) + 3 * i;
        v[2].position = v[0].position + (v[1].position - v[0].position) * 0.5f;
        if (i % 2)
            v[1].position = v[2].position = v[0].position;
    }
    F<uint32_t>(degenerate, mesh::kCells) = 0;
    ASSERT_EQ(PrepareMesh(degenerate), 1);
    const Case cases[] = {{"8 random, one cell", RandomMesh(8, 20, gen), false},
                          {"50 random", RandomMesh(50, 3, gen), false},
                          {"1000 random", RandomMesh(1000, 3, gen), false},
                          {"8000 random", RandomMesh(8000, 3, gen), true},
                          {"degenerate", degenerate, true},
                          {"sphere", SphereMesh(80), true},
                          {"flat, one cell", FlatMesh(2000, gen), true}};
    for (const Case& c : cases) {
        Node* m = c.mesh;
        if (c.fine) {
            EXPECT_GT(FineGridCount(m), 0) << c.name;
        }
        const int32_t triangles = F<int32_t>(m, mesh::kTriangles);
        const Vec3 go = F<Vec3>(m, mesh::kGridOrigin), cs = F<Vec3>(m, mesh::kCellSize);
        int mismatches = 0, hits = 0, occluded = 0, ties = 0;
        for (int i = 0; i < 3000; ++i) {
            Vec3 o{u(gen), u(gen), u(gen)};
            Vec3 dir{d(gen), d(gen), d(gen)};
            if (i % 10 == 0)
                dir = Vec3{0, 0, 1};  // zero components
            if (i % 10 == 1)
                o = Vec3{50, 50, 50};  // inside the grid
            if (i % 10 == 2)  // starting on cell boundaries of two axes
                o = Vec3{go.x + 2 * cs.x, go.y + cs.y, o.z};
            if (i % 10 == 3) {  // along a cell border: in the plane of two boundaries
                o = Vec3{go.x + cs.x, go.y + 2 * cs.y, o.z};
                dir = Vec3{0, 0, i % 20 < 10 ? 1.0f : -1.0f};
            }
            if (i % 10 == 4)  // in a boundary plane, crossing the other axes' cells
                o.x = go.x + cs.x, dir.x = 0;
            if (i % 10 == 5)  // parallel to the flat mesh's plane (+0 and -0), or grazing it
                dir.z = i % 30 < 10 ? 0.0f : (i % 30 < 20 ? -0.0f : dir.z * 1e-3f);
            if (Length(dir) == 0)
                continue;
            const Ray r = MakeRay(o, dir);
            const Hit want = BruteForce(m, r, kFar, &ties);
            gTrace.nearest = kFar;
            HitOf(m).triangle = -1;
            const double got = IntersectMesh(m, r);
            hits += want.t > 0;
            if (got != want.t || (want.t > 0 && (HitOf(m).triangle != want.triangle ||
                                                HitOf(m).b1 != want.b1 ||
                                                HitOf(m).b2 != want.b2)))
                ++mismatches;
            if (want.t > 0) {
                Vec3 normal;
                NormalByKind(m, &normal, r.origin);
                const mesh::Vertex* vx = mesh::Vertices(m);
                const mesh::Triangle& t = mesh::Triangles(m)[want.triangle];
                const Vec3 face =
                    Cross(vx[t.v[1]].position - vx[t.v[0]].position, vx[t.v[2]].position - vx[t.v[0]].position);
                mismatches += std::memcmp(&normal, &face, sizeof face) != 0;
            }
            // A shadow ray of a random length: blocked exactly when some
            // triangle is hit closer.
            const double length = len(gen);
            int ignored = 0;
            const bool blocked = BruteForce(m, r, length, &ignored).t > 0;
            gTrace.nearest = length;
            const double any = OccludeMesh(m, r);
            occluded += blocked;
            if ((any > 0) != blocked || (blocked && !(any < length && TestAlone(m, HitOf(m).triangle, r, length).t == any)))
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << c.name;
        EXPECT_EQ(ties, 0) << c.name;  // no two triangles at one distance: the hit is unique
        EXPECT_GT(hits, triangles >= 1000 ? 50 : 3) << c.name;
        EXPECT_GT(occluded, triangles >= 1000 ? 50 : 3) << c.name;
    }
}

// Level rays (direction z = +0 and -0) through a low ridge whose slopes'
// normals add up to exactly +z: the rays run along the slab of the fine
// grid's planes, with 1 / (axis . direction) infinite of either sign, and
// still meet every slope the triangles alone meet.
TEST_F(MeshGrid, LevelRaysAlongTheSlabOfARidgeMeetItsSlopes)
{
    constexpr int32_t side = 8;
    Node* m = scene.Mesh(nullptr, (side + 1) * (side + 1), 2 * side * side);
    mesh::Vertex* v = mesh::Vertices(m);
    for (int32_t y = 0; y <= side; ++y)
        for (int32_t x = 0; x <= side; ++x)
            v[y * (side + 1) + x].position = Vec3{float(x), float(y), 0.0625f * (1 - std::abs(x - 4) / 4.0f)};
    mesh::Triangle* t = mesh::Triangles(m);
    for (int32_t y = 0, i = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const int32_t a = y * (side + 1) + x;
            t[i++] = mesh::Triangle{{a, a + 1, a + side + 1}, {}};
            t[i++] = mesh::Triangle{{a + side + 2, a + side + 1, a + 1}, {}};
        }
    ASSERT_EQ(PrepareMesh(m), 1);
    ASSERT_EQ(FineGridCount(m), 1);
    int mismatches = 0, hits = 0, ties = 0;
    for (float z : {0.01f, 0.03f, 0.05f})
        for (float dz : {0.0f, -0.0f})
            for (int quadrant = 0; quadrant < 4; ++quadrant) {
                const float sx = quadrant & 1 ? -1.0f : 1.0f, sy = quadrant & 2 ? -1.0f : 1.0f;
                const Ray r = MakeRay(Vec3{4 - 12 * sx, 4 - 16 * sy, z}, Vec3{0.6f * sx, 0.8f * sy, dz});
                const Hit want = BruteForce(m, r, kFar, &ties);
                gTrace.nearest = kFar;
                const double got = IntersectMesh(m, r);
                hits += want.t > 0;
                mismatches += got != want.t || (want.t > 0 && HitOf(m).triangle != want.triangle);
                gTrace.nearest = kFar;
                mismatches += (OccludeMesh(m, r) > 0) != (want.t > 0);
            }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GE(hits, 12);  // the lowest rays start under a slope and leave the mesh before meeting one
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
    gTrace.nearest = kFar;
    EXPECT_NEAR(IntersectMesh(m, MakeRay({0.25f, 0.25f, 5}, {0, 0, -1})), 5, 1e-5);
    // Each call is a ray of its own: the same ray, then others over the same list.
    for (int round = 0; round < 2; ++round) {
        gTrace.nearest = kFar;
        EXPECT_NEAR(IntersectTriangles(m, 0, MakeRay({0.25f, 0.25f, 5}, {0, 0, -1})), 5, 1e-5) << round;
        EXPECT_EQ(HitOf(m).triangle, 0);
        gTrace.nearest = kFar;
        EXPECT_NEAR(IntersectTriangles(m, 0, MakeRay({0.75f, 0.75f, 3}, {0, 0, -1})), 3, 1e-5) << round;
        EXPECT_EQ(HitOf(m).triangle, 1);
    }
    // A mesh without a grid has nothing to test.
    F<uint32_t>(m, mesh::kCells) = 0;
    gTrace.nearest = kFar;
    EXPECT_EQ(IntersectTriangles(m, 0, MakeRay({0.25f, 0.25f, 5}, {0, 0, -1})), -1);
}

// A cut-out triangle nearer than the hit, tested after it, leaves the hit's
// surface parameters: the material reads those of the triangle it shades.
TEST_F(MeshGrid, CutOutTriangleKeepsTheParametersOfTheHit)
{
    // A point grid of 2 x 1 quads stacked over the unit square: quad 0
    // (u below 0.5) at z = 0, quad 1 (u above 0.5) at z = 1, its cut-out.
    Node* m = scene.Mesh(nullptr, 8, 4);
    mesh::Vertex* v = mesh::Vertices(m);
    for (int k = 0; k < 8; ++k)
        v[k].position = Vec3{float(k % 2), float((k / 2) % 2), float(k / 4)};
    mesh::Triangle* t = mesh::Triangles(m);
    t[0] = mesh::Triangle{{0, 1, 2}, {}};
    t[1] = mesh::Triangle{{3, 2, 1}, {}};
    t[2] = mesh::Triangle{{4, 5, 6}, {}};
    t[3] = mesh::Triangle{{7, 6, 5}, {}};
    F<int32_t>(m, mesh::kColumns) = 2;
    F<int32_t>(m, mesh::kRows) = 1;
    scene.Condition(m, 0x30000001 | 0x4000, {0, 0, 0.5f, 1.5f});  // AND: keeps u below 0.5
    ASSERT_EQ(PrepareMesh(m), 1);
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> at(0.05f, 0.95f);
    for (int i = 0; i < 200; ++i) {
        gTrace.nearest = kFar;
        ASSERT_NEAR(IntersectMesh(m, MakeRay({at(gen), at(gen), 5}, {0, 0, -1})), 5, 1e-5);
        const int32_t hit = HitOf(m).triangle;
        ASSERT_LT(hit, 2);
        const float b1 = HitOf(m).b1, b2 = HitOf(m).b2;
        const Vec3 uv = HitOf(m).params;
        EXPECT_FLOAT_EQ(uv.x, hit == 0 ? b1 / 2 : (1 - b1) / 2) << i;
        EXPECT_FLOAT_EQ(uv.y, hit == 0 ? b2 : 1 - b2) << i;
        EXPECT_EQ(std::memcmp(&uv, &HitOf(m).local, sizeof uv), 0);
    }
}
