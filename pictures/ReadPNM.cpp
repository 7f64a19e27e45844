// Bodies of binary PBM, PGM and PPM files, and of MTV files (laid out as PPM).
#include <algorithm>
#include <cstring>

#include "pictures/Readers.h"

namespace pictures {

// Turns the body behind an already parsed header into a picture, by type: 4 is packed bits with a
// two-colour palette, 5 grey bytes, 6 colour triples. Each branch allocates its own block, copies
// no more than bodySize allows and attaches the pixels last. A short body still loads, with only
// its leading pixels filled.
int32_t LoadPNMBody(Picture* picture, const uint8_t* body, size_t bodySize, int32_t width, int32_t height,
                    int32_t type)
{
    if (type != 4 && type != 5 && type != 6)
        return 0;
    if (!SetPictureSize(picture, width, height))
        return 0;
    if (type == 4) {
        uint32_t* palette = AllocPalette(picture, 2);
        if (!palette)
            return 0;
        palette[0] = 0xffffff;  // a 0 bit is white
        palette[1] = 0;
        // File rows are padded to whole bytes only, 3 for width 17, while plane rows have their
        // own length, so rows are copied singly.
        size_t fileRow = (size_t(width) + 7) / 8;
        size_t rowBytes = size_t(PlaneRowBytes(width));
        auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, uint64_t(rowBytes) * height));
        if (!pixels)
            return 0;
        // The loop condition also keeps bodySize - r * fileRow from wrapping; the last row may be
        // partial.
        for (size_t r = 0; r < size_t(height) && r * fileRow < bodySize; ++r)
            std::memcpy(pixels + r * rowBytes, body + r * fileRow, std::min(fileRow, bodySize - r * fileRow));
        picture->pixels = pixels;
        picture->depth = 1;
        return kPixelsPlanes;
    }
    size_t count = size_t(width) * size_t(height);
    if (type == 5) {
        if (!SetGreyPalette(picture))
            return 0;
        auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, count));
        if (!pixels)
            return 0;
        std::memcpy(pixels, body, std::min(count, bodySize));
        picture->pixels = pixels;
        picture->depth = 8;
        return kPixelsIndexed;
    }
    auto* pixels = static_cast<uint32_t*>(AllocPictureBlock(picture, uint64_t(count) * 4));
    if (!pixels)
        return 0;
    // Only complete triples count: 10 bytes give 3 pixels.
    size_t whole = std::min(count, bodySize / 3);
    for (size_t i = 0; i < whole; ++i) {
        const uint8_t* p = body + 3 * i;
        pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    picture->pixels = reinterpret_cast<uint8_t*>(pixels);
    picture->depth = 24;
    return kPixelsRGB32;
}

} // namespace pictures
