// What the tracer takes from the picture library: texels of texture materials,
// bump-map samples, mask pictures, the background, and the cache release.
#pragma once

#include "ZandRay/Conditions.h"
#include "ZandRay/Trace.h"

namespace ray {

inline constexpr uint32_t kNoTexel = 0xFFFFFFFF;

// 0x00RRGGBB texel of a Texture or Texture wrap material at (u, v), or kNoTexel.
uint32_t TextureTexel(Node* material, float u, float v);
uint32_t WrapTextureTexel(Node* material, float u, float v);
// Bump-map sample b at (u, v); 0 when there is none.
int BumpTexel(float u, float v, Node* bump, float b[3]);
// The background seen at (x, y) of the picture plane into colour.
void BackgroundColor(double x, double y, Ray* ray, Node* root, Color* colour);
void ReleasePictures();
// Looks up every picture the prepared world's samplers use (textures, bump
// maps, masks, the background picture), as their first samples would; true
// when tracing will load none: render threads may then sample side by side.
bool SettlePictures(Node* root);
// Hands the prepared gradient (and the procedural sky) to the background.
void SetBackgroundSettings(const float slopes[3], const float offsets[3]);

}  // namespace ray
