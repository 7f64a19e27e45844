#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Scene.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Primitives.h"

using namespace raytest;

namespace {

struct Primitives : ::testing::Test {
    Scene scene;
    Node* obj = nullptr;
    void SetUp() override
    {
        ResetTrace();
        obj = scene.Object(nullptr, {-1000, -1000, -1000}, {2000, 2000, 2000});
    }
    void Prepare() { PrepareNode(HeadAt(obj, object::kShapes)); }
    double Hit(Node* s, Vec3 o, Vec3 d)
    {
        gTrace.nearest = kFar;
        return IntersectByKind(s, MakeRay(o, d), false);
    }
    Vec3 Params(Node* s) { return HitOf(s).params; }
};

}  // namespace

TEST_F(Primitives, SphereHitsMissesAndInside)
{
    Node* s = scene.Sphere(obj, {0, 0, 0}, 2);
    Prepare();
    EXPECT_NEAR(Hit(s, {-10, 0, 0}, {1, 0, 0}), 8, 1e-5);
    EXPECT_NEAR(Hit(s, {0, 0, 0}, {0, 1, 0}), 2, 1e-5);  // from inside: the far side
    EXPECT_LT(Hit(s, {-10, 3, 0}, {1, 0, 0}), 0);
    EXPECT_LT(Hit(s, {10, 0, 0}, {1, 0, 0}), 0);  // behind the origin
    // Chord at height 1: t = 10 - sqrt(3).
    EXPECT_NEAR(Hit(s, {-10, 1, 0}, {1, 0, 0}), 10 - std::sqrt(3.0), 1e-5);
}

TEST_F(Primitives, AreaAndDiskParameters)
{
    Node* a = scene.Flat(obj, kArea, {0, 0, 0}, {2, 0, 0}, {0, 4, 0});
    Node* d = scene.Flat(obj, kDisk, {0, 0, 5}, {2, 0, 0}, {0, 2, 0});
    Prepare();
    EXPECT_NEAR(Hit(a, {1, 2, 10}, {0, 0, -1}), 10, 1e-5);
    EXPECT_NEAR(Params(a).x, 0.5, 1e-6);
    EXPECT_NEAR(Params(a).y, 0.5, 1e-6);
    EXPECT_LT(Hit(a, {2.1f, 0, 10}, {0, 0, -1}), 0);   // |u| > 1
    EXPECT_LT(Hit(a, {1, 2, 10}, {1, 0, 0}), 0);       // parallel
    gTrace.nearest = 5;
    EXPECT_LT(IntersectArea(a, MakeRay({1, 2, 10}, {0, 0, -1})), 0);  // beyond the nearest distance
    // Disk: a hit on the negative v side has u in [0.5, 1); radius parameter sqrt(u^2 + v^2).
    EXPECT_NEAR(Hit(d, {1, -1, 10}, {0, 0, -1}), 5, 1e-5);
    EXPECT_NEAR(Params(d).x, 0.875, 1e-6);
    EXPECT_NEAR(Params(d).y, std::sqrt(0.5), 1e-6);
    EXPECT_LT(Hit(d, {1.8f, 1.8f, 10}, {0, 0, -1}), 0);  // inside the square, outside the disk
    EXPECT_GT(Hit(d, {0, 0, 10}, {0, 0, -1}), 0);
    EXPECT_FLOAT_EQ(Params(d).y, 0);  // the centre has radius 0
}

TEST_F(Primitives, QuadricsAgainstClosedForms)
{
    Node* cyl = scene.Solid(obj, kCylinder, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 10});
    Node* cone = scene.Solid(obj, kCone, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 10});
    Node* ell = scene.Solid(obj, kEllipsoid, {0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4});
    Prepare();
    EXPECT_NEAR(Hit(cyl, {-10, 0, 5}, {1, 0, 0}), 8, 1e-5);
    EXPECT_NEAR(Params(cyl).x, 0.5, 1e-6);  // angle pi
    EXPECT_NEAR(Params(cyl).y, 0.5, 1e-6);  // height 5 of 10
    EXPECT_LT(Hit(cyl, {-10, 0, 11}, {1, 0, 0}), 0);  // above the finite cylinder
    EXPECT_NEAR(Hit(cyl, {0, 0, 5}, {1, 0, 0}), 2, 1e-5);  // camera inside sees the far wall
    // Cone radius at height z is 2 (1 - z / 10): at z = 5 it is 1.
    EXPECT_NEAR(Hit(cone, {-10, 0, 5}, {1, 0, 0}), 9, 1e-5);
    EXPECT_NEAR(Hit(ell, {0, -10, 0}, {0, 1, 0}), 7, 1e-5);
    EXPECT_NEAR(Hit(ell, {0, 0, 10}, {0, 0, -1}), 6, 1e-5);
    EXPECT_NEAR(Params(ell).y, 1, 1e-5);  // top pole: asin(1) 2 / pi
    // The nearer root beyond the nearest distance gives -2 at once.
    gTrace.nearest = 5;
    EXPECT_EQ(IntersectCylinder(cyl, MakeRay({-10, 0, 5}, {1, 0, 0})), -2);
    EXPECT_EQ(IntersectEllipsoid(ell, MakeRay({0, -10, 0}, {0, 1, 0})), -2);
}

TEST_F(Primitives, BoxFacesEdgesAndParallelRays)
{
    Node* b = scene.Solid(obj, kBox, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2});
    Prepare();
    EXPECT_NEAR(Hit(b, {-5, 1, 1}, {1, 0, 0}), 5, 1e-5);
    EXPECT_NEAR(HitOf(b).faceNormal.x, 0.5f, 1e-6);  // row of the x axis
    EXPECT_NEAR(Hit(b, {1, 1, 10}, {0, 0, -1}), 8, 1e-5);   // parallel to two face pairs
    EXPECT_NEAR(HitOf(b).faceNormal.z, 0.5f, 1e-6);
    EXPECT_NEAR(Hit(b, {-1, -1, 1}, {1, 1, 0}), std::sqrt(2.0), 1e-5);  // through an edge
    EXPECT_NEAR(Hit(b, {-1, -1, -1}, {1, 1, 1}), std::sqrt(3.0), 1e-5); // through a corner
    EXPECT_NEAR(Hit(b, {1, 1, 1}, {1, 0, 0}), 1, 1e-5);  // from inside
    EXPECT_LT(Hit(b, {-5, 3, 1}, {1, 0, 0}), 0);
    EXPECT_LE(Params(b).x, 0.9999999f);
}

TEST_F(Primitives, TorusRootsAndBounds)
{
    Node* t = scene.Torus(obj, {0, 0, 0}, 10, 2);
    Prepare();
    EXPECT_NEAR(Hit(t, {-20, 0, 0}, {1, 0, 0}), 8, 1e-4);
    EXPECT_NEAR(Hit(t, {0, 0, 20}, {0, 0, -1}), -1, 0);  // down the hole
    EXPECT_NEAR(Hit(t, {10, 0, 20}, {0, 0, -1}), 18, 1e-4);
    EXPECT_NEAR(Params(t).y, 0.25, 1e-4);  // top of the tube
    // A hit at exactly the nearest distance is not taken.
    gTrace.nearest = 8;
    EXPECT_LT(IntersectTorus(t, MakeRay({-20, 0, 0}, {1, 0, 0})), 0);
    gTrace.nearest = kFar;
    // Scaled directions scale the radii in the render words, not in the record.
    Node* big = scene.Torus(obj, {0, 0, 0}, 10, 2);
    F<Vec3>(big, shape::kA1) = {2, 0, 0};
    F<Vec3>(big, shape::kA2) = {0, 2, 0};
    F<Vec3>(big, shape::kA3) = {0, 0, 2};
    Prepare();
    EXPECT_FLOAT_EQ(F<float>(big, shape::kRing), 10);
    EXPECT_NEAR(Hit(big, {-40, 0, 0}, {1, 0, 0}), 16, 1e-3);
}

TEST_F(Primitives, HitPointsLieOnTheSurfaceAndExitsDoNotRehit)
{
    Node* s = scene.Sphere(obj, {1, 2, 3}, 5);
    Node* e = scene.Solid(obj, kEllipsoid, {1, 2, 3}, {4, 0, 0}, {0, 2, 0}, {0, 0, 3});
    Prepare();
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> u(-1, 1);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        Vec3 o{u(gen) * 20, u(gen) * 20, u(gen) * 20};
        Vec3 target{1 + u(gen) * 3, 2 + u(gen) * 3, 3 + u(gen) * 3};
        Ray r = MakeRay(o, target - o);
        for (Node* shape : {s, e}) {
            gTrace.nearest = kFar;
            double t = IntersectByKind(shape, r, false);
            if (t <= 0)
                continue;
            ++hits;
            Vec3 p = r.origin + r.direction * float(t);
            double f;
            if (shape == s) {
                f = Length(p - Vec3{1, 2, 3}) / 5;
            } else {
                Vec3 q = p - Vec3{1, 2, 3};
                f = std::sqrt(q.x * q.x / 16 + q.y * q.y / 4 + q.z * q.z / 9);
            }
            EXPECT_NEAR(f, 1, 1e-4);
            // Leaving the convex shape from its exit point meets nothing more.
            Ray out = r;
            gTrace.nearest = kFar;
            double tExit = t;
            double t2 = IntersectByKind(shape, Ray{p, r.direction, {}}, false);
            if (t2 > 0)
                tExit = t + t2;
            out.origin = r.origin + r.direction * float(tExit);
            gTrace.nearest = kFar;
            EXPECT_LT(IntersectByKind(shape, out, false), 0.01);
        }
    }
    EXPECT_GT(hits, 500);
}

TEST_F(Primitives, DegenerateFramesAreSwitchedOff)
{
    Node* flat = scene.Solid(obj, kBox, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1});
    Node* ok = scene.Sphere(obj, {0, 0, 0}, 1);
    Prepare();
    EXPECT_EQ(flat->kind, kSwitchedOff);
    EXPECT_EQ(ok->kind, kSphere);
    EXPECT_LT(Hit(flat, {-5, 0, 0}, {1, 0, 0}), 0);
}
