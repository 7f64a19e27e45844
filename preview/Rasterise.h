// The rasterisers of the polygon renderer: pixel access in screen coordinates
// (x to the right, y upwards; screen row y is display row height - 1 - y),
// background fills, z-buffered triangles and one-pixel lines, all on the
// display bound to the renderer's context.
//
// Coverage: a triangle covers the rows r with P0.y < r <= P2.y of its sorted
// corners and, in each row, the columns c with x_left < c <= x_right; a pixel
// is written only when its depth is strictly less than the z-buffer's, so of
// two triangles at equal depth the first drawn keeps the pixel.
#pragma once

#include <cstdint>

#include "pictures/Picture.h"

namespace preview {

// 16-bit channels packed as ((r >> 8) << 16) | (g & 0xff00) | (b >> 8) and
// plotted at once (PlotPixel).
void RndPixelRGB(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b);
void RndPixel(int32_t x, int32_t y, uint32_t colour);
// The display's line cursor at column x of screen row y.
void RndMoveTo(int32_t x, int32_t y);
void RndPutPixel(uint32_t colour);
void RndSkip();
// Copies the whole pixel buffer to the window.
void RndUpdate();

// Every line in one packed colour (16-bit channels), shown line by line.
void RndFillColour(int32_t r, int32_t g, int32_t b);
// The picture stretched over the display (nearest pixel); a null picture or
// one without pixels fills with the background colour instead.
void RndFillImage(model::Picture* picture);

// Screen points (x, y) and their depths; colours are channels 0..1.
void ZTriangle(const float p[3][2], const float depth[3], float r, float g, float b);
void GTriangle(const float p[3][2], const float depth[3], const float colour[3][3]);
// st: texture coordinates per corner; the texel column is (int)(s . width)
// wrapped into the texture, likewise the row with t.
void TTriangle(const float p[3][2], const float depth[3], const float st[3][2]);
// A one-pixel line without depth test over the whole numbers of its major axis.
void ZLine(const float a[2], const float b[2], float r, float g, float bl);

// (p1 - p0) x (p2 - p0).
void RndTriNormal(const float p0[3], const float p1[3], const float p2[3], float out[3]);
// 1 when (p0 - eye) . RndTriNormal < 0.
int RndFacesEye(const float p0[3], const float p1[3], const float p2[3], const float eye[3]);

// A channel 0..1 in 16 bits (c . 65535 truncated); outside values are clamped, NaN is 0.
int32_t Channel16(float c);

} // namespace preview
