/*
 * Checks text drawing into a packed pixel buffer of 64 x 40 pixels. The fixture makes the buffer
 * and a text raster from one pool before each test and gives both back afterwards. The tests draw
 * lines as a background, put text over them and read the pixels back, which shows where the text
 * lands and which layers it leaves alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "views/NibbleText.h"

using namespace views;

namespace {

class NibbleTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(NibbleAlloc(&buffer, &pool, 64, 40), 1);
        ASSERT_EQ(NibbleTextOpen(&raster, &pool, 64, win::RGB(0x11, 0x11, 0x80)), 1);
    }
    void TearDown() override
    {
        NibbleTextClose(&raster, &pool);
        NibbleFree(&buffer, &pool);
    }
    win::SIZE Extent(const char* text)
    {
        win::SIZE s{};
        win::GetTextExtentPoint32A(raster.dc, text, static_cast<int>(std::strlen(text)), &s);
        return s;
    }
    // Checks that layer 1 is everywhere untouched and that layer 0 is set
    // only inside the box; returns the number of layer-0 pixels.
    int CheckBox(int x, int y, int w, int h)
    {
        int inside = 0;
        for (int py = 0; py < buffer.height; ++py)
            for (int px = 0; px < buffer.width; ++px) {
                // Bit 0 of the pixel value is layer 0 and bit 1 is layer 1.
                const int n = NibbleAt(&buffer, px, py);
                EXPECT_TRUE(n & 2) << px << "," << py;
                const bool in = px >= x && px < x + w && py >= y && py < y + h;
                if (n & 1) {
                    EXPECT_TRUE(in) << "outside the text at " << px << "," << py;
                    ++inside;
                }
            }
        return inside;
    }
    model::Pool pool;
    NibbleBuffer buffer{};
    NibbleTextRaster raster{};
};

} // namespace

TEST_F(NibbleTextTest, TextAtOddAndNegativeXLeavesOtherPixelsAlone)
{
    const win::SIZE s = Extent("Hg");
    ASSERT_GT(s.cx, 0);
    ASSERT_GT(s.cy, 0);
    for (int x : {5, -3, 0, 60}) {
        SCOPED_TRACE(x);
        NibbleClear(&buffer, 7);
        for (int py = 0; py < buffer.height; ++py)
            NibbleLine(&buffer, 0, py, 63, py, 1);  // layer 1 everywhere
        NibbleText(&buffer, &raster, x, 7, "Hg", 0);
        const int drawn = CheckBox(x, 7, s.cx, s.cy);
        // At x = 60 only columns 60 to 63 are left of the box, so a single set pixel is enough
        // there.
        if (x < 60)
            EXPECT_GT(drawn, 10);
        else
            EXPECT_GT(drawn, 0);
    }
}

TEST_F(NibbleTextTest, ExclusiveOrTextTwiceIsTheIdentityAndTheBoxIsClipped)
{
    NibbleLine(&buffer, 0, 10, 63, 10, 2);
    // Two pixels share a byte, so 64 * 40 / 2 = 1280 bytes cover the whole buffer.
    const std::vector<uint8_t> before(buffer.pixels, buffer.pixels + 64 * 40 / 2);
    NibbleText(&buffer, &raster, -2, -4, "Wire", 0x4000 | 2);
    NibbleText(&buffer, &raster, -2, -4, "Wire", 0x4000 | 2);
    EXPECT_EQ(std::vector<uint8_t>(buffer.pixels, buffer.pixels + 64 * 40 / 2), before);
    NibbleText(&buffer, &raster, 100, 5, "far", 0);  // wholly outside: nothing
    NibbleText(&buffer, &raster, 3, 38, "low", 0);   // two rows visible
    // Rows 38 and 39 may carry layer 0 from the last text, so the scan stops before them.
    for (int py = 0; py < 38; ++py)
        for (int px = 0; px < 64; ++px)
            EXPECT_FALSE(NibbleAt(&buffer, px, py) & 1);
}
