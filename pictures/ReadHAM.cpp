// ILBM conversions: the extra half-brite palette and hold-and-modify pictures
// turned into direct colour.
#include <algorithm>
#include <cstring>

#include "pictures/PictureCache.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

// Turns bit-plane pictures with special colour modes into something drawable. ConvertEHB leaves
// the planes alone and only extends the palette, while ConvertHAM replaces the pixel block with
// direct colour and drops the palette. For that, PlanarToChunky gathers each row into one code per
// pixel, and each code either picks a palette colour or changes one component of the colour to its
// left. Palette lookups past the end give black, so a short or absent palette is no error.
uint32_t PaletteEntry(const Picture* picture, uint32_t i)
{
    return picture->palette && i < uint32_t(picture->paletteCount) ? picture->palette[i] : 0;
}

// A 0x00RRGGBB colour cut to the high nibble of each component: 0x0RGB.
uint32_t To12Bit(uint32_t c) { return (c >> 12 & 0xf00) | (c >> 8 & 0xf0) | (c >> 4 & 0xf); }

} // namespace

// Bit p of out[x] comes from plane p, leftmost pixel in the top bit: x = 10 reads bit 5 of byte 1.
// The planes of a row lie one after another; out needs width bytes, and planes past the eighth are
// ignored because they cannot fit a byte.
void PlanarToChunky(uint8_t* out, const uint8_t* row, int32_t width, int32_t planes)
{
    size_t rowBytes = size_t(PlaneRowBytes(width));
    std::memset(out, 0, size_t(width));
    for (int32_t p = 0; p < planes && p < 8; ++p) {
        const uint8_t* plane = row + size_t(p) * rowBytes;
        for (int32_t x = 0; x < width; ++x)
            out[x] |= uint8_t(((plane[x >> 3] >> (7 - (x & 7))) & 1) << p);
    }
}

int32_t ConvertEHB(Picture* picture)
{
    picture->status = kFormatEHB;
    uint32_t first[32];
    for (uint32_t i = 0; i < 32; ++i)
        first[i] = PaletteEntry(picture, i);
    uint32_t* palette = AllocPalette(picture, 64);
    if (!palette)
        return 0;
    for (uint32_t i = 0; i < 32; ++i) {
        palette[i] = first[i];
        // Half brightness, keeping three bits per component: 0xf0a050 becomes 0x705020.
        palette[32 + i] = (first[i] >> 1) & 0x707070;
    }
    return kPixelsPlanes;
}

int32_t ConvertHAM(Picture* picture, bool eightPlanes)
{
    picture->status = eightPlanes ? kFormatHAM8 : kFormatHAM6;
    size_t width = size_t(picture->width), height = size_t(picture->height);
    void* out = AllocPictureBlock(picture, uint64_t(width) * height * (eightPlanes ? 4 : 2));
    auto* row = static_cast<uint8_t*>(out ? AllocPictureBlock(picture, width) : nullptr);
    if (!row) {
        // Reached when either allocation failed; the picture still has its old pixels and palette.
        FreePictureMem(out);
        return 0;
    }
    auto* words = static_cast<uint32_t*>(out);
    auto* halves = static_cast<uint16_t*>(out);
    size_t stride = size_t(PlaneRowBytes(picture->width)) * size_t(picture->depth);
    for (size_t y = 0; y < height; ++y) {
        PlanarToChunky(row, picture->pixels.get() + y * stride, picture->width, picture->depth);
        if (eightPlanes) {
            // The held colour restarts from entry 0 on every row, so rows decode independently.
            uint32_t c = PaletteEntry(picture, 0);
            for (size_t x = 0; x < width; ++x) {
                uint32_t d = row[x], e = d & 0x3f;
                // The top two bits choose and the low six are data, placed at the top of the
                // component: 0x45 sets blue to 0x14.
                switch (d & 0xc0) {
                case 0x40: c = (c & 0xffff00) | e << 2; break;
                case 0x80: c = (c & 0x00ffff) | e << 18; break;
                case 0xc0: c = (c & 0xff00ff) | e << 10; break;
                default: c = PaletteEntry(picture, e); break;
                }
                words[y * width + x] = c;
            }
        } else {
            uint32_t c = To12Bit(PaletteEntry(picture, 0));
            for (size_t x = 0; x < width; ++x) {
                uint32_t d = row[x], f = d & 0xf;
                // Same scheme with four data bits: 0x2a turns 0x123 into 0xa23.
                switch (d & 0x30) {
                case 0x10: c = (c & 0xff0) | f; break;
                case 0x20: c = (c & 0x0ff) | f << 8; break;
                case 0x30: c = (c & 0xf0f) | f << 4; break;
                default: c = To12Bit(PaletteEntry(picture, f)); break;
                }
                halves[y * width + x] = uint16_t(c);
            }
        }
    }
    FreePictureMem(row);
    // The old blocks can go only now, since every row reads both.
    FreePictureMem(picture->palette.get());
    FreePictureMem(picture->pixels.get());
    picture->palette = nullptr;
    picture->paletteCount = 0;
    picture->pixels = static_cast<uint8_t*>(out);
    picture->depth = eightPlanes ? 24 : 12;
    return eightPlanes ? kPixelsRGB32 : kPixelsRGB12;
}

} // namespace pictures
