// The one scan converter behind ZTriangle, GTriangle and TTriangle: sorts the
// corners by y, walks the rows of the two halves between the long edge P0-P2
// and the short edges, and hands each row's two ends to a span routine. The
// carried values are N floats per corner, depth first.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

namespace preview {

template <int N>
struct ScanVertex {
    float x, y;
    float a[N];  // a[0] is the depth
};

// One end of a row: its x and the carried values there.
template <int N>
struct SpanEnd {
    double x;
    float a[N];
};

// Clamps a whole-numbered double into lo..hi before it becomes an int (NaN gives lo).
inline int32_t ClampRow(double v, int32_t lo, int32_t hi)
{
    return v >= lo ? (v <= hi ? int32_t(v) : hi) : lo;
}

// The columns of a span from xl to xr (xl < xr): floor(xl) + 1 .. floor(xr),
// clipped to 0 .. width - 1; first > last when none is visible.
inline void SpanColumns(double xl, double xr, int32_t width, int32_t* first, int32_t* last)
{
    const double f = std::floor(xl) + 1, l = std::floor(xr);
    *first = f >= 0 ? (f < width ? int32_t(f) : width) : 0;
    *last = l < width ? (l >= 0 ? int32_t(l) : -1) : width - 1;
}

namespace scan {

// An edge from a (lower y) to b, evaluated at rows. Always taken from the
// lower end, so two triangles sharing an edge agree on it bit for bit; x is
// exact whenever the true crossing is representable (the product of two
// floats is exact in double), which keeps the half-open column rule exact.
template <int N>
struct Edge {
    const ScanVertex<N>& a;
    double dx, dy;
    float inv;
    float da[N];

    Edge(const ScanVertex<N>& lower, const ScanVertex<N>& upper)
        : a(lower), dx(double(upper.x) - lower.x), dy(double(upper.y) - lower.y), inv(float(1.0 / dy))
    {
        for (int k = 0; k < N; ++k)
            da[k] = upper.a[k] - lower.a[k];
    }
    void At(int32_t row, SpanEnd<N>* out) const
    {
        const double h = double(row) - a.y;
        out->x = a.x + h * dx / dy;
        const float t = float(h) * inv;
        for (int k = 0; k < N; ++k)
            out->a[k] = a.a[k] + t * da[k];
    }
};

// Rows floor(b.y) down to floor(a.y) + 1 between the long edge p0-p2 and the
// short edge a-b, clipped to the display's rows.
template <int N, class Span>
void Half(const ScanVertex<N>& p0, const ScanVertex<N>& p2, const ScanVertex<N>& a, const ScanVertex<N>& b,
          int32_t height, Span& span)
{
    const int32_t top = ClampRow(std::floor(double(b.y)), -1, height - 1);
    const int32_t bottom = ClampRow(std::floor(double(a.y)) + 1, 0, height);
    const Edge<N> longEdge(p0, p2), shortEdge(a, b);
    SpanEnd<N> longEnd, shortEnd;
    for (int32_t r = top; r >= bottom; --r) {
        longEdge.At(r, &longEnd);
        shortEdge.At(r, &shortEnd);
        span(r, longEnd, shortEnd);
    }
}

} // namespace scan

// Span is called as span(row, end1, end2) for each visible row.
template <int N, class Span>
void ScanTriangle(ScanVertex<N> v0, ScanVertex<N> v1, ScanVertex<N> v2, int32_t height, Span& span)
{
    if (v1.y < v0.y)
        std::swap(v0, v1);
    if (v2.y < v1.y)
        std::swap(v1, v2);
    if (v1.y < v0.y)
        std::swap(v0, v1);
    if (!(v0.y < v2.y))  // flat, or not a number
        return;
    if (v1.y != v2.y)
        scan::Half(v0, v2, v1, v2, height, span);
    if (v0.y != v1.y)
        scan::Half(v0, v2, v0, v1, height, span);
}

// Orders a row's two ends and gives the visible columns, the carried values
// at the first of them and their steps per column; false when nothing shows.
template <int N>
bool SpanSetup(const SpanEnd<N>& e1, const SpanEnd<N>& e2, int32_t width, int32_t* first, int32_t* last,
               float start[N], float step[N])
{
    if (e1.x == e2.x || std::isnan(e1.x) || std::isnan(e2.x))
        return false;
    const SpanEnd<N>& l = e1.x < e2.x ? e1 : e2;
    const SpanEnd<N>& r = e1.x < e2.x ? e2 : e1;
    SpanColumns(l.x, r.x, width, first, last);
    if (*first > *last)
        return false;
    const float inv = float(1.0 / (r.x - l.x));
    const float dx = float(*first - l.x);
    for (int k = 0; k < N; ++k) {
        step[k] = (r.a[k] - l.a[k]) * inv;
        start[k] = l.a[k] + dx * step[k];
    }
    return true;
}

} // namespace preview
