// The tracer's records and module state: the ray, the hit record, the trace
// state shared by the intersection code, and the render settings of one picture.
#pragma once

#include <cstdint>
#include <vector>

#include "ZandRay/Fields.h"
#include "model/Pool.h"

namespace ray {

struct Ray {
    Vec3 origin;
    Vec3 direction;
    Color color;
};

struct HitInfo {
    Vec3 point;
    Vec3 normal;
    Ray reflected;
    Ray refracted;
    Color diffuse, ambient, specular;
    double reflection, transparency, refraction, exponent;
};

struct TraceStats {
    uint32_t pixels, rays, traced, intersections;
    uint32_t boundingsTested, boundingsHit, shapesTested, shapesHit;
    uint32_t areas, disks, spheres, cylinders, cones, ellipsoids, boxes, toruses;
    uint32_t meshes, grids, triangles, accepted;
};

inline constexpr double kFar = 1e38;
inline constexpr int kShadowSlots = 10;
inline constexpr int32_t kMaxTraceDepth = 64;
// Largest soft-shadow grid side a render uses (4,096 shadow rays a hit).
inline constexpr int32_t kMaxLightSamples = 64;
// Largest picture side the render driver traces (as the picture library's cap).
inline constexpr int32_t kMaxPictureSide = 65535;

// What an intersection test leaves for the shading of its hit, one record a
// shape and a thread: threads tracing the same scene never share it. The
// preparation numbers the shapes of a render copy (the hit index, kept where
// the record's own solid-texture point was: every hit writes the point into
// its hit record before anything reads it); a shape without a number (the
// edited world, a shape no preparation saw) takes the thread's spare record.
struct ShapeHit {
    Vec3 params{};      // surface parameters u, v, w (cut-outs, materials)
    Vec3 local{};       // local hit point (normals)
    Vec3 solid{};       // solid-texture point: the hit relative to the object box
    Vec3 faceNormal{};  // Box and CSG box: the normal of the face hit
    int32_t surface = 0;   // CSG cylinder and cone: 1 when a cap was hit
    int32_t triangle = 0;  // mesh: the triangle hit and its barycentrics
    float b1 = 0, b2 = 0;
    float localRay[6] = {};     // CSG child: the local ray its crossings were found on
};

namespace shape {
inline constexpr uint32_t kHitIndex = 96;  // in a render copy
}

// The tracer's state, one a thread: nearest distance, hit object, shadow
// cache, statistics, the shapes' hit records and the soft-shadow generator.
struct TraceState {
    double nearest = kFar;
    Node* hitObject = nullptr;
    Node* shadowCache[kShadowSlots] = {};
    int slot = 0;
    TraceStats stats{};
    ShapeHit* hits = nullptr;
    uint32_t hitCount = 0;
    uint32_t random = 1;   // the soft-shadow generator of the row being traced
    int32_t thread = 0;    // the render thread's number (its CSG buffers)
    ShapeHit spare{};
};
extern constinit thread_local TraceState gTrace;

inline ShapeHit& HitOf(Node* s)
{
    const uint32_t i = F<uint32_t>(s, shape::kHitIndex);
    return i < gTrace.hitCount ? gTrace.hits[i] : gTrace.spare;
}

// The shapes of the render copy by hit index (0 names none), filled by the
// preparation.
std::vector<Node*>& IndexedShapes();
// Gives shape the next hit index.
void IndexShape(Node* shape);
// A thread's hit records, one per indexed shape.
struct ShapeHits {
    std::vector<ShapeHit> hits;
};
// Fills the records, each from the fields its shape record holds.
void FillShapeHits(ShapeHits* hits);
// Points the calling thread's hit records at hits (null: none but the spare).
void UseShapeHits(ShapeHits* hits);
// The calling thread's own records (the preparation's thread).
void UseOwnShapeHits();

struct RenderSettings {
    Color gamma{0, 1.0f, 1.0f, 1.0f};
    int32_t influence = 256;
    float minimumWeight = 1.0f / 256;
    int32_t lightCount = 0;
    float ambient = 0;
    int32_t maximumDepth = 0;
    float minimumDistance = 0.001f;  // shared with the editors' grid and pick code
    float slopes[3] = {}, offsets[3] = {};
    Node* fogNode = nullptr;
    Color fogColor{};
    float fogDensity = 0;
    Vec3 axisH{}, axisV{};   // background axes
    int32_t threads = 1;     // render threads the preparation provides for (CSG buffers)
    bool threadedLog = false;  // render threads are tracing: they note messages, not write them
    int32_t softLights = 0;  // lights that sample a grid (soft shadows)
    model::Pool* pool = nullptr;
    const char* objectName = "";
    // Preparing the edited world itself (picking, previews), not a render
    // copy: only render words may be written.
    bool liveWorld = false;
};
extern RenderSettings gRender;

// Render options: the values the options file supplies ("RGamma", "GGamma",
// "BGamma", "Influence", "GammaEnable"); defaults until a file overrides them.
struct RenderOptions {
    float gamma[3] = {1.0f, 1.0f, 1.0f};
    int32_t influence = 256;
    int32_t gammaEnable = 1;
};
extern RenderOptions gRenderOptions;

// Counts one primitive test of the shape's kind (meshes count themselves).
void CountKindTest(int32_t kind);

void SetTraceDepth(int depth);
void ClearShadowCaches();
void ResetStatistics();
void AddStatistics(TraceStats* sum, const TraceStats& part);
// The next number of the row's soft-shadow generator (the program's sequence
// from the row's seed): a double in 0..1.
double RowRandom();
void PrintStatistics();

// Local frame of a quadric, box or torus: origin' = M (origin - T), direction' = M direction.
void RayToLocal(Node* shape, const Ray& ray, float out[6]);
void RayToLocalD(Node* shape, const Ray& ray, double out[6]);

void VecNegate(float v[3]);
double VecCosAngle(const float a[3], const float b[3]);

}  // namespace ray
