// Pixels, pen lines and rectangles.
#include <algorithm>
#include <cstdlib>

#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/Transfer.h"

namespace platform {
namespace {

constexpr int kDotRun = 3;  // PS_DOT: three pixels on, three off

// Takes device coordinates and silently drops pixels outside the surface or the clip, so callers
// need no bounds checks of their own.
void PutDevice(win::HDC dc, int x, int y, uint32_t pixel, int mode)
{
    Surface& s = *dc->target;
    if (x < 0 || y < 0 || x >= s.width || y >= s.height || !dc->clip.contains(x, y))
        return;
    uint32_t& d = s.row(y)[x];
    // R2_COPYPEN stores the pixel directly; other modes combine it with what the surface already
    // holds.
    d = mode == win::R2_COPYPEN ? pixel : Rop2(mode, pixel, d);
    // A monochrome surface may hold just black and white, so a nonzero result of the raster
    // operation becomes 0xFFFFFF.
    if (dc->monochrome)
        d = d ? 0xFFFFFF : 0;
}

void PenDot(win::HDC dc, int x, int y, uint32_t pixel, int width, int mode)
{
    if (width <= 1) {
        PutDevice(dc, x, y, pixel, mode);
        return;
    }
    // The dot is a square around the point: width 3 covers x - 1 to x + 1, while width 4 leans
    // left and up, from x - 2 to x + 1.
    int h = width / 2;
    for (int j = 0; j < width; ++j)
        for (int i = 0; i < width; ++i)
            PutDevice(dc, x - h + i, y - h + j, pixel, mode);
}

// Bresenham from a to b in device coordinates, b itself excluded.
void PenLine(win::HDC dc, int x0, int y0, int x1, int y1)
{
    win::HPEN pen = dc->pen;
    if (!pen || pen->style == win::PS_NULL)
        return;
    uint32_t ink = DevicePixel(dc, pen->color);
    uint32_t gap = DevicePixel(dc, dc->bkColor);
    bool styled = pen->style == win::PS_DOT || pen->style == win::PS_DASH;
    int run = pen->style == win::PS_DASH ? 6 * kDotRun : kDotRun;
    // A dash is 18 pixels on and 6 off, a dot 3 on and 3 off.
    int gapRun = kDotRun * (pen->style == win::PS_DASH ? 2 : 1);
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int n = 0;
    while (x0 != x1 || y0 != y1) {
        if (!styled || n % (run + gapRun) < run)
            PenDot(dc, x0, y0, ink, pen->width, dc->rop2);
        else if (dc->bkMode == win::OPAQUE)
            PenDot(dc, x0, y0, gap, pen->width, dc->rop2);
        ++n;
        // From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2; the loop draws (0,0), (1,0)
        // and (2,1), then stops on reaching (3,1).
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += stepY;
        }
    }
}

} // namespace
} // namespace platform

namespace win {

using namespace platform;

BOOL MoveToEx(HDC dc, int x, int y, POINT* old)
{
    if (!ValidDC(dc))
        return FALSE;
    if (old)
        *old = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    if (!ValidDC(dc))
        return FALSE;
    // The position is kept in logical coordinates and the origin is added just for drawing. It
    // moves even when PrepareDC fails and nothing is drawn.
    if (PrepareDC(dc))
        PenLine(dc, dc->position.x + dc->originX, dc->position.y + dc->originY, x + dc->originX, y + dc->originY);
    dc->position = {x, y};
    return TRUE;
}

namespace {

// The device pixel under logical (x, y), or null outside the surface or clip.
uint32_t* PixelAt(HDC dc, int x, int y)
{
    if (!PrepareDC(dc))
        return nullptr;
    int px = x + dc->originX, py = y + dc->originY;
    Surface& s = *dc->target;
    if (px < 0 || py < 0 || px >= s.width || py >= s.height || !dc->clip.contains(px, py))
        return nullptr;
    return s.row(py) + px;
}

} // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    uint32_t* p = PixelAt(dc, x, y);
    if (!p)
        return CLR_INVALID;
    *p = DevicePixel(dc, color);
    // The colour is read back from the surface, so the caller gets what was stored, which may
    // differ from what was asked for.
    return ColorRefFromPixel(*p);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y)
{
    uint32_t* p = PixelAt(dc, x, y);
    return p ? ColorRefFromPixel(*p) : CLR_INVALID;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!PrepareDC(dc))
        return FALSE;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (dc->brush && dc->brush->style != BS_NULL)
        TransferPixels(dc, left + 1, top + 1, right - left - 2, bottom - top - 2, nullptr, 0, 0, 0, 0, PATCOPY);
    int ox = dc->originX, oy = dc->originY;
    // Right and bottom are exclusive: 0 to 10 puts the border at 0 and 9. PenLine leaves out its
    // end point, so each side begins at the corner where the previous one stopped, and a thin pen
    // does not draw a corner twice. That matters when rop2 inverts.
    PenLine(dc, left + ox, top + oy, right - 1 + ox, top + oy);
    PenLine(dc, right - 1 + ox, top + oy, right - 1 + ox, bottom - 1 + oy);
    PenLine(dc, right - 1 + ox, bottom - 1 + oy, left + ox, bottom - 1 + oy);
    PenLine(dc, left + ox, bottom - 1 + oy, left + ox, top + oy);
    return TRUE;
}

} // namespace win
