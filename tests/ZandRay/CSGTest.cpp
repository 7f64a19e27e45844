#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "Scene.h"
#include "ZandRay/CSG.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/Prepare.h"
#include "model/Log.h"

using namespace raytest;

namespace {

struct HitLists {
    alignas(16) char storage[3][8 + 12 * 16];
    CSGBuffers b;
    CSGHitList* L(int i) { return reinterpret_cast<CSGHitList*>(storage[i]); }
};

// Heap buffers hold shape references only as null here, so no arena is needed.
std::vector<float> Merge(const std::vector<float>& acc, const std::vector<float>& child, int (*op)(int, int))
{
    auto* mem = static_cast<HitLists*>(kernel::ArenaAlloc(sizeof(HitLists)));
    for (int i = 0; i < 3; ++i)
        mem->L(i)->capacity = 16;
    mem->b.accumulated = mem->L(0);
    mem->b.child = mem->L(1);
    mem->b.work = mem->L(2);
    for (float t : acc)
        mem->L(0)->hits[mem->L(0)->count++] = CSGHit{t, nullptr, 0};
    for (float t : child)
        mem->L(1)->hits[mem->L(1)->count++] = CSGHit{t, nullptr, 1};
    CSGMerge(&mem->b, op);
    std::vector<float> out;
    const CSGHitList* r = mem->b.accumulated;
    for (int32_t i = 0; i < r->count; ++i)
        out.push_back(r->hits[i].t);
    kernel::ArenaFree(mem);
    return out;
}

struct CSG : ::testing::Test {
    Scene scene;
    Node* root = nullptr;
    Node* obj = nullptr;
    void SetUp() override
    {
        ResetTrace();
        model::SetLogPath(::testing::TempDir() + "/csg-" + std::to_string(getpid()) + ".log");  // one log a test process
        root = scene.Global();
        obj = scene.Object(root, {-100, -100, -100}, {200, 200, 200}, true);
    }
    void Prepare() { PrepareScene(root, &scene.pool); }
    Node* Trace(Vec3 o, Vec3 d, double* t)
    {
        gTrace.nearest = kFar;
        Node* s = IntersectScene(HeadAt(root, global::kObjects)->first, MakeRay(o, d));
        *t = gTrace.nearest;
        return s;
    }
    void Mode(Node* s, int32_t mode)
    {
        F<int32_t>(s, s->kind == kCSGSphere ? shape::kSphereMode
                      : s->kind == kCSGTorus ? shape::kTorusMode
                                             : shape::kQuadricMode) = mode;
    }
};

}  // namespace

TEST(CSGMergeTable, OperationsOnSortedLists)
{
    const struct {
        std::vector<float> acc, child;
        int (*op)(int, int);
        std::vector<float> want;
    } cases[] = {
        {{}, {1, 3}, CSGOr, {1, 3}},
        {{1, 3}, {2, 4}, CSGOr, {1, 4}},
        {{1, 3}, {2, 4}, CSGAnd, {2, 3}},
        {{1, 3}, {2, 4}, CSGAndNot, {1, 2}},
        {{1, 4}, {2, 3}, CSGAndNot, {1, 2, 3, 4}},
        {{1, 3}, {}, CSGAnd, {}},
        {{}, {1, 3}, CSGAnd, {}},
        {{1, 3}, {5, 6}, CSGOr, {1, 3, 5, 6}},
        {{2, 3}, {1, 4}, CSGAndNot, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Merge(c.acc, c.child, c.op), c.want);
    EXPECT_EQ(CSGAndNot(1, 0), 1);
    EXPECT_EQ(CSGAndNot(0, 0), 0);
}

TEST(CSGMergeTable, EqualDistancesTakeTheChildFirst)
{
    // acc (1, 3) OR child (3, 5): at t = 3 the child's entry comes first, so
    // the union stays inside and the crossing at 3 disappears.
    EXPECT_EQ(Merge({1, 3}, {3, 5}, CSGOr), (std::vector<float>{1, 5}));
}

TEST_F(CSG, UnionAndDifferenceOfSpheresHaveTheirSilhouettes)
{
    Node* a = scene.Sphere(obj, {0, 0, 0}, 10, kCSGSphere);
    Node* b = scene.Sphere(obj, {8, 0, 0}, 5, kCSGSphere);
    Mode(a, kCSGOr);
    Mode(b, kCSGAndNot);
    Prepare();
    double t;
    // Along x through both centres: the bite removes x in [3, 10], so the ray
    // from +x enters the solid on the inner sphere at x = 3.
    EXPECT_EQ(Trace({50, 0, 0}, {-1, 0, 0}, &t), b);
    EXPECT_NEAR(t, 47, 1e-4);
    EXPECT_EQ(gTrace.hitObject, obj);
    EXPECT_EQ(Trace({-50, 0, 0}, {1, 0, 0}, &t), a);
    EXPECT_NEAR(t, 40, 1e-4);
    // Scanning lines parallel to z across x: the silhouette is sphere a minus sphere b.
    for (float x = -12; x <= 12; x += 0.5f) {
        for (float y = -12; y <= 12; y += 3) {
            double tt;
            bool hit = Trace({x, y, 50}, {0, 0, -1}, &tt) != nullptr;
            bool inA = x * x + y * y < 100;
            bool solid = inA;
            if (inA) {
                // The line is covered by a minus b somewhere iff some z has
                // x^2+y^2+z^2 < 100 and (x-8)^2+y^2+z^2 > 25: take z on a's rim.
                double za2 = 100 - x * x - y * y;
                solid = (x - 8) * (x - 8) + y * y + za2 > 25 + 1e-3;
            }
            // Lines grazing either rim are left out: rounding decides there.
            bool clear = std::fabs(x * x + y * y - 100) > 0.5 &&
                         std::fabs((x - 8) * (x - 8) + y * y + 100 - x * x - y * y - 25) > 0.5;
            if (clear) {
                EXPECT_EQ(hit, solid) << x << " " << y;
            }
        }
    }
    Mode(b, kCSGOr);
    EXPECT_EQ(Trace({50, 0, 0}, {-1, 0, 0}, &t), b);
    EXPECT_NEAR(t, 37, 1e-4);  // the union's outer surface at x = 13
}

TEST_F(CSG, RayFromInsideFindsTheExit)
{
    Node* a = scene.Sphere(obj, {0, 0, 0}, 10, kCSGSphere);
    Mode(a, kCSGOr);
    Prepare();
    double t;
    EXPECT_EQ(Trace({0, 0, 0}, {1, 0, 0}, &t), a);
    EXPECT_NEAR(t, 10, 1e-4);
}

TEST_F(CSG, CylinderAndConeAlongTheAxisHitTheCaps)
{
    Node* c = scene.Solid(obj, kCSGCylinder, {0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 10});
    Mode(c, kCSGOr);
    Prepare();
    double t;
    EXPECT_EQ(Trace({1, 1, 50}, {0, 0, -1}, &t), c);
    EXPECT_NEAR(t, 40, 1e-4);
    EXPECT_EQ(HitOf(c).surface, 1);
    EXPECT_EQ(Trace({1, 1, -50}, {0, 0, 1}, &t), c);
    EXPECT_NEAR(t, 50, 1e-4);
    EXPECT_EQ(Trace({6, 0, 50}, {0, 0, -1}, &t), nullptr);  // beside the tube
    // Across the side and through a cap.
    EXPECT_EQ(Trace({-50, 0, 5}, {1, 0, 0}, &t), c);
    EXPECT_NEAR(t, 45, 1e-4);
    EXPECT_EQ(HitOf(c).surface, 0);
    F<int32_t>(c, shape::kQuadricMode) = kCSGAndNot;
    Node* c2 = scene.Solid(obj, kCSGCone, {0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 10});
    // First child OR (the cone), second the cylinder; reorder: cone first.
    model::ListRemove(HeadAt(obj, object::kShapes), c);
    Mode(c2, kCSGOr);
    Prepare();
    // Looking up at the cone's base along the axis: the base at z = 0.
    EXPECT_EQ(Trace({0.5f, 0, -50}, {0, 0, 1}, &t), c2);
    EXPECT_NEAR(t, 50, 1e-4);
    EXPECT_EQ(HitOf(c2).surface, 1);
    EXPECT_EQ(Trace({0.5f, 0, 50}, {0, 0, -1}, &t), c2);  // from above: the side
    EXPECT_NEAR(t, 50 - 9, 1e-3);
}

TEST_F(CSG, ConeRayParallelToAGeneratorMeetsSideAndBase)
{
    Node* cone = scene.Solid(obj, kCSGCone, {0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 10});
    Mode(cone, kCSGOr);
    Prepare();
    // Local direction (1, 0, -1) runs along a generator: one side crossing at
    // local t = 1.75, then the base at t = 2.5 (the local step is sqrt(125) long).
    double t;
    const double step = std::sqrt(125.0);
    EXPECT_EQ(Trace({-10, 0, 25}, {5, 0, -10}, &t), cone);
    EXPECT_NEAR(t, 1.75 * step, 1e-3);
    EXPECT_EQ(HitOf(cone).surface, 0);
    EXPECT_EQ(Trace({-10 + 1.8f * 5, 0, 25 - 1.8f * 10}, {5, 0, -10}, &t), cone);  // from inside: the base
    EXPECT_NEAR(t, (2.5 - 1.8) * step, 1e-3);
    EXPECT_EQ(HitOf(cone).surface, 1);
}

TEST_F(CSG, BoxAndTorusChildren)
{
    Node* box = scene.Solid(obj, kCSGBox, {-10, -10, -10}, {20, 0, 0}, {0, 20, 0}, {0, 0, 20});
    Node* torus = scene.Torus(obj, {0, 0, 0}, 10, 3, kCSGTorus);
    Mode(box, kCSGOr);
    Mode(torus, kCSGAndNot);
    Prepare();
    double t;
    // The ray along x through the torus's tube: the box minus the tube.
    EXPECT_EQ(Trace({-50, 0, 0}, {1, 0, 0}, &t), torus);
    EXPECT_NEAR(t, 43, 1e-3);  // the box face at x = -10 lies inside the tube (-13..-7): solid from x = -7
    EXPECT_EQ(Trace({-50, 0, 5}, {1, 0, 0}, &t), box);  // above the tube
    EXPECT_NEAR(t, 40, 1e-4);
    EXPECT_NEAR(HitOf(box).faceNormal.x, 0.05f, 1e-6);
    // A ray that only grazes the torus (three real roots are impossible; two
    // tangent roots count) leaves the box alone.
    EXPECT_EQ(Trace({-50, 0, 9}, {1, 0, 0}, &t), box);
}

TEST_F(CSG, ObjectWithoutBuffersAndSwitchedOffChildren)
{
    Node* a = scene.Sphere(obj, {0, 0, 0}, 10, kCSGSphere);
    Node* flat = scene.Solid(obj, kCSGBox, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1});
    Mode(a, kCSGOr);
    Mode(flat, kCSGAnd);
    Prepare();
    EXPECT_EQ(flat->kind, kSwitchedOff);
    double t;
    EXPECT_EQ(Trace({0, 0, 50}, {0, 0, -1}, &t), a);  // the switched-off child takes no part
    F<uint32_t>(obj, object::kWire) = 0;
    EXPECT_EQ(Trace({0, 0, 50}, {0, 0, -1}, &t), nullptr);
    // The buffers never live in the object's text: its link stays intact.
    char* link = model::At<char>(obj, 272);
    EXPECT_EQ(link[127], 0);
}
