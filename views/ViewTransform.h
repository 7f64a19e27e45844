// The global view transform: world to normalised view coordinates (u, v in
// -1..1 across the view, u right, v up; d the depth) and back, for the plan,
// front, side and camera views; projection of wires, culling by object boxes
// and clipping of projected edges into pixel segments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Records.h"
#include "model/VecMath.h"
#include "model/Wire.h"

namespace views {

using model::Mat4;
using model::ObjectNode;
using model::Vec3;
using model::Wire;

inline constexpr int32_t kViewPlan = 0;
inline constexpr int32_t kViewFront = 1;
inline constexpr int32_t kViewSide = 2;
inline constexpr int32_t kViewCamera = 3;

// Points of the camera view at or below this depth are behind the eye.
inline constexpr double kMinViewDepth = 0.001;

struct ViewTransform {
    int32_t kind;
    Mat4 viewToWorld;  // V
    Mat4 worldToView;  // W = V^-1
};

// Pixel geometry of a view.
struct Viewport {
    int32_t width;
    int32_t height;
    int32_t halfWidth;   // width >> 1
    int32_t halfHeight;  // height >> 1
    float halfWidthF;    // width / 2
    float halfHeightF;   // height / 2
};

void SetViewport(Viewport* viewport, int32_t width, int32_t height);

const ViewTransform& CurrentViewTransform();

// Axis views: origin is the minimum corner of the view box and size its
// extent. Camera: origin the eye, size the point aimed at, direction1 the
// right and direction2 the up vector. Returns 0 (nothing changed) for a kind
// outside 0..3 or a singular V.
int SetViewTransform(const float origin[3], const float size[3], const float direction1[3],
                     const float direction2[3], int32_t kind);

// Grows the view box to height / width = aspect and returns it; result is the
// ratio before fitting, 0 for the camera view or a failed inversion.
double FitViewAspect(double aspect, float origin[3], float size[3]);

// Returns 1, or 0 (and (0, 0, -1)) for a point behind the eye.
int WorldToView(const float world[3], float view[3]);
// WorldToView of count points stride floats apart into view (3 floats each),
// the transform loaded once.
void WorldToViewPoints(const float* world, ptrdiff_t stride, int32_t count, float* view);
int ViewToWorld(const float view[3], float world[3]);

void ProjectWire(Wire* wire);
// 0 outside, 1 inside, 2 partly inside; state 1 means the parent is inside.
int ClassifyBox(const ObjectNode* object, int state);
void ProjectScene(ObjectNode* first);
void ClipWireSegments(Wire* wire, const Viewport* viewport);
// ClipWireSegments on every core, in pieces of the wire's points and edges:
// the same segments, for a wire of tens of thousands of edges.
void ClipWireInPieces(Wire* wire, const Viewport* viewport);
// Clips ahead of drawing, on every core, the projected wires of the tree that
// are not yet clipped or drawn, when they have tens of thousands of edges (a
// large wire in pieces, ClipWireInPieces); fewer are left to DrawObject,
// which clips each as it draws it. ProjectScene likewise projects on every
// core from tens of thousands of points on.
void ClipScene(ObjectNode* first, const Viewport* viewport);

// Clips the integer segment to 0..width-1 x 0..height-1 (one pass, integer
// interpolation); returns 1 with the end points moved inside, 0 when dropped.
int ClipSegment(int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1, int32_t width, int32_t height);

// Pixel of a view coordinate, clamped far outside any view (but small enough
// that clip products fit 64 bits) before converting.
inline int32_t ViewPixel(double value)
{
    constexpr double kLimit = 1 << 30;
    if (value != value)
        return 0;
    return static_cast<int32_t>(value < -kLimit ? -kLimit : (value > kLimit ? kLimit : value));
}

} // namespace views
