// Targa true colour, 24 or 32 bits, plain (type 2) or run-length (type 10).
#include <algorithm>

#include "pictures/ByteCursor.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

// Walks the picture in file order: rows bottom-up unless the descriptor's
// bit 5 is set, pixels right to left when bit 4 is set.
struct TargaPlacer {
    uint32_t* pixels;
    size_t width, height;
    bool topDown, rightToLeft;
    size_t fileRow = 0, column = 0;
    uint32_t* row = nullptr;

    // File row 0 is the bottom row unless topDown is set, so with height 10 it lands in picture
    // row 9.
    void StartRow() { row = pixels + (topDown ? fileRow : height - 1 - fileRow) * width; }
    void Put(uint32_t v)
    {
        row[rightToLeft ? width - 1 - column : column] = v;
        if (++column == width) {
            column = 0;
            // No row pointer is formed past the last row. Once fileRow reaches height, row is
            // stale, so callers test Full before each Put.
            if (++fileRow < height)
                StartRow();
        }
    }
    bool Full() const { return fileRow >= height; }
};

uint32_t ReadPixel(ByteCursor& c, size_t bytesPerPixel)
{
    // A pixel cut short by the end of the data counts as 0, and the cursor is still told to move
    // past it.
    if (!c.in(c.pos(), bytesPerPixel)) {
        c.skip(bytesPerPixel);
        return 0;
    }
    const uint8_t* p = c.here();
    c.skip(bytesPerPixel);
    // The file stores blue, green, red and then alpha: bytes 10 20 30 (hex) become 0x302010.
    // Alpha, if present, goes to the top byte.
    uint32_t v = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    return bytesPerPixel == 4 ? v | uint32_t(p[3]) << 24 : v;
}

} // namespace

int32_t LoadTGA(Picture* picture, const uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    if (!c.in(0, 18)) {
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    size_t bytesPerPixel = c.u8At(16) / 8;
    uint8_t type = c.u8At(2), descriptor = c.u8At(17);
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || (type != 2 && type != 10)) {
        picture->status = kStatusUnsupportedType;
        return 0;
    }
    if (!SetPictureSize(picture, c.u16leAt(12), c.u16leAt(14)))
        return 0;
    size_t width = size_t(picture->width), height = size_t(picture->height);
    auto* pixels = static_cast<uint32_t*>(AllocPictureBlock(picture, uint64_t(width) * height * 4));
    if (!pixels)
        return 0;
    picture->pixels = reinterpret_cast<uint8_t*>(pixels);
    picture->depth = 24;
    picture->status = kFormatTarga;
    TargaPlacer out{pixels, width, height, (descriptor & 0x20) != 0, (descriptor & 0x10) != 0};
    out.StartRow();
    // The image ID, whose length is byte 0, sits between the 18-byte header and what follows.
    c.seek(18 + size_t(c.u8At(0)));
    while (!out.Full() && !c.atEnd()) {
        if (type == 2) {
            out.Put(ReadPixel(c, bytesPerPixel));
            continue;
        }
        uint8_t h = c.u8();
        // The low seven bits hold the count less one: 0x83 repeats one pixel four times, 0x03 is
        // followed by four separate pixels.
        size_t count = (h & 0x7f) + 1;
        if (h & 0x80) {
            if (!c.in(c.pos(), bytesPerPixel))
                break;
            uint32_t v = ReadPixel(c, bytesPerPixel);
            // A run may cross row ends, which Put handles. The Full test cuts a run that is longer
            // than the rest of the picture.
            for (size_t i = 0; i < count && !out.Full(); ++i)
                out.Put(v);
        } else {
            for (size_t i = 0; i < count && !out.Full() && c.in(c.pos(), bytesPerPixel); ++i)
                out.Put(ReadPixel(c, bytesPerPixel));
        }
    }
    return kPixelsRGB32;
}

} // namespace pictures
