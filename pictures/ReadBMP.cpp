// Uncompressed BMP of 1, 4, 8 or 24 bits per pixel, bottom-up or top-down.
#include <algorithm>
#include <cstring>

#include "pictures/ByteCursor.h"
#include "pictures/PictureLog.h"
#include "pictures/Readers.h"

namespace pictures {

// Validates the header, then fills the palette and the pixel block: 1-bit and 4-bit files become
// bit planes, 8-bit files palette indices, 24-bit files one 32-bit word per pixel. Returns that
// pixel kind, or 0 on failure.
int32_t LoadBMP(Picture* picture, const uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    uint32_t infoSize = c.u32leAt(14);
    if (!c.in(0, 54) || infoSize < 40 || infoSize > size) {
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    if (c.u32leAt(30) != 0) {
        picture->status = kStatusUnsupportedPacking;
        return 0;
    }
    // Widened to 64 bits before the sign is dropped, so even a height of -2147483648 can be
    // negated without overflow.
    int64_t width = int32_t(c.u32leAt(18));
    int64_t height = int32_t(c.u32leAt(22));
    bool topDown = height < 0;  // a negative height stores the rows top row first
    height = topDown ? -height : height;
    uint32_t bits = c.u16leAt(28);
    uint64_t dataOffset = c.u32leAt(10);
    uint64_t table = 14 + uint64_t(infoSize);  // the colour table follows the info header
    picture->status = kFormatBMP;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
        PictureLogAt(1, "that's it\n");
        picture->status = kStatusUnsupportedType;
        return 0;
    }
    // Two pixels share a byte, so an odd width takes in the spare half byte: 5 becomes 6.
    if (bits == 4)
        width += width & 1;
    if (!SetPictureSize(picture, width, height))
        return 0;
    if (bits <= 8) {
        uint64_t colours = c.u32leAt(46);
        // A zero count is derived from the gap before the pixels: offset 1078 with the table at 54
        // gives 1024 / 4 = 256 colours.
        if (colours == 0)
            colours = dataOffset > table ? (dataOffset - table) / 4 : 0;
        colours = std::min<uint64_t>(colours, 1u << bits);
        uint32_t* palette = AllocPalette(picture, int32_t(colours ? colours : 1u << bits));
        if (!palette)
            return 0;
        // Without a stored table the entries form a grey ramp; at 4 bits, entry 15 becomes
        // 0xf0f0f0.
        for (uint32_t i = 0; i < (colours ? colours : 1u << bits); ++i)
            palette[i] = colours ? (c.u32leAt(table + 4 * i) & 0xffffff) : (i * 0x010101u) << (8 - bits);
    }
    size_t w = size_t(picture->width), h = size_t(picture->height);
    size_t planeRow = size_t(PlaneRowBytes(picture->width));
    uint64_t bytes = bits == 1 ? planeRow * h : bits == 4 ? planeRow * 4 * h : bits == 8 ? w * h : w * h * 4;
    auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, bytes));
    if (!pixels)
        return 0;
    picture->pixels = pixels;
    picture->depth = int32_t(bits);
    // File rows are padded to four bytes: 5 pixels of 24 bits need 15 bytes and occupy 16.
    size_t fileRow = ((w * bits + 31) / 32) * 4;
    for (size_t y = 0; y < h; ++y) {
        uint64_t at = dataOffset + uint64_t(y) * fileRow;
        // A file cut short still yields a picture; in a bottom-up one the rows left unread are the
        // upper ones.
        if (at >= size)
            break;
        const uint8_t* in = data + at;
        size_t have = std::min<uint64_t>(fileRow, size - at);
        size_t row = topDown ? y : h - 1 - y;
        switch (bits) {
        case 1: std::memcpy(pixels + row * planeRow, in, std::min(have, (w + 7) / 8)); break;
        case 4: {
            uint8_t* planes = pixels + row * planeRow * 4;
            for (size_t x = 0; x < w && x / 2 < have; ++x) {
                uint8_t v = (x & 1) ? in[x / 2] & 0xf : in[x / 2] >> 4;
                // Spreads the index over the planes: value 5 at x = 9 sets bit 0x40 of byte 1 in
                // planes 0 and 2.
                for (size_t p = 0; p < 4; ++p)
                    if (v >> p & 1)
                        planes[p * planeRow + x / 8] |= uint8_t(0x80 >> (x & 7));
            }
            break;
        }
        case 8: std::memcpy(pixels + row * w, in, std::min(have, w)); break;
        default: {
            auto* out = reinterpret_cast<uint32_t*>(pixels) + row * w;
            size_t n = std::min(w, have / 3);
            for (size_t x = 0; x < n; ++x, in += 3)
                out[x] = uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
        }
        }
    }
    return bits == 24 ? kPixelsRGB32 : bits == 8 ? kPixelsIndexed : kPixelsPlanes;
}

} // namespace pictures
