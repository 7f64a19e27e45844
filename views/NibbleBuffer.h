// The pixel store of the nibble view driver: one packed 4-bit pixel per
// view pixel, bit i of the nibble set when layer i drew there; the even
// pixel of a byte is its high nibble. Row starts and per-column byte offsets
// are tabled so that drawing needs no multiplication and no platform call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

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
// Segments (x0, y0, x1, y1 each) to be drawn with one code.
struct NibbleSegmentList {
    const int16_t* segments;
    int32_t count;
    int32_t code;
};
// Each list's segments as lines, the lists in order; many segments without
// exclusive-or are drawn on every core (NibbleSpread).
void NibbleSegmentLists(NibbleBuffer* buffer, const NibbleSegmentList* lists, size_t count);

// The rows a piece of drawing set pixels in (or more); none when low > high.
struct NibbleRows {
    int32_t low, high;
};
// From this many items (segments, squares) drawing is spread over the cores.
inline constexpr int64_t kNibbleSpreadWork = 1 << 14;
// How many pieces NibbleSpread takes a drawing of many items in.
size_t NibbleSpreadPieces();
// Drawing on every core: draw(piece, into) for each piece 0..count-1 draws
// into a cleared buffer of buffer's size of its own and returns the rows it
// set pixels in; the pieces are then merged into buffer by OR, a band of rows
// on each core. For drawing that only sets bits (no exclusive-or) buffer ends
// as drawing each piece into it in turn leaves it, byte for byte.
void NibbleSpread(NibbleBuffer* buffer, size_t count, const std::function<NibbleRows(size_t, NibbleBuffer*)>& draw);
// The nibble of one pixel (its layer bits).
int32_t NibbleAt(const NibbleBuffer* buffer, int32_t x, int32_t y);

} // namespace views
