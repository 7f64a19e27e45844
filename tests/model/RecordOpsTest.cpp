/*
 * Builds small scenes of objects, shapes, lights and curves and checks what the record operations
 * do to them: flag walks, lookup by name, transforms, re-basing of copied curves and rebuilding of
 * the object tree. Records come from one pool per test and are mostly linked into lists under
 * world_. Transforms are checked against a matrix simple enough to work out by hand, or against
 * MatApply and TransformObject as references. Counts that overrun a record and matrices with a
 * non-finite entry have to be refused, with the record left as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/Constructors.h"
#include "model/RecordOps.h"

using namespace model;

namespace {

// Tests that run several cases empty pool_ between them; world_ and earlier records are gone then,
// so they allocate a new world before linking anything.
class RecordOpsTest : public ::testing::Test {
protected:
    ~RecordOpsTest() override { MemFreeAll(&pool_); }

    Wire* NewWire(int32_t flags)
    {
        // The pool hands out zeroed memory, so flags is the only field to set.
        auto* w = static_cast<Wire*>(MemAlloc(&pool_, sizeof(Wire)));
        w->flags = flags;
        return w;
    }

    // An object with a wire, appended to list.
    ObjectNode* Object(ListHead* list, const char* name, int32_t flags = 0, int32_t depth = 1)
    {
        ObjectNode* o = AllocObject(&pool_, depth, name);
        o->wire = NewWire(flags);
        ListAddTail(list, o);
        return o;
    }

    SphereShape* Sphere(ObjectNode* o, int32_t flags)
    {
        SphereShape* s = AllocSphere(&pool_, 0x50000002);
        s->centre = {1, 2, 3};
        s->radius = {1, 0, 0};
        s->wire = NewWire(flags);
        ListAddTail(&o->shapes, s);
        return s;
    }

    GlobalNode* world_ = nullptr;
    Pool pool_;

    void SetUp() override { world_ = AllocGlobal(&pool_); }
    ObjectNode* First() { return static_cast<ObjectNode*>(world_->objects.first.get()); }
};

Mat4 Scale2Move(float dx)
{
    Mat4 m;
    // Scaling comes first and the move second, so dx is not doubled. A null source matrix starts
    // from the identity. Points get both parts, directions only the scale: with dx = 10, (1, 0, 0)
    // becomes (12, 0, 0) as a point and (2, 0, 0) as a direction.
    MatScaleAt(nullptr, &m, {0, 0, 0}, {2, 2, 2});
    MatTranslate(&m, &m, {dx, 0, 0});
    return m;
}

// A copy of the record, its curve pointers still at the source.
template <typename T>
T* CopyOf(Pool* pool, const T* source)
{
    // The size is read from the record and not taken from T, so the points and knots stored behind
    // the fixed fields come along.
    auto* copy = static_cast<T*>(MemAlloc(pool, static_cast<uint32_t>(source->size)));
    std::memcpy(static_cast<void*>(copy), source, static_cast<size_t>(source->size));
    return copy;
}

char* Bytes(const void* p) { return static_cast<char*>(const_cast<void*>(p)); }

void ExpectVec(const Vec3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST_F(RecordOpsTest, GetWireByClass)
{
    // One wire goes into four record classes, so GetWire has to pick the field by class; a
    // material, the world and null have none and give null.
    Wire* w = NewWire(0);
    ObjectNode* o = AllocObject(&pool_, 1, "o");
    o->wire = w;
    SphereShape* s = AllocSphere(&pool_, 0x50000002);
    s->wire = w;
    CSGSolidShape* c = AllocCSGSolid(&pool_, 0x50500003);
    c->wire = w;
    TrackNode* t = AllocAnimationTrack(&pool_, kKindTrackMove);
    t->wire = w;
    EXPECT_EQ(GetWire(o), w);
    EXPECT_EQ(GetWire(s), w);
    EXPECT_EQ(GetWire(c), w);
    EXPECT_EQ(GetWire(t), w);
    EXPECT_EQ(GetWire(AllocMaterial(&pool_)), nullptr);
    EXPECT_EQ(GetWire(world_), nullptr);
    EXPECT_EQ(GetWire(nullptr), nullptr);
}

TEST_F(RecordOpsTest, WireFlagWalksReachEveryShapeAndObject)
{
    // The pairs of values show which bits a walk touches: ResetWireProjection clears 0x13,
    // ResetWirePoints 0x1b, and SelectTree sets 0x20 and clears 0x10 when on but clears both when
    // off. The starting values have other bits set too, so a walk that clears too much fails as
    // well.
    struct Case {
        const char* what;
        void (*walk)(ObjectNode*);
        int32_t before, after;
    } cases[] = {
        {"ClearWireMark", ClearWireMark, 0x3f, 0x1f},
        {"ClearWireDrawn", ClearWireDrawn, 0x3f, 0x2f},
        {"ResetWireProjection", ResetWireProjection, 0x7f, 0x6c},
        {"ResetWirePoints", ResetWirePoints, 0x7f, 0x64},
        {"SelectTree on", [](ObjectNode* f) { SelectTree(f, 1); }, 0x1f, 0x2f},
        {"SelectTree off", [](ObjectNode* f) { SelectTree(f, 0); }, 0x3f, 0x0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemFreeAll(&pool_);
        world_ = AllocGlobal(&pool_);
        // A has a shape and a sub-object with its own shape, and E follows as a sibling, so a walk
        // that misses a level, a shape list or the next object leaves an old flag value behind.
        ObjectNode* a = Object(&world_->objects, "A", c.before);
        SphereShape* as = Sphere(a, c.before);
        ObjectNode* b = Object(&a->subObjects, "B", c.before);
        SphereShape* bs = Sphere(b, c.before);
        ObjectNode* e = Object(&world_->objects, "E", c.before);
        SphereShape* bare = Sphere(e, 0);
        bare->wire = nullptr;  // null wires are skipped
        c.walk(First());
        for (Node* n : std::vector<Node*>{a, as, b, bs, e})
            EXPECT_EQ(GetWire(n)->flags, c.after) << TypeName(n->kind);
    }
    ForgetWires(First());
    for (ObjectNode* o = First(); o; o = static_cast<ObjectNode*>(o->next.get()))
        EXPECT_EQ(o->wire.offset(), 0u);
    EXPECT_EQ(static_cast<ShapeNode*>(First()->shapes.first.get())->wire.offset(), 0u);
    EXPECT_EQ(static_cast<ObjectNode*>(First()->subObjects.first.get())->wire.offset(), 0u);
}

TEST_F(RecordOpsTest, NamesAreFoundWithoutCaseInPreOrder)
{
    EXPECT_EQ(StrCaseCmp("floor", "FLOOR"), 0);
    EXPECT_LT(StrCaseCmp("abc", "abd"), 0);
    EXPECT_GT(StrCaseCmp("abcd", "ABC"), 0) << "the longer text is greater";
    // Letters are folded before they are subtracted, so the result is 1 and not 'b' - 'A' = 33.
    EXPECT_EQ(StrCaseCmp("b", "A"), 'B' - 'A');

    ObjectNode* a = Object(&world_->objects, "Table");
    ObjectNode* nested = Object(&a->subObjects, "Floor");
    ObjectNode* top = Object(&world_->objects, "FLOOR");
    EXPECT_EQ(FindObjectByName(First(), "floor"), nested) << "sub-objects come before the next sibling";
    ListRemove(&a->subObjects, nested);
    EXPECT_EQ(FindObjectByName(First(), "floor"), top);
    EXPECT_EQ(FindObjectByName(First(), "flo"), nullptr);

    ListAddTail(&a->subObjects, nested);
    SphereShape* shape = Sphere(a, 0);
    ObjectNode* leaf = Object(&nested->subObjects, "Leaf");
    // Marking covers the object, its shapes and its sub-objects down to leaf, two levels below;
    // the return value is the object found, or null when no name matches.
    EXPECT_EQ(MarkObjectByName(First(), "TABLE", 1), a);
    EXPECT_TRUE(a->wire->flags & kWireMarked);
    EXPECT_TRUE(shape->wire->flags & kWireMarked);
    EXPECT_TRUE(nested->wire->flags & kWireMarked);
    EXPECT_TRUE(leaf->wire->flags & kWireMarked);
    EXPECT_FALSE(top->wire->flags & kWireMarked) << "siblings stay";
    EXPECT_EQ(MarkObjectByName(First(), "table", 0), a);
    EXPECT_FALSE(leaf->wire->flags & kWireMarked);
    EXPECT_EQ(MarkObjectByName(First(), "none", 1), nullptr);
}

TEST_F(RecordOpsTest, TransformShapeByKind)
{
    const Mat4 m = Scale2Move(10);  // p -> 2 p + (10, 0, 0)

    FlatShape* area = AllocFlatShape(&pool_, kShapeArea);
    area->base = {1, 1, 1};
    area->direction1 = {1, 0, 0};
    ASSERT_EQ(TransformShape(area, &m), 1);
    ExpectVec(area->base, 12, 2, 2);
    ExpectVec(area->direction1, 2, 0, 0);

    CSGSphereShape* sphere = AllocCSGSphere(&pool_, 0x50500002);
    sphere->centre = {0, 0, 1};
    sphere->radius = {0, 3, 0};
    ASSERT_EQ(TransformShape(sphere, &m), 1);
    ExpectVec(sphere->centre, 10, 0, 2);
    ExpectVec(sphere->radius, 0, 6, 0);

    TorusShape* torus = AllocTorus(&pool_, kShapeTorus);
    torus->base = {1, 0, 0};
    torus->direction3 = {0, 0, 1};
    // The ring and tube radii are plain numbers that the transform leaves at 50 and 10; the scale
    // shows in direction3, which doubles.
    torus->ringRadius = 50;
    torus->tubeRadius = 10;
    ASSERT_EQ(TransformShape(torus, &m), 1);
    ExpectVec(torus->base, 12, 0, 0);
    ExpectVec(torus->direction3, 0, 0, 2);
    EXPECT_EQ(torus->ringRadius, 50.0f);
    EXPECT_EQ(torus->tubeRadius, 10.0f);

    TriangleMesh* mesh = AllocTriangleMesh(&pool_, 2, 1);
    mesh->vertexCount = 2;
    mesh->triangleCount = 1;
    // The vertices follow at a fixed offset inside the record. v[0] is left zero by the allocation
    // and so lands on (10, 0, 0).
    auto* v = At<MeshVertex>(mesh, kMeshVerticesOffset);
    v[1].position = {1, 1, 1};
    v[1].normal = {0, 0, 1};
    ASSERT_EQ(TransformShape(mesh, &m), 1);
    ExpectVec(v[0].position, 10, 0, 0);
    ExpectVec(v[1].position, 12, 2, 2);
    ExpectVec(v[1].normal, 0, 0, 1);
    Vec3 kept = v[1].position;
    mesh->vertexCount = 40;  // damaged: more vertices than the record holds
    // The count is checked before a vertex is moved: v[1] keeps its place even though it lies
    // within the record.
    EXPECT_EQ(TransformShape(mesh, &m), 0);
    ExpectVec(v[1].position, kept.x, kept.y, kept.z);

    Mat4 bad = m;
    bad.m[3] = NAN;
    EXPECT_EQ(TransformShape(area, &bad), 0);
    ExpectVec(area->base, 12, 2, 2);
}

// A mesh moves each vertex exactly where MatApply puts the point, bit for
// bit, under a matrix with rotation, scale and translation; normals stay.
TEST_F(RecordOpsTest, MeshVerticesMoveAsMatApplyPoints)
{
    Mat4 m;
    MatRotateZ(nullptr, &m, {3, -1, 2}, 0.7);
    MatScaleAt(&m, &m, {1, 2, 3}, {1.3f, -0.7f, 2.1f});
    MatTranslate(&m, &m, {0.125f, -7.5f, 1e3f});
    m.m[8] = 0.3f;  // a shear into z as well
    // 97 is not a multiple of 2, 4 or 8, so a loop that takes vertices in groups also has to get
    // the leftover ones right.
    constexpr int32_t kVertices = 97;
    TriangleMesh* mesh = AllocTriangleMesh(&pool_, kVertices, 1);
    mesh->vertexCount = kVertices;
    mesh->triangleCount = 1;
    auto* v = At<MeshVertex>(mesh, kMeshVerticesOffset);
    std::vector<Vec3> expected(kVertices);
    for (int32_t i = 0; i < kVertices; ++i) {
        v[i].position = {0.37f * i - 11, 1e4f / (i + 1), std::sin(0.1f * i) * 300};
        v[i].normal = {0, 1, 0};
        MatApply(&m, &v[i].position, &expected[i], 1);
    }
    ASSERT_EQ(TransformShape(mesh, &m), 1);
    for (int32_t i = 0; i < kVertices; ++i) {
        EXPECT_EQ(std::memcmp(&v[i].position, &expected[i], sizeof(Vec3)), 0) << i;
        ExpectVec(v[i].normal, 0, 1, 0);
    }
}

TEST_F(RecordOpsTest, CopiedSplineRotationMovesItsOwnPoints)
{
    SplineRotationShape* source = AllocSplineRotation(&pool_, 4, 0x5000000c);
    source->profile.count = 4;
    source->profile.stride = 1;
    auto* sp = At<Vec3>(source, kSplineRotationPointsOffset);
    for (int i = 0; i < 4; ++i)
        sp[i] = {static_cast<float>(i), 0, 0};
    source->axisPoint = {0, 0, 0};
    source->axisDirection = {0, 0, 1};
    // The copied curve pointers still lead to source, so TransformShape has to point them at the
    // copy first; otherwise sp would move and cp would stay.
    SplineRotationShape* copy = CopyOf(&pool_, source);
    const Mat4 m = Scale2Move(10);
    ASSERT_EQ(TransformShape(copy, &m), 1);
    auto* cp = At<Vec3>(copy, kSplineRotationPointsOffset);
    for (int i = 0; i < 4; ++i) {
        ExpectVec(sp[i], static_cast<float>(i), 0, 0);
        ExpectVec(cp[i], 10.0f + 2 * i, 0, 0);
    }
    ExpectVec(copy->axisPoint, 10, 0, 0);
    ExpectVec(copy->axisDirection, 0, 0, 2);
    EXPECT_EQ(reinterpret_cast<char*>(copy->profile.points.get()), reinterpret_cast<char*>(cp));
    EXPECT_EQ(copy->profile.knots.get(), copy->knotArray);
    // Space was allocated for 4 points, so a count of 5 would run past the record. The refusal
    // leaves cp[0] at (10, 0, 0).
    copy->profile.count = 5;  // more points than the record holds
    EXPECT_EQ(TransformShape(copy, &m), 0);
    ExpectVec(cp[0], 10, 0, 0);
}

TEST_F(RecordOpsTest, CopiedRecordsAreReBased)
{
    SpotLight* spot = CopyOf(&pool_, AllocSpotLight(&pool_));
    SplineSurfaceShape* surface = CopyOf(&pool_, AllocSplineSurface(&pool_, 3, 0x5000000f));
    SplineRotationShape* curve = CopyOf(&pool_, AllocSplineRotation(&pool_, 3, 0x5000000b));
    TrackNode* track = CopyOf(&pool_, AllocAnimationTrack(&pool_, kKindTrackScale));
    VertexArray* path = AllocVertexArray(&pool_, 4, 6);
    // A track's points live in a separate VertexArray on its paths list, its knots in the track
    // itself. The path is linked before RebaseCurves runs, so that the points pointer can be led
    // into it.
    ListAddTail(&track->paths, path);
    Material* other = AllocMaterial(&pool_);
    const Material before = *other;
    for (Node* n : std::vector<Node*>{spot, surface, curve, track, other})
        RebaseCurves(n);
    // Literal byte offsets pin the record layout, so moving a field breaks these lines. In the
    // surface the two knot arrays start at 216 and 476 and the points at 736, 260 bytes apart.
    EXPECT_EQ(Bytes(spot->profile.points.get()), Bytes(spot) + 380);
    EXPECT_EQ(Bytes(spot->profile.knots.get()), Bytes(spot) + 120);
    EXPECT_EQ(Bytes(surface->curveV.points.get()), Bytes(surface) + 736);
    EXPECT_EQ(Bytes(surface->curveV.knots.get()), Bytes(surface) + 476);
    EXPECT_EQ(Bytes(surface->curveU.knots.get()), Bytes(surface) + 216);
    EXPECT_EQ(Bytes(curve->profile.points.get()), Bytes(curve) + 440);
    EXPECT_EQ(Bytes(track->path.points.get()), Bytes(path) + 36);
    EXPECT_EQ(Bytes(track->path.knots.get()), Bytes(track) + 248);
    EXPECT_EQ(std::memcmp(&before, other, sizeof before), 0);
}

TEST_F(RecordOpsTest, SplineSurfaceTransformFollowsBothStrides)
{
    SplineSurfaceShape* s = AllocSplineSurface(&pool_, 4, 0x5000000e);
    // Room is made for 4 by 4 points but only 3 by 2 are in use. Point (i, j) lies at j * 4 + i,
    // so 6 of the 16 points double and the others keep 1.
    s->curveU.count = 3;
    s->curveV.count = 2;
    auto* p = At<Vec3>(s, kSplineSurfaceNetOffset);
    for (int i = 0; i < 16; ++i)
        p[i] = {1, 1, 1};
    SplineSurfaceShape* copy = CopyOf(&pool_, s);
    const Mat4 m = Scale2Move(0);
    ASSERT_EQ(TransformShape(copy, &m), 1);
    auto* q = At<Vec3>(copy, kSplineSurfaceNetOffset);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            bool inNet = i < 3 && j < 2;
            EXPECT_EQ(q[j * 4 + i].x, inNet ? 2.0f : 1.0f) << i << "," << j;
            EXPECT_EQ(p[j * 4 + i].x, 1.0f);
        }
    EXPECT_EQ(copy->curveV.points.get(), copy->curveU.points.get());
    // With a stride of 20 the second row would start at index 20, beyond the 16 points held.
    copy->curveV.stride = 20;  // rows beyond the net
    EXPECT_EQ(TransformShape(copy, &m), 0);
}

TEST_F(RecordOpsTest, TransformMarkedMovesOnlyMarkedObjectsAndShapes)
{
    // The parent's own mark is missing: that keeps its marked shape in place, but the walk still
    // goes down to the marked child.
    ObjectNode* parent = Object(&world_->objects, "parent", 0);
    SphereShape* parentShape = Sphere(parent, kWireMarked);
    ObjectNode* child = Object(&parent->subObjects, "child", kWireMarked | 0x1f);
    SphereShape* marked = Sphere(child, kWireMarked | 0x1f);
    SphereShape* unmarked = Sphere(child, 0);
    ObjectNode* empty = Object(&world_->objects, "empty", kWireMarked);
    ObjectNode* text = Object(&world_->objects, "text", kWireMarked);
    text->objectFlags = kObjectText;
    ObjectNode* csg = AllocCSGObject(&pool_, 1, "csg");
    csg->wire = NewWire(kWireMarked);
    ListAddTail(&world_->objects, csg);
    CSGSphereShape* csgShape = AllocCSGSphere(&pool_, 0x50500002);
    csgShape->centre = {1, 2, 3};
    csgShape->wire = NewWire(kWireMarked);
    ListAddTail(&csg->shapes, csgShape);

    const Mat4 m = Scale2Move(10);
    TransformMarked(First(), &m);
    ExpectVec(parentShape->centre, 1, 2, 3);  // the parent is not marked
    EXPECT_EQ(std::memcmp(&parent->matrix, &kIdentity, sizeof(Mat4)), 0);
    ExpectVec(marked->centre, 12, 4, 6);
    ExpectVec(unmarked->centre, 1, 2, 3);
    EXPECT_EQ(std::memcmp(&child->matrix, &m, sizeof(Mat4)), 0);
    // 0x1f without 0x1b leaves 0x04, the kWireEdges bit, next to the mark.
    EXPECT_EQ(child->wire->flags, kWireMarked | kWireEdges) << "0x1b cleared";
    EXPECT_EQ(marked->wire->flags, kWireMarked | kWireEdges);
    EXPECT_EQ(std::memcmp(&empty->matrix, &kIdentity, sizeof(Mat4)), 0) << "no shapes, not a text object";
    EXPECT_EQ(std::memcmp(&text->matrix, &m, sizeof(Mat4)), 0);
    EXPECT_TRUE(MatIsZero(&csg->matrix)) << "a zero matrix stays zero";
    ExpectVec(csgShape->centre, 12, 4, 6);  // its shapes move all the same

    Mat4 bad = m;
    bad.m[0] = INFINITY;
    TransformMarked(First(), &bad);
    EXPECT_EQ(std::memcmp(&child->matrix, &m, sizeof(Mat4)), 0);
    ExpectVec(marked->centre, 12, 4, 6);
}

// A world's worth of mesh points, moved an object a core: every marked
// object's matrix and meshes as TransformObject moves them one by one, bit
// for bit, marked sub-objects of unmarked parents included; the rest stays.
TEST_F(RecordOpsTest, TransformMarkedOfManyPointsMovesEachObjectAsAlone)
{
    constexpr int32_t kVertices = 1500;
    std::vector<ObjectNode*> objects;
    std::vector<TriangleMesh*> meshes;
    for (int i = 0; i < 40; ++i) {
        // Indexes divisible by 3, except 0, go under the object before them, and those divisible
        // by 4 are unmarked. So object 9 is marked below the unmarked object 8, and 30 marked
        // objects give 45000 points to move.
        ObjectNode* parent = objects.empty() || i % 3 ? nullptr : objects[static_cast<size_t>(i - 1)];
        ObjectNode* o = Object(parent ? &parent->subObjects : &world_->objects, "o", i % 4 ? kWireMarked : 0);
        TriangleMesh* mesh = AllocTriangleMesh(&pool_, kVertices, 1);
        mesh->vertexCount = kVertices;
        mesh->wire = NewWire(kWireMarked);
        auto* v = At<MeshVertex>(mesh, kMeshVerticesOffset);
        for (int32_t k = 0; k < kVertices; ++k)
            v[k].position = {k * 0.37f + i, k * -1.1f, 1.0f / (k + 1)};
        ListAddTail(&o->shapes, mesh);
        objects.push_back(o);
        meshes.push_back(mesh);
    }
    auto positions = [&](size_t i) {
        auto* v = At<MeshVertex>(meshes[i], kMeshVerticesOffset);
        std::vector<float> p;
        for (int32_t k = 0; k < kVertices; ++k)
            p.insert(p.end(), {v[k].position.x, v[k].position.y, v[k].position.z});
        return p;
    };
    Mat4 m;
    MatRotateZ(nullptr, &m, {3, 4, 5}, 0.7f);
    std::vector<std::vector<float>> expected;
    std::vector<Mat4> matrices;
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::vector<float> before = positions(i);
        const Mat4 matrix = objects[i]->matrix;
        // TransformObject takes one object at a time and supplies the reference. Marked objects
        // must differ from before and unmarked ones must not, which rules out a reference in which
        // nothing moved.
        if (objects[i]->wire->flags & kWireMarked)
            TransformObject(objects[i], &m);
        expected.push_back(positions(i));
        EXPECT_EQ(expected.back() != before, (objects[i]->wire->flags & kWireMarked) != 0) << "object " << i;
        matrices.push_back(objects[i]->matrix);
        // Back as it was, for TransformMarked.
        auto* v = At<MeshVertex>(meshes[i], kMeshVerticesOffset);
        // The points are restored from the flat copy, three floats a vertex, and the matrix after
        // them, so that TransformMarked starts from the same input as the reference.
        for (int32_t k = 0; k < kVertices; ++k)
            v[k].position = {before[3 * k], before[3 * k + 1], before[3 * k + 2]};
        objects[i]->matrix = matrix;
    }
    TransformMarked(First(), &m);
    for (size_t i = 0; i < objects.size(); ++i) {
        ASSERT_EQ(positions(i), expected[i]) << "object " << i;
        EXPECT_EQ(std::memcmp(&objects[i]->matrix, &matrices[i], sizeof(Mat4)), 0) << "object " << i;
    }
}

// Nesting as a text such as "A{B{C},D},E", with the depth of every object.
std::string Shape(ObjectNode* first)
{
    std::string s;
    for (ObjectNode* o = first; o; o = static_cast<ObjectNode*>(o->next.get())) {
        // s is empty only before the first sibling, so commas stand between siblings; the
        // recursive call starts a string of its own inside the braces.
        if (!s.empty())
            s += ",";
        s += o->name;
        // The low 16 bits of kind hold the depth.
        s += std::to_string(o->kind & 0xffff);
        if (o->subObjects.first)
            s += "{" + Shape(static_cast<ObjectNode*>(o->subObjects.first.get())) + "}";
    }
    return s;
}

TEST_F(RecordOpsTest, RebuildHierarchyNestsByDepthAndLosesNothing)
{
    // An object goes under the nearest earlier one with a smaller stored depth, or to the top
    // level if there is none, and its depth is then rewritten to its real level. In {1, 3, 2} B
    // has 3 and C has 2, so both end up under A at level 2.
    struct Case {
        std::vector<int32_t> depths;
        const char* nested;
    } cases[] = {
        {{1, 2, 3, 2, 1}, "A1{B2{C3},D2},E1"},
        {{1, 1, 1}, "A1,B1,C1"},
        {{2, 1}, "A1,B1"},  // starts deeper than a later object: both at top level
        {{3, 2, 1, 2}, "A1,B1,C1{D2}"},
        {{1, 3, 2}, "A1{B2,C2}"},
        {{0, 1}, "A1{B2}"},
    };
    for (const auto& c : cases) {
        MemFreeAll(&pool_);
        world_ = AllocGlobal(&pool_);
        std::string name = "A";
        for (int32_t d : c.depths) {
            Object(&world_->objects, name.c_str(), 0, d);
            name[0]++;
        }
        RebuildHierarchy(world_);
        EXPECT_EQ(Shape(First()), c.nested);
    }
}

TEST_F(RecordOpsTest, DepthsThenRebuildKeepTheTree)
{
    ObjectNode* a = Object(&world_->objects, "A");
    ObjectNode* b = Object(&a->subObjects, "B");
    Object(&b->subObjects, "C");
    Object(&a->subObjects, "D");
    Object(&world_->objects, "E");
    // The objects were made with depth 1 regardless of nesting, so the true levels have to be
    // written first; the rebuild has nothing else to go by once the lists are flat.
    SetObjectDepths(First(), 1);
    const std::string before = Shape(First());
    EXPECT_EQ(before, "A1{B2{C3},D2},E1");
    // Flatten in pre-order, as a loaded file stands before its nesting is rebuilt.
    std::vector<Node*> order;
    // Collected first and relinked afterwards, because changing the lists during the walk would
    // alter what it visits. The class test leaves out other nodes.
    WalkTree(&world_->objects, [](ListHead*, Node* n, void* u) {
        if (KindClass(n->kind) == kClassObject)
            static_cast<std::vector<Node*>*>(u)->push_back(n);
    }, &order);
    ListInit(&world_->objects);
    for (Node* n : order) {
        ListInit(&static_cast<ObjectNode*>(n)->subObjects);
        ListAddTail(&world_->objects, n);
    }
    ASSERT_EQ(order.size(), 5u);
    RebuildHierarchy(world_);
    EXPECT_EQ(Shape(First()), before);
}

TEST_F(RecordOpsTest, DeepDepthSequencesStayBoundedAndComplete)
{
    const int n = 2000;
    for (int i = 1; i <= n; ++i)
        Object(&world_->objects, "x", 0, i);
    // Depths 1 to 2000 ask for one chain of 2000 levels. Nesting stops at 256, so 255 objects sit
    // one to a level and the other 1745 share the last.
    RebuildHierarchy(world_);
    int count = 0, deepest = 0;
    struct Walk {
        static void Go(ObjectNode* o, int depth, int& count, int& deepest)
        {
            for (; o; o = static_cast<ObjectNode*>(o->next.get())) {
                ++count;
                deepest = std::max(deepest, depth);
                EXPECT_EQ(o->kind & 0xffff, depth);
                Go(static_cast<ObjectNode*>(o->subObjects.first.get()), depth + 1, count, deepest);
            }
        }
    };
    Walk::Go(First(), 1, count, deepest);
    EXPECT_EQ(count, n);
    EXPECT_EQ(deepest, 256) << "objects below the deepest level stay at it";
}

TEST_F(RecordOpsTest, CameraAndLightTransforms)
{
    const Mat4 m = Scale2Move(10);
    CameraPosition* cam = AllocCameraPosition(&pool_, "c");
    cam->eye = {1, 0, 0};
    cam->viewPoint = {0, 1, 0};
    cam->right = {1, 0, 0};
    cam->up = {0, 0, 1};
    // eye and viewPoint move as points, right and up as directions, which come out at length 2 and
    // are not normalised.
    TransformCamera(cam, &m);
    ExpectVec(cam->eye, 12, 0, 0);
    ExpectVec(cam->viewPoint, 10, 2, 0);
    ExpectVec(cam->right, 2, 0, 0);
    ExpectVec(cam->up, 0, 0, 2);

    world_->eye = {0, 0, 1};
    world_->cameraUp = {0, 1, 0};
    TransformWorldCamera(world_, &m);
    ExpectVec(world_->eye, 10, 0, 2);
    ExpectVec(world_->cameraUp, 0, 2, 0);

    SpotLight* spot = AllocSpotLight(&pool_);
    spot->position = {1, 1, 1};
    spot->spotDirection = {0, 0, -1};
    TransformLight(spot, &m);
    ExpectVec(spot->position, 12, 2, 2);
    ExpectVec(spot->spotDirection, 0, 0, -2);
    PointLight* point = AllocPointLight(&pool_);
    point->position = {1, 0, 0};
    std::strcpy(point->name, "lamp");  // the name lies where a spot keeps its fields
    // Only a spot's direction may be touched: handling this light as a spot would transform the
    // bytes of its name.
    TransformLight(point, &m);
    ExpectVec(point->position, 12, 0, 0);
    EXPECT_STREQ(point->name, "lamp");
}

} // namespace
