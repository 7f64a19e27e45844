// The illumination cache: light particles shot from every light into the
// scene, one record per surface hit in a file per shape, sorted by (u, v).
#pragma once

#include "ZandDiag/DisplayInfo.h"
#include "ZandRay/Trace.h"

namespace ray {

// Options of the cache (the options file "illum").
struct IllumOptions {
    int32_t cache = 1024;  // write buffer in records
    int32_t loops = 81920;
    int32_t rpa = 100;     // rays per area unit
    int32_t flags = 0;
    float limit = 15.0f;   // sampling radius
    float unit = 0.01f;
    char path[260] = "DH2:tmp";
};
extern IllumOptions gIllumOptions;

// One record of a cache file (32 bytes, machine byte order).
struct IllumRecord {
    uint32_t shape;  // the shape's 32-bit arena reference
    int32_t model;
    float red, green, blue;
    float u, v;
    int32_t depth;
};
static_assert(sizeof(IllumRecord) == 32);

int BuildIllumCache(Node* root);
void LightWindow(const Vec3& boxMin, const Vec3& boxMax, const Vec3& light, double window[4], double* distance);
int TraceIllum(Ray* particle, Node* root, int inside, int depth, double weight, double intensity, double travelled);
void FreeIllumCache();
// The cached light near (u, v) of a prepared shape: the colours of its records
// within the sampling radius, scaled by 37 / (IllumRPA x the stencil points
// that pass the shape's cut-outs, plus one); the number of records used, 0
// (and black) for none.
int32_t GatherIllum(Node* shape, float u, float v, Color* colour);
// Shows a prepared shape's cache in a colour display by the flags "IllumFlags"
// held at the build: bit 0 plots every record at its (u, v) in its colour,
// bit 1 fills the display with the gathered light over u, v from -1 to 1 where
// the shape's cut-outs pass (u across, v up). Both with the render gamma, then
// the display is redrawn. Returns the number of pixels plotted.
int32_t DisplayIllumCache(Node* shape, diag::DisplayInfo* display);

}  // namespace ray
