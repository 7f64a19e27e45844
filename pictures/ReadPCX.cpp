// PCX: 8 bits per pixel with the palette behind the image, or 1 bit per pixel
// in one or more planes with the header palette. Palette and pixels share one
// block, the palette first.
#include <algorithm>
#include <cstring>

#include "pictures/ByteCursor.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

// Size from the window fields (minimum corner at 4 and 6, maximum at 8 and
// 10) and the line length; false with the status set when unusable.
bool ReadPCXHeader(Picture* picture, const ByteCursor& c, size_t& lineLength)
{
    if (!c.in(0, 128)) {
        picture->status = kStatusUnknownHeader;
        return false;
    }
    lineLength = c.u16leAt(66);
    if (lineLength == 0) {
        picture->status = kStatusUnknownHeader;
        return false;
    }
    return SetPictureSize(picture, int64_t(c.u16leAt(8)) - c.u16leAt(4) + 1, int64_t(c.u16leAt(10)) - c.u16leAt(6) + 1);
}

// Run-length lines from byte 128: a byte of 192 or more gives a count (its low
// six bits) for the next byte, any other byte is itself. Each decoded line of
// lineLength bytes lands at out + line x stride, cut to keep bytes. Returns
// the position behind the last decoded byte.
size_t DecodeLines(ByteCursor& c, size_t lineLength, size_t lines, uint8_t* out, size_t stride, size_t keep,
                   uint8_t* scratch)
{
    c.seek(128);
    size_t pending = 0;  // a run may go on into the next line
    uint8_t value = 0;
    for (size_t line = 0; line < lines; ++line) {
        size_t at = 0;
        while (at < lineLength) {
            if (pending == 0) {
                if (c.atEnd())
                    break;
                value = c.u8();
                pending = 1;
                if (value >= 192) {
                    pending = value & 0x3f;
                    value = c.u8();
                    if (c.failed())
                        break;
                }
                continue;
            }
            size_t count = std::min(pending, lineLength - at);
            std::memset(scratch + at, value, count);
            at += count;
            pending -= count;
        }
        std::memcpy(out + line * stride, scratch, std::min(keep, at));
        if (at < lineLength)
            break;
    }
    return c.pos();
}

} // namespace

int32_t LoadPCX(Picture* picture, const uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    picture->status = kFormatPCX8;
    picture->depth = 8;
    size_t lineLength;
    if (!ReadPCXHeader(picture, c, lineLength))
        return 0;
    if (c.u8At(65) != 1) {  // 24-bit PCX keeps three planes of 8 bits
        picture->status = kStatusUnsupportedType;
        return 0;
    }
    size_t width = size_t(picture->width), height = size_t(picture->height);
    auto* block = static_cast<uint8_t*>(AllocPictureBlock(picture, 1024 + uint64_t(width) * height + lineLength));
    if (!block)
        return 0;
    picture->palette = reinterpret_cast<uint32_t*>(block);
    picture->paletteCount = 256;
    picture->pixels = block + 1024;
    uint8_t* scratch = block + 1024 + width * height;  // one line, never part of the picture
    size_t end = DecodeLines(c, lineLength, height, block + 1024, width, width, scratch);
    // Behind the image: the marker byte, then 256 entries of red, green, blue.
    ByteCursor p(data, size);
    p.seek(end + 1);
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = p.u8(), g = p.u8(), b = p.u8();
        picture->palette[i] = r << 16 | g << 8 | b;
    }
    return kPixelsIndexed;
}

int32_t LoadPCXPlanar(Picture* picture, const uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    picture->status = kFormatPCX1;
    size_t lineLength;
    if (!ReadPCXHeader(picture, c, lineLength))
        return 0;
    int32_t planes = c.u8At(65);
    if (planes < 1 || planes > kMaxPlanes) {
        picture->status = kStatusUnsupportedType;
        return 0;
    }
    picture->depth = planes;
    size_t rowBytes = size_t(PlaneRowBytes(picture->width));
    size_t lines = size_t(planes) * size_t(picture->height);
    auto* block = static_cast<uint8_t*>(AllocPictureBlock(picture, 64 + uint64_t(rowBytes) * lines + lineLength));
    if (!block)
        return 0;
    picture->palette = reinterpret_cast<uint32_t*>(block);
    picture->paletteCount = 16;
    for (uint32_t i = 0; i < 16; ++i)
        picture->palette[i] = uint32_t(c.u8At(16 + 3 * i)) << 16 | uint32_t(c.u8At(17 + 3 * i)) << 8 | c.u8At(18 + 3 * i);
    picture->pixels = block + 64;
    // Each file line becomes one plane row; a line length other than the
    // plane row length is cut or zero-padded to it.
    DecodeLines(c, lineLength, lines, block + 64, rowBytes, rowBytes, block + 64 + rowBytes * lines);
    return kPixelsPlanes;
}

} // namespace pictures
