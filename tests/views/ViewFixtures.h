// Small worlds for the view tests: records made in a test pool with the
// layouts of the record catalogue, linked by the list operations.
#pragma once

#include <cstdint>

#include "model/Node.h"
#include "model/Pool.h"
#include "model/Records.h"

namespace views_test {

using namespace model;

class TestWorld {
public:
    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    GlobalNode* root;
    Pool pool;

    ObjectNode* AddObject(const char* name, ObjectNode* parent = nullptr);
    // A record of the given kind and size appended to the object's shapes.
    template <typename T>
    T* AddShape(ObjectNode* object, KindCode kind, int32_t size = sizeof(T))
    {
        return static_cast<T*>(NewShape(object, kind, size));
    }
    // A condition record appended to the shape's cut-outs.
    template <typename T>
    T* AddCondition(ShapeNode* shape, KindCode kind, int32_t size = sizeof(T))
    {
        return static_cast<T*>(NewCondition(shape, kind, size));
    }
    TriangleMesh* AddMesh(ObjectNode* object, int32_t vertices, int32_t triangles);
    // A spline surface of n x n points with uniform open curves of degree 3.
    SplineSurfaceShape* AddSurface(ObjectNode* object, int32_t n, int32_t steps, KindCode kind = 0x5000000d);
    // A Spline-Curve or -Rotation of n points (degree 3, open) on a circle.
    SplineRotationShape* AddProfile(ObjectNode* object, int32_t n, int32_t steps, KindCode kind);

private:
    ShapeNode* NewShape(ObjectNode* object, KindCode kind, int32_t size);
    Node* NewCondition(ShapeNode* shape, KindCode kind, int32_t size);
};

void SetVec(Vec3* v, float x, float y, float z);

} // namespace views_test
