// GIF: the first image of the file, LZW-decoded, interlaced or not.
#include <cstring>

#include "pictures/ByteCursor.h"
#include "pictures/PictureCache.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

// Codes least significant bit first, from data sub-blocks (a length byte,
// then that many bytes). Returns -1 at the end of the data or of the blocks.
class GifCodeReader {
public:
    explicit GifCodeReader(ByteCursor& c) : c_(c) {}

    // New bytes go in above the bits left over, and these outlive a sub-block, so a code may
    // straddle two blocks. With 5 bits held and 9 wanted, one byte makes 13 and 4 remain.
    int32_t ReadGIFCode(int bits)
    {
        while (count_ < bits) {
            if (blockLeft_ == 0) {
                blockLeft_ = c_.u8();
                if (blockLeft_ == 0 || c_.failed())
                    return -1;
            }
            if (c_.atEnd())
                return -1;
            buffer_ |= uint32_t(c_.u8()) << count_;
            count_ += 8;
            --blockLeft_;
        }
        auto code = int32_t(buffer_ & ((1u << bits) - 1));
        buffer_ >>= bits;
        count_ -= bits;
        return code;
    }

private:
    ByteCursor& c_;
    uint32_t buffer_ = 0;  // bits not yet used, the oldest lowest
    int count_ = 0;
    uint32_t blockLeft_ = 0;
};

// Places decoded bytes row by row: in order, or in the four interlace passes.
struct GifOutput {
    uint8_t* pixels;
    size_t width, height;
    bool interlaced;
    size_t row = 0, column = 0, pass = 0;
    bool full = false;

    // Must not be called once full is set, because row then lies outside the picture; DecodeLZW
    // tests it before each byte.
    void Put(uint8_t v)
    {
        pixels[row * width + column] = v;
        if (++column < width)
            return;
        column = 0;
        if (!interlaced) {
            full = ++row >= height;
            return;
        }
        static constexpr size_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        row += kStep[pass];
        // Low pictures can skip whole passes, hence a loop: with height 3 the rows come as 0, 2,
        // 1.
        while (row >= height) {
            if (++pass == 4) {
                full = true;
                return;
            }
            row = kStart[pass];
        }
    }
};

void ReadColourTable(ByteCursor& c, uint32_t* palette, int entries)
{
    for (int i = 0; i < entries; ++i) {
        uint32_t r = c.u8(), g = c.u8(), b = c.u8();
        palette[i] = r << 16 | g << 8 | b;
    }
}

// Strings are stored as links: suffix holds a code's last byte and prefix the code of the string
// before it. The 4096 entries match the 12-bit limit on codes.
struct LzwTables {
    uint8_t stack[4096];
    uint8_t suffix[4096];
    uint32_t prefix[4096];
};
static_assert(sizeof(LzwTables) == 24576);

// Follows a code's prefix links down to a single byte, which gives the string backwards, and pops
// the stack to write it forwards. Stops at the end code, when the data run out or when the output
// is full.
void DecodeLZW(ByteCursor& c, int minimum, LzwTables& t, GifOutput& out)
{
    const int32_t clear = 1 << minimum, end = clear + 1;
    for (int32_t i = 0; i < clear; ++i)
        t.suffix[i] = uint8_t(i);
    GifCodeReader reader(c);
    int width = minimum + 1;
    // The clear and end codes take the two numbers behind the single bytes; with a minimum of 8
    // they are 256 and 257, and strings start at 258.
    int32_t next = clear + 2, old = -1;
    uint8_t first = 0;
    while (!out.full) {
        int32_t code = reader.ReadGIFCode(width);
        if (code < 0 || code == end)
            return;
        if (code == clear) {
            width = minimum + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (old < 0) {  // first code after a clear: a single byte
            if (code >= next)
                code = 0;
            first = t.suffix[code];
            out.Put(first);
            old = code;
            continue;
        }
        int32_t in = code;
        size_t depth = 0;
        // With previous string AB, such a code yields ABA.
        if (code >= next) {  // not yet in the table: the previous string and its first byte
            t.stack[depth++] = first;
            code = old;
        }
        // A damaged code above next can end up in prefix and close a loop, so the stack size also
        // bounds the walk.
        while (code >= clear && depth < sizeof t.stack) {
            t.stack[depth++] = t.suffix[code];
            code = int32_t(t.prefix[code]);
        }
        first = t.suffix[code & 0xfff];
        if (depth < sizeof t.stack)
            t.stack[depth++] = first;
        while (depth > 0 && !out.full)
            out.Put(t.stack[--depth]);
        // The width grows as soon as next needs another bit: on reaching 512, from 9 to 10. A full
        // table takes no more entries until a clear code.
        if (next < 4096) {
            t.prefix[next] = uint32_t(old);
            t.suffix[next] = first;
            if (++next >= (1 << width) && width < 12)
                ++width;
        }
        old = in;
    }
}

} // namespace

// Rounds down: 300 gives 8, and values of 1 or less give 0.
int32_t IntLog2(int32_t n)
{
    int32_t halvings = 0;
    while (n > 1) {
        n >>= 1;
        ++halvings;
    }
    return halvings;
}

int32_t LoadGIF(Picture* picture, const uint8_t* data, size_t size)
{
    ByteCursor c(data, size);
    picture->status = kFormatGIF;
    uint8_t screenFlags = c.u8At(10);
    picture->depth = (screenFlags & 7) + 1;
    uint32_t* palette = AllocPalette(picture, 256);
    if (!palette)
        return 0;
    c.seek(13);
    if (screenFlags & 0x80)
        ReadColourTable(c, palette, 1 << picture->depth);
    // Extensions are passed over up to the first image; anything else ends.
    for (;;) {
        uint8_t block = c.u8();
        if (c.failed() || (block != 0x21 && block != 0x2c))
            return 0;
        if (block == 0x2c)
            break;
        c.u8();  // label
        for (uint8_t n = c.u8(); n != 0 && !c.failed(); n = c.u8())
            c.skip(n);
    }
    // Position of the 0x2c byte, from which the image's size and flags are addressed.
    size_t descriptor = c.pos() - 1;
    uint8_t flags = c.u8At(descriptor + 9);
    if (!c.seek(descriptor + 10)) {
        picture->status = kStatusUnknownHeader;
        return 0;
    }
    if (!SetPictureSize(picture, c.u16leAt(descriptor + 5), c.u16leAt(descriptor + 7)))
        return 0;
    // A local table overwrites the palette from entry 0; entries beyond its length keep what they
    // had.
    if (flags & 0x80) {
        picture->depth = (flags & 7) + 1;
        ReadColourTable(c, palette, 1 << picture->depth);
    }
    size_t width = size_t(picture->width), height = size_t(picture->height);
    auto* pixels = static_cast<uint8_t*>(AllocPictureBlock(picture, uint64_t(width) * height));
    auto* tables = static_cast<LzwTables*>(pixels ? AllocPictureBlock(picture, sizeof(LzwTables)) : nullptr);
    if (!tables)
        return 0;
    picture->pixels = pixels;
    int minimum = c.u8();
    if (minimum < 2 || minimum > 9) {
        FreePictureMem(tables);
        return 0;
    }
    GifOutput out{pixels, width, height, (flags & 0x40) != 0};
    // Data that end early still give an indexed picture, holding the pixels decoded so far.
    DecodeLZW(c, minimum, *tables, out);
    FreePictureMem(tables);
    return kPixelsIndexed;
}

} // namespace pictures
