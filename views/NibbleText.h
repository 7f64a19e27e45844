// Text of the nibble view driver: the text is rasterised in ANSI_VAR_FONT
// into a one-bit bitmap as wide as the view and 32 rows high, and its pixels
// set (or toggled) in one layer of the nibble buffer, clipped to the view.
#pragma once

#include <cstdint>

#include "model/Pool.h"
#include "platform/Gdi.h"
#include "views/NibbleBuffer.h"

namespace views {

inline constexpr int32_t kNibbleTextRows = 32;

struct NibbleTextRaster {
    win::HDC dc;
    win::HBITMAP bitmap;
    win::HGDIOBJ previousBitmap;
    win::HGDIOBJ previousFont;
    int32_t width;
    int32_t rowBytes;  // of the bitmap's packed rows
    uint8_t* bits;     // rowBytes x 32, read back per text
};

// The memory context and bitmap for a view of that width; background
// (opaque) in the layer 0 colour. 0 when a resource cannot be made.
int NibbleTextOpen(NibbleTextRaster* raster, model::Pool* pool, int32_t width, win::COLORREF layer0);
void NibbleTextClose(NibbleTextRaster* raster, model::Pool* pool);
// Text with its top-left corner at (x, y); the pixels of the view outside
// the text's box are never changed. Text is cut at 32 rows.
void NibbleText(NibbleBuffer* buffer, NibbleTextRaster* raster, int32_t x, int32_t y, const char* text,
                int32_t code);

} // namespace views
