// Pixel fetches per storage kind and the texture, bump and background look-ups.
#include <gtest/gtest.h>

#include "PictureTestUtil.h"
#include "pictures/PictureCache.h"
#include "pictures/Readers.h"
#include "pictures/Sampling.h"

using namespace picturetest;
using pictures::Picture;

namespace {

// Make and Grid build pictures directly, without a decoder, so a test controls the kind, the depth
// and every stored byte. The pointers stay valid until TearDown empties the cache, and tests don't
// free them singly.
class Sampling : public ::testing::Test {
protected:
    void TearDown() override { pictures::FreePictures(); }

    // A picture in the cache's pool with the given kind and pixel bytes.
    Picture* Make(int32_t kind, int32_t width, int32_t height, int32_t depth, const Bytes& pixels,
                  const std::vector<uint32_t>& palette = {})
    {
        // The pixel bytes are copied as given, with no check against the size, so the caller must
        // supply enough for the kind, width, height and depth. An empty palette allocates none,
        // which is how the cases without a palette are made.
        auto* p = static_cast<Picture*>(model::MemAlloc(&pictures::Cache().pool, sizeof(Picture)));
        p->pixelKind = kind, p->width = width, p->height = height, p->depth = depth, p->status = 16;
        auto* block = static_cast<uint8_t*>(pictures::AllocPictureMem(p, pixels.size()));
        std::copy(pixels.begin(), pixels.end(), block);
        p->pixels = block;
        if (!palette.empty()) {
            uint32_t* entries = pictures::AllocPalette(p, int32_t(palette.size()));
            std::copy(palette.begin(), palette.end(), entries);
        }
        return p;
    }
    // A w x h picture of kind 1 whose pixel (c, r) is (c << 8) | r.
    Picture* Grid(int32_t w, int32_t h)
    {
        // Kind 1 stores blue first, so the little-endian word puts the row in blue and the column
        // in green. Pixel (2, 1) is stored as 1, 2, 0, 0 and reads back as 0x000201, so a fetched
        // value names the place it came from.
        Bytes words;
        for (int32_t r = 0; r < h; ++r)
            for (int32_t c = 0; c < w; ++c)
                Le32(words, uint32_t(c) << 8 | uint32_t(r));
        return Make(1, w, h, 24, words);
    }
};

TEST_F(Sampling, PixelAndRowFetchesPerKind)
{
    Bytes rgb12;
    // Each remaining nibble is multiplied by 16: 0xf84 reads as 0xf08040 and 0xf123 as 0x102030.
    Le16(rgb12, 0xf84), Le16(rgb12, 0xf123);  // the top nibble (genlock) is ignored
    // Each plane row fills two bytes, highest bit leftmost. Plane 0 sets bit 0 of the left pixel
    // and plane 1 sets bit 1 of the right one, hence 1 and 2; with the palette they select its
    // second and third entries.
    Bytes planes = {0x80, 0, 0x40, 0};         // 2 planes of width 2: values 1, 2
    Bytes deep(24 * 2, 0);
    deep[0] = 0x80;                            // plane 0 only: red 1 at depth 24
    // Plane 16 starts 16 * 2 = 32 bytes in. Together with plane 0 it makes the left pixel
    // 0x010001.
    deep[16 * 2] = 0x80;                       // plane 16: blue 1
    struct Case {
        Picture* picture;
        std::vector<uint32_t> expect;
        std::vector<uint32_t> rowExpect = {};  // when the row fetch differs
    } cases[] = {
        {Make(1, 2, 1, 24, {1, 2, 3, 0xff, 4, 5, 6, 0}), {0x030201, 0x060504}},
        {Make(2, 2, 1, 12, rgb12), {0xf08040, 0x102030}},
        {Make(3, 2, 1, 2, planes, {0x10, 0x20, 0x30}), {0x20, 0x30}},
        {Make(3, 2, 1, 2, planes), {1, 2}, {0x010000, 0x020000}},  // no palette, depth below 24: the value;
                                                                   // the row fetch takes planes 0-7 as red
        {Make(3, 2, 1, 24, deep), {0x010001, 0}},                 // depth 24: planes 0-7 red
        {Make(4, 2, 1, 8, {0, 5}, {0x111111, 0x222222}), {0x111111, 0}},  // 5 is past the palette
        {Make(4, 2, 1, 8, {0, 1}), {0, 0}},                       // kind 4 without a palette
        {Make(0, 2, 1, 8, {0, 1}), {0, 0}},
    };
    // Both fetch paths are run on the same picture, since they have to agree except where a case
    // lists its own row values.
    for (const Case& c : cases) {
        std::vector<uint32_t> row(2, 0);
        pictures::GetPictureRow(c.picture, row.data(), 0);
        std::vector<uint32_t> single = {pictures::GetPicturePixel(c.picture, 0, 0),
                                        pictures::GetPicturePixel(c.picture, 1, 0)};
        EXPECT_EQ(single, c.expect) << "kind " << c.picture->pixelKind;
        // For kind 0 just the single-pixel result is checked, which must be 0.
        if (c.picture->pixelKind) {
            EXPECT_EQ(row, c.rowExpect.empty() ? c.expect : c.rowExpect) << "kind " << c.picture->pixelKind;
        }
    }
    // Column 2 is the first one past a width of 2.
    EXPECT_EQ(pictures::GetPicturePixel(cases[0].picture, 2, 0), 0u);  // outside
}

TEST_F(Sampling, EveryPixelReadStampsTheUseCounter)
{
    Picture* p = Grid(2, 2);
    uint32_t before = pictures::Cache().useCounter;
    pictures::GetPicturePixel(p, 1, 1);
    // The picture gets the counter's value from before the read, and the counter then moves on by
    // one.
    EXPECT_EQ(uint32_t(p->lastUse), before);
    EXPECT_EQ(pictures::Cache().useCounter, before + 1);
}

TEST_F(Sampling, TextureTilesAndMirrors)
{
    model::TextureMaterial t{};
    t.xStart = 0, t.yStart = 0, t.xStretch = 1, t.yStretch = 1, t.fieldsX = 2, t.fieldsY = 3;
    t.picture = Grid(4, 4);
    // The lambda holds t by reference, so the flag and stretch changes further down reach the
    // later look-ups.
    auto at = [&](float u, float v) {
        const float uv[2] = {u, v};
        return pictures::TextureLookup(uv, &t);
    };
    // 0.3 * 4 = 1.2 gives column 1 and 0.6 * 4 = 2.4 gives row 2, hence 0x0102.
    EXPECT_EQ(at(0.3f, 0.6f), 0x0102u);
    EXPECT_EQ(at(1.3f, 2.6f), 0x0102u);  // repeated 2 x 3 times
    // The tiled area includes its start but not its end: with two fields across, 2.0 is already
    // outside.
    EXPECT_EQ(at(2.0f, 0.5f), pictures::kNoTexel);
    EXPECT_EQ(at(0.5f, 3.0f), pictures::kNoTexel);
    EXPECT_EQ(at(-0.1f, 0.5f), pictures::kNoTexel);
    // Each flag is assigned alone, so one axis is mirrored at a time. 1 - 0.3 = 0.7 lands in
    // column 2 while the row stays 2.
    t.mirrorFlags = 0x4;
    EXPECT_EQ(at(0.3f, 0.6f), 0x0202u);  // X = 0.7
    t.mirrorFlags = 0x8;
    EXPECT_EQ(at(0.3f, 0.6f), 0x0101u);  // Y = 0.4
    t.xStretch = 0;
    EXPECT_EQ(at(0.3f, 0.6f), pictures::kNoTexel);  // no NaN reaches the picture
}

TEST_F(Sampling, WrapRangesThroughZero)
{
    model::TextureWrapMaterial w{};
    // A start above the end makes the range run through 0: from 0.75 up to 1 and on to 0.25, a
    // length of 0.5.
    w.xStart = 0.75f, w.xEnd = 0.25f, w.yStart = 0, w.yEnd = 1;
    w.picture = Grid(4, 4);
    auto at = [&](float u, float v) {
        const float uv[2] = {u, v};
        return pictures::WrapTextureLookup(uv, &w);
    };
    EXPECT_EQ(at(0.5f, 0.5f), pictures::kNoTexel);
    // (0.8 - 0.75) / 0.5 = 0.1 gives column 0; behind the seam, (0.1 + 0.25) / 0.5 = 0.7 gives
    // column 2.
    EXPECT_EQ(at(0.8f, 0.5f), 0x0002u);   // s = 0.1
    EXPECT_EQ(at(0.1f, 0.5f), 0x0202u);   // s = 0.7
    EXPECT_EQ(at(0.25f, 1.0f), 0x0303u);  // s = 1 and t = 1 stay on the last column and row
    EXPECT_EQ(at(-0.1f, 0.5f), pictures::kNoTexel);
    EXPECT_EQ(at(0.1f, 1.1f), pictures::kNoTexel);
    // With the start below the end the range is an ordinary one, and its start is no longer part
    // of it. For 0.55, (0.55 - 0.2) / 0.4 = 0.875 gives column 3.
    w.xStart = 0.2f, w.xEnd = 0.6f;
    EXPECT_EQ(at(0.2f, 0.5f), pictures::kNoTexel);  // strictly between
    EXPECT_EQ(at(0.55f, 0.5f), 0x0302u);
}

TEST_F(Sampling, BumpDifferencesWrapToTheFirstColumn)
{
    model::BumpMapping b{};
    b.xStretch = 1, b.yStretch = 1, b.fieldsX = 1, b.fieldsY = 1;
    // Just the blue bytes differ from zero: 10 and 30 in row 0, 70 and 0 in row 1.
    b.picture = Make(1, 2, 2, 24, {10, 0, 0, 0, 30, 0, 0, 0, 70, 0, 0, 0, 0, 0, 0, 0});
    float out[3];
    // The texel read is 30. The first two results are the next column and the next row minus this
    // texel, 10 - 30 and 0 - 30, and the third is the texel itself, all scaled by the same factor.
    ASSERT_EQ(pictures::BumpLookup(0.75, 0.25, &b, out), 1);  // column 1, row 0
    EXPECT_FLOAT_EQ(out[0], float((10 - 30) * 0.003921));   // next column is column 0
    EXPECT_FLOAT_EQ(out[1], float((0 - 30) * 0.003921));
    EXPECT_FLOAT_EQ(out[2], float(30 * 0.003921));
    // The return value is 0 at the end of the single field, as the end is excluded here too.
    EXPECT_EQ(pictures::BumpLookup(1.0, 0.25, &b, out), 0);
}

TEST_F(Sampling, BackgroundCornersAndKinds)
{
    model::GlobalNode root{};
    // For kind 1 renderWord is read as a picture reference, so the kind and the reference have to
    // be set together.
    root.backgroundKind = 1;
    *reinterpret_cast<kernel::Ref<Picture>*>(&root.renderWord) = Grid(3, 2);
    model::ColorRecord colour{7, 0, 0, 0};
    // The square runs from -1 to 1 with y upwards, so (-1, 1) is the top left pixel, column 0 and
    // row 0. The colour model must survive the look-up, which is why it starts at 7.
    pictures::BackgroundAtPixel(-1, 1, nullptr, &root, &colour);
    EXPECT_EQ(colour.colorModel, 7);
    EXPECT_FLOAT_EQ(colour.green, 0);
    EXPECT_FLOAT_EQ(colour.blue, 0);
    pictures::BackgroundAtPixel(1, -1, nullptr, &root, &colour);
    EXPECT_FLOAT_EQ(colour.green, float(2 * 0.00392157));  // column 2
    EXPECT_FLOAT_EQ(colour.blue, float(1 * 0.00392157));   // row 1
    pictures::BackgroundAtPixel(5, -7, nullptr, &root, &colour);  // off the square: the corner
    EXPECT_FLOAT_EQ(colour.green, float(2 * 0.00392157));

    root.backgroundKind = 2;
    // At y = 1 the two triples add up: 0.5 + 0.5, 0 + 0.25 and -0.5 + 0.5.
    pictures::SetBackgroundGradient({{0.5f, 0, -0.5f}, {0.5f, 0.25f, 0.5f}});
    pictures::BackgroundAtPixel(0, 1, nullptr, &root, &colour);
    EXPECT_FLOAT_EQ(colour.red, 1.0f);
    EXPECT_FLOAT_EQ(colour.green, 0.25f);
    EXPECT_FLOAT_EQ(colour.blue, 0.0f);

    root.backgroundKind = 3;
    // The sky gets its colour from the direction, not the pixel position, so red must come back as
    // the direction's 0.25.
    pictures::SetSkyFunction([](const float d[3], float rgb[3]) { rgb[0] = d[0], rgb[1] = 0, rgb[2] = 1; });
    const float direction[3] = {0.25f, 0, 0};
    pictures::BackgroundAtPixel(0, 0, direction, &root, &colour);
    EXPECT_FLOAT_EQ(colour.red, 0.25f);
    EXPECT_FLOAT_EQ(colour.blue, 1.0f);
    // The function is kept outside this test's objects, so it is taken out again before other
    // tests run.
    pictures::SetSkyFunction(nullptr);

    root.backgroundKind = 9;
    // An unknown kind must leave the colour as it was. The fresh 0.5 differs from the 0.25 of the
    // sky, so a leftover call would show.
    colour = {1, 0.5f, 0.5f, 0.5f};
    pictures::BackgroundAtPixel(0, 0, direction, &root, &colour);
    EXPECT_FLOAT_EQ(colour.red, 0.5f);
}

} // namespace
