#include "platform/Transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/kernel/Parallel.h"

namespace platform {

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if ((code >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

uint32_t Rop2(int mode, uint32_t pen, uint32_t d)
{
    unsigned code = static_cast<unsigned>(mode - 1) & 15;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        if ((code >> i) & 1)
            r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? d : ~d);
    return r & 0xFFFFFF;
}

namespace {

} // namespace

// Four pixels at a time where SSE2 is there (the compiler does not vectorise
// this loop at -O2). Source and destination never overlap.
void CopyMasked(const uint32_t* s, uint32_t* d, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(0xFFFFFF);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), mask));
#endif
    for (; i < n; ++i)
        d[i] = s[i] & 0xFFFFFF;
}

namespace {

void CombineRow(uint8_t code, uint32_t p, const uint32_t* s, uint32_t* d, int n, bool mono)
{
    switch (code) {
    case 0xCC: std::memcpy(d, s, sizeof(uint32_t) * n); break;  // a blit within one surface reads a copy
    case 0x66:
        for (int i = 0; i < n; ++i)
            d[i] = (d[i] ^ s[i]) & 0xFFFFFF;
        break;
    case 0x88:
        for (int i = 0; i < n; ++i)
            d[i] &= s[i];
        break;
    case 0xEE:
        for (int i = 0; i < n; ++i)
            d[i] = (d[i] | s[i]) & 0xFFFFFF;
        break;
    case 0x44:
        for (int i = 0; i < n; ++i)
            d[i] = s[i] & ~d[i] & 0xFFFFFF;
        break;
    case 0xF0: std::fill(d, d + n, p & 0xFFFFFF); break;  // fills with the brush
    case 0x00: std::fill(d, d + n, 0u); break;
    case 0xFF: std::fill(d, d + n, 0xFFFFFFu); break;
    default:
        for (int i = 0; i < n; ++i)
            d[i] = Rop3(code, p, s ? s[i] : 0, d[i]);
        break;
    }
    if (mono)  // a monochrome surface keeps black and white only
        for (int i = 0; i < n; ++i)
            d[i] = d[i] ? 0xFFFFFF : 0;
}

// Source index of each destination offset 0 .. |n| - 1 (left to right) for a
// source span of m starting at s0; opposite signs of n and m mirror.
std::vector<int> Mapping(int n, int s0, int m)
{
    int an = std::abs(n), am = std::abs(m);
    int first = m < 0 ? s0 + m : s0;
    bool mirror = (n < 0) != (m < 0);
    std::vector<int> map(an);
    for (int i = 0; i < an; ++i) {
        int k = static_cast<int>((int64_t{i} * am) / an);
        map[i] = mirror ? first + am - 1 - k : first + k;
    }
    return map;
}

} // namespace

bool TransferPixels(win::HDC dst, int x, int y, int w, int h, const SourceRows* src, int sx, int sy,
                    int sw, int sh, uint32_t rop)
{
    if (!PrepareDC(dst) || w == 0 || h == 0)
        return false;
    uint8_t code = (rop >> 16) & 0xFF;
    uint32_t pattern = 0;
    if (dst->brush && dst->brush->style != win::BS_NULL)
        pattern = DevicePixel(dst, dst->brush->color);
    bool useSource = src && RopUsesSource(rop);
    // Destination rectangle in device coordinates, normalised; mirroring is
    // carried by the mappings.
    int dx0 = x + dst->originX, dy0 = y + dst->originY;
    int left = w < 0 ? dx0 + w : dx0, top = h < 0 ? dy0 + h : dy0;
    win::RECT area{left, top, left + std::abs(w), top + std::abs(h)};
    std::vector<int> mapX, mapY;
    bool unit = useSource && w == sw && h == sh && w > 0 && h > 0;
    if (useSource && !unit) {
        mapX = Mapping(w, sx, sw);
        mapY = Mapping(h, sy, sh);
    }
    Surface& d = *dst->target;
    std::vector<uint32_t> scratch(useSource ? std::max(1, src->width) : 0);
    std::vector<uint32_t> line;
    // A plain copy from a source that copies its own spans (a decoded DIB, a
    // view's blit) touches each destination row alone: a large one is copied
    // on every core, bands of rows at a time.
    const bool plain = unit && code == 0xCC && src->copyTo && !dst->monochrome;
    auto plainRows = [&](const win::RECT& r, int from, int to) {
        const int s0 = sx + (r.left - left), n = r.right - r.left;
        const int lo = std::max(0, -s0), hi = std::min(n, src->width - s0);
        for (int py = from; py < to; ++py) {
            const int syy = sy + (py - top);
            if (lo < hi && syy >= 0 && syy < src->height)
                src->copyTo(syy, s0 + lo, hi - lo, d.row(py) + r.left + lo);
        }
    };
    constexpr int64_t kParallelPixels = 1 << 18;
    constexpr int kBandRows = 16;
    for (const win::RECT& c : dst->clip.rects()) {
        win::RECT r = RectIntersect(RectIntersect(c, area), d.bounds());
        if (RectEmpty(r))
            continue;
        if (plain && int64_t{r.right - r.left} * (r.bottom - r.top) >= kParallelPixels) {
            const int bands = (r.bottom - r.top + kBandRows - 1) / kBandRows;
            kernel::ParallelFor(static_cast<size_t>(bands), 1, [&](size_t k) {
                const int from = r.top + static_cast<int>(k) * kBandRows;
                plainRows(r, from, std::min<int>(r.bottom, from + kBandRows));
            });
            continue;
        }
        for (int py = r.top; py < r.bottom; ++py) {
            uint32_t* drow = d.row(py) + r.left;
            int n = r.right - r.left;
            if (!useSource) {
                CombineRow(code, pattern, nullptr, drow, n, dst->monochrome);
                continue;
            }
            int syy = unit ? sy + (py - top) : mapY[py - top];
            if (syy < 0 || syy >= src->height)
                continue;
            if (plain) {
                plainRows(r, py, py + 1);
                continue;
            }
            if (unit) {
                // Columns of the source outside it are left out.
                int s0 = sx + (r.left - left);
                int lo = std::max(0, -s0), hi = std::min(n, src->width - s0);
                if (lo >= hi)
                    continue;
                if (const uint32_t* srow = src->row(syy, scratch.data()))  // null: a row the caller did not supply
                    CombineRow(code, pattern, srow + s0 + lo, drow + lo, hi - lo, dst->monochrome);
                continue;
            }
            const uint32_t* srow = src->row(syy, scratch.data());
            if (!srow)
                continue;  // a row the caller did not supply
            line.resize(n);
            int first = -1, last = -1;
            for (int i = 0; i < n; ++i) {
                int sxx = mapX[r.left - left + i];
                bool inside = sxx >= 0 && sxx < src->width;
                line[i] = inside ? srow[sxx] : 0;
                if (inside) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
            if (first >= 0)
                CombineRow(code, pattern, line.data() + first, drow + first, last - first + 1, dst->monochrome);
        }
    }
    return true;
}

SourceRows SourceOfDC(win::HDC src, win::HDC dst)
{
    SourceRows rows;
    PrepareDC(dst);  // settles whether the destination is monochrome
    if (!PrepareDC(src) || !src->target)
        return rows;
    Surface* s = src->target;
    std::shared_ptr<Surface> snapshot;
    if (s == dst->target) {
        // A blit within one surface reads a copy, so overlapping rectangles
        // and rows are taken as they were before the blit.
        snapshot = std::make_shared<Surface>(*s);
        s = snapshot.get();
    }
    int ox = src->originX, oy = src->originY;
    bool fromMono = src->monochrome, toMono = dst->monochrome;
    uint32_t fg = PixelFromColorRef(dst->textColor), bg = PixelFromColorRef(dst->bkColor);
    uint32_t srcBk = PixelFromColorRef(src->bkColor);
    // Logical source coordinates map to the surface through the source origin;
    // the row function takes logical rows and returns logical columns from 0.
    rows.width = s->width - ox;
    rows.height = s->height - oy;
    rows.row = [=](int y, uint32_t* scratch) -> const uint32_t* {
        (void)snapshot;  // keeps the copy alive with the row function
        const uint32_t* r = s->row(y + oy) + ox;
        if (fromMono == toMono)
            return r;
        for (int i = 0; i < rows.width; ++i) {
            if (fromMono)
                scratch[i] = r[i] ? bg : fg;  // 0 bits take the text colour, 1 bits the background
            else
                scratch[i] = (r[i] & 0xFFFFFF) == srcBk ? 0xFFFFFF : 0;
        }
        return scratch;
    };
    return rows;
}

} // namespace platform

namespace win {

using namespace platform;

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    return TransferPixels(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop)
{
    if (!RopUsesSource(rop))
        return PatBlt(dst, x, y, width, height, rop);
    if (!ValidDC(src) || !ValidDC(dst))
        return FALSE;
    SourceRows rows = SourceOfDC(src, dst);
    if (!rows.row)
        return FALSE;
    return TransferPixels(dst, x, y, width, height, &rows, sx, sy, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop)
{
    if (!RopUsesSource(rop))
        return PatBlt(dst, x, y, width, height, rop);
    if (!ValidDC(src) || !ValidDC(dst) || sw == 0 || sh == 0)
        return FALSE;
    SourceRows rows = SourceOfDC(src, dst);
    if (!rows.row)
        return FALSE;
    return TransferPixels(dst, x, y, width, height, &rows, sx, sy, sw, sh, rop);
}

int SetStretchBltMode(HDC dc, int mode) { return ValidDC(dc) ? (mode ? 3 : 0) : 0; }

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!ValidDC(dc) || !rect)
        return 0;
    uintptr_t v = reinterpret_cast<uintptr_t>(brush);
    if (v && v <= static_cast<uintptr_t>(kSystemColorCount))
        brush = GetSysColorBrush(static_cast<int>(v - 1));
    if (!ValidObject(brush) || brush->type != OBJ_BRUSH)
        return 0;
    HBRUSH old = dc->brush;
    dc->brush = brush;
    TransferPixels(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, nullptr, 0, 0, 0, 0, PATCOPY);
    dc->brush = old;
    return 1;
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush)
{
    if (!r)
        return 0;
    RECT sides[4] = {{r->left, r->top, r->right, r->top + 1},
                     {r->left, r->bottom - 1, r->right, r->bottom},
                     {r->left, r->top, r->left + 1, r->bottom},
                     {r->right - 1, r->top, r->right, r->bottom}};
    int ok = 1;
    for (const RECT& s : sides)
        ok &= FillRect(dc, &s, brush);
    return ok;
}

} // namespace win
