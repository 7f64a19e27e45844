/*
 * Builds and reads a cache of light particles that landed on the shapes. BuildIllumCache gives
 * each shape an entry with a file, shoots particles from the lights through the scene, and then
 * reads each file back and sorts it by surface parameter. GatherIllum sums the records near a
 * point of a shape, and DisplayIllumCache draws them. A shape finds its entry through the arena
 * offset stored in its wire slot, so gathering works between a build and FreeIllumCache, which
 * deletes the files and releases the memory.
 */
#include "ZandRay/IllumCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ZandDiag/Display.h"
#include "ZandRay/Conditions.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/Materials.h"
#include "ZandRay/Normals.h"
#include "ZandRay/PictureBinding.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/TraceThreads.h"
#include "ZandRay/Tracer.h"
#include "model/Log.h"
#include "model/Options.h"
#include "model/Paths.h"
#include "model/Pool.h"
#include "model/Services.h"

namespace ray {

IllumOptions gIllumOptions;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Particles per light at most: the count grows with the squared distance of
// loaded light positions and the render cannot be aborted.
constexpr int64_t kMaxParticles = 4000000;

// The file is open while particles are shot, and records is filled afterwards by SortIllumFile. An
// empty path marks an entry that has no file to remove.
struct IllumEntry {
    FILE* file;
    IllumRecord* records;
    Node* shape;
    int32_t flags;
    int32_t size;
    int32_t count;
    char path[260];
};

// A record on its way into the file of its entry (null: none).
struct PendingRecord {
    IllumEntry* entry;
    IllumRecord record;
};

// Owns the entry array and the sorted records, so both go at once in FreeIllumCache.
model::Pool cachePool;
IllumEntry* entries = nullptr;
int32_t entryCount = 0;
bool beeped = false;  // one beep per build for dropped records, not one per particle

bool IsShapeList(int32_t c) { return c == kShapeClass || c == kCSGClass; }

// Visits an object's own shapes before those of its sub-objects. BuildIllumCache runs it twice,
// first to count and then to fill, and needs both passes to meet the same shapes. The type
// parameter F hides the field accessor F in this body.
template <typename F>
void ForEachShape(Node* first, F&& f)
{
    for (Node* o = first; o; o = o->next) {
        ListHead* shapes = HeadAt(o, object::kShapes);
        if (IsShapeList(shapes->listClass))
            for (Node* s = shapes->first; s; s = s->next)
                f(s);
        ForEachShape(HeadAt(o, object::kSubObjects)->first, f);
    }
}

IllumEntry* EntryOf(Node* shape)
{
    uint32_t off = F<uint32_t>(shape, shape::kWire);
    if (!entries || off == 0)
        return nullptr;
    auto* e = static_cast<IllumEntry*>(kernel::ArenaPointer(off));
    // The slot may hold an offset that does not belong to the cache, so the pointer counts as an
    // entry only if it falls inside the current array.
    return e >= entries && e < entries + entryCount ? e : nullptr;
}

// The gather stencil: rings k / 3 (k = 1, 2, 3) at the angles j x pi / 6.
struct Stencil {
    double x[36], y[36];
    Stencil()
    {
        for (int k = 1; k <= 3; ++k)
            for (int j = 0; j < 12; ++j) {
                // The sine is multiplied by k first, which keeps the division in floating point; k
                // / 3 on its own would be 0 for the two inner rings. Index 27 (k = 3, j = 3) is
                // the point (1, 0).
                x[(k - 1) * 12 + j] = std::sin(j * kPi / 6) * k / 3;
                y[(k - 1) * 12 + j] = std::cos(j * kPi / 6) * k / 3;
            }
    }
};
const Stencil stencil;

void DropRecord()
{
    if (!beeped)
        model::Beep();
    beeped = true;
}

// Orders by u, then v, then depth. The binary search in GatherIllum needs u as the first key.
int CompareRecords(const void* a, const void* b)
{
    const auto* x = static_cast<const IllumRecord*>(a);
    const auto* y = static_cast<const IllumRecord*>(b);
    if (x->u != y->u)
        return x->u < y->u ? -1 : 1;
    if (x->v != y->v)
        return x->v < y->v ? -1 : 1;
    return (x->depth > y->depth) - (x->depth < y->depth);
}

void SortIllumFile(IllumEntry* e)
{
    model::PrintOut("%s: %6ld bytes (%6ld hits)\n", e->path, static_cast<long>(e->size), static_cast<long>(e->count));
    // An entry without hits keeps records null, which GatherIllum answers with 0.
    if (e->count == 0)
        return;
    e->records = static_cast<IllumRecord*>(model::MemAlloc(&cachePool, static_cast<uint32_t>(e->size)));
    FILE* f = e->records ? std::fopen(e->path, "rb") : nullptr;
    bool ok = f && std::fread(e->records, sizeof(IllumRecord), e->count, f) == static_cast<size_t>(e->count);
    if (f)
        std::fclose(f);
    if (!ok) {
        model::Beep();
        model::PrintOut("%s: not opened...\n", e->path);
        return;
    }
    // The sorted array stays in memory for GatherIllum and is also written back over the file, so
    // a failed write is only reported.
    std::qsort(e->records, e->count, sizeof(IllumRecord), CompareRecords);
    f = std::fopen(e->path, "wb");
    ok = f && std::fwrite(e->records, sizeof(IllumRecord), e->count, f) == static_cast<size_t>(e->count);
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok)
        model::PrintOut("%s: not opened...\n", e->path);
}

int TraceParticle(Ray* p, Node* root, int inside, int depth, double weight, double intensity, double travelled,
                  std::vector<PendingRecord>* out);
void WriteRecords(const std::vector<PendingRecord>& records);

// Particles a thread takes at a time, and particles traced between writes.
constexpr size_t kChunk = 256, kBatch = size_t{1} << 18;

// Traces the particles side by side when the pictures allow (parallel), and
// writes their records in particle order: the cache is the same for any
// number of threads.
void ShootBatch(std::vector<Ray>* particles, Node* root, double intensity, bool parallel)
{
    // Rounds up, so 600 particles make 3 chunks of 256, 256 and 88. An empty batch makes none.
    const size_t chunks = (particles->size() + kChunk - 1) / kChunk;
    // One list per chunk lets threads append without a lock, and writing the lists by index
    // restores particle order whichever thread finished first.
    std::vector<std::vector<PendingRecord>> records(chunks);
    auto trace = [&](size_t c) {
        for (size_t i = c * kChunk; i < std::min(particles->size(), (c + 1) * kChunk); ++i)
            TraceParticle(&(*particles)[i], root, 0, 1, 1.0, intensity, 0, &records[c]);
    };
    bool traced = false;
    if (parallel && chunks > 1) {
        std::atomic<size_t> next{0};
        TraceThreads threads(int32_t(std::min<size_t>(chunks, size_t(gRender.threads))), [&](int32_t) {
            // The atomic increment hands each chunk number to one thread; a thread leaves when the
            // numbers reach chunks.
            for (size_t c; (c = next++) < chunks;)
                trace(c);
        });
        // Join has to come before the records are read, and it brings back the threads'
        // statistics. If the threads are not running, traced stays false and the loop below does
        // the work on this thread.
        if (threads.Running()) {
            AddStatistics(&gTrace.stats, threads.Join());
            traced = true;
        }
    }
    for (size_t c = 0; c < chunks && !traced; ++c)
        trace(c);
    for (const std::vector<PendingRecord>& r : records)
        WriteRecords(r);
    particles->clear();
}

void ShootLight(Node* first, Node* light, Node* root, bool parallel)
{
    // Bit 0 of the light's flags excludes it from shooting.
    if ((F<int32_t>(light, light::kFlags) & 1) || !first)
        return;
    model::PrintOut("%p -> %p (%s).\n", static_cast<void*>(light), static_cast<void*>(first),
                    model::At<char>(first, object::kName));
    // The limits start reversed so that the first object replaces both. Only the top-level boxes
    // are merged, so they have to enclose their sub-objects.
    Vec3 lo{1e38f, 1e38f, 1e38f}, hi{-1e38f, -1e38f, -1e38f};
    for (Node* o = first; o; o = o->next) {
        Vec3 a = F<Vec3>(o, object::kBoxOrigin), b = a + F<Vec3>(o, object::kBoxSize);
        lo = Vec3{std::fmin(lo.x, a.x), std::fmin(lo.y, a.y), std::fmin(lo.z, a.z)};
        hi = Vec3{std::fmax(hi.x, b.x), std::fmax(hi.y, b.y), std::fmax(hi.z, b.z)};
    }
    const Vec3 L = F<Vec3>(light, light::kPosition);
    double w[4], d;
    LightWindow(lo, hi, L, w, &d);
    // Solid angle of the window: the difference of the elevation sines times the azimuth width.
    // The full sphere gives 2 * 2 pi = 12.57.
    const double A = (std::sin(w[3]) - std::sin(w[2])) * (w[1] - w[0]);
    const double I = F<float>(light, light::kIntensity);
    const double limit2 = double(gIllumOptions.limit) * gIllumOptions.limit;
    const double density = limit2 > 0 ? gIllumOptions.rpa / limit2 : 0;
    // The window's area at distance d times the wanted density. With limit 0.5 and rpa 10 the
    // density is 40, and a full sphere at d = 10 asks for 12.57 * 40 * 100, about 50265 particles.
    double n = A > 0 ? A * density * d * d : 0;
    int64_t N = n < kMaxParticles ? static_cast<int64_t>(n) : kMaxParticles;
    // As N is A * rpa * d * d / limit2 when not capped, this comes to about rpa * d * d / (I * I),
    // and the colour factor rpa / D below to about (I / d) squared. With rpa 10, d 10 and I 5, D
    // is near 40 and the factor near 0.25. A capped N lowers D in proportion, so fewer particles
    // carry more light each.
    double dd = (A > 0 && I != 0) ? limit2 * N / (A * I * I) : 0;
    // D = 0 (a bright light near the box) would divide by zero below.
    int64_t D = dd >= 1 ? (dd < 2e9 ? static_cast<int64_t>(dd) : 2000000000) : 1;
    model::PrintOut("maxLoop:      %ld\n", static_cast<long>(N));
    model::PrintOut("defLoop:      %ld\n", static_cast<long>(D));
    model::PrintOut("sphere area:  %f\n", A);
    model::PrintOut("sample dens.: %f\n", density);
    model::PrintOut("rel. lum.:    %f\n", double(gIllumOptions.rpa) / D);
    if (N <= 0)
        return;
    const Color& K = F<Color>(light, light::kColor);
    const double f = double(gIllumOptions.rpa) / D;
    // Divides the window into about N square cells, with the angles as sides.
    const double s = std::sqrt((w[3] - w[2]) * (w[1] - w[0]) / N);
    // A step of zero would keep the loops below from advancing; the negated test also stops a step
    // that is not a number.
    if (!(s > 0))
        return;
    // The directions are drawn in order from the program's generator.
    std::vector<Ray> particles;
    for (double th = w[2]; th <= w[3]; th += s) {
        for (double ph = w[0]; ph <= w[1]; ph += s) {
            // The two random numbers are drawn here on the calling thread, azimuth before
            // elevation, so the sequence does not depend on how the tracing is shared out.
            // Swapping the lines would change every direction.
            double p1 = ph + model::Random() * s;
            double t1 = th + model::Random() * s;
            particles.push_back(
                Ray{L, Vec3{float(std::cos(t1) * std::cos(p1)), float(std::cos(t1) * std::sin(p1)), float(std::sin(t1))},
                    Color{K.model, float(K.r * f), float(K.g * f), float(K.b * f)}});
            // Shooting in batches of 262144 bounds the memory for particles and their records.
            if (particles.size() == kBatch)
                ShootBatch(&particles, root, I, parallel);
        }
    }
    // Shoots the remainder, which may be empty.
    ShootBatch(&particles, root, I, parallel);
}

}  // namespace

// Gives the azimuth limits in w[0] and w[1], the elevation limits in w[2] and w[3], both in
// radians, and the distance to the farthest corner of the box. X means that the light lies within
// the box in x and y, Z that it lies within its height.
void LightWindow(const Vec3& b0, const Vec3& b1, const Vec3& l, double w[4], double* distance)
{
    const bool X = b0.x <= l.x && l.x <= b1.x && b0.y <= l.y && l.y <= b1.y;
    const bool Z = b0.z <= l.z && l.z <= b1.z;
    if (X) {
        w[0] = 0;
        w[1] = 2 * kPi;
        // A side that is already open gets its final limit here; the other starts at the opposite
        // end for the corners to widen. For a light above the box both limits start at -pi / 2,
        // and the highest corner then raises w[3].
        w[2] = l.z > b0.z ? -kPi / 2 : kPi / 2;
        w[3] = b1.z > l.z ? kPi / 2 : -kPi / 2;
    } else {
        // Starts with reversed limits, so the first corner sets both ends.
        w[0] = 2 * kPi;
        w[1] = 0;
        w[2] = kPi / 2;
        w[3] = -kPi / 2;
    }
    double d2 = 0;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: i = 5 takes the upper x, the lower y and the upper z.
        Vec3 c{(i & 1 ? b1.x : b0.x) - l.x, (i & 2 ? b1.y : b0.y) - l.y, (i & 4 ? b1.z : b0.z) - l.z};
        d2 = std::fmax(d2, double(Dot(c, c)));
        if (!X) {
            double a;
            if (c.x == 0)
                a = c.y >= 0 ? kPi / 2 : 3 * kPi / 2;
            else {
                // The arctangent covers only half a turn, so the signs move it into 0 to 2 pi. The
                // offset (-1, 1) gives -pi / 4 + pi = 3 pi / 4, and (1, -1) gives -pi / 4 + 2 pi =
                // 7 pi / 4.
                a = std::atan(double(c.y) / c.x);
                if (c.x < 0)
                    a += kPi;
                if (a < 0)
                    a += 2 * kPi;
            }
            w[0] = std::fmin(w[0], a);
            w[1] = std::fmax(w[1], a);
        }
        // Beside the box within its height (X clear, Z set) the corners widen
        // the elevation too, so such a light shoots at the box.
        if (!(X && Z)) {
            double h = std::sqrt(double(c.x) * c.x + double(c.y) * c.y);
            // A corner straight above or below the light has h = 0 and gets a right angle instead
            // of a division by zero.
            double e = h > 0 ? std::atan(c.z / h) : (c.z >= 0 ? kPi / 2 : -kPi / 2);
            w[2] = std::fmin(w[2], e);
            w[3] = std::fmax(w[3], e);
        }
    }
    *distance = std::sqrt(d2);
    model::PrintOut("==== dist: %f (%c%c)\n", *distance, X ? 'x' : '-', Z ? 'y' : '-');
    model::PrintOut("     x: %3.2f %3.2f\n", w[0] * 180 / kPi, w[1] * 180 / kPi);
    model::PrintOut("     y: %3.2f %3.2f\n", w[2] * 180 / kPi, w[3] * 180 / kPi);
}

namespace {

// A particle's way through the scene; its records, in the order they are
// written, go to out.
int TraceParticle(Ray* p, Node* root, int inside, int depth, double weight, double intensity, double travelled,
                  std::vector<PendingRecord>* out)
{
    // The weight is the product of the coefficients along the path, so this ends branches that
    // carry too little.
    if (weight < gRender.minimumWeight)
        return 0;
    float l2 = Dot(p->direction, p->direction);
    if (l2 == 0)
        return 0;
    // With a unit direction the hit parameter t is a true distance, which travelled adds up.
    p->direction = p->direction * (1 / std::sqrt(l2));
    ++gTrace.stats.traced;
    // IntersectScene takes its limit from here, and the previous particle has left its own hit
    // distance in it.
    gTrace.nearest = kFar;
    Node* s = IntersectScene(HeadAt(root, global::kObjects)->first, *p);
    if (!s)
        return 0;
    const double t = gTrace.nearest;
    travelled += t;
    HitInfo hit{};
    hit.point = p->origin + p->direction * float(t);
    // Uses hitObject from the search just made, so it must run before a secondary particle
    // searches again.
    BoxCoordinates(s, gTrace.hitObject, hit.point);
    Node* m = MaterialColor(s, &hit.diffuse);
    hit.reflection = MaterialReflection(s, m);
    hit.transparency = MaterialTransparency(s, m);
    hit.refraction = MaterialRefraction(s, m);
    ShapeNormal(s, &hit.normal, hit.point, p->direction);
    const double n = hit.refraction;
    // The last argument is the refraction ratio, inverted on entering: n = 1.5 gives 0.667 from
    // outside and 1.5 from inside. C decides below whether a refracted particle is sent.
    int C = ReflectRefract(p->direction, &hit.refracted.direction, &hit.reflected.direction, &hit.normal,
                           hit.transparency != 0, inside ? n : 1 / n);
    // With index 1 the surface bounds no medium, so the particle counts as outside from here on.
    if (n == 1.0 && C)
        inside = 0;
    Color& c = p->color;
    const Vec3 uv = HitOf(s).params;  // before the secondary particles move them
    if (depth < gRender.maximumDepth) {
        // Sends a secondary particle with its share of the light and takes that share from this
        // one, so light passed on is not recorded here too. With colour 1, diffuse 0.8 and
        // reflection 0.5 the reflected particle gets 0.4 and 0.6 remains; a transparency of 0.5
        // then takes 0.6 * 0.8 * 0.5 = 0.24 and leaves 0.36.
        auto spawn = [&](Ray& r, double coefficient, int flag) {
            r.origin = hit.point;
            r.color = Color{c.model, float(c.r * hit.diffuse.r * coefficient), float(c.g * hit.diffuse.g * coefficient),
                            float(c.b * hit.diffuse.b * coefficient)};
            // The share is copied first because the recursive call lowers r.color when it sends
            // particles of its own.
            Color given = r.color;
            TraceParticle(&r, root, flag, depth + 1, weight * coefficient, intensity, travelled, out);
            c.r -= given.r;
            c.g -= given.g;
            c.b -= given.b;
        };
        // Inside a body, reflection is followed only when no refracted particle leaves it.
        if (hit.reflection > 0 && (!inside || !C))
            spawn(hit.reflected, hit.reflection, inside);
        if (C)
            spawn(hit.refracted, hit.transparency, n == 1.0 ? 0 : !inside);
    }
    // Stored after the secondary particles, so their records precede this one and the colour is
    // what remains after their shares.
    out->push_back(PendingRecord{EntryOf(s), IllumRecord{kernel::ArenaOffset(s), c.model, c.r, c.g, c.b, uv.x, uv.y, depth}});
    return 1;
}

void WriteRecords(const std::vector<PendingRecord>& records)
{
    for (const PendingRecord& r : records) {
        // The count grows only for a record written in full, because SortIllumFile reads back
        // exactly count records.
        if (r.entry && r.entry->file && std::fwrite(&r.record, sizeof r.record, 1, r.entry->file) == 1)
            ++r.entry->count;
        else
            DropRecord();
    }
}

}  // namespace

int TraceIllum(Ray* p, Node* root, int inside, int depth, double weight, double intensity, double travelled)
{
    // Follows a single particle and writes its records at once. The entries' files have to be
    // open, as they are while BuildIllumCache shoots; otherwise the records are dropped.
    std::vector<PendingRecord> records;
    const int hit = TraceParticle(p, root, inside, depth, weight, intensity, travelled, &records);
    WriteRecords(records);
    return hit;
}

int BuildIllumCache(Node* root)
{
    // Removes the files and entries of an earlier build before the array is replaced.
    FreeIllumCache();
    beeped = false;
    IllumOptions& o = gIllumOptions;
    const model::OptionEntry table[] = {
        model::LongOption("IllumCache", &o.cache),   model::LongOption("IllumLoops", &o.loops),
        model::LongOption("IllumRPA", &o.rpa),       model::LongOption("IllumFlags", &o.flags),
        model::FloatOption("IllumLimit", &o.limit),  model::FloatOption("IllumUnit", &o.unit),
        model::StringOption("IllumPath", o.path),    model::EndOption()};
    // Has to run before the files are opened and the lights shot, since path, buffer size and
    // particle numbers come from these options.
    model::LoadOptions("illum", table);
    Node* first = HeadAt(root, global::kObjects)->first;
    int32_t count = 0;
    // The array is sized in full before it is filled, because the shapes store the offsets of its
    // elements and it must not move.
    ForEachShape(first, [&](Node*) { ++count; });
    model::PrintOut("%ld shapes.\n", static_cast<long>(count));
    // The extra element keeps the request above zero bytes for a scene without shapes.
    entries = static_cast<IllumEntry*>(model::MemAlloc(&cachePool, static_cast<uint32_t>(sizeof(IllumEntry) * (count + 1))));
    if (!entries)
        return 0;
    entryCount = count;
    int32_t i = 0;
    // The cache option counts units of 32 bytes, so 512 gives each file a buffer of 16384 bytes.
    const size_t buffer = gIllumOptions.cache > 0 ? size_t(gIllumOptions.cache) * 32 : 32;
    ForEachShape(first, [&](Node* s) {
        IllumEntry* e = &entries[i++];
        e->shape = s;
        e->flags = gIllumOptions.flags;
        char name[16];
        // The arena offset makes the name distinct for each shape: offset 0x1a40 gives
        // 00001a40.ipl.
        std::snprintf(name, sizeof name, "%08lx.ipl", static_cast<unsigned long>(kernel::ArenaOffset(s)));
        // A folder too long for the entry's path opens no file.
        bool fits = model::JoinPath(e->path, gIllumOptions.path, name, sizeof e->path) != nullptr;
        if (!fits)
            e->path[0] = '\0';
        e->file = fits ? std::fopen(e->path, "wb") : nullptr;
        if (e->file)
            std::setvbuf(e->file, nullptr, _IOFBF, buffer);
        model::PrintOut("S: %p: %s (%c)\n", static_cast<void*>(e), e->path, e->file ? 'o' : 'n');
        // Links the shape to its entry for EntryOf. This replaces whatever the wire slot held.
        F<uint32_t>(s, shape::kWire) = kernel::ArenaOffset(e);
    });
    // Render threads trace the particles only when no sample loads a picture.
    const bool parallel = gRender.threads > 1 && SettlePictures(root);
    for (Node* l = HeadAt(root, global::kLights)->first; l; l = l->next)
        if (l->kind >= kAreaLight && l->kind <= kSpotLight)
            ShootLight(first, l, root, parallel);
    for (int32_t k = 0; k < entryCount; ++k) {
        IllumEntry* e = &entries[k];
        e->size = e->count * static_cast<int32_t>(sizeof(IllumRecord));
        // Buffered records may be lost when closing fails, so the entry is treated as empty.
        // Closing also has to come before the sorting, which opens the same path again.
        if (e->file && std::fclose(e->file) != 0)
            e->count = e->size = 0;
        e->file = nullptr;
        model::PrintOut("E: %p: %s\n", static_cast<void*>(e), e->path);
    }
    for (int32_t k = 0; k < entryCount; ++k)
        SortIllumFile(&entries[k]);
    // Success means that the entries exist; a shape whose file failed is reported and the build
    // still goes on.
    return 1;
}

void FreeIllumCache()
{
    // The paths lie in the pool, so the files have to be removed before the pool is freed. The
    // shapes keep their old offsets, and EntryOf ignores them once entries is null.
    for (int32_t k = 0; entries && k < entryCount; ++k) {
        if (entries[k].file)
            std::fclose(entries[k].file);
        if (entries[k].path[0])
            std::remove(entries[k].path);
    }
    model::MemFreeAll(&cachePool);
    entries = nullptr;
    entryCount = 0;
}

int32_t GatherIllum(Node* shape, float u, float v, Color* colour)
{
    *colour = Color{0, 0, 0, 0};
    IllumEntry* e = EntryOf(shape);
    if (!e || !e->records || e->count <= 0)
        return 0;
    // Both radii: the sampling radius in surface-parameter units.
    const double a = double(gIllumOptions.limit) * gIllumOptions.unit, b = a;
    // The negated test also rejects a radius that is not a number, besides zero and negative ones.
    if (!(a > 0) || !std::isfinite(a))
        return 0;
    // Starts at 1 for the centre and adds the stencil points that survive the cut-out conditions,
    // so m runs from 1 to 37 and estimates how much of the disc is surface.
    int32_t m = 1;
    for (int i = 0; i < 36; ++i)
        m += CheckConditions(float(u + a * stencil.x[i]), float(v + b * stencil.y[i]),
                             HeadAt(shape, shape::kConditions)) != 0;
    const IllumRecord* first = e->records;
    const IllumRecord* last = e->records + e->count;
    // Relies on the records being sorted by u. The search skips to the first record at u - a and
    // the loop ends past u + a, so only that strip is tested against the circle.
    const IllumRecord* start = std::lower_bound(
        first, last, u - a, [](const IllumRecord& r, double key) { return r.u < key; });
    double red = 0, green = 0, blue = 0;
    int32_t used = 0;
    for (const IllumRecord* r = start; r < last && r->u <= u + a; ++r) {
        const double du = r->u - u, dv = r->v - v;
        if (du * du + dv * dv < a * b) {
            red += r->red;
            green += r->green;
            blue += r->blue;
            ++used;
        }
    }
    if (!used)
        return 0;
    // Averages over rpa and enlarges the sum where part of the disc is cut out. With rpa 10 a
    // whole disc (m = 37) gives 0.1, and one with m = 19 gives 37 / 190 = 0.195.
    const double scale = 37.0 / (double(gIllumOptions.rpa > 0 ? gIllumOptions.rpa : 1) * m);
    *colour = Color{0, float(red * scale), float(green * scale), float(blue * scale)};
    return used;
}

int32_t DisplayIllumCache(Node* shape, diag::DisplayInfo* display)
{
    IllumEntry* e = EntryOf(shape);
    if (!e || !display || display->width <= 0 || display->height <= 0)
        return 0;
    const double w = display->width, h = display->height;
    int32_t plotted = 0;
    if (e->flags & 1)
        for (int32_t k = 0; e->records && k < e->count; ++k) {
            const IllumRecord& r = e->records[k];
            // Maps parameters from -1 to 1 onto the picture with v pointing up: in a width of 200,
            // u = 0 falls on column 100, while u = 1 gives 200 and is skipped.
            const double x = (r.u + 1.0) * w / 2, y = (1.0 - r.v) * h / 2;
            if (!(x >= 0 && x < w && y >= 0 && y < h))
                continue;  // outside the picture (or not a number)
            const Color c{r.model, r.red, r.green, r.blue};
            plotted += diag::PlotPixel(display, int32_t(x), int32_t(y), GammaColor(c, gRender.gamma));
        }
    // Bit 1 of the flags draws the gathered light for each pixel. It runs after the single records
    // and so draws over them.
    if (e->flags & 2)
        for (int32_t y = 0; y < display->height; ++y)
            for (int32_t x = 0; x < display->width; ++x) {
                const float u = float(2.0 * x / w - 1.0), v = float(1.0 - 2.0 * y / h);
                // Pixels on cut-out parts keep what the display already shows.
                if (!CheckConditions(u, v, HeadAt(shape, shape::kConditions)))
                    continue;
                Color c;
                // Sets c to black when it finds nothing, so such pixels are still plotted.
                GatherIllum(shape, u, v, &c);
                plotted += diag::PlotPixel(display, x, y, GammaColor(c, gRender.gamma));
            }
    diag::RedrawDisplay(display);
    return plotted;
}

}  // namespace ray
