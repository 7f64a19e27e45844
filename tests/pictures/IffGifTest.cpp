// IFF (RGB8, RGBN, ILBM with HAM and half-brite, YUVN) and GIF from bytes
// built here, one comment per field.
#include <gtest/gtest.h>

#include "PictureTestUtil.h"
#include "pictures/PictureCache.h"
#include "pictures/Readers.h"
#include "pictures/Sampling.h"

using namespace picturetest;
using pictures::GetPicturePixel;

namespace {

class Iff : public ::testing::Test {
protected:
    void TearDown() override { pictures::FreePictures(); }
};

Bytes Bmhd(uint32_t width, uint32_t height, uint8_t planes, uint8_t compression = 0)
{
    Bytes b;
    Be16(b, width);
    Be16(b, height);
    Be32(b, 0);                       // x, y origin
    b.insert(b.end(), {planes, 0, compression, 0});  // planes, masking, compression, pad
    Be16(b, 0);                       // transparent colour
    b.insert(b.end(), {1, 1});        // aspect
    Be16(b, width), Be16(b, height);  // page
    return b;
}

TEST_F(Iff, Rgb8RunsEscapesAndGenlock)
{
    Bytes body = {
        0x10, 0x20, 0x30, 0x00, 0x00, 0x01, 0x02,  // count 0, then 0, then 0x0102: 258 pixels, genlock clear
        0xff, 0xff, 0xff, 0x82,                    // 2 white pixels, genlock set
        0xff, 0xff, 0xff, 0x01,                    // 1 white pixel, genlock clear
    };
    Bytes chunks;
    Chunk(chunks, "BMHD", Bmhd(261, 1, 24));
    Chunk(chunks, "BODY", body);
    Decoded d = Decode(Form("RGB8", chunks));
    ASSERT_EQ(d.picture->status, 8);
    ASSERT_EQ(d.kind, 1);
    auto* words = reinterpret_cast<uint32_t*>(d.picture->pixels.get());
    EXPECT_EQ(words[257], 0xff102030u);  // stored with the genlock byte
    EXPECT_EQ(words[258], 0x00ffffffu);
    EXPECT_EQ(words[260], 0xffffffffu);
    // Read back, white is white and never the no-texel value.
    EXPECT_EQ(GetPicturePixel(d.picture, 257, 0), 0x102030u);
    EXPECT_EQ(GetPicturePixel(d.picture, 260, 0), 0xffffffu);
}

TEST_F(Iff, RunPicturesWithoutBodyFail)
{
    Bytes chunks;
    Chunk(chunks, "BMHD", Bmhd(2, 2, 24));
    for (const char* form : {"RGB8", "RGBN"}) {
        Decoded d = Decode(Form(form, chunks));
        EXPECT_EQ(d.kind, 0) << form;
        EXPECT_EQ(d.picture->status, -2) << form;
    }
}

TEST_F(Iff, RgbnTwelveBitRecords)
{
    Bytes chunks;
    Chunk(chunks, "BMHD", Bmhd(4, 1, 13));
    Chunk(chunks, "BODY", {0xf8, 0x4b, 0x12, 0x30, 0x02});  // colour f84 genlock set 3 pixels; colour 123, escape count 2
    Decoded d = Decode(Form("RGBN", chunks));
    ASSERT_EQ(d.kind, 2);
    EXPECT_EQ(d.picture->status, 9);
    EXPECT_EQ(Pixels(d.picture), (std::vector<uint32_t>{0xf08040, 0xf08040, 0xf08040, 0x102030}));
}

// An ILBM of one row: planes of (width + 15) / 16 words each.
Bytes Ilbm(uint32_t width, uint8_t planes, const Bytes& body, uint32_t camg, const std::vector<uint32_t>& cmap,
           uint8_t compression = 0)
{
    Bytes chunks;
    Chunk(chunks, "BMHD", Bmhd(width, 1, planes, compression));
    if (camg) {
        Bytes c;
        Be32(c, camg);
        Chunk(chunks, "CAMG", c);
    }
    Bytes map;
    for (uint32_t e : cmap)
        map.insert(map.end(), {uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e)});
    if (!cmap.empty())
        Chunk(chunks, "CMAP", map);
    Chunk(chunks, "BODY", body);
    return Form("ILBM", chunks);
}

TEST_F(Iff, HoldAndModify)
{
    // HAM6, 6 planes of 2 bytes; pixel 0 = palette 1, pixel 1 = modify red to 5
    // (control 0x20 | 5 = 0x25), pixel 2 = modify blue to 0xc (0x1c).
    std::vector<uint8_t> values = {0x01, 0x25, 0x1c};
    auto planes = [&](int count) {
        Bytes body(size_t(count) * 2, 0);
        for (size_t x = 0; x < values.size(); ++x)
            for (int p = 0; p < count; ++p)
                if (values[x] >> p & 1)
                    body[size_t(p) * 2] |= uint8_t(0x80 >> x);
        return body;
    };
    Decoded ham6 = Decode(Ilbm(3, 6, planes(6), 0x800, {0x000000, 0x3060a0}));
    ASSERT_EQ(ham6.picture->status, 5);
    ASSERT_EQ(ham6.kind, 2);
    EXPECT_EQ(Pixels(ham6.picture), (std::vector<uint32_t>{0x3060a0, 0x5060a0, 0x5060c0}));

    // HAM8: controls in the top two bits; 0x80 | 5 sets red to 20, 0x40 | 3 blue to 12.
    // The mode bit 0x8000 or the 8 planes alone make it HAM8.
    values = {0x01, 0x85, 0x43};
    for (uint32_t camg : {0x8800u, 0x800u}) {
        Decoded ham8 = Decode(Ilbm(3, 8, planes(8), camg, {0x000000, 0x3060a0}));
        ASSERT_EQ(ham8.picture->status, 13) << std::hex << camg;
        ASSERT_EQ(ham8.kind, 1);
        EXPECT_EQ(Pixels(ham8.picture), (std::vector<uint32_t>{0x3060a0, 0x1460a0, 0x14600c}));
    }
    // Seven planes: HAM8 with the top control bit always clear.
    values = {0x01, 0x45};
    EXPECT_EQ(Pixels(Decode(Ilbm(2, 7, planes(7), 0x800, {0x000000, 0x3060a0})).picture),
              (std::vector<uint32_t>{0x3060a0, 0x306014}));
    // Without a CMAP the missing entries read as black.
    EXPECT_EQ(Decode(Ilbm(3, 8, planes(8), 0x8800, {})).kind, 1);
}

TEST_F(Iff, ExtraHalfBrite)
{
    std::vector<uint32_t> cmap(32, 0);
    cmap[0] = 0xffffff;
    Bytes body(6 * 2, 0);
    body[5 * 2] = 0x80;  // pixel 0 has plane 5 set: value 32
    Decoded d = Decode(Ilbm(1, 6, body, 0x80, cmap));
    ASSERT_EQ(d.picture->status, 6);
    ASSERT_EQ(d.picture->paletteCount, 64);
    EXPECT_EQ(d.picture->palette.get()[32], 0x707070u);
    EXPECT_EQ(GetPicturePixel(d.picture, 0, 0), 0x707070u);
}

TEST_F(Iff, ByteRun1AndRefusals)
{
    // -128 is skipped; -1 repeats twice; 0 copies one byte (two planes of 2 bytes).
    Bytes packed = {0x80, 0xff, 0xaa, 0x00, 0x55, 0x00, 0x0f};
    Decoded d = Decode(Ilbm(16, 2, packed, 0, {0, 0x111111, 0x222222, 0x333333}, 1));
    ASSERT_EQ(d.kind, 3);
    EXPECT_EQ(d.picture->status, 4);
    Bytes expect = {0xaa, 0xaa, 0x55, 0x0f};
    EXPECT_EQ(Bytes(d.picture->pixels.get(), d.picture->pixels.get() + 4), expect);
    EXPECT_EQ(GetPicturePixel(d.picture, 0, 0), 0x111111u);  // plane 0 bit set, plane 1 clear

    EXPECT_EQ(Decode(Ilbm(16, 2, packed, 0, {}, 2)).picture->status, -5);
    EXPECT_EQ(Decode(Ilbm(16, 40, Bytes(80, 0xff), 0, {})).picture->status, -6);  // more planes than a pixel holds
}

Bytes Yuvn(uint32_t width, uint8_t mode, const Bytes& y, const Bytes& u, const Bytes& v)
{
    Bytes header;
    Be16(header, width);
    Be16(header, 1);
    header.resize(14, 0);
    header.insert(header.end(), {0, 0, mode, 0});  // compression 0, byte 15, mode
    Bytes chunks;
    Chunk(chunks, "YCHD", header);
    Chunk(chunks, "DATY", y);
    if (!u.empty())
        Chunk(chunks, "DATU", u), Chunk(chunks, "DATV", v);
    return Form("YUVN", chunks);
}

TEST_F(Iff, YuvnModesAndColours)
{
    EXPECT_EQ(Decode(Yuvn(6, 1, Bytes(6, 16), Bytes(2, 128), Bytes(2, 128))).picture->status, -2);
    Decoded grey = Decode(Yuvn(2, 0, {0x40, 0x80}, {}, {}));
    EXPECT_EQ(Pixels(grey.picture), (std::vector<uint32_t>{0x404040, 0x808080}));
    // Mode 5: one chroma sample per pixel; Y 16 is black and 235 white.
    Decoded d = Decode(Yuvn(2, 5, {16, 235}, {128, 128}, {128, 128}));
    ASSERT_EQ(d.picture->status, 11);
    EXPECT_EQ(Pixels(d.picture), (std::vector<uint32_t>{0x000000, 0xffffff}));
    // Mode 2: pairs; the second group ramps from the first chroma sample.
    Decoded ramp = Decode(Yuvn(4, 2, {128, 128, 128, 128}, {128, 128}, {128, 228}));
    std::vector<uint32_t> p = Pixels(ramp.picture);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[0], p[2]);           // j = 0 takes the previous sample
    EXPECT_GT(p[3] >> 16, p[2] >> 16);  // half-way towards a redder V
}

// A GIF whose LZW stream keeps 3-bit codes: a clear code before every two
// pixels (minimum code size 2).
Bytes Gif(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels, bool interlaced, bool global)
{
    Bytes b;
    Text(b, "GIF89a");
    Le16(b, width), Le16(b, height);
    b.insert(b.end(), {uint8_t(global ? 0x81 : 0x01), 0, 0});  // 4-entry global table when set
    if (global)
        b.insert(b.end(), {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    b.insert(b.end(), {0x21, 0xf9, 4, 0, 0, 0, 0, 0});  // a graphic control extension, passed over
    b.push_back(0x2c);
    Le16(b, 0), Le16(b, 0), Le16(b, width), Le16(b, height);
    b.push_back(interlaced ? 0x40 : 0);
    b.push_back(2);  // minimum code size
    std::vector<int> codes;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0)
            codes.push_back(4);  // clear
        codes.push_back(pixels[i]);
    }
    codes.push_back(5);  // end
    Bytes data;
    uint32_t acc = 0;
    int bits = 0;
    for (int c : codes) {
        acc |= uint32_t(c) << bits;
        bits += 3;
        while (bits >= 8) {
            data.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits)
        data.push_back(uint8_t(acc));
    for (size_t i = 0; i < data.size(); i += 255) {
        size_t n = std::min<size_t>(255, data.size() - i);
        b.push_back(uint8_t(n));
        b.insert(b.end(), data.begin() + long(i), data.begin() + long(i + n));
    }
    b.push_back(0);
    b.push_back(0x3b);
    return b;
}

TEST_F(Iff, GifInterlaceAndPalettes)
{
    Decoded d = Decode(Gif(2, 3, {1, 1, 2, 2, 3, 3}, true, true));
    ASSERT_EQ(d.picture->status, 15);
    ASSERT_EQ(d.kind, 4);
    // Data rows land at rows 0, 2 and 1.
    EXPECT_EQ(Pixels(d.picture), (std::vector<uint32_t>{0xff0000, 0xff0000, 0x0000ff, 0x0000ff, 0x00ff00, 0x00ff00}));
    Decoded plain = Decode(Gif(2, 3, {1, 1, 2, 2, 3, 3}, false, true));
    EXPECT_EQ(plain.picture->pixels.get()[2], 2);
    // No colour table anywhere: every entry black.
    Decoded black = Decode(Gif(2, 1, {1, 3}, false, false));
    ASSERT_EQ(black.kind, 4);
    EXPECT_EQ(Pixels(black.picture), (std::vector<uint32_t>{0, 0}));
}

TEST_F(Iff, GifRefusals)
{
    Bytes trailer = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3b};
    Decoded t = Decode(trailer);
    EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(t.picture->status, 15);
    for (uint8_t minimum : {1, 10}) {
        Bytes b = Gif(2, 1, {1, 2}, false, true);
        b[13 + 12 + 8 + 10] = minimum;
        EXPECT_EQ(Decode(b).kind, 0) << int(minimum);
    }
}

TEST_F(Iff, DamagedInputsFailCleanly)
{
    Bytes rgb8;
    Chunk(rgb8, "BMHD", Bmhd(261, 1, 24));
    Chunk(rgb8, "BODY", {0x10, 0x20, 0x30, 0x00, 0x00, 0x01, 0x02, 0xff, 0xff, 0xff, 0x82});
    Bytes rgbn;
    Chunk(rgbn, "BMHD", Bmhd(4, 1, 13));
    Chunk(rgbn, "BODY", {0xf8, 0x4b, 0x12, 0x30, 0x02});
    Bytes ham(8 * 2, 0x5a);
    std::vector<Bytes> fixtures = {
        Form("RGB8", rgb8),
        Form("RGBN", rgbn),
        Ilbm(3, 6, Bytes(12, 0xa5), 0x800, {0, 0x3060a0}),
        Ilbm(3, 8, ham, 0x8800, {0, 0x3060a0}),
        Ilbm(1, 6, Bytes(12, 0x80), 0x80, std::vector<uint32_t>(32, 0xffffff)),
        Ilbm(16, 2, {0x80, 0xff, 0xaa, 0x00, 0x55, 0x00, 0x0f}, 0, {0, 1, 2, 3}, 1),
        Yuvn(4, 2, {16, 80, 128, 235}, {128, 100}, {128, 228}),
        Yuvn(2, 0, {0x40, 0x80}, {}, {}),
        Gif(2, 3, {1, 1, 2, 2, 3, 3}, true, true),
    };
    uint32_t seed = 1;
    for (const Bytes& f : fixtures)
        DamageLoop(f, seed++);
}

TEST(IffHelpers, IntLog2AndPlanarToChunky)
{
    EXPECT_EQ(pictures::IntLog2(1), 0);
    EXPECT_EQ(pictures::IntLog2(2), 1);
    EXPECT_EQ(pictures::IntLog2(256), 8);
    EXPECT_EQ(pictures::IntLog2(255), 7);
    uint8_t planes[4] = {0xa0, 0, 0x60, 0};  // plane 0: columns 0, 2; plane 1: columns 1, 2
    uint8_t out[4];
    pictures::PlanarToChunky(out, planes, 4, 2);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{1, 2, 3, 0}));
}

} // namespace
