/*
 * Checks marker lists and the rubber band by what they leave in memory and on the layers. The list
 * tests fill blocks through the public calls and then read entries and flags straight from the
 * blocks, because that is where a slot's kept selection can be seen. Drawing goes to a view that
 * records its calls, or to two real drivers whose layer 2 is read back pixel by pixel. A band runs
 * through start, moves and end in that order, with the same start and end arrays carrying it from
 * one call to the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "RecordingDriver.h"
#include "views/BitmapDriver.h"
#include "views/Markers.h"
#include "views/NibbleBuffer.h"
#include "views/NibbleDriver.h"

using namespace views;
using views_test::DrawCall;
using views_test::RecordingView;

namespace {

class MarkersTest : public testing::Test {
protected:
    void TearDown() override { MarkFree(&list); }
    // A failed assertion leaves only this helper, not the calling test, so the test runs on with a
    // marker missing. The kind is 0 for all markers added this way.
    void Add(int32_t x, int32_t y, double parameter, void* item = nullptr)
    {
        const int32_t p[2] = {x, y};
        ASSERT_EQ(MarkAdd(&list, p, item, 0, parameter), 1);
    }
    int32_t Blocks() const
    {
        int32_t n = 0;
        for (model::Node* b = list.blocks.first; b; b = b->next)
            ++n;
        return n;
    }
    MarkList list{};
};

} // namespace

TEST_F(MarkersTest, The129thMarkerOpensASecondBlock)
{
    for (int i = 0; i < 128; ++i)
        Add(i, 0, 1);
    EXPECT_EQ(Blocks(), 1);
    Add(500, 0, 1);
    EXPECT_EQ(Blocks(), 2);
    EXPECT_EQ(MarkCount(&list), 129);
    // A rectangle without height is enough, as the markers all lie at y 0 and the bounds count as
    // inside. It reaches x 1000, so the marker at 500 in the second block is selected too, and
    // both blocks hold flags before the clear.
    int32_t all[2] = {0, 0}, far[2] = {1000, 0};
    MarkSelectRect(&list, all, far);
    EXPECT_EQ(MarkClear(&list), 1);
    EXPECT_EQ(Blocks(), 1);
    EXPECT_EQ(MarkCount(&list), 0);
    auto* first = static_cast<MarkBlock*>(list.blocks.first.get());
    // Looks at the whole array, since the used part is now empty. A flag left in an unused slot
    // would come back with the next marker put there.
    for (const MarkEntry& e : first->entries)
        EXPECT_EQ(e.flags, 0);
    MarkList empty{};
    EXPECT_EQ(MarkClear(&empty), 0);
}

// Markers added at once against the same added one by one: after a part of
// a block and over rewound blocks whose flags stay, enough to be filled on
// every core, then a few more one by one after them.
TEST(MarkAddMany, FillsTheSlotsMarkAddWouldTake)
{
    // Both lists get the same history first: three full blocks and five markers, all selected,
    // then a rewind and one new marker. Slot 0 is then taken, so the bulk add has to start inside
    // a block, and the slots after it still carry old flags.
    MarkList many{}, single{};
    for (MarkList* list : {&many, &single}) {
        for (int32_t i = 0; i < 3 * kMarkBlockCapacity + 5; ++i) {
            const int32_t p[2] = {i, -i};
            ASSERT_EQ(MarkAdd(list, p, nullptr, 1, 0), 1);
        }
        int32_t a[2] = {0, -1000}, b[2] = {1000, 0};
        MarkSelectRect(list, a, b);
        MarkRewind(list);
        const int32_t p[2] = {7, 7};
        ASSERT_EQ(MarkAdd(list, p, nullptr, 2, 0.5), 1);
    }
    static int items[7];
    // Makes marker i from its index alone, so pieces filled in any order still agree with the list
    // built one by one. It leaves flags alone, because the old flags of the slots are part of the
    // comparison.
    auto marker = [](int32_t i, MarkEntry* e) {
        e->x = i % 321, e->y = i / 321, e->kind = i % 5, e->item = items + i % 7, e->parameter = i * 0.25f;
    };
    const int32_t count = static_cast<int32_t>(kNibbleSpreadWork) + 300;
    ASSERT_EQ(MarkAddMany(&many, count,
                          [&](int32_t first, int32_t n, MarkEntry* entries) {
                              for (int32_t i = 0; i < n; ++i)
                                  marker(first + i, &entries[i]);
                          }),
              1);
    for (int32_t i = 0; i < count; ++i) {
        MarkEntry e;
        marker(i, &e);
        const int32_t p[2] = {e.x, e.y};
        ASSERT_EQ(MarkAdd(&single, p, e.item, e.kind, e.parameter), 1);
    }
    // One more single add shows that the bulk add left the list ready to go on at the next free
    // slot.
    for (MarkList* list : {&many, &single}) {
        const int32_t p[2] = {9, 9};
        ASSERT_EQ(MarkAdd(list, p, nullptr, 3, 0), 1);
    }
    ASSERT_EQ(MarkCount(&many), MarkCount(&single));
    const model::Node* a = many.blocks.first;
    const model::Node* b = single.blocks.first;
    int32_t selected = 0;
    for (; a && b; a = a->next, b = b->next) {
        const auto* x = static_cast<const MarkBlock*>(a);
        const auto* y = static_cast<const MarkBlock*>(b);
        ASSERT_EQ(x->used, y->used);
        for (int32_t i = 0; i < x->used; ++i) {
            const MarkEntry &e = x->entries[i], &f = y->entries[i];
            ASSERT_EQ(std::make_tuple(e.x, e.y, e.kind, e.item, e.parameter, e.flags),
                      std::make_tuple(f.x, f.y, f.kind, f.item, f.parameter, f.flags));
            selected += (e.flags & kMarkSelected) != 0;
        }
    }
    // The loop stops at the end of the shorter chain, so a pointer left over means that one list
    // has more blocks.
    EXPECT_FALSE(a || b) << "as many blocks";
    EXPECT_EQ(selected, 3 * kMarkBlockCapacity + 5) << "flags of reused slots kept";
    MarkFree(&many);
    MarkFree(&single);
}

TEST_F(MarkersTest, FindPrefersTheSmallestParameterWithinTwoPixels)
{
    int a, b, c;
    Add(10, 10, 5.0, &a);
    Add(11, 12, 3.0, &b);
    const int32_t q[2] = {12, 11}, far[2] = {14, 10}, tie[2] = {40, 40};
    ASSERT_NE(MarkFind(&list, q), nullptr);
    EXPECT_EQ(MarkFind(&list, q)->item, &b);
    EXPECT_EQ(MarkFind(&list, far), nullptr) << "4 pixels away in x";
    // Both lie one pixel from (40, 40) with parameter 2, so a later marker has to be strictly
    // smaller to replace the one already found.
    Add(40, 41, 2.0, &a);
    Add(41, 40, 2.0, &c);
    EXPECT_EQ(MarkFind(&list, tie)->item, &a) << "the first of equal parameters";
    MarkList empty{};
    EXPECT_EQ(MarkFind(&empty, q), nullptr);
}

TEST_F(MarkersTest, SelectionSurvivesRewindAndToggles)
{
    Add(10, 50, 1);
    Add(30, 30, 1);
    Add(60, 60, 1);
    // Sorting each axis on its own turns these into (10, 10) and (50, 50), which puts the marker
    // at (10, 50) right on a corner.
    int32_t c1[2] = {50, 10}, c2[2] = {10, 50};
    MarkSelectRect(&list, c1, c2);
    EXPECT_EQ(c1[0], 10);  // corners put in order in place
    EXPECT_EQ(c2[1], 50);
    // Stays valid through the rewind below, which sets the count to 0 but leaves blocks and flags
    // where they are.
    auto* block = static_cast<MarkBlock*>(list.blocks.first.get());
    EXPECT_EQ(block->entries[0].flags, kMarkSelected) << "bounds are inside";
    EXPECT_EQ(block->entries[1].flags, kMarkSelected);
    EXPECT_EQ(block->entries[2].flags, 0);
    MarkRewind(&list);
    EXPECT_EQ(MarkCount(&list), 0);
    Add(12, 52, 1);
    EXPECT_EQ(block->entries[0].flags, kMarkSelected) << "re-added markers keep their selection";
    const int32_t p[2] = {12, 52};
    EXPECT_EQ(MarkToggle(&list, p)->flags, 0);
    EXPECT_EQ(MarkToggle(&list, p)->flags, kMarkSelected);
    int32_t d1[2] = {0, 0}, d2[2] = {100, 100};
    MarkDeselectRect(&list, d1, d2);
    EXPECT_EQ(block->entries[0].flags, 0);
}

TEST_F(MarkersTest, RemoveAtFillsHolesAndFreesTrailingBlocks)
{
    for (int i = 0; i < 130; ++i)
        Add(i % 2 ? 100 : 5, 5, i);
    const int32_t p[2] = {5, 5};
    // The even markers, 65 of them, go. The 65 odd ones fit in one block, but marker 129 lies in
    // the second, so it has to move into a hole in the first before the second can be freed.
    EXPECT_EQ(MarkRemoveAt(&list, p), 65);
    EXPECT_EQ(MarkCount(&list), 65);
    EXPECT_EQ(Blocks(), 1);
    EXPECT_EQ(MarkFind(&list, p), nullptr);
    int32_t none[2] = {0, 0};
    const int32_t at[2] = {100, 5};
    EXPECT_EQ(MarkFind(&list, at)->parameter, 1.0f);
    EXPECT_EQ(MarkAddInt(&list, none, 77, 3), 1);
    EXPECT_EQ(MarkCount(&list), 66);
}

TEST_F(MarkersTest, DrawUsesLayer2ForSelected)
{
    RecordingView rec(100, 100);
    Add(50, 50, 1);
    Add(0, 0, 1);  // at the corner: only the points inside the view are drawn
    static_cast<MarkBlock*>(list.blocks.first.get())->entries[0].flags = kMarkSelected;
    MarkDraw(rec.view(), &list);
    // A marker is a square of 5 by 5 points, of which the one at (0, 0) keeps 3 by 3. MarkDraw
    // puts both in layer 2, though only the first is selected.
    EXPECT_EQ(rec.Of(DrawCall::Point).size(), 25u + 9u);
    for (const DrawCall& c : rec.calls)
        EXPECT_EQ(c.code, 2);
    rec.calls.clear();
    MarkDrawSel(rec.view(), &list);
    int selected = 0;
    for (const DrawCall& c : rec.calls) {
        EXPECT_GE(c.x0, 0);
        selected += c.code == 2;
    }
    EXPECT_EQ(selected, 25);
}

TEST(RubberBand, DrawsAndErasesByExclusiveOr)
{
    // The view is 200 by 100 with its origin at (10, 20), and the band takes positions with that
    // origin included: (30, 40) becomes (20, 20) in the view, while (5, 30) falls to the left of
    // it.
    RecordingView rec(200, 100, 10, 20);
    int32_t start[2], end[2];
    const int32_t outside[2] = {5, 30};
    EXPECT_EQ(RubberStart(rec.view(), outside, start, end), 0);
    EXPECT_TRUE(rec.calls.empty());
    const int32_t a[2] = {30, 40}, b[2] = {80, 90}, c[2] = {500, 500};
    ASSERT_EQ(RubberStart(rec.view(), a, start, end), 1);
    EXPECT_EQ(start[0], 20);
    EXPECT_EQ(start[1], 20);
    RubberMove(rec.view(), b, start, end);
    EXPECT_EQ(end[0], 70);
    RubberMove(rec.view(), c, start, end);
    EXPECT_EQ(end[0], 199);  // clamped into the view
    EXPECT_EQ(end[1], 99);
    float c1[3], c2[3];
    RubberEnd(rec.view(), c, start, end, c1, c2, kViewCamera);
    // Every pixel toggled is toggled again: the band leaves nothing behind.
    std::map<std::pair<int, int>, int> toggles;
    // The counts cover the whole life of the band, so an odd one is a pixel that RubberEnd left
    // changed.
    for (const DrawCall& call : rec.Of(DrawCall::Point)) {
        EXPECT_EQ(call.code, kDrawXor | 2);
        ++toggles[{call.x0, call.y0}];
    }
    EXPECT_FALSE(toggles.empty());
    EXPECT_TRUE(rec.Of(DrawCall::Line).empty());
    for (const auto& [pixel, count] : toggles)
        EXPECT_EQ(count % 2, 0);
    for (const DrawCall& call : rec.Of(DrawCall::Clear))
        EXPECT_EQ(call.code, 0) << "nothing is cleared under the band";
    EXPECT_EQ(rec.Of(DrawCall::Show).size(), rec.Of(DrawCall::Clear).size());
    EXPECT_NEAR(c1[2], 0, 1e-6);
    EXPECT_NEAR(c2[2], 1, 1e-6);
}

TEST(RubberBand, EveryOutlinePixelIsToggledOnceByEitherDriver)
{
    using Pixels = std::set<std::pair<int, int>>;
    // Whether a pixel is set in layer 2, per driver.
    const struct {
        const char* name;
        ViewInfo* (*open)(int32_t, int32_t, int32_t, int32_t, win::HWND);
        // Each driver stores its layers in its own way and so brings its own reader: bit 4 of the
        // nibble, or a pixel of the layer's bitmap that is not white.
        bool (*on)(ViewInfo*, int, int);
    } drivers[] = {
        {"nibble", NibbleOpenView,
         [](ViewInfo* v, int x, int y) {
             return (NibbleAt(&static_cast<NibbleView*>(v->driverData)->buffer, x, y) & 4) != 0;
         }},
        {"bitmap", BitmapOpenView,
         [](ViewInfo* v, int x, int y) {
             return win::GetPixel(static_cast<BitmapView*>(v->driverData)->layers[2].dc, x, y) !=
                    win::RGB(255, 255, 255);
         }},
    };
    // What the layer shows with the band over it: each outline pixel toggled
    // once (the layer is empty there).
    auto with = [](Pixels under, int x0, int y0, int x1, int y1) {
        // The set takes each corner once, though a row and a column both reach it. A driver that
        // toggled a corner twice would lose it.
        for (int x = x0; x <= x1; ++x)
            under.insert({x, y0}), under.insert({x, y1});
        for (int y = y0; y <= y1; ++y)
            under.insert({x0, y}), under.insert({x1, y});
        return under;
    };
    for (const auto& driver : drivers) {
        SCOPED_TRACE(driver.name);
        ViewInfo* view = driver.open(0, 0, 64, 32, nullptr);
        ASSERT_NE(view, nullptr);
        auto layer2 = [&] {
            Pixels on;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x)
                    if (driver.on(view, x, y))
                        on.insert({x, y});
            return on;
        };
        DrawPoint(view, 60, 2, 2);  // stays as it is
        const Pixels before = layer2();
        int32_t start[2], end[2];
        // The second position lies up and left of the start, so the corners change roles. The
        // third shares x 20 with the start, and the two sides of the band fall together without
        // being allowed to cancel out.
        const int32_t a[2] = {20, 12}, b[2] = {5, 4}, c[2] = {20, 30}, d[2] = {40, 20};
        ASSERT_EQ(RubberStart(view, a, start, end), 1);
        EXPECT_EQ(layer2(), with(before, 20, 12, 20, 12)) << "a click shows its pixel";
        RubberMove(view, b, start, end);
        EXPECT_EQ(layer2(), with(before, 5, 4, 20, 12));
        RubberMove(view, c, start, end);
        EXPECT_EQ(layer2(), with(before, 20, 12, 20, 30)) << "a line";
        RubberMove(view, d, start, end);
        EXPECT_EQ(layer2(), with(before, 20, 12, 40, 20));
        RubberEnd(view, d, start, end, nullptr, nullptr, kViewPlan);
        EXPECT_EQ(layer2(), before);
        view->driver->CloseView(view);
    }
}

TEST(RubberBand, RectToBoxInEveryView)
{
    const float zero[3] = {0, 0, 0};
    const float o[3] = {0, 0, 0}, s[3] = {100, 100, 100};
    const float p[2] = {0.25f, 0.75f}, q[2] = {0.75f, 0.25f};
    for (int32_t kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        // RectToBox works from the transform in force, so the full box is set before each kind is
        // tried.
        ASSERT_EQ(SetViewTransform(o, s, zero, zero, kind), 1);
        float c1[3], c2[3];
        RectToBox(c1, c2, q, p, kind);  // corners in either order
        // The middle half across and up, the full depth, as a minimum corner and a positive size.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(c2[i], 0);
            EXPECT_NEAR(c1[i] + c2[i] / 2, 50, 1e-3);
        }
        // The axis looked along is z for kind 0, y for kind 1 and x for kind 2; the rectangle does
        // not limit it.
        int depthAxis = kind == 0 ? 2 : (kind == 1 ? 1 : 0);
        EXPECT_NEAR(c2[depthAxis], 100, 1e-3);
        EXPECT_NEAR(c2[(depthAxis + 1) % 3], 50, 1e-3);
        // Pushing that box keeps the depth direction of the view.
        ASSERT_EQ(SetViewTransform(c1, c2, zero, zero, kind), 1);
        float near[3] = {0, 0, 0}, world[3];
        ViewToWorld(near, world);
        const float top[3] = {100, 0, 100};  // the viewer's side: z max, y min, x max
        EXPECT_NEAR(world[depthAxis], kind == 1 ? 0 : top[depthAxis], 1e-3);
        ASSERT_EQ(SetViewTransform(o, s, zero, zero, kind), 1);
    }
    // A click widens by 0.1 of the view on each side.
    const float click[2] = {0.5f, 0.5f};
    float c1[3], c2[3];
    RectToBox(c1, c2, click, click, kViewCamera);
    // The click at 0.5 widens to 0.4 and 0.6. Camera coordinates run from -1 to 1, so these become
    // 2 * 0.4 - 1 = -0.2 and 2 * 0.6 - 1 = 0.2. In this kind c2 is the opposite corner, not a
    // size.
    EXPECT_NEAR(c1[0], -0.2f, 1e-6);
    EXPECT_NEAR(c1[1], -0.2f, 1e-6);
    EXPECT_NEAR(c2[0], 0.2f, 1e-6);
    EXPECT_NEAR(c2[1], 0.2f, 1e-6);
    EXPECT_EQ(c1[2], 0);
    EXPECT_EQ(c2[2], 1);
}
