/*
 * Draws a sample curve into a display's pixels to show what a knot vector and degree do. TestBasis
 * lays out its own points in unit coordinates, puts them into a copy of the curve and evaluates
 * that copy, so the edited curve's points are not touched. Pixel scales unit coordinates to the
 * display, and CurveByHalving fills the line between two end pixels that its caller has already
 * plotted.
 */
#include "ZandEdit/TestBasis.h"

#include <cmath>
#include <cstdlib>

#include "ZandDiag/Display.h"
#include "model/Pool.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr double kPi = 3.14159265358979323846;

void Pixel(const diag::DisplayInfo* d, double x, double y, int32_t out[2])
{
    out[0] = model::FloatToInt(d->width * x);
    out[1] = model::FloatToInt(d->height * y);
}

void Block(diag::DisplayInfo* d, const int32_t p[2], uint32_t colour)
{
    // The limit looks at the centre alone, so a 3 by 3 block is attempted whole or not at all.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (std::abs(p[0]) < diag::kMaxDisplaySide && std::abs(p[1]) < diag::kMaxDisplaySide)
                diag::PlotPixel(d, p[0] + dx, p[1] + dy, colour);
}

// The test curve's pixel at u.
void CurvePixel(const diag::DisplayInfo* d, const model::SplineCurve* c, double u, int32_t out[2])
{
    model::Vec3 p{0, 0, 0};
    if (c->closed)
        model::CurvePointClosed(c, &p, 0, u);
    else
        model::CurvePoint(c, &p, 0, u);
    Pixel(d, p.x, p.y, out);
}

bool Near(const int32_t a[2], const int32_t b[2]) { return std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1; }

} // namespace

void CurveByHalving(diag::DisplayInfo* d, const model::SplineCurve* c, double a, double b, const int32_t pa[2],
                    const int32_t pb[2], int32_t depth)
{
    // Each pass plots the midpoint, recurses into the left half and goes on with the right half
    // itself. For 0 to 1 the loop visits 0.5, 0.75, 0.875 and so on. Since depth grows with each
    // halving, it bounds both loop and recursion.
    double m = (a + b) / 2;
    int32_t from[2] = {pa[0], pa[1]};
    while (depth <= 12) {
        int32_t p[2];
        CurvePixel(d, c, m, p);
        diag::PlotPixel(d, p[0], p[1], kTestCurveColour);
        ++depth;
        // Pixels that touch, diagonally too, need nothing between them.
        if (!Near(p, from))
            CurveByHalving(d, c, a, m, from, p, depth);
        if (Near(p, pb))
            return;
        a = m;
        from[0] = p[0], from[1] = p[1];
        m = (m + b) / 2;
    }
}

void TestBasis(diag::DisplayInfo* d, const model::SplineCurve* curve)
{
    if (!d || !d->pixels)
        return;
    for (int64_t i = 0; i < int64_t{d->width} * d->height; ++i)
        d->pixels[i] = kTestBackground;
    const int32_t n = curve->count;
    model::Pool pool;
    auto* points = n > 0 ? static_cast<float*>(model::MemAlloc(&pool, 12u * static_cast<uint32_t>(n))) : nullptr;
    if (points) {
        // Only the copy gets the test points, packed as three floats each, which is why stride is
        // 1.
        model::SplineCurve t = *curve;
        t.points = points;
        t.stride = 1;
        t.pointCapacity = n;
        for (int32_t j = 0; j < n; ++j) {
            float* p = points + 3 * j;
            if (t.closed) {
                const double h = 2 * kPi / n;
                p[0] = static_cast<float>(0.5 + 0.45 * std::cos(j * h));
                p[1] = static_cast<float>(0.5 + 0.45 * std::sin(j * h));
            } else {
                // Five points get h = 0.225 and heights 0.05, 0.275, 0.5, 0.725 and 0.95, with x
                // alternating between 0.1 and 0.9.
                const double h = n > 1 ? 0.9 / (n - 1) : 0;  // one point: no zigzag to spread
                p[0] = j % 2 ? 0.9f : 0.1f;
                p[1] = static_cast<float>(0.05 + j * h);
            }
            int32_t pixel[2];
            Pixel(d, p[0], p[1], pixel);
            Block(d, pixel, kTestPointColour);
        }
        // Knots and degree that give no curve (n <= degree, too few knots) show the points alone.
        if (model::SplineValid(&t)) {
            // An open curve is drawn from k[degree] to k[n], a closed one from k[0]. With degree 3
            // and 5 points, that is k[3] to k[5], with knot blocks at k[3] and k[4].
            const int32_t firstKnot = t.closed ? 0 : t.degree;
            const float* k = t.knots;
            int32_t pa[2], pb[2];
            CurvePixel(d, &t, k[firstKnot], pa);
            CurvePixel(d, &t, k[n], pb);
            diag::PlotPixel(d, pa[0], pa[1], kTestCurveColour);
            diag::PlotPixel(d, pb[0], pb[1], kTestCurveColour);
            CurveByHalving(d, &t, k[firstKnot], k[n], pa, pb, 0);
            for (int32_t i = firstKnot; i < n; ++i) {
                int32_t p[2];
                CurvePixel(d, &t, k[i], p);
                Block(d, p, kTestKnotColour);
            }
        }
    }
    model::MemFreeAll(&pool);
    diag::RedrawDisplay(d);
}

} // namespace edit
