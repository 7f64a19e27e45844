// DIB rows to and from pixels: 1, 4, 8, 16, 24 and 32 bits, BI_RGB and
// BI_BITFIELDS, top-down and bottom-up, and the DIB blits and bitmap calls.
#include "platform/Dib.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Gdi.h"

namespace platform {
namespace {

// Counts the zero bits below the lowest set bit, which is how far a channel must move right to
// start at bit 0: 0x7C00 gives 10. A zero mask ends the loop at once and gives 0.
int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Channel value scaled to 8 bits.
uint32_t Channel(uint32_t v, uint32_t mask)
{
    // An absent channel reads as 0; going on would divide by a zero maximum below.
    if (!mask)
        return 0;
    int s = Shift(mask);
    // The mask moved down to bit 0 is also the channel's largest value, so it serves as the
    // divisor. Mask 0x03E0 gives m = 31, and a channel value of 16 becomes (4080 + 15) / 31 = 132,
    // the m / 2 term rounding to nearest.
    uint32_t m = mask >> s;
    uint32_t c = (v & mask) >> s;
    return m >= 255 ? (c * 255 + m / 2) / m : (c * 255 + m / 2) / m;
}

// Integer brightness from 0 to 255; the weights add up to 100, so white gives exactly 255. Callers
// treat 128 and above as white: pure green gives 150 and turns white, pure red gives 76 and turns
// black.
uint32_t Luminance(uint32_t p)
{
    return (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
}

// Index of the table colour with the smallest squared distance in red, green and blue. The strict
// comparison keeps the lowest index when entries tie, and an empty table gives 0.
int Nearest(const std::vector<uint32_t>& table, uint32_t p)
{
    int best = 0;
    // Larger than any possible distance (3 * 255 * 255 = 195075), so the first entry always
    // replaces it.
    int bestDist = 1 << 30;
    for (size_t i = 0; i < table.size(); ++i) {
        int dr = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((table[i] >> 16) & 0xFF);
        int dg = static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((table[i] >> 8) & 0xFF);
        int db = static_cast<int>(p & 0xFF) - static_cast<int>(table[i] & 0xFF);
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Pixels of a monochrome surface row (0 or not) packed MSB first into
// MonoRowBytes(width) bytes; the padding bits are 0.
void PackMonoRow(const uint32_t* pixels, int width, uint8_t* out)
{
    // Each byte value with its bits in reverse order, built at compile time. The SSE2 mask has the
    // leftmost pixel in bit 0, but the packed row wants it in bit 7, so 0x01 must become 0x80.
    static constexpr auto kReversed = [] {
        std::array<uint8_t, 256> r{};
        for (int i = 0; i < 256; ++i)
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b))
                    r[i] = static_cast<uint8_t>(r[i] | 0x80 >> b);
        return r;
    }();
    // Shared by both loops: the scalar loop carries on from wherever the vector loop stopped, or
    // does the whole row when SSE2 is not available.
    int x = 0;
#if defined(__SSE2__)
    // Sixteen pixels a step: bit k of the mask is set where pixel k is 0.
    const __m128i zero = _mm_setzero_si128();
    auto zeros = [&zero](const uint32_t* p) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero);
    };
    for (; x + 16 <= width; x += 16, out += 2) {
        // The comparison results are 0 or -1 in each lane, and signed saturation keeps both values
        // intact while narrowing, so one byte per pixel remains and the pixels stay in order.
        const __m128i low = _mm_packs_epi32(zeros(pixels + x), zeros(pixels + x + 4));
        const __m128i high = _mm_packs_epi32(zeros(pixels + x + 8), zeros(pixels + x + 12));
        // The inversion turns "is 0" into "is set". It also sets the bits above the sixteen
        // pixels, which is why both bytes are masked before the lookup.
        const auto set = static_cast<unsigned>(~_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        out[0] = kReversed[set & 0xff];
        out[1] = kReversed[(set >> 8) & 0xff];
    }
#endif
    // Runs to the padded end of the row, not just to width, so every output byte gets written; the
    // test against width keeps it from reading pixels past the row.
    for (; x < MonoRowBytes(width) * 8; x += 8, ++out) {
        unsigned v = 0;
        for (int b = 0; b < 8; ++b)
            if (x + b < width && pixels[x + b])
                v |= 0x80u >> b;
        *out = static_cast<uint8_t>(v);
    }
}

} // namespace

// Checks the header and turns it into a DibLayout: size, direction, stride, channel masks or
// colour table. *out is assigned only on success, so a failed call leaves it untouched.
bool ParseDib(const win::BITMAPINFO* info, win::UINT usage, win::HDC dc, DibLayout* out)
{
    if (!info)
        return false;
    const win::BITMAPINFOHEADER& h = info->bmiHeader;
    // The size limits also keep the stride arithmetic within int: 65536 pixels of 32 bits are
    // 2097152 bits a row.
    if (h.biSize < sizeof(win::BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biWidth > 65536 || h.biHeight > 65536 || h.biHeight < -65536)
        return false;
    DibLayout d;
    d.width = h.biWidth;
    // A negative height marks a top-down DIB; the layout keeps the height positive and the
    // direction in topDown.
    d.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    d.topDown = h.biHeight < 0;
    d.bits = h.biBitCount;
    if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 16 && d.bits != 24 && d.bits != 32)
        return false;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes.
    d.stride = ((d.width * d.bits + 31) / 32) * 4;
    const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    if (h.biCompression == win::BI_BITFIELDS) {
        if (d.bits != 16 && d.bits != 32)
            return false;
        std::memcpy(d.masks, table, sizeof d.masks);
    } else if (h.biCompression == win::BI_RGB) {
        // BI_RGB has no masks in the data, so the fixed ones are filled in: 5-5-5 for 16 bits and
        // one byte a channel for 32. 24-bit rows are decoded by byte position and need none.
        if (d.bits == 16) {
            d.masks[0] = 0x7C00;
            d.masks[1] = 0x03E0;
            d.masks[2] = 0x001F;
        } else if (d.bits == 32) {
            d.masks[0] = 0xFF0000;
            d.masks[1] = 0xFF00;
            d.masks[2] = 0xFF;
        }
    } else {
        return false;
    }
    if (d.bits <= 8) {
        // A count of 0 stands for the full table, and a count beyond what the depth can address is
        // cut down to it.
        size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t{1} << d.bits) : size_t{1} << d.bits;
        // Always the full size for the depth, even when fewer colours are given, so that any pixel
        // value is a valid index; the entries not given stay black.
        d.colors.resize(size_t{1} << d.bits, 0);
        if (usage == win::DIB_PAL_COLORS) {
            const auto* idx = reinterpret_cast<const uint16_t*>(table);
            // Here the table holds 16-bit indexes into the palette selected in the DC, not
            // colours. Without a valid DC or palette, or for an index past the palette's end, the
            // entry stays black.
            win::HPALETTE pal = dc && ValidDC(dc) ? dc->palette : nullptr;
            for (size_t i = 0; i < n; ++i)
                if (pal && idx[i] < pal->entries.size()) {
                    const win::PALETTEENTRY& e = pal->entries[idx[i]];
                    d.colors[i] = (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
                }
        } else {
            const auto* q = reinterpret_cast<const win::RGBQUAD*>(table);
            for (size_t i = 0; i < n; ++i)
                d.colors[i] = (uint32_t{q[i].rgbRed} << 16) | (uint32_t{q[i].rgbGreen} << 8) | q[i].rgbBlue;
        }
    }
    *out = std::move(d);
    return true;
}

namespace {

// Pixels x .. x + n - 1 of an indexed row, whole bytes at a time, the table
// held in a local (stores to out could otherwise alias the layout's fields
// and force reloads per pixel). The leftmost pixel of a byte is in its high
// bits; 4-bit rows take two pixels a byte from the pair table when it is made.
template <int Bits>
void DecodeIndexed(const DibLayout& d, const uint8_t* row, int x, int n, uint32_t* out)
{
    constexpr int kPerByte = 8 / Bits, kMask = (1 << Bits) - 1;
    const uint32_t* const table = d.colors.data();  // 1 << Bits entries
    // One pixel by its position in the row. For 4 bits and i = 3 this takes byte 1 shifted by 8 -
    // 4 * 2 = 0, the low half; i = 2 shifts by 4 and takes the high half.
    auto pixel = [row, table](int i) { return table[(row[i / kPerByte] >> (8 - Bits * (i % kPerByte + 1))) & kMask]; };
    const int end = x + n;
    // Single pixels up to the next byte boundary, because the loops below take whole bytes. With 4
    // bits, x = 3 and n = 6, pixel 3 goes here, 4 to 7 as two bytes, and pixel 8 in the last loop.
    int i = x;
    for (; i < end && i % kPerByte; ++i)
        *out++ = pixel(i);
    if (Bits == 4 && !d.pairs.empty()) {
        const uint64_t* const pairs = d.pairs.data();
        const uint8_t* const bytes = row + i / 2;
        const int whole = (end - i) / 2;
        for (int k = 0; k < whole; ++k)
            std::memcpy(out + 2 * k, &pairs[bytes[k]], sizeof(uint64_t));
        // At most one pixel is left after this, so the whole-byte loop below does nothing and the
        // last loop finishes the row.
        i += 2 * whole, out += 2 * whole;
    }
    for (; i + kPerByte <= end; i += kPerByte, out += kPerByte) {
        const unsigned byte = row[i / kPerByte];
        for (int k = 0; k < kPerByte; ++k)
            out[k] = table[(byte >> (8 - Bits * (k + 1))) & kMask];
    }
    for (; i < end; ++i)
        *out++ = pixel(i);
}

// Decodes pixels first .. first + n - 1 of one stored row to 0x00RRGGBB words, the first of them
// at out[0]. The caller keeps the span within the row and gives room for n pixels.
void DecodeDibSpan(const DibLayout& d, const uint8_t* row, int first, int n, uint32_t* out)
{
    const int end = first + n;
    switch (d.bits) {
    case 1: DecodeIndexed<1>(d, row, first, n, out); break;
    case 4: DecodeIndexed<4>(d, row, first, n, out); break;
    case 8: DecodeIndexed<8>(d, row, first, n, out); break;
    case 16:
        for (int x = first; x < end; ++x) {
            uint32_t v = row[2 * x] | (uint32_t{row[2 * x + 1]} << 8);
            *out++ = (Channel(v, d.masks[0]) << 16) | (Channel(v, d.masks[1]) << 8) | Channel(v, d.masks[2]);
        }
        break;
    case 24:
        for (int x = first; x < end; ++x)
            *out++ = (uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
        break;
    default: {
        // With these masks a stored word already has the surface layout, so clearing the top byte
        // replaces three channel conversions per pixel.
        if (d.masks[0] == 0xFF0000 && d.masks[1] == 0xFF00 && d.masks[2] == 0xFF) {
            const auto* p = reinterpret_cast<const uint32_t*>(row);
            for (int x = first; x < end; ++x)
                *out++ = p[x] & 0xFFFFFF;
            break;
        }
        for (int x = first; x < end; ++x) {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            *out++ = (Channel(v, d.masks[0]) << 16) | (Channel(v, d.masks[1]) << 8) | Channel(v, d.masks[2]);
        }
        break;
    }
    }
}

} // namespace

// Decodes a whole row; out must have room for d.width pixels.
void DecodeDibRow(const DibLayout& d, const uint8_t* row, uint32_t* out) { DecodeDibSpan(d, row, 0, d.width, out); }

// Wraps DIB data as rows numbered from the top of the image, for TransferPixels to pull from. data
// holds only the scan lines first .. first + count - 1. The row functions copy the layout but keep
// just the pointer to data, so data must outlive the returned object.
SourceRows DibSource(const DibLayout& dib, const void* data, int first, int count, win::HDC dst)
{
    SourceRows rows;
    PrepareDC(dst);  // settles whether the destination is monochrome
    rows.width = dib.width;
    rows.height = dib.height;
    const auto* base = static_cast<const uint8_t*>(data);
    // Read only after PrepareDC, which settles it.
    bool mono = dst->monochrome;
    uint32_t bk = PixelFromColorRef(dst->bkColor);
    // Such rows need no conversion, so the stored data itself can be handed out instead of a
    // decoded copy.
    bool direct = dib.bits == 32 && dib.masks[0] == 0xFF0000 && dib.masks[1] == 0xFF00 && dib.masks[2] == 0xFF && !mono;
    DibLayout d = dib;
    // Each entry holds the two pixels of one byte. The left pixel, from the high half, sits in the
    // low 32 bits and so comes first in memory on a little-endian machine: byte 0x12 gives
    // colors[1], then colors[2].
    if (d.bits == 4 && int64_t{d.width} * count >= 256)  // pays for the table
        for (unsigned b = 0; b < 256; ++b)
            d.pairs.push_back(uint64_t{d.colors[b & 15]} << 32 | d.colors[b >> 4]);
    auto stored = [=](int y) -> const uint8_t* {
        int row = d.topDown ? y : d.height - 1 - y;
        if (row < first || row >= first + count)
            return nullptr;
        return base + static_cast<size_t>(row - first) * d.stride;
    };
    rows.row = [=](int y, uint32_t* scratch) -> const uint32_t* {
        const uint8_t* r = stored(y);
        if (!r)
            return nullptr;
        if (direct)
            return reinterpret_cast<const uint32_t*>(r);  // the top byte is cleared on the way to the screen
        DecodeDibRow(d, r, scratch);
        // On a monochrome destination a pixel equal to the DC's background colour turns white
        // whatever its brightness; the others are split at half brightness.
        if (mono)
            for (int x = 0; x < d.width; ++x)
                scratch[x] = (scratch[x] == bk || Luminance(scratch[x]) >= 128) ? 0xFFFFFF : 0;
        return scratch;
    };
    // Decodes just the span asked for, straight into the caller's buffer; a row that was not
    // supplied leaves the buffer as it was. Direct rows need no decoding, and monochrome ones need
    // the extra step in row, so neither gets this.
    if (!direct && !mono)
        rows.copyTo = [=](int y, int x, int n, uint32_t* out) {
            const uint8_t* r = stored(y);
            if (r)
                DecodeDibSpan(d, r, x, n, out);
        };
    return rows;
}

} // namespace platform

namespace win {

using namespace platform;

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    DibLayout d;
    if (!ValidDC(dc) || !bits || !ParseDib(info, usage, dc, &d))
        return 0;
    SourceRows src = DibSource(d, bits, static_cast<int>(startScan), static_cast<int>(scanLines), dc);
    int w = static_cast<int>(width), h = static_cast<int>(height);
    // Converts to the top-based rows of DibSource: with a height of 100, sy = 10 and h = 20, the
    // block starts at row 70.
    int top = d.topDown ? sy : d.height - sy - h;  // bottom-up DIBs count source rows from the bottom
    TransferPixels(dc, x, y, w, h, &src, sx, top, w, h, SRCCOPY);
    return static_cast<int>(scanLines);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    DibLayout d;
    // Null bits are accepted when the raster operation does not read a source, since the call then
    // only fills the destination.
    if (!ValidDC(dc) || !ParseDib(info, usage, dc, &d) || (!bits && RopUsesSource(rop)) || sw == 0 || sh == 0)
        return 0;
    if (!RopUsesSource(rop))
        return PatBlt(dc, x, y, width, height, rop) ? d.height : 0;
    // Unlike SetDIBitsToDevice, this takes bits to hold all scan lines of the DIB.
    SourceRows src = DibSource(d, bits, 0, d.height, dc);
    int top = d.topDown ? sy : d.height - sy - sh;
    return TransferPixels(dc, x, y, width, height, &src, sx, top, sw, sh, rop) ? d.height : 0;
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    if (width < 0 || height < 0 || width > 32768 || height > 32768)
        return nullptr;
    auto* b = new BitmapObject;
    b->type = OBJ_BITMAP;
    // Surfaces come in two kinds only; every depth other than 1 is kept as 32 bits.
    b->bitsPerPixel = bitsPerPixel == 1 ? 1 : 32;
    try {
        // At least one pixel each way, so a width or height of 0 still gives a usable surface; the
        // pixels start at 0.
        b->surface.resize(std::max(1, width), std::max(1, height), 0);
    } catch (const std::bad_alloc&) {
        delete b;
        return nullptr;  // no memory: the call fails as the caller expects
    }
    if (bits) {
        const auto* p = static_cast<const uint8_t*>(bits);
        int rowBytes = b->bitsPerPixel == 1 ? MonoRowBytes(width) : width * 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* r = p + static_cast<size_t>(y) * rowBytes;
                uint32_t v;
                if (b->bitsPerPixel == 1) {
                    // The leftmost pixel is the high bit of its byte: x = 10 reads byte 1 shifted
                    // by 5. Set bits are stored as white, so monochrome surfaces hold only 0 and
                    // 0xFFFFFF.
                    v = ((r[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0;
                } else {
                    std::memcpy(&v, r + 4 * x, 4);
                    v &= 0xFFFFFF;
                }
                b->surface.row(y)[x] = v;
            }
    }
    // Registered only once complete, so the failure path above can simply delete the object.
    TrackObject(b);
    return b;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!ValidDC(dc))
        return nullptr;
    // Compatible with what the DC draws on: a memory DC that still holds its
    // default (monochrome) bitmap gives monochrome bitmaps.
    bool mono = dc->memory && dc->bitmap && dc->bitmap->bitsPerPixel == 1;
    // An empty size gives a 1 by 1 monochrome bitmap, not a failure.
    if (width <= 0 || height <= 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    return CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits)
{
    if (!ValidObject(bitmap) || bitmap->type != OBJ_BITMAP || !bits || size <= 0)
        return 0;
    const Surface& s = bitmap->surface;
    auto* out = static_cast<uint8_t*>(bits);
    const bool mono = bitmap->bitsPerPixel == 1;
    const int rowBytes = mono ? MonoRowBytes(s.width) : s.width * 4;
    // The smaller of the buffer and the bitmap, computed in 64 bits. The last row may be cut: with
    // 40-byte rows and a size of 100, the loop copies 40, 40 and 20 bytes.
    const auto total = static_cast<LONG>(std::min<int64_t>(size, int64_t{rowBytes} * s.height));
    std::vector<uint8_t> partial;
    for (LONG done = 0, y = 0; done < total; done += rowBytes, ++y) {
        const LONG n = std::min<LONG>(rowBytes, total - done);
        if (!mono) {
            std::memcpy(out + done, s.row(y), n);  // the pixel words as they are stored
        } else if (n == rowBytes) {
            PackMonoRow(s.row(y), s.width, out + done);
        } else {
            // PackMonoRow writes whole rows, which would run past the caller's buffer here, so the
            // cut row is packed aside and only its first n bytes are copied.
            partial.resize(rowBytes);
            PackMonoRow(s.row(y), s.width, partial.data());
            std::memcpy(out + done, partial.data(), n);
        }
    }
    return total;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT)
{
    if (!ValidObject(bitmap) || bitmap->type != OBJ_BITMAP || !info)
        return 0;
    Surface& s = bitmap->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A bit count of 0 asks for the bitmap's own format: the header is filled in, and the call
    // then carries on with those values.
    if (h.biBitCount == 0) {
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitmap->bitsPerPixel);
        h.biCompression = BI_RGB;
    }
    int bitsOut = h.biBitCount;
    if ((bitsOut != 1 && bitsOut != 4 && bitsOut != 8 && bitsOut != 24 && bitsOut != 32) || h.biWidth <= 0)
        return 0;
    int width = h.biWidth;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool topDown = h.biHeight < 0;
    int stride = ((width * bitsOut + 31) / 32) * 4;
    h.biSizeImage = static_cast<DWORD>(stride * height);
    // Colour table for indexed output.
    std::vector<uint32_t> table;
    if (bitsOut == 1) {
        table = {0, 0xFFFFFF};
    } else if (bitsOut <= 8) {
        // Indexed output uses the DC's palette, or the default one without a valid DC. The table
        // is then cut or padded with black to the size of the depth, so the nearest-colour index
        // always fits in a pixel.
        HPALETTE pal = ValidDC(dc) ? dc->palette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
        for (const PALETTEENTRY& e : pal->entries)
            table.push_back((uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue);
        table.resize(size_t{1} << bitsOut, 0);
    }
    // Written even when bits is null, so info needs room for the whole table: 2, 16 or 256
    // entries.
    for (size_t i = 0; i < table.size(); ++i)
        info->bmiColors[i] = RGBQUAD{static_cast<BYTE>(table[i]), static_cast<BYTE>(table[i] >> 8),
                                     static_cast<BYTE>(table[i] >> 16), 0};
    if (bitsOut == 32 && h.biCompression == BI_BITFIELDS) {
        uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
        std::memcpy(info->bmiColors, masks, sizeof masks);
    }
    // Without a buffer the call only reports the header and colours, and returns how many lines it
    // could give.
    if (!bits)
        return static_cast<int>(std::min<UINT>(scanLines, static_cast<UINT>(height)));
    auto* out = static_cast<uint8_t*>(bits);
    int done = 0;
    for (UINT k = 0; k < scanLines; ++k) {
        int stored = static_cast<int>(startScan + k);
        if (stored >= height)
            break;
        int y = topDown ? stored : height - 1 - stored;
        uint8_t* r = out + static_cast<size_t>(k) * stride;
        // The 1-bit and 4-bit cases only OR bits in, so the row must start at 0; this also clears
        // the padding at its end.
        std::memset(r, 0, stride);
        for (int x = 0; x < width; ++x) {
            // The header may ask for a larger image than the bitmap; pixels outside the surface
            // read as black.
            uint32_t p = (y < s.height && x < s.width) ? s.row(y)[x] : 0;
            switch (bitsOut) {
            case 1:
                if (bitmap->bitsPerPixel == 1 ? p != 0 : Luminance(p) >= 128)
                    r[x >> 3] |= 0x80 >> (x & 7);
                break;
            // Two pixels a byte, the even one in the high half.
            case 4: r[x >> 1] |= static_cast<uint8_t>(Nearest(table, p) << ((x & 1) ? 0 : 4)); break;
            case 8: r[x] = static_cast<uint8_t>(Nearest(table, p)); break;
            case 24:
                r[3 * x] = p & 0xFF;
                r[3 * x + 1] = (p >> 8) & 0xFF;
                r[3 * x + 2] = (p >> 16) & 0xFF;
                break;
            default: {
                uint32_t clean = p & 0xFFFFFF;
                std::memcpy(r + 4 * x, &clean, 4);
                break;
            }
            }
        }
        ++done;
    }
    return done;
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    DibLayout d;
    if (!ValidObject(bitmap) || bitmap->type != OBJ_BITMAP || !bits || !ParseDib(info, usage, dc, &d))
        return 0;
    Surface& s = bitmap->surface;
    // One decoded row, reused for each scan line; it has the DIB's width, which may differ from
    // the bitmap's.
    std::vector<uint32_t> row(d.width);
    int done = 0;
    for (UINT k = 0; k < scanLines; ++k) {
        int stored = static_cast<int>(startScan + k);
        if (stored >= d.height)
            break;
        int y = d.topDown ? stored : d.height - 1 - stored;
        DecodeDibRow(d, static_cast<const uint8_t*>(bits) + static_cast<size_t>(k) * d.stride, row.data());
        // Rows and columns beyond the bitmap are dropped, but such a row still counts in the
        // result.
        if (y < s.height)
            for (int x = 0; x < std::min(d.width, s.width); ++x)
                s.row(y)[x] = bitmap->bitsPerPixel == 1 ? (Luminance(row[x]) >= 128 ? 0xFFFFFF : 0) : row[x];
        ++done;
    }
    return done;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage)
{
    if (!header || header->biWidth <= 0 || header->biHeight == 0)
        return nullptr;
    int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // The header alone settles the size and depth of the bitmap; info describes only the data that
    // may fill it.
    HBITMAP b = CreateBitmap(header->biWidth, h, 1, header->biBitCount == 1 ? 1 : 32, nullptr);
    // Without CBM_INIT, or without data, the bitmap stays at 0. The result of SetDIBits is not
    // checked, so data it rejects also gives a blank bitmap rather than null.
    if (b && (init & CBM_INIT) && bits && info)
        SetDIBits(dc, b, 0, static_cast<UINT>(h), bits, info, usage);
    return b;
}

} // namespace win
