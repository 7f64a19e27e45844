// The object tree as bounding hierarchy: nearest hit, first occluder, the mesh
// grid walk, and the collection of hit objects for picking.
#pragma once

#include "ZandRay/Trace.h"
#include "model/Pool.h"

namespace ray {

int IntersectBounding(Node* object, const Ray& ray);
Node* IntersectScene(Node* first, const Ray& ray);
Node* IntersectAny(Node* first, const Ray& ray);
double IntersectMesh(Node* mesh, const Ray& ray);
// The first accepted triangle closer than the nearest distance, not the
// nearest one: its distance, or -1. All a shadow ray needs.
double OccludeMesh(Node* mesh, const Ray& ray);
// The triangles of one cell of the mesh's grid (x + n (y + n z)).
double IntersectTriangles(Node* mesh, int32_t cell, const Ray& ray);
double IntersectShape(Node* shape, const Ray& ray);

// The test of a plain shape's kind; -1 for switched-off shapes and kinds
// without a test. Counts the kind when count is set.
double IntersectByKind(Node* shape, const Ray& ray, bool count);
// IntersectByKind, counted, for a shadow ray: a mesh gives its first hit
// closer than the nearest distance.
double OccludeByKind(Node* shape, const Ray& ray);

inline constexpr int32_t kPickCapacity = 128;
struct PickBlock {
    PickBlock* next;
    int32_t used;
    int32_t capacity;
    Node* objects[kPickCapacity];
};

int32_t CollectHitBoundings(Node* first, const Ray& ray, PickBlock** chain, model::Pool* pool, int boxOnly);
int32_t PickBoundings(Node* object, const Ray& ray, PickBlock** chain, model::Pool* pool, int boxOnly);

}  // namespace ray
