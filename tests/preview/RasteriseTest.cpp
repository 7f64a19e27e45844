// Exact pixel sets of the rasterisers on small displays: the half-open row and
// column rules, clipping, the depth tie, texel wrapping and the line rules.
#include <algorithm>
#include <chrono>
#include <climits>
#include <random>
#include <vector>

#include "PreviewFixture.h"
#include "preview/Rasterise.h"
#include "preview/Renderer.h"

using namespace preview;
using previewtest::PixelSet;

namespace {

class Rasterise : public previewtest::PreviewTest {};

constexpr uint32_t kWhite = 0xffffff;

struct TriangleCase {
    const char* name;
    float p[3][2];
    PixelSet expected;
};

PixelSet Rows(std::initializer_list<std::pair<int32_t, std::pair<int32_t, int32_t>>> rows)
{
    PixelSet s;
    for (auto& [y, span] : rows)
        for (int32_t x = span.first; x <= span.second; ++x)
            s.insert({x, y});
    return s;
}

} // namespace

TEST_F(Rasterise, TriangleCoverageIsHalfOpen)
{
    const TriangleCase cases[] = {
        {"flat", {{0.5f, 2}, {3.5f, 2}, {6, 2}}, {}},
        {"lower edge flat: rows 1-3, row 1 columns 1-3",
         {{0.5f, 0.5f}, {3.5f, 0.5f}, {0.5f, 3.5f}},
         Rows({{1, {1, 3}}, {2, {1, 2}}, {3, {1, 1}}})},
        {"upper edge flat", {{0.5f, 3.5f}, {3.5f, 3.5f}, {0.5f, 0.5f}}, Rows({{1, {1, 1}}, {2, {1, 2}}, {3, {1, 3}}})},
        {"whole-number corners: rows above the lowest, columns right of the left edge",
         {{1, 1}, {5, 1}, {1, 5}},
         Rows({{2, {2, 4}}, {3, {2, 3}}, {4, {2, 2}}})},
        {"both halves", {{2, 0.5f}, {6.5f, 2.5f}, {2, 4.5f}}, Rows({{1, {3, 3}}, {2, {3, 5}}, {3, {3, 5}}, {4, {3, 3}}})},
        {"left of the display", {{-2.5f, 0.5f}, {3.5f, 0.5f}, {-2.5f, 6.5f}},
         Rows({{1, {0, 3}}, {2, {0, 2}}, {3, {0, 1}}, {4, {0, 0}}})},
        {"above the top", {{0.5f, 5.5f}, {3.5f, 5.5f}, {0.5f, 12.5f}}, Rows({{6, {1, 3}}, {7, {1, 2}}})},
    };
    for (const TriangleCase& tc : cases) {
        preview::ResetRenderer();
        diag::DisplayInfo* d = Bind(8, 8);
        const float depth[3] = {1, 1, 1};
        ZTriangle(tc.p, depth, 1, 1, 1);
        PixelSet expected;
        for (auto px : tc.expected)
            expected.insert(px);
        EXPECT_EQ(Lit(d), expected) << tc.name;
    }
}

TEST_F(Rasterise, SharedEdgesCoverEveryPixelOnce)
{
    // Random fans around a centre: a pixel drawn by one triangle at depth 1 is
    // never drawn again by a neighbour at depth 2, and the neighbours' pixels
    // are exactly those they cover alone.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.45f, 0.45f);
    diag::DisplayInfo* d = Bind(48, 48);
    for (int round = 0; round < 20; ++round) {
        const float cx = 24 + jitter(rng) * 4, cy = 24 + jitter(rng) * 4;
        const int n = 7;
        float ring[n][2];
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n + jitter(rng) * 0.5;
            ring[i][0] = float(cx + 20 * std::cos(a)), ring[i][1] = float(cy + 20 * std::sin(a));
        }
        size_t alone = 0;
        for (int i = 0; i < n; ++i) {
            const float p[3][2] = {{cx, cy}, {ring[i][0], ring[i][1]}, {ring[(i + 1) % n][0], ring[(i + 1) % n][1]}};
            preview::ResetRenderer();
            d = Bind(48, 48);
            const float depth[3] = {1, 1, 1};
            ZTriangle(p, depth, 1, 1, 1);
            alone += Lit(d).size();
        }
        preview::ResetRenderer();
        d = Bind(48, 48);
        for (int i = 0; i < n; ++i) {
            const float p[3][2] = {{cx, cy}, {ring[i][0], ring[i][1]}, {ring[(i + 1) % n][0], ring[(i + 1) % n][1]}};
            const float depth[3] = {float(1 + i), float(1 + i), float(1 + i)};
            ZTriangle(p, depth, 1, 1, 1);
        }
        EXPECT_EQ(Lit(d).size(), alone) << "round " << round;
    }
}

TEST_F(Rasterise, EqualDepthKeepsTheFirstTriangle)
{
    diag::DisplayInfo* d = Bind(8, 8);
    const float a[3][2] = {{0.5f, 0.5f}, {6.5f, 0.5f}, {0.5f, 6.5f}};
    const float b[3][2] = {{0.5f, 0.5f}, {6.5f, 0.5f}, {6.5f, 6.5f}};
    const float depth[3] = {2, 2, 2};
    ZTriangle(a, depth, 1, 0, 0);
    ZTriangle(b, depth, 0, 0, 1);
    EXPECT_EQ(At(d, 3, 2), 0xff0000u);  // in both: the first keeps it
    EXPECT_EQ(At(d, 6, 5), 0x0000ffu);  // only in the second
    // Nearer wins; the smooth spans test the same way.
    const float nearer[3] = {1, 1, 1};
    const float colours[3][3] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    GTriangle(b, depth, colours);
    EXPECT_EQ(At(d, 3, 2), 0xff0000u);
    GTriangle(b, nearer, colours);
    EXPECT_EQ(At(d, 3, 2), 0x00ff00u);
}

TEST_F(Rasterise, ChannelsAreTruncated)
{
    diag::DisplayInfo* d = Bind(4, 4);
    const float p[3][2] = {{0.5f, 0.5f}, {3.5f, 0.5f}, {0.5f, 3.5f}};
    const float depth[3] = {1, 1, 1};
    ZTriangle(p, depth, 0.5f, 1.0f, 0.0f);
    EXPECT_EQ(At(d, 1, 1), 0x7fff00u);
    // Smooth: the channel times 255, truncated per pixel.
    const float flat[3][3] = {{0.5f, 0.2f, 1}, {0.5f, 0.2f, 1}, {0.5f, 0.2f, 1}};
    const float nearer[3] = {0.5f, 0.5f, 0.5f};
    GTriangle(p, nearer, flat);
    EXPECT_EQ(At(d, 1, 1), 0x7f33ffu);
}

TEST_F(Rasterise, GouraudInterpolatesAlongTheRow)
{
    diag::DisplayInfo* d = Bind(12, 4);
    // Red rises from 0 at x = 0 to 1 at x = 10 along row 1.
    const float p[3][2] = {{0, 0.5f}, {10, 0.5f}, {0, 2.5f}};
    const float depth[3] = {1, 1, 1};
    const float colour[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    GTriangle(p, depth, colour);
    // Row 1 lies a quarter up: the right end is at x = 7.5 with red 0.75.
    for (int32_t x = 1; x <= 7; ++x)
        EXPECT_EQ(At(d, x, 1) >> 16, uint32_t(x / 10.0f * 255)) << x;
    EXPECT_EQ(At(d, 8, 1), 0u);
}

// A span that starts left of the display: its values at column 0 are those of
// the whole span there, not of its own first end.
TEST_F(Rasterise, ClippedSpansAdvanceTheirValuesToColumnZero)
{
    diag::DisplayInfo* d = Bind(12, 4);
    // Row 1 runs from x = -10 to x = 5; red (and s) rise by 1/20 a column from x = -10.
    const float p[3][2] = {{-10, 0.5f}, {10, 0.5f}, {-10, 2.5f}};
    const float depth[3] = {2, 2, 2};
    const float colour[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    GTriangle(p, depth, colour);
    for (int32_t x = 0; x <= 5; ++x)
        EXPECT_NEAR(double(At(d, x, 1) >> 16), (x + 10) / 20.0 * 255, 1) << x;
    EXPECT_EQ(At(d, 6, 1), 0u);
    model::Picture* texture = MakePicture(64, 1, [](int32_t x, int32_t) { return uint32_t(x + 1); });
    const ColorRecord none{};
    RndMaterial(d, &none, &none, &none, texture, 1);
    const float nearer[3] = {1, 1, 1};
    const float st[3][2] = {{0, 0}, {1, 0}, {0, 0}};
    TTriangle(p, nearer, st);
    // s = (x + 10) / 20: texel columns 35 at x = 1 (35.2) and 41 at x = 3 (41.6).
    EXPECT_EQ(At(d, 1, 1), 36u);
    EXPECT_EQ(At(d, 3, 1), 42u);
}

TEST_F(Rasterise, TexelColumnsWrapForNegativeS)
{
    diag::DisplayInfo* d = Bind(4, 4);
    model::Picture* texture = MakePicture(64, 2, [](int32_t x, int32_t y) { return uint32_t(0x010000 * (y + 1) + x); });
    const ColorRecord none{};
    RndMaterial(d, &none, &none, &none, texture, 1);
    const float p[3][2] = {{0.5f, 0.5f}, {3.5f, 0.5f}, {0.5f, 3.5f}};
    struct {
        float s, t;
        uint32_t texel;
    } cases[] = {
        {-0.01f, 0, 0x010000},       // -0.64 truncates to column 0
        {-0.02f, 0, 0x010000 + 63},  // -1.28 gives -1: the last column
        {1.0f, 0, 0x010000},         // 64 wraps to column 0
        {-1.0f, 0, 0x010000},        // -64: a whole turn back
        {0.5f, 0.75f, 0x020000 + 32},
        {0.5f, -0.25f, 0x010000 + 32},  // row -0.5 truncates to 0
        {0.5f, -0.5f, 0x020000 + 32},   // row -1 wraps to the last row
        {3e9f / 64, 0, 0x010000 + 63},  // beyond the int range: clamped to 2^31 - 1, then wrapped
    };
    float z = 100;
    for (auto& c : cases) {
        const float depth[3] = {z, z, z};
        z -= 1;
        const float st[3][2] = {{c.s, c.t}, {c.s, c.t}, {c.s, c.t}};
        TTriangle(p, depth, st);
        EXPECT_EQ(At(d, 1, 1), c.texel) << c.s << ", " << c.t;
    }
    EXPECT_EQ(texture->width, 64);
}

TEST_F(Rasterise, HugeRowsFinishAtOnce)
{
    diag::DisplayInfo* d = Bind(16, 16);
    const float p[3][2] = {{0.5f, 0.5f}, {8.5f, 0.5f}, {0.5f, 1e9f}};
    const float q[3][2] = {{-2e9f, -1e9f}, {2e9f, -1e9f}, {0, 2e9f}};
    const float depth[3] = {1, 1, 1};
    const float colour[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const auto start = std::chrono::steady_clock::now();
    ZTriangle(p, depth, 1, 1, 1);
    EXPECT_EQ(Lit(d).size(), 15u * 8u);  // rows 1-15, columns 1-8 (the slope is tiny)
    GTriangle(q, depth, colour);
    EXPECT_EQ(Lit(d).size(), 256u);
    const float line[2][2] = {{-3e9f, 2}, {3e9f, 2}};
    ZLine(line[0], line[1], 1, 0, 0);
    EXPECT_EQ(WithColour(d, 0xff0000).size(), 16u);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
}

TEST_F(Rasterise, LineRules)
{
    struct LineCase {
        const char* name;
        float a[2], b[2];
        PixelSet expected;
    } cases[] = {
        {"a point on whole numbers", {2, 3}, {2, 3}, {{2, 3}}},
        {"a point between pixels", {2.2f, 3.4f}, {2.2f, 3.4f}, {}},
        {"x-major, midway takes the lower y", {0.5f, 0}, {3.5f, 1}, {{1, 0}, {2, 0}, {3, 1}}},
        {"the same line drawn backwards", {3.5f, 1}, {0.5f, 0}, {{1, 0}, {2, 0}, {3, 1}}},
        {"y-major, midway takes the higher x", {0, 0.5f}, {1, 3.5f}, {{0, 1}, {1, 2}, {1, 3}}},
        {"no whole number on the major axis", {2.2f, 0}, {2.8f, 0.1f}, {}},
        {"whole end points are included", {1, 1}, {4, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"a diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"clipped at the display", {-2, 6}, {9, 6}, {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}}},
    };
    for (const LineCase& lc : cases) {
        preview::ResetRenderer();
        diag::DisplayInfo* d = Bind(8, 8);
        ZLine(lc.a, lc.b, 1, 1, 1);
        EXPECT_EQ(Lit(d), lc.expected) << lc.name;
    }
}

TEST_F(Rasterise, FillsAndTheCursorFlipRows)
{
    diag::DisplayInfo* d = Bind(5, 3);
    RndFillColour(0x1234, 0x5678, 0x9abc);
    EXPECT_EQ(WithColour(d, 0x12569a).size(), 15u);
    RndMoveTo(1, 0);  // screen row 0 is the display's bottom row
    RndPutPixel(kWhite);
    RndSkip();
    RndPutPixel(kWhite);
    EXPECT_EQ(d->pixels[2 * 5 + 1], kWhite);
    EXPECT_EQ(d->pixels[2 * 5 + 3], kWhite);
    EXPECT_EQ(WithColour(d, kWhite), (PixelSet{{1, 0}, {3, 0}}));
    // A row outside the display writes nothing, above or below it.
    const std::vector<uint32_t> before(d->pixels, d->pixels + 15);
    for (int32_t y : {3, -1, INT32_MIN, INT32_MAX}) {
        RndMoveTo(0, y);
        RndPutPixel(kWhite);
        EXPECT_FALSE(d->outputRow >= 0 && d->outputRow < 3) << y;
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), d->pixels));
    // A picture of 10 x 6 stretched over 5 x 3: every second column and row.
    model::Picture* picture = MakePicture(10, 6, [](int32_t x, int32_t y) { return uint32_t(y << 8 | x); });
    RndFillImage(picture);
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t col = 0; col < 5; ++col)
            EXPECT_EQ(d->pixels[row * 5 + col], uint32_t((2 * row) << 8 | (2 * col)));
    // No picture: the background colour instead.
    RndFillImage(nullptr);
    EXPECT_EQ(WithColour(d, 0x4c00cc).size(), 15u);
}

TEST_F(Rasterise, FacingHelpers)
{
    const float p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0};
    float n[3];
    RndTriNormal(p0, p1, p2, n);
    EXPECT_EQ(n[2], 1.0f);
    const float above[3] = {0, 0, 5}, below[3] = {0, 0, -5};
    EXPECT_EQ(RndFacesEye(p0, p1, p2, above), 1);
    EXPECT_EQ(RndFacesEye(p0, p1, p2, below), 0);
}
