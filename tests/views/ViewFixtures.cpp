/*
 * Builds small model worlds for the view tests out of real records. Each Add method allocates a
 * record from the world's pool, appends it to the list of its owner through Link and then fills in
 * what the tests need. The world owns all of these records and releases them together, so a test
 * keeps plain pointers and frees none of them.
 */
#include "ViewFixtures.h"

#include <cmath>
#include <stdexcept>

#include "model/Constructors.h"

namespace views_test {

// The single place where a failed allocation is caught: a null record throws, so callers can use
// the result without a check. Appending at the tail keeps list order equal to the order of the Add
// calls.
template <typename T>
T* TestWorld::Link(ListHead* list, T* record)
{
    if (!record)
        throw std::runtime_error("test record not made");
    ListAddTail(list, record);
    return record;
}

TestWorld::TestWorld() : root(AllocGlobal(&pool))
{
    if (!root)
        throw std::runtime_error("test world not made");
}

TestWorld::~TestWorld() { MemFreeAll(&pool); }

void SetVec(Vec3* v, float x, float y, float z) { *v = {x, y, z}; }

ObjectNode* TestWorld::AddObject(const char* name, ObjectNode* parent)
{
    // The low 16 bits of an object's kind hold its depth. A top object gets 1, its sub-object 2,
    // and so on.
    const int32_t depth = parent ? (parent->kind & 0xffff) + 1 : 1;
    return Link(parent ? &parent->subObjects : &root->objects, AllocObject(&pool, depth, name));
}

ShapeNode* TestWorld::NewShape(ObjectNode* object, KindCode kind)
{
    ShapeNode* s = nullptr;
    // Only the low 16 bits choose the record type: 0x50000006 is looked up as 6.
    switch (const int32_t number = kind & 0xffff) {
    case kShapeArea:
    case kShapeDisk: s = AllocFlatShape(&pool, number); break;
    case kShapeSphere: s = AllocSphere(&pool, kind); break;
    case kShapeTorus: s = AllocTorus(&pool, number); break;
    // No allocator is called with this kind. The record is made as a box and its kind is then
    // overwritten, so it has a box's size under the switched-off kind.
    case kShapeSwitchedOff:
        s = AllocSolidShape(&pool, kShapeBox);
        if (s)
            s->kind = kind;
        break;
    default: s = AllocSolidShape(&pool, number); break;
    }
    return Link(&object->shapes, s);
}

ShapeNode* TestWorld::AddRawShape(ObjectNode* object, KindCode kind, int32_t size)
{
    // The size goes unchanged into both the allocation and the node header, which is how a record
    // gets a size that does not fit its kind.
    auto* s = static_cast<ShapeNode*>(MemAlloc(&pool, static_cast<uint32_t>(size)));
    InitNode(s, kind, size);
    return Link(&object->shapes, s);
}

Node* TestWorld::NewCondition(ShapeNode* shape, KindCode kind)
{
    // The combination bits are split off and passed on separately, while the low byte picks the
    // type. The polygon allocator takes the whole kind instead.
    const int32_t combination = kind & kConditionAndNot;
    Node* c = nullptr;
    switch (kind & 0xff) {
    case kConditionRectangle: c = AllocRectangleCondition(&pool, combination); break;
    case kConditionCircle: c = AllocCircleCondition(&pool, combination); break;
    case kConditionSegment: c = AllocSegmentCondition(&pool, combination); break;
    case kConditionTexture: c = AllocTextureCondition(&pool, combination); break;
    case kConditionTextureWrap: c = AllocTextureWrapCondition(&pool, combination); break;
    case kConditionEllipse: c = AllocEllipseCondition(&pool, combination); break;
    default: c = AllocPolygonCondition(&pool, kind); break;
    }
    return Link(&shape->conditions, c);
}

TriangleMesh* TestWorld::AddMesh(ObjectNode* object, int32_t vertices, int32_t triangles)
{
    TriangleMesh* m = Link(&object->shapes, AllocTriangleMesh(&pool, vertices, triangles));
    // The counts say the mesh is full, but the vertices and triangles themselves are left to the
    // caller.
    m->vertexCount = vertices;
    m->triangleCount = triangles;
    return m;
}

namespace {

// Gives the knots 0, 1, 2 and so on, without repeats at the ends. A curve of degree 3 with n
// points uses n + 4 knots, so 9 for n = 5; the rest of the array is filled as well.
void UniformOpen(SplineCurve* c, int32_t n, int32_t steps, float* knots)
{
    c->count = n;
    c->degree = 3;
    c->steps = steps;
    c->knotCount = n + 4;
    for (int32_t i = 0; i < kSplineKnotCapacity; ++i)
        knots[i] = static_cast<float>(i);
}

} // namespace

SplineSurfaceShape* TestWorld::AddSurface(ObjectNode* object, int32_t n, int32_t steps, KindCode kind)
{
    SplineSurfaceShape* s = Link(&object->shapes, AllocSplineSurface(&pool, n, kind));
    UniformOpen(&s->curveU, n, steps, s->knotsU);
    UniformOpen(&s->curveV, n, steps, s->knotsV);
    // The n x n net lies behind the record, row by row. Its height varies so the surface is not
    // flat: i = 2, j = 4 gives (20, 40, 8 % 7 = 1).
    auto* p = At<Vec3>(s, kSplineSurfaceNetOffset);
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            p[j * n + i] = {10.0f * i, 10.0f * j, static_cast<float>((i * j) % 7)};
    return s;
}

SplineRotationShape* TestWorld::AddProfile(ObjectNode* object, int32_t n, int32_t steps, KindCode kind)
{
    SplineRotationShape* s = Link(&object->shapes, AllocSplineRotation(&pool, n, kind));
    UniformOpen(&s->profile, n, steps, s->knotArray);
    auto* p = At<Vec3>(s, kSplineRotationPointsOffset);
    // x stays between 10 and 30 and so never reaches zero, while z rises by 10 a point; the first
    // point is (30, 0, 0).
    for (int32_t i = 0; i < n; ++i)
        p[i] = {static_cast<float>(20 + 10 * std::cos(i)), 0, 10.0f * i};
    s->axisDirection = {0, 0, 1};
    return s;
}

} // namespace views_test
