/*
 * Gives the format readers common steps for checking a size, taking memory and setting a palette.
 * A failing step records the reason in the picture's status, so a reader can simply return 0.
 * Blocks end up in the picture record, which DropPictureData empties again.
 */
#include <cstring>

#include "pictures/PictureCache.h"
#include "pictures/Readers.h"

namespace pictures {

bool SetPictureSize(Picture* picture, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0) {
        picture->status = kStatusUnknownHeader;
        return false;
    }
    // The caps are tested on the 64-bit values, before the casts below could cut them short.
    if (!PictureSizeOk(width, height)) {
        picture->status = kStatusNoMemory;
        return false;
    }
    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    return true;
}

void* AllocPictureBlock(Picture* picture, uint64_t bytes)
{
    void* block = AllocPictureMem(picture, bytes);
    if (!block)
        picture->status = kStatusNoMemory;
    return block;
}

uint32_t* AllocPalette(Picture* picture, int32_t count)
{
    auto* palette = static_cast<uint32_t*>(AllocPictureBlock(picture, uint64_t(count) * 4));
    if (!palette)
        return nullptr;
    // The old palette is freed only once the new one exists, so a failed allocation leaves the
    // picture's palette and count matching.
    FreePictureMem(picture->palette.get());
    picture->palette = palette;
    picture->paletteCount = count;
    return palette;
}

void FillGreyRamp(uint32_t* palette)
{
    for (uint32_t k = 0; k < 256; ++k)
        palette[k] = k * 0x010101u;
}

bool SetGreyPalette(Picture* picture)
{
    uint32_t* palette = AllocPalette(picture, 256);
    if (!palette)
        return false;
    FillGreyRamp(palette);
    return true;
}

void DropPictureData(Picture* picture)
{
    FreePictureMem(picture->palette.get());
    FreePictureMem(picture->pixels.get());
    picture->palette = nullptr;
    picture->pixels = nullptr;
    picture->paletteCount = 0;
}

} // namespace pictures
