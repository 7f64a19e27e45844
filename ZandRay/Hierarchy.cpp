/*
 * Finds what a ray hits by walking the object tree and skipping an object with all its sub-objects
 * when the ray misses its box. The nearest-hit and first-occluder searches share gTrace.nearest: a
 * caller sets it to the farthest distance of interest, and accepted hits lower it, which in turn
 * rejects boxes farther away. Both work out the inverse ray direction once and hand it down the
 * recursion. Picking is a separate walk that prepares the tree, gathers hit objects in pool blocks
 * and goes into sub-objects even where the parent's box is missed.
 */
#include "ZandRay/Hierarchy.h"

#include <algorithm>

#include "ZandRay/CSG.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Primitives.h"

namespace ray {
namespace {

Node* FirstShape(Node* object) { return HeadAt(object, object::kShapes)->first; }
Node* FirstSub(Node* object) { return HeadAt(object, object::kSubObjects)->first; }
int32_t ShapeClass(Node* object) { return HeadAt(object, object::kShapes)->listClass; }

}  // namespace

namespace {

// A ray made ready for the box tests: its origin and the inverse of each
// direction component, worked out once for all boxes of a search.
struct BoxRay {
    float o[3], inv[3];
    explicit BoxRay(const Ray& ray)
    {
        const float* ro = &ray.origin.x;
        const float* d = &ray.direction.x;
        for (int i = 0; i < 3; ++i) {
            o[i] = ro[i];
            // A zero component divides to an infinity (or NaN at a slab face),
            // which the comparisons in HitsBox absorb.
            inv[i] = 1.0f / d[i];
        }
    }
};

// Slab test: for each axis the ray is inside between lo and hi, and the box is hit where the three
// intervals overlap. A box from 2 to 3 in x, seen from x = 0 along (1, 0, 0), gives 2 and 3 there;
// in y and z an origin between the faces gives minus and plus infinity, which narrow nothing.
bool HitsBox(Node* object, const BoxRay& r)
{
    const float* o = &F<Vec3>(object, object::kBoxOrigin).x;
    const float* s = &F<Vec3>(object, object::kBoxSize).x;
    // Selections, not branches (a NaN keeps the value it is compared with).
    float tNear = -3.4e38f, tFar = 3.4e38f;
    for (int i = 0; i < 3; ++i) {
        const float ta = (o[i] - r.o[i]) * r.inv[i], tb = (o[i] + s[i] - r.o[i]) * r.inv[i];
        const float lo = ta > tb ? tb : ta, hi = ta > tb ? ta : tb;
        tNear = lo > tNear ? lo : tNear;
        tFar = hi < tFar ? hi : tFar;
    }
    // Rejects an empty overlap, a box behind the origin and a box that starts beyond the nearest
    // hit. An origin inside the box has a negative tNear and passes.
    return !(tFar < tNear || tFar < 0 || tNear > gTrace.nearest);
}

}  // namespace

int IntersectBounding(Node* object, const Ray& ray) { return HitsBox(object, BoxRay(ray)); }

double IntersectByKind(Node* s, const Ray& ray, bool count)
{
    // Counted before the switch, so kinds that end in the default case are counted as well.
    if (count)
        CountKindTest(s->kind);
    switch (s->kind) {
    case kArea: return IntersectArea(s, ray);
    case kDisk: return IntersectDisk(s, ray);
    case kSphere: return IntersectSphere(s, ray);
    case kCylinder: return IntersectCylinder(s, ray);
    case kCone: return IntersectCone(s, ray);
    case kEllipsoid: return IntersectEllipsoid(s, ray);
    case kBox: return IntersectBox(s, ray);
    case kTorus: return IntersectTorus(s, ray);
    case kMesh: return IntersectMesh(s, ray);
    default: return -1;
    }
}

double OccludeByKind(Node* s, const Ray& ray)
{
    return s->kind == kMesh ? OccludeMesh(s, ray) : IntersectByKind(s, ray, true);
}

namespace {

Node* SearchNearest(Node* first, const Ray& ray, const BoxRay& box)
{
    TraceStats& st = gTrace.stats;
    // Counts object lists entered, not rays, because the recursion passes here for every sub-list
    // it searches.
    ++st.intersections;
    Node* best = nullptr;
    for (Node* obj = first; obj; obj = obj->next) {
        ++st.boundingsTested;
        if (!HitsBox(obj, box))
            continue;
        ++st.boundingsHit;
        // Sub-objects come first, so their hits already shorten gTrace.nearest for the object's
        // own shapes. A non-null result was accepted under that limit and may replace best without
        // another comparison.
        if (Node* sub = FirstSub(obj))
            if (Node* r = SearchNearest(sub, ray, box))
                best = r;
        int32_t cls = ShapeClass(obj);
        if (cls == kShapeClass) {
            for (Node* s = FirstShape(obj); s; s = s->next) {
                ++st.shapesTested;
                double t = IntersectByKind(s, ray, true);
                // The lower bound drops the -1 of a miss and a hit at the origin itself. At equal
                // distance the later shape wins.
                if (t > 0 && t <= gTrace.nearest) {
                    ++st.shapesHit;
                    ++st.accepted;
                    best = s;
                    gTrace.hitObject = obj;
                    gTrace.nearest = t;
                }
            }
        } else if (cls == kCSGClass) {
            best = IntersectCSGGroup(best, obj, ray);
        }
    }
    return best;
}

// Stops at the first shape accepted within gTrace.nearest, so the result depends on list order and
// need not be the closest one. Unlike SearchNearest it does not set hitObject for a plain shape.
Node* SearchAny(Node* first, const Ray& ray, const BoxRay& box)
{
    TraceStats& st = gTrace.stats;
    for (Node* obj = first; obj; obj = obj->next) {
        ++st.boundingsTested;
        if (!HitsBox(obj, box))
            continue;
        ++st.boundingsHit;
        if (Node* sub = FirstSub(obj))
            if (Node* r = SearchAny(sub, ray, box))
                return r;
        int32_t cls = ShapeClass(obj);
        if (cls == kShapeClass) {
            for (Node* s = FirstShape(obj); s; s = s->next) {
                ++st.shapesTested;
                double t = OccludeByKind(s, ray);
                if (t > 0 && t <= gTrace.nearest) {
                    ++st.shapesHit;
                    ++st.accepted;
                    gTrace.nearest = t;
                    return s;
                }
            }
        } else if (cls == kCSGClass) {
            if (Node* r = IntersectCSGGroup(nullptr, obj, ray))
                return r;
        }
    }
    return nullptr;
}

}  // namespace

Node* IntersectScene(Node* first, const Ray& ray) { return SearchNearest(first, ray, BoxRay(ray)); }

Node* IntersectAny(Node* first, const Ray& ray) { return SearchAny(first, ray, BoxRay(ray)); }

double IntersectShape(Node* shape, const Ray& ray)
{
    // Overwrites the limit of a search in progress, so do not call this from within one.
    gTrace.nearest = kFar;
    return IntersectByKind(shape, ray, false);
}

namespace {

// Collects into the chain; false once the pool ran out (the collection ends).
bool Collect(Node* first, const Ray& ray, PickBlock** chain, model::Pool* pool, int boxOnly, int32_t* added)
{
    for (Node* obj = first; obj; obj = obj->next) {
        if (IntersectBounding(obj, ray)) {
            // For these objects the box hit is enough: flag bit 1 is set, the shapes form a CSG
            // group, there are no shapes, or the caller asked for boxes. Otherwise one shape has
            // to be hit.
            bool counts = (F<int32_t>(obj, object::kFlags) & 2) || ShapeClass(obj) == kCSGClass ||
                          !FirstShape(obj) || boxOnly;
            for (Node* s = FirstShape(obj); s && !counts; s = s->next) {
                // The spline kinds have no case in IntersectByKind and would give -1, so they
                // count by their box, as a mesh does.
                if (s->kind == kMesh || (s->kind >= kSplineRotation && s->kind <= kSplineRing))
                    counts = true;
                else
                    counts = IntersectShape(s, ray) >= gRender.minimumDistance;
            }
            if (counts) {
                PickBlock* b = *chain;
                // A full block stays in the chain and the new one goes in front, so the 129th
                // object opens a second block. The field used is not set here, so the pool has to
                // deliver it as zero.
                if (!b || b->used >= b->capacity) {
                    b = static_cast<PickBlock*>(model::MemAlloc(pool, sizeof(PickBlock)));
                    if (!b)
                        return false;
                    b->capacity = kPickCapacity;
                    b->next = *chain;
                    *chain = b;
                }
                b->objects[b->used++] = obj;
                ++*added;
            }
        }
        if (Node* sub = FirstSub(obj))
            if (!Collect(sub, ray, chain, pool, boxOnly, added))
                return false;
    }
    return true;
}

}  // namespace

int32_t CollectHitBoundings(Node* first, const Ray& ray, PickBlock** chain, model::Pool* pool, int boxOnly)
{
    int32_t added = 0;
    // When the pool runs out, the objects gathered so far stay in the chain and are counted in the
    // result.
    Collect(first, ray, chain, pool, boxOnly, &added);
    return added;
}

int32_t PickBoundings(Node* object, const Ray& ray, PickBlock** chain, model::Pool* pool, int boxOnly)
{
    PrepareSubtrees(pool, object);
    return CollectHitBoundings(object, ray, chain, pool, boxOnly);
}

}  // namespace ray
