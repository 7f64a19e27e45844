// Uncompressed TIFF, first directory only; big-endian files are turned
// little-endian in place first (SwapTIFF). Every offset and count is checked
// against the data.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "pictures/ByteCursor.h"
#include "pictures/PictureLog.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

enum TiffType : uint16_t { kByte = 1, kText = 2, kShort = 3, kLong = 4, kRational = 5 };

// Bytes of one value of a type; 0 for types that are not read.
uint32_t TypeBytes(uint32_t type)
{
    switch (type) {
    case kByte:
    case kText: return 1;
    case kShort: return 2;
    case kLong: return 4;
    case kRational: return 8;
    default: return 0;
    }
}

// Tells whether the values sit in the entry's own four-byte field or the field holds an offset to
// them. Two shorts fit (4 bytes), three do not (6). The product is taken in 64 bits so that a huge
// count cannot wrap round and seem to fit.
bool Fits(uint32_t type, uint32_t count) { return uint64_t(count) * TypeBytes(type) <= 4; }

// In-place byte swaps; each returns the bytes it covered (0 outside the data).
uint32_t Swap16(uint8_t* data, size_t size, uint64_t off)
{
    // The first test must come first: with off beyond size, the unsigned size - off would wrap to
    // a huge number and pass.
    if (off > size || size - off < 2)
        return 0;
    std::swap(data[off], data[off + 1]);
    return 2;
}

uint32_t Swap32(uint8_t* data, size_t size, uint64_t off)
{
    if (off > size || size - off < 4)
        return 0;
    std::swap(data[off], data[off + 3]);
    std::swap(data[off + 1], data[off + 2]);
    return 4;
}

// Turns one 12-byte directory entry, and the values it points to, little-endian. Tag, type and
// count are swapped first because the type and count are then read back as little-endian to decide
// how the last four bytes are laid out.
void SwapEntry(uint8_t* data, size_t size, size_t e)
{
    ByteCursor c(data, size);
    Swap16(data, size, e);
    Swap16(data, size, e + 2);
    Swap32(data, size, e + 4);
    uint32_t type = c.u16leAt(e + 2);
    uint32_t count = c.u32leAt(e + 4);
    bool fits = Fits(type, count);
    switch (type) {
    case kByte:
        // Bytes held in the entry have no order to change; only an offset to them does.
        if (!fits)
            Swap32(data, size, e + 8);
        break;
    case kShort:
    case kLong: {
        uint32_t width = TypeBytes(type);
        // Shorts held in the entry are swapped within their own halves. A single short 3, stored
        // as 00 03 00 00, becomes 03 00 00 00; a four-byte swap would move it to the wrong half.
        if (fits && type == kShort) {
            Swap16(data, size, e + 8);
            Swap16(data, size, e + 10);
            break;
        }
        // One long value and an offset are both four-byte numbers, so the same swap serves either.
        // Only the offset case goes on to the values outside the entry.
        Swap32(data, size, e + 8);
        if (fits)
            break;
        uint64_t at = c.u32leAt(e + 8);
        // The whole array is checked before the loop, so a huge count costs no time. When it
        // fails, the values stay as they were and EntryInside later refuses the entry if its tag
        // is used.
        if (!c.in(at, uint64_t(count) * width))
            break;
        for (uint64_t i = 0; i < count; ++i)
            width == 2 ? Swap16(data, size, at + 2 * i) : Swap32(data, size, at + 4 * i);
        break;
    }
    case kText:
    case kRational: Swap32(data, size, e + 8); break;
    default: break;
    }
}

// The i-th value of the entry at e (bytes and shorts widened); 0 for other
// types and for values outside the data.
uint32_t TIFFValue(const ByteCursor& c, size_t e, uint32_t i)
{
    uint32_t type = c.u16leAt(e + 2);
    uint32_t count = c.u32leAt(e + 4);
    uint32_t width = TypeBytes(type);
    // Rationals pass EntryInside but read as 0 here, since this function returns whole numbers of
    // up to four bytes.
    if (type < kByte || type > kLong || i >= count)
        return 0;
    // The values start in the entry itself at e + 8, or at the offset stored there, by the same
    // Fits rule that SwapEntry uses.
    uint64_t base = Fits(type, count) ? e + 8 : c.u32leAt(e + 8);
    uint64_t at = base + uint64_t(i) * width;
    return width == 4 ? c.u32leAt(at) : width == 2 ? c.u16leAt(at) : c.u8At(at);
}

// True when the entry's type is one of 1 to 5 and all its values lie inside
// the data. The reader refuses any other entry of a tag it uses, so no count
// from the file drives a loop beyond the file's own size.
bool EntryInside(const ByteCursor& c, size_t e)
{
    uint32_t type = c.u16leAt(e + 2);
    uint32_t count = c.u32leAt(e + 4);
    uint32_t width = TypeBytes(type);
    return width != 0 && (Fits(type, count) || c.in(c.u32leAt(e + 8), uint64_t(count) * width));
}

// The tags whose values the reader takes (RowsPerStrip is not needed).
constexpr uint16_t kTagsRead[] = {256, 257, 258, 259, 262, 273, 277, 279, 284, 320};

// What LoadTIFF gathers from the directory before it allocates anything. Position 0 can stand for
// an absent entry because the directory offset is not 0 and the entries start two bytes after it.
struct TiffLayout {
    int64_t width = 0, height = 0;
    // Sum of the bits of the samples of a pixel; 0 after the tag loop means that no depth was
    // given.
    int32_t depth = 0;
    uint32_t compression = 1, samples = 1, planar = 1;  // the format's defaults
    int32_t photometric = -1;
    size_t stripOffsets = 0, stripCounts = 0, colorMap = 0;  // entry positions, 0 when absent
};

// Returns false only when the palette cannot be allocated. A colour map of unusable size returns
// true without setting a palette.
bool BuildPalette(Picture* picture, const ByteCursor& c, const TiffLayout& t)
{
    if (t.colorMap) {
        // The map stores its reds first, then its greens, then its blues. With 768 values n is
        // 256, and entry 5 takes values 5, 261 and 517.
        uint32_t n = c.u32leAt(t.colorMap + 4) / 3;
        if (n == 0 || n > 65536)
            return true;
        uint32_t* palette = AllocPalette(picture, int32_t(n));
        if (!palette)
            return false;
        // The map's components are 16 bits wide and the high byte is kept, so 0xab00 becomes 0xab.
        for (uint32_t j = 0; j < n; ++j)
            palette[j] = (TIFFValue(c, t.colorMap, j) >> 8) << 16 | (TIFFValue(c, t.colorMap, n + j) >> 8) << 8 |
                         TIFFValue(c, t.colorMap, 2 * n + j) >> 8;
        return true;
    }
    // Without a colour map the samples are grey; black is zero unless the
    // file says white is.
    bool whiteIsZero = t.photometric == 0;
    if (t.depth > 8) {
        picture->status = kStatusUnknownHeader;
        return true;
    }
    int32_t n = 1 << t.depth;
    uint32_t* palette = AllocPalette(picture, n);
    if (!palette)
        return false;
    for (int32_t k = 0; k < n; ++k) {
        // The shifted constant is the step between greys: 0x404040 at depth 2, 0x101010 at depth 4
        // and 0x010101 at depth 8, so value 3 at depth 2 gives 0xc0c0c0. Depth 1 is set apart
        // because its step of 0x808080 would make its upper value mid grey instead of white.
        uint32_t grey = t.depth == 1 ? (k ? 0xffffffu : 0) : uint32_t(k) * (0x1010100u >> t.depth);
        palette[k] = whiteIsZero ? 0xffffff - grey : grey;
    }
    return true;
}

// Places the strips' bytes: rows of index samples (depths 1 to 8, each file
// row starting with a new byte) or a stream of RGB triples.
struct StripSink {
    Picture* picture;
    const TiffLayout& t;
    uint8_t* bytes;
    uint32_t* words;
    size_t fileRow;  // bytes of one file row of samples
    size_t row = 0, inRow = 0;
    size_t pixel = 0;
    // Holds the first one or two bytes of a triple that the end of a strip has split, until the
    // next strip brings the rest.
    uint8_t carry[3] = {};
    size_t carried = 0;

    // Row and inRow last from call to call, so a strip may end anywhere in a row and the next one
    // goes on from there. Data beyond the last row is ignored.
    void Samples(const uint8_t* p, size_t n)
    {
        size_t w = size_t(t.width), h = size_t(t.height);
        while (n > 0 && row < h) {
            // A step stops at the end of the file row, so the next row starts afresh on its own
            // byte.
            size_t k = std::min(n, fileRow - inRow);
            // One-bit pictures stay packed, but their rows are spaced by PlaneRowBytes, which need
            // not equal fileRow.
            if (t.depth == 1)
                std::memcpy(bytes + row * size_t(PlaneRowBytes(t.width)) + inRow, p, k);
            else if (t.depth == 8)
                std::memcpy(bytes + row * w + inRow, p, k);
            else {
                int perByte = 8 / t.depth;
                uint8_t mask = uint8_t((1 << t.depth) - 1);
                // The column follows from the bytes already used in this row: at depth 4, two
                // bytes in means column 4. The test against w drops the filler samples in a row's
                // last byte.
                size_t col = inRow * perByte;
                // Samples are taken from the high bits down: at depth 2, byte 0x1b gives 0, 1, 2,
                // 3.
                for (size_t i = 0; i < k; ++i)
                    for (int s = perByte - 1; s >= 0 && col < w; --s)
                        bytes[row * w + col++] = uint8_t(p[i] >> (s * t.depth) & mask);
            }
            p += k;
            n -= k;
            inRow += k;
            if (inRow == fileRow) {
                inRow = 0;
                ++row;
            }
        }
    }

    void Triples(const uint8_t* p, size_t n)
    {
        size_t total = size_t(t.width) * size_t(t.height);
        // Completes a triple begun by an earlier strip. With nothing carried, the loop is skipped
        // and whole triples are read straight from the strip.
        while (carried > 0 && carried < 3 && n > 0) {
            carry[carried++] = *p++;
            --n;
        }
        if (carried == 3) {
            if (pixel < total)
                words[pixel++] = uint32_t(carry[0]) << 16 | uint32_t(carry[1]) << 8 | carry[2];
            carried = 0;
        }
        // Pixel does not pass total, so the subtraction cannot wrap, and surplus triples are left
        // out.
        size_t whole = std::min(n / 3, total - pixel);
        for (size_t i = 0; i < whole; ++i, p += 3)
            words[pixel++] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        n -= whole * 3;
        // At most two bytes are left over while the picture still has room. Once it is full the
        // rest is dropped, so carry cannot overflow.
        if (pixel < total)
            for (; n > 0 && n < 3; --n)
                carry[carried++] = *p++;
    }
};

} // namespace

// Must run once, on writable data, before LoadTIFF reads a big-endian file. A second run would
// swap the header back.
void SwapTIFF(uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    Swap16(data, size, 2);
    Swap32(data, size, 4);
    // A chain that loops back is cut at the first directory seen twice.
    uint64_t seen[16];
    int directories = 0;
    for (uint64_t dir = c.u32leAt(4); dir != 0 && directories < 16; ++directories) {
        // The check comes before the swap: swapping the count of a directory already visited would
        // turn it big-endian again.
        if (std::find(seen, seen + directories, dir) != seen + directories || !Swap16(data, size, dir))
            return;
        seen[directories] = dir;
        uint64_t count = c.u16leAt(dir);
        // The entries and the four-byte link after them must all fit, or the directory's entries
        // are left alone.
        if (!c.in(dir + 2, count * 12 + 4))
            return;
        for (uint64_t i = 0; i < count; ++i)
            SwapEntry(data, size, size_t(dir + 2 + 12 * i));
        Swap32(data, size, dir + 2 + 12 * count);
        dir = c.u32leAt(dir + 2 + 12 * count);
    }
}

int32_t LoadTIFF(Picture* picture, const uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    picture->status = kFormatTIFF;
    uint64_t dir = c.u32leAt(4);
    if (dir == 0)
        return 0;
    uint32_t count = c.u16leAt(dir);
    // Checked before the tag loop, so the 12 bytes of each entry can be read without further
    // tests.
    if (!c.in(dir, 2 + uint64_t(count) * 12)) {
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    PictureLogAt(1, "%ld Tags at $%lx\n", long(count), static_cast<unsigned long>(dir));
    TiffLayout t;
    for (uint32_t i = 0; i < count; ++i) {
        size_t e = size_t(dir + 2 + 12 * uint64_t(i));
        uint32_t tag = c.u16leAt(e);
        PictureLogAt(1, "%2ld %4x %4x %08lx %08lx\n", long(i), tag, unsigned(c.u16leAt(e + 2)),
                     static_cast<unsigned long>(c.u32leAt(e + 4)), static_cast<unsigned long>(c.u32leAt(e + 8)));
        // Runs ahead of the switch, so the cases below can take values, or keep entry positions
        // for later, without checking them again.
        if (std::find(std::begin(kTagsRead), std::end(kTagsRead), tag) != std::end(kTagsRead) && !EntryInside(c, e)) {
            picture->status = kStatusUnknownHeader;
            return 0;
        }
        switch (tag) {
        case 256: t.width = TIFFValue(c, e, 0); break;
        case 257: t.height = TIFFValue(c, e, 0); break;
        // Adds up the bits of all samples, so 8, 8, 8 gives 24. The limits of 8 samples and 64
        // bits each keep the sum at 512 or less.
        case 258:
            t.depth = 0;
            for (uint32_t k = 0; k < std::min<uint32_t>(c.u32leAt(e + 4), 8); ++k)
                t.depth += int32_t(std::min<uint32_t>(TIFFValue(c, e, k), 64));
            break;
        case 259: t.compression = TIFFValue(c, e, 0); break;
        case 262: t.photometric = int32_t(TIFFValue(c, e, 0)); break;
        case 273: t.stripOffsets = e; break;
        case 277: t.samples = TIFFValue(c, e, 0); break;
        case 279: t.stripCounts = e; break;
        case 284:
            if (TIFFValue(c, e, 0) != 1) {
                picture->status = kStatusUnsupportedType;
                return 0;
            }
            break;
        case 320: t.colorMap = e; break;
        default: break;
        }
    }
    if (t.depth == 0)
        t.depth = int32_t(t.samples);  // BitsPerSample defaults to 1
    if (t.compression != 1) {
        picture->status = kStatusUnsupportedPacking;
        return 0;
    }
    // Accepts one sample of 1, 2, 4 or 8 bits, or three samples that add up to 24 bits. The shifts
    // in BuildPalette and StripSink rely on these depths.
    bool grey = t.samples == 1 && (t.depth == 1 || t.depth == 2 || t.depth == 4 || t.depth == 8);
    bool rgb = t.samples == 3 && t.depth == 24;
    if (!grey && !rgb) {
        picture->status = kStatusUnsupportedType;
        return 0;
    }
    if (!t.stripOffsets) {
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    if (!SetPictureSize(picture, t.width, t.height))
        return 0;
    // One-bit pictures take packed rows, other single-sample pictures one byte per pixel, and RGB
    // four bytes per pixel.
    size_t pixelBytes = grey ? size_t(t.depth == 1 ? PlaneRowBytes(t.width) : t.width) * size_t(t.height)
                             : size_t(t.width) * size_t(t.height) * 4;
    if (grey && !BuildPalette(picture, c, t))
        return 0;
    auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, pixelBytes));
    if (!pixels)
        return 0;
    picture->pixels = pixels;
    picture->depth = t.depth;
    // File rows are rounded up to whole bytes: width 5 at depth 4 is 20 bits, so 3 bytes. The sink
    // keeps a reference to t, which must outlive it.
    StripSink sink{picture, t, pixels, reinterpret_cast<uint32_t*>(pixels), (size_t(t.width) * t.depth + 7) / 8};
    uint32_t strips = c.u32leAt(t.stripOffsets + 4);
    for (uint32_t s = 0; s < strips; ++s) {
        uint64_t offset = TIFFValue(c, t.stripOffsets, s);
        // Without byte counts a strip is taken to run to the end of the data. The min keeps the
        // subtraction from wrapping when the offset lies beyond it.
        uint64_t bytes = t.stripCounts ? TIFFValue(c, t.stripCounts, s) : size - std::min<uint64_t>(offset, size);
        // A strip that starts outside the data is passed over, and the next one continues at the
        // sink's current place.
        if (offset >= size)
            continue;
        bytes = std::min<uint64_t>(bytes, size - offset);
        if (grey)
            sink.Samples(data + offset, size_t(bytes));
        else
            sink.Triples(data + offset, size_t(bytes));
    }
    return grey ? (t.depth == 1 ? kPixelsPlanes : kPixelsIndexed) : kPixelsRGB32;
}

} // namespace pictures
