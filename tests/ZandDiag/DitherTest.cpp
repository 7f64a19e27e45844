#include <gtest/gtest.h>

#include "ZandDiag/Display.h"

namespace {

struct DitherCase {
    uint32_t (*dither)(uint32_t, int32_t, int32_t);
    uint32_t colour;
    int32_t x, y;
    uint32_t expected;
};

TEST(Dither, ChannelsCutRaisedByThresholdAndKeptAtTheirTopLevel)
{
    const DitherCase cases[] = {
        {diag::Dither232, 0x808080, 0, 0, 0xC0A0C0},  // threshold 0: every channel raised one step
        {diag::Dither232, 0x808080, 1, 0, 0x808080},  // threshold 12: fraction 0 stays
        {diag::Dither232, 0x808080, 4, 4, 0xC0A0C0},  // the table repeats every 4 pixels
        {diag::Dither232, 0xBF0000, 3, 0, 0xC00000},  // 191: fraction 15 reaches the largest threshold
        {diag::Dither232, 0xFFFFFF, 0, 0, 0xFFFFFF},  // channels at their top level are kept
        {diag::Dither232, 0xC0E000, 0, 0, 0xC0E040},  // 192 and 224 are top levels; blue 0 rises
        {diag::Dither232, 0x00DF00, 3, 0, 0x00E000},  // 223: green fraction 15
        {diag::Dither232, 0x000044, 1, 1, 0x000040},  // blue 68: fraction 1 < threshold 4
        {diag::Dither555, 0xFFFFFF, 2, 3, 0xFFFFFF},
        {diag::Dither555, 0xF7F7F7, 3, 2, 0xF8F8F8},  // fraction 14 reaches threshold 14
        {diag::Dither555, 0xF7F7F7, 3, 0, 0xF0F0F0},  // but not 15
        {diag::Dither555, 0x070707, 0, 0, 0x080808},
        {diag::Dither565, 0xFBFBFB, 3, 0, 0xFBF8FB},  // 251 is a 5-bit top level; 6-bit green: fraction 12 < 15
        {diag::Dither565, 0x03FF03, 1, 0, 0x00FF00},  // red 3: fraction 6 < threshold 12
        {diag::Dither565, 0x000300, 1, 1, 0x000400},  // green 3: fraction 12 >= threshold 4
    };
    for (const DitherCase& c : cases)
        EXPECT_EQ(c.dither(c.colour, c.x, c.y), c.expected)
            << std::hex << c.colour << " at " << std::dec << c.x << "," << c.y;
}

TEST(Dither, SharedPaletteEntries)
{
    const int index[] = {0, 0x25, 0x7F};
    const win::BYTE expected[][3] = {{0, 0, 0}, {64, 32, 64}, {192, 224, 192}};
    for (int i = 0; i < 3; ++i) {
        win::PALETTEENTRY e = diag::SharedPaletteEntry(index[i]);
        EXPECT_EQ(e.peRed, expected[i][0]);
        EXPECT_EQ(e.peGreen, expected[i][1]);
        EXPECT_EQ(e.peBlue, expected[i][2]);
        EXPECT_EQ(e.peFlags, win::PC_NOCOLLAPSE);
    }
}

} // namespace
