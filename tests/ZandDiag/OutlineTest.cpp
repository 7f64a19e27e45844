// The glyph outline walk on records built here byte by byte, on damaged
// buffers, and on the real glyphs of an installed face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "DiagFixture.h"
#include "ZandDiag/FontOutline.h"
#include "ZandDiag/Requesters.h"

namespace {

using diagtest::DiagTest;

// 16.16 from whole units and a fraction word.
win::FIXED Fx(int value, uint16_t fract = 0) { return {fract, static_cast<int16_t>(value)}; }

// Native outline records, packed as GetGlyphOutlineA writes them.
class Outline {
public:
    // Starts a contour whose first point sits in the header itself. From here on, added records
    // count towards this header until Contour is called again.
    Outline& Contour(win::FIXED x, win::FIXED y)
    {
        // Kept as an offset and not as a pointer, because a later insert may move the vector's
        // storage.
        header_ = bytes_.size();
        win::TTPOLYGONHEADER h{0, win::TT_POLYGON_TYPE, {x, y}};
        Append(&h, sizeof h);
        Patch();
        return *this;
    }
    Outline& Contour(int x, int y) { return Contour(Fx(x), Fx(y)); }
    // Writes one record: a type word, a count word, then the points at 8 bytes each. The count is
    // a 16-bit word, so a record holds at most 65535 points.
    Outline& Curve(win::WORD type, const std::vector<win::POINTFX>& points)
    {
        const win::WORD head[2] = {type, static_cast<win::WORD>(points.size())};
        Append(head, sizeof head);
        Append(points.data(), points.size() * sizeof(win::POINTFX));
        Patch();
        return *this;
    }
    Outline& Lines(const std::vector<std::pair<int, int>>& points) { return Curve(win::TT_PRIM_LINE, Whole(points)); }
    Outline& QSpline(const std::vector<std::pair<int, int>>& points) { return Curve(win::TT_PRIM_QSPLINE, Whole(points)); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    static std::vector<win::POINTFX> Whole(const std::vector<std::pair<int, int>>& points)
    {
        std::vector<win::POINTFX> out;
        for (auto [x, y] : points)
            out.push_back({Fx(x), Fx(y)});
        return out;
    }
    void Append(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void Patch()  // the open contour's size runs to the end
    {
        // The size includes the 16-byte header. A contour with one line record of three points
        // comes to 16 + 4 + 3 * 8 = 44 bytes.
        const uint32_t cb = static_cast<uint32_t>(bytes_.size() - header_);
        // The size is the header's first field, so it goes to the header's own offset. A byte copy
        // is used because header_ need not be a suitably aligned address for a 32-bit store.
        std::memcpy(bytes_.data() + header_, &cb, sizeof cb);
    }
    std::vector<uint8_t> bytes_;
    size_t header_ = 0;
};

// Runs the walk the way a caller must: first with no buffer to learn the number of points, then
// with a buffer of exactly that many x, y pairs. Both passes have to report the same points and
// contours.
std::vector<float> Walk(const Outline& o, int32_t* contours)
{
    const auto& b = o.Bytes();
    const int32_t n = diag::WalkGlyphOutline(b.data(), static_cast<uint32_t>(b.size()), nullptr, 0, contours);
    std::vector<float> points(2 * static_cast<size_t>(n));
    // A start value that is no possible count shows whether the second pass sets it.
    int32_t again = -1;
    EXPECT_EQ(diag::WalkGlyphOutline(b.data(), static_cast<uint32_t>(b.size()), points.data(), n, &again), n);
    EXPECT_EQ(again, *contours);
    return points;
}

TEST(GlyphOutlineWalk, ContoursOfLinesAreClosedOnceAndFollowOneAnother)
{
    // For the three-point quadratic, the curve passes through the middle of the two controls (4,8)
    // and (12,8), which is (8,8). Each of the two pieces gives its point at half way and its end:
    // (0 + 2 * 4 + 8) / 4 = 4 and (0 + 2 * 8 + 8) / 4 = 6 make (4,6), then (8,8). The second piece
    // gives (12,6) and (16,0) likewise, and the last pair closes the contour.
    const struct {
        const char* name;
        Outline outline;
        int32_t contours;
        // Flat x, y pairs, including the start of each contour and its closing point.
        std::vector<float> points;
    } cases[] = {
        {"open square gets its first point again",
         Outline().Contour(0, 0).Lines({{10, 0}, {10, 10}, {0, 10}}), 1,
         {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}},
        {"an outline already ending at its start gets no extra point",
         Outline().Contour(0, 0).Lines({{10, 0}, {10, 10}, {0, 0}}), 1,
         {0, 0, 10, 0, 10, 10, 0, 0}},
        {"two contours, the first closed before the second starts",
         Outline().Contour(0, 0).Lines({{4, 0}, {4, 4}}).Contour(1, 1).Lines({{2, 1}}).Lines({{2, 2}}), 2,
         {0, 0, 4, 0, 4, 4, 0, 0, 1, 1, 2, 1, 2, 2, 1, 1}},
        {"a quadratic record of three points is two pieces ending on its last point",
         Outline().Contour(0, 0).QSpline({{4, 8}, {12, 8}, {16, 0}}), 1,
         {0, 0, 4, 6, 8, 8, 12, 6, 16, 0, 0, 0}},
        {"a quadratic record of two points is one piece",
         Outline().Contour(0, 0).QSpline({{4, 8}, {8, 0}}).Lines({{0, 0}}), 1,
         {0, 0, 4, 4, 8, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        int32_t contours = -1;
        EXPECT_EQ(Walk(c.outline, &contours), c.points) << c.name;
        EXPECT_EQ(contours, c.contours) << c.name;
    }
}

TEST(GlyphOutlineWalk, LinePointsRoundAtHalfAndQuadraticControlsTruncate)
{
    // 0x7FFF of a unit stays down, 0x8000 goes up; -2.5 is value -3, fraction 0x8000.
    Outline o;
    // The start 1.5, -2.5 rounds to 2, -2, and the line point just under 5.5 and at 5.5 to 5 and
    // 6. In the quadratic record the value word is taken alone: just under 10 gives 9, and -6.5,
    // stored as -7 plus a half, gives -7. The last expected pair is the rounded start again.
    o.Contour(Fx(1, 0x8000), Fx(-3, 0x8000))
        .Curve(win::TT_PRIM_LINE, {{Fx(5, 0x7FFF), Fx(5, 0x8000)}})
        .Curve(win::TT_PRIM_QSPLINE, {{Fx(9, 0xFFFF), Fx(-7, 0x8000)}});
    int32_t contours = 0;
    const std::vector<float> expected = {2, -2, 5, 6, 9, -7, 2, -2};
    // The quadratic record of one point is a straight step to it.
    EXPECT_EQ(Walk(o, &contours), expected);
}

TEST(GlyphOutlineWalk, DamagedRecordsAreNeverReadPastAndBothPassesAgree)
{
    Outline o;
    // Two contours with both record kinds, 56 and 36 bytes long, so that cuts and damage can fall
    // in headers, record heads and points alike.
    o.Contour(0, 0).QSpline({{4, 8}, {12, 8}, {16, 0}}).Lines({{3, 3}}).Contour(5, 5).Lines({{6, 6}, {7, 5}});
    std::vector<uint8_t> bytes = o.Bytes();
    // Every prefix, copied to a block of its own size so that a read past it shows.
    for (size_t n = 0; n <= bytes.size(); ++n) {
        std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + n);
        int32_t contours = 0;
        const int32_t count = diag::WalkGlyphOutline(prefix.data(), static_cast<uint32_t>(n), nullptr, 0, &contours);
        ASSERT_GE(count, 0);
        // One pair more than the count is allocated and filled with a marker, so a write just
        // behind the last point changes it.
        std::vector<float> points(2 * static_cast<size_t>(count) + 2, -99.0f);
        EXPECT_EQ(diag::WalkGlyphOutline(prefix.data(), static_cast<uint32_t>(n), points.data(), count, &contours), count);
        EXPECT_EQ(points[2 * count], -99.0f) << "wrote past the count at prefix " << n;
    }
    // Sizes and counts that point outside the buffer, and a wrong record type.
    const struct {
        // Offsets into the first contour: 0 is its size, 4 its type, 16 the type of its first
        // record and 18 that record's point count. A size of 3 is smaller than the header it
        // stands in.
        size_t offset;
        uint32_t value;
        int bytes;
    } damage[] = {{0, 0xFFFFFFF0u, 4}, {0, 3, 4}, {4, 99, 4}, {18, 0xFFFF, 2}, {16, 3, 2}};
    // A fixed seed makes the damage below the same in each run, so a failing round can be
    // repeated.
    uint32_t state = 12345;
    for (const auto& d : damage) {
        std::vector<uint8_t> broken = bytes;
        // Copies the first d.bytes bytes of the value, which on a little-endian machine are its
        // low ones. The two-byte cases thus leave the neighbouring word alone.
        std::memcpy(broken.data() + d.offset, &d.value, d.bytes);
        int32_t contours = 0;
        const int32_t count = diag::WalkGlyphOutline(broken.data(), static_cast<uint32_t>(broken.size()), nullptr, 0, &contours);
        std::vector<float> points(2 * static_cast<size_t>(count));
        EXPECT_EQ(diag::WalkGlyphOutline(broken.data(), static_cast<uint32_t>(broken.size()), points.data(), count, &contours), count);
    }
    for (int round = 0; round < 200; ++round) {
        // Each round damages a fresh copy, so faults do not pile up from one round to the next;
        // the number sequence does go on.
        std::vector<uint8_t> mutated = bytes;
        for (int k = 0; k < 3; ++k) {
            state = state * 1103515245u + 12345u;
            // Position and new byte come from different bits of the same state. Three changes may
            // hit one place twice, or write the byte that was there.
            mutated[(state >> 8) % mutated.size()] = static_cast<uint8_t>(state >> 24);
        }
        int32_t contours = 0;
        const int32_t count = diag::WalkGlyphOutline(mutated.data(), static_cast<uint32_t>(mutated.size()), nullptr, 0, &contours);
        std::vector<float> points(2 * static_cast<size_t>(count));
        EXPECT_EQ(diag::WalkGlyphOutline(mutated.data(), static_cast<uint32_t>(mutated.size()), points.data(), count, &contours), count);
    }
    // A smaller capacity is respected.
    float few[4] = {0, 0, 0, 0};
    // The capacity counts points, so 1 allows two floats. The result is still the full number: 7
    // for the first contour (start, four from the curve, one line point, closing point) and 4 for
    // the second.
    EXPECT_EQ(diag::WalkGlyphOutline(bytes.data(), static_cast<uint32_t>(bytes.size()), few, 1, nullptr), 11);
    // The first float behind the one permitted point has to stay as it was.
    EXPECT_EQ(few[2], 0.0f);
}

class FontOutlineTest : public DiagTest {};

// Contours of a glyph: runs that end where a point equals the run's first.
int CountClosedContours(const diag::FontOutline& g)
{
    int contours = 0;
    for (int32_t i = 0; i < g.pointCount;) {
        const float fx = g.points[2 * i], fy = g.points[2 * i + 1];
        // The search starts behind the run's first point, which would otherwise match itself.
        int32_t j = i + 1;
        // Exact comparison is wanted here: the closing point repeats the first one. A contour that
        // touched its start on the way would be counted as two.
        while (j < g.pointCount && (g.points[2 * j] != fx || g.points[2 * j + 1] != fy))
            ++j;
        if (j == g.pointCount)
            return -1;  // an unclosed contour
        ++contours;
        // The closing point belongs to the finished run, so the next run starts one behind it.
        i = j + 1;
    }
    return contours;
}

TEST_F(FontOutlineTest, RealGlyphsGiveClosedContoursInFontUnits)
{
    diag::DisplayInfo* app = diag::HDisplay(0, 0, nullptr);
    ASSERT_NE(app, nullptr);
    win::LOGFONTA lf{};
    lf.lfHeight = 100;
    std::strcpy(lf.lfFaceName, "Arial");
    win::HFONT font = win::CreateFontIndirectA(&lf);
    ASSERT_NE(font, nullptr);
    win::PAINTSTRUCT ps;
    win::HDC dc = win::BeginPaint(app->window, &ps);
    ASSERT_NE(dc, nullptr);
    diag::FontOutlineSet* set = diag::ReadFontOutlines(dc, font, 100, diag::FontPool());
    // Painting is ended before the result is asserted, so a failed read does not return from the
    // test with the paint still open.
    win::EndPaint(app->window, &ps);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->fontHeight, 100);

    // The set is indexed by character code less 32, so the space is entry 0 and 'O', code 79, is
    // entry 47. A glyph without an outline is a valid entry with null points and zero counts, not
    // a failure of the set.
    const diag::FontOutline& space = set->glyphs[' ' - 32];
    EXPECT_EQ(space.points, nullptr);
    EXPECT_EQ(space.pointCount, 0);
    EXPECT_EQ(space.contourCount, 0);
    const struct {
        char ch;
        // Holes count as contours of their own: 'O' has an outer and an inner one, 'B' and '8'
        // have two holes, and 'i' has its dot and its stem.
        int contours;
    } glyphs[] = {{'O', 2}, {'B', 3}, {'8', 3}, {'i', 2}, {'l', 1}, {'T', 1}};
    for (const auto& g : glyphs) {
        const diag::FontOutline& o = set->glyphs[g.ch - 32];
        // The stored count is held against one worked out from the points alone, so an error in
        // either shows.
        EXPECT_EQ(o.contourCount, g.contours) << g.ch;
        EXPECT_EQ(CountClosedContours(o), g.contours) << g.ch;
        // Inside the em box of a 100-unit font, y up from the baseline.
        float top = -1000, bottom = 1000;
        for (int32_t i = 0; i < o.pointCount; ++i) {
            top = std::max(top, o.points[2 * i + 1]);
            bottom = std::min(bottom, o.points[2 * i + 1]);
        }
        // The y values sit at odd indexes. All six glyphs are taller than 40 of the font's 100
        // units, which would fail if y ran downwards.
        EXPECT_GT(top, 40) << g.ch;
        EXPECT_LT(top, 100) << g.ch;
        EXPECT_GE(bottom, -4) << g.ch;  // round glyphs overshoot the baseline a little
    }
    EXPECT_EQ(diag::FreeFontOutlineSet(set), 1);
    // A null set is accepted and reported as 0, in contrast to the 1 for a set that was freed.
    EXPECT_EQ(diag::FreeFontOutlineSet(nullptr), 0);
    win::DeleteObject(font);
    diag::CloseHDisplay(app);
}

} // namespace
