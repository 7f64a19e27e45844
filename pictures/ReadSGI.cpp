// SGI pictures, verbatim or run-length, in either byte order, 1 or 2 bytes
// per sample (2-byte samples keep their most significant byte). The file is
// read in its own byte order; nothing is swapped in place.
#include <algorithm>

#include "pictures/ByteCursor.h"
#include "pictures/PictureCache.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

struct SgiFile {
    const ByteCursor& c;
    bool bigEndian;

    uint32_t U16(uint64_t off) const { return bigEndian ? c.u16beAt(off) : c.u16leAt(off); }
    uint32_t U32(uint64_t off) const { return bigEndian ? c.u32beAt(off) : c.u32leAt(off); }
    // One sample of bpc bytes as 8 bits.
    uint8_t Sample(uint64_t off, uint32_t bpc) const { return bpc == 1 ? c.u8At(off) : uint8_t(U16(off) >> 8); }
};

// One channel row of width samples into out. Verbatim rows lie at position
// (in samples); run-length rows start at the byte offset position: control n,
// count n & 0x7f (0 ends the row), bit 7 set copies count samples, clear
// repeats the next sample count times.
void ReadSGIRow(uint8_t* out, const SgiFile& f, size_t width, size_t verbatimLength, uint32_t bpc, uint64_t position)
{
    if (verbatimLength) {
        for (size_t x = 0; x < width; ++x)
            out[x] = f.Sample(position * bpc + uint64_t(x) * bpc, bpc);
        return;
    }
    uint64_t at = position;
    size_t x = 0;
    while (x < width && f.c.in(at, bpc)) {
        uint32_t n = bpc == 1 ? f.c.u8At(at) : f.U16(at);
        at += bpc;
        size_t count = std::min<size_t>(n & 0x7f, width - x);
        if (count == 0)
            return;
        if (n & 0x80) {
            for (size_t i = 0; i < count; ++i, at += bpc)
                out[x++] = f.Sample(at, bpc);
        } else {
            if (!f.c.in(at, bpc))
                return;
            std::fill(out + x, out + x + count, f.Sample(at, bpc));
            x += count;
            at += bpc;
        }
    }
}

} // namespace

int32_t LoadSGI(Picture* picture, const uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    SgiFile f{c, data[0] == 0x01};
    if (!c.in(0, 512)) {
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    uint32_t storage = f.U16(2) >> 8, bpc = f.U16(2) & 0xff;
    uint32_t dimension = f.U16(4), zsize = f.U16(10), colourMap = f.U32(104);
    int64_t width = f.U16(6), height = dimension == 1 ? 1 : f.U16(8);
    if (dimension == 1 || dimension == 2)
        zsize = 1;
    if (colourMap != 0 && colourMap != 3) {
        picture->status = kStatusUnsupportedType;
        return 0;
    }
    if (dimension < 1 || dimension > 3 || bpc < 1 || bpc > 2) {
        picture->status = kStatusUnsupportedPacking;
        return 0;
    }
    // Colour map 0: one channel grey, three or four channels RGB (the
    // fourth, alpha, is not read); colour map 3: indices into 3-3-2 colours.
    bool rgb = colourMap == 0 && zsize >= 3;
    if (colourMap == 0 && zsize != 1 && !rgb)
        return 0;
    if (!SetPictureSize(picture, width, height))
        return 0;
    picture->depth = int32_t(8 * zsize);
    if (!rgb) {
        uint32_t* palette = AllocPalette(picture, 256);
        if (!palette)
            return 0;
        for (uint32_t i = 0; i < 256; ++i)
            palette[i] = colourMap == 3 ? (((i & 0x1c) << 5 | (i & 3)) << 6 | (i & 0xe0) << 16) : i * 0x010101u;
    }
    size_t w = size_t(width), h = size_t(height);
    auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, uint64_t(w) * h * (rgb ? 4 : 1)));
    if (!pixels)
        return 0;
    picture->pixels = pixels;
    size_t channels = rgb ? 3 : 1;
    auto* row = static_cast<uint8_t*>(model::MemAlloc(&Cache().pool, uint32_t(channels * w)));
    if (!row) {
        picture->status = kStatusNoMemory;
        return 0;
    }
    bool verbatim = storage != 1;
    for (size_t y = 0; y < h; ++y) {
        size_t outRow = h - 1 - y;  // file row 0 is the bottom row
        for (size_t ch = 0; ch < channels; ++ch) {
            uint64_t entry = uint64_t(ch) * h + y;
            uint64_t position = verbatim ? 512 / bpc + entry * w : f.U32(512 + 4 * entry);
            ReadSGIRow(rgb ? row + ch * w : pixels + outRow * w, f, w, verbatim ? w : 0, bpc, position);
        }
        if (rgb) {
            auto* out = reinterpret_cast<uint32_t*>(pixels) + outRow * w;
            for (size_t x = 0; x < w; ++x)
                out[x] = uint32_t(row[x]) << 16 | uint32_t(row[w + x]) << 8 | row[2 * w + x];
        }
    }
    FreePictureMem(row);
    picture->status = kFormatSGI;
    return rgb ? kPixelsRGB32 : kPixelsIndexed;
}

} // namespace pictures
