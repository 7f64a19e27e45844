// The pixel store of the nibble view driver: one packed 4-bit pixel per
// view pixel, bit i of the nibble set when layer i drew there; the even
// pixel of a byte is its high nibble. Row starts and per-column byte offsets
// are tabled so that drawing needs no multiplication and no platform call.
#pragma once

#include <cstdint>

#include "model/Pool.h"
#include "model/Wire.h"

namespace views {

struct NibbleBuffer {
    int32_t width;   // a multiple of 8, so rows are whole 32-bit words
    int32_t height;
    uint8_t* pixels;  // width * height / 2 bytes, top row first
    uint8_t** rows;   // start of each row
    int32_t* columns;  // byte offset of each column (x >> 1)
};

// Allocates the buffer and its tables from pool; 0 (nothing kept) when the
// width is not a positive multiple of 8, the height not positive, or memory
// runs out.
int NibbleAlloc(NibbleBuffer* buffer, model::Pool* pool, int32_t width, int32_t height);
void NibbleFree(NibbleBuffer* buffer, model::Pool* pool);

// Clears the layers whose bits (0-2) are set in mask.
void NibbleClear(NibbleBuffer* buffer, int32_t mask);
// Draw codes as the view front end: layer in bits 0-2, 0x2000 dotted,
// 0x4000 exclusive-or. Pixels outside the buffer are not written.
void NibblePoint(NibbleBuffer* buffer, int32_t x, int32_t y, int32_t code);
// NibblePoint for every pixel of the square x - radius .. x + radius,
// y - radius .. y + radius (each pixel once).
void NibbleSquare(NibbleBuffer* buffer, int32_t x, int32_t y, int32_t radius, int32_t code);
// Bresenham between both end points (included); dotted lines draw two
// pixels on, two off, counted from the end.
void NibbleLine(NibbleBuffer* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t code);
// The wire's clipped segments as lines.
void NibbleSegments(NibbleBuffer* buffer, const model::Wire* wire, int32_t code);
// The nibble of one pixel (its layer bits).
int32_t NibbleAt(const NibbleBuffer* buffer, int32_t x, int32_t y);

} // namespace views
