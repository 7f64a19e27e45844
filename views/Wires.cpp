#include "views/Wires.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "model/Services.h"
#include "platform/kernel/Parallel.h"
#include "views/WireInternal.h"

namespace views {

namespace {

using model::Node;

struct WireState {
    int32_t n = 16;
    double cosTable[kMaxWireResolution + 1];
    double sinTable[kMaxWireResolution + 1];
    bool ready = false;
    model::Pool pool;
};
WireState gWires;

// Ladder and fan for the largest resolution, built at compile time: step
// i's edges do not depend on n, so no resolution change can leave a wire
// pointing at a stale or unfilled table.
constexpr int32_t kRingStepsMax = kMaxWireResolution + 1;
uint16_t gQuad[] = {0, 1, 1, 2, 2, 3, 3, 0};
uint16_t gBox[] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 3, 4, 2, 5, 1, 6, 0, 7};

struct RingTables {
    uint16_t ladder[kRingStepsMax * 3 * 2];  // step i, c = 2i: (c, c+1) (c, c+2) (c+1, c+3)
    uint16_t fan[kRingStepsMax * 2 * 2];     // step i: (0, i+1) (i+1, i+2)
};

constexpr RingTables MakeRingTables()
{
    RingTables t{};
    for (int32_t i = 0; i < kRingStepsMax; ++i) {
        const auto c = static_cast<uint16_t>(2 * i);
        const uint16_t ladder[6] = {c, uint16_t(c + 1), c, uint16_t(c + 2), uint16_t(c + 1), uint16_t(c + 3)};
        const uint16_t fan[4] = {0, uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 2)};
        for (int k = 0; k < 6; ++k)
            t.ladder[6 * i + k] = ladder[k];
        for (int k = 0; k < 4; ++k)
            t.fan[4 * i + k] = fan[k];
    }
    return t;
}
RingTables gRings = MakeRingTables();

int32_t ShapeNumber(const ShapeNode* shape)
{
    const int32_t cls = model::KindClass(shape->kind);
    if (cls != model::kClassShape && cls != model::kClassCSGShape)
        return 0;
    const int32_t number = shape->kind & 0xffff;
    // The record must hold the fields its kind is read through.
    int32_t need = 0;
    switch (number) {
    case model::kShapeArea:
    case model::kShapeDisk: need = sizeof(model::FlatShape); break;
    case model::kShapeSphere: need = sizeof(model::SphereShape); break;
    case model::kShapeCylinder:
    case model::kShapeCone:
    case model::kShapeEllipsoid:
    case model::kShapeBox: need = sizeof(model::SolidShape); break;
    case model::kShapeTorus: need = sizeof(model::TorusShape); break;
    case model::kShapeMesh: need = sizeof(model::TriangleMesh); break;
    case model::kShapeSplineCurve:
    case model::kShapeSplineRotation: need = sizeof(model::SplineRotationShape); break;
    case model::kShapeSplineArea:
    case model::kShapeSplineCylinder:
    case model::kShapeSplineRing: need = sizeof(model::SplineSurfaceShape); break;
    default: return 0;
    }
    return shape->size >= need ? number : 0;
}

bool IsAnalytic(int32_t number)
{
    return (number >= model::kShapeArea && number <= model::kShapeTorus) || number == model::kShapeDisk;
}

template <typename F>
void ForEachShape(ObjectNode* object, F&& f)
{
    for (Node* n = object->shapes.first; n; n = n->next)
        f(static_cast<ShapeNode*>(n));
}

ObjectNode* Next(ObjectNode* o) { return static_cast<ObjectNode*>(o->next.get()); }
ObjectNode* FirstSub(ObjectNode* o) { return static_cast<ObjectNode*>(o->subObjects.first.get()); }

Wire* NewWire() { return static_cast<Wire*>(model::MemAlloc(&gWires.pool, sizeof(Wire))); }

void FreeWire(Wire* wire)
{
    if (!wire)
        return;
    model::MemFreeAll(&wire->pool);
    model::MemFree(&gWires.pool, wire);
}

// Frees the point and projected arrays and allocates count of each; count 0
// on failure.
bool SizePointArrays(Wire* wire, int32_t count)
{
    model::MemFree(&wire->pool, wire->points);
    model::MemFree(&wire->pool, wire->projected);
    wire->points = wire->projected = nullptr;
    wire->pointCount = wire->pointCapacity = 0;
    wire->flags &= ~(model::kWireClipped | model::kWireProjected | model::kWireEdges | model::kWirePoints |
                     model::kWireDrawn);
    if (count <= 0)
        return true;
    const uint32_t bytes = static_cast<uint32_t>(count) * 12u;
    wire->points = static_cast<float*>(model::MemAlloc(&wire->pool, bytes));
    // Projection writes every point it makes drawable, before it sets the flag.
    wire->projected = static_cast<float*>(model::MemAllocUncleared(&wire->pool, bytes));
    if (!wire->points || !wire->projected) {
        model::MemFree(&wire->pool, wire->points);
        model::MemFree(&wire->pool, wire->projected);
        wire->points = wire->projected = nullptr;
        return false;
    }
    wire->pointCapacity = wire->pointCount = count;
    return true;
}

void DropEdges(Wire* wire)
{
    if (!wire->sharedEdges)
        model::MemFree(&wire->pool, wire->edges);
    wire->edges = nullptr;
    wire->sharedEdges = 0;
    wire->edgeCount = 0;
}

// The segment array for the wire's edges; no edges on failure.
void SizeSegments(Wire* wire)
{
    model::MemFree(&wire->pool, wire->segments);
    wire->segments = nullptr;
    wire->segmentCount = 0;
    if (wire->edgeCount <= 0)
        return;
    // Clipping writes the segments it counts: the array needs no clearing.
    wire->segments =
        static_cast<int16_t*>(model::MemAllocUncleared(&wire->pool, static_cast<uint32_t>(wire->edgeCount) * 8u));
    if (!wire->segments)
        DropEdges(wire);
}

} // namespace

int32_t SetWireResolution(int32_t n)
{
    n = n < kMinWireResolution ? kMinWireResolution : (n > kMaxWireResolution ? kMaxWireResolution : n);
    gWires.n = n;
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        gWires.cosTable[i] = std::cos(a);
        gWires.sinTable[i] = std::sin(a);
    }
    gWires.cosTable[n] = gWires.cosTable[0];
    gWires.sinTable[n] = gWires.sinTable[0];
    gWires.ready = true;
    return n;
}

int32_t WireResolution() { return gWires.n; }

// The ring tables are built at compile time for every resolution.
int InitWireRings() { return 1; }

model::Pool* WirePool() { return &gWires.pool; }

uint16_t* QuadTable() { return gQuad; }
uint16_t* BoxTable() { return gBox; }
uint16_t* LadderTable() { return gRings.ladder; }
uint16_t* FanTable() { return gRings.fan; }

int32_t GridSamples(double lo, double hi, Sample* out)
{
    const int32_t n = gWires.n;
    const double s = n * lo, e = n * hi;
    const double i = std::ceil(s), j = std::floor(e);
    int32_t m = 0;
    if (i - s > 0.001)
        out[m++] = {lo, -1};
    for (double k = i; k <= j && m < kMaxSamples - 1; ++k)
        out[m++] = {k / n, static_cast<int32_t>(k)};
    if (e - j > 0.001 && m < kMaxSamples)
        out[m++] = {hi, -1};
    return m;
}

void SampleAngle(const Sample& s, double* c, double* sn)
{
    if (s.k >= 0) {
        const int32_t k = s.k % gWires.n;
        *c = gWires.cosTable[k];
        *sn = gWires.sinTable[k];
    } else {
        *c = std::cos(2 * std::numbers::pi * s.value);
        *sn = std::sin(2 * std::numbers::pi * s.value);
    }
}

bool ExtentEmpty(const Wire* wire)
{
    const float* x = wire->cutoutExtent;
    return !(x[2] >= x[0]) || !(x[3] >= x[1]);
}

void PointSink::Finish(int32_t columns, int32_t rows)
{
    wire_->pointCount = count_;
    wire_->columns = columns;
    wire_->rows = rows;
    wire_->flags |= model::kWirePoints;
}

void BuildOwnedEdges(ShapeNode* shape, EdgeBuilder builder, int64_t bound)
{
    Wire* wire = shape->wire;
    DropEdges(wire);
    // Without a usable bound the builder runs twice, counting first. It limits
    // the extent (RingSteps) on its first run; the second run sees the limited
    // extent and yields the same edges.
    int64_t capacity = bound;
    if (capacity < 0 || capacity > kMaxOwnedEdges) {
        EdgeSink counter(nullptr, 0, wire->pointCapacity);
        builder(shape, &counter);
        capacity = counter.Count();
    }
    if (capacity == 0)
        return;
    // The writer fills what it counts; entries past that are never read.
    auto* edges =
        static_cast<uint16_t*>(model::MemAllocUncleared(&wire->pool, static_cast<uint32_t>(capacity) * 4u));
    if (!edges)
        return;
    EdgeSink writer(edges, static_cast<int32_t>(capacity), wire->pointCapacity);
    builder(shape, &writer);
    wire->edges = edges;
    wire->edgeCount = writer.Count();
}

void UseSharedEdges(Wire* wire, uint16_t* table, int32_t count)
{
    DropEdges(wire);
    if (count <= 0)
        return;
    wire->edges = table;
    wire->sharedEdges = 1;
    wire->edgeCount = count;
}

void PolylineEdges(EdgeSink* sink, int32_t base, int32_t steps, bool closed)
{
    if (steps < 1)
        return;
    for (int32_t i = 1; i < steps; ++i)
        sink->Add(base + i - 1, base + i);
    sink->Add(base + steps - 1, closed ? base : base + steps);
}

int AllocWires(ObjectNode* first)
{
    for (ObjectNode* o = first; o; o = Next(o)) {
        bool ok = true;
        ForEachShape(o, [&](ShapeNode* s) {
            if (s->wire || !ok)
                return;
            Wire* w = NewWire();
            if (!w) {
                ok = false;
                return;
            }
            w->flags = model::kWireMarked;
            s->wire = w;
        });
        if (!ok)
            return 0;
        if (!o->wire) {
            Wire* w = NewWire();
            if (!w)
                return 0;
            o->wire = w;
        }
        if (!AllocWires(FirstSub(o)))
            return 0;
    }
    return 1;
}

void FreeWires(ObjectNode* first)
{
    for (ObjectNode* o = first; o; o = Next(o)) {
        ForEachShape(o, [](ShapeNode* s) {
            FreeWire(s->wire);
            s->wire = nullptr;
        });
        FreeWire(o->wire);
        o->wire = nullptr;
        FreeWires(FirstSub(o));
    }
}

void FreeShapeWire(ShapeNode* shape)
{
    FreeWire(shape->wire);
    shape->wire = nullptr;
}

void FreeWirePool()
{
    // Every block of the wire pool is a Wire; its arrays live in its own pool.
    for (model::BlockHeader* b = gWires.pool.next; b; b = b->next)
        model::MemFreeAll(&reinterpret_cast<Wire*>(b + 1)->pool);
    model::MemFreeAll(&gWires.pool);
}

int32_t ShapePointCount(ShapeNode* shape)
{
    const int32_t n = gWires.n;
    switch (ShapeNumber(shape)) {
    case model::kShapeArea: return 4;
    case model::kShapeSphere: {
        const int32_t even = static_cast<int32_t>((n + 1) * (n * 0.5 + 1));
        const int32_t odd = (n & 1) ? (n + 1) * ((n >> 1) + 2) : 0;
        return even > odd ? even : odd;
    }
    case model::kShapeEllipsoid: {
        const int32_t base = (n + 2) * ((n >> 1) + 1);
        const int32_t odd = (n & 1) ? (n + 1) * ((n >> 1) + 2) : 0;
        return base > odd ? base : odd;
    }
    case model::kShapeCylinder:
    case model::kShapeCone:
    case model::kShapeDisk: return 2 * n + 6;
    case model::kShapeBox: return 8;
    case model::kShapeTorus: return (n + 2) * (n + 2);
    case 0: return 0;
    default: return NetPointCount(shape, ShapeNumber(shape));
    }
}

int SizeShapeWire(ShapeNode* shape)
{
    Wire* wire = shape ? shape->wire.get() : nullptr;
    if (!gWires.ready || !wire)
        return 0;
    DropEdges(wire);
    const int32_t count = ShapePointCount(shape);
    return SizePointArrays(wire, count) && count > 0 ? 1 : 0;
}

int SizeWires(ObjectNode* first)
{
    int ok = 1;
    for (ObjectNode* o = first; o; o = Next(o)) {
        ForEachShape(o, [&](ShapeNode* s) {
            if (!SizeShapeWire(s) && ShapePointCount(s) > 0)
                ok = 0;
        });
        if (o->wire && !SizePointArrays(o->wire, TextPointCount(o)))
            ok = 0;
        if (!SizeWires(FirstSub(o)))
            ok = 0;
    }
    return ok;
}

namespace {

// The cut-out extent and the edges of the shape's wire, without the segment
// array (EdgesDone).
void ShapeEdges(ShapeNode* shape)
{
    Wire* wire = shape->wire;
    CutoutExtent(&shape->conditions, wire->cutoutExtent);
    const int32_t number = ShapeNumber(shape);
    if (number == 0) {
        DropEdges(wire);
        model::Beep();
    } else if (IsAnalytic(number)) {
        AnalyticEdges(shape, number);
    } else {
        NetEdges(shape, number);
    }
}

void EdgesDone(ShapeNode* shape)
{
    SizeSegments(shape->wire);
    shape->wire->flags |= model::kWireEdges;
}

} // namespace

void MakeShapeEdges(ShapeNode* shape)
{
    ShapeEdges(shape);
    EdgesDone(shape);
}

void MakeShapePoints(ShapeNode* shape)
{
    const int32_t number = ShapeNumber(shape);
    if (IsAnalytic(number))
        AnalyticPoints(shape, number);
    else if (number)
        NetPoints(shape, number);
    else
        PointSink(shape->wire).Finish(0, 0);
}

namespace {

// Shapes of the tree whose wires lack the flag, with the points their wires
// hold; text objects are served on the way by text.
struct PendingShapes {
    std::vector<ShapeNode*> shapes;
    int64_t points = 0;
};

void CollectPending(ObjectNode* first, int32_t flag, void (*text)(ObjectNode*), PendingShapes* out)
{
    for (ObjectNode* o = first; o; o = Next(o)) {
        ForEachShape(o, [&](ShapeNode* s) {
            if (s->wire && !(s->wire->flags & flag)) {
                out->shapes.push_back(s);
                out->points += s->wire->pointCapacity;
            }
        });
        text(o);
        CollectPending(FirstSub(o), flag, text, out);
    }
}

// A world's worth of wires (opening it) is built on every core; the few
// wires an edit leaves to build are made here and now. False when make was
// not run.
bool BuildInParallel(const PendingShapes& pending, void (*make)(ShapeNode*))
{
    if (pending.points < kParallelWirePoints)
        return false;
    kernel::ParallelFor(pending.shapes.size(), 4, [&](size_t i) { make(pending.shapes[i]); });
    return true;
}

} // namespace

void MakeWireEdges(ObjectNode* first)
{
    PendingShapes pending;
    CollectPending(first, model::kWireEdges, MakeTextEdges, &pending);
    // A shape of no known kind beeps: that stays on this thread, in order.
    std::erase_if(pending.shapes, [](ShapeNode* s) {
        if (ShapeNumber(s))
            return false;
        MakeShapeEdges(s);
        return true;
    });
    // The segment arrays come after the parallel edges, from this thread: the
    // arena serves one thread at a time, and small shapes would wait for it.
    if (!BuildInParallel(pending, ShapeEdges))
        for (ShapeNode* s : pending.shapes)
            ShapeEdges(s);
    for (ShapeNode* s : pending.shapes)
        EdgesDone(s);
}

void MakeWirePoints(ObjectNode* first)
{
    PendingShapes pending;
    CollectPending(first, model::kWirePoints, MakeTextPoints, &pending);
    if (!BuildInParallel(pending, MakeShapePoints))
        for (ShapeNode* s : pending.shapes)
            MakeShapePoints(s);
}

} // namespace views
