/*
 * Intersects a ray with a solid built from primitive children by or, and, and and-not. For each
 * child, IntersectCSGGroup lists the distances where the line enters and leaves it, and CSGMerge
 * folds that list into the accumulated one; the first accumulated crossing within the distance
 * limits is the hit. Merging works by parity, so child lists must be ascending and even in number.
 * AllocCSGHits must give the object its buffers, one set per render thread, before rays are
 * traced. The hit functions rely on the local ray that the crossing functions left in the child's
 * hit record.
 */
#include "ZandRay/CSG.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "ZandRay/Primitives.h"
#include "ZandRay/Roots.h"
#include "model/Log.h"
#include "model/Pool.h"

namespace ray {
namespace {

// A line crosses a torus at most four times and the other kinds at most twice.
constexpr int32_t kChildCapacity = 4;
// The buffers of one render thread are this far from the next thread's (the
// threads write them for every ray: no two threads share a cache line).
constexpr uint32_t kThreadStride = 128;
static_assert(sizeof(CSGBuffers) <= kThreadStride);

// The first thread's place in a block of threads + 1 strides.
char* Aligned(char* block)
{
    // Rounds up to the next multiple of 128, so 0x1010 becomes 0x1080 and an aligned address
    // stays. This can skip up to 127 bytes, which is why blocks are allocated one stride larger
    // than needed.
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    return block ? reinterpret_cast<char*>((at + kThreadStride - 1) & ~uintptr_t{kThreadStride - 1}) : nullptr;
}

// The crossing-count messages come once per picture: they would otherwise be
// written (the log opened and closed) for every ray along a rim. Render
// threads only note them; the render's own thread writes them.
enum Message { kCylinderMessage, kBoxMessage, kMessages };
const char* const kMessageText[kMessages] = {
    "IntersectCSGCylinder: Just one intersection found. Please check it!!\n",
    "IntersectCSGBox : Just one intersection point found. Please check it!!\n"};
// Atomic because several render threads may set a flag at once; written needs no atomic as long as
// only the render's own thread writes messages.
std::atomic<bool> noted[kMessages];
bool written[kMessages];

void Note(Message m)
{
    // The exchange returns the old value, so only the first caller since the last reset gets past
    // it. Relaxed order is enough because the flag publishes no other data.
    if (!noted[m].exchange(true, std::memory_order_relaxed) && !gRender.threadedLog) {
        model::PrintOut("%s", kMessageText[m]);
        written[m] = true;
    }
}

// Appends a crossing, narrowed to single precision; when the list is full the crossing is dropped.
void Add(CSGHitList* out, double t, Node* shape, int32_t surface)
{
    if (out->count < out->capacity)
        out->hits[out->count++] = CSGHit{static_cast<float>(t), shape, surface};
}

// Local ray of a CSG child, kept in its hit record for the hit set-up.
float* LocalRay(Node* s) { return HitOf(s).localRay; }

// The crossings and the hit set-up see the same single-precision local ray.
void SaveLocalRay(Node* s, const Ray& ray, double l[6])
{
    float* f = LocalRay(s);
    RayToLocal(s, ray, f);
    for (int i = 0; i < 6; ++i)
        l[i] = f[i];
}

// The operation that joins the child to the solid so far. Sphere and torus keep it at offsets of
// their own, the other kinds share one.
int32_t ModeOf(Node* s)
{
    switch (s->kind) {
    case kCSGSphere: return F<int32_t>(s, shape::kSphereMode);
    case kCSGTorus: return F<int32_t>(s, shape::kTorusMode);
    default: return F<int32_t>(s, shape::kQuadricMode);
    }
}

// Two ordered quadratic crossings a t^2 + 2 B t + C = 0; false when none.
bool Chord(double a, double B, double C, double* t1, double* t2)
{
    if (a == 0)
        return false;
    // Dividing by a first keeps t1 <= t2 even for a negative a, which the cone can produce. With a
    // = 1, B = -3, C = 5: b = -3, disc = 4, crossings 1 and 5. A disc of 0 gives the same distance
    // twice, which keeps the count even.
    double b = B / a, disc = b * b - C / a;
    if (disc < 0)
        return false;
    double r = std::sqrt(disc);
    *t1 = -b - r;
    *t2 = -b + r;
    return true;
}

bool WithinUnitCircle(const double l[6], double t)
{
    double x = l[0] + t * l[3], y = l[1] + t * l[4];
    return x * x + y * y <= 1;
}

// Point at distance t on the saved local ray, so SaveLocalRay must have run on this node for the
// same ray.
void LocalPoint(Node* s, double t, double p[3])
{
    const float* l = LocalRay(s);
    for (int i = 0; i < 3; ++i)
        p[i] = double(l[i]) + t * l[3 + i];
}

// Hit set-up shared by cylinder and cone: the turn around the axis and the height become the
// parameters.
void AxialParams(Node* s, const CSGHit& hit)
{
    double p[3];
    LocalPoint(s, hit.t, p);
    ShapeHit& h = HitOf(s);
    h.surface = hit.surface;
    // Caps get the same angle and height parameters as the side, so that no
    // parameters of an earlier ray are left behind.
    h.params = {TurnFraction(p[1], p[0]), float(p[2]), 0};
    h.local = {float(p[0]), float(p[1]), float(p[2])};
}

}  // namespace

// The operations take and return 0 or 1: a is the solid accumulated so far, b the new child. Each
// gives 0 for two zeros, as CSGMerge starts outside both.
int CSGOr(int a, int b) { return a || b; }
int CSGAnd(int a, int b) { return a && b; }
int CSGAndNot(int a, int b) { return a ? 1 - b : 0; }

// Walks both ascending lists in step, toggling a or b at each crossing, and keeps a crossing only
// where the combined state changes. Accumulated 1, 5 and child 3, 8 under CSGAndNot give 1, 3: the
// solid is entered at 1 and ends at 3 on the child's surface, while 5 and 8 change nothing.
void CSGMerge(CSGBuffers* buffers, int (*operation)(int, int))
{
    CSGHitList *acc = buffers->accumulated, *child = buffers->child, *work = buffers->work;
    work->count = 0;
    int a = 0, b = 0, r = 0;
    int32_t i = 0, j = 0;
    while (i < acc->count || j < child->count) {
        const CSGHit* h;
        // On equal distances the child goes first. Joining 1, 3 with a child 3, 5 by CSGOr then
        // gives 1, 5, without a false exit and entry at 3.
        if (i >= acc->count || (j < child->count && child->hits[j].t <= acc->hits[i].t)) {
            h = &child->hits[j++];
            b ^= 1;
        } else {
            h = &acc->hits[i++];
            a ^= 1;
        }
        int n = operation(a, b);
        if (n != r) {
            if (work->count < work->capacity)
                work->hits[work->count++] = *h;
            r = n;
        }
    }
    // The lists trade places instead of being copied, so a pointer to accumulated taken before the
    // merge is out of date after it.
    buffers->accumulated = work;
    buffers->work = acc;
}

// Works on the world ray and saves no local one. The formula has no division by the squared
// direction, so the direction must have unit length: V = (0,0,-5), direction (0,0,1) and squared
// radius 4 give disc 4 and crossings 3 and 7.
int32_t IntersectCSGSphere(Node* s, const Ray& ray, CSGHitList* out)
{
    out->count = 0;
    Vec3 V = ray.origin - F<Vec3>(s, shape::kBase);
    double b = Dot(ray.direction, V);
    double disc = b * b + F<float>(s, shape::kRadius2) - Dot(V, V);
    if (disc >= 0) {
        double r = std::sqrt(disc);
        Add(out, -b - r, s, 0);
        Add(out, -b + r, s, 0);
    }
    return ModeOf(s);
}

// Crosses the unit sphere in local space; the local direction need not have unit length, as its
// square goes in as a.
int32_t IntersectCSGEllipsoid(Node* s, const Ray& ray, CSGHitList* out)
{
    out->count = 0;
    double l[6];
    SaveLocalRay(s, ray, l);
    const double *o = l, *d = l + 3;
    double t1, t2;
    if (Chord(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], o[0] * d[0] + o[1] * d[1] + o[2] * d[2],
              o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - 1, &t1, &t2)) {
        Add(out, t1, s, 0);
        Add(out, t2, s, 0);
    }
    return ModeOf(s);
}

// The local solid is the tube of radius 1 from z = 0 to z = 1. Each crossing of the endless tube
// counts as side when its z is in range, otherwise it is replaced by the crossing of the cap on
// that side.
int32_t IntersectCSGCylinder(Node* s, const Ray& ray, CSGHitList* out)
{
    out->count = 0;
    double l[6];
    SaveLocalRay(s, ray, l);
    const double *o = l, *d = l + 3;
    double a = d[0] * d[0] + d[1] * d[1];
    if (a == 0) {
        // Along the axis: the line meets the two caps when it runs inside the tube.
        if (d[2] != 0 && o[0] * o[0] + o[1] * o[1] <= 1) {
            double ta = -o[2] / d[2], tb = (1 - o[2]) / d[2];
            Add(out, std::min(ta, tb), s, 1);
            Add(out, std::max(ta, tb), s, 1);
        }
        return ModeOf(s);
    }
    double t[2];
    if (!Chord(a, o[0] * d[0] + o[1] * d[1], o[0] * o[0] + o[1] * o[1] - 1, &t[0], &t[1]))
        return ModeOf(s);
    for (double ti : t) {
        double z = o[2] + ti * d[2];
        if (z >= 0 && z <= 1) {
            Add(out, ti, s, 0);
            continue;
        }
        // From (0,0,-1) along (0.5,0,1) the tube is met at -2 and 2. The first has z = -3 and
        // moves to the cap at t = 1, where x = 0.5 is inside; the second has z = 1 and stays. If
        // d[2] is 0 the quotient is infinite and fails the circle test.
        double tc = z < 0 ? -o[2] / d[2] : (1 - o[2]) / d[2];
        if (WithinUnitCircle(l, tc))
            Add(out, tc, s, 1);
    }
    // CSGMerge needs ascending distances.
    if (out->count == 2 && out->hits[1].t < out->hits[0].t)
        std::swap(out->hits[0], out->hits[1]);
    if (out->count == 1) {
        // A closed solid is crossed an even number of times; a lone crossing
        // (rounding at a rim) would leave the child inside for the rest of the ray.
        Note(kCylinderMessage);
        out->count = 0;
    }
    return ModeOf(s);
}

// The local cone has its base circle of radius 1 at z = 0 and its tip at z = 1, so the side is x^2
// + y^2 = (1 - z)^2; w is the side's radius at the ray's origin.
int32_t IntersectCSGCone(Node* s, const Ray& ray, CSGHitList* out)
{
    out->count = 0;
    double l[6];
    SaveLocalRay(s, ray, l);
    const double *o = l, *d = l + 3;
    double w = 1 - o[2];
    double a = d[0] * d[0] + d[1] * d[1] - d[2] * d[2];
    double B = o[0] * d[0] + o[1] * d[1] + w * d[2];
    double C = o[0] * o[0] + o[1] * o[1] - w * w;
    double roots[2];
    int n = 0;
    if (a == 0) {
        // Parallel to a generator: one crossing of the side, the base gives the other.
        if (B != 0)
            roots[n++] = -C / (2 * B);
    } else if (Chord(a, B, C, &roots[0], &roots[1])) {
        n = 2;
    }
    double side[2];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        // Drops crossings below the base and those on the mirrored cone above the tip.
        double z = o[2] + roots[i] * d[2];
        if (z >= 0 && z <= 1)
            side[m++] = roots[i];
    }
    if (m == 2 && side[1] < side[0])
        std::swap(side[0], side[1]);
    for (int i = 0; i < m; ++i)
        Add(out, side[i], s, 0);
    // One side crossing means the line passes through the base as well. From (0.5,0,-1) along
    // (0,0,1) the roots are 1.5 and 2.5; only 1.5 has z in range, and the base at t = 1 goes in
    // front of it.
    if (m % 2 == 1 && d[2] != 0) {
        double tb = -o[2] / d[2];
        if (WithinUnitCircle(l, tb)) {
            if (tb < side[0]) {
                out->hits[1] = out->hits[0];
                out->hits[0] = CSGHit{static_cast<float>(tb), s, 1};
                out->count = 2;
            } else {
                Add(out, tb, s, 1);
            }
        }
    }
    if (out->count == 1)
        out->count = 0;  // odd: the base was missed by rounding at the rim
    return ModeOf(s);
}

int32_t IntersectCSGBox(Node* s, const Ray& ray, CSGHitList* out)
{
    out->count = 0;
    double l[6];
    SaveLocalRay(s, ray, l);
    double t[2];
    int axis[2], counted;
    int n = BoxFaces(l, l + 3, -std::numeric_limits<double>::infinity(), t, axis, &counted);
    if (n == 1) {
        Note(kBoxMessage);
        t[1] = t[0];  // a touch: enter and leave at the same distance
        axis[1] = axis[0];
        n = 2;
    }
    // The face axis travels as the surface number, from which HitCSGBox picks the normal.
    for (int i = 0; i < n; ++i)
        Add(out, t[i], s, axis[i]);
    return ModeOf(s);
}

int32_t IntersectCSGTorus(Node* s, const Ray& ray, CSGHitList* out)
{
    out->count = 0;
    double l[6];
    SaveLocalRay(s, ray, l);
    double c[4], roots[4];
    TorusQuartic(l, l + 3, F<float>(s, shape::kRing2), F<float>(s, shape::kTube2), c);
    int n = SolveQuartic(c, roots);
    // Any other number of roots would break the parity of the merge, so the torus then counts as
    // missed.
    if (n == 2 || n == 4) {
        SortRoots(roots, n);
        for (int i = 0; i < n; ++i)
            Add(out, roots[i], s, 0);
    }
    return ModeOf(s);
}

void HitCSGCylinder(Node* s, const CSGHit& hit) { AxialParams(s, hit); }
void HitCSGCone(Node* s, const CSGHit& hit) { AxialParams(s, hit); }

void HitCSGEllipsoid(Node* s, const CSGHit& hit)
{
    double p[3];
    LocalPoint(s, hit.t, p);
    ShapeHit& h = HitOf(s);
    // Rounding can push p[2] just past 1, where asin gives NaN, hence the clamp. The second
    // parameter runs from -1 to 1: a height of 0.5 gives 1/3.
    h.params = {TurnFraction(p[1], p[0]), static_cast<float>(std::asin(std::clamp(p[2], -1.0, 1.0)) * 2 / M_PI), 0};
    h.local = {float(p[0]), float(p[1]), float(p[2])};
}

void HitCSGBox(Node* s, const CSGHit& hit)
{
    double p[3];
    LocalPoint(s, hit.t, p);
    // x and y are held just below 1, so that the far edge still lies in the range from 0 up to but
    // not including 1.
    float x = std::clamp(float(p[0]), 0.0f, 0.9999999f), y = std::clamp(float(p[1]), 0.0f, 0.9999999f);
    ShapeHit& h = HitOf(s);
    h.params = {x, y, float(p[2])};
    h.local = {x, y, float(p[2])};
    // A surface outside 0 to 2 falls back to axis 0, so the row index stays in bounds. Both faces
    // of an axis get the same vector; its sign is not adjusted here.
    int axis = hit.surface < 0 || hit.surface > 2 ? 0 : hit.surface;
    h.faceNormal = model::At<Vec3>(s, shape::kInvRows)[axis];
}

void HitCSGTorus(Node* s, const CSGHit& hit)
{
    double p[3];
    LocalPoint(s, hit.t, p);
    TorusParams(s, p, std::sqrt(F<float>(s, shape::kRing2)));
}

CSGBuffers* CSGBuffersOf(Node* object, int32_t thread)
{
    // The slot holds the first thread's set and the others follow at fixed strides. Null is tested
    // before the offset is added, or later threads would get a false address.
    char* first = reinterpret_cast<char*>(F<Ref<CSGBuffers>>(object, object::kWire).get());
    return first ? reinterpret_cast<CSGBuffers*>(first + size_t{kThreadStride} * uint32_t(thread)) : nullptr;
}

void ResetCSGMessages()
{
    for (int m = 0; m < kMessages; ++m) {
        noted[m] = false;
        written[m] = false;
    }
}

void WriteCSGMessages()
{
    // Skips what Note has already written itself, so each message appears once per picture.
    for (int m = 0; m < kMessages; ++m)
        if (noted[m].load(std::memory_order_relaxed) && !written[m]) {
            model::PrintOut("%s", kMessageText[m]);
            written[m] = true;
        }
}

void AllocCSGHits(Node* object)
{
    int32_t entries = 0;
    // An entry in a merged list comes from one child crossing, so the sum of the children's maxima
    // bounds its length; four more are spare.
    for (Node* s = HeadAt(object, object::kShapes)->first; s; s = s->next)
        entries += s->kind == kCSGTorus ? 4 : 2;
    entries += 4;
    model::Pool* pool = gRender.pool;
    // One set of buffers a render thread, the lists of all in one block; each
    // set on cache lines of its own, as the threads write them for every ray.
    const uint32_t threads = static_cast<uint32_t>(gRender.threads > 1 ? gRender.threads : 1);
    // The 8 bytes are count and capacity. Two boxes and a torus give 12 entries: 56 bytes for the
    // child list and 152 for each of the other two, 360 together, rounded up to 384 per thread.
    const uint64_t childBytes = 8 + sizeof(CSGHit) * kChildCapacity;
    const uint64_t listBytes = 8 + sizeof(CSGHit) * uint64_t(entries);
    const uint64_t setBytes = (childBytes + 2 * listBytes + kThreadStride - 1) / kThreadStride * kThreadStride;
    const uint64_t allBytes = setBytes * threads + kThreadStride;
    char* block = static_cast<char*>(model::MemAlloc(pool, kThreadStride * (threads + 1)));
    // The size is computed in 64 bits and checked before it is narrowed, so a huge shape count
    // fails instead of wrapping to a small block.
    auto* lists = allBytes < 0xfffff000u ? static_cast<char*>(model::MemAlloc(pool, uint32_t(allBytes))) : nullptr;
    char* b = Aligned(block);
    if (!block || !lists) {
        model::MemFree(pool, block);
        model::MemFree(pool, lists);
        b = nullptr;
    } else {
        for (uint32_t i = 0; i < threads; ++i) {
            char* set = Aligned(lists) + setBytes * i;
            auto* child = reinterpret_cast<CSGHitList*>(set);
            auto* acc = reinterpret_cast<CSGHitList*>(set + childBytes);
            auto* work = reinterpret_cast<CSGHitList*>(set + childBytes + listBytes);
            child->capacity = kChildCapacity;
            acc->capacity = work->capacity = entries;
            auto* buffers = reinterpret_cast<CSGBuffers*>(b + size_t{kThreadStride} * i);
            buffers->child = child;
            buffers->accumulated = acc;
            buffers->work = work;
        }
    }
    // Stored on failure too: the null replaces the stale value in the slot, and IntersectCSGGroup
    // then leaves the object out.
    F<Ref<CSGBuffers>>(object, object::kWire) = reinterpret_cast<CSGBuffers*>(b);
}

// Returns the child whose surface was hit, or best unchanged. The object itself goes into
// gTrace.hitObject.
Node* IntersectCSGGroup(Node* best, Node* object, const Ray& ray)
{
    CSGBuffers* b = CSGBuffersOf(object, gTrace.thread);
    if (!b)
        return best;
    // The solid starts empty, so a first child joined by and or and-not leaves it empty; only or
    // brings matter in.
    b->accumulated->count = 0;
    for (Node* s = HeadAt(object, object::kShapes)->first; s; s = s->next) {
        int32_t mode;
        CSGHitList* child = b->child;
        ++gTrace.stats.shapesTested;
        CountKindTest(s->kind);
        switch (s->kind) {
        case kCSGSphere: mode = IntersectCSGSphere(s, ray, child); break;
        case kCSGCylinder: mode = IntersectCSGCylinder(s, ray, child); break;
        case kCSGCone: mode = IntersectCSGCone(s, ray, child); break;
        case kCSGEllipsoid: mode = IntersectCSGEllipsoid(s, ray, child); break;
        case kCSGBox: mode = IntersectCSGBox(s, ray, child); break;
        case kCSGTorus: mode = IntersectCSGTorus(s, ray, child); break;
        default: continue;  // switched off or foreign: takes no part
        }
        switch (mode) {
        case kCSGOr: CSGMerge(b, CSGOr); break;
        case kCSGAnd: CSGMerge(b, CSGAnd); break;
        case kCSGAndNot: CSGMerge(b, CSGAndNot); break;
        default: break;
        }
    }
    const CSGHitList* acc = b->accumulated;
    for (int32_t i = 0; i < acc->count; ++i) {
        const CSGHit& h = acc->hits[i];
        // Crossings behind the origin were needed for the parity but cannot be hits. With the
        // origin inside the solid, the first one ahead is an exit.
        if (h.t < gRender.minimumDistance || h.t > gTrace.nearest)
            continue;
        gTrace.nearest = h.t;
        gTrace.hitObject = object;
        ++gTrace.stats.shapesHit;
        ++gTrace.stats.accepted;
        Node* s = h.shape;
        // Only the accepted crossing gets its hit set-up; a sphere needs none here.
        switch (s->kind) {
        case kCSGCylinder: HitCSGCylinder(s, h); break;
        case kCSGCone: HitCSGCone(s, h); break;
        case kCSGEllipsoid: HitCSGEllipsoid(s, h); break;
        case kCSGBox: HitCSGBox(s, h); break;
        case kCSGTorus: HitCSGTorus(s, h); break;
        default: break;
        }
        return s;
    }
    return best;
}

}  // namespace ray
