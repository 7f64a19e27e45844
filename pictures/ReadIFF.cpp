// IFF pictures: RGB8 and RGBN run-length bodies and ILBM bit planes.
#include <algorithm>
#include <cstring>

#include "pictures/ByteCursor.h"
#include "pictures/IffChunks.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

// Width, height and plane count of a BMHD chunk; false when it is too short.
bool ReadBMHD(Picture* picture, const IffChunk& chunk)
{
    ByteCursor c(chunk.data, chunk.size);
    if (!c.in(0, 11)) {
        picture->status = kStatusUnknownHeader;
        return false;
    }
    picture->width = c.u16beAt(0);
    picture->height = c.u16beAt(2);
    picture->depth = c.u8At(8);
    return true;
}

// The run records of RGB8 (4 bytes: red, green, blue, count) and RGBN
// (2 bytes: 12-bit colour, genlock and count). A count of 0 escapes to the
// next byte, and 0 there to the next two bytes (big-endian). Runs stop at the
// last pixel and at the end of the data.
template <typename Word, bool Rgbn>
void DecodeRunRecords(const IffChunk& body, Word* pixels, size_t total)
{
    ByteCursor c(body.data, body.size);
    size_t at = 0;
    while (at < total && !c.atEnd()) {
        Word value;
        uint32_t count;
        if constexpr (Rgbn) {
            uint8_t b0 = c.u8(), b1 = c.u8();
            value = Word(((b0 << 4) & 0xfff) | b1 >> 4 | ((b1 & 8) ? 0 : 0xf000));
            count = b1 & 7;
        } else {
            uint8_t r = c.u8(), g = c.u8(), b = c.u8(), n = c.u8();
            value = Word(uint32_t(r) << 16 | uint32_t(g) << 8 | b | ((n & 0x80) ? 0 : 0xff000000u));
            count = n & 0x7f;
        }
        if (count == 0)
            count = c.u8();
        if (count == 0)
            count = c.u16be();
        if (c.failed())
            return;
        size_t n = std::min<size_t>(count, total - at);
        std::fill(pixels + at, pixels + at + n, value);
        at += n;
    }
}

template <typename Word, bool Rgbn>
int32_t LoadRunPicture(Picture* picture, const uint8_t* data, size_t size, int32_t status, int32_t kind)
{
    picture->status = status;
    bool header = false, ok = true;
    WalkChunks(data, size, [&](const IffChunk& chunk) {
        if (chunk.id == IffId("BMHD"))
            return header = ok = ReadBMHD(picture, chunk);
        if (chunk.id != IffId("BODY") || picture->pixels)
            return true;
        if (!header || !SetPictureSize(picture, picture->width, picture->height)) {
            picture->status = header ? picture->status : kStatusUnknownHeader;
            return ok = false;
        }
        size_t total = size_t(picture->width) * size_t(picture->height);
        auto* pixels = static_cast<Word*>(AllocPictureBlock(picture, uint64_t(total) * sizeof(Word)));
        if (!pixels)
            return ok = false;
        picture->pixels = reinterpret_cast<uint8_t*>(pixels);
        DecodeRunRecords<Word, Rgbn>(chunk, pixels, total);
        return true;
    });
    if (!ok)
        return 0;
    if (!picture->pixels) {  // no BODY: nothing to show
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    return kind;
}

// ByteRun1: n in 0..127 copies n + 1 bytes, -1..-127 repeats the next byte
// 1 - n times, -128 is skipped. Runs may cross rows and planes; the block end
// and the data end cut them.
void DecodeByteRun1(const IffChunk& body, uint8_t* out, size_t total)
{
    ByteCursor c(body.data, body.size);
    size_t at = 0;
    while (at < total && !c.atEnd()) {
        auto n = int8_t(c.u8());
        if (n >= 0) {
            size_t k = std::min<size_t>(size_t(n) + 1, total - at);
            at += c.bytes(out + at, k);
        } else if (n != -128) {
            uint8_t v = c.u8();
            if (c.failed())
                return;
            size_t k = std::min<size_t>(size_t(1 - n), total - at);
            std::memset(out + at, v, k);
            at += k;
        }
    }
}

// Closes up the rows of a body whose rows end with a mask plane: row y moves
// from y x fileRow to y x keptRow, leaving the picture's own planes.
void DropMaskPlanes(uint8_t* pixels, size_t keptRow, size_t fileRow, size_t height)
{
    for (size_t y = 1; y < height; ++y)
        std::memmove(pixels + y * keptRow, pixels + y * fileRow, keptRow);
}

} // namespace

int32_t LoadRGB8(Picture* picture, const uint8_t* data, size_t size)
{
    picture->palette = nullptr;
    return LoadRunPicture<uint32_t, false>(picture, data, size, kFormatRGB8, kPixelsRGB32);
}

int32_t LoadRGBN(Picture* picture, const uint8_t* data, size_t size)
{
    picture->palette = nullptr;
    return LoadRunPicture<uint16_t, true>(picture, data, size, kFormatRGBN, kPixelsRGB12);
}

int32_t LoadILBM(Picture* picture, const uint8_t* data, size_t size)
{
    picture->palette = nullptr;
    picture->status = kFormatILBM;
    bool header = false, ham = false, eightPlanes = false, halfBrite = false, masked = false, ok = true;
    int compression = 0;
    WalkChunks(data, size, [&](const IffChunk& chunk) {
        ByteCursor c(chunk.data, chunk.size);
        switch (chunk.id) {
        case IffId("BMHD"):
            if (!(header = ok = ReadBMHD(picture, chunk)))
                return false;
            if (picture->depth >= 24)
                picture->status = kFormatDeepILBM;
            masked = c.u8At(9) == 1;  // a mask plane follows the planes of every row
            compression = c.u8At(10);
            if (compression > 1) {
                picture->status = kStatusUnsupportedPacking;
                return ok = false;
            }
            if (picture->depth == 0 || picture->depth > kMaxPlanes) {
                picture->status = kStatusUnsupportedType;
                return ok = false;
            }
            return true;
        case IffId("BODY"): {
            if (picture->pixels)
                return true;
            if (!header || !SetPictureSize(picture, picture->width, picture->height)) {
                picture->status = header ? picture->status : kStatusUnknownHeader;
                return ok = false;
            }
            uint64_t rowBytes = uint64_t(PlaneRowBytes(picture->width));
            uint64_t keptRow = rowBytes * picture->depth, fileRow = keptRow + (masked ? rowBytes : 0);
            uint64_t planes = fileRow * picture->height;
            // An uncompressed body may be longer than the planes; a shorter one
            // leaves the rest zero, so every fetch stays inside the block.
            uint64_t bytes = compression ? planes : std::max<uint64_t>(planes, chunk.size);
            auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, bytes));
            if (!pixels)
                return ok = false;
            picture->pixels = pixels;
            if (compression)
                DecodeByteRun1(chunk, pixels, size_t(planes));
            else
                std::memcpy(pixels, chunk.data, chunk.size);
            if (masked)
                DropMaskPlanes(pixels, size_t(keptRow), size_t(fileRow), size_t(picture->height));
            return true;
        }
        case IffId("CAMG"): {
            uint32_t mode = c.u32beAt(0);
            if (mode & 0x800) {
                ham = true;
                eightPlanes = eightPlanes || (mode & 0x8000);
            } else if (mode & 0x80)
                halfBrite = true;
            return true;
        }
        case IffId("CMAP"): {
            auto n = int32_t(std::min<size_t>(chunk.size / 3, 65536));
            if (n == 0)
                return true;
            uint32_t* palette = AllocPalette(picture, n);
            if (!palette)
                return ok = false;
            for (int32_t i = 0; i < n; ++i)
                palette[i] = uint32_t(chunk.data[3 * i]) << 16 | uint32_t(chunk.data[3 * i + 1]) << 8 |
                             chunk.data[3 * i + 2];
            return true;
        }
        default: return true;
        }
    });
    if (!ok)
        return 0;
    if (!picture->pixels) {
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    if (halfBrite)
        return ConvertEHB(picture);
    if (ham)  // HAM8 by its mode bit, or by the 7 or 8 planes that only HAM8 uses
        return ConvertHAM(picture, eightPlanes || picture->depth == 7 || picture->depth == 8);
    return kPixelsPlanes;
}

} // namespace pictures
