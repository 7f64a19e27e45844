/*
 * Checks the line drawings that the wire functions derive from shape and text nodes: point and
 * edge counts, index tables, cut-out extents and glyph outlines. A WiresTest case puts nodes into
 * its own world, sends them through Build and compares the wires with counts worked out by hand.
 * Sizing comes before filling, because edges and points go into arrays of fixed capacity. The
 * resolution is state outside the world: changing it leaves finished wires as they are until
 * Rebuild renews them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ViewFixtures.h"
#include "platform/kernel/Kernel.h"
#include "views/OutlineFont.h"
#include "views/Wires.h"

using namespace views;
using views_test::TestWorld;

namespace {

class WiresTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The resolution outlives a test; a case that ended at 48 would otherwise change the
        // counts the next one expects.
        SetWireResolution(16);
        InitWireRings();
        object = world.AddObject("thing");
    }
    void TearDown() override { FreeWirePool(); }

    model::ObjectNode* First() { return static_cast<model::ObjectNode*>(world.root->objects.first.get()); }

    // Allocates, sizes and builds every wire of the world.
    void Build()
    {
        // ASSERT_EQ returns from Build but not from the calling test, whose body still goes on
        // after a failure.
        ASSERT_EQ(AllocWires(First()), 1);
        SizeWires(First());
        MakeWireEdges(First());
        MakeWirePoints(First());
    }

    // Rebuilds one wire at the current resolution.
    model::Wire* Rebuild(model::ShapeNode* s)
    {
        // Drops the edges-built and points-built bits but keeps the mark, so both Make calls work
        // again instead of taking the wire as finished.
        s->wire->flags &= model::kWireMarked;
        SizeShapeWire(s);
        MakeShapeEdges(s);
        MakeShapePoints(s);
        return s->wire;
    }

    // Holds for a wire of whatever shape. An edge is two point indices in a row, and an empty wire
    // passes because both loops run zero times.
    static void ExpectSound(const model::Wire* w)
    {
        EXPECT_LE(w->pointCount, w->pointCapacity);
        for (int32_t e = 0; e < 2 * w->edgeCount; ++e)
            ASSERT_LT(w->edges[e], w->pointCount) << "edge " << e / 2;
        for (int32_t i = 0; i < 3 * w->pointCount; ++i)
            ASSERT_TRUE(std::isfinite(w->points[i]));
    }

    model::SolidShape* Solid(int32_t number)
    {
        auto* s = world.AddShape<model::SolidShape>(object, model::kClassShape | number);
        s->direction1 = {50, 0, 0}, s->direction2 = {0, 50, 0}, s->direction3 = {0, 0, 50};
        if (number == model::kShapeTorus) {
            static_cast<model::TorusShape*>(static_cast<model::ShapeNode*>(s))->ringRadius = 50;
            static_cast<model::TorusShape*>(static_cast<model::ShapeNode*>(s))->tubeRadius = 10;
        }
        return s;
    }

    // One shape of each analytic kind.
    std::vector<model::ShapeNode*> EveryAnalyticKind()
    {
        // The order matters: FullShapesAtResolution16 pairs its table with it by index and takes
        // number 2 as the sphere.
        std::vector<model::ShapeNode*> shapes;
        for (int32_t n : {model::kShapeArea, model::kShapeDisk}) {
            auto* f = world.AddShape<model::FlatShape>(object, model::kClassShape | n);
            f->direction1 = {50, 0, 0}, f->direction2 = {0, 50, 0};
            shapes.push_back(f);
        }
        auto* sphere = world.AddShape<model::SphereShape>(object, 0x50000002);
        sphere->radius = {50, 0, 0};
        shapes.push_back(sphere);
        for (int32_t n : {model::kShapeCylinder, model::kShapeCone, model::kShapeEllipsoid, model::kShapeBox,
                          model::kShapeTorus})
            shapes.push_back(Solid(n));
        return shapes;
    }

    // Limits u to x0..x1 and v to y0..y1; several calls on one shape intersect. With flag 0
    // instead of 1 the rectangle would not limit anything.
    void AndRectangle(model::ShapeNode* s, float x0, float y0, float x1, float y1)
    {
        auto* r = world.AddCondition<model::RectangleCondition>(s, 0x30000000 | model::kConditionAnd | 1);
        r->xStart = x0, r->yStart = y0, r->xEnd = x1, r->yEnd = y1, r->rectangleFlags = 1;
    }

    TestWorld world;
    model::ObjectNode* object = nullptr;
};

} // namespace

TEST_F(WiresTest, ResolutionIsLimited)
{
    EXPECT_EQ(SetWireResolution(100), 48);
    EXPECT_EQ(SetWireResolution(2), 4);
    EXPECT_EQ(SetWireResolution(15), 15);
}

// Sixteen steps round a ring take 17 samples, the last repeating the first position. The sphere's
// 9 rows have only 7 parallels, as on a pole a parallel shrinks to a point: 16 x 8 + 16 x 7 = 240.
TEST_F(WiresTest, FullShapesAtResolution16)
{
    const std::vector<model::ShapeNode*> shapes = EveryAnalyticKind();
    Build();
    struct Expect {
        int32_t points, edges;
    } expect[] = {
        {4, 4},      // Area
        {18, 16},    // Disk: centre and 17 rim samples
        {153, 240},  // Sphere: 17 columns x 9 rows; 16 x 8 meridian + 16 x 7 parallel segments
        {34, 48},    // Cylinder: 17 samples, 3 x 16 edges
        {18, 32},    // Cone: apex and 17 samples, fan of 2 x 16
        {153, 240},  // Ellipsoid
        {8, 12},     // Box
        {289, 512},  // Torus: 17 x 17, 16 x 16 tube + 16 x 16 ring segments
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        const model::Wire* w = shapes[i]->wire;
        EXPECT_EQ(w->pointCount, expect[i].points);
        EXPECT_EQ(w->edgeCount, expect[i].edges);
        EXPECT_EQ(w->flags & 0x2c, 0x2c);  // marked, edges and points built
        ExpectSound(w);
    }
    // The sphere's points lie on it.
    for (int32_t i = 0; i < shapes[2]->wire->pointCount; ++i) {
        const float* p = shapes[2]->wire->points + 3 * i;
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 50, 1e-3);
    }
}

// Spheres, ellipsoids and tori of one grid share one edge table; another
// grid (a cut-out, another resolution) has a table of its own, and a table
// stays right for the wires that use it when the resolution changes.
TEST_F(WiresTest, RoundShapesOfOneGridShareTheirEdges)
{
    auto sphere = [&] {
        auto* s = world.AddShape<model::SphereShape>(object, 0x50000002);
        s->radius = {50, 0, 0};
        return s;
    };
    model::ShapeNode* a = sphere();
    model::ShapeNode* b = sphere();
    model::ShapeNode* cut = sphere();
    // Half a turn needs fewer columns at the same resolution, so the edge indices differ from
    // those of a full sphere.
    AndRectangle(cut, 0, 0, 0.5f, 1);
    model::ShapeNode* torus = Solid(model::kShapeTorus);
    model::ShapeNode* torus2 = Solid(model::kShapeTorus);
    Build();
    EXPECT_TRUE(a->wire->sharedEdges);
    EXPECT_EQ(a->wire->edges, b->wire->edges);
    EXPECT_EQ(torus->wire->edges, torus2->wire->edges);
    EXPECT_NE(cut->wire->edges, a->wire->edges);
    EXPECT_LT(cut->wire->edgeCount, a->wire->edgeCount);
    // Copies the values, since a table overwritten in place would keep its address.
    const std::vector<uint16_t> at16(a->wire->edges, a->wire->edges + 2 * a->wire->edgeCount);
    SetWireResolution(9);
    Rebuild(b);
    EXPECT_NE(b->wire->edges, a->wire->edges);
    EXPECT_EQ(std::vector<uint16_t>(a->wire->edges, a->wire->edges + 2 * a->wire->edgeCount), at16);
    for (model::ShapeNode* s : {a, b, cut, torus, torus2})
        ExpectSound(s->wire);
    // Empties the slots so that Build allocates anew; back at 16 the indices must equal the first
    // ones.
    FreeWires(First());
    SetWireResolution(16);
    Build();
    EXPECT_EQ(std::vector<uint16_t>(a->wire->edges, a->wire->edges + 2 * a->wire->edgeCount), at16);
}

TEST_F(WiresTest, OddResolutionEllipsoidFitsItsArray)
{
    SetWireResolution(15);
    model::ShapeNode* e = Solid(model::kShapeEllipsoid);
    model::ShapeNode* sphere = world.AddShape<model::SphereShape>(object, 0x50000002);
    Build();
    for (model::ShapeNode* s : {e, sphere}) {
        EXPECT_EQ(s->wire->pointCount, 144);  // 16 columns x 9 rows, the last on the north pole
        EXPECT_EQ(s->wire->columns, 16);
        EXPECT_EQ(s->wire->rows, 9);
        ExpectSound(s->wire);
    }
}

// Covers both limits and odd and even values. The wires were first sized for 16, so at 31 and 48
// Rebuild has to make room for more.
TEST_F(WiresTest, EveryKindIsSoundAtSeveralResolutions)
{
    const std::vector<model::ShapeNode*> shapes = EveryAnalyticKind();
    Build();
    for (int32_t n : {4, 5, 15, 16, 31, 48}) {
        SetWireResolution(n);
        for (model::ShapeNode* s : shapes) {
            SCOPED_TRACE(testing::Message() << "n " << n << " kind " << std::hex << s->kind);
            model::Wire* w = Rebuild(s);
            EXPECT_GT(w->pointCount, 0);
            ExpectSound(w);
        }
    }
}

// 0.3 of a turn is 4.8 steps. Six columns of two points make 12 points; five segments on each rim
// and six upright lines make 16 edges.
TEST_F(WiresTest, AndCutoutOpensTheCylinder)
{
    model::ShapeNode* c = Solid(model::kShapeCylinder);
    AndRectangle(c, 0, -1, 0.3f, 1);
    Build();
    EXPECT_EQ(c->wire->columns, 6);  // samples 0..4 and the exact end at 4.8
    EXPECT_EQ(c->wire->pointCount, 12);
    EXPECT_EQ(c->wire->edgeCount, 16);
    float extent[4];
    std::memcpy(extent, c->wire->cutoutExtent, sizeof extent);
    // RingSteps can write the limited extent into the wire, hence the copy before it. The open arc
    // has five steps, reported as a negative number.
    EXPECT_EQ(RingSteps(c->wire, 0, 0), -5);
    EXPECT_EQ(std::memcmp(extent, c->wire->cutoutExtent, sizeof extent), 0) << "limiting twice changes nothing";
    ExpectSound(c->wire);
    // The exact end sample lies at 0.3 of a turn.
    const float* last = c->wire->points + 3 * 10;
    // A column's two points lie side by side, so point 10 opens the sixth column. Its angle, about
    // 1.885, is below pi, where atan2 does not wrap.
    EXPECT_NEAR(std::atan2(last[1], last[0]), 2 * M_PI * 0.3, 1e-5);
}

// A full cone is a fan from one shared apex. Cut at v = 0.5 it has two rims like a cylinder, hence
// 3 x 16 = 48 edges; the start of -1 is raised to 0.
TEST_F(WiresTest, ConeDrawsAFanOnlyToItsApex)
{
    model::ShapeNode* full = Solid(model::kShapeCone);
    model::ShapeNode* cut = Solid(model::kShapeCone);
    AndRectangle(cut, -1, -1, 1, 0.5f);
    Build();
    EXPECT_EQ(full->wire->edges[0], 0);  // fan: every ray starts at the apex
    EXPECT_EQ(full->wire->rows, 1);
    EXPECT_EQ(cut->wire->rows, 2);
    EXPECT_EQ(cut->wire->edgeCount, 48);
    const float* p = cut->wire->points;
    EXPECT_NEAR(std::hypot(p[0], p[1]), 50, 1e-3);  // radius 1 at v = 0
    EXPECT_NEAR(std::hypot(p[3], p[4]), 25, 1e-3);  // radius 0.5 at v = 0.5
    EXPECT_NEAR(p[5], 25, 1e-3);
    ExpectSound(cut->wire);
}

// The extent holds u start, v start, u end, v end; unlimited it is the square from -1 to 1. The
// reversed y values 0.4 and -0.6 come back in rising order.
TEST_F(WiresTest, CutoutExtentByConditionKind)
{
    model::ShapeNode* s = Solid(model::kShapeBox);
    auto* r = world.AddCondition<model::RectangleCondition>(s, 0x30000000 | model::kConditionAnd | 1);
    r->xStart = 0.5f, r->xEnd = 0.2f, r->yStart = 0.4f, r->yEnd = -0.6f, r->rectangleFlags = 1;
    float x[4];
    CutoutExtent(&s->conditions, x);
    EXPECT_FLOAT_EQ(x[0], -1);  // x start >= x end limits only v
    EXPECT_FLOAT_EQ(x[2], 1);
    EXPECT_FLOAT_EQ(x[1], -0.6f);
    EXPECT_FLOAT_EQ(x[3], 0.4f);
    r->rectangleFlags = 0;  // untested rectangle: the full square
    CutoutExtent(&s->conditions, x);
    EXPECT_FLOAT_EQ(x[1], -1);
    // OR widens, NOT is ignored, damaged values are skipped.
    auto* c = world.AddCondition<model::CircleCondition>(s, 0x30000000 | model::kConditionCircle);
    // Reaches u = 0.9 + 0.5 = 1.4 and so widens the upper limit from 1 to 1.4, which CutoutExtent
    // does not hold to 1.
    c->xCentre = 0.9f, c->yCentre = 0, c->radius = 0.5f;
    auto* n = world.AddCondition<model::CircleCondition>(s, 0x30000000 | model::kConditionNot | 2);
    n->radius = 0.1f;
    auto* bad = world.AddCondition<model::EllipseCondition>(s, 0x30000000 | model::kConditionEllipse);
    bad->xRadius = NAN, bad->radiusEnd = 1;
    auto* t = world.AddCondition<model::PolygonCondition>(s, 0x30000000 | model::kConditionAnd | 5);
    // Covers u from -0.5 to 2.5 and v from -2 to 1, so the AND changes only the u start, from -1
    // to -0.5.
    t->x = -0.5f, t->y = -2, t->xDirection1 = 3, t->yDirection1 = 0, t->xDirection2 = 0, t->yDirection2 = 3;
    CutoutExtent(&s->conditions, x);
    EXPECT_FLOAT_EQ(x[0], -0.5f);
    EXPECT_FLOAT_EQ(x[2], 1.4f);
    EXPECT_FLOAT_EQ(x[1], -1);
    EXPECT_FLOAT_EQ(x[3], 1);
}

// At resolution 16 a ring to u = 2.7 would take 43.2 steps, far past the 17 samples of a full
// turn, so round shapes must end at 1.
TEST_F(WiresTest, OrCutoutsBeyondTheSquareStayInTheArrays)
{
    const std::vector<model::ShapeNode*> shapes = EveryAnalyticKind();
    for (model::ShapeNode* s : shapes) {
        auto* c = world.AddCondition<model::CircleCondition>(s, 0x30000000 | model::kConditionCircle);
        c->xCentre = 1.5f, c->yCentre = 1.5f, c->radius = 1.2f;  // reaches u = v = 2.7
    }
    Build();
    for (int32_t n : {15, 16, 48}) {
        SetWireResolution(n);
        for (model::ShapeNode* s : shapes) {
            SCOPED_TRACE(testing::Message() << "n " << n << " kind " << std::hex << s->kind);
            model::Wire* w = Rebuild(s);
            ExpectSound(w);
            if ((s->kind & 0xff) != model::kShapeArea && (s->kind & 0xff) != model::kShapeBox) {
                EXPECT_LE(w->cutoutExtent[2], 1.0f);
            }
        }
    }
}

// The u ranges -1..-0.5 and 0.5..1 have nothing in common, so their intersection starts above its
// end. That must count as zero steps, not as a negative number.
TEST_F(WiresTest, DisjointAndCutoutsLeaveNothing)
{
    const std::vector<model::ShapeNode*> shapes = EveryAnalyticKind();
    for (model::ShapeNode* s : shapes) {
        AndRectangle(s, -1, -1, -0.5f, 1);
        AndRectangle(s, 0.5f, -1, 1, 1);
    }
    Build();
    for (model::ShapeNode* s : shapes) {
        SCOPED_TRACE(testing::Message() << std::hex << s->kind);
        if ((s->kind & 0xff) == model::kShapeBox) {
            EXPECT_EQ(s->wire->pointCount, 8);  // boxes have no cut-out extent
            continue;
        }
        EXPECT_EQ(s->wire->pointCount, 0);
        EXPECT_EQ(s->wire->edgeCount, 0);
        EXPECT_EQ(RingSteps(s->wire, 0, 0), 0);
    }
}

// A curve of s steps has s + 1 points and s edges. Closed, its last edge returns to point 0, so 30
// steps still make 30 edges.
TEST_F(WiresTest, SplineCurveSizedForLongSteps)
{
    model::SplineRotationShape* open = world.AddProfile(object, 8, 64, 0x5000000b);
    model::SplineRotationShape* longer = world.AddProfile(object, 8, 700, 0x5000000b);
    model::SplineRotationShape* closed = world.AddProfile(object, 8, 30, 0x5000000b);
    closed->profile.closed = 1;
    Build();
    EXPECT_EQ(open->wire->pointCount, 65);
    EXPECT_EQ(open->wire->edgeCount, 64);
    EXPECT_EQ(open->wire->edges[2 * 63 + 1], 64);
    EXPECT_EQ(longer->wire->pointCount, 701);
    EXPECT_GE(longer->wire->pointCapacity, 701);
    EXPECT_EQ(closed->wire->edgeCount, 30);
    EXPECT_EQ(closed->wire->edges[2 * 29 + 1], 0) << "a closed curve closes on its first point";
    for (auto* s : {open, longer, closed})
        ExpectSound(s->wire);
}

// The ring closes by joining copy 15 to copy 0, with no seventeenth copy: 65 x 16 = 1040 points.
TEST_F(WiresTest, SplineRotationCopiesTheProfile)
{
    model::SplineRotationShape* s = world.AddProfile(object, 6, 64, 0x5000000c);
    Build();
    EXPECT_EQ(s->wire->pointCount, 65 * 16);
    // 16 profiles of 64 segments and, for an open profile, 17 crossings per copy.
    EXPECT_EQ(s->wire->edgeCount, 16 * 64 + 16 * 17);
    ExpectSound(s->wire);
    // Copy 4 is the profile turned a quarter about z.
    const float* p0 = s->wire->points;
    const float* p4 = s->wire->points + 3 * 4 * 65;
    EXPECT_NEAR(p4[0], -p0[1], 1e-3);
    EXPECT_NEAR(p4[1], p0[0], 1e-3);
    EXPECT_NEAR(p4[2], p0[2], 1e-3);
}

// Two families of curves, one per direction: 40 in each at 64 steps give 80 x 65 = 5200 points and
// 80 x 64 = 5120 edges. Even 16 x 1001 = 16016 points fit 16-bit indices.
TEST_F(WiresTest, SplineNetsBeyondTheTableAreSizedByTheirCurves)
{
    model::SplineSurfaceShape* table = world.AddSurface(object, 32, 64);
    model::SplineSurfaceShape* big = world.AddSurface(object, 40, 64, 0x5000000e);
    model::SplineSurfaceShape* fine = world.AddSurface(object, 8, 1000, 0x5000000f);
    Build();
    EXPECT_EQ(table->wire->pointCount, 2 * 32 * 65);
    EXPECT_EQ(big->wire->pointCount, 2 * 40 * 65);
    EXPECT_EQ(big->wire->edgeCount, 80 * 64);
    EXPECT_EQ(fine->wire->pointCount, 16 * 1001);
    for (auto* s : {table, big, fine})
        ExpectSound(s->wire);
}

TEST_F(WiresTest, DamagedCountsDrawNothing)
{
    model::TriangleMesh* mesh = world.AddMesh(object, 4, 3);
    auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    auto* t = model::At<model::MeshTriangle>(mesh, model::kMeshVerticesOffset + 4 * 24);
    for (int i = 0; i < 4; ++i)
        v[i].position = {float(i), float(i * i), 0};
    t[0] = {{0, 1, 2}, {}};
    t[1] = {{1, 2, 7}, {}};   // vertex 7 does not exist
    t[2] = {{-1, 0, 3}, {}};  // nor does -1
    model::TriangleMesh* lying = world.AddMesh(object, 2, 1);
    // A count the record's length cannot hold empties the wire instead of being cut down to the 2
    // vertices present.
    lying->vertexCount = 100000;  // more than the record holds
    model::SplineSurfaceShape* net = world.AddSurface(object, 4, 16);
    net->curveV.stride = 40;  // control points outside the record
    model::SplineRotationShape* curve = world.AddProfile(object, 4, 16, 0x5000000b);
    curve->profile.steps = -3;
    Build();
    EXPECT_EQ(mesh->wire->pointCount, 4);
    // Just t[0] survives. One bad index drops the whole triangle, although sides 1-2 and 0-3 have
    // valid ends.
    EXPECT_EQ(mesh->wire->edgeCount, 3);
    EXPECT_EQ(lying->wire->pointCount, 0);
    EXPECT_EQ(net->wire->pointCount, 0);
    EXPECT_EQ(curve->wire->pointCount, 0);
    for (model::ShapeNode* s : {static_cast<model::ShapeNode*>(mesh), static_cast<model::ShapeNode*>(lying),
                                static_cast<model::ShapeNode*>(net), static_cast<model::ShapeNode*>(curve)})
        ExpectSound(s->wire);
}

// A mesh with more vertices than its wire was sized for keeps every triangle
// side whose two ends the wire holds.
TEST_F(WiresTest, MeshSidesBeyondTheWireCapacityAreLeftOutOneByOne)
{
    model::TriangleMesh* mesh = world.AddMesh(object, 4, 3);
    auto* t = model::At<model::MeshTriangle>(mesh, model::kMeshVerticesOffset + 4 * 24);
    t[0] = {{0, 1, 2}, {}};
    t[1] = {{1, 2, 3}, {}};
    t[2] = {{3, 0, 1}, {}};
    Build();
    ASSERT_EQ(mesh->wire->edgeCount, 9);
    mesh->wire->pointCapacity = 3;  // sized before the fourth vertex came
    mesh->wire->flags &= ~model::kWireEdges;
    MakeWireEdges(First());
    const std::vector<uint16_t> edges(mesh->wire->edges, mesh->wire->edges + 2 * mesh->wire->edgeCount);
    // Point 3 has no room, so 2-3, 3-1, 3-0 and 1-3 go and five of nine sides stay, in order.
    // Shared sides 1-2 and 0-1 are stored twice.
    EXPECT_EQ(edges, (std::vector<uint16_t>{0, 1, 1, 2, 2, 0, 1, 2, 0, 1}));
}

// Wires for a whole world are built on several threads; each must come out
// as built alone, and an unknown kind still beeps once.
TEST_F(WiresTest, AWorldBuiltOnManyThreadsEqualsWiresBuiltOneByOne)
{
    std::vector<model::ShapeNode*> shapes;
    for (int m = 0; m < 12; ++m) {
        model::TriangleMesh* mesh = world.AddMesh(object, 30000, 20000);
        auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
        auto* t = reinterpret_cast<model::MeshTriangle*>(v + 30000);
        for (int32_t k = 0; k < 30000; ++k)
            v[k].position = {float(k % 173), float(m), float(k / 173)};
        // Every fifth triangle names vertex 40000 of 30000 and has to be dropped, so the edge
        // count depends on the data.
        for (int32_t k = 0; k < 20000; ++k)
            t[k] = {{k, (k * 7 + m) % 30000, k % 5 == 0 ? 40000 : (k + 173) % 30000}, {}};  // some out of range
        shapes.push_back(mesh);
        for (model::ShapeNode* s : EveryAnalyticKind())
            shapes.push_back(s);
        // Cuts this round's torus. The start moves with m; from m = 10 it reaches the end, and the
        // rectangle then limits v only.
        AndRectangle(shapes.back(), 0.1f * m, 0, 1, 0.5f);
    }
    world.AddShape<model::SolidShape>(object, 0x50000009);  // no generator
    kernel::ResetBeepCount();
    Build();
    EXPECT_EQ(kernel::BeepCount(), 1);
    for (model::ShapeNode* s : shapes) {
        const model::Wire* w = s->wire;
        ExpectSound(w);
        const std::vector<float> points(w->points, w->points + 3 * w->pointCount);
        const std::vector<uint16_t> edges(w->edges, w->edges + 2 * w->edgeCount);
        const float extent[4] = {w->cutoutExtent[0], w->cutoutExtent[1], w->cutoutExtent[2], w->cutoutExtent[3]};
        EXPECT_TRUE(w->segments || w->edgeCount == 0);
        Rebuild(s);
        // No tolerance: the same arithmetic on the same input must give the same values on any
        // thread.
        EXPECT_EQ(std::vector<float>(w->points, w->points + 3 * w->pointCount), points);
        EXPECT_EQ(std::vector<uint16_t>(w->edges, w->edges + 2 * w->edgeCount), edges);
        EXPECT_EQ(std::memcmp(extent, w->cutoutExtent, sizeof extent), 0);
    }
}

// Each shape beeps once, though Build passes over it in several steps. The second record ends with
// the common node part, so a box's directions are not there to be read.
TEST_F(WiresTest, KindsWithoutAGeneratorBeep)
{
    model::ShapeNode* off = world.AddShape<model::SolidShape>(object, 0x50000009);
    model::ShapeNode* shortBox = world.AddRawShape(object, 0x50000006, sizeof(model::ShapeNode));  // too short
    kernel::ResetBeepCount();
    Build();
    EXPECT_EQ(kernel::BeepCount(), 2);
    EXPECT_EQ(off->wire->edgeCount, 0);
    EXPECT_EQ(off->wire->edges, nullptr);
    EXPECT_EQ(shortBox->wire->pointCount, 0);
}

TEST_F(WiresTest, TextObjectsUseTheOutlineFont)
{
    model::ObjectNode* text = world.AddObject("A");
    // The size sits above the low eight bits, in percent: 10 scales glyph coordinates by 0.1.
    text->objectFlags = model::kObjectText | (100 << 8);
    text->matrix = model::kIdentity;
    // A hex escape takes in the hex digits that follow; Z is none, so the second escape ends
    // there.
    model::ObjectNode* odd = world.AddObject("A\x01\xc4Z");
    odd->objectFlags = model::kObjectText | (10 << 8);
    std::memset(&odd->matrix, 0, sizeof odd->matrix);  // never set: counts as the identity
    model::ObjectNode* plain = world.AddObject("A");
    Build();
    EXPECT_EQ(text->wire->pointCount, 15);
    EXPECT_EQ(text->wire->edgeCount, 15);
    ExpectSound(text->wire);
    const Glyph& a = FontGlyph('A');
    const Glyph& z = FontGlyph('Z');
    EXPECT_EQ(TextPointCount(odd), a.pointCount + z.pointCount) << "bytes below 32 and from 128 are blank";
    EXPECT_EQ(odd->wire->edgeCount, a.edgeCount + z.edgeCount);
    ExpectSound(odd->wire);
    // 'Z' is the fourth character: advanced by 3 x the size; the zero matrix is the identity.
    const float* zp = odd->wire->points + 3 * a.pointCount;
    EXPECT_NEAR(zp[0], z.points[0] * 0.1f + 30, 1e-4);
    EXPECT_EQ(plain->wire->pointCount, 0);
    EXPECT_EQ(plain->wire->edgeCount, 0);
}

// As many edges as points, and two edge ends at each point, mean closed loops: a loose end would
// count 1, a junction 3 or more.
TEST(OutlineFont, EveryGlyphIsClosedContours)
{
    EXPECT_EQ(FontGlyph(' ').pointCount, 0);
    EXPECT_EQ(FontGlyph(0x7f).pointCount, 0);
    for (int c = 33; c < 127; ++c) {
        SCOPED_TRACE(c);
        const Glyph& g = FontGlyph(static_cast<unsigned char>(c));
        ASSERT_GT(g.pointCount, 2);
        ASSERT_EQ(g.edgeCount, g.pointCount);
        std::vector<int> degree(g.pointCount, 0);
        for (int e = 0; e < 2 * g.edgeCount; ++e) {
            ASSERT_LT(g.edges[e], g.pointCount);
            ++degree[g.edges[e]];
        }
        for (int d : degree)
            EXPECT_EQ(d, 2) << "every point starts one edge and ends one";
        for (int i = 0; i < g.pointCount; ++i) {
            EXPECT_EQ(g.points[3 * i + 1], 0);
            EXPECT_GE(g.points[3 * i + 2], -30);
            EXPECT_LE(g.points[3 * i + 2], 105);
            EXPECT_GE(g.points[3 * i], 0);
            EXPECT_LE(g.points[3 * i], 100);
        }
    }
}

// FreeWires gets the first object and must also reach its shape and the nested sub. Null slots let
// a later Build allocate again.
TEST_F(WiresTest, FreeWiresClearsTheSlots)
{
    model::ShapeNode* s = Solid(model::kShapeBox);
    model::ObjectNode* sub = world.AddObject("sub", object);
    Build();
    EXPECT_TRUE(s->wire->flags & model::kWireMarked);
    EXPECT_FALSE(object->wire->flags & model::kWireMarked);
    FreeWires(First());
    EXPECT_EQ(s->wire.get(), nullptr);
    EXPECT_EQ(object->wire.get(), nullptr);
    EXPECT_EQ(sub->wire.get(), nullptr);
}
