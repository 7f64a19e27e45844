// The tracer's records and module state: the ray, the hit record, the trace
// state shared by the intersection code, and the render settings of one picture.
#pragma once

#include <cstdint>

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

struct TraceState {
    double nearest = kFar;
    Node* hitObject = nullptr;
    Node* shadowCache[kShadowSlots] = {};
    int slot = 0;
    Vec3 axisH{}, axisV{};  // background axes
    TraceStats stats{};
};
extern TraceState gTrace;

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
void PrintStatistics();

// Local frame of a quadric, box or torus: origin' = M (origin - T), direction' = M direction.
void RayToLocal(Node* shape, const Ray& ray, float out[6]);
void RayToLocalD(Node* shape, const Ray& ray, double out[6]);

void VecNegate(float v[3]);
double VecCosAngle(const float a[3], const float b[3]);

}  // namespace ray
