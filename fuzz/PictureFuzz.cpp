// Pictures of every format, told apart by their content as the cache does:
// whatever decodes has every pixel fetched, row by row and one by one, and
// both ways give the same pixels (but for bit-plane pictures without a palette
// below depth 24, whose row fetch exchanges the lowest and third bytes where
// the pixel fetch does not). Pictures of more than a million pixels
// (small truncated files can declare them) are fetched on a grid of rows and
// columns that includes the last row, to keep the runs fast.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/Pool.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"

using namespace pictures;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PictureCache& cache = Cache();
    cache.verbosity = 0;  // the JPEG library's complaints
    if (size > 0xfffff000u)
        return 0;
    auto* picture = static_cast<Picture*>(model::MemAlloc(&cache.pool, sizeof(Picture)));
    // The reader gets a copy in a pool block of exactly the input's size.
    auto* bytes = static_cast<uint8_t*>(model::MemAlloc(&cache.pool, static_cast<uint32_t>(size)));
    if (!picture || !bytes)
        return 0;
    if (size)
        std::memcpy(bytes, data, size);
    picture->pixelKind = DecodePicture(picture, bytes, size);
    FreePictureMem(bytes);
    if (picture->pixelKind) {
        std::vector<uint32_t> row(static_cast<size_t>(picture->width));
        const int32_t step = int64_t{picture->width} * picture->height > (1 << 20) ? 61 : 1;
        const int32_t last = picture->height - 1;
        const bool exchanged = picture->pixelKind == kPixelsPlanes && !picture->palette && picture->depth < 24;
        auto asRow = [exchanged](uint32_t v) {
            return exchanged ? (v & 0xff) << 16 | (v & 0xff00) | (v >> 16 & 0xff) : v;
        };
        for (int32_t y = 0;; y = std::min(y + step, last)) {
            GetPictureRow(picture, row.data(), y);
            for (int32_t x = y % step; x < picture->width; x += step)
                if (asRow(GetPicturePixel(picture, x, y)) != row[static_cast<size_t>(x)])
                    std::abort();
            if (y == last)
                break;
        }
    }
    FreePictures();
    return 0;
}
