// Triangle-mesh tracing on one thread against Embree's rtcIntersect1 and
// rtcOccluded1 on the same meshes and the same rays: latitude-longitude
// spheres of about 1,000, 10,000 and 100,000 triangles seen at 800 x 800,
// the primary rays a render traces and the shadow rays towards its light
// from every primary hit. Prints rays per second, the ratio to Embree and our
// cost per ray against the 1,000-triangle mesh, and the memory of the grid.
#include <embree3/rtcore.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "ZandRay/Hierarchy.h"
#include "ZandRay/MeshBlock.h"
#include "ZandRay/Prepare.h"
#include "model/Constructors.h"
#include "model/Records.h"

using namespace ray;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kSide = 800;
constexpr Vec3 kEye{0, -600, 200}, kLook{0, 0, 0}, kLight{1000, -1000, 1000};
constexpr int kRounds = 7;
constexpr size_t kRun = 2048;  // rays a turn

struct Rays {
    std::vector<Ray> primary, shadow;
    std::vector<float> shadowLength;  // the nearest distance a shadow ray starts with
};

// A sphere of radius 200 about the origin from `rings` rings of 2 x rings
// quads, in a prepared world of its own.
Node* SphereWorld(model::Pool* pool, int32_t rings)
{
    model::GlobalNode* root = model::AllocGlobal(pool);
    root->kind = 0x7ff02002;
    root->minimumLength = 0.01f;
    root->pictureWidth = root->pictureHeight = kSide;
    root->eye = {kEye.x, kEye.y, kEye.z};
    root->viewPoint = {kLook.x, kLook.y, kLook.z};
    model::ObjectNode* obj = model::AllocObject(pool, 1, "sphere");
    obj->boxOrigin = {-201, -201, -201};
    obj->boxSize = {402, 402, 402};
    model::ListAddTail(&root->objects, obj);
    const int32_t segments = 2 * rings, nv = (rings + 1) * segments, nt = 2 * rings * segments;
    model::TriangleMesh* m = model::AllocTriangleMesh(pool, nv, nt);
    m->vertexCount = nv;
    m->triangleCount = nt;
    m->gridColumns = segments;
    m->gridRows = rings;
    mesh::Vertex* v = mesh::Vertices(m);
    for (int32_t r = 0; r <= rings; ++r)
        for (int32_t s = 0; s < segments; ++s) {
            const double th = M_PI * r / rings, ph = 2 * M_PI * s / segments;
            v[r * segments + s].position = Vec3{float(200 * std::sin(th) * std::cos(ph)),
                                                float(200 * std::sin(th) * std::sin(ph)), float(200 * std::cos(th))};
        }
    mesh::Triangle* tri = mesh::Triangles(m);
    for (int32_t r = 0, i = 0; r < rings; ++r)
        for (int32_t s = 0; s < segments; ++s) {
            const int32_t a = r * segments + s, b = r * segments + (s + 1) % segments;
            tri[i++] = mesh::Triangle{{a, a + segments, b}, {}};
            tri[i++] = mesh::Triangle{{b + segments, b, a + segments}, {}};
        }
    model::ListAddTail(&obj->shapes, m);
    PrepareScene(root, pool);
    return m;
}

// The camera rays of the render (the frame of a 40 degree view along the
// line of sight), normalised as the tracer does, and from each hit of ours
// the ray towards the light.
Rays MakeRays(Node* m)
{
    const Vec3 d = kLook - kEye;
    Vec3 right = Cross(d, Vec3{0, 0, 1});
    right = right * float(Length(d) * std::tan(40 * M_PI / 360) / Length(right));
    Vec3 up = Cross(right, d);
    up = up * (Length(right) / Length(up));
    Rays rays;
    const double step = 2.0 / kSide;
    double y = 1.0;
    for (int32_t j = 0; j < kSide; ++j, y -= step) {
        double x = -1.0;
        for (int32_t i = 0; i < kSide; ++i, x += step) {
            Vec3 dir = d + right * float(x) + up * float(y);
            dir = dir * (1 / Length(dir));
            const Ray r{kEye, dir, {}};
            rays.primary.push_back(r);
            gTrace.nearest = kFar;
            const double t = IntersectMesh(m, r);
            if (t <= 0)
                continue;
            const Vec3 p = kEye + dir * float(t), w = kLight - p;
            const float l = Length(w);
            rays.shadow.push_back(Ray{p, w * (1 / l), {}});
            rays.shadowLength.push_back(l - gRender.minimumDistance);
        }
    }
    return rays;
}

struct Counts {
    int64_t hits = 0, occluded = 0;
};

// Rays [begin, end) of the primary rays followed by the shadow rays.
void Ours(Node* m, const Rays& rays, size_t begin, size_t end, Counts* c)
{
    const size_t primary = rays.primary.size();
    for (size_t i = begin; i < end; ++i)
        if (i < primary) {
            gTrace.nearest = kFar;
            c->hits += IntersectMesh(m, rays.primary[i]) > 0;
        } else {
            gTrace.nearest = rays.shadowLength[i - primary];
            c->occluded += OccludeMesh(m, rays.shadow[i - primary]) > 0;
        }
}

RTCScene EmbreeScene(RTCDevice device, Node* m)
{
    const int32_t nv = F<int32_t>(m, mesh::kVertices), nt = F<int32_t>(m, mesh::kTriangles);
    RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* v = static_cast<float*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), size_t(nv)));
    auto* ix = static_cast<uint32_t*>(
        rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), size_t(nt)));
    for (int32_t i = 0; i < nv; ++i) {
        const Vec3 p = mesh::Vertices(m)[i].position;
        v[3 * i] = p.x;
        v[3 * i + 1] = p.y;
        v[3 * i + 2] = p.z;
    }
    for (int32_t i = 0; i < nt; ++i)
        for (int k = 0; k < 3; ++k)
            ix[3 * i + k] = uint32_t(mesh::Triangles(m)[i].v[k]);
    rtcCommitGeometry(g);
    RTCScene scene = rtcNewScene(device);
    rtcAttachGeometry(scene, g);
    rtcReleaseGeometry(g);
    rtcCommitScene(scene);
    return scene;
}

void Embree(RTCScene scene, const Rays& rays, size_t begin, size_t end, Counts* c)
{
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    auto setRay = [](RTCRay& q, const Ray& r, float tnear, float tfar) {
        q.org_x = r.origin.x;
        q.org_y = r.origin.y;
        q.org_z = r.origin.z;
        q.dir_x = r.direction.x;
        q.dir_y = r.direction.y;
        q.dir_z = r.direction.z;
        q.tnear = tnear;
        q.tfar = tfar;
        q.time = 0;
        q.mask = ~0u;
        q.id = 0;
        q.flags = 0;
    };
    const float minimum = gRender.minimumDistance;
    const size_t primary = rays.primary.size();
    for (size_t i = begin; i < end; ++i)
        if (i < primary) {
            RTCRayHit rh;
            setRay(rh.ray, rays.primary[i], minimum, float(kFar));
            rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(scene, &context, &rh);
            c->hits += rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
        } else {
            RTCRay q;
            setRay(q, rays.shadow[i - primary], minimum, rays.shadowLength[i - primary]);
            rtcOccluded1(scene, &context, &q);
            c->occluded += q.tfar < 0;
        }
}

// One mesh: its world, rays and Embree scene, the best seconds of each side.
struct Case {
    model::Pool pool;
    Node* m = nullptr;
    Rays rays;
    RTCScene scene = nullptr;
    Counts ours, theirs;
    double tOurs = 1e30, tEmbree = 1e30;
};

// One round over all rays of a case, ours and Embree taking turns on short
// runs of rays so that load from elsewhere hits both alike.
void Round(Case& c)
{
    const size_t n = c.rays.primary.size() + c.rays.shadow.size();
    Counts ours, theirs;
    double tOurs = 0, tEmbree = 0;
    for (size_t begin = 0, k = 0; begin < n; begin += kRun, ++k) {
        const size_t end = std::min(n, begin + kRun);
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (k % 2 == 0);
            const auto t0 = Clock::now();
            if (oursNow)
                Ours(c.m, c.rays, begin, end, &ours);
            else
                Embree(c.scene, c.rays, begin, end, &theirs);
            (oursNow ? tOurs : tEmbree) += std::chrono::duration<double>(Clock::now() - t0).count();
        }
    }
    c.tOurs = std::min(c.tOurs, tOurs);
    c.tEmbree = std::min(c.tEmbree, tEmbree);
    c.ours = ours;
    c.theirs = theirs;
}

}  // namespace

int main()
{
    RTCDevice device = rtcNewDevice("threads=1");
    const int32_t rings[] = {16, 50, 158};
    std::vector<std::unique_ptr<Case>> cases;
    for (int32_t r : rings) {
        auto c = std::make_unique<Case>();
        c->m = SphereWorld(&c->pool, r);
        c->rays = MakeRays(c->m);
        c->scene = EmbreeScene(device, c->m);
        cases.push_back(std::move(c));
    }
    // The rounds go over all meshes in turn, so that our cost per ray on
    // each is measured under like load too.
    for (int k = 0; k < kRounds; ++k)
        for (auto& c : cases)
            Round(*c);
    const double base = cases[0]->tOurs / double(cases[0]->rays.primary.size() + cases[0]->rays.shadow.size());
    for (auto& c : cases) {
        Node* m = c->m;
        const int32_t triangles = F<int32_t>(m, mesh::kTriangles);
        const Rays& rays = c->rays;
        const double n = double(rays.primary.size() + rays.shadow.size());
        gTrace.stats = {};
        Counts counts;
        Ours(m, rays, 0, size_t(n), &counts);
        const double cellsARay = double(gTrace.stats.grids) / n, lanesARay = double(gTrace.stats.triangles) / n;
        const double perRay = c->tOurs / n;
        const uint64_t record = uint64_t(m->size), block = mesh::BlockBytes(m);
        std::printf("mesh %6d triangles: %zu primary + %zu shadow rays; hits %lld / %lld, occluded %lld / %lld "
                    "(ours / Embree)\n",
                    triangles, rays.primary.size(), rays.shadow.size(), (long long)c->ours.hits,
                    (long long)c->theirs.hits, (long long)c->ours.occluded, (long long)c->theirs.occluded);
        std::printf("mesh %6d triangles: ours %.2f M rays/s, Embree %.2f M rays/s, ratio ours / Embree = %.2f "
                    "(goal >= 0.50); cost per ray %.2f x the 1,000-triangle mesh (goal <= 1.50); "
                    "grid %.2f MB = %.2f x the mesh record; %.1f cells and %.1f triangle tests a ray\n",
                    triangles, n / c->tOurs / 1e6, n / c->tEmbree / 1e6, c->tEmbree / c->tOurs, perRay / base,
                    block / 1e6, double(block) / double(record), cellsARay, lanesARay);
        rtcReleaseScene(c->scene);
        model::MemFreeAll(&c->pool);
    }
    rtcReleaseDevice(device);
    return 0;
}
