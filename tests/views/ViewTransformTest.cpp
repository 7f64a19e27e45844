/*
 * Checks the path of a point from world to pixel: the view transform, the projection of wires and
 * scenes, and the clipping of edges to the viewport. SetViewTransform installs one current
 * transform that the projection and clipping calls then read, so each test that projects sets its
 * own first. Hand-worked cases pin single values. The last two tests compare the fast routes, over
 * whole scenes and in pieces, with plain work on one wire or one edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ViewFixtures.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

using namespace views;
using views_test::TestWorld;

namespace {

// Fills the last two vectors of SetViewTransform, which the tests give real values only for the
// camera.
const float kZero[3] = {0, 0, 0};

// Takes the origin and size of a box and serves front and side views too, through kind. The ASSERT
// ends only this helper, so after a failure the calling test goes on with the transform that was
// current before.
void SetPlan(float ox, float oy, float oz, float sx, float sy, float sz, int32_t kind = kViewPlan)
{
    const float o[3] = {ox, oy, oz}, s[3] = {sx, sy, sz};
    ASSERT_EQ(SetViewTransform(o, s, kZero, kZero, kind), 1);
}

// The eye stands 100 before the target and looks along +y. Depth is counted in that distance, so
// the target plane has d = 1, and there x = 40 and z = 30 reach the edge of the view. At d = 2 the
// same offsets reach only half as far.
void SetCamera()
{
    const float eye[3] = {0, -100, 0}, at[3] = {0, 0, 0}, right[3] = {40, 0, 0}, up[3] = {0, 0, 30};
    ASSERT_EQ(SetViewTransform(eye, at, right, up, kViewCamera), 1);
}

void ExpectNear3(const float* a, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a[0], x, tolerance);
    EXPECT_NEAR(a[1], y, tolerance);
    EXPECT_NEAR(a[2], z, tolerance);
}

} // namespace

TEST(ViewTransform, PlanViewMapsTheBoxToTheUnitView)
{
    SetPlan(0, 0, 0, 100, 50, 20);
    float q[3];
    // The middle of the box maps to 0 in u and v. Depth runs downwards from the top: z = 20 gives
    // 0 and z = 0 gives 1.
    const float centreTop[3] = {50, 25, 20}, farCorner[3] = {100, 50, 0};
    EXPECT_EQ(WorldToView(centreTop, q), 1);
    ExpectNear3(q, 0, 0, 0);
    WorldToView(farCorner, q);
    ExpectNear3(q, 1, 1, 1);
}

TEST(ViewTransform, RoundTripsInAllFourKinds)
{
    // All four points lie inside the box used below and in front of the camera's eye, at depths
    // from 0.97 to 1.6, so WorldToView has to accept them in each kind.
    const float samples[][3] = {{10, 20, 5}, {-40, 7.5f, 13}, {99, -3, 1}, {0.5f, 60, 19}};
    for (int32_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        if (kind == kViewCamera)
            SetCamera();
        else
            SetPlan(-50, -20, 0, 200, 100, 40, kind);
        for (const auto& p : samples) {
            float v[3], back[3];
            ASSERT_EQ(WorldToView(p, v), 1);
            ViewToWorld(v, back);
            ExpectNear3(back, p[0], p[1], p[2], 1e-3f);
        }
    }
}

TEST(ViewTransform, AxisViewsLookAlongTheirDepthAxis)
{
    // Front: u -> x, v -> z, d -> +y; side: u -> y, v -> z, d -> -x.
    SetPlan(0, 0, 0, 100, 100, 100, kViewFront);
    float q[3];
    const float p[3] = {100, 0, 100};
    WorldToView(p, q);
    ExpectNear3(q, 1, 1, 0);
    SetPlan(0, 0, 0, 100, 100, 100, kViewSide);
    // Depth runs against x here, so x = 0 is the far side of the box and gives d = 1.
    const float s[3] = {0, 100, 100};
    WorldToView(s, q);
    ExpectNear3(q, 1, 1, 1);
}

TEST(ViewTransform, CameraDepthAtTheLimitIsBehindTheEye)
{
    // With the target one unit away along y and unit vectors across, depth equals y, so the limit
    // can be tested directly.
    const float eye[3] = {0, 0, 0}, at[3] = {0, 1, 0}, right[3] = {1, 0, 0}, up[3] = {0, 0, 1};
    ASSERT_EQ(SetViewTransform(eye, at, right, up, kViewCamera), 1);
    float q[3];
    const float atLimit[3] = {0, 0.001f, 0};
    EXPECT_EQ(WorldToView(atLimit, q), 0);
    // A refused point still gets a defined result, (0, 0, -1), whose negative depth marks it as
    // behind the eye.
    ExpectNear3(q, 0, 0, -1);
    const float justAhead[3] = {0, 0.0011f, 0};
    EXPECT_EQ(WorldToView(justAhead, q), 1);
    SetCamera();
    const float ahead[3] = {40, 100, 30};  // d = 2: divided by the depth
    EXPECT_EQ(WorldToView(ahead, q), 1);
    ExpectNear3(q, 0.5f, 0.5f, 2);
}

TEST(ViewTransform, SingularOrUnknownTransformKeepsThePrevious)
{
    SetPlan(0, 0, 0, 100, 50, 20);
    // This is a copy, so it keeps the old values if a later call changes the current transform.
    const Mat4 before = CurrentViewTransform().worldToView;
    // A size of zero in y leaves the matrix without an inverse. The calls below also try the kind
    // 4, one past the last known, and an infinite size.
    const float o[3] = {0, 0, 0}, flat[3] = {100, 0, 20}, s[3] = {1, 1, 1};
    EXPECT_EQ(SetViewTransform(o, flat, kZero, kZero, kViewPlan), 0);
    EXPECT_EQ(SetViewTransform(o, s, kZero, kZero, 4), 0);
    const float inf[3] = {std::numeric_limits<float>::infinity(), 1, 1};
    EXPECT_EQ(SetViewTransform(o, inf, kZero, kZero, kViewPlan), 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CurrentViewTransform().worldToView.m[i], before.m[i]);
    EXPECT_EQ(CurrentViewTransform().kind, kViewPlan);
}

TEST(ViewTransform, FitViewAspectGrowsAroundTheCentre)
{
    SetPlan(0, 0, 0, 100, 100, 20);
    float o[3], s[3];
    // The argument is height over width, and the result is that ratio for the box as it was. To
    // reach 0.75 the width grows to 100 / 0.75 = 133.33, and the origin moves back by half the
    // gain, 16.67, so the centre stays.
    EXPECT_NEAR(FitViewAspect(0.75, o, s), 1.0, 1e-6);
    ExpectNear3(s, 133.3333f, 100, 20, 1e-3f);
    ExpectNear3(o, -16.6667f, 0, 0, 1e-3f);
    // A tall box grows in height; front and side views keep their depth.
    SetPlan(0, 0, 0, 100, 30, 200, kViewFront);
    // The front view shows x across and z up, so the ratio is 200 / 100 = 2. The width becomes 200
    // / 0.5 = 400 and x starts at -(400 - 100) / 2 = -150, while the y size of 30 is left alone.
    EXPECT_NEAR(FitViewAspect(0.5, o, s), 2.0, 1e-6);
    ExpectNear3(s, 400, 30, 200, 1e-3f);
    ExpectNear3(o, -150, 0, 0, 1e-3f);
    SetPlan(0, 0, 0, 30, 100, 40, kViewSide);
    // The side view shows y across and z up, with ratio 40 / 100 = 0.4. This time the height
    // grows, to 100 * 0.5 = 50, and z starts 5 lower.
    EXPECT_NEAR(FitViewAspect(0.5, o, s), 0.4, 1e-6);
    ExpectNear3(s, 30, 100, 50, 1e-3f);
    ExpectNear3(o, 0, 0, -5, 1e-3f);
    // A camera has no box to grow, so the answer is 0.
    SetCamera();
    EXPECT_EQ(FitViewAspect(0.5, o, s), 0);
}

TEST(ViewTransform, ClipTable)
{
    Viewport vp;
    SetViewport(&vp, 16, 16);
    const double inf = std::numeric_limits<double>::infinity();
    // Some rows worked out: from (-16, 0) to (16, 32) the line is at y = 16 when x = 0, one row
    // too low, while starting at -15 gives y = 15 and hits the corner pixel. For the line across,
    // the exact rows at x = 0 and x = 15 are 13.33 and 0.83, and the expected 14 and 1 pin the
    // rounding. In the huge case both coordinates must be limited to the same magnitude: the slope
    // stays -1, and y = 0 is met at x = 5 + 5 = 10.
    struct Case {
        int64_t x0, y0, x1, y1;
        int accepted;
        int64_t cx0, cy0, cx1, cy1;
    } cases[] = {
        {-10, 5, 20, 5, 1, 0, 5, 15, 5},         // through both vertical edges
        {3, 4, 9, 12, 1, 3, 4, 9, 12},           // inside
        {-5, -5, -1, 20, 0, 0, 0, 0, 0},         // left of the view
        {8, -8, 8, 30, 1, 8, 0, 8, 15},          // through top and bottom
        {-16, 0, 16, 32, 0, 0, 0, 0, 0},         // passes just outside the corner
        {-15, 0, 15, 30, 1, 0, 15, 0, 15},       // touches the corner pixel only
        {-20, 30, 40, -20, 1, 0, 14, 15, 1},     // across
        {ViewPixel(inf), 5, ViewPixel(-inf), 6, 1, 15, 5, 0, 6},  // infinite ends
        {ViewPixel(1e30), ViewPixel(-1e30), 5, 5, 1, 10, 0, 5, 5},  // huge: slope kept
    };
    for (const Case& c : cases) {
        int64_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        ASSERT_EQ(ClipSegment(&x0, &y0, &x1, &y1, vp.width, vp.height), c.accepted);
        // The end points are compared only for accepted segments.
        if (!c.accepted)
            continue;
        EXPECT_EQ(x0, c.cx0);
        EXPECT_EQ(y0, c.cy0);
        EXPECT_EQ(x1, c.cx1);
        EXPECT_EQ(y1, c.cy1);
    }
    // Not-a-number has no place on the screen but must still turn into a defined integer.
    EXPECT_EQ(ViewPixel(std::nan("")), 0);
}

TEST(ViewTransform, ClipWireSegmentsStoresPixelsOfProjectedEdges)
{
    TestWorld world;
    SetWireResolution(16);
    SetPlan(0, 0, 0, 100, 100, 100);
    model::Wire wire{};
    // The first two points lie left and right of the box, the third in its middle, and the fourth
    // is not finite.
    float points[4 * 3] = {-10, 50, 50, 200, 50, 50, 50, 50, 50, std::numeric_limits<float>::infinity(), 1e30f, 0};
    float projected[4 * 3];
    uint16_t edges[] = {0, 1, 1, 2, 2, 3, 3, 7};
    int16_t segments[4 * 4];
    wire.points = points, wire.projected = projected, wire.edges = edges, wire.segments = segments;
    wire.pointCount = wire.pointCapacity = 4;
    wire.edgeCount = 4;
    // The points count as drawn but not as projected, so the first clipping has to give no
    // segments.
    wire.flags = model::kWireEdges | model::kWirePoints | model::kWireDrawn;
    Viewport vp;
    SetViewport(&vp, 16, 16);
    ClipWireSegments(&wire, &vp);
    EXPECT_EQ(wire.segmentCount, 0) << "not projected yet";
    ProjectWire(&wire);
    // New projected points make the earlier drawing out of date, so ProjectWire also takes the
    // drawn flag away.
    EXPECT_EQ(wire.flags & (model::kWireProjected | model::kWireDrawn), model::kWireProjected);
    ClipWireSegments(&wire, &vp);
    // Edge (3, 7) names a point the wire does not have and is left out.
    ASSERT_EQ(wire.segmentCount, 3);
    // The first edge runs level through the middle of the view, from beyond the left side to
    // beyond the right one, and so comes out as columns 0 to 15 on row 8.
    EXPECT_EQ(segments[0], 0);
    EXPECT_EQ(segments[1], 8);
    EXPECT_EQ(segments[2], 15);
    EXPECT_TRUE(wire.flags & model::kWireClipped);
    for (int i = 0; i < 4 * wire.segmentCount; ++i) {
        EXPECT_GE(segments[i], 0);
        EXPECT_LE(segments[i], 15);
    }
}

TEST(ViewTransform, CameraEdgesBehindTheEyeAreSkipped)
{
    SetCamera();
    model::Wire wire{};
    // The first two points have depth 2. The third, at y = -200, has depth -1, so the edge that
    // leads to it is dropped whole instead of being cut at the eye.
    float points[] = {0, 100, 0, 10, 100, 10, 0, -200, 0};
    float projected[9];
    uint16_t edges[] = {0, 1, 1, 2};
    int16_t segments[8];
    wire.points = points, wire.projected = projected, wire.edges = edges, wire.segments = segments;
    wire.pointCount = wire.pointCapacity = 3;
    wire.edgeCount = 2;
    wire.flags = model::kWireEdges;
    ProjectWire(&wire);
    Viewport vp;
    SetViewport(&vp, 64, 48);
    ClipWireSegments(&wire, &vp);
    EXPECT_EQ(wire.segmentCount, 1);
}

TEST(ViewTransform, ProjectSceneCullsByBoxButProjectsTheObjectWire)
{
    TestWorld world;
    SetPlan(0, 0, 0, 100, 100, 100);
    model::ObjectNode* outside = world.AddObject("outside");
    model::ObjectNode* inner = world.AddObject("inner", outside);
    model::ObjectNode* partly = world.AddObject("partly");
    auto* s1 = world.AddShape<model::SolidShape>(outside, 0x50000006);
    auto* s2 = world.AddShape<model::SolidShape>(inner, 0x50000006);
    auto* s3 = world.AddShape<model::SolidShape>(partly, 0x50000006);
    outside->boxOrigin = {120, 0, 0}, outside->boxSize = {10, 10, 10};  // every corner has u > 1
    partly->boxOrigin = {90, 90, 0}, partly->boxSize = {20, 5, 10};
    // The inner object gets a box that is partly in view, but it hangs under the outside object.
    // Its shape must stay unprojected all the same, because culling an object covers its
    // sub-objects.
    inner->boxOrigin = partly->boxOrigin, inner->boxSize = partly->boxSize;
    ASSERT_EQ(AllocWires(static_cast<model::ObjectNode*>(world.root->objects.first.get())), 1);
    // 0 means wholly outside, 1 wholly inside and 2 across the edge. When 1 is passed in, the
    // answer is 1 even for the outside box.
    EXPECT_EQ(ClassifyBox(outside, 2), 0);
    EXPECT_EQ(ClassifyBox(partly, 2), 2);
    EXPECT_EQ(ClassifyBox(outside, 1), 1);
    const model::ObjectNode corner = [] {
        model::ObjectNode o{};
        o.boxOrigin = {0, 0, 0}, o.boxSize = {100, 100, 100};  // corners exactly at +-1 are inside
        return o;
    }();
    EXPECT_EQ(ClassifyBox(&corner, 2), 1);
    ProjectScene(static_cast<model::ObjectNode*>(world.root->objects.first.get()));
    EXPECT_FALSE(s1->wire->flags & model::kWireProjected);
    EXPECT_FALSE(s2->wire->flags & model::kWireProjected);
    // Culling leaves out the shapes, while the culled object's own wire is still projected.
    EXPECT_TRUE(outside->wire->flags & model::kWireProjected);
    EXPECT_TRUE(s3->wire->flags & model::kWireProjected);
    FreeWirePool();
}

// A scene big enough to be projected and clipped on every core comes out as
// wire by wire on one thread; wires of culled objects and drawn wires stay.
TEST(ViewTransform, SceneProjectedAndClippedOnManyThreadsEqualsWireByWire)
{
    SetWireResolution(16);
    TestWorld world;
    // Each object adds its mesh and then its sphere, so shapes[2] is the mesh of the second
    // object, the large one.
    std::vector<model::ShapeNode*> shapes;
    model::ShapeNode* drawn = nullptr;
    model::ObjectNode* culled = nullptr;
    for (int o = 0; o < 20; ++o) {
        model::ObjectNode* object = world.AddObject("o");
        object->boxOrigin = {-60, -60, -60}, object->boxSize = {120, 120, 120};
        // This box is out of the camera's view: even at its far side, depth 7.2, the smallest u is
        // 500 / 40 / 7.2 = 1.74.
        if (o == 19)
            object->boxOrigin = {500, 500, 500}, culled = object;
        // One mesh large enough to be projected and clipped in pieces.
        const int32_t vertices = o == 1 ? 45000 : 20000, triangles = o == 1 ? 44000 : 15000;
        model::TriangleMesh* mesh = world.AddMesh(object, vertices, triangles);
        auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
        // The triangles follow directly after the last vertex, so the vertex count used here must
        // be the one given to AddMesh.
        auto* t = reinterpret_cast<model::MeshTriangle*>(v + vertices);
        // The vertices form a grid 150 wide on a plane of constant y, one plane for each object.
        // Vertex 151 is at x = 1 - 75 = -74 and z = 1 - 60 = -59.
        for (int32_t k = 0; k < vertices; ++k)
            v[k].position = {float(k % 150) - 75, float(o * 5 - 50), float(k / 150) - 60};
        // The highest vertex named is triangles - 1 + 150, which is 44149 of 45000 in the large
        // mesh and 15149 of 20000 in the others.
        for (int32_t k = 0; k < triangles; ++k)
            t[k] = {{k, k + 1, k + 150}, {}};
        auto* sphere = world.AddShape<model::SphereShape>(object, 0x50000002);
        sphere->radius = {30, 0, 0};
        shapes.push_back(mesh);
        shapes.push_back(sphere);
        if (o == 0)
            drawn = sphere;
    }
    auto* first = static_cast<model::ObjectNode*>(world.root->objects.first.get());
    ASSERT_EQ(AllocWires(first), 1);
    SizeWires(first);
    MakeWireEdges(first);
    MakeWirePoints(first);
    Viewport vp;
    SetViewport(&vp, 640, 480);
    SetCamera();
    // The flags and the count of 7 are set by hand without any clipping, so a scene pass that
    // touched this wire would show up as a different count.
    drawn->wire->flags |= model::kWireProjected | model::kWireClipped | model::kWireDrawn;
    drawn->wire->segmentCount = 7;
    // Projection has to come first, because clipping reads the projected points.
    ProjectScene(first);
    ClipScene(first, &vp);
    EXPECT_EQ(drawn->wire->segmentCount, 7) << "a drawn wire is left alone";
    for (model::Node* n = culled->shapes.first; n; n = n->next)
        EXPECT_FALSE(static_cast<model::ShapeNode*>(n)->wire->flags & model::kWireProjected);
    // Guards the premise of the test: with fewer edges the scene might no longer reach the route
    // that splits a wire.
    EXPECT_GE(shapes[2]->wire->edgeCount, 1 << 16) << "the large mesh";
    for (model::ShapeNode* s : shapes) {
        model::Wire* w = s->wire;
        if (s == drawn || !(w->flags & model::kWireProjected))
            continue;
        ASSERT_TRUE(w->flags & model::kWireClipped);
        // The scene results are copied out first, since the calls below write into the same
        // arrays.
        const std::vector<float> projected(w->projected, w->projected + 3 * w->pointCount);
        const std::vector<int16_t> segments(w->segments, w->segments + 4 * w->segmentCount);
        // With both flags cleared the wire has to be worked out again, so the comparison is not
        // between the old results and themselves.
        w->flags &= ~(model::kWireProjected | model::kWireClipped);
        ProjectWire(w);
        ClipWireSegments(w, &vp);
        EXPECT_EQ(std::vector<float>(w->projected, w->projected + 3 * w->pointCount), projected);
        EXPECT_EQ(std::vector<int16_t>(w->segments, w->segments + 4 * w->segmentCount), segments);
        // Two empty lists would also be equal, so each compared wire must have something in view.
        EXPECT_GT(w->segmentCount, 0);
    }
    FreeWirePool();
}

// Clipping a whole wire against clipping each edge alone (pixels of both ends,
// then ClipSegment), over seeded random wires: points inside, outside, far off,
// non-finite and behind the eye, edges naming points the wire lacks, wires of
// shrinking and growing point counts one after the other, both view kinds;
// large wires clipped in pieces as well.
TEST(ViewTransform, ClipWireSegmentsMatchesClippingEachEdgeAlone)
{
    // The fixed seed gives the same wires in each run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const float special[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e12f, 1.0f, -1.0f};
    // Of 20 draws on average, one is a special value, three lie within 40 either way and sixteen
    // within 1.6. Most points are therefore near the edges of the view at -1 and 1, where clipping
    // has work to do.
    auto coordinate = [&]() -> float {
        const int kind = static_cast<int>(random() % 20);
        if (kind == 0)
            return special[random() % 7];
        return static_cast<float>(kind < 4 ? uniform(-40, 40) : uniform(-1.6, 1.6));
    };
    for (int round = 0; round < 306; ++round) {
        const bool camera = round % 2;
        // The points below are made already projected, so only the kind of the transform matters
        // here: it decides whether edges behind the eye are dropped.
        if (camera)
            SetCamera();
        else
            SetPlan(0, 0, 0, 100, 100, 100);
        // The last six rounds are large, three for each kind of view, with 40000 to 79999 edges.
        const bool large = round >= 300;
        const int32_t points = 1 + static_cast<int32_t>(random() % (large ? 30000 : 400));
        const int32_t edges = static_cast<int32_t>(large ? 40000 + random() % 40000 : random() % 600);
        std::vector<float> projected(3 * static_cast<size_t>(points));
        for (int32_t i = 0; i < points; ++i) {
            projected[3 * i] = coordinate(), projected[3 * i + 1] = coordinate();
            // About one point in five gets a depth below zero.
            projected[3 * i + 2] = static_cast<float>(uniform(-0.5, 2));
        }
        std::vector<uint16_t> edge(2 * static_cast<size_t>(edges));
        // One index in 16 is drawn from the full 16-bit range and the others from 0 to points + 7.
        // With 10 points, the indices 10 to 17 name points that do not exist.
        for (uint16_t& e : edge)
            e = static_cast<uint16_t>(random() % 16 == 0 ? random() % 65536 : random() % (points + 8));
        Viewport vp;
        SetViewport(&vp, 8 + static_cast<int32_t>(random() % 700), 1 + static_cast<int32_t>(random() % 500));
        std::vector<int16_t> expected;
        for (int32_t e = 0; e < edges; ++e) {
            const uint16_t a = edge[2 * e], b = edge[2 * e + 1];
            if (a >= points || b >= points)
                continue;
            const float* pa = &projected[3 * a];
            const float* pb = &projected[3 * b];
            // Depth 0 counts as behind the eye. In a plan view depth plays no part, and such edges
            // stay.
            if (camera && !(pa[2] > 0 && pb[2] > 0))
                continue;
            // Rows count downwards, so v = 1 gives row 0, while u = -1 gives column 0.
            int64_t x0 = ViewPixel(vp.halfWidthF * (pa[0] + 1.0)), y0 = ViewPixel(vp.halfHeightF * (1.0 - pa[1]));
            int64_t x1 = ViewPixel(vp.halfWidthF * (pb[0] + 1.0)), y1 = ViewPixel(vp.halfHeightF * (1.0 - pb[1]));
            // Accepted segments are collected in edge order, so the comparison below also checks
            // the order of the output.
            if (ClipSegment(&x0, &y0, &x1, &y1, vp.width, vp.height))
                for (int64_t v : {x0, y0, x1, y1})
                    expected.push_back(static_cast<int16_t>(v));
        }
        model::Wire wire{};
        // The extra element keeps the vector from being empty when a round has no edges.
        std::vector<int16_t> segments(4 * static_cast<size_t>(edges) + 1);
        wire.projected = projected.data(), wire.edges = edge.data(), wire.segments = segments.data();
        wire.pointCount = wire.pointCapacity = points;
        wire.edgeCount = edges;
        wire.flags = model::kWireEdges | model::kWirePoints | model::kWireProjected;
        for (auto clip : {ClipWireSegments, ClipWireInPieces}) {
            // A pixel is never negative, so -1 shows a place that was not written, and the second
            // function cannot pass on what the first one left behind.
            std::fill(segments.begin(), segments.end(), int16_t{-1});
            // The clipped flag is left out, so finding it afterwards shows that this call has set
            // it.
            wire.flags = model::kWireEdges | model::kWirePoints | model::kWireProjected;
            clip(&wire, &vp);
            ASSERT_TRUE(wire.flags & model::kWireClipped);
            // The count is checked before the contents, because the next comparison reads as many
            // values as expected holds.
            ASSERT_EQ(wire.segmentCount * 4, static_cast<int32_t>(expected.size())) << "round " << round;
            ASSERT_EQ(std::vector<int16_t>(segments.begin(), segments.begin() + static_cast<ptrdiff_t>(expected.size())),
                      expected)
                << "round " << round;
        }
    }
}
