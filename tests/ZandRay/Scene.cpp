/*
 * Builds scene trees for the ray tracing tests directly as raw records, writing fields at fixed
 * offsets. Every node comes from Record, which allocates it in the scene's pool; the other
 * builders set up its list heads and fields and hang it at the tail of its owner's list. Trees
 * therefore grow from the root down: Global, then Object, then shapes, then materials and
 * conditions.
 */
#include "Scene.h"

#include "ZandRay/Prepare.h"
#include "model/Log.h"
#include "model/Services.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace raytest {
namespace {

// Without an owner the node stays unattached, but it still belongs to the pool.
void Append(Node* owner, uint32_t headOffset, Node* n)
{
    if (owner)
        model::ListAddTail(HeadAt(owner, headOffset), n);
}

// Sets up consecutive list heads, 12 bytes apart from offset 20, so three classes land at 20, 32
// and 44. The order of the classes decides which head gets which.
void Classes(Node* n, std::initializer_list<int32_t> classes)
{
    uint32_t off = 20;
    for (int32_t c : classes) {
        model::ListInit(HeadAt(n, off))->listClass = c;
        off += 12;
    }
}

}  // namespace

Scene::Scene() {}
// Frees all nodes at once, so no node pointer may be used after its Scene is gone.
Scene::~Scene() { model::MemFreeAll(&pool); }

Node* Scene::Record(int32_t kind, int32_t size, int32_t textOffset)
{
    auto* n = static_cast<Node*>(model::MemAlloc(&pool, static_cast<uint32_t>(size)));
    model::InitNode(n, kind, size);
    n->textOffset = textOffset;
    return n;
}

Node* Scene::Global(int32_t kind)
{
    Node* g = Record(kind, global::kSize, global::kBgName);
    Classes(g, {0x60000000, 0x72000000, 0x7f000000});
    F<int32_t>(g, global::kTraceDepth) = 5;
    F<float>(g, global::kMinLength) = 0.001f;
    F<int32_t>(g, global::kBgKind) = 2;
    return g;
}

Node* Scene::Object(Node* parent, Vec3 origin, Vec3 size, bool csg)
{
    Node* o = Record(0x60000001, object::kSize, object::kName);
    Classes(o, {csg ? kCSGClass : kShapeClass, kObjectClass});
    F<Vec3>(o, object::kBoxOrigin) = origin;
    F<Vec3>(o, object::kBoxSize) = size;
    std::strcpy(model::At<char>(o, object::kName), "object");
    // An object placed inside another object goes into that one's list of subobjects; under any
    // other parent it goes into the list of the root.
    if (parent)
        Append(parent, model::KindClass(parent->kind) == kObjectClass ? object::kSubObjects : global::kObjects, o);
    return o;
}

Node* Scene::Shape(Node* object, int32_t kind)
{
    // Kinds not listed below keep 152 bytes. The size must cover every field that Sphere, Flat,
    // Solid or Torus writes afterwards.
    int32_t size = 152;
    switch (kind) {
    case kSphere: size = 140; break;
    case kCSGSphere: size = 148; break;
    case kCylinder: case kCone: case kEllipsoid: case kBox: size = 216; break;
    case kCSGCylinder: case kCSGCone: case kCSGEllipsoid: case kCSGBox: size = 248; break;
    case kTorus: size = 232; break;
    case kCSGTorus: size = 264; break;
    default: break;
    }
    Node* s = Record(kind, size);
    Classes(s, {0x28000000, 0x30000000, 0x40000000});
    Append(object, object::kShapes, s);
    return s;
}

Node* Scene::Material(Node* shape, Color diffuse, float reflection, float transparency, float refraction,
                      float exponent)
{
    Node* m = Record(kMaterial, 92);
    F<Color>(m, 24) = diffuse;
    F<Color>(m, 40) = diffuse;
    F<Color>(m, 56) = Color{0, 0, 0, 0};
    F<float>(m, 72) = reflection;
    F<float>(m, 76) = transparency;
    F<float>(m, 80) = refraction;
    F<float>(m, 84) = exponent;
    Append(shape, shape::kMaterials, m);
    return m;
}

Node* Scene::Condition(Node* shape, int32_t kind, std::initializer_list<float> fields)
{
    // The low 14 bits of the kind select the record size and, below, where the float fields begin.
    int32_t number = kind & 0x3fff;
    int32_t size = number == 1 ? 44 : number == 2 ? 36 : number == 4 ? 48 : number == 9 ? 56 : 52;
    if (number == 7)
        size = 152;
    if (number == 8)
        size = 144;
    Node* c = Record(kind, size);
    uint32_t off = number >= 7 && number <= 8 ? 32 : 24;
    for (float f : fields) {
        F<float>(c, off) = f;
        off += 4;
    }
    // Four floats from offset 24 end at 40, where a fifth would go. When it is not given, that
    // place gets the integer 1.
    if (number == 1 && fields.size() < 5)
        F<int32_t>(c, 40) = 1;
    Append(shape, shape::kConditions, c);
    return c;
}

Node* Scene::Light(Node* root, int32_t kind, Vec3 position, float intensity)
{
    // The text offsets leave 128 bytes at the end of each record: 188 - 60, 196 - 68 and 892 -
    // 764.
    int32_t size = kind == kPointLight ? 188 : kind == kAreaLight ? 196 : 892;
    int32_t text = kind == kPointLight ? 60 : kind == kAreaLight ? 68 : 764;
    Node* l = Record(kind, size, text);
    F<Vec3>(l, light::kPosition) = position;
    F<Color>(l, light::kColor) = Color{1, 1, 1, 1};
    F<float>(l, light::kIntensity) = intensity;
    Append(root, global::kLights, l);
    return l;
}

Node* Scene::Sphere(Node* object, Vec3 centre, float r, int32_t kind)
{
    Node* s = Shape(object, kind);
    F<Vec3>(s, shape::kBase) = centre;
    // The radius is stored as a vector of length r along x.
    F<Vec3>(s, shape::kRadiusVec) = Vec3{r, 0, 0};
    return s;
}

Node* Scene::Flat(Node* object, int32_t kind, Vec3 base, Vec3 d1, Vec3 d2)
{
    Node* s = Shape(object, kind);
    F<Vec3>(s, shape::kBase) = base;
    F<Vec3>(s, shape::kDir1) = d1;
    F<Vec3>(s, shape::kDir2) = d2;
    return s;
}

Node* Scene::Solid(Node* object, int32_t kind, Vec3 base, Vec3 a1, Vec3 a2, Vec3 a3)
{
    Node* s = Shape(object, kind);
    F<Vec3>(s, shape::kQBase) = base;
    F<Vec3>(s, shape::kA1) = a1;
    F<Vec3>(s, shape::kA2) = a2;
    F<Vec3>(s, shape::kA3) = a3;
    return s;
}

Node* Scene::Torus(Node* object, Vec3 base, float ring, float tube, int32_t kind)
{
    // The axes are fixed unit vectors, so the torus always lies in the xy plane and its size comes
    // from ring and tube alone.
    Node* s = Solid(object, kind, base, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    F<float>(s, shape::kRing) = ring;
    F<float>(s, shape::kTube) = tube;
    return s;
}

Node* Scene::Mesh(Node* object, int32_t vertices, int32_t triangles)
{
    // Vertices and triangles share one record with the header, 24 bytes each: 70 vertices and 120
    // triangles need 176 + 24 * 190 = 4736 bytes. The caller fills them in.
    Node* m = Record(kMesh, 176 + 24 * (vertices + triangles));
    Classes(m, {0x28000000, 0x30000000, 0x40000000});
    F<int32_t>(m, mesh::kVertices) = vertices;
    F<int32_t>(m, mesh::kTriangles) = triangles;
    Append(object, object::kShapes, m);
    return m;
}

void ResetTrace()
{
    model::SetLogPath(::testing::TempDir() + "/ray-tests-" + std::to_string(getpid()) + ".log");  // one log a test process
    gTrace = TraceState{};
    // The full reset has to come first, or it would wipe the minimum distance set next.
    gRender = RenderSettings{};
    gRender.minimumDistance = 0.001f;
    model::SetRandomSeed(1);
}

}  // namespace raytest
