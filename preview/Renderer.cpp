/*
 * Holds the renderer's single context and turns meshes into pixels with it. RndInit binds a
 * display and its z-buffer, the camera, light, material and background calls store state, and
 * RndMesh or RndFlatTriangle projects, lights and rasterises from that state, then shows the
 * result. Most functions take a display argument but work on the one bound to the context. The
 * camera has to be set after the display is bound, because RndView builds the display's size into
 * the matrix and binding does not rebuild it.
 */
#include "preview/Renderer.h"

#include <cmath>
#include <cstring>

#include "ZandDiag/Display.h"
#include "model/Services.h"
#include "platform/Direct3DRM.h"
#include "preview/Rasterise.h"
#include "preview/RenderMath.h"

namespace preview {

using namespace rmath;

namespace {

RenderContext context;

constexpr ColorRecord kDefaultBackground{1, 0.3f, 0.0f, 0.8f};

// Limits v to -2147483648..2147483648. NaN fails the first comparison and becomes the lower limit,
// so the result is always a number.
float ClampScreen(float v) { return v > -2147483648.0f ? (v < 2147483648.0f ? v : 2147483648.0f) : -2147483648.0f; }

// Lighting of a point with a unit normal, per channel: ambient . 0.5, plus
// diffuse and |k|^power specular when the light is on the normal's back side
// (normals point away from the viewer); channels clamped to 0..1.
void Shade(const RenderContext& c, const float normal[3], const float toLight[3], float colour[3])
{
    const float k = VecDot(normal, toLight);
    float diffuse = 0, specular = 0;
    // With a dot product of -0.5 and a power of 2, diffuse is 0.5 and specular 0.25. A light on
    // the other side leaves both at 0, so only the ambient part remains.
    if (k < 0) {
        diffuse = -k;
        specular = float(std::pow(double(-k), c.specularPower));
    }
    for (int i = 0; i < 3; ++i) {
        const float v = c.ambient[i] * c.lightAmbient[i] + diffuse * c.diffuse[i] * c.lightColour[i] +
                        specular * c.specular[i] * c.lightColour[i];
        // Written so that NaN fails v > 0 and gives 0.
        colour[i] = v > 0 ? (v < 1 ? v : 1) : 0;
    }
}

// Sets each depth to kFarDepth, so the strict "less than" test of the rasterisers lets the first
// nearer pixel through. Needs bound buffers.
void FillDepth(RenderContext& c)
{
    const size_t n = size_t(c.width) * size_t(c.height);
    for (size_t i = 0; i < n; ++i)
        c.zBuffer[i] = kFarDepth;
}

void Copy3(float out[3], const float in[3]) { std::memcpy(out, in, 3 * sizeof(float)); }

void SetRGB(float out[3], const ColorRecord* colour)
{
    out[0] = colour->red, out[1] = colour->green, out[2] = colour->blue;
}

} // namespace

RenderContext& Rnd() { return context; }

void ResetRenderer()
{
    // Must come before the state is overwritten: it frees the buffers through the pointers kept
    // there.
    RndBuffers(nullptr);
    static_cast<RenderState&>(context) = RenderState{};
    model::MemFreeAll(&context.pool);
}

int RndInit(DisplayInfo* display)
{
    RenderContext& c = context;
    if (display) {
        if (display->kind != diag::kDisplayColor)
            return 0;
        // The Direct3DRM object is not used for drawing. It is created and released at once, and
        // RndInit fails if it can't be created.
        win::IDirect3DRM* retained = nullptr;
        if (win::Direct3DRMCreate(&retained) != win::D3DRM_OK)
            return 0;
        retained->Release();
        if (c.display == display) {
            FillDepth(c);  // the same display again: a fresh z-buffer for the new frame
        } else {
            // RndBuffers refuses to bind while a display is bound, so the old one goes first. If
            // the new binding then fails, no display is bound.
            RndBuffers(nullptr);  // another display: it takes over the binding
            if (!RndBuffers(display))
                return 0;
        }
    } else {
        RndBuffers(nullptr);
    }
    // Each successful call returns to the default plain background, so RndBackColour and
    // RndBackImage take effect only when called after RndInit.
    c.backgroundIsColour = 1;
    c.backgroundColour = kDefaultBackground;
    return 1;
}

// Binds a display and allocates its buffers, or with null frees them and unbinds. Returns 0 with
// the context's fields unchanged if a display is already bound, the size is not positive or too
// large, or memory runs out.
int RndBuffers(DisplayInfo* display)
{
    RenderContext& c = context;
    if (!display) {
        model::MemFree(&c.pool, c.rows);
        model::MemFree(&c.pool, c.zBuffer);
        c.rows = nullptr;
        c.zBuffer = nullptr;
        c.display = nullptr;
        c.width = c.height = 0;
        return 1;
    }
    if (c.display || display->width <= 0 || display->height <= 0)
        return 0;
    // Computed in 64 bits because the product can exceed what MemAlloc is given: 40000 x 30000
    // pixels need 4800000000 bytes, above UINT32_MAX, and are refused.
    const uint64_t depthBytes = uint64_t(display->width) * uint64_t(display->height) * sizeof(float);
    const uint64_t rowBytes = uint64_t(display->height) * sizeof(float*);
    if (depthBytes > UINT32_MAX)
        return 0;
    auto* z = static_cast<float*>(model::MemAlloc(&c.pool, uint32_t(depthBytes)));
    auto* rows = z ? static_cast<float**>(model::MemAlloc(&c.pool, uint32_t(rowBytes))) : nullptr;
    if (!rows) {
        model::MemFree(&c.pool, z);
        return 0;
    }
    // The fields are set only once both blocks exist, so a failure leaves no half-made binding.
    c.display = display;
    c.width = display->width;
    c.height = display->height;
    c.zBuffer = z;
    c.rows = rows;
    // The row table points into the one z-buffer block and owns nothing: at width 320, row 2
    // starts at float 640.
    for (int32_t y = 0; y < c.height; ++y)
        rows[y] = z + size_t(y) * size_t(c.width);
    FillDepth(c);
    return 1;
}

// Calls the callback at once and passes its result on; a null callback gives 0.
int RndRun(DisplayInfo* display, RenderCallback callback, void* user)
{
    context.callback = callback;
    return callback ? callback(display, user) : 0;
}

// Paints the background, falling back to the background colour when the picture is missing or
// empty, then puts part of the lighting state back to defaults. FillDepth is not called here but
// in RndInit and RndBuffers.
void RndClear(DisplayInfo*)
{
    RenderContext& c = context;
    const Picture* p = c.backgroundPicture;
    if (c.backgroundIsColour || !p || !p->pixels || p->width <= 0 || p->height <= 0)
        RndFillColour(Channel16(c.backgroundColour.red), Channel16(c.backgroundColour.green),
                      Channel16(c.backgroundColour.blue));
    else
        RndFillImage(c.backgroundPicture);
    // Overwrites the material's ambient and diffuse colours and the light's position and colour,
    // so RndMaterial and RndLight belong after RndClear. Specular, texture and mode stay as they
    // were.
    for (int i = 0; i < 3; ++i)
        c.ambient[i] = c.diffuse[i] = 0.2f;
    const float position[3] = {8000, -5000, 10000};
    Copy3(c.lightPosition, position);
    c.lightColour[0] = c.lightColour[1] = c.lightColour[2] = 0.8f;
}

void RndShow(DisplayInfo*) { RndUpdate(); }

void RndBackColour(DisplayInfo*, const ColorRecord* colour)
{
    context.backgroundColour = *colour;
    context.backgroundIsColour = 1;
}

// Keeps the pointer and not a copy, so the picture must outlive its use by RndClear.
void RndBackImage(DisplayInfo*, Picture* picture)
{
    context.backgroundPicture = picture;
    context.backgroundIsColour = 0;
}

void RndCamera(DisplayInfo*, const float eye[3], const float viewPoint[3], const float right[3], const float*)
{
    // Stored before the call because RndView reads both from the context.
    Copy3(context.eye, eye);
    Copy3(context.viewPoint, viewPoint);
    RndView(right);
}

int RndView(const float right[3])
{
    RenderContext& c = context;
    float d[3], F[3], cr[3], H[3], V[3];
    VecSub(c.viewPoint, c.eye, d);
    // F points backwards, from the view point to the eye, so visible points have negative camera
    // z.
    VecSub(c.eye, c.viewPoint, F);
    VecCross(F, right, cr);
    const double lengthD = std::sqrt(double(VecDot(d, d)));
    // The full horizontal angle in degrees, the factor being 2 x 180 / pi. A right vector of
    // length 1 at distance 1 gives 90.
    const double fov = 114.59155902616465 * std::atan(std::sqrt(double(VecDot(right, right))) / lengthD);
    // (F x right) x F is the part of right perpendicular to F, scaled, so a slanted right vector
    // still gives square axes. V then completes the frame.
    VecCross(cr, F, H);
    VecCross(F, H, V);
    const double lengthH = std::sqrt(double(VecDot(H, H))), lengthV = std::sqrt(double(VecDot(V, V)));
    const double lengthF = std::sqrt(double(VecDot(F, F)));
    // Catches an eye equal to the view point and a right vector that is zero or parallel to the
    // view direction, before any division by these lengths.
    if (lengthH == 0 || lengthV == 0 || lengthF == 0 || !std::isfinite(lengthH * lengthV * lengthF))
        return 0;
    // Undoes the angle above, so t is the length of right again, up to rounding.
    const double t = lengthF * std::tan(fov / 2 * M_PI / 180);
    const double cx = (c.width - 1) / 2.0, cy = (c.height - 1) / 2.0;
    // A display one pixel wide or high has no centre distance on that axis:
    // its aspect comes from the sizes, so nothing divides by zero.
    const double aspect = cx > 0 && cy > 0 ? cx / cy : c.width > 0 && c.height > 0 ? double(c.width) / c.height : 1.0;
    VecScale(H, float(t / lengthH));
    VecScale(V, float(t / aspect / lengthV));
    const float cameraToWorld[16] = {H[0], V[0], F[0], c.eye[0], H[1], V[1], F[1], c.eye[1],
                                     H[2], V[2], F[2], c.eye[2], 0,    0,    0,    1};
    float worldToCamera[16];
    if (!RndMatInvert(cameraToWorld, worldToCamera))
        return 0;
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0};
    // Maps -1..1 to 0..width - 1 and 0..height - 1. At width 320, cx is 159.5 and the point view
    // point + H lands at x = 319.
    const float viewport[16] = {float(cx), 0, 0, float(cx), 0, float(cy), 0, float(cy), 0, 0, 1, 0, 0, 0, 0, 1};
    float sp[16], view[16];
    MatMul(viewport, perspective, sp);
    MatMul(sp, worldToCamera, view);
    // Checked before the copy, so a failed call keeps the old matrix.
    for (float e : view)
        if (!std::isfinite(e))
            return 0;
    std::memcpy(c.view, view, sizeof view);
    return 1;
}

void RndLight(DisplayInfo*, const float position[3], const ColorRecord* colour)
{
    Copy3(context.lightPosition, position);
    SetRGB(context.lightColour, colour);
    // The ambient light is a fixed grey, whatever the colour passed.
    context.lightAmbient[0] = context.lightAmbient[1] = context.lightAmbient[2] = 0.5f;
}

// With a texture the three colours are not read and fixed values apply; without one all three must
// be valid pointers. The texture is kept by pointer, so it has to stay alive while meshes are
// drawn with it.
void RndMaterial(DisplayInfo*, const ColorRecord* ambient, const ColorRecord* diffuse, const ColorRecord* specular,
                 Picture* texture, double specularPower)
{
    RenderContext& c = context;
    if (texture) {
        for (int i = 0; i < 3; ++i) {
            c.ambient[i] = 0.5f;
            c.diffuse[i] = c.specular[i] = 0.8f;
        }
        c.textureWidth = texture->width > 0 ? texture->width : 1;
        c.textureHeight = texture->height > 0 ? texture->height : 1;
    } else {
        SetRGB(c.ambient, ambient);
        SetRGB(c.diffuse, diffuse);
        SetRGB(c.specular, specular);
    }
    c.texture = texture;
    c.specularPower = specularPower;
}

// Stores reciprocals so that RndMesh multiplies per corner: with offset 1 and scale 4, u = 3
// becomes (3 - 1) x 0.25 = 0.5. A scale of 0 gives an infinite reciprocal, which is stored as 0.
void RndTexTransform(DisplayInfo*, double offsetU, double offsetV, double scaleU, double scaleV)
{
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    context.offsetU = finite(offsetU);
    context.offsetV = finite(offsetV);
    context.scaleU = finite(1.0 / scaleU);
    context.scaleV = finite(1.0 / scaleV);
}

// Returns the old mode so that a caller can restore it. The value is not checked: RndMesh draws
// anything other than wire and smooth as flat.
int32_t RndSetMode(DisplayInfo*, int32_t mode)
{
    const int32_t previous = context.mode;
    context.mode = mode;
    return previous;
}

// Expects a unit normal. If the light sits exactly on the point, toLight stays zero and only the
// ambient part is left.
void RndShade(const float point[3], const float normal[3], float colour[3])
{
    float toLight[3];
    VecSub(context.lightPosition, point, toLight);
    VecNorm(toLight);
    Shade(context, normal, toLight, colour);
}

int RndProject3(const float* const points[3], float out2d[3][2], float depths[3])
{
    const float* m = context.view;
    int front = 1;
    for (int i = 0; i < 3; ++i) {
        const float p[4] = {points[i][0], points[i][1], points[i][2], 1};
        float q[4];
        RndMatApply(m, p, q);
        // Depths are written for all three points, but out2d stays unset for a point at or behind
        // the eye, so use it only when the result is 1.
        depths[i] = q[3];
        if (q[3] > 0) {
            out2d[i][0] = ClampScreen(q[0] / q[3]);
            out2d[i][1] = ClampScreen(q[1] / q[3]);
        } else {
            front = 0;
        }
    }
    return front;
}

// Works in four passes: project the vertices, sum triangle normals and find the facing, light the
// vertices, draw. The passes can't be merged, since a vertex can be lit only after every triangle
// using it has added its normal. Normals, colours and counts are rebuilt on each call.
void RndMesh(DisplayInfo*, RenderVertex* vertices, RenderTriangle* triangles, int32_t vertexCount,
             int32_t triangleCount)
{
    RenderContext& c = context;
    if (!c.display || !vertices || !triangles || vertexCount <= 0 || triangleCount <= 0)
        return;
    const float* m = c.view;
    for (int32_t i = 0; i < vertexCount; ++i) {
        RenderVertex& v = vertices[i];
        v.normal[0] = v.normal[1] = v.normal[2] = 0;
        v.useCount = 0;
        const float X = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3];
        const float Y = m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7];
        const float w = m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15];
        const float sx = X / w, sy = Y / w;
        // Written as !(w > 0) to catch NaN too; the self-comparisons catch quotients such as
        // infinity / infinity.
        if (!(w > 0) || sx != sx || sy != sy) {
            v.useCount = -1;
            continue;
        }
        // Truncated toward zero and clamped: a vertex just in front of the eye
        // projects far beyond the int range.
        v.screenX = model::FloatToInt(sx);
        v.screenY = model::FloatToInt(sy);
        v.depth = w;
    }
    const auto n = uint32_t(vertexCount);
    for (int32_t t = 0; t < triangleCount; ++t) {
        RenderTriangle& tri = triangles[t];
        // Cleared before the index check, so the drawing pass skips a triangle with bad indices
        // and never uses them.
        tri.facing = 0;
        // The unsigned cast covers both ends: -1 becomes 4294967295, which is not below n.
        if (uint32_t(tri.index[0]) >= n || uint32_t(tri.index[1]) >= n || uint32_t(tri.index[2]) >= n)
            continue;
        RenderVertex* v[3] = {&vertices[tri.index[0]], &vertices[tri.index[1]], &vertices[tri.index[2]]};
        float normal[3];
        RndTriNormal(&v[0]->x, &v[1]->x, &v[2]->x, normal);
        // Unit length gives each triangle equal weight at its corners, whatever its area. A
        // triangle without area keeps a zero normal, adds nothing and gets facing 0.
        VecNorm(normal);
        for (RenderVertex* corner : v) {
            VecAdd(corner->normal, normal, corner->normal);
            // The -1 mark must survive, or a vertex without a valid projection would count as
            // usable.
            if (corner->useCount != -1)
                ++corner->useCount;
        }
        float toP0[3];
        VecSub(&v[0]->x, c.eye, toP0);
        // Drawn when the normal points away from the eye. With the eye at (0, 0, 10), p0 at the
        // origin and normal (0, 0, -1), the dot product is 10 and facing is 1.
        tri.facing = VecDot(toP0, normal) > 0;
    }
    for (int32_t i = 0; i < vertexCount; ++i) {
        RenderVertex& v = vertices[i];
        if (v.useCount <= 0)
            continue;
        // Opposite normals may cancel to zero; the vertex then gets ambient light only.
        VecNorm(v.normal);
        float toLight[3];
        VecSub(c.lightPosition, &v.x, toLight);
        // Within 0.001 of the light there is no reliable direction, so the vertex is marked and
        // its triangles are dropped.
        if (VecDot(toLight, toLight) <= 0.001f * 0.001f) {
            v.useCount = -1;
            continue;
        }
        VecNorm(toLight);
        Shade(c, v.normal, toLight, v.colour);
    }
    for (int32_t t = 0; t < triangleCount; ++t) {
        const RenderTriangle& tri = triangles[t];
        if (!tri.facing)
            continue;
        const RenderVertex* v[3] = {&vertices[tri.index[0]], &vertices[tri.index[1]], &vertices[tri.index[2]]};
        // One unusable corner drops the whole triangle; nothing is clipped against the eye plane.
        if (v[0]->useCount <= 0 || v[1]->useCount <= 0 || v[2]->useCount <= 0)
            continue;
        float p[3][2], depth[3];
        for (int i = 0; i < 3; ++i) {
            // The truncated whole-pixel positions are used, so triangles sharing a vertex meet at
            // the same point.
            p[i][0] = float(v[i]->screenX);
            p[i][1] = float(v[i]->screenY);
            depth[i] = v[i]->depth;
        }
        if (c.mode == kModeSmooth && c.texture) {
            float st[3][2];
            for (int i = 0; i < 3; ++i) {
                const double s = (v[i]->u - c.offsetU) * c.scaleU, tt = (v[i]->v - c.offsetV) * c.scaleV;
                st[i][0] = std::isfinite(s) ? float(s) : 0.0f;
                st[i][1] = std::isfinite(tt) ? float(tt) : 0.0f;
            }
            // Only texture coordinates are passed on; the lit vertex colours play no part in this
            // branch.
            TTriangle(p, depth, st);
        } else if (c.mode == kModeSmooth) {
            const float colour[3][3] = {{v[0]->colour[0], v[0]->colour[1], v[0]->colour[2]},
                                        {v[1]->colour[0], v[1]->colour[1], v[1]->colour[2]},
                                        {v[2]->colour[0], v[2]->colour[1], v[2]->colour[2]}};
            GTriangle(p, depth, colour);
        } else {
            // Flat and wire modes use one colour, the average of the three lit corners.
            float mean[3];
            for (int k = 0; k < 3; ++k)
                mean[k] = (v[0]->colour[k] + v[1]->colour[k] + v[2]->colour[k]) / 3;
            if (c.mode == kModeWire) {
                // Joins corners 0-1, 1-2 and 2-0, the modulo closing the outline.
                for (int e = 0; e < 3; ++e)
                    ZLine(p[e], p[(e + 1) % 3], mean[0], mean[1], mean[2]);
            } else {
                ZTriangle(p, depth, mean[0], mean[1], mean[2]);
            }
        }
    }
    // Shown once, after the whole mesh.
    RndUpdate();
}

void RndFlatTriangle(DisplayInfo*, const float p0[3], const float p1[3], const float p2[3])
{
    const float* points[3] = {p0, p1, p2};
    float p[3][2], depth[3];
    // Projection is tested first because p is complete only when all three corners lie in front of
    // the eye.
    if (!RndProject3(points, p, depth) || !RndFacesEye(p0, p1, p2, context.eye))
        return;
    float normal[3];
    RndTriNormal(p0, p1, p2, normal);
    // A triangle without area has no direction to light and is not drawn.
    if (!VecNorm(normal))
        return;
    float colour[3];
    // Lit once, at p0, and that colour fills the whole triangle.
    RndShade(p0, normal, colour);
    ZTriangle(p, depth, colour[0], colour[1], colour[2]);
    // Copies the whole pixel buffer for each triangle, so RndMesh is the cheaper way to draw many.
    RndUpdate();
}

} // namespace preview
