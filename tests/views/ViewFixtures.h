// Small worlds for the view tests: records made by the record constructors
// in a test pool and linked by the list operations.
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

    Pool pool;  // before root: root is made from it
    GlobalNode* root;

    ObjectNode* AddObject(const char* name, ObjectNode* parent = nullptr);
    // A new shape of the kind appended to the object's shapes.
    template <typename T>
    T* AddShape(ObjectNode* object, KindCode kind)
    {
        return static_cast<T*>(NewShape(object, kind));
    }
    // A record of a shape kind with a damaged size.
    ShapeNode* AddRawShape(ObjectNode* object, KindCode kind, int32_t size);
    // A new condition of the kind (combination bits included) appended to the shape's cut-outs.
    template <typename T>
    T* AddCondition(ShapeNode* shape, KindCode kind)
    {
        return static_cast<T*>(NewCondition(shape, kind));
    }
    TriangleMesh* AddMesh(ObjectNode* object, int32_t vertices, int32_t triangles);
    // A spline surface of n x n points with uniform open curves of degree 3.
    SplineSurfaceShape* AddSurface(ObjectNode* object, int32_t n, int32_t steps, KindCode kind = 0x5000000d);
    // A Spline-Curve or -Rotation of n points (degree 3, open) on a circle.
    SplineRotationShape* AddProfile(ObjectNode* object, int32_t n, int32_t steps, KindCode kind);

private:
    ShapeNode* NewShape(ObjectNode* object, KindCode kind);
    Node* NewCondition(ShapeNode* shape, KindCode kind);
    template <typename T>
    T* Link(ListHead* list, T* record);
};

void SetVec(Vec3* v, float x, float y, float z);

} // namespace views_test
