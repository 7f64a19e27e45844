// Reading pictures: single pixels and rows as 0x00RRGGBB, and the look-ups of
// textures, bumps and the background.
//
// Every value returned here has a zero top byte: alpha (32-bit Targa) and
// genlock (RGB8) stay in the stored words but are masked off when read, so a
// white pixel is 0x00FFFFFF and never the "no texel" value 0xFFFFFFFF.
#pragma once

#include <cstdint>

#include "model/Records.h"
#include "pictures/Picture.h"

namespace pictures {

inline constexpr uint32_t kNoTexel = 0xffffffff;

// The per-kind fetches; each stamps the picture's last use with the use
// counter and advances the counter. Column and row must lie inside.
uint32_t FetchRGB32(Picture* picture, int32_t column, int32_t row);
uint32_t FetchRGB12(Picture* picture, int32_t column, int32_t row);
uint32_t FetchPlanes(Picture* picture, int32_t column, int32_t row);
uint32_t FetchIndexed(Picture* picture, int32_t column, int32_t row);

// The pixel by the picture's kind; 0 without pixels or outside the picture.
uint32_t GetPicturePixel(Picture* picture, int32_t column, int32_t row);
// The width pixels of one row into out; nothing without pixels or outside.
void GetPictureRow(const Picture* picture, uint32_t* out, int32_t row);

// Texture material (kind 0x40000002) and Texture wrap material (0x40000004)
// at the surface position uv; kNoTexel when missing or outside.
uint32_t TextureLookup(const float uv[2], model::TextureMaterial* texture);
uint32_t WrapTextureLookup(const float uv[2], model::TextureWrapMaterial* wrap);

// Bump Mapping (0x28000003): blue-byte differences towards the next column
// and row and the blue byte itself, each x 0.003921; 0 when missing or outside.
int BumpLookup(double u, double v, model::BumpMapping* bump, float out[3]);

// Background of a ray that hit nothing, by the root's background kind; x and
// y in [-1, 1]. Writes red, green and blue of result, never its model word.
void BackgroundAtPixel(double x, double y, const float direction[3], model::GlobalNode* root,
                       model::ColorRecord* result);

// What the render preparation provides for backgrounds 2 and 3: the gradient
// colour(y) = y x slope + offset, and the procedural sky of a direction.
struct BackgroundGradient {
    float slope[3];
    float offset[3];
};
using SkyFunction = void (*)(const float direction[3], float rgb[3]);
void SetBackgroundGradient(const BackgroundGradient& gradient);
void SetSkyFunction(SkyFunction sky);

} // namespace pictures
