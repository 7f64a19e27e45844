// Constructive solids: every child is crossed along the whole line, the
// crossing lists are merged child by child, and the first crossing at least the
// minimum distance away is the hit.
#pragma once

#include "ZandRay/Trace.h"

namespace ray {

struct CSGHit {
    float t;
    Ref<Node> shape;
    int32_t surface;  // cylinder and cone: 0 side, 1 cap; box: face axis
};
static_assert(sizeof(CSGHit) == 12);

struct CSGHitList {
    int32_t count;
    int32_t capacity;
    CSGHit hits[1];
};

struct CSGBuffers {
    Ref<CSGHitList> child, accumulated, work;
};
static_assert(sizeof(CSGBuffers) == 12);

enum : int32_t { kCSGOr = 0, kCSGAnd = 0x4000, kCSGAndNot = 0x8000 };

int CSGOr(int a, int b);
int CSGAnd(int a, int b);
int CSGAndNot(int a, int b);
void CSGMerge(CSGBuffers* buffers, int (*operation)(int, int));

int32_t IntersectCSGSphere(Node* shape, const Ray& ray, CSGHitList* out);
int32_t IntersectCSGCylinder(Node* shape, const Ray& ray, CSGHitList* out);
int32_t IntersectCSGCone(Node* shape, const Ray& ray, CSGHitList* out);
int32_t IntersectCSGEllipsoid(Node* shape, const Ray& ray, CSGHitList* out);
int32_t IntersectCSGBox(Node* shape, const Ray& ray, CSGHitList* out);
int32_t IntersectCSGTorus(Node* shape, const Ray& ray, CSGHitList* out);

void HitCSGCylinder(Node* shape, const CSGHit& hit);
void HitCSGCone(Node* shape, const CSGHit& hit);
void HitCSGEllipsoid(Node* shape, const CSGHit& hit);
void HitCSGBox(Node* shape, const CSGHit& hit);
void HitCSGTorus(Node* shape, const CSGHit& hit);

Node* IntersectCSGGroup(Node* best, Node* object, const Ray& ray);

// Hit buffers of a constructive group from the render pool, one set for each
// render thread (gRender.threads), referenced from the object's (stale) wire
// slot of the render copy; null when memory ran out.
void AllocCSGHits(Node* object);
// The set of render thread thread (below gRender.threads at the preparation).
CSGBuffers* CSGBuffersOf(Node* object, int32_t thread);
// Lets the crossing-count messages be logged again (once per picture).
void ResetCSGMessages();
// Writes the messages render threads noted (gRender.threadedLog) and not yet written.
void WriteCSGMessages();

}  // namespace ray
