// The software polygon renderer: one global context bound to a true-colour
// display, a float z-buffer, one light, one material, a camera, and meshes of
// RenderVertex and RenderTriangle records drawn by the rasterisers.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "model/Pool.h"
#include "model/Records.h"
#include "pictures/Picture.h"

namespace preview {

using diag::DisplayInfo;
using model::ColorRecord;
using model::Picture;

// Filled by the caller with position and u, v; the rest is the renderer's.
struct RenderVertex {
    float x, y, z;
    float normal[3];    // sum of the unit normals of the triangles using it, then normalised
    float colour[3];    // lit colour, channels 0..1
    int32_t useCount;   // triangles of this call using it; -1: behind the eye or at the light
    int32_t screenX, screenY;
    float depth;        // projective depth w, > 0 in front of the eye
    float u, v;
};
static_assert(sizeof(RenderVertex) == 60);

struct RenderTriangle {
    int32_t index[3];
    int32_t facing;  // 1 when the triangle faces away from its normal towards the eye
};

// Draws one frame into the display; the result is RndRun's.
using RenderCallback = int (*)(DisplayInfo* display, void* user);

enum RenderMode : int32_t { kModeWire = 0, kModeFlat = 1, kModeSmooth = 2 };

inline constexpr float kFarDepth = 1e32f;

// Everything of the context but its pool, so that tests can restore it whole.
struct RenderState {
    DisplayInfo* display = nullptr;
    int32_t width = 0, height = 0;
    float* zBuffer = nullptr;  // width x height depths, screen row 0 first
    float** rows = nullptr;    // start of each z-buffer row
    int32_t mode = kModeSmooth;
    int32_t backgroundIsColour = 1;
    ColorRecord backgroundColour{1, 0.3f, 0.0f, 0.8f};
    Picture* backgroundPicture = nullptr;
    float lightPosition[3] = {8000, -5000, 10000};
    float lightColour[3] = {0.8f, 0.8f, 0.8f};
    float lightAmbient[3] = {0.5f, 0.5f, 0.5f};
    float ambient[3] = {0.2f, 0.2f, 0.2f};
    float diffuse[3] = {0.2f, 0.2f, 0.2f};
    float specular[3] = {0, 0, 0};
    double specularPower = 1;
    Picture* texture = nullptr;
    // The texture's size as sampled (a side of 0 counts as 1); the cached
    // record itself is never changed.
    int32_t textureWidth = 1, textureHeight = 1;
    double offsetU = 0, offsetV = 0;
    double scaleU = 1, scaleV = 1;  // reciprocals of the given scales
    float eye[3] = {0, 0, 0};
    float viewPoint[3] = {0, 0, 0};
    float view[16] = {};  // world to screen
    RenderCallback callback = nullptr;
};

struct RenderContext : RenderState {
    model::Pool pool;  // z-buffer and row table
};

// The one context of the program.
RenderContext& Rnd();
// Test hook: unbinds and frees the buffers and restores every initial value.
void ResetRenderer();

int RndInit(DisplayInfo* display);
int RndBuffers(DisplayInfo* display);
int RndRun(DisplayInfo* display, RenderCallback callback, void* user);
void RndClear(DisplayInfo* display);
void RndShow(DisplayInfo* display);
void RndBackColour(DisplayInfo* display, const ColorRecord* colour);
void RndBackImage(DisplayInfo* display, Picture* picture);
// The up vector is not used: the vertical extent follows from the display's
// aspect. A degenerate camera keeps the previous view matrix.
void RndCamera(DisplayInfo* display, const float eye[3], const float viewPoint[3], const float right[3],
               const float up[3]);
// Builds the view matrix from the stored eye and view point and the right
// vector; 0 (matrix unchanged) for a degenerate camera.
int RndView(const float right[3]);
void RndLight(DisplayInfo* display, const float position[3], const ColorRecord* colour);
void RndMaterial(DisplayInfo* display, const ColorRecord* ambient, const ColorRecord* diffuse,
                 const ColorRecord* specular, Picture* texture, double specularPower);
// A scale of 0 or one that is not finite maps that axis onto one texel.
void RndTexTransform(DisplayInfo* display, double offsetU, double offsetV, double scaleU, double scaleV);
int32_t RndSetMode(DisplayInfo* display, int32_t mode);
void RndShade(const float point[3], const float normal[3], float colour[3]);
void RndMesh(DisplayInfo* display, RenderVertex* vertices, RenderTriangle* triangles, int32_t vertexCount,
             int32_t triangleCount);
void RndFlatTriangle(DisplayInfo* display, const float p0[3], const float p1[3], const float p2[3]);

// Projects three points to screen x, y (out2d) and depths; 1 only when all
// three lie in front of the eye.
int RndProject3(const float* const points[3], float out2d[3][2], float depths[3]);

} // namespace preview
