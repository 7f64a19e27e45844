// The raw picture: a 16-byte header, then rows stored bottom-up, grey bytes
// or three planes (blue, green, red) per row.
#include <algorithm>
#include <cstring>

#include "pictures/ByteCursor.h"
#include "pictures/Readers.h"

namespace pictures {

int32_t LoadRawPicture(Picture* picture, const uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    picture->status = kFormatRaw;
    if (!c.in(0, 16)) {
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    uint8_t type = c.u8At(6);
    if (type != 2 && type != 4)
        return 0;
    if (!SetPictureSize(picture, c.u16leAt(2), c.u16leAt(4)))
        return 0;
    size_t w = size_t(picture->width), h = size_t(picture->height);
    size_t rowBytes = type == 2 ? w : 3 * w;
    // Row i of the picture is the i-th row counted from the end of the data;
    // rows that the data does not hold stay black.
    auto fileRow = [&](size_t i) -> const uint8_t* {
        uint64_t back = uint64_t(i + 1) * rowBytes;
        return back <= size - 16 ? data + size - back : nullptr;
    };
    if (type == 2) {
        auto* block = static_cast<uint8_t*>(AllocPictureBlock(picture, 1024 + uint64_t(w) * h));
        if (!block)
            return 0;
        picture->palette = reinterpret_cast<uint32_t*>(block);
        picture->paletteCount = 256;
        FillGreyRamp(picture->palette.get());
        picture->pixels = block + 1024;
        picture->depth = 8;
        for (size_t i = 0; i < h; ++i)
            if (const uint8_t* in = fileRow(i))
                std::memcpy(block + 1024 + i * w, in, w);
        return kPixelsIndexed;
    }
    auto* pixels = static_cast<uint32_t*>(AllocPictureBlock(picture, uint64_t(w) * h * 4));
    if (!pixels)
        return 0;
    picture->pixels = reinterpret_cast<uint8_t*>(pixels);
    picture->depth = 24;
    for (size_t i = 0; i < h; ++i)
        if (const uint8_t* in = fileRow(i))
            for (size_t x = 0; x < w; ++x)
                pixels[i * w + x] = uint32_t(in[2 * w + x]) << 16 | uint32_t(in[w + x]) << 8 | in[x];
    return kPixelsRGB32;
}

} // namespace pictures
