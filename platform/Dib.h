// Device-independent bitmaps: layout of a BITMAPINFO and its rows as pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/GdiState.h"
#include "platform/Transfer.h"

namespace platform {

struct DibLayout {
    int width = 0, height = 0;  // height > 0
    bool topDown = false;
    int bits = 0;
    int stride = 0;  // bytes per row, rows padded to 4 bytes
    uint32_t masks[3] = {0, 0, 0};
    std::vector<uint32_t> colors;  // colour table as pixels
    // 4-bit rows, made by DibSource for large blits: the two pixels of each
    // byte value, the left one in the low word.
    std::vector<uint64_t> pairs;
};

// Bytes of a row of a monochrome bitmap's bits: whole 16-bit words.
inline int MonoRowBytes(int width) { return ((width + 15) / 16) * 2; }

// False for layouts the layer does not read (compressed rows, odd depths).
bool ParseDib(const win::BITMAPINFO* info, win::UINT usage, win::HDC dc, DibLayout* out);
// Row of the image in memory order (row index as stored) as 0x00RRGGBB pixels.
void DecodeDibRow(const DibLayout& dib, const uint8_t* row, uint32_t* out);
// Source rows over data that holds stored rows first .. first + count - 1;
// logical rows run top-down, converted for the destination DC.
SourceRows DibSource(const DibLayout& dib, const void* data, int first, int count, win::HDC dst);

} // namespace platform
