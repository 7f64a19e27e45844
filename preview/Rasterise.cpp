#include "preview/Rasterise.h"

#include <algorithm>
#include <cmath>

#include "ZandDiag/Display.h"
#include "model/Services.h"
#include "pictures/Sampling.h"
#include "preview/RenderMath.h"
#include "preview/Renderer.h"
#include "preview/ScanConvert.h"

namespace preview {

int32_t Channel16(float c)
{
    return c > 0 ? (c < 1 ? int32_t(c * 65535.0f) : 65535) : 0;
}

namespace {

uint32_t Pack16(int32_t r, int32_t g, int32_t b)
{
    return uint32_t(((r >> 8) << 16) | (g & 0xff00) | (b >> 8)) & 0xffffff;
}

// A texel index, truncated toward zero, wrapped into 0 .. size - 1 (indices
// differing by a multiple of size give the same texel).
int32_t Wrap(float scaled, int32_t size)
{
    const int32_t i = model::FloatToInt(scaled) % size;
    return i < 0 ? i + size : i;
}

// Flat spans: depth only, pixels plotted one by one.
struct ZSpan {
    RenderContext& c;
    uint32_t colour;
    void operator()(int32_t row, const SpanEnd<1>& e1, const SpanEnd<1>& e2)
    {
        int32_t first, last;
        float z[1], dz[1];
        if (!SpanSetup(e1, e2, c.width, &first, &last, z, dz))
            return;
        float* depth = c.rows[row];
        const int32_t displayRow = c.height - 1 - row;
        for (int32_t x = first; x <= last; ++x, z[0] += dz[0])
            if (z[0] < depth[x]) {
                depth[x] = z[0];
                diag::PlotPixel(c.display, x, displayRow, colour);
            }
    }
};

// Spans written through the display's cursor: depth in a[0], the pixel's
// colour from the other carried values by the Shading policy (Valid checks
// the span's range once, Colour gives each pixel).
template <int N, class Shading>
struct CursorSpan {
    RenderContext& c;
    Shading shading;
    void operator()(int32_t row, const SpanEnd<N>& e1, const SpanEnd<N>& e2)
    {
        int32_t first, last;
        float a[N], d[N];
        if (!SpanSetup(e1, e2, c.width, &first, &last, a, d) || !shading.Valid(a, d, float(last - first)))
            return;
        float* depth = c.rows[row];
        RndMoveTo(first, row);
        for (int32_t x = first; x <= last; ++x) {
            if (a[0] < depth[x]) {
                depth[x] = a[0];
                RndPutPixel(shading.Colour(a));
            } else {
                RndSkip();
            }
            for (int k = 0; k < N; ++k)
                a[k] += d[k];
        }
    }
};

// Smooth: three channels scaled by 255, truncated per pixel.
struct Gouraud {
    // Both ends lie in the channel range, so every pixel between does.
    static bool Valid(const float a[4], const float d[4], float n)
    {
        for (int k = 1; k < 4; ++k) {
            const float end = a[k] + n * d[k];
            if (!(a[k] > -1.0f && a[k] < 256.0f && end > -1.0f && end < 256.0f))
                return false;
        }
        return true;
    }
    static uint32_t Colour(const float a[4])
    {
        return uint32_t(int32_t(a[1])) << 16 | uint32_t(int32_t(a[2])) << 8 | uint32_t(int32_t(a[3]));
    }
};

// Textured: the unlit texel at (s, t).
struct Textured {
    const RenderContext& c;
    static bool Valid(const float*, const float*, float) { return true; }
    uint32_t Colour(const float a[3]) const
    {
        const int32_t j = Wrap(a[1] * float(c.textureWidth), c.textureWidth);
        const int32_t k = Wrap(a[2] * float(c.textureHeight), c.textureHeight);
        return c.texture ? pictures::GetPicturePixel(c.texture, j, k) : 0;
    }
};

using GSpan = CursorSpan<4, Gouraud>;
using TSpan = CursorSpan<3, Textured>;

template <int N>
ScanVertex<N> Corner(const float p[2], float depth)
{
    ScanVertex<N> v{};
    v.x = p[0], v.y = p[1], v.a[0] = depth;
    return v;
}

bool Bound(const RenderContext& c) { return c.display && c.rows && c.width > 0 && c.height > 0; }

} // namespace

void RndPixelRGB(int32_t x, int32_t y, int32_t r, int32_t g, int32_t b)
{
    RndPixel(x, y, Pack16(r, g, b));
}

void RndPixel(int32_t x, int32_t y, uint32_t colour)
{
    RenderContext& c = Rnd();
    if (c.display)
        diag::PlotPixel(c.display, x, c.height - 1 - y, colour);
}

void RndMoveTo(int32_t x, int32_t y)
{
    DisplayInfo* d = Rnd().display;
    if (!d)
        return;
    // A row outside the display parks the cursor below the last row, where
    // nothing is written.
    const int64_t row = int64_t{Rnd().height} - 1 - y;
    const bool inside = row >= 0 && row < d->height;
    d->outputRow = inside ? int32_t(row) : d->height;
    d->outputColumn = x;
    d->outputLine = d->pixels + (inside ? size_t(row) * size_t(d->width) : 0);
}

void RndPutPixel(uint32_t colour) { diag::PutPixel(Rnd().display, colour); }

void RndSkip() { ++Rnd().display->outputColumn; }

void RndUpdate()
{
    if (Rnd().display)
        diag::RedrawDisplay(Rnd().display);
}

void RndFillColour(int32_t r, int32_t g, int32_t b)
{
    RenderContext& c = Rnd();
    if (!c.display)
        return;
    const uint32_t colour = Pack16(r, g, b);
    diag::ResetSegments(c.display);
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x)
            diag::PutPixel(c.display, colour);
        diag::FlushLine(c.display);
    }
}

void RndFillImage(model::Picture* picture)
{
    RenderContext& c = Rnd();
    if (!c.display)
        return;
    if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0) {
        const ColorRecord& bg = c.backgroundColour;
        RndFillColour(Channel16(bg.red), Channel16(bg.green), Channel16(bg.blue));
        return;
    }
    const double stepX = double(picture->width) / c.width, stepY = double(picture->height) / c.height;
    diag::ResetSegments(c.display);
    double py = 0;
    for (int32_t k = 0; k < c.height; ++k, py += stepY) {
        double px = 0;
        for (int32_t i = 0; i < c.width; ++i, px += stepX)
            diag::PutPixel(c.display, pictures::GetPicturePixel(picture, int32_t(px), int32_t(py)));
        diag::FlushLine(c.display);
    }
}

void ZTriangle(const float p[3][2], const float depth[3], float r, float g, float b)
{
    RenderContext& c = Rnd();
    if (!Bound(c))
        return;
    ZSpan span{c, Pack16(Channel16(r), Channel16(g), Channel16(b))};
    ScanTriangle<1>(Corner<1>(p[0], depth[0]), Corner<1>(p[1], depth[1]), Corner<1>(p[2], depth[2]), c.height, span);
}

void GTriangle(const float p[3][2], const float depth[3], const float colour[3][3])
{
    RenderContext& c = Rnd();
    if (!Bound(c))
        return;
    ScanVertex<4> v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = Corner<4>(p[i], depth[i]);
        for (int k = 0; k < 3; ++k)
            v[i].a[k + 1] = colour[i][k] * 255.0f;
    }
    GSpan span{c, {}};
    ScanTriangle<4>(v[0], v[1], v[2], c.height, span);
}

void TTriangle(const float p[3][2], const float depth[3], const float st[3][2])
{
    RenderContext& c = Rnd();
    if (!Bound(c))
        return;
    ScanVertex<3> v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = Corner<3>(p[i], depth[i]);
        v[i].a[1] = st[i][0];
        v[i].a[2] = st[i][1];
    }
    TSpan span{c, {c}};
    ScanTriangle<3>(v[0], v[1], v[2], c.height, span);
}

namespace {

bool Whole(float v) { return std::floor(v + 0.5f) == v; }

// Steps a line along its major axis m (0 x, 1 y) from a towards b. At each
// whole position the minor coordinate nearest the line is kept by the sign of
// the implicit equation D at the midpoint between two candidates; D is exact
// for float input (products of floats are exact in double). Ties go to the
// lower y on x-major lines and to the higher x on y-major lines.
void StepLine(const float a[2], const float b[2], int m, uint32_t colour)
{
    RenderContext& c = Rnd();
    const int n = 1 - m;
    const double d[2] = {double(b[0]) - a[0], double(b[1]) - a[1]};
    const double s = d[m] > 0 ? 1 : -1;
    // D(p) = ((p_n - a_n) d_m - (p_m - a_m) d_n) s: positive when p lies on
    // the higher side of the line in the minor direction.
    auto D = [&](double pm, double pn) { return ((pn - a[n]) * d[m] - (pm - a[m]) * d[n]) * s; };
    const int32_t limit = (m == 0 ? c.width : c.height) - 1;
    // Whole numbers between the ends, in stepping order, clipped to the display.
    double from = s > 0 ? std::ceil(double(a[m])) : std::floor(double(a[m]));
    double to = s > 0 ? std::floor(double(b[m])) : std::ceil(double(b[m]));
    if (s > 0 ? from > to : from < to)
        return;
    const double lo = s > 0 ? from : to, hi = s > 0 ? to : from;
    if (hi < 0 || lo > limit)
        return;
    from = s > 0 ? std::max(from, 0.0) : std::min(from, double(limit));
    to = s > 0 ? std::min(to, double(limit)) : std::max(to, 0.0);
    const auto count = int32_t(std::fabs(to - from)) + 1;
    double pm = from;
    const double ideal = a[n] + (pm - a[m]) * d[n] / d[m];
    double pn = std::floor(ideal + 0.5);
    if (!(std::fabs(pn) < 4e9))
        return;
    const bool xMajor = m == 0;
    for (int32_t i = 0; i < count; ++i, pm += s) {
        // At most one move per step: the slope is at most 1; the first step
        // may correct the rounded estimate by one more.
        for (int k = 0; k < 2; ++k) {
            const double up = D(pm, pn + 0.5), down = D(pm, pn - 0.5);
            if (xMajor ? up < 0 : up <= 0)
                pn += 1;
            else if (xMajor ? down >= 0 : down > 0)
                pn -= 1;
            else
                break;
        }
        if (pn >= 0 && pn <= (m == 0 ? c.height : c.width) - 1)
            RndPixel(int32_t(m == 0 ? pm : pn), int32_t(m == 0 ? pn : pm), colour);
    }
}

} // namespace

void ZLine(const float a[2], const float b[2], float r, float g, float bl)
{
    RenderContext& c = Rnd();
    if (!Bound(c))
        return;
    const uint32_t colour = Pack16(Channel16(r), Channel16(g), Channel16(bl));
    if (a[0] == b[0] && a[1] == b[1]) {
        if (Whole(a[0]) && Whole(a[1]) && std::fabs(a[0]) < 2e9f && std::fabs(a[1]) < 2e9f)
            RndPixel(int32_t(a[0]), int32_t(a[1]), colour);
        return;
    }
    const double dx = std::fabs(double(b[0]) - a[0]), dy = std::fabs(double(b[1]) - a[1]);
    if (std::isnan(dx) || std::isnan(dy))
        return;
    StepLine(a, b, dx >= dy ? 0 : 1, colour);
}

void RndTriNormal(const float p0[3], const float p1[3], const float p2[3], float out[3])
{
    float e1[3], e2[3];
    rmath::VecSub(p1, p0, e1);
    rmath::VecSub(p2, p0, e2);
    rmath::VecCross(e1, e2, out);
}

int RndFacesEye(const float p0[3], const float p1[3], const float p2[3], const float eye[3])
{
    float n[3], toP0[3];
    RndTriNormal(p0, p1, p2, n);
    rmath::VecSub(p0, eye, toP0);
    return rmath::VecDot(toP0, n) < 0;
}

} // namespace preview
