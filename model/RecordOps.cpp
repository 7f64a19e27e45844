/*
 * Works on whole records in place: flips flags on wires, finds objects by name, applies matrices
 * to geometry and rebuilds nesting from a flat list. Selection lives in the kWireMarked flag of
 * each wire; TransformMarked first collects the marked objects, then moves each one's matrix and
 * marked shapes, in parallel when there are many points. MoveObject also clears the wire flags
 * that a move makes stale. Spline pointers are set again from the record's own address before
 * control points are touched. A matrix that is not finite changes nothing.
 */
#include "model/RecordOps.h"

#include <vector>

#include "model/Services.h"
#include "platform/kernel/Parallel.h"

namespace model {
namespace {

// Deepest nesting NestByDepth builds; deeper objects stay at this level, so
// recursion over the tree stays bounded whatever depths a file holds.
constexpr int32_t kMaxObjectNesting = 256;

// 0x1b: what a change of geometry makes stale (the edges stay valid).
constexpr int32_t kWireStale = kWireClipped | kWireProjected | kWirePoints | kWireDrawn;

// Tests the record's stored size before it is read as a larger struct. A 112-byte shape record,
// for example, fails the test for the 152-byte FlatShape and is left alone.
bool Fits(const Node* n, size_t size) { return n->size >= static_cast<int32_t>(size); }

// These four cast without a check, so a chain handed to the walks below must hold only objects,
// and an object's shapes list only shapes.
ObjectNode* FirstObject(const ListHead& head) { return static_cast<ObjectNode*>(head.first.get()); }
ObjectNode* NextObject(const ObjectNode* o) { return static_cast<ObjectNode*>(o->next.get()); }
ShapeNode* FirstShape(const ObjectNode* o) { return static_cast<ShapeNode*>(o->shapes.first.get()); }
ShapeNode* NextShape(const ShapeNode* s) { return static_cast<ShapeNode*>(s->next.get()); }

// Calls f on the wire slot of every shape and object of the chain, in the
// walk order: an object's shapes, the object, its sub-objects.
template <typename F>
void ForEachWireSlot(ObjectNode* first, F&& f)
{
    for (ObjectNode* o = first; o; o = NextObject(o)) {
        for (ShapeNode* s = FirstShape(o); s; s = NextShape(s))
            f(s->wire);
        f(o->wire);
        // Siblings are walked by the loop and only sub-objects by recursion, so the stack grows
        // with the nesting depth and not with the number of objects.
        ForEachWireSlot(FirstObject(o->subObjects), f);
    }
}

// Sets and clears wire flags over the chain, skipping null wires.
void ChangeFlags(ObjectNode* first, int32_t set, int32_t clear)
{
    ForEachWireSlot(first, [=](kernel::Ref<Wire>& slot) {
        if (Wire* w = slot)
            w->flags = (w->flags & ~clear) | set;
    });
}

// The last argument of MatApply decides whether the translation counts: 1 for points, 0 for
// directions. Source and destination are the same vector.
void ApplyPoint(const Mat4* m, Vec3* v) { MatApply(m, v, v, 1); }
void ApplyDirection(const Mat4* m, Vec3* v) { MatApply(m, v, v, 0); }

// count points from first, step points apart, within a net of capacity points.
bool RunFits(int64_t start, int32_t count, int32_t step, int64_t capacity)
{
    // The last index touched is start + (count - 1) * step. Five points with step 4 from 0 end at
    // index 16, so a capacity of 17 fits and 16 does not. An empty run fits anywhere, and 64-bit
    // sums keep damaged counts from wrapping.
    return count <= 0 || (start >= 0 && step >= 1 && start + int64_t{count - 1} * step < capacity);
}

int TransformSplineRotation(SplineRotationShape* s, const Mat4* m)
{
    RebaseSplineRotation(s);
    SplineCurve& c = s->profile;
    // Whole 12-byte points behind the 440-byte header: a record of 500 bytes holds (500 - 440) /
    // 12 = 5.
    const int64_t capacity = (int64_t{s->size} - kSplineRotationPointsOffset) / 12;
    if (!RunFits(0, c.count, c.stride, capacity))
        return 0;
    ApplyPoint(m, &s->axisPoint);
    ApplyDirection(m, &s->axisDirection);
    auto* p = reinterpret_cast<Vec3*>(c.points.get());
    // The stride counts points, not floats, because p is a Vec3 pointer.
    for (int32_t i = 0; i < c.count; ++i)
        ApplyPoint(m, &p[int64_t{i} * c.stride]);
    return 1;
}

int TransformSplineSurface(SplineSurfaceShape* s, const Mat4* m)
{
    RebaseSplineSurface(s);
    SplineCurve& a = s->curveU;
    SplineCurve& b = s->curveV;
    const int64_t capacity = (int64_t{s->size} - kSplineSurfaceNetOffset) / 12;
    // Two runs prove the whole net: the first checks the start of each row, the second the points
    // of the last row, which reaches furthest. A 4 x 4 net with strides 1 and 4 has its last row
    // start at 12 and end at 15, inside a capacity of 16.
    if (b.count > 0 && (!RunFits(0, b.count, b.stride, capacity) ||
                        !RunFits(int64_t{b.count - 1} * b.stride, a.count, a.stride, capacity)))
        return 0;
    auto* p = reinterpret_cast<Vec3*>(a.points.get());
    for (int32_t j = 0; j < b.count; ++j)
        for (int32_t i = 0; i < a.count; ++i)
            ApplyPoint(m, &p[int64_t{j} * b.stride + int64_t{i} * a.stride]);
    return 1;
}

int TransformMesh(TriangleMesh* t, const Mat4* m)
{
    if (t->vertexCount < 0 || t->triangleCount < 0 ||
        kMeshVerticesOffset + 24 * (int64_t{t->vertexCount} + t->triangleCount) > t->size)
        return 0;
    // MatApply's sums in its order, the matrix held in locals (the vertex
    // stores could alias it) and x and y summed in the two lanes of a double
    // pair: a call per vertex dominated a drag of a large mesh.
    using Pair = double __attribute__((vector_size(16)));
    const float* a = m->m;
    // Each pair is a column of the first two matrix rows: ax holds the factors of x for the new x
    // and y, a1 the two translations. The new x is thus a[0] x + a[1] y + a[2] z + a[3].
    const Pair ax = {a[0], a[4]}, ay = {a[1], a[5]}, az = {a[2], a[6]}, a1 = {a[3], a[7]};
    const double zx = a[8], zy = a[9], zz = a[10], z1 = a[11];
    auto* v = At<MeshVertex>(t, kMeshVerticesOffset);
    const int32_t count = t->vertexCount;
    for (int32_t i = 0; i < count; ++i) {
        Vec3& p = v[i].position;
        const double x = p.x, y = p.y, z = p.z;
        const Pair xy = ax * x + ay * y + az * z + a1;
        p.x = static_cast<float>(xy[0]);
        p.y = static_cast<float>(xy[1]);
        p.z = static_cast<float>(zx * x + zy * y + zz * z + z1);
    }
    return 1;
}

// The object's matrix and its shapes (every one, or only the marked ones).
void MoveObject(ObjectNode* o, const Mat4* m, bool onlyMarked)
{
    // An object that is neither text nor has shapes of its own, such as a pure group, keeps its
    // matrix.
    if (o->shapes.first || (o->objectFlags & kObjectText)) {
        // The stored matrix itself: a zero matrix (a CSG object's)
        // stays zero, so its editor keeps working in world coordinates.
        Mat4 product;
        MatMult(&o->matrix, m, &product);
        if (MatIsFinite(&product))
            o->matrix = product;
    }
    if (Wire* w = o->wire)
        w->flags &= ~kWireStale;
    for (ShapeNode* s = FirstShape(o); s; s = NextShape(s)) {
        Wire* sw = s->wire;
        // A shape without a wire cannot be marked, so it is skipped here; with onlyMarked false it
        // moves all the same.
        if (onlyMarked && !(sw && (sw->flags & kWireMarked)))
            continue;
        TransformShape(s, m);
        if (sw)
            sw->flags &= ~kWireStale;
    }
}

// The marked objects of the tree, and about how many points they hold.
void CollectMarked(ObjectNode* first, std::vector<ObjectNode*>* marked, int64_t* points)
{
    for (ObjectNode* o = first; o; o = NextObject(o)) {
        Wire* w = o->wire;
        if (w && (w->flags & kWireMarked)) {
            marked->push_back(o);
            // Every shape of a marked object is counted, marked or not, which makes the sum an
            // estimate; it only decides between serial and parallel work. vertexCount lies beyond
            // the common ShapeNode part, hence the size test.
            for (ShapeNode* s = FirstShape(o); s; s = NextShape(s))
                *points += (s->kind & 0xffff) == kShapeMesh && Fits(s, sizeof(TriangleMesh))
                               ? static_cast<TriangleMesh*>(s)->vertexCount
                               : 1;
        }
        CollectMarked(FirstObject(o->subObjects), marked, points);
    }
}

// Objects move independently of each other: a world's worth of points is
// moved on every core, an object a core.
void TransformObjects(ObjectNode* first, const Mat4* m)
{
    std::vector<ObjectNode*> marked;
    int64_t points = 0;
    CollectMarked(first, &marked, &points);
    // 32768 points; below that everything runs on the calling thread. A single mesh of 40000
    // vertices passes the limit but is still one object and so one task.
    constexpr int64_t kParallelPoints = 1 << 15;
    if (points < kParallelPoints) {
        for (ObjectNode* o : marked)
            MoveObject(o, m, true);
        return;
    }
    // Each entry is a different object, so the tasks write to separate records. The lambda refers
    // to the local vector, so the loop must be finished before this returns.
    kernel::ParallelFor(marked.size(), 1, [&](size_t i) { MoveObject(marked[i], m, true); });
}

} // namespace

Wire* GetWire(Node* node)
{
    if (!node)
        return nullptr;
    const KindCode c = KindClass(node->kind);
    if ((c == kClassShape || c == kClassCSGShape) && Fits(node, sizeof(ShapeNode)))
        return static_cast<ShapeNode*>(node)->wire;
    if (c == kClassObject && Fits(node, sizeof(ObjectNode)))
        return static_cast<ObjectNode*>(node)->wire;
    if (c == kClassTrack && Fits(node, sizeof(TrackNode)))
        return static_cast<TrackNode*>(node)->wire;
    return nullptr;
}

void ForgetWires(ObjectNode* first)
{
    ForEachWireSlot(first, [](kernel::Ref<Wire>& slot) { slot = nullptr; });
}

void ClearWireMark(ObjectNode* first) { ChangeFlags(first, 0, kWireMarked); }
void ClearWireDrawn(ObjectNode* first) { ChangeFlags(first, 0, kWireDrawn); }

void SelectTree(ObjectNode* first, int on)
{
    ChangeFlags(first, on ? kWireMarked : 0, on ? kWireDrawn : kWireMarked | kWireDrawn);
}

// The projection reset keeps kWirePoints, so computed points survive; the points reset below drops
// them along with the other stale flags.
void ResetWireProjection(ObjectNode* first) { ChangeFlags(first, 0, kWireClipped | kWireProjected | kWireDrawn); }
void ResetWirePoints(ObjectNode* first) { ChangeFlags(first, 0, kWireStale); }

int StrCaseCmp(const char* a, const char* b) { return StrCmpNoCase(a, b); }

ObjectNode* FindObjectByName(ObjectNode* first, const char* name)
{
    for (ObjectNode* o = first; o; o = NextObject(o)) {
        if (StrCaseCmp(o->name, name) == 0)
            return o;
        // Sub-objects come before the next sibling: a nested match wins over a later object of the
        // same name on this level.
        if (ObjectNode* found = FindObjectByName(FirstObject(o->subObjects), name))
            return found;
    }
    return nullptr;
}

ObjectNode* MarkObjectByName(ObjectNode* first, const char* name, int on)
{
    ObjectNode* o = FindObjectByName(first, name);
    if (!o)
        return nullptr;
    auto mark = [on](Wire* w) {
        if (w)
            w->flags = on ? (w->flags | kWireMarked) : (w->flags & ~kWireMarked);
    };
    // SelectTree takes a whole chain; called on o itself it would also change the siblings after
    // it. So o and its shapes are marked by hand and only the sub-objects go through SelectTree.
    mark(o->wire);
    for (ShapeNode* s = FirstShape(o); s; s = NextShape(s))
        mark(s->wire);
    SelectTree(FirstObject(o->subObjects), on);
    return o;
}

void RebaseSplineRotation(SplineRotationShape* s)
{
    s->profile.points = At<float>(s, kSplineRotationPointsOffset);
    s->profile.knots = s->knotArray;
}

void RebaseSplineSurface(SplineSurfaceShape* s)
{
    s->curveU.points = At<float>(s, kSplineSurfaceNetOffset);
    s->curveV.points = s->curveU.points.get();
    s->curveU.knots = s->knotsU;
    s->curveV.knots = s->knotsV;
}

void RebaseSpotProfile(SpotLight* s)
{
    s->profile.points = At<float>(s, kSpotProfilePointsOffset);
    s->profile.knots = s->profileKnots;
}

void RebaseTrackPath(TrackNode* t)
{
    Node* array = t->paths.first;
    t->path.points = array && Fits(array, sizeof(VertexArray)) ? static_cast<VertexArray*>(array)->Elements()
                                                                : nullptr;
    t->path.knots = t->knotArray;
}

void RebaseCurves(Node* r)
{
    const KindCode c = KindClass(r->kind);
    const int32_t number = r->kind & 0xffff;
    // The number is only compared together with the class: an object at depth 11 has kind
    // 0x6000000b, the same low word as kShapeSplineCurve.
    if (c == kClassShape && (number == kShapeSplineCurve || number == kShapeSplineRotation) &&
        Fits(r, sizeof(SplineRotationShape)))
        RebaseSplineRotation(static_cast<SplineRotationShape*>(r));
    else if (c == kClassShape && number >= kShapeSplineArea && number <= kShapeSplineRing &&
             Fits(r, sizeof(SplineSurfaceShape)))
        RebaseSplineSurface(static_cast<SplineSurfaceShape*>(r));
    else if (r->kind == kKindSpotLight && Fits(r, sizeof(SpotLight)))
        RebaseSpotProfile(static_cast<SpotLight*>(r));
    else if (c == kClassTrack && Fits(r, sizeof(TrackNode)))
        RebaseTrackPath(static_cast<TrackNode*>(r));
}

const Mat4* ObjectMatrix(const ObjectNode* object) { return EffectiveMatrix(&object->matrix); }

int TransformShape(ShapeNode* shape, const Mat4* m)
{
    if (!shape || !MatIsFinite(m))
        return 0;
    const KindCode c = KindClass(shape->kind);
    if (c != kClassShape && c != kClassCSGShape)
        return 1;
    // CSG shapes carry the same numbers and begin with the plain layout, so 0x50500002 and
    // 0x50000002 both land on the sphere case.
    switch (shape->kind & 0xffff) {
    case kShapeArea:
    case kShapeDisk: {
        if (!Fits(shape, sizeof(FlatShape)))
            return 0;
        auto* f = static_cast<FlatShape*>(shape);
        ApplyPoint(m, &f->base);
        ApplyDirection(m, &f->direction1);
        ApplyDirection(m, &f->direction2);
        return 1;
    }
    case kShapeSphere: {
        if (!Fits(shape, sizeof(SphereShape)))
            return 0;
        auto* s = static_cast<SphereShape*>(shape);
        ApplyPoint(m, &s->centre);
        ApplyDirection(m, &s->radius);
        return 1;
    }
    case kShapeCylinder:
    case kShapeCone:
    case kShapeEllipsoid:
    case kShapeBox:
    case kShapeTorus: {  // torus radii stay as they are
        if (!Fits(shape, sizeof(SolidShape)))
            return 0;
        auto* s = static_cast<SolidShape*>(shape);
        ApplyPoint(m, &s->base);
        ApplyDirection(m, &s->direction1);
        ApplyDirection(m, &s->direction2);
        ApplyDirection(m, &s->direction3);
        return 1;
    }
    case kShapeMesh:
        return Fits(shape, sizeof(TriangleMesh)) && TransformMesh(static_cast<TriangleMesh*>(shape), m);
    case kShapeSplineCurve:
    case kShapeSplineRotation:
        return Fits(shape, sizeof(SplineRotationShape)) &&
               TransformSplineRotation(static_cast<SplineRotationShape*>(shape), m);
    case kShapeSplineArea:
    case kShapeSplineCylinder:
    case kShapeSplineRing:
        return Fits(shape, sizeof(SplineSurfaceShape)) &&
               TransformSplineSurface(static_cast<SplineSurfaceShape*>(shape), m);
    default:
        return 1;
    }
}

void TransformMarked(ObjectNode* first, const Mat4* m)
{
    if (MatIsFinite(m))
        TransformObjects(first, m);
}

void TransformObject(ObjectNode* object, const Mat4* m)
{
    if (object && MatIsFinite(m))
        MoveObject(object, m, false);
}

void SetObjectDepths(ObjectNode* first, int32_t depth)
{
    for (ObjectNode* o = first; o; o = NextObject(o)) {
        o->kind = kClassObject | (depth & 0xffff);
        SetObjectDepths(FirstObject(o->subObjects), depth + 1);
    }
}

void NestByDepth(ListHead* source, ListHead* destination, int32_t depth, int32_t level)
{
    ListHead* parent = nullptr;
    // The head is read afresh each time round because the nested call takes its objects from the
    // same source. For depths 1, 2, 2, 1 the first object is placed, the call at depth 2 moves
    // both others under it and returns at the last 1, which is then placed as a sibling.
    while (Node* q = source->first) {
        if (KindClass(q->kind) != source->listClass)
            return;  // not an object: a damaged list, left for the caller
        int32_t e = q->kind & 0xffff;
        if (e < depth)
            return;
        if (e > depth && parent && level < kMaxObjectNesting) {
            // The found depth is passed on, not depth + 1, so a gap closes up: a 4 right after a 1
            // becomes its direct child. The call takes at least that first object, so the loop
            // always advances.
            NestByDepth(source, parent, e, level + 1);
            continue;
        }
        // e = depth, or deeper with no object yet to nest under (or nested too deeply).
        ListRemove(source, q);
        ListAddTail(destination, q);
        parent = &static_cast<ObjectNode*>(q)->subObjects;
    }
}

void RebuildHierarchy(Node* node)
{
    ListHead* list = nullptr;
    ForEachChildHead(node, [&](ListHead* h) {
        if (!list)
            list = h;
    });
    if (!list)
        return;
    ListHead flat = *list;
    ListInit(list);
    // Objects shallower than the first object of their run are left over by a
    // nesting pass; each such run goes to the top level, so nothing is lost.
    while (Node* q = flat.first) {
        if (KindClass(q->kind) != flat.listClass)
            break;
        NestByDepth(&flat, list, q->kind & 0xffff, 1);
    }
    // Kinds still hold the old depths; they are rewritten to match the nesting just built.
    SetObjectDepths(FirstObject(*list), 1);
}

void TransformCamera(CameraPosition* camera, const Mat4* m)
{
    if (!MatIsFinite(m))
        return;
    ApplyPoint(m, &camera->eye);
    ApplyPoint(m, &camera->viewPoint);
    ApplyDirection(m, &camera->right);
    ApplyDirection(m, &camera->up);
}

void TransformWorldCamera(GlobalNode* world, const Mat4* m)
{
    if (!MatIsFinite(m))
        return;
    ApplyPoint(m, &world->eye);
    ApplyPoint(m, &world->viewPoint);
    ApplyDirection(m, &world->cameraRight);
    ApplyDirection(m, &world->cameraUp);
}

void TransformLight(LightNode* light, const Mat4* m)
{
    if (!MatIsFinite(m) || KindClass(light->kind) != kClassLight)
        return;
    ApplyPoint(m, &light->position);
    // Only spot lights have a direction, and it lies at offset 68, behind the part common to all
    // lights.
    if (light->kind == kKindSpotLight && Fits(light, sizeof(SpotLight)))
        ApplyDirection(m, &static_cast<SpotLight*>(light)->spotDirection);
}

} // namespace model
