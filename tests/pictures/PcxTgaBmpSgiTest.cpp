// PCX, Targa, BMP and SGI from bytes built here.
#include <gtest/gtest.h>

#include "PictureTestUtil.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"

using namespace picturetest;
using pictures::GetPicturePixel;

namespace {

class Formats : public ::testing::Test {
protected:
    void TearDown() override { pictures::FreePictures(); }
};

Bytes PcxHeader(uint32_t xmin, uint32_t ymin, uint32_t xmax, uint32_t ymax, uint8_t bits, uint8_t planes,
                uint32_t lineLength)
{
    Bytes b = {10, 5, 1, bits};
    Le16(b, xmin), Le16(b, ymin), Le16(b, xmax), Le16(b, ymax);
    b.resize(65, 0);
    b.push_back(planes);
    Le16(b, lineLength);
    b.resize(128, 0);
    return b;
}

TEST_F(Formats, PcxSizeLinesAndPalette)
{
    // 100 x 50 from the window 0, 0 .. 99, 49; every line one run of 100.
    Bytes b = PcxHeader(0, 0, 99, 49, 8, 1, 100);
    for (int i = 0; i < 50; ++i)
        b.insert(b.end(), {0xc0 | 50, 7, 0xc0 | 50, 7});
    b.push_back(12);
    Bytes palette(768, 0);
    palette[7 * 3] = 0x12, palette[7 * 3 + 1] = 0x34, palette[7 * 3 + 2] = 0x56;
    b.insert(b.end(), palette.begin(), palette.end());
    Decoded d = Decode(b);
    ASSERT_EQ(d.picture->status, 3);
    EXPECT_EQ(d.picture->width, 100);
    EXPECT_EQ(d.picture->height, 50);
    EXPECT_EQ(GetPicturePixel(d.picture, 99, 49), 0x123456u);

    // Width 101 in lines of 102: the extra byte of each line is dropped and
    // the palette follows the last line.
    Bytes odd = PcxHeader(0, 0, 100, 1, 8, 1, 102);
    for (int line = 0; line < 2; ++line)
        odd.insert(odd.end(), {0xc0 | 63, uint8_t(line + 1), 0xc0 | 38, uint8_t(line + 1), 0xc1, 9});
    odd.push_back(12);
    Bytes pal(768, 0);
    pal[3] = 0xaa, pal[6] = 0xbb, pal[27] = 0xcc;
    odd.insert(odd.end(), pal.begin(), pal.end());
    Decoded o = Decode(odd);
    ASSERT_EQ(o.picture->width, 101);
    EXPECT_EQ(GetPicturePixel(o.picture, 100, 0), 0xaa0000u);
    EXPECT_EQ(GetPicturePixel(o.picture, 0, 1), 0xbb0000u);
    // A window that does not start at 0 is still its own size.
    Bytes moved = PcxHeader(10, 20, 19, 20, 8, 1, 10);
    moved.insert(moved.end(), {0xca, 1});
    EXPECT_EQ(Decode(moved).picture->width, 10);
    // 24-bit PCX (three planes of 8 bits) is not read as a palette picture.
    EXPECT_EQ(Decode(PcxHeader(0, 0, 1, 1, 8, 3, 2)).picture->status, -6);
}

TEST_F(Formats, PcxPlanarUsesTheHeaderPalette)
{
    Bytes b = PcxHeader(0, 0, 15, 0, 1, 4, 2);
    for (int i = 0; i < 16; ++i)
        b[16 + 3 * i] = uint8_t(i * 16), b[17 + 3 * i] = uint8_t(i), b[18 + 3 * i] = 0x5a;
    b.insert(b.end(), {0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x01});  // pixel 0 = 15, pixel 15 = 8
    Decoded d = Decode(b);
    ASSERT_EQ(d.picture->status, 2);
    ASSERT_EQ(d.kind, 3);
    EXPECT_EQ(GetPicturePixel(d.picture, 0, 0), 0xf00f5au);
    EXPECT_EQ(GetPicturePixel(d.picture, 15, 0), 0x80085au);
    EXPECT_EQ(GetPicturePixel(d.picture, 1, 0), 0x00005au);
}

Bytes Targa(uint8_t type, uint8_t bits, uint8_t descriptor, uint32_t width, uint32_t height, const Bytes& data)
{
    Bytes b = {0, 0, type};
    b.resize(12, 0);
    Le16(b, width), Le16(b, height);
    b.insert(b.end(), {bits, descriptor});
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST_F(Formats, TargaOrientations)
{
    // File pixels A B / C D (blue, green, red).
    Bytes data = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
    struct Case {
        uint8_t descriptor;
        std::vector<uint32_t> rows;
    } cases[] = {
        {0x20, {1, 2, 3, 4}},  // top row first
        {0x00, {3, 4, 1, 2}},  // first file row at the bottom
        {0x30, {2, 1, 4, 3}},  // top row first, right to left
        {0x10, {4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        Decoded d = Decode(Targa(2, 24, c.descriptor, 2, 2, data));
        ASSERT_EQ(d.picture->status, 14);
        EXPECT_EQ(Pixels(d.picture), c.rows) << int(c.descriptor);
    }
}

TEST_F(Formats, TargaPacketsAndAlpha)
{
    Decoded run = Decode(Targa(10, 24, 0x20, 5, 1, {0x83, 9, 8, 7, 0x00, 1, 2, 3}));
    EXPECT_EQ(Pixels(run.picture), (std::vector<uint32_t>{0x070809, 0x070809, 0x070809, 0x070809, 0x030201}));
    Decoded alpha = Decode(Targa(2, 32, 0x20, 1, 1, {10, 20, 30, 40}));
    EXPECT_EQ(reinterpret_cast<uint32_t*>(alpha.picture->pixels.get())[0], 0x281e140au);
    EXPECT_EQ(GetPicturePixel(alpha.picture, 0, 0), 0x1e140au);
    Decoded white = Decode(Targa(2, 32, 0x20, 1, 1, {255, 255, 255, 255}));
    EXPECT_EQ(GetPicturePixel(white.picture, 0, 0), 0xffffffu);  // never the no-texel value
    // A huge declared size in a tiny file is refused before any allocation.
    Decoded huge = Decode(Targa(10, 24, 0x20, 65535, 65535, Bytes(82, 0)));
    EXPECT_EQ(huge.kind, 0);
    EXPECT_EQ(huge.picture->status, -1);
}

Bytes Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const Bytes& table, const Bytes& rows,
          uint32_t colours = 0)
{
    Bytes b = {'B', 'M'};
    uint32_t offset = 54 + uint32_t(table.size());
    Le32(b, offset + uint32_t(rows.size()));
    Le32(b, 0);
    Le32(b, offset);
    Le32(b, 40);
    Le32(b, uint32_t(width)), Le32(b, uint32_t(height));
    Le16(b, 1), Le16(b, bits);
    Le32(b, compression);
    Le32(b, uint32_t(rows.size()));
    Le32(b, 0), Le32(b, 0);
    Le32(b, colours), Le32(b, 0);
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

TEST_F(Formats, BmpPaddingTablesAndOrientation)
{
    // Width 3 at 8 bits: one padding byte behind every row; no table: grey ramp.
    Bytes rows = {1, 2, 3, 0xee, 4, 5, 6, 0xee};
    Decoded d = Decode(Bmp(3, 2, 8, 0, {}, rows));
    ASSERT_EQ(d.picture->status, 17);
    EXPECT_EQ(Pixels(d.picture), (std::vector<uint32_t>{0x040404, 0x050505, 0x060606, 0x010101, 0x020202, 0x030303}));
    Decoded top = Decode(Bmp(3, -2, 8, 0, {}, rows));
    EXPECT_EQ(GetPicturePixel(top.picture, 0, 0), 0x010101u);
    // 4 bits, width 7 becomes 8; the table gives the colours.
    Bytes table = {0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0};
    Decoded four = Decode(Bmp(7, 1, 4, 0, table, {0x01, 0x10, 0x01, 0x10}, 2));
    ASSERT_EQ(four.picture->width, 8);
    EXPECT_EQ(GetPicturePixel(four.picture, 1, 0), 0x405060u);
    EXPECT_EQ(GetPicturePixel(four.picture, 0, 0), 0x102030u);
    // An index past a short table reads black.
    Decoded beyond = Decode(Bmp(2, 1, 4, 0, table, {0x0f, 0, 0, 0}, 2));
    EXPECT_EQ(GetPicturePixel(beyond.picture, 1, 0), 0u);
    EXPECT_EQ(Decode(Bmp(2, 1, 8, 1, {}, {0, 0, 0, 0})).picture->status, -5);
    EXPECT_EQ(Decode(Bmp(2, 1, 16, 0, {}, {0, 0, 0, 0})).picture->status, -6);
    // A colour count far beyond the data is cut to the bit count's range.
    Decoded many = Decode(Bmp(2, 1, 8, 0, {}, {0, 0, 0, 0}, 0x40000000));
    EXPECT_EQ(many.picture->paletteCount, 256);
}

// A verbatim SGI of one channel; big-endian unless little is set.
Bytes Sgi(bool little, uint32_t colourMap, const Bytes& samples, uint32_t width, uint32_t height)
{
    Bytes b;
    auto put16 = [&](uint32_t v) { little ? Le16(b, v) : Be16(b, v); };
    auto put32 = [&](uint32_t v) { little ? Le32(b, v) : Be32(b, v); };
    put16(474);
    put16(0x0001);  // storage 0 (verbatim), 1 byte per channel
    put16(2);                          // dimension
    put16(width), put16(height), put16(1);
    put32(0), put32(255), put32(0);
    b.resize(104, 0);
    put32(colourMap);
    b.resize(512, 0);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

TEST_F(Formats, SgiByteOrdersAndColourMap)
{
    Bytes samples = {10, 20, 30, 40};
    Decoded be = Decode(Sgi(false, 0, samples, 2, 2));
    ASSERT_EQ(be.picture->status, 18);
    // File row 0 is the bottom row.
    EXPECT_EQ(Pixels(be.picture), (std::vector<uint32_t>{0x1e1e1e, 0x282828, 0x0a0a0a, 0x141414}));
    Decoded le = Decode(Sgi(true, 0, samples, 2, 2));
    EXPECT_EQ(PixelHash(le.picture), PixelHash(be.picture));
    Decoded map = Decode(Sgi(false, 3, {255}, 1, 1));
    EXPECT_EQ(GetPicturePixel(map.picture, 0, 0), 0xe0e0c0u);
    EXPECT_EQ(Decode(Sgi(false, 2, {255}, 1, 1)).picture->status, -6);
}

TEST_F(Formats, SgiRunLengthOffsetsOutsideTheData)
{
    Bytes rgb = ReadFile(DataPath("sgi_rle.sgi"));
    ASSERT_GT(rgb.size(), 600u);
    rgb[512] = 0x7f;  // first row start far beyond the file
    Decoded d = Decode(rgb);
    EXPECT_EQ(d.picture->status, 18);
    EXPECT_EQ(d.picture->width, 13);
}

TEST_F(Formats, DamagedInputsFailCleanly)
{
    Bytes pcx = PcxHeader(0, 0, 100, 1, 8, 1, 102);
    pcx.insert(pcx.end(), {0xc0 | 63, 1, 0xc0 | 38, 1, 0xc1, 9, 0xff, 2, 12});
    pcx.resize(pcx.size() + 768, 0x33);
    Bytes planar = PcxHeader(0, 0, 15, 0, 1, 4, 2);
    planar.insert(planar.end(), {0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x01});
    Bytes table = {0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0};
    std::vector<Bytes> fixtures = {
        pcx,
        planar,
        Targa(10, 24, 0x20, 5, 2, {0x83, 9, 8, 7, 0x01, 1, 2, 3, 4, 5, 6, 0x84, 1, 1, 1}),
        Targa(2, 32, 0x10, 2, 1, {10, 20, 30, 40, 50, 60, 70, 80}),
        Bmp(3, 2, 8, 0, {}, {1, 2, 3, 0xee, 4, 5, 6, 0xee}),
        Bmp(7, 1, 4, 0, table, {0x01, 0x10, 0x01, 0x10}, 2),
        Bmp(9, 1, 1, 0, {0, 0, 0, 0, 0xff, 0xff, 0xff, 0}, {0xaa, 0x80, 0, 0}, 2),
        Bmp(2, -1, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0}),
        Sgi(false, 0, {10, 20, 30, 40}, 2, 2),
        Sgi(true, 3, {255, 7}, 2, 1),
    };
    uint32_t seed = 100;
    for (const Bytes& f : fixtures)
        DamageLoop(f, seed++, 150);
}

} // namespace
