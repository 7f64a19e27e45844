/*
 * Keeps the tracer's state for each thread and the settings all threads share, with the helpers
 * that work on them. Shapes are numbered first; each thread then fills its own hit records from
 * that list and points its state at them, so tests on a shared scene write to separate memory. The
 * list has no lock, so numbering must be finished before other threads read it. Counters and the
 * random generator act on the calling thread alone.
 */
#include <cmath>
#include <cstring>

#include "ZandRay/Trace.h"
#include "model/Log.h"

namespace ray {

constinit thread_local TraceState gTrace;
RenderSettings gRender;
RenderOptions gRenderOptions;

namespace {

// The null entry reserves index 0, so the first shape gets 1.
std::vector<Node*> indexedShapes{nullptr};

// Copies size bytes at offset of the record into out when the record holds them.
void FromRecord(Node* s, uint32_t offset, void* out, size_t size)
{
    // The sum is taken in 64 bits so that it cannot wrap. When the record is too short, out keeps
    // its default.
    if (uint64_t{offset} + size <= static_cast<uint32_t>(s->size))
        std::memcpy(out, model::At<char>(s, offset), size);
}

// A hit record as the shape's own fields left it (what a test never writes
// reads the same as from the record).
ShapeHit RecordHit(Node* s)
{
    // The solid point stays zero, because its place in a render copy holds the hit index.
    ShapeHit h;
    FromRecord(s, shape::kParams, &h.params, sizeof h.params);
    FromRecord(s, shape::kLocal, &h.local, sizeof h.local);
    switch (s->kind) {
    case kBox: FromRecord(s, shape::kNormal, &h.faceNormal, sizeof h.faceNormal); break;
    case kCSGBox:
        FromRecord(s, shape::kNormal, &h.faceNormal, sizeof h.faceNormal);
        FromRecord(s, shape::kQuadricLocalRay, h.localRay, sizeof h.localRay);
        break;
    case kCSGCylinder:
    case kCSGCone:
        FromRecord(s, shape::kHitSurface, &h.surface, sizeof h.surface);
        FromRecord(s, shape::kQuadricLocalRay, h.localRay, sizeof h.localRay);
        break;
    case kCSGEllipsoid: FromRecord(s, shape::kQuadricLocalRay, h.localRay, sizeof h.localRay); break;
    case kCSGTorus: FromRecord(s, shape::kTorusLocalRay, h.localRay, sizeof h.localRay); break;
    case kMesh:
        FromRecord(s, mesh::kHitTriangle, &h.triangle, sizeof h.triangle);
        FromRecord(s, mesh::kB1, &h.b1, sizeof h.b1);
        FromRecord(s, mesh::kB2, &h.b2, sizeof h.b2);
        break;
    default: break;
    }
    return h;
}

}  // namespace

std::vector<Node*>& IndexedShapes() { return indexedShapes; }

void IndexShape(Node* s)
{
    // The size before the push is the index of the new entry, so the order of these two lines
    // matters.
    F<uint32_t>(s, shape::kHitIndex) = static_cast<uint32_t>(indexedShapes.size());
    indexedShapes.push_back(s);
}

void FillShapeHits(ShapeHits* h)
{
    const size_t n = indexedShapes.size();
    // Growing may move the storage and leave a thread's earlier pointer to it stale, so
    // UseShapeHits has to follow each fill.
    h->hits.resize(n);
    for (size_t i = 1; i < n; ++i)
        h->hits[i] = RecordHit(indexedShapes[i]);
}

void UseShapeHits(ShapeHits* h)
{
    // Only a bare pointer is kept: h must outlive its use by this thread.
    gTrace.hits = h ? h->hits.data() : nullptr;
    gTrace.hitCount = h ? static_cast<uint32_t>(h->hits.size()) : 0;
}

void UseOwnShapeHits()
{
    // Lives as long as the thread, which keeps the pointer valid after the return.
    static thread_local ShapeHits own;
    FillShapeHits(&own);
    UseShapeHits(&own);
}

double RowRandom()
{
    uint32_t& seed = gTrace.random;
    // Unsigned wrap-around is part of the sequence. From seed 1 the new seed is 2745024, its upper
    // bits give 41 and the result is about 0.00125. Both 0 and exactly 1 can come out.
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7fff) / 32767.0;
}

void AddStatistics(TraceStats* sum, const TraceStats& part)
{
    // The struct is summed as a plain array, so every field must stay a uint32_t; the assert
    // checks only the total size.
    constexpr size_t kCounters = sizeof(TraceStats) / sizeof(uint32_t);
    static_assert(sizeof(TraceStats) == kCounters * sizeof(uint32_t));
    uint32_t a[kCounters], b[kCounters];
    std::memcpy(a, sum, sizeof a);
    std::memcpy(b, &part, sizeof b);
    for (size_t i = 0; i < kCounters; ++i)
        a[i] += b[i];
    std::memcpy(sum, a, sizeof a);
}

// Depth 1 uses slot 0 and depth 10 slot 9; deeper levels share slot 9, and depths below 1 use slot
// 0. The 9 has to follow kShadowSlots.
void SetTraceDepth(int depth) { gTrace.slot = depth - 1 < 0 ? 0 : (depth - 1 > 9 ? 9 : depth - 1); }

void CountKindTest(int32_t kind)
{
    TraceStats& s = gTrace.stats;
    // Only the low half of the kind is compared, so kinds that differ just in the high half share
    // a counter.
    switch (kind & 0xffff) {
    case 1: ++s.areas; break;
    case 2: ++s.spheres; break;
    case 3: ++s.cylinders; break;
    case 4: ++s.cones; break;
    case 5: ++s.ellipsoids; break;
    case 6: ++s.boxes; break;
    case 7: ++s.toruses; break;
    case 10: ++s.disks; break;
    default: break;
    }
}

void ClearShadowCaches()
{
    // Clears the calling thread's cache only; every render thread has to clear its own.
    for (Node*& s : gTrace.shadowCache)
        s = nullptr;
}

void ResetStatistics() { gTrace.stats = TraceStats{}; }

void PrintStatistics()
{
    // These are the calling thread's counters, so those of other threads must have been added to
    // them first.
    const TraceStats& s = gTrace.stats;
    auto L = [](uint32_t v) { return static_cast<unsigned long>(v); };
    model::PrintOut("\nRendering Statistics:\n");
    // Also keeps the ratio below from dividing by zero.
    if (s.pixels == 0) {
        model::PrintOut("No pixel traced.\n");
        return;
    }
    model::PrintOut("Sampled Pixel: %10lu\n", L(s.pixels));
    // 64-bit product: rays x 100 overflows 32 bits beyond 43 M rays.
    model::PrintOut("Sampled Rays:  %10lu Ratio: %3lu%%\n", L(s.rays),
                    static_cast<unsigned long>(uint64_t{s.rays} * 100 / s.pixels));
    model::PrintOut("Traced Rays:   %10lu\n", L(s.traced));
    model::PrintOut("\n");
    model::PrintOut("Intersections: %10lu\n", L(s.intersections));
    model::PrintOut("--------------      Total -  Success\n");
    model::PrintOut("Boundings:     %10lu %10lu\n", L(s.boundingsTested), L(s.boundingsHit));
    model::PrintOut("Shapes:        %10lu %10lu\n", L(s.shapesTested), L(s.shapesHit));
    if (s.shapesTested) {
        model::PrintOut("\n");
        model::PrintOut("Shape Inters.:\n");
        model::PrintOut("--------------      Total\n");
    }
    const struct {
        const char* format;
        uint32_t value;
    } kinds[] = {{"Areas:         %10lu\n", s.areas},      {"Disks:         %10lu\n", s.disks},
                 {"Spheres:       %10lu\n", s.spheres},    {"Cylinders:     %10lu\n", s.cylinders},
                 {"Cones:         %10lu\n", s.cones},      {"Ellipsoids:    %10lu\n", s.ellipsoids},
                 {"Boxes:         %10lu\n", s.boxes},      {"Toruses:       %10lu\n", s.toruses},
                 {"Fields:        %10lu\n", s.meshes}};
    for (const auto& k : kinds)
        if (k.value)
            model::PrintOut(k.format, L(k.value));
    if (s.meshes) {
        if (s.grids)
            model::PrintOut("Grids:         %10lu\n", L(s.grids));
        if (s.triangles)
            model::PrintOut("Triangles:     %10lu\n", L(s.triangles));
    }
}

// Works in double so that subtracting close positions loses little. The direction is neither
// shifted nor normalised, so a distance parameter found on the local ray holds for the world ray
// too.
void RayToLocalD(Node* shape, const Ray& ray, double out[6])
{
    const Vec3* m = model::At<Vec3>(shape, shape::kInvRows);
    Vec3 t = F<Vec3>(shape, shape::kQBase);
    double ox = double(ray.origin.x) - t.x, oy = double(ray.origin.y) - t.y, oz = double(ray.origin.z) - t.z;
    for (int i = 0; i < 3; ++i) {
        out[i] = m[i].x * ox + m[i].y * oy + m[i].z * oz;
        out[3 + i] = double(m[i].x) * ray.direction.x + double(m[i].y) * ray.direction.y +
                     double(m[i].z) * ray.direction.z;
    }
}

void RayToLocal(Node* shape, const Ray& ray, float out[6])
{
    double d[6];
    RayToLocalD(shape, ray, d);
    // Narrowing comes last, so the subtraction and products keep double precision.
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<float>(d[i]);
}

void VecNegate(float v[3])
{
    v[0] = -v[0];
    v[1] = -v[1];
    v[2] = -v[2];
}

double VecCosAngle(const float a[3], const float b[3])
{
    double la = std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]);
    double lb = std::sqrt(double(b[0]) * b[0] + double(b[1]) * b[1] + double(b[2]) * b[2]);
    // A vector without length has no angle; 0 makes it count as perpendicular. Otherwise (1, 0, 0)
    // and (1, 1, 0) give about 0.707, and rounding may push a result slightly past 1.
    if (la == 0 || lb == 0)
        return 0;
    return (double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]) / (la * lb);
}

}  // namespace ray
