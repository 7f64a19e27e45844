// Glyph fixtures built here (a square with a hole, long and short edges, two
// letters, blanks and bytes outside the glyph table) and the real glyphs of
// the views' outline font and of an installed face.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ZandDiag/Display.h"
#include "ZandDiag/FontOutline.h"
#include "ZandDiag/Requesters.h"
#include "convert/TextObject.h"
#include "model/Constructors.h"
#include "platform/Gdi.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/kernel/Arena.h"

namespace {

using convert::TriangulateGlyph;

// A glyph set with the given contours (closed here by a copy of the first
// point) on character index, font height 100.
struct GlyphSet {
    diag::FontOutlineSet set{};
    std::vector<float> points[diag::kOutlineChars];

    void Put(int index, const std::vector<std::vector<std::pair<float, float>>>& contours)
    {
        std::vector<float>& p = points[index];
        for (const auto& c : contours) {
            for (auto [x, y] : c)
                p.push_back(x), p.push_back(y);
            p.push_back(c[0].first), p.push_back(c[0].second);
        }
        set.glyphs[index] = {p.data(), static_cast<int32_t>(p.size() / 2), static_cast<int32_t>(contours.size())};
    }
    GlyphSet() { set.fontHeight = 100; }
};

const std::vector<std::pair<float, float>> kOuter = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
const std::vector<std::pair<float, float>> kHole = {{20, 20}, {20, 40}, {40, 40}, {40, 20}};

struct Kept {
    int32_t count = 0, points = 0;
    int32_t* tris = nullptr;
    float *xs = nullptr, *ys = nullptr;
    double Area() const
    {
        double a = 0;
        for (int32_t t = 0; t < count; ++t) {
            const int32_t i = tris[3 * t], j = tris[3 * t + 1], k = tris[3 * t + 2];
            a += ((xs[j] - xs[i]) * (ys[k] - ys[i]) - (xs[k] - xs[i]) * (ys[j] - ys[i])) / 2;
        }
        return a;
    }
};

Kept Triangulate(const diag::FontOutlineSet* set, model::Pool* pool, int index)
{
    Kept k;
    k.count = TriangulateGlyph(set, pool, &k.points, &k.tris, &k.xs, &k.ys, index);
    return k;
}

// Even-odd ray cast over the glyph's closed contours, independent of InsideContour.
bool EvenOdd(const diag::FontOutline& g, double x, double y)
{
    bool inside = false;
    for (int32_t i = 0, start = 0; i + 1 < g.pointCount; ++i) {
        const float *a = g.points + 2 * i, *b = a + 2;
        if (i > start && a[0] == g.points[2 * start] && a[1] == g.points[2 * start + 1]) {
            start = i + 1;  // a closed its contour; b opens the next
            continue;
        }
        if ((a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]))
            inside = !inside;
    }
    return inside;
}

bool InKept(const Kept& k, double x, double y)
{
    for (int32_t t = 0; t < k.count; ++t) {
        const int32_t v[3] = {k.tris[3 * t], k.tris[3 * t + 1], k.tris[3 * t + 2]};
        bool in = true;
        for (int e = 0; e < 3 && in; ++e) {
            const int32_t a = v[e], b = v[(e + 1) % 3];
            in = (k.xs[b] - k.xs[a]) * (y - k.ys[a]) - (k.ys[b] - k.ys[a]) * (x - k.xs[a]) <= 0;
        }
        if (in)
            return true;
    }
    return false;
}

// Share of grid samples over the glyph's box where the kept triangles and the
// even-odd rule disagree; all kept triangles must be clockwise.
double Mismatch(const diag::FontOutline& g, const Kept& k)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int32_t i = 0; i < g.pointCount; ++i) {
        x0 = std::min(x0, g.points[2 * i]), x1 = std::max(x1, g.points[2 * i]);
        y0 = std::min(y0, g.points[2 * i + 1]), y1 = std::max(y1, g.points[2 * i + 1]);
    }
    int bad = 0, inside = 0;
    for (double y = y0 + 0.37; y < y1; y += 1.5)
        for (double x = x0 + 0.41; x < x1; x += 1.5) {
            const bool expected = EvenOdd(g, x, y);
            inside += expected;
            bad += expected != InKept(k, x, y);
        }
    return inside ? static_cast<double>(bad) / inside : (k.count ? 1.0 : 0.0);
}

class TextObjectTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        model::MemFreeAll(&pool);
        model::MemFreeAll(&scratch);
    }
    model::Pool pool, scratch;
};

TEST_F(TextObjectTest, SplitContoursAndInsideContour)
{
    GlyphSet g;
    g.Put(0, {kOuter, kHole});
    const diag::FontOutline& o = g.set.glyphs[0];
    int32_t starts[12];
    ASSERT_EQ(convert::SplitContours(o.points, starts, 100, o.pointCount), 2);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 5);
    EXPECT_EQ(starts[2], 10);
    const struct {
        double x, y;
        int outer, hole;
    } cases[] = {{10, 10, 1, 0}, {30, 30, 1, 1}, {70, 30, 0, 0}, {30, -5, 0, 0}, {59.9, 59.9, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(convert::InsideContour(o.points, c.x, c.y, starts[0], starts[1]), c.outer) << c.x << "," << c.y;
        EXPECT_EQ(convert::InsideContour(o.points, c.x, c.y, starts[1], starts[2]), c.hole) << c.x << "," << c.y;
    }
}

TEST_F(TextObjectTest, SquareWithHoleKeepsNoTriangleInTheHole)
{
    GlyphSet g;
    g.Put(33, {kOuter, kHole});
    const Kept k = Triangulate(&g.set, &scratch, 33);
    ASSERT_GT(k.count, 0);
    EXPECT_NEAR(k.Area(), -(60.0 * 60 - 20 * 20), 1e-3);  // clockwise, the hole left out
    EXPECT_FALSE(InKept(k, 30, 30));
    EXPECT_TRUE(InKept(k, 10, 50));
    EXPECT_EQ(Mismatch(g.set.glyphs[33], k), 0);
}

// Edges of 60 (L = 3600), 30 (900) and 20 (400) hundredths of the font
// height get four, two and no inner points.
TEST_F(TextObjectTest, LongEdgesGetInnerPoints)
{
    const struct {
        float side;
        int32_t points;
    } cases[] = {{60, 4 * 5}, {34, 4 * 3}, {30, 4 * 3}, {24, 4}, {20, 4}};
    for (const auto& c : cases) {
        GlyphSet g;
        g.Put(1, {{{0, 0}, {c.side, 0}, {c.side, c.side}, {0, c.side}}});
        const Kept k = Triangulate(&g.set, &scratch, 1);
        EXPECT_EQ(k.points, c.points) << "side " << c.side;
        EXPECT_NEAR(k.Area(), -c.side * c.side, 1e-3) << "side " << c.side;
    }
}

TEST_F(TextObjectTest, LetterHasWallsPerContourAndTwoCaps)
{
    GlyphSet g;
    g.Put('O' - 32, {kOuter, kHole});
    model::ObjectNode* letter = convert::BuildLetter(&g.set, &pool, 7, 2, 'O');
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->kind, model::kClassObject | 2);
    EXPECT_STREQ(letter->name, "O");
    std::vector<model::TriangleMesh*> meshes;
    for (model::Node* n = letter->shapes.first; n; n = n->next)
        meshes.push_back(static_cast<model::TriangleMesh*>(n));
    ASSERT_EQ(meshes.size(), 4u);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(meshes[w]->vertexCount, 8);
        EXPECT_EQ(meshes[w]->triangleCount, 8);
        EXPECT_EQ(meshes[w]->gridColumns, 4);
        EXPECT_EQ(meshes[w]->gridRows, 1);
    }
    const auto* wall = model::At<model::MeshVertex>(meshes[0], model::kMeshVerticesOffset);
    EXPECT_EQ(wall[0].position.x, 7);
    EXPECT_EQ(wall[3].position.x, 67);
    EXPECT_EQ(wall[3].position.y, 50);
    EXPECT_EQ(wall[3].position.z, 0);
    for (int c = 2; c < 4; ++c) {
        EXPECT_EQ(meshes[c]->vertexCount, meshes[2]->vertexCount);
        EXPECT_EQ(meshes[c]->triangleCount, meshes[2]->triangleCount);
        EXPECT_EQ(meshes[c]->gridColumns, 0);
        const auto* v = model::At<model::MeshVertex>(meshes[c], model::kMeshVerticesOffset);
        EXPECT_EQ(v[0].position.y, c == 2 ? 0 : 50);
    }
}

// A contour without its closing copy: the wall ends at the contour's end and
// never runs into the next contour.
TEST_F(TextObjectTest, WallStopsAtItsContourEnd)
{
    GlyphSet g;
    g.Put('I' - 32, {kOuter});
    std::vector<float>& p = g.points['I' - 32];
    p.resize(p.size() - 2);  // drop the closing point
    g.set.glyphs['I' - 32] = {p.data(), static_cast<int32_t>(p.size() / 2), 1};
    model::ObjectNode* letter = convert::BuildLetter(&g.set, &pool, 0, 1, 'I');
    ASSERT_NE(letter, nullptr);
    auto* wall = static_cast<model::TriangleMesh*>(letter->shapes.first.get());
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->gridColumns, 4);
    EXPECT_EQ(wall->vertexCount, 8);
}

// Short of memory a letter loses whole meshes: a wall per contour, or both caps
// (a front cap whose back cap failed is freed again), never one cap alone.
TEST_F(TextObjectTest, LettersShortOfMemoryKeepBothCapsOrNone)
{
    GlyphSet g;
    g.Put('O' - 32, {kOuter, kHole});
    bool wallsOnly = false, whole = false;
    for (size_t extra = 16; extra < 64 * 1024 && !whole; extra += 16) {  // a budget of 0 is none
        kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + extra);
        model::ObjectNode* letter = convert::BuildLetter(&g.set, &pool, 0, 1, 'O');
        kernel::ArenaSetBudget(0);
        int walls = 0, caps = 0;
        for (model::Node* n = letter ? letter->shapes.first.get() : nullptr; n; n = n->next)
            (static_cast<model::TriangleMesh*>(n)->gridRows == 1 ? walls : caps) += 1;
        size_t blocks = 0;
        for (const model::BlockHeader* b = pool.next; b; b = b->next)
            ++blocks;
        EXPECT_TRUE(caps == 0 || caps == 2) << extra;
        EXPECT_EQ(blocks, letter ? size_t(1 + walls + caps) : 0u) << extra;  // nothing left over in the pool
        wallsOnly |= letter && walls == 2 && caps == 0;
        whole = walls == 2 && caps == 2;
        model::MemFreeAll(&pool);
    }
    EXPECT_TRUE(wallsOnly);
    EXPECT_TRUE(whole);
}

TEST_F(TextObjectTest, TextAdvancesByTheFontHeightAndSkipsForeignBytes)
{
    GlyphSet g;
    g.Put('A' - 32, {kOuter});
    g.Put('B' - 32, {{{0, 0}, {10, 0}, {10, 10}}});
    g.set.fontHeight = -120;  // the advance is |font height|
    model::ObjectNode* text = model::AllocObject(&pool, 1, "A B");
    convert::BuildTextObject(&g.set, &pool, text, "A \x01\xc4" "B");
    std::vector<model::ObjectNode*> letters;
    for (model::Node* n = text->subObjects.first; n; n = n->next)
        letters.push_back(static_cast<model::ObjectNode*>(n));
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_STREQ(letters[0]->name, "A");
    EXPECT_STREQ(letters[1]->name, "B");
    EXPECT_EQ(letters[1]->kind, model::kClassObject | 2);
    auto* wall = static_cast<model::TriangleMesh*>(letters[1]->shapes.first.get());
    const auto* v = model::At<model::MeshVertex>(wall, model::kMeshVerticesOffset);
    EXPECT_EQ(v[0].position.x, 4 * 120);  // blank, two foreign bytes, then B
    convert::BuildTextObject(&g.set, &pool, text, "");
    EXPECT_EQ(text->subObjects.first->next->next.get(), nullptr);
}

TEST_F(TextObjectTest, OutlineFontGlyphsAreFilled)
{
    diag::FontOutlineSet* set = convert::OutlineFontSet(&pool);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->glyphs[0].pointCount, 0);
    EXPECT_EQ(set->glyphs[95].pointCount, 0);
    EXPECT_EQ(set->glyphs['B' - 32].contourCount, 3);
    // The caps follow the outline's edges (a triangle across a thin stroke
    // used to leave up to 7 % of a letter such as A or $ open between cap and
    // walls); what is left is below 1 % where collinear runs of points keep an
    // edge out of the triangulation.
    for (int i = 1; i < diag::kOutlineChars - 1; ++i) {
        const Kept k = Triangulate(set, &scratch, i);
        EXPECT_GT(k.count, 0) << static_cast<char>(i + 32);
        EXPECT_LT(Mismatch(set->glyphs[i], k), 0.01) << static_cast<char>(i + 32);
        model::MemFreeAll(&scratch);
    }
}

TEST_F(TextObjectTest, InstalledFaceGlyphsAreFilled)
{
    platform::ResetWindowSystem();
    ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
    diag::DisplayInfo* app = diag::HDisplay(0, 0, nullptr);
    ASSERT_NE(app, nullptr);
    win::LOGFONTA lf{};
    lf.lfHeight = 100;
    std::strcpy(lf.lfFaceName, "Arial");
    win::HFONT font = win::CreateFontIndirectA(&lf);
    win::PAINTSTRUCT ps;
    win::HDC dc = win::BeginPaint(app->window, &ps);
    diag::FontOutlineSet* set = diag::ReadFontOutlines(dc, font, 100, diag::FontPool());
    win::EndPaint(app->window, &ps);
    ASSERT_NE(set, nullptr);
    for (char c : std::string("AB08gi&%@Qe")) {
        const Kept k = Triangulate(set, &scratch, c - 32);
        EXPECT_GT(k.count, 0) << c;
        EXPECT_LT(Mismatch(set->glyphs[c - 32], k), 0.01) << c;
        model::MemFreeAll(&scratch);
    }
    model::ObjectNode* text = model::AllocObject(&pool, 1, "Ok");
    convert::BuildTextObject(set, &pool, text, "Ok");
    int letters = 0;
    for (model::Node* n = text->subObjects.first; n; n = n->next)
        ++letters;
    EXPECT_EQ(letters, 2);
    diag::FreeFontOutlineSet(set);
    win::DeleteObject(font);
    diag::CloseHDisplay(app);
    platform::ResetWindowSystem();
}

} // namespace
