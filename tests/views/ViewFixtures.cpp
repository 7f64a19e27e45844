#include "ViewFixtures.h"

#include <cmath>
#include <cstring>

namespace views_test {

TestWorld::TestWorld()
{
    root = static_cast<GlobalNode*>(MemAlloc(&pool, sizeof(GlobalNode)));
    InitNode(root, kKindGlobal, sizeof(GlobalNode));
    root->objects.listClass = kClassObject;
    root->lights.listClass = kClassLight;
    root->specials.listClass = kClassSpecial;
}

TestWorld::~TestWorld() { MemFreeAll(&pool); }

void SetVec(Vec3* v, float x, float y, float z) { *v = {x, y, z}; }

ObjectNode* TestWorld::AddObject(const char* name, ObjectNode* parent)
{
    auto* o = static_cast<ObjectNode*>(MemAlloc(&pool, sizeof(ObjectNode)));
    InitNode(o, kClassObject | (parent ? (parent->kind & 0xffff) + 1 : 1), sizeof(ObjectNode));
    o->textOffset = kObjectTextOffset;
    o->shapes.listClass = kClassShape;
    o->subObjects.listClass = kClassObject;
    std::strncpy(o->name, name, kObjectNameSize - 1);
    ListAddTail(parent ? &parent->subObjects : &root->objects, o);
    return o;
}

ShapeNode* TestWorld::NewShape(ObjectNode* object, KindCode kind, int32_t size)
{
    auto* s = static_cast<ShapeNode*>(MemAlloc(&pool, static_cast<uint32_t>(size)));
    InitNode(s, kind, size);
    s->bumps.listClass = kClassBump;
    s->conditions.listClass = kClassCondition;
    s->materials.listClass = kClassMaterial;
    ListAddTail(&object->shapes, s);
    return s;
}

Node* TestWorld::NewCondition(ShapeNode* shape, KindCode kind, int32_t size)
{
    auto* c = static_cast<Node*>(MemAlloc(&pool, static_cast<uint32_t>(size)));
    InitNode(c, kind, size);
    ListAddTail(&shape->conditions, c);
    return c;
}

TriangleMesh* TestWorld::AddMesh(ObjectNode* object, int32_t vertices, int32_t triangles)
{
    auto* m = AddShape<TriangleMesh>(object, 0x50000008, 176 + 24 * (vertices + triangles));
    m->vertexCount = vertices;
    m->triangleCount = triangles;
    return m;
}

namespace {

void UniformOpen(SplineCurve* c, int32_t n, int32_t steps, int32_t stride, int32_t capacity, float* knots)
{
    c->count = n;
    c->degree = 3;
    c->steps = steps;
    c->pointCapacity = capacity;
    c->knotCapacity = kSplineKnotCapacity;
    c->stride = stride;
    c->knotCount = n + 4;
    for (int32_t i = 0; i < kSplineKnotCapacity; ++i)
        knots[i] = static_cast<float>(i);
}

} // namespace

SplineSurfaceShape* TestWorld::AddSurface(ObjectNode* object, int32_t n, int32_t steps, KindCode kind)
{
    auto* s = AddShape<SplineSurfaceShape>(object, kind, 736 + 12 * n * n);
    UniformOpen(&s->curveU, n, steps, 1, n, s->knotsU);
    UniformOpen(&s->curveV, n, steps, n, n, s->knotsV);
    auto* p = At<Vec3>(s, kSplineSurfaceNetOffset);
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            p[j * n + i] = {10.0f * i, 10.0f * j, static_cast<float>((i * j) % 7)};
    return s;
}

SplineRotationShape* TestWorld::AddProfile(ObjectNode* object, int32_t n, int32_t steps, KindCode kind)
{
    auto* s = AddShape<SplineRotationShape>(object, kind, 440 + 12 * n);
    UniformOpen(&s->profile, n, steps, 1, n, s->knotArray);
    auto* p = At<Vec3>(s, kSplineRotationPointsOffset);
    for (int32_t i = 0; i < n; ++i)
        p[i] = {static_cast<float>(20 + 10 * std::cos(i)), 0, 10.0f * i};
    s->axisDirection = {0, 0, 1};
    return s;
}

} // namespace views_test
