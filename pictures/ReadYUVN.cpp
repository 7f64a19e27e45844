// IFF YUVN: a luma plane and optional chroma planes, converted through tables.
#include <cstring>

#include "pictures/ByteCursor.h"
#include "pictures/IffChunks.h"
#include "pictures/PictureCache.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

// Layout of the table block: four chroma tables of 256 int16, then three
// component tables of 768 words indexed by luma plus chroma offset.
struct YUVTables {
    // Each entry is a signed chroma shift plus a bias. Red and blue carry 256; the two green
    // tables carry 128 each because they are added together. The bias keeps luma plus chroma at 0
    // or above, so it can index the 768-entry tables directly.
    int16_t vToRed[256], uToGreen[256], vToGreen[256], uToBlue[256];
    uint32_t red[768], green[768], blue[768];
};
static_assert(sizeof(YUVTables) == 11264);

// Chroma 128 is neutral and returns the offset alone. For red, i = 0 gives -109.9 x 1.587 =
// -174.4, cut to -174, so the entry is 82.
int16_t Chroma(double factor, int i, int offset)
{
    double s = (i - 128) * 0.8588;
    return int16_t(int32_t(factor * s) + offset);  // truncation toward zero
}

// Stretches luma 16 to 235 over 0 to 255: 126 gives 110 x 1.1644 = 128.08, so 128.
uint32_t Luma(int k)
{
    if (k < 16)
        return 0;
    if (k > 235)
        return 255;
    int32_t v = int32_t((k - 16) * 1.1644);
    return uint32_t(v > 255 ? 255 : v);
}

} // namespace

// Builds the tables on the first call and keeps them in the cache for later pictures. Returns 0
// only when memory runs out, and the cache pointer is then left null so a later call can try
// again.
int InitYUVTables()
{
    PictureCache& cache = Cache();
    if (cache.yuvTables)
        return 1;
    auto* t = static_cast<YUVTables*>(model::MemAlloc(&cache.pool, sizeof(YUVTables)));
    if (!t)
        return 0;
    for (int i = 0; i < 256; ++i) {
        t->vToRed[i] = Chroma(1.587, i, 256);
        t->uToGreen[i] = Chroma(-0.394, i, 128);
        t->vToGreen[i] = Chroma(-0.8092, i, 128);
        t->uToBlue[i] = Chroma(2.028, i, 256);
    }
    for (int i = 0; i < 768; ++i) {
        // The middle third holds the real luma curve; the outer thirds clamp sums that chroma
        // pushed out of range. Index 300 gives Luma(44) = 32, and 600 gives 255.
        uint32_t v = i < 256 ? 0 : i < 512 ? Luma(i - 256) : 255;
        // The components are stored already shifted into place, so a pixel is just three lookups
        // joined with OR.
        t->red[i] = v << 16;
        t->green[i] = v << 8;
        t->blue[i] = v;
    }
    cache.yuvTables = t;
    return 1;
}

int32_t LoadYUVN(Picture* picture, const uint8_t* data, size_t size)
{
    picture->palette = nullptr;
    picture->status = kFormatYUVN;
    int32_t group = 0;
    IffChunk planes[3] = {};  // DATY, DATU, DATV
    bool header = false, haveY = false, haveU = false, haveV = false, ok = true;
    // The walk only notes where the planes are; conversion waits until it is over, so YCHD may
    // come before or after them. The flag ok carries a refusal out of the callback.
    WalkChunks(data, size, [&](const IffChunk& chunk) {
        ByteCursor c(chunk.data, chunk.size);
        switch (chunk.id) {
        case IffId("YCHD"): {
            if (!c.in(0, 17)) {
                picture->status = kStatusUnknownHeader;
                return ok = false;
            }
            picture->width = c.u16beAt(0);
            picture->height = c.u16beAt(2);
            picture->depth = 24;
            header = true;
            if (c.u8At(14) != 0) {
                picture->status = kStatusUnsupportedPacking;
                return ok = false;
            }
            uint8_t mode = c.u8At(16);
            // Group is the number of pixels that share one chroma sample; 0 means grey, with no
            // chroma planes needed.
            group = mode == 0 || mode == 8 ? 0 : mode == 1 ? 4 : mode == 2 || mode == 9 ? 2 : 1;
            // The conversion finds chroma by dividing the running pixel index by group, not
            // restarting at each row, so a row must hold a whole number of groups.
            if (group > 1 && picture->width % group != 0) {
                picture->status = kStatusUnknownHeader;
                return ok = false;
            }
            return true;
        }
        case IffId("DATY"): planes[0] = chunk, haveY = true; return true;
        case IffId("DATU"): planes[1] = chunk, haveU = true; return true;
        case IffId("DATV"): planes[2] = chunk, haveV = true; return true;
        default: return true;
        }
    });
    if (ok && !header)  // no size: nothing to read
        picture->status = kStatusUnknownHeader;
    if (!ok || !header || !haveY || (group > 0 && !(haveU && haveV)))
        return 0;
    if (!SetPictureSize(picture, picture->width, picture->height))
        return 0;
    if (group > 0 && !InitYUVTables()) {
        picture->status = kStatusNoMemory;
        return 0;
    }
    size_t total = size_t(picture->width) * size_t(picture->height);
    auto* pixels = static_cast<uint32_t*>(AllocPictureBlock(picture, uint64_t(total) * 4));
    if (!pixels)
        return 0;
    picture->pixels = reinterpret_cast<uint8_t*>(pixels);
    // Samples beyond the end of a plane read as 0.
    auto sample = [](const IffChunk& plane, size_t i) -> uint32_t { return i < plane.size ? plane.data[i] : 0; };
    // Grey pictures use the luma byte as it is, without the stretch of Luma: 0x80 becomes
    // 0x808080.
    if (group == 0) {
        for (size_t i = 0; i < total; ++i)
            pixels[i] = sample(planes[0], i) * 0x010101u;
        return kPixelsRGB32;
    }
    const auto* t = static_cast<const YUVTables*>(Cache().yuvTables);
    size_t n = size_t(group);
    for (size_t i = 0; i < total; ++i) {
        size_t k = i / n, j = i % n;
        uint32_t u = sample(planes[1], k), v = sample(planes[2], k);
        // Blends from the previous chroma sample towards this one. With n = 4 and samples 100 and
        // 140, pixel 6 has k = 1 and j = 2, giving (100 x 2 + 140 x 2) / 4 = 120. The first group
        // has no predecessor and uses its sample unblended.
        if (k > 0) {
            u = (sample(planes[1], k - 1) * uint32_t(n - j) + u * uint32_t(j)) / uint32_t(n);
            v = (sample(planes[2], k - 1) * uint32_t(n - j) + v * uint32_t(j)) / uint32_t(n);
        }
        uint32_t y = sample(planes[0], i);
        // With the biases in the tables these sums stay inside 0 to 767; the widest range is blue,
        // from 34 to 732.
        pixels[i] = t->red[y + t->vToRed[v]] | t->green[y + t->uToGreen[u] + t->vToGreen[v]] |
                    t->blue[y + t->uToBlue[u]];
    }
    return kPixelsRGB32;
}

} // namespace pictures
