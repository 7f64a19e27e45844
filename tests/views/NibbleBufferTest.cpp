/*
 * Checks the buffer that keeps one pixel in each nibble and one layer in each of the nibble's low
 * three bits. The small tests state the exact pixels that lines, points and clears leave in 32 by
 * 16 pixels. The larger ones give the same random input to two buffers, one through the call under
 * test and one through a simpler way, and compare the results: lines against single points,
 * segment lists against single lines. The seeds are fixed, so a failure can be repeated with the
 * same C library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "views/NibbleBuffer.h"

using namespace views;

namespace {

class NibbleTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(NibbleAlloc(&buffer, &pool, 32, 16), 1); }
    void TearDown() override { NibbleFree(&buffer, &pool); }
    std::vector<uint8_t> Snapshot() const { return {buffer.pixels, buffer.pixels + 32 * 16 / 2}; }
    // Pixels of the row whose nibble has the bit.
    std::vector<int> Row(int y, int bit) const
    {
        // The bit is a mask of 1 << layer and not a layer number, so 4 asks for layer 2. A mask of
        // several bits takes a pixel that has at least one of them, as Count(7) does further down.
        std::vector<int> xs;
        for (int x = 0; x < buffer.width; ++x)
            if (NibbleAt(&buffer, x, y) & bit)
                xs.push_back(x);
        return xs;
    }
    int Count(int bit) const
    {
        int n = 0;
        for (int y = 0; y < buffer.height; ++y)
            n += static_cast<int>(Row(y, bit).size());
        return n;
    }
    model::Pool pool;
    NibbleBuffer buffer{};
};

} // namespace

TEST(Nibble, AllocRefusesUnalignedWidths)
{
    model::Pool pool;
    NibbleBuffer b;
    // 640 is a multiple of 8 and 644 is not. After both refusals pixels has to be null, so the
    // buffer does not look allocated.
    EXPECT_EQ(NibbleAlloc(&b, &pool, 644, 10), 0);
    EXPECT_EQ(NibbleAlloc(&b, &pool, 640, 0), 0);
    EXPECT_EQ(b.pixels, nullptr);
    ASSERT_EQ(NibbleAlloc(&b, &pool, 640, 2), 1);
    EXPECT_EQ(b.rows[1] - b.rows[0], 320);
    NibbleFree(&b, &pool);
}

TEST_F(NibbleTest, ReversedLineSetsBothEnds)
{
    NibbleLine(&buffer, 10, 5, 2, 5, 1);
    EXPECT_EQ(Row(5, 2), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Count(2), 9);
    EXPECT_EQ(Count(1), 0) << "only the given layer";
    // The even pixel is the high nibble.
    EXPECT_EQ(buffer.rows[5][1], 0x22);
    // Pixels 10 and 11 share byte 5, and the line ends at 10, so the low nibble stays 0.
    EXPECT_EQ(buffer.rows[5][5], 0x20);
}

TEST_F(NibbleTest, LinesOfEveryDirectionAreConnected)
{
    const int ends[][4] = {{3, 0, 3, 15}, {0, 0, 15, 15}, {31, 0, 0, 15}, {5, 14, 9, 1}, {0, 7, 31, 9}, {20, 3, 20, 3}};
    for (const auto& e : ends) {
        NibbleClear(&buffer, 7);
        NibbleLine(&buffer, e[0], e[1], e[2], e[3], 0);
        SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << " " << e[2] << "," << e[3]);
        EXPECT_TRUE(NibbleAt(&buffer, e[0], e[1]) & 1);
        EXPECT_TRUE(NibbleAt(&buffer, e[2], e[3]) & 1);
        // From (5, 14) to (9, 1) is 4 across and 13 up, which makes 14 pixels. The pair whose ends
        // coincide still sets one.
        const int major = std::max(std::abs(e[2] - e[0]), std::abs(e[3] - e[1]));
        EXPECT_EQ(Count(1), major + 1) << "one pixel per step of the major axis";
    }
}

TEST_F(NibbleTest, DottedLinesDrawFourOfEachEight)
{
    // The bit 0x2000 asks for dots. At x 0 there are 31 steps left, 31 & 7 is 7, and the pixel is
    // drawn; the last pixel, with 0 left, is not.
    NibbleLine(&buffer, 0, 3, 31, 3, 0x2000 | 2);
    const std::vector<int> xs = Row(3, 4);
    EXPECT_EQ(xs.size(), 16u);
    // Counted from the end: remaining steps 2, 3, 6, 7 (mod 8) are drawn.
    for (int x : xs)
        EXPECT_TRUE(((31 - x) & 7) == 2 || ((31 - x) & 7) == 3 || ((31 - x) & 7) == 6 || ((31 - x) & 7) == 7) << x;
}

TEST_F(NibbleTest, ExclusiveOrTwiceIsTheIdentity)
{
    NibbleLine(&buffer, 1, 1, 30, 9, 1);
    NibblePoint(&buffer, 4, 4, 0);
    const std::vector<uint8_t> before = Snapshot();
    // The point at (4, 4) is already set in layer 0, so the first round switches it off and the
    // second has to bring it back.
    for (int k = 0; k < 2; ++k) {
        NibbleLine(&buffer, 0, 15, 31, 0, 0x4000 | 1);
        NibbleLine(&buffer, 1, 1, 30, 9, 0x4000 | 2);
        NibblePoint(&buffer, 4, 4, 0x4000);
    }
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(NibbleTest, ClearRemovesOnlyTheMaskedLayers)
{
    NibblePoint(&buffer, 7, 7, 0);
    NibblePoint(&buffer, 7, 7, 1);
    NibblePoint(&buffer, 8, 7, 2);
    EXPECT_EQ(NibbleAt(&buffer, 7, 7), 3);
    // Masks have one bit per layer: 2 stands for layer 1, and the 5 below for layers 0 and 2
    // together.
    NibbleClear(&buffer, 2);
    EXPECT_EQ(NibbleAt(&buffer, 7, 7), 1) << "layer 0 stays";
    EXPECT_EQ(NibbleAt(&buffer, 8, 7), 4);
    NibbleClear(&buffer, 5);
    EXPECT_EQ(Count(1) + Count(2) + Count(4), 0);
}

// A view's worth of pixels (cleared on every core) against clearing each
// nibble alone, for every mask.
TEST(Nibble, LargeClearsKeepTheOtherLayers)
{
    model::Pool pool;
    NibbleBuffer b;
    ASSERT_EQ(NibbleAlloc(&b, &pool, 1024, 600), 1);
    const size_t bytes = 1024 * 600 / 2;
    std::srand(77);
    for (int32_t mask = 0; mask < 8; ++mask) {
        // Filled anew for each mask, since the clear before took bits away. Random bytes also set
        // the top bit of nibbles, which no mask from 0 to 7 covers and which has to survive.
        for (size_t i = 0; i < bytes; ++i)
            b.pixels[i] = static_cast<uint8_t>(std::rand());
        std::vector<uint8_t> expected(b.pixels, b.pixels + bytes);
        // The mask applies to both nibbles of a byte: 5 becomes 0x55, so the bits of 0xaa are
        // kept.
        for (uint8_t& byte : expected)
            byte &= static_cast<uint8_t>(~(mask << 4 | mask));
        NibbleClear(&b, mask);
        ASSERT_EQ(std::vector<uint8_t>(b.pixels, b.pixels + bytes), expected) << "mask " << mask;
    }
    NibbleFree(&b, &pool);
}

TEST_F(NibbleTest, NothingIsWrittenOutsideTheBuffer)
{
    const std::vector<uint8_t> before = Snapshot();
    NibblePoint(&buffer, -1, 0, 0);
    NibblePoint(&buffer, 32, 0, 0);
    NibblePoint(&buffer, 0, 16, 0);
    // One end outside drops the whole line instead of cutting it at the edge, so pixels 0 to 10 of
    // row 2 stay clear.
    NibbleLine(&buffer, -5, 2, 10, 2, 0);
    NibbleLine(&buffer, 0, 0, 5, 5, 3);  // no layer 3
    EXPECT_EQ(Snapshot(), before);
    model::Wire wire{};
    int16_t segments[] = {0, 0, 31, 15, 31, 0, 0, 15};
    wire.segments = segments;
    wire.segmentCount = 2;
    NibbleSegments(&buffer, &wire, 1);
    // Each diagonal sets one pixel in each of the 32 columns, and a count of 64 means that they
    // share none.
    EXPECT_EQ(Count(2), 64);
}

// The lines of the buffer against a plain Bresenham that sets one pixel at a
// time through NibblePoint, over seeded random lines and draw codes.
TEST_F(NibbleTest, LinesMatchAPixelByPixelWalk)
{
    model::Pool pool2;
    NibbleBuffer expected;
    ASSERT_EQ(NibbleAlloc(&expected, &pool2, 32, 16), 1);
    std::srand(1234);
    const int32_t codes[] = {0, 1, 2, 0x2000, 0x2001, 0x4002, 0x6000, 0x6001};
    for (int n = 0; n < 2000; ++n) {
        int32_t x0 = std::rand() % 32, y0 = std::rand() % 16, x1 = std::rand() % 32, y1 = std::rand() % 16;
        const int32_t code = codes[std::rand() % 8];
        NibbleLine(&buffer, x0, y0, x1, y1, code);
        // The walk goes from left to right. Direction matters, because it settles how ties round
        // and from which end the dots are counted.
        if (x1 < x0)
            std::swap(x0, x1), std::swap(y0, y1);
        const int32_t dx = x1 - x0, dy = std::abs(y1 - y0), sy = y1 > y0 ? 1 : -1;
        const bool steep = dy > dx;
        const int32_t major = steep ? dy : dx, minor = steep ? dx : dy;
        // Take (0, 0) to (4, 2): major is 4, minor 2, and error starts at 2. It falls to 0 and
        // then to -2, where y steps and error returns to 2. The pixels are (0, 0), (1, 0), (2, 1),
        // (3, 1) and (4, 2).
        int32_t x = x0, y = y0, error = major / 2;
        for (int32_t remaining = major; remaining >= 0; --remaining) {
            // 0xcc has bits 2, 3, 6 and 7 set, the remaining steps that a dotted line draws. As
            // the choice is made here, 0x2000 is masked off and NibblePoint gets just the layer
            // and the exclusive-or bit.
            if (!(code & 0x2000) || ((0xcc >> (remaining & 7)) & 1))
                NibblePoint(&expected, x, y, code & 0x4007);
            error -= minor;
            if (error < 0) {
                error += major;
                (steep ? x : y) += steep ? 1 : sy;
            }
            (steep ? y : x) += steep ? sy : 1;
        }
        // Both buffers lose the same layers now and then, so they do not fill up and hide later
        // differences.
        if (n % 97 == 0)
            NibbleClear(&buffer, n % 8), NibbleClear(&expected, n % 8);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(NibbleAt(&buffer, x, y), NibbleAt(&expected, x, y)) << x << "," << y;
    // Two blank buffers would match as well, and this rules them out.
    EXPECT_GT(Count(7), 0);
    NibbleFree(&expected, &pool2);
}

// A wire's segments, many repeated forwards and backwards, against drawing each
// segment as a line: the same pixels in every draw code, exclusive-or and
// dotted ones included.
TEST_F(NibbleTest, SegmentsMatchTheirLinesDrawnOneByOne)
{
    model::Pool pool2;
    NibbleBuffer expected;
    ASSERT_EQ(NibbleAlloc(&expected, &pool2, 32, 16), 1);
    std::srand(99);
    const int32_t codes[] = {0, 1, 2, 0x2001, 0x4000, 0x4002, 0x6001};
    for (int32_t code : codes) {
        std::vector<int16_t> segments;
        for (int n = 0; n < 300; ++n) {
            const size_t have = segments.size() / 4;
            // About half of the segments repeat an earlier one, and half of those run backwards,
            // where (k + 2) % 4 puts the second end first. Under exclusive-or a repeat undoes the
            // drawing before it, so repeats cannot simply be skipped.
            if (have && std::rand() % 2) {
                const int16_t* s = &segments[4 * (std::rand() % have)];
                // Copied first, because push_back may move the vector's storage and leave s
                // pointing at freed memory.
                const int16_t again[4] = {s[0], s[1], s[2], s[3]};
                const bool reverse = std::rand() % 2;
                for (int k = 0; k < 4; ++k)
                    segments.push_back(again[reverse ? (k + 2) % 4 : k]);
            } else {
                for (int k = 0; k < 4; ++k)
                    segments.push_back(static_cast<int16_t>(k % 2 ? std::rand() % 16 : std::rand() % 32));
            }
        }
        model::Wire wire{};
        wire.segments = segments.data();
        wire.segmentCount = static_cast<int32_t>(segments.size() / 4);
        // Nothing is cleared between codes, so each list is drawn over what the earlier ones left.
        NibbleSegments(&buffer, &wire, code);
        for (size_t i = 0; i < segments.size(); i += 4)
            NibbleLine(&expected, segments[i], segments[i + 1], segments[i + 2], segments[i + 3], code);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(NibbleAt(&buffer, x, y), NibbleAt(&expected, x, y)) << code << " at " << x << "," << y;
    }
    EXPECT_GT(Count(7), 0);
    NibbleFree(&expected, &pool2);
}

// Enough seeded segments to be drawn on every core, against each drawn as a
// line on its own, byte for byte, over three drawings into the same buffer
// (the pieces' own buffers must come back clear): every slope, long lines
// and short ones, ends on and beyond the edges, lists of different codes
// overlapping what is already there; with an exclusive-or list among them
// (drawn in order on this thread) as well.
TEST(NibbleSpread, SegmentListsSetTheBytesOfTheirLinesOneByOne)
{
    const struct {
        int32_t width, height, longest;
        std::vector<int32_t> codes;
    } cases[] = {
        {64, 16, 64, {0, 1, 0x2002, 0x2000, 2}},
        {320, 200, 400, {0, 0x2001, 2, 1, 0x2002, 0}},
        {96, 600, 40, {1, 0, 0x4002, 0x2000, 0x6001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        model::Pool pool;
        NibbleBuffer spread, single;
        ASSERT_EQ(NibbleAlloc(&spread, &pool, c.width, c.height), 1);
        ASSERT_EQ(NibbleAlloc(&single, &pool, c.width, c.height), 1);
        std::srand(c.width * 7 + c.height);
        auto coordinate = [](int32_t extent) {
            const int32_t r = std::rand() % 20;
            // An end beyond an edge (the segment is dropped), on an edge, or inside.
            return static_cast<int16_t>(r == 0 ? -1 - std::rand() % 5
                                        : r == 1 ? extent + std::rand() % 5
                                        : r == 2 ? 0
                                        : r == 3 ? extent - 1
                                                 : std::rand() % extent);
        };
        auto near = [&](int16_t v, int32_t extent) {
            // With a longest of 64 the reach is 9, so the second end lies up to 9 pixels away on
            // each axis. The clamp keeps it inside, so for a short line only the first end can
            // fall outside.
            const int32_t reach = c.longest / 8 + 1;
            return static_cast<int16_t>(std::clamp(v + std::rand() % (2 * reach + 1) - reach, 0, extent - 1));
        };
        const size_t bytes = static_cast<size_t>(c.width) * c.height / 2;
        for (int drawing = 0; drawing < 3; ++drawing) {
            // Just one layer is cleared before each drawing, so the new segments meet what the
            // other layers still hold.
            NibbleClear(&spread, 1 << drawing);
            NibbleClear(&single, 1 << drawing);
            std::vector<std::vector<int16_t>> segments(c.codes.size());
            // Each list gets a little over a third of kNibbleSpreadWork, so the five or six lists
            // of a case pass that amount together.
            for (auto& list : segments)
                for (int64_t n = 0; n < kNibbleSpreadWork / 3 + 100; ++n) {
                    const int16_t x0 = coordinate(c.width), y0 = coordinate(c.height);
                    // Mostly short lines near the first end, some across the buffer.
                    const bool across = std::rand() % 8 == 0;
                    const int16_t x1 = across ? coordinate(c.width) : near(x0, c.width);
                    const int16_t y1 = across ? coordinate(c.height) : near(y0, c.height);
                    list.insert(list.end(), {x0, y0, x1, y1});
                }
            std::vector<NibbleSegmentList> lists;
            // The entries only point into the segment vectors, which therefore must not grow until
            // both drawings are done.
            for (size_t i = 0; i < segments.size(); ++i)
                lists.push_back({segments[i].data(), static_cast<int32_t>(segments[i].size() / 4), c.codes[i]});
            NibbleSegmentLists(&spread, lists.data(), lists.size());
            for (const NibbleSegmentList& l : lists)
                for (int32_t i = 0; i < l.count; ++i) {
                    const int16_t* s = l.segments + 4 * i;
                    NibbleLine(&single, s[0], s[1], s[2], s[3], l.code);
                }
            ASSERT_EQ(std::vector<uint8_t>(spread.pixels, spread.pixels + bytes),
                      std::vector<uint8_t>(single.pixels, single.pixels + bytes))
                << "drawing " << drawing;
        }
        int32_t layers = 0;
        for (size_t i = 0; i < bytes; ++i)
            layers |= spread.pixels[i];
        EXPECT_EQ(layers, 0x77) << "every layer drawn in both nibbles";
        NibbleFree(&spread, &pool);
        NibbleFree(&single, &pool);
    }
}
