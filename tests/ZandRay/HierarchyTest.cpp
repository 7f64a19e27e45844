#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Scene.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/Normals.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Render.h"
#include "model/Options.h"

using namespace raytest;

namespace {

struct Hierarchy : ::testing::Test {
    Scene scene;
    Node* root = nullptr;
    void SetUp() override
    {
        ResetTrace();
        root = scene.Global();
    }
    Node* First() { return HeadAt(root, global::kObjects)->first; }
    Node* Trace(Vec3 o, Vec3 d)
    {
        gTrace.nearest = kFar;
        return IntersectScene(First(), MakeRay(o, d));
    }
};

// The bytes of a record with its render words cleared (those picking may write).
std::vector<char> NonRenderBytes(Node* n)
{
    std::vector<char> b(reinterpret_cast<char*>(n), reinterpret_cast<char*>(n) + n->size);
    auto clear = [&](uint32_t from, uint32_t to) { std::memset(b.data() + from, 0, to - from); };
    if (n->kind == kMesh) {
        clear(60, 108);
        clear(mesh::kCells, mesh::kTriangles);
        clear(mesh::kHitTriangle, mesh::kData);
    } else if (n->kind == kSpotLight) {
        clear(light::kProfile + 32, light::kProfile + 40);  // the profile's point and knot references
    } else if (model::KindClass(n->kind) == kShapeClass || model::KindClass(n->kind) == kCSGClass) {
        clear(60, 108);
        if (n->size >= 216 && n->kind != kArea && n->kind != kDisk) {
            clear(112, 148);
            clear(200, 216);
        }
        if (n->kind == kTorus || n->kind == kCSGTorus)
            clear(224, 232);
        if (n->kind == kSphere || n->kind == kCSGSphere)
            clear(136, 140);
        if (n->kind == kArea || n->kind == kDisk)
            clear(148, 152);
    }
    return b;
}

}  // namespace

TEST_F(Hierarchy, TiesGoToTheLaterShapeAndSubObjectsCompete)
{
    Node* obj = scene.Object(root, {-50, -50, -50}, {100, 100, 100});
    Node* a = scene.Flat(obj, kArea, {0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    Node* b = scene.Flat(obj, kArea, {0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    Node* sub = scene.Object(obj, {-50, -50, -50}, {100, 100, 100});
    Node* near = scene.Flat(sub, kArea, {0, 0, 5}, {10, 0, 0}, {0, 10, 0});
    PrepareScene(root, &scene.pool);
    EXPECT_EQ(Trace({1, 1, 20}, {0, 0, -1}), near);  // the sub-object's nearer shape
    EXPECT_EQ(gTrace.hitObject, sub);
    EXPECT_EQ(Trace({1, 1, -20}, {0, 0, 1}), b);  // equal distances: the later shape
    EXPECT_EQ(gTrace.hitObject, obj);
    EXPECT_NEAR(gTrace.nearest, 20, 1e-5);
    (void)a;
    // A box the ray misses hides its shapes.
    F<Vec3>(obj, object::kBoxOrigin) = {100, 100, 100};
    EXPECT_EQ(Trace({1, 1, 20}, {0, 0, -1}), nullptr);
}

TEST_F(Hierarchy, IntersectAnyStopsAtTheFirstOccluder)
{
    Node* obj = scene.Object(root, {-50, -50, -50}, {100, 100, 100});
    Node* far = scene.Flat(obj, kArea, {0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    scene.Flat(obj, kArea, {0, 0, 5}, {10, 0, 0}, {0, 10, 0});
    PrepareScene(root, &scene.pool);
    gTrace.nearest = kFar;
    EXPECT_EQ(IntersectAny(First(), MakeRay({1, 1, 20}, {0, 0, -1})), far);  // first in list order
    gTrace.nearest = 10;  // a shadow ray to a light 10 away
    EXPECT_EQ(IntersectAny(First(), MakeRay({1, 1, 20}, {0, 0, -1})), nullptr);
}

TEST_F(Hierarchy, BoundingSlabsWithZeroComponents)
{
    Node* obj = scene.Object(root, {0, 0, 0}, {10, 10, 10});
    const struct {
        Vec3 o, d;
        int hit;
    } cases[] = {{{5, 5, 20}, {0, 0, -1}, 1}, {{15, 5, 20}, {0, 0, -1}, 0}, {{5, 5, 5}, {1, 0, 0}, 1},
                 {{-5, 5, 5}, {-1, 0, 0}, 0}, {{-5, -5, -5}, {1, 1, 1}, 1}, {{10, 5, 20}, {0, 0, -1}, 1}};
    for (const auto& c : cases) {
        gTrace.nearest = kFar;
        EXPECT_EQ(IntersectBounding(obj, MakeRay(c.o, c.d)), c.hit) << c.o.x << " " << c.d.x;
    }
    gTrace.nearest = 5;
    EXPECT_EQ(IntersectBounding(obj, MakeRay({5, 5, 20}, {0, 0, -1})), 0);  // beyond the nearest distance
}

TEST_F(Hierarchy, PickingCollectsAndLeavesTheWorldUnchanged)
{
    Node* a = scene.Object(root, {-20, -20, -20}, {40, 40, 40});
    Node* box = scene.Solid(a, kBox, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1});  // no volume
    Node* torus = scene.Torus(a, {0, 0, 0}, 5, 1);
    F<Vec3>(torus, shape::kA1) = {2, 0, 0};
    F<Vec3>(torus, shape::kA2) = {0, 3, 0};
    Node* csg = scene.Object(root, {-20, -20, -20}, {40, 40, 40}, true);
    scene.Sphere(csg, {0, 0, 0}, 5, kCSGSphere);
    std::memset(model::At<char>(csg, 272), 'x', 127);
    Node* empty = scene.Object(root, {100, 100, 100}, {1, 1, 1});  // missed, but its sub-object counts
    Node* sub = scene.Object(empty, {-20, -20, -20}, {40, 40, 40});
    std::vector<std::vector<char>> before;
    std::vector<Node*> records{a, box, torus, csg, HeadAt(csg, object::kShapes)->first, empty, sub};
    for (Node* n : records)
        before.push_back(NonRenderBytes(n));

    model::Pool pickPool;
    PickBlock* chain = nullptr;
    gTrace.nearest = kFar;
    // Down through the torus's tube (ring radius 5 x mean length 2.5 of directions 1 and 2).
    int32_t n = PickBoundings(First(), MakeRay({12.5f, 0, 50}, {0, 0, -1}), &chain, &pickPool, 0);
    EXPECT_EQ(n, 3);  // a (its torus), the CSG object, the empty object's sub-object
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->used, 3);
    EXPECT_EQ(chain->objects[0], a);
    EXPECT_EQ(chain->objects[2], sub);
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(NonRenderBytes(records[i]), before[i]) << "record " << i << " changed by picking";
    EXPECT_EQ(box->kind, kBox);

    // A ray through the torus's hole misses a's shapes: only the box-only flag
    // counts a (its siblings, the CSG object and the sub-object, count either way).
    chain = nullptr;
    model::MemFreeAll(&pickPool);
    EXPECT_EQ(CollectHitBoundings(a, MakeRay({0, 0, 50}, {0, 0, -1}), &chain, &pickPool, 0), 2);
    EXPECT_EQ(CollectHitBoundings(a, MakeRay({0, 0, 50}, {0, 0, -1}), &chain, &pickPool, 1), 3);
    model::MemFreeAll(&pickPool);
}

TEST_F(Hierarchy, PickingEndsWhenThePoolRunsOut)
{
    for (int i = 0; i < 200; ++i)
        scene.Object(root, {-10, -10, -10}, {20, 20, 20});
    model::Pool pickPool;
    PickBlock* chain = nullptr;
    // Room for one block only.
    size_t budget = kernel::GetArenaStats().inUse + sizeof(PickBlock) + 256;
    kernel::ArenaSetBudget(budget);
    int32_t n = CollectHitBoundings(First(), MakeRay({0, 0, 50}, {0, 0, -1}), &chain, &pickPool, 1);
    kernel::ArenaSetBudget(0);
    EXPECT_EQ(n, kPickCapacity);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->next, nullptr);
    model::MemFreeAll(&pickPool);
}

TEST_F(Hierarchy, SubtreeWithMeshesBuildsTheirGridsAndLights)
{
    Node* obj = scene.Object(root, {-20, -20, -20}, {40, 40, 40});
    Node* m = scene.Mesh(obj, 4, 2);
    mesh::Vertex* v = mesh::Vertices(m);
    v[0].position = {-10, -10, 0};
    v[1].position = {10, -10, 0};
    v[2].position = {10, 10, 0};
    v[3].position = {-10, 10, 0};
    mesh::Triangles(m)[0] = mesh::Triangle{{0, 1, 2}, {}};
    mesh::Triangles(m)[1] = mesh::Triangle{{0, 2, 3}, {}};
    Node* spot = scene.Light(root, kSpotLight, {0, 0, 100}, 100);
    F<Vec3>(spot, light::kSpotDir) = {0, 0, -4};
    model::Pool pool;
    // Picking's preparation leaves meshes alone: no grid, no hit.
    PrepareSubtree(&pool, obj);
    EXPECT_EQ(F<uint32_t>(m, mesh::kCells), 0u);
    EXPECT_EQ(Trace({3, 4, 50}, {0, 0, -1}), nullptr);
    // The variant builds the grid; stale cells of an earlier pool are dropped first.
    F<uint32_t>(m, mesh::kCells) = 0xfffffff0u;
    PrepareSubtreeMeshes(&pool, obj);
    EXPECT_NE(F<uint32_t>(m, mesh::kCells), 0u);
    EXPECT_EQ(Trace({3, 4, 50}, {0, 0, -1}), m);
    EXPECT_NEAR(gTrace.nearest, 50, 1e-3);
    EXPECT_EQ(Trace({15, 4, 50}, {0, 0, -1}), nullptr);
    // A damaged mesh: switched off, its stale cells gone, missed without a crash.
    F<uint32_t>(m, mesh::kCells) = 0xfffffff0u;
    mesh::Triangles(m)[1].v[2] = 9;
    PrepareSubtreeMeshes(&pool, obj);
    EXPECT_EQ(F<uint32_t>(m, mesh::kCells), 0u);
    EXPECT_EQ(Trace({3, 4, 50}, {0, 0, -1}), nullptr);
    // Lights are prepared as a render prepares them.
    gRender.lightCount = 0;
    PrepareSubtreeMeshes(&pool, root);
    EXPECT_EQ(gRender.lightCount, 1);
    EXPECT_FLOAT_EQ(F<Vec3>(spot, light::kSpotDir).z, -4);  // normalised where it is used
    model::MemFreeAll(&pool);
}

TEST_F(Hierarchy, PreparingTheEditedWorldWritesOnlyRenderWords)
{
    // A curved mesh without a point grid but with a cut-out, a damaged mesh,
    // a spot light with a long direction and area lights with too few and too
    // many samples.
    Node* obj = scene.Object(root, {-20, -20, -20}, {40, 40, 40});
    Node* m = scene.Mesh(obj, 5, 4);
    mesh::Vertex* v = mesh::Vertices(m);
    v[0].position = {-10, -10, 0};
    v[1].position = {10, -10, 0};
    v[2].position = {10, 10, 0};
    v[3].position = {-10, 10, 0};
    v[4].position = {0, 0, 6};
    for (int32_t i = 0; i < 4; ++i)
        mesh::Triangles(m)[i] = mesh::Triangle{{i, (i + 1) % 4, 4}, {}};
    F<int32_t>(m, mesh::kFlags) = 1;  // interpolated normals
    scene.Condition(m, 0x30000002, {0, 0, 0.01f});  // a small circle: would cut nearly everything away
    Node* damaged = scene.Mesh(obj, 3, 1);
    mesh::Triangles(damaged)[0] = mesh::Triangle{{0, 1, 9}, {}};
    Node* spot = scene.Light(root, kSpotLight, {0, 0, 100}, 100);
    F<Vec3>(spot, light::kSpotDir) = {0, 0, -4};
    Node* few = scene.Light(root, kAreaLight, {0, 0, 100}, 100);
    F<int32_t>(few, light::kFlags) = 2;
    F<int32_t>(few, light::kSamples) = 1;
    Node* many = scene.Light(root, kAreaLight, {0, 0, 100}, 100);
    F<int32_t>(many, light::kFlags) = 2;
    F<int32_t>(many, light::kSamples) = 1000;
    const std::vector<Node*> records{obj, m, HeadAt(m, shape::kConditions)->first, damaged, spot, few, many};
    std::vector<std::vector<char>> before;
    for (Node* n : records)
        before.push_back(NonRenderBytes(n));

    model::Pool pool;
    std::vector<double> distances;
    std::vector<Vec3> normals;
    for (int round = 0; round < 2; ++round) {
        PrepareSubtreeMeshes(&pool, root);
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(NonRenderBytes(records[i]), before[i]) << "record " << i << ", round " << round;
        EXPECT_EQ(damaged->kind, kMesh);
        EXPECT_EQ(F<uint32_t>(damaged, mesh::kCells), 0u);  // never hit
        // The mesh is hit as a render copy would be: no cut-outs without a point grid.
        const Ray ray = MakeRay({3, 1, 50}, {0, 0, -1});
        ASSERT_EQ(Trace(ray.origin, ray.direction), m) << round;
        distances.push_back(gTrace.nearest);
        Vec3 n{};
        ShapeNormal(m, &n, ray.origin + ray.direction * float(gTrace.nearest), ray.direction);
        normals.push_back(n);
    }
    // Preparing twice gives what preparing once gave.
    EXPECT_EQ(distances[0], distances[1]);
    EXPECT_EQ(normals[0].x, normals[1].x);
    EXPECT_EQ(normals[0].y, normals[1].y);
    EXPECT_EQ(normals[0].z, normals[1].z);
    EXPECT_GT(normals[0].z, 0.5f);
    model::MemFreeAll(&pool);
}

TEST_F(Hierarchy, LaterPreparationsAndRendersLeaveAPreparedMeshGridValid)
{
    // Two quads (four triangles, one cell) prepared in the edited world with
    // their own pool; then a pick, another mesh's preparation and a render of
    // a copy of the world, each with a pool of its own.
    Node* a = scene.Object(root, {-20, -20, -20}, {40, 40, 40});
    Node* m = scene.Mesh(a, 8, 4);
    mesh::Vertex* v = mesh::Vertices(m);
    for (int q = 0; q < 2; ++q) {
        const float x = q ? 2.0f : -10.0f;
        v[4 * q + 0].position = {x, -5, 0};
        v[4 * q + 1].position = {x + 8, -5, 0};
        v[4 * q + 2].position = {x + 8, 5, 0};
        v[4 * q + 3].position = {x, 5, 0};
        mesh::Triangles(m)[2 * q] = mesh::Triangle{{4 * q, 4 * q + 1, 4 * q + 2}, {}};
        mesh::Triangles(m)[2 * q + 1] = mesh::Triangle{{4 * q, 4 * q + 2, 4 * q + 3}, {}};
    }
    Node* b = scene.Object(root, {30, -20, -20}, {40, 40, 40});
    Node* other = scene.Mesh(b, 3, 1);
    mesh::Vertices(other)[0].position = {35, -5, 0};
    mesh::Vertices(other)[1].position = {45, -5, 0};
    mesh::Vertices(other)[2].position = {40, 5, 0};
    mesh::Triangles(other)[0] = mesh::Triangle{{0, 1, 2}, {}};
    F<int32_t>(root, global::kWidth) = 4;
    F<int32_t>(root, global::kHeight) = 3;
    F<Vec3>(root, global::kEye) = {0, -50, 10};
    F<Vec3>(root, global::kRight) = {1, 0, 0};
    F<Vec3>(root, global::kUp) = {0, 0, 1};
    model::SetDefaultOptionsFile(nullptr);

    // The triangle each ray down onto a meets (-1: none).
    const Vec3 aims[] = {{-4, -4, 0}, {-8, 4, 0}, {8, -4, 0}, {4, 4, 0}, {0, 0, 0}};
    auto hits = [&] {
        std::vector<int32_t> triangles;
        for (Vec3 p : aims)
            triangles.push_back(Trace(p + Vec3{0, 0, 50}, {0, 0, -1}) == m ? HitOf(m).triangle : -1);
        return triangles;
    };
    model::Pool meshPool, pickPool, otherPool;
    PrepareSubtreeMeshes(&meshPool, a);
    const std::vector<int32_t> fresh = hits();
    ASSERT_EQ(fresh, (std::vector<int32_t>{0, 1, 2, 3, -1}));

    PickBlock* chain = nullptr;
    gTrace.nearest = kFar;
    EXPECT_EQ(PickBoundings(First(), MakeRay({4, 4, 50}, {0, 0, -1}), &chain, &pickPool, 0), 1);
    EXPECT_EQ(hits(), fresh) << "after a pick";
    PrepareSubtreeMeshes(&otherPool, b);
    EXPECT_EQ(Trace({40, -2, 50}, {0, 0, -1}), other);
    EXPECT_EQ(hits(), fresh) << "after another mesh's preparation";
    diag::DisplayInfo bare{};
    bare.kind = diag::kDisplayColor;
    Node* copy = CopyWorldTree(root, &RenderPool());
    ASSERT_NE(copy, nullptr);
    RenderPicture(copy, "copy", &bare, nullptr);
    EXPECT_EQ(hits(), fresh) << "after a render of a copy";
    EXPECT_EQ(Trace({40, -2, 50}, {0, 0, -1}), other);
    model::MemFreeAll(&otherPool);
    model::MemFreeAll(&pickPool);
    model::MemFreeAll(&meshPool);
}

TEST_F(Hierarchy, PickingPreparesEveryTopLevelObjectItVisits)
{
    // Three objects of a world never prepared, one above the other: a lying
    // cylinder, a sphere and a torus, all on one vertical ray.
    Node* a = scene.Object(root, {-20, -20, -10}, {40, 40, 20});
    Node* cylinder = scene.Solid(a, kCylinder, {-10, 0, 0}, {0, 0, 4}, {0, 4, 0}, {20, 0, 0});
    Node* b = scene.Object(root, {-10, -10, -30}, {20, 20, 20});
    Node* sphere = scene.Sphere(b, {0, 0, -20}, 5);
    Node* c = scene.Object(root, {-10, -10, -50}, {20, 20, 20});
    Node* torus = scene.Torus(c, {0, 0, -40}, 5, 2);
    const std::vector<Node*> records{a, cylinder, b, sphere, c, torus};
    std::vector<std::vector<char>> before;
    for (Node* n : records)
        before.push_back(NonRenderBytes(n));
    model::Pool pickPool;
    PickBlock* chain = nullptr;
    gTrace.nearest = kFar;
    ASSERT_EQ(PickBoundings(a, MakeRay({3, 1, 100}, {0, 0, -1}), &chain, &pickPool, 0), 3);
    EXPECT_EQ(chain->objects[0], a);
    EXPECT_EQ(chain->objects[1], b);
    EXPECT_EQ(chain->objects[2], c);
    // Through all three boxes beside all three shapes: nothing.
    chain = nullptr;
    EXPECT_EQ(PickBoundings(a, MakeRay({0, 8, 100}, {0, 0, -1}), &chain, &pickPool, 0), 0);
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(NonRenderBytes(records[i]), before[i]) << "record " << i << " changed by picking";
    model::MemFreeAll(&pickPool);
}
