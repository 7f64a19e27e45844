// The Picture record and the codes shared by the cache and the readers.
#pragma once

#include <cstdint>

#include "model/Node.h"

namespace model {

// Record of one requested picture, a node in the cache list. The name text is
// stored directly behind the record in the same block.
struct Picture {
    model::Node node;
    int32_t endOfLists;             // 0: the record has no child lists
    kernel::Ref<char> name;         // the cache key, exact and case-sensitive
    kernel::Ref<uint8_t> pixels;    // picture-pool block, or null
    kernel::Ref<uint32_t> palette;  // 0x00RRGGBB entries, or null
    int32_t depth;
    int32_t pixelKind;
    int32_t status;
    int32_t width;
    int32_t height;
    int32_t lastUse;
    int32_t paletteCount;   // entries in palette; fetches check indices against it
};
static_assert(sizeof(Picture) == 64);

} // namespace model

namespace pictures {

using kernel::Ref;
using model::Node;
using model::Picture;

inline constexpr int32_t kPictureKind = 0x20000001;
inline constexpr int32_t kPictureListClass = 0x20000000;

// Status codes: 2..22 name the format read; 1 and the negatives are failures.
enum PictureStatus : int32_t {
    kStatusUnknownFormat = 1,
    kStatusNoMemory = -1,
    kStatusUnknownHeader = -2,
    kStatusEmptyFile = -3,
    kStatusNotFound = -4,
    kStatusUnsupportedPacking = -5,
    kStatusUnsupportedType = -6,
};

enum PictureFormat : int32_t {
    kFormatPCX1 = 2,
    kFormatPCX8 = 3,
    kFormatILBM = 4,
    kFormatHAM6 = 5,
    kFormatEHB = 6,
    kFormatDeepILBM = 7,
    kFormatRGB8 = 8,
    kFormatRGBN = 9,
    kFormatMTV = 10,
    kFormatYUVN = 11,
    kFormatTIFF = 12,
    kFormatHAM8 = 13,
    kFormatTarga = 14,
    kFormatGIF = 15,
    kFormatPPM = 16,
    kFormatBMP = 17,
    kFormatSGI = 18,
    kFormatPGM = 19,
    kFormatPBM = 20,
    kFormatJPEG = 21,
    kFormatRaw = 22,
};

// Pixel storage kinds; 0 while a picture holds no pixels.
enum PixelKind : int32_t {
    kPixelsNone = 0,
    kPixelsRGB32 = 1,    // uint32 0x00RRGGBB per pixel (top byte may carry alpha or genlock)
    kPixelsRGB12 = 2,    // uint16 0x0RGB per pixel
    kPixelsPlanes = 3,   // `depth` bit planes per row, plane 0 first
    kPixelsIndexed = 4,  // one palette index byte per pixel
};

// Largest picture the readers accept: each side below 65536 and at most 2^26
// pixels, so every block size fits the pool's 32-bit sizes with room to spare.
inline constexpr int64_t kMaxPictureSide = 65535;
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;
// Bit planes beyond 32 cannot contribute to a 32-bit value.
inline constexpr int32_t kMaxPlanes = 32;

// Bytes of one bit-plane row: the width rounded up to 16 pixels.
inline int64_t PlaneRowBytes(int64_t width) { return ((width + 15) & ~int64_t{15}) / 8; }

// True when width and height are positive and within the picture caps.
inline bool PictureSizeOk(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

} // namespace pictures
