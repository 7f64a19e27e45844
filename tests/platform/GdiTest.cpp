// GDI: raster operations, pens and mix modes, pixels, DIB blits of every depth
// and orientation, monochrome conversions, palettes in 8-bit screen modes.
#include <cstring>

#include "LayerFixture.h"

using namespace win;
using namespace layertest;

namespace {

// The bits of these three colours are mixed so that each of the fifteen operations below gives a
// different result; in the red byte SRCAND gives 0x05 and SRCPAINT 0x5F. An operation mistaken for
// another therefore shows.
constexpr COLORREF kDst = RGB(0x0F, 0xF0, 0x33);
constexpr COLORREF kSrc = RGB(0x55, 0x0F, 0xCC);
constexpr COLORREF kPat = RGB(0xF0, 0x3C, 0x99);

} // namespace

TEST_F(LayerTest, EachRasterOperationCombinesPatternSourceAndDestination)
{
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    // M clears the top byte after a complement: a COLORREF has only 24 colour bits, while ~S sets
    // bits 24 to 31 as well.
    const COLORREF D = kDst, S = kSrc, P = kPat, M = 0xFFFFFF;
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, S},           {"SRCPAINT", SRCPAINT, S | D},
        {"SRCAND", SRCAND, S & D},         {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCERASE", SRCERASE, S & ~D & M}, {"NOTSRCCOPY", NOTSRCCOPY, ~S & M},
        {"NOTSRCERASE", NOTSRCERASE, ~(S | D) & M}, {"MERGECOPY", MERGECOPY, P & S},
        {"MERGEPAINT", MERGEPAINT, (~S | D) & M}, {"PATCOPY", PATCOPY, P},
        {"PATPAINT", PATPAINT, (P | ~S | D) & M}, {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, ~D & M},     {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, M},
    };
    MemorySurface src(3, 2, kSrc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySurface dst(4, 3, kDst);
        HBRUSH brush = CreateSolidBrush(kPat);
        HGDIOBJ old = SelectObject(dst.dc, brush);
        // The 3 x 2 rectangle at (1, 1) covers columns 1 to 3 and rows 1 to 2, right up to the
        // corner of the 4 x 3 surface. The checks read two opposite corners of it and two pixels
        // in the untouched column 0.
        ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 3, 2, src.dc, 0, 0, c.rop));
        // The brush must leave the DC first, since DeleteObject refuses an object that is still
        // selected.
        SelectObject(dst.dc, old);
        DeleteObject(brush);
        EXPECT_EQ(dst.at(1, 1), c.expected);
        EXPECT_EQ(dst.at(3, 2), c.expected);
        EXPECT_EQ(dst.at(0, 0), kDst);  // outside the rectangle
        EXPECT_EQ(dst.at(0, 2), kDst);
    }
}

TEST_F(LayerTest, LineToLeavesTheLastPixelAndDottedPensSkip)
{
    MemorySurface s(24, 8, RGB(255, 255, 255));
    MoveToEx(s.dc, 2, 1, nullptr);
    // LineTo draws from the current position up to but not including its end point, so columns 2
    // to 7 turn black and column 8 stays white.
    LineTo(s.dc, 8, 1);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(s.at(x, 1), 0u) << x;
    EXPECT_EQ(s.at(8, 1), RGB(255, 255, 255));
    EXPECT_EQ(s.at(1, 1), RGB(255, 255, 255));
    // A diagonal stops one short too.
    MoveToEx(s.dc, 0, 2, nullptr);
    LineTo(s.dc, 4, 6);
    EXPECT_EQ(s.at(3, 5), 0u);
    EXPECT_EQ(s.at(4, 6), RGB(255, 255, 255));

    HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc, dot);
    // With a transparent background the gaps of the pen leave the white surface alone. The pattern
    // is three pixels on, three off, so x = 4 lies in a gap, and the opaque pass below must colour
    // it.
    SetBkMode(s.dc, TRANSPARENT);
    MoveToEx(s.dc, 0, 7, nullptr);
    LineTo(s.dc, 24, 7);
    std::string pattern;
    for (int x = 0; x < 12; ++x)
        pattern += s.at(x, 7) == RGB(255, 0, 0) ? '#' : '.';
    EXPECT_EQ(pattern, "###...###...");
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(0, 0, 255));
    MoveToEx(s.dc, 0, 7, nullptr);
    LineTo(s.dc, 24, 7);
    EXPECT_EQ(s.at(4, 7), RGB(0, 0, 255));  // opaque gaps take the background
    SelectObject(s.dc, old);
    DeleteObject(dot);
}

TEST_F(LayerTest, XorMixDrawnTwiceRestoresTheSurface)
{
    MemorySurface s(10, 4, RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x10, 0x10, 0x80));
    HGDIOBJ old = SelectObject(s.dc, pen);
    SetROP2(s.dc, R2_XORPEN);
    MoveToEx(s.dc, 0, 2, nullptr);
    LineTo(s.dc, 9, 2);
    // Each channel is the old value XOR the pen: 0xFF ^ 0x10 = 0xEF and 0xFF ^ 0x80 = 0x7F. The
    // second pass gives 0xEF ^ 0x10 = 0xFF again.
    EXPECT_EQ(s.at(3, 2), RGB(0xEF, 0xEF, 0x7F));
    // The first LineTo left the current position at (9, 2). Without moving back, the second line
    // would have no length and restore nothing.
    MoveToEx(s.dc, 0, 2, nullptr);
    LineTo(s.dc, 9, 2);
    EXPECT_EQ(s.at(3, 2), RGB(255, 255, 255));
    EXPECT_EQ(GetROP2(s.dc), R2_XORPEN);
    SelectObject(s.dc, old);
    DeleteObject(pen);
    // x = 20 lies outside the 10-pixel surface.
    EXPECT_EQ(SetPixel(s.dc, 20, 1, 0), CLR_INVALID);
    // The XOR mix is still set, yet the white pixel becomes exactly the given colour, so SetPixel
    // does not go through the mix mode.
    EXPECT_EQ(SetPixel(s.dc, 2, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(s.at(2, 1), RGB(1, 2, 3));
}

namespace {

// A 4 x 2 picture written as a DIB of the given depth by the test's own
// encoder; paletted depths use a table holding the picture's colours.
const COLORREF kPicture[2][4] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
                                 {RGB(0, 0, 0), RGB(8, 16, 24), RGB(248, 252, 248), RGB(255, 0, 0)}};

// A DIB in memory: info holds the header directly followed by the colour table or the channel
// masks, as the API expects, and bits holds the rows. The pointer from header() is good only while
// info is neither resized nor destroyed.
struct Dib {
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    const BITMAPINFO* header() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// Encodes kPicture independently of the code under test. bitfields selects explicit masks, for 16
// and 32 bits. 16-bit pixels are always packed 5-6-5 here, so that depth needs bitfields set:
// without masks the format means 5-5-5.
Dib MakeDib(int bits, bool topDown, bool bitfields)
{
    std::vector<COLORREF> table;
    // Red occurs twice in the picture, so its eight pixels give a table of seven colours.
    for (auto& row : kPicture)
        for (COLORREF c : row)
            if (std::find(table.begin(), table.end(), c) == table.end())
                table.push_back(c);
    if (bits == 1)
        table = {RGB(0, 0, 0), RGB(255, 255, 255)};
    Dib d;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 4;
    // A negative height declares the rows stored from the top down, a positive one from the bottom
    // up.
    h.biHeight = topDown ? -2 : 2;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
    h.biClrUsed = bits <= 8 ? static_cast<DWORD>(table.size()) : 0;
    d.info.resize(sizeof h);
    std::memcpy(d.info.data(), &h, sizeof h);
    auto add32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d.info.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // A table entry lies in memory as blue, green, red, zero. add32 writes the low byte first, so
    // blue goes into the low bits, the reverse of a COLORREF.
    if (bits <= 8)
        for (COLORREF c : table)
            add32((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c));
    if (bitfields && bits == 16) {
        add32(0xF800);
        add32(0x07E0);
        add32(0x001F);
    } else if (bitfields) {
        add32(0x0000FF);  // red in the low byte: not the usual order
        add32(0x00FF00);
        add32(0xFF0000);
    }
    // Rows are padded to whole 32-bit words: four pixels take 4 bytes at 1 bit, 8 at 16 bits and
    // 12 at 24 bits.
    int stride = ((4 * bits + 31) / 32) * 4;
    d.bits.assign(2 * stride, 0);
    for (int y = 0; y < 2; ++y) {
        // In a bottom-up DIB picture row 0 is the last one stored, here stored row 1.
        int stored = topDown ? y : 1 - y;
        uint8_t* r = d.bits.data() + stored * stride;
        for (int x = 0; x < 4; ++x) {
            COLORREF c = kPicture[y][x];
            int idx = static_cast<int>(std::find(table.begin(), table.end(), c) - table.begin());
            // The two-entry table lacks most of the picture's colours, so the lookup above does
            // not serve here and brightness decides. Red sums to 255 and becomes black; (248, 252,
            // 248) sums to 748 and becomes white. Expected uses the same threshold.
            if (bits == 1)
                idx = (GetRValue(c) + GetGValue(c) + GetBValue(c)) > 384 ? 1 : 0;
            switch (bits) {
            case 1: r[x / 8] |= static_cast<uint8_t>(idx << (7 - x % 8)); break;
            // The left pixel of each pair takes the high four bits, just as the leftmost of eight
            // takes the top bit at depth 1.
            case 4: r[x / 2] |= static_cast<uint8_t>(idx << (x % 2 ? 0 : 4)); break;
            case 8: r[x] = static_cast<uint8_t>(idx); break;
            case 16: {
                // RGB(8, 16, 24) becomes 1 << 11 | 4 << 5 | 3 = 0x0883, stored low byte first.
                uint16_t v = static_cast<uint16_t>(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3));
                r[2 * x] = v & 0xFF;
                r[2 * x + 1] = v >> 8;
                break;
            }
            case 24:
                r[3 * x] = GetBValue(c);
                r[3 * x + 1] = GetGValue(c);
                r[3 * x + 2] = GetRValue(c);
                break;
            default:
                if (bitfields) {
                    r[4 * x] = GetRValue(c);
                    r[4 * x + 1] = GetGValue(c);
                    r[4 * x + 2] = GetBValue(c);
                } else {
                    r[4 * x] = GetBValue(c);
                    r[4 * x + 1] = GetGValue(c);
                    r[4 * x + 2] = GetRValue(c);
                    r[4 * x + 3] = 0xAB;  // unused byte: must not show
                }
            }
        }
    }
    return d;
}

// The colour a pixel must show after its trip through MakeDib and a blit. Only depths 1 and 16
// lose anything; the 4- and 8-bit tables hold every colour of the picture.
COLORREF Expected(int bits, COLORREF c)
{
    if (bits == 1)
        return (GetRValue(c) + GetGValue(c) + GetBValue(c)) > 384 ? RGB(255, 255, 255) : 0;
    if (bits == 16) {  // 5-6-5 channels scaled back to 8 bits
        // Keeps the top n bits and scales them back with rounding. RGB(8, 16, 24) keeps 1, 4 and 3
        // and returns as (8, 16, 25); 248 keeps 31 and returns as 255.
        auto scale = [](int v, int n) { int m = (1 << n) - 1; return ((v >> (8 - n)) * 255 + m / 2) / m; };
        return RGB(scale(GetRValue(c), 5), scale(GetGValue(c), 6), scale(GetBValue(c), 5));
    }
    return c;
}

} // namespace

TEST_F(LayerTest, DibsOfEveryDepthAndOrientationBlitAlike)
{
    struct Case {
        int bits;
        bool bitfields;
    };
    const Case cases[] = {{1, false}, {4, false}, {8, false}, {16, true}, {24, false}, {32, false}, {32, true}};
    for (const Case& c : cases)
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, bitfields " << c.bitfields << ", top-down " << topDown);
            Dib d = MakeDib(c.bits, topDown, c.bitfields);
            MemorySurface s(6, 4, RGB(1, 1, 1));
            // The return value is the number of rows set, so 2 means the whole picture.
            ASSERT_EQ(SetDIBitsToDevice(s.dc, 1, 1, 4, 2, 0, 0, 0, 2, d.bits.data(), d.header(), DIB_RGB_COLORS), 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(s.at(1 + x, 1 + y), Expected(c.bits, kPicture[y][x])) << x << "," << y;
            EXPECT_EQ(s.at(0, 0), RGB(1, 1, 1));
            // Stretched twice as large by nearest pixel.
            MemorySurface big(8, 4, 0);
            ASSERT_NE(StretchDIBits(big.dc, 0, 0, 8, 4, 0, 0, 4, 2, d.bits.data(), d.header(), DIB_RGB_COLORS, SRCCOPY), 0);
            // At double size the target pixel (5, 3) comes from source column 5 / 2 = 2 and row 3
            // / 2 = 1.
            EXPECT_EQ(big.at(5, 3), Expected(c.bits, kPicture[1][2]));
            EXPECT_EQ(big.at(1, 0), Expected(c.bits, kPicture[0][0]));
        }
}

// Rows wider than the decoders' whole-byte steps (and large enough for the
// 4-bit pair table), of widths that end inside a byte, blitted whole and from
// an odd column: every pixel of 1-, 4- and 8-bit rows by its index; a
// view-sized 4-bit one too, whose rows are copied on every core.
TEST_F(LayerTest, WideIndexedRowsDecodeEveryPixel)
{
    // Starting at column 3 begins inside a byte at 1 bit and on the low half of a byte at 4 bits,
    // so the decoder cannot start on a byte boundary.
    constexpr int kFrom = 3;
    std::vector<std::array<int, 3>> cases = {{4, 1030, 300}};  // bits, width, height
    for (int bits : {1, 4, 8})
        for (int width : {37, 40, 41})
            cases.push_back({bits, width, 8});
    for (const auto& [bits, width, height] : cases) {
        SCOPED_TRACE(testing::Message() << bits << " bits, width " << width << ", rows " << height);
        const int colours = 1 << bits, stride = ((width * bits + 31) / 32) * 4;
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 4 * colours);
        // The colours-used field is 0, which stands for the full table of 1 << bits entries; the
        // negative height makes the rows top-down.
        BITMAPINFOHEADER h{sizeof h, width, -height, 1, static_cast<WORD>(bits), BI_RGB, 0, 1, 1, 0, 0};
        std::memcpy(info.data(), &h, sizeof h);
        // Blue is 255 - i and so differs for every index up to 255; any wrongly decoded index
        // shows as a wrong colour.
        auto colour = [](int i) { return RGB(i * 7 % 256, i * 13 % 256, 255 - i); };
        for (int i = 0; i < colours; ++i) {
            const COLORREF c = colour(i);
            const RGBQUAD q{static_cast<BYTE>(GetBValue(c)), static_cast<BYTE>(GetGValue(c)),
                            static_cast<BYTE>(GetRValue(c)), 0};
            std::memcpy(info.data() + sizeof h + 4 * i, &q, 4);
        }
        // The x / 7 term breaks the plain alternation that the 1-bit case would otherwise have:
        // columns 6 and 7 of row 0 both get index 0.
        auto index = [colours](int x, int y) { return (x * 5 + y * 3 + x / 7) % colours; };
        std::vector<uint8_t> rows(height * stride);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int bit = x * bits;  // the leftmost pixel in the high bits
                // At 4 bits, x = 3 gives bit 12: byte 1, shift 8 - 4 - 4 = 0. At 1 bit, x = 10
                // gives byte 1 and shift 8 - 1 - 2 = 5.
                rows[y * stride + bit / 8] |= static_cast<uint8_t>(index(x, y) << (8 - bits - bit % 8));
            }
        const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
        MemorySurface whole(width + 2, height, RGB(1, 2, 3)), part(width + 2, height, RGB(1, 2, 3));
        ASSERT_NE(StretchDIBits(whole.dc, 1, 0, width, height, 0, 0, width, height, rows.data(), bi, DIB_RGB_COLORS,
                                SRCCOPY),
                  0);
        ASSERT_NE(StretchDIBits(part.dc, 1, 0, width - kFrom, height, kFrom, 0, width - kFrom, height, rows.data(),
                                bi, DIB_RGB_COLORS, SRCCOPY),
                  0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(whole.at(1 + x, y), colour(index(x, y))) << x << "," << y;
                if (x >= kFrom) {
                    ASSERT_EQ(part.at(1 + x - kFrom, y), colour(index(x, y))) << x << "," << y;
                }
            }
        // The first column to the right of each blit must keep its fill colour, which shows that
        // no decoder writes past the width asked for.
        EXPECT_EQ(whole.at(width + 1, 0), RGB(1, 2, 3));
        EXPECT_EQ(part.at(width + 1 - kFrom, 0), RGB(1, 2, 3));
    }
}

// A monochrome bitmap read back packed, MSB first, in whole 16-bit words per
// row, against its pixels; a size that ends inside a row gets that part.
TEST_F(LayerTest, MonochromeBitsReadBackRowByRow)
{
    // 45 pixels round up to three 16-bit words, which is 6 bytes and leaves 3 padding bits per
    // row.
    constexpr int kWidth = 45, kHeight = 3, kRowBytes = 6;
    HBITMAP mono = CreateBitmap(kWidth, kHeight, 1, 1, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, mono);
    // The last column is set in every row, so the final pixel before the padding is a 1 while the
    // padding itself must read as 0.
    auto set = [](int x, int y) { return (x * 3 + y) % 5 < 2 || x == kWidth - 1; };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            SetPixel(mem, x, y, set(x, y) ? RGB(255, 255, 255) : 0);
    SelectObject(mem, old);
    uint8_t bits[kRowBytes * kHeight + 4];
    // The buffer is 4 bytes longer than the 18 the bitmap needs and the call is told the full
    // size. The untouched 0xAB behind the data shows that only 18 bytes were written.
    std::memset(bits, 0xAB, sizeof bits);
    ASSERT_EQ(GetBitmapBits(mono, sizeof bits, bits), kRowBytes * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kRowBytes * 8; ++x)
            ASSERT_EQ((bits[y * kRowBytes + x / 8] >> (7 - x % 8)) & 1, x < kWidth && set(x, y)) << x << "," << y;
    EXPECT_EQ(bits[kRowBytes * kHeight], 0xAB);
    // Nine bytes cover row 0 and half of row 1.
    uint8_t part[kRowBytes + 3];
    ASSERT_EQ(GetBitmapBits(mono, sizeof part, part), static_cast<LONG>(sizeof part));
    EXPECT_EQ(0, std::memcmp(part, bits, sizeof part));
    DeleteDC(mem);
    DeleteObject(mono);
}

TEST_F(LayerTest, OneRowAtATimeIntoABitmapAndBackWithGetDIBits)
{
    // Rows handed over one by one with a one-row top-down header, as a
    // display writes its picture.
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -1, 1, 32, BI_RGB, 0, 1, 1, 0, 0};
    MemorySurface s(3, 4, 0);
    for (int row = 0; row < 4; ++row) {
        // Each value is 0x00RRGGBB, which little-endian memory holds as blue, green, red, zero.
        // Adding row changes blue, so every row can be told apart: row 3 starts with RGB(255, 0,
        // 3).
        uint32_t line[3] = {0x00FF0000u + row, 0x0000FF00u, 0x000000FFu};
        SetDIBitsToDevice(s.dc, 0, row, 3, 1, 0, 0, 0, 1, line, &bi, DIB_RGB_COLORS);
    }
    EXPECT_EQ(s.at(0, 3), RGB(255, 0, 3));
    EXPECT_EQ(s.at(2, 0), RGB(0, 0, 255));
    HGDIOBJ bitmap = SelectObject(s.dc, s.old);  // GetDIBits reads an unselected bitmap
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } info{};
    // The image size goes in as 0 and GetDIBits fills it in: three 24-bit pixels take 9 bytes,
    // padded to 12, times 4 rows = 48.
    info.h = {sizeof(BITMAPINFOHEADER), 3, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t rows[4][12] = {};
    ASSERT_EQ(GetDIBits(s.dc, static_cast<HBITMAP>(bitmap), 0, 4, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 4);
    EXPECT_EQ(rows[3][0], 3);  // blue, green, red
    EXPECT_EQ(rows[3][2], 255);
    // Byte 6 is the blue byte of the third pixel.
    EXPECT_EQ(rows[0][6], 255);
    EXPECT_EQ(info.h.biSizeImage, 48u);
    SelectObject(s.dc, bitmap);
}

TEST_F(LayerTest, MonochromeBitmapsConvertByBackgroundAndTextColours)
{
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(mem, 8, 2);  // its default bitmap is monochrome
    BITMAP bm{};
    GetObjectA(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HGDIOBJ old = SelectObject(mem, mono);
    MemorySurface colour(8, 2, RGB(10, 20, 30));
    SetPixel(colour.dc, 3, 0, RGB(200, 0, 0));
    // Converting to monochrome uses the background colour of the source DC, the way back uses both
    // colours of the destination DC. Both times that is colour.dc, so the colours are set there
    // and not on mem.
    SetBkColor(colour.dc, RGB(10, 20, 30));
    BitBlt(mem, 0, 0, 8, 2, colour.dc, 0, 0, SRCCOPY);  // background colour -> white, the rest black
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mem, 3, 0), 0u);
    uint8_t packed[4] = {};
    SelectObject(mem, old);
    // Eight pixels need one byte, but rows are padded to 16 bits, so two rows give 4 bytes.
    EXPECT_EQ(GetBitmapBits(mono, sizeof packed, packed), 4);
    // 0xEF is 1110 1111: only the fourth bit from the left, pixel 3, is clear, because it alone
    // differed from the background.
    EXPECT_EQ(packed[0], 0xEF);  // MSB first, pixel 3 clear
    SelectObject(mem, mono);
    SetTextColor(colour.dc, RGB(0, 0, 200));
    SetBkColor(colour.dc, RGB(0, 100, 0));
    BitBlt(colour.dc, 0, 0, 8, 2, mem, 0, 0, SRCCOPY);  // 0 -> text colour, 1 -> background
    EXPECT_EQ(colour.at(3, 0), RGB(0, 0, 200));
    EXPECT_EQ(colour.at(4, 0), RGB(0, 100, 0));
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteObject(mono));
    DeleteDC(mem);
}

TEST_F(LayerTest, EightBitScreenShowsTheNearestPaletteEntry)
{
    platform::SetScreenMode(1024, 768, 8);
    HWND w = TopLevel("pal", 0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
    HDC dc = GetDC(w);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & (RC_DI_BITMAP | RC_DIBTODEV), RC_DI_BITMAP | RC_DIBTODEV);
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 128 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 128;
    for (int i = 0; i < 128; ++i)
        lp->palPalEntry[i] = {static_cast<BYTE>(((i >> 5) & 3) * 64), static_cast<BYTE>(((i >> 2) & 7) * 32),
                              static_cast<BYTE>((i & 3) * 64), PC_NOCOLLAPSE};
    HPALETTE pal = CreatePalette(lp);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(RealizePalette(dc), 128u);
    SetPixel(dc, 5, 5, RGB(100, 30, 200));
    SetPixel(dc, 6, 5, RGB(128, 128, 128));  // a static colour
    platform::Image screen = platform::ReadScreen();
    // The nearest entry to (100, 30, 200) is (128, 32, 192): red 100 is 28 from 128 but 36 from
    // 64. Screen values have red in the high byte, unlike a COLORREF.
    EXPECT_EQ(screen.at(5, 5), 0x8020C0u);
    EXPECT_EQ(screen.at(6, 5), 0x808080u);
    // The palette has to leave the DC before it can be deleted.
    SelectPalette(dc, old, FALSE);
    ReleaseDC(w, dc);
    EXPECT_TRUE(DeleteObject(pal));

    platform::SetScreenMode(1024, 768, 15, 0, 120);
    // A new DC is taken after the mode change, and it must report the new 120 dots per inch.
    HDC dc2 = GetDC(w);
    EXPECT_EQ(GetDeviceCaps(dc2, LOGPIXELSX), 120);
    SetPixel(dc2, 5, 5, RGB(255, 255, 255));
    SetPixel(dc2, 6, 5, RGB(0x13, 0x57, 0x9B));
    ReleaseDC(w, dc2);
    screen = platform::ReadScreen();
    EXPECT_EQ(screen.at(5, 5), 0xFFFFFFu);
    // Each channel keeps its top 5 bits and is scaled by 255 / 31: 0x13 keeps 2 and shows 16
    // (0x10), 0x57 keeps 10 and shows 82 (0x52), 0x9B keeps 19 and shows 156 (0x9C).
    EXPECT_EQ(screen.at(6, 5), 0x10529Cu);  // 5 bits a channel, shown expanded
}

TEST_F(LayerTest, ObjectsInUseAreNotDeleted)
{
    MemorySurface s(2, 2, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HGDIOBJ old = SelectObject(s.dc, pen);
    // The refused delete must leave the pen intact, since deleting it succeeds once the old pen is
    // selected back.
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(s.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));  // a stale handle is refused
    // Deleting a stock object reports success, unlike the second delete of the pen.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    // Selecting the deleted pen must fail with a null result instead of reaching an object that is
    // gone.
    EXPECT_EQ(SelectObject(s.dc, pen), nullptr);
}
