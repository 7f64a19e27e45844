// Content sniffing, PNM bodies and TIFF directories from hand-built bytes.
#include <gtest/gtest.h>

#include "PictureTestUtil.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"

using namespace picturetest;
using pictures::GetPicturePixel;

namespace {

class Sniff : public ::testing::Test {
protected:
    void SetUp() override { pictures::Cache().verbosity = 0; }  // the JPEG library's complaints
    void TearDown() override
    {
        pictures::FreePictures();
        pictures::Cache().verbosity = 1;
    }
};

Bytes TextBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST_F(Sniff, ShortAndUnknownDataFailWithTheirStatus)
{
    struct Case {
        Bytes bytes;
        int32_t status;
    } cases[] = {
        {{}, 1},
        {{'P'}, 1},
        {{'G', 'I', 'F'}, 1},
        {{'M', 'M', 0, '*'}, 12},           // TIFF without a directory
        {{'B', 'M', 4, 0}, 1},               // size field 4 but BMP needs its header
        {{'B', 'M', 5, 0, 0, 0}, 1},         // a wrong size field is not a BMP
        {TextBytes("P3\n2 2\n255\n0 0 0 0 0 0 0 0 0 0 0 0\n"), -6},
        {TextBytes("P6\n1 1\n65535\n012345"), -6},  // 16-bit samples
        {TextBytes("P6 65536 65537 255\n"), 1},     // the body does not fit
        {TextBytes("-2 -3\n012345678901234567"), 1},  // MTV needs positive sizes
        {TextBytes("12345678901234567"), 1},          // digits only: no terminator needed
    };
    for (const Case& c : cases) {
        Decoded d = Decode(c.bytes);
        EXPECT_EQ(d.kind, 0) << c.bytes.size();
        EXPECT_EQ(d.picture->status, c.status) << c.bytes.size();
    }
}

TEST_F(Sniff, JfifFoundBehindUpTo256Bytes)
{
    Bytes jpeg = ReadFile(DataPath("jpeg.jpg"));
    for (size_t offset : {0, 200, 253}) {
        Bytes b(offset, 0x20);
        b.insert(b.end(), jpeg.begin(), jpeg.end());
        Decoded d = Decode(b);
        EXPECT_EQ(d.picture->status, 21) << offset;
        EXPECT_EQ(d.picture->width, 13) << offset;
    }
    Bytes late(300, 0x20);
    late.insert(late.end(), jpeg.begin(), jpeg.end());
    EXPECT_EQ(Decode(late).picture->status, 1);
}

TEST_F(Sniff, TheOrderOfTheTests)
{
    Bytes jpeg = ReadFile(DataPath("jpeg.jpg"));
    // An IFF form decides alone: an unknown form type is no picture, even with
    // a JFIF stream behind it.
    Bytes form = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'N', 'I', 'M'};
    form.insert(form.end(), jpeg.begin(), jpeg.end());
    Decoded f = Decode(form);
    EXPECT_EQ(f.kind, 0);
    EXPECT_EQ(f.picture->status, 1);
    // JFIF comes before GIF.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
    gif.insert(gif.end(), jpeg.begin(), jpeg.end());
    EXPECT_EQ(Decode(gif).picture->status, 21);
    // "MM" without the TIFF mark goes on to the later tests (here Targa, whose
    // identification field of 'M' = 77 bytes leaves no pixel data: black).
    Bytes targa = {'M', 'M', 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 1, 2, 3};
    Decoded t = Decode(targa);
    EXPECT_EQ(t.picture->status, 14);
    EXPECT_EQ(pictures::GetPicturePixel(t.picture, 0, 0), 0u);
}

TEST_F(Sniff, CorruptJpegFailsWithAStatusAndTheProcessGoesOn)
{
    Bytes jpeg = ReadFile(DataPath("jpeg.jpg"));
    Bytes broken(jpeg.begin(), jpeg.begin() + 20);  // SOI and JFIF header only
    broken.resize(200, 0x55);
    Decoded d = Decode(broken);
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.picture->status, -2);
    // Cut inside the scan: the rows the data lacks are filled by the library.
    size_t scan = 0;
    while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xff && jpeg[scan + 1] == 0xda))
        ++scan;
    ASSERT_LT(scan + 40, jpeg.size());
    Bytes half(jpeg.begin(), jpeg.begin() + long(scan + 30));
    Decoded h = Decode(half);
    EXPECT_EQ(h.kind, 1);
    EXPECT_EQ(h.picture->height, 7);
}

TEST_F(Sniff, MtvAndRawNeedTheirExactSize)
{
    Bytes mtv = TextBytes("2 1\n");
    mtv.insert(mtv.end(), {1, 2, 3, 4, 5, 6});
    Decoded d = Decode(mtv);
    EXPECT_EQ(d.picture->status, 10);
    EXPECT_EQ(GetPicturePixel(d.picture, 1, 0), 0x040506u);
    mtv.push_back(0);
    EXPECT_EQ(Decode(mtv).picture->status, 1);

    Bytes raw(16, 0);
    raw[2] = 2, raw[4] = 2, raw[6] = 2;
    raw.insert(raw.end(), {1, 2, 3, 4});
    Decoded r = Decode(raw);
    ASSERT_EQ(r.picture->status, 22);
    // Rows counted from the end of the data: 3, 4 on top, then 1, 2.
    EXPECT_EQ(Pixels(r.picture), (std::vector<uint32_t>{0x030303, 0x040404, 0x010101, 0x020202}));
    raw.push_back(0);
    EXPECT_NE(Decode(raw).picture->status, 22);
}

TEST_F(Sniff, RawColourTakesBlueGreenRedPlanes)
{
    Bytes raw(16, 0);
    raw[2] = 2, raw[4] = 1, raw[6] = 4;
    raw.insert(raw.end(), {0x10, 0x11, 0x20, 0x21, 0x30, 0x31});  // blue, green, red planes
    Decoded r = Decode(raw);
    ASSERT_EQ(r.kind, 1);
    EXPECT_EQ(Pixels(r.picture), (std::vector<uint32_t>{0x302010, 0x312111}));
}

TEST_F(Sniff, PbmRowsKeepTheBitPlaneLength)
{
    // Width 9: 2 bytes per file row and per stored row; width 20: 3 and 4.
    for (int width : {9, 20}) {
        size_t fileRow = size_t(width + 7) / 8;
        Bytes b = TextBytes("P4\n" + std::to_string(width) + " 2\n");
        Bytes rows(2 * fileRow, 0);
        rows[0] = 0x80;                       // row 0, column 0 black
        rows[fileRow + (width - 1) / 8] = uint8_t(0x80 >> ((width - 1) % 8));  // row 1, last column
        b.insert(b.end(), rows.begin(), rows.end());
        Decoded d = Decode(b);
        ASSERT_EQ(d.picture->status, 20);
        EXPECT_EQ(d.kind, 3);
        EXPECT_EQ(GetPicturePixel(d.picture, 0, 0), 0u);
        EXPECT_EQ(GetPicturePixel(d.picture, 1, 0), 0xffffffu);
        EXPECT_EQ(GetPicturePixel(d.picture, width - 1, 1), 0u);
        EXPECT_EQ(GetPicturePixel(d.picture, 0, 1), 0xffffffu);
    }
}

TEST_F(Sniff, PnmBodyIsTheLastBytesWhateverEndsTheHeader)
{
    struct Case {
        std::string header;
        Bytes body;
        std::vector<uint32_t> expect;
    } cases[] = {
        {"P6\r\n2 1\r\n255\r\n", {1, 2, 3, 4, 5, 6}, {0x010203, 0x040506}},
        {"P6 2 1 255\n", {1, 2, 3, 4, 5, 6}, {0x010203, 0x040506}},
        {"P5\r\n# grey\r\n2 1\r\n255\r\n", {0x10, 0x20}, {0x101010, 0x202020}},
        {"P4\r\n9 1\r\n", {0x80, 0x80}, {0, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff, 0xffffff,
                                           0xffffff, 0}},
    };
    for (const Case& c : cases) {
        Bytes b = TextBytes(c.header);
        b.insert(b.end(), c.body.begin(), c.body.end());
        Decoded d = Decode(b);
        ASSERT_NE(d.kind, 0) << c.header;
        EXPECT_EQ(Pixels(d.picture), c.expect) << c.header;
    }
}

// A little-endian TIFF of one strip; entries as {tag, type, count, value}.
struct TiffEntry {
    uint16_t tag, type;
    uint32_t count, value;
};

Bytes Tiff(std::vector<TiffEntry> entries, const Bytes& strip)
{
    Bytes b = {'I', 'I'};
    Le16(b, 42);
    Le32(b, 8);
    uint32_t stripAt = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
    for (auto& e : entries)
        if (e.tag == 273)
            e.value = stripAt;
    Le16(b, uint32_t(entries.size()));
    for (const auto& e : entries) {
        Le16(b, e.tag), Le16(b, e.type), Le32(b, e.count);
        if (e.type == 3 && e.count == 1)
            Le16(b, e.value), Le16(b, 0);
        else
            Le32(b, e.value);
    }
    Le32(b, 0);
    b.insert(b.end(), strip.begin(), strip.end());
    return b;
}

// The same file turned big-endian by hand.
Bytes TiffBigEndian(std::vector<TiffEntry> entries, const Bytes& strip)
{
    Bytes b = {'M', 'M'};
    Be16(b, 42);
    Be32(b, 8);
    uint32_t stripAt = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
    Be16(b, uint32_t(entries.size()));
    for (const auto& e : entries) {
        Be16(b, e.tag), Be16(b, e.type), Be32(b, e.count);
        uint32_t v = e.tag == 273 ? stripAt : e.value;
        if (e.type == 3 && e.count == 1)
            Be16(b, v), Be16(b, 0);
        else
            Be32(b, v);
    }
    Be32(b, 0);
    b.insert(b.end(), strip.begin(), strip.end());
    return b;
}

TEST_F(Sniff, TiffFourBitSamplesAndDefaults)
{
    std::vector<TiffEntry> e = {{256, 3, 1, 2}, {257, 3, 1, 1}, {258, 3, 1, 4}, {262, 3, 1, 1}, {273, 4, 1, 0},
                                {279, 4, 1, 1}};
    Decoded d = Decode(Tiff(e, {0x3a}));
    ASSERT_EQ(d.picture->status, 12);
    ASSERT_EQ(d.kind, 4);
    EXPECT_EQ(d.picture->pixels.get()[0], 3);
    EXPECT_EQ(d.picture->pixels.get()[1], 10);
    EXPECT_EQ(GetPicturePixel(d.picture, 1, 0), 0xa0a0a0u);
    // Without Compression and SamplesPerPixel the format's defaults (1, 1) hold.
    EXPECT_EQ(Decode(Tiff({{256, 3, 1, 2}, {257, 3, 1, 1}, {258, 3, 1, 4}, {273, 4, 1, 0}}, {0x3a})).kind, 4);
}

TEST_F(Sniff, TiffRefusals)
{
    std::vector<TiffEntry> base = {{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 1, 8}, {273, 4, 1, 0}, {279, 4, 1, 1}};
    // The base with one entry added, or put in place of the entry of its tag.
    auto with = [&](TiffEntry extra) {
        auto e = base;
        auto same = std::find_if(e.begin(), e.end(), [&](auto& a) { return a.tag == extra.tag; });
        if (same != e.end())
            *same = extra;
        else
            e.push_back(extra);
        std::sort(e.begin(), e.end(), [](auto& a, auto& b) { return a.tag < b.tag; });
        return Decode(Tiff(e, {7})).picture->status;
    };
    EXPECT_EQ(with({259, 3, 1, 5}), -5);   // LZW
    EXPECT_EQ(with({284, 3, 1, 2}), -6);   // separate planes
    EXPECT_EQ(with({277, 3, 1, 2}), -6);   // two samples
    // Entries whose type is unknown or whose values cannot lie in the file
    // are refused before any value is read (the strip offset is put in by Tiff).
    EXPECT_EQ(with({320, 3, 0xffffffff, 0x7fffffff}), -2);  // colour map outside the data
    EXPECT_EQ(with({273, 4, 0x40000000, 0}), -2);            // more strips than the file holds
    EXPECT_EQ(with({273, 13, 0xfffffff0, 0}), -2);           // unknown type, huge count
    EXPECT_EQ(with({256, 9, 1, 1}), -2);                     // signed long: not a type read here
    EXPECT_EQ(with({278, 13, 0xfffffff0, 0}), 12);           // RowsPerStrip is not read
}

TEST_F(Sniff, BigEndianTiffReadsLikeItsTwin)
{
    std::vector<TiffEntry> e = {{256, 3, 1, 2}, {257, 3, 1, 2}, {258, 3, 1, 8}, {273, 4, 1, 0}, {277, 3, 1, 1},
                                {279, 4, 1, 4}};
    Bytes strip = {1, 2, 3, 4};
    uint32_t le = PixelHash(Decode(Tiff(e, strip)).picture);
    Decoded be = Decode(TiffBigEndian(e, strip));
    EXPECT_EQ(be.picture->status, 12);
    EXPECT_EQ(PixelHash(be.picture), le);
}

TEST_F(Sniff, DamagedTiffDirectoriesStayInside)
{
    // Next-directory offset pointing at itself, and a directory past the end.
    Bytes loop = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0, 0, 8};
    EXPECT_EQ(Decode(loop).kind, 0);
    Bytes far = {'I', 'I', 42, 0, 0xff, 0xff, 0, 0};
    EXPECT_EQ(Decode(far).kind, 0);
    // Strip offset beyond the data: a black picture of the declared size.
    std::vector<TiffEntry> e = {{256, 3, 1, 4}, {257, 3, 1, 4}, {258, 3, 1, 8}, {273, 4, 1, 0}, {279, 4, 1, 16}};
    Bytes b = Tiff(e, {});
    b[8 + 2 + 3 * 12 + 8] = 0xf0;  // the strip offset
    Decoded d = Decode(b);
    ASSERT_EQ(d.kind, 4);
    EXPECT_EQ(PixelHash(d.picture), PixelHash(Decode(Tiff(e, Bytes(16, 0))).picture));
}

TEST_F(Sniff, DamagedInputsFailCleanly)
{
    std::vector<TiffEntry> grey = {{256, 3, 1, 3}, {257, 3, 1, 2}, {258, 3, 1, 4}, {262, 3, 1, 0}, {273, 4, 1, 0},
                                   {279, 4, 1, 4}};
    std::vector<TiffEntry> rgb = {{256, 3, 1, 2}, {257, 3, 1, 1}, {258, 3, 3, 8}, {273, 4, 1, 0}, {277, 3, 1, 3},
                                  {279, 4, 1, 6}};
    Bytes raw(16, 0);
    raw[2] = 2, raw[4] = 1, raw[6] = 4;
    raw.insert(raw.end(), {1, 2, 3, 4, 5, 6});
    std::vector<Bytes> fixtures = {
        Tiff(grey, {0x3a, 0x50, 0x12, 0xff}),
        TiffBigEndian(grey, {0x3a, 0x50, 0x12, 0xff}),
        Tiff(rgb, {1, 2, 3, 4, 5, 6}),
        TiffBigEndian(rgb, {1, 2, 3, 4, 5, 6}),
        raw,
        TextBytes(std::string("P4\n9 2\n\x80\x00\x00\x80", 11)),
        TextBytes("P5\n# grey\n2 2\n255\n\x01\x02\x03\x04"),
        TextBytes("3 1\n\x01\x02\x03\x04\x05\x06\x07\x08\x09"),
    };
    uint32_t seed = 200;
    for (const Bytes& f : fixtures)
        DamageLoop(f, seed++);
}

} // namespace
