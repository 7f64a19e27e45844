// Small worlds for the tracer tests: records built by size and kind in a
// test pool, with their child list classes set as the records want them.
#pragma once

#include <cstring>
#include <initializer_list>

#include "ZandRay/Fields.h"
#include "ZandRay/Trace.h"
#include "model/Pool.h"

namespace raytest {

using namespace ray;

struct Scene {
    model::Pool pool;
    Scene();
    ~Scene();

    Node* Record(int32_t kind, int32_t size, int32_t textOffset = 0);
    Node* Global(int32_t kind = 0x7ff02002);
    Node* Object(Node* parent, Vec3 origin, Vec3 size, bool csg = false);
    Node* Shape(Node* object, int32_t kind);
    Node* Material(Node* shape, Color diffuse, float reflection = 0, float transparency = 0, float refraction = 1,
                   float exponent = 100000);
    Node* Condition(Node* shape, int32_t kind, std::initializer_list<float> fields);
    Node* Light(Node* root, int32_t kind, Vec3 position, float intensity);

    Node* Sphere(Node* object, Vec3 centre, float r, int32_t kind = kSphere);
    Node* Flat(Node* object, int32_t kind, Vec3 base, Vec3 d1, Vec3 d2);
    Node* Solid(Node* object, int32_t kind, Vec3 base, Vec3 a1, Vec3 a2, Vec3 a3);
    Node* Torus(Node* object, Vec3 base, float ring, float tube, int32_t kind = kTorus);
    Node* Mesh(Node* object, int32_t vertices, int32_t triangles);
};

inline Ray MakeRay(Vec3 o, Vec3 d)
{
    float l = Length(d);
    return Ray{o, d * (1 / l), Color{}};
}

// Fresh trace state: nearest 1e38, minimum distance 0.001, statistics cleared.
void ResetTrace();

}  // namespace raytest
