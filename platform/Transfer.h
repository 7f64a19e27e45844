// The one pixel-transfer loop behind BitBlt, StretchBlt, PatBlt and the DIB
// blits: destination rectangle through the DC's clip, source rows fetched in
// the destination's pixel form, combined by a raster operation.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/GdiState.h"

namespace platform {

// Result of raster operation index code (bits 16-23 of a ROP) on pattern,
// source and destination pixels.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);
// Result of mix mode (R2_ value) on pen and destination pixels.
uint32_t Rop2(int mode, uint32_t pen, uint32_t d);
inline bool RopUsesSource(uint32_t rop)
{
    uint8_t c = (rop >> 16) & 0xFF;
    return ((c >> 2) & 0x33) != (c & 0x33);
}

// Copies n pixels clearing the top byte. Surfaces may carry any top byte in
// their pixels (32-bit rows are copied as they come); whatever leaves a surface
// for the screen or a caller is cleared.
void CopyMasked(const uint32_t* s, uint32_t* d, int n);

struct SourceRows {
    int width = 0, height = 0;
    // Source row y (0 <= y < height) as width device pixels of the destination;
    // may return a pointer into the source or fill and return scratch.
    std::function<const uint32_t*(int y, uint32_t* scratch)> row;
    // Optional: n pixels of source row y from column x written straight to
    // out, as row gives them (no scratch row and copy for a plain SRCCOPY);
    // out untouched for a row the caller did not supply.
    std::function<void(int y, int x, int n, uint32_t* out)> copyTo;
};

// Draws the source rectangle (sx, sy, sw, sh) onto the destination rectangle
// (x, y, w, h) in logical coordinates, stretching by nearest pixel; negative
// sizes mirror. A null source serves pattern-only operations.
bool TransferPixels(win::HDC dst, int x, int y, int w, int h, const SourceRows* src, int sx, int sy,
                    int sw, int sh, uint32_t rop);

// Source rows of a memory DC's bitmap converted for the destination DC.
SourceRows SourceOfDC(win::HDC src, win::HDC dst);

} // namespace platform
