// Light sampling, the two shading rules and the Phong model's shadow test
// with its per-depth occluder cache.
#pragma once

#include "ZandRay/Trace.h"

namespace ray {

struct LightRay {
    Vec3 origin;
    Vec3 direction;
    Vec3 centre;  // towards the light's position (area sampling)
    Vec3 axisU, axisV;
    float cellSize;
    float intensity;  // intensity / distance, times the spot profile
    float distance;
    int32_t samples;
};

using ShadeFunc = void (*)(const LightRay& ray, Node* light, Node* occluder, const HitInfo& hit, Color* colour);
using ShadowFunc = Node* (*)(Node* first, const Ray& ray);

void PShade(const LightRay& ray, Node* light, Node* occluder, const HitInfo& hit, Color* colour);
void VShade(const LightRay& ray, Node* light, Node* occluder, const HitInfo& hit, Color* colour);

int PointLight(ShadeFunc shade, ShadowFunc shadow, Node* root, Node* light, const HitInfo& hit, Color* colour);
int SampleLight(ShadeFunc shade, ShadowFunc shadow, Node* root, Node* light, const HitInfo& hit, Color* colour);
Node* AreaLightSample(ShadeFunc shade, ShadowFunc shadow, int32_t i, int32_t j, LightRay* ray, Node* root,
                      Node* light, const HitInfo& hit, Color* accumulator);
Node* ShadowTest(Node* first, const Ray& ray);

// The spot light's intensity factor towards unit direction l at distance d.
float LightIntensity(Node* light, Vec3 l, float d);

}  // namespace ray
