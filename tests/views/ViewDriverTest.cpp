/*
 * Checks the drawing layer between the views and a driver: the view rectangle, window points
 * against the view, clipping, projection to pixels and the drawing of an object hierarchy. Most
 * tests draw into a RecordingView and then compare the recorded calls. The hierarchy test first
 * builds wires and projects them, since drawing works on projected wires.
 */
#include <gtest/gtest.h>

#include "RecordingDriver.h"
#include "ViewFixtures.h"
#include "views/ViewDriver.h"
#include "views/Wires.h"

using namespace views;
using views_test::DrawCall;
using views_test::RecordingView;

TEST(ViewDriver, ViewRectangleRules)
{
    // The width is rounded down to the multiple and half of the rest becomes the left margin. For
    // 655 and 16 that gives 40 * 16 = 640, and the rest of 15 gives x = 7.
    struct Case {
        int32_t clientWidth, multiple, width, x;
    } cases[] = {{645, 8, 640, 2}, {645, 16, 640, 2}, {655, 8, 648, 3}, {655, 16, 640, 7}, {640, 16, 640, 0}};
    for (const Case& c : cases) {
        const ViewRect r = ViewRectangle(c.clientWidth, 0, 500, 60, c.multiple);
        EXPECT_EQ(r.width, c.width) << c.clientWidth;
        EXPECT_EQ(r.x, c.x) << c.clientWidth;
        EXPECT_EQ(r.y, 60);
        EXPECT_EQ(r.height, 440);
    }
}

TEST(ViewDriver, WindowPointsAgainstTheView)
{
    // With origin (10, 20) and size 100 x 50 the view covers window columns 10 to 109 and rows 20
    // to 69. ViewClamp takes the origin off before limiting: (30, 40) becomes (20, 20), and 500 -
    // 10 = 490 is limited to 99.
    RecordingView rec(100, 50, 10, 20);
    int32_t out[2];
    const int32_t aboveLeft[2] = {3, 4}, inside[2] = {30, 40}, beyond[2] = {500, 500};
    ViewClamp(rec.view(), aboveLeft, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    ViewClamp(rec.view(), inside, out);
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[1], 20);
    ViewClamp(rec.view(), beyond, out);
    EXPECT_EQ(out[0], 99);
    EXPECT_EQ(out[1], 49);
    // Without a view the result is 0 and the output is still written, as zero.
    EXPECT_EQ(ViewClamp(nullptr, inside, out), 0);
    EXPECT_EQ(out[0], 0);
    const int32_t first[2] = {10, 20}, pastRight[2] = {110, 20}, last[2] = {109, 69};
    EXPECT_EQ(InView(rec.view(), first), 1);
    EXPECT_EQ(InView(rec.view(), last), 1);
    EXPECT_EQ(InView(rec.view(), pastRight), 0);
    float f[2];
    // This point is relative to the view, not the window: the last pixel maps to exactly 1 in both
    // directions.
    const int32_t corner[2] = {99, 49};
    PixelToView(rec.view(), corner, f);
    EXPECT_FLOAT_EQ(f[0], 1);
    EXPECT_FLOAT_EQ(f[1], 1);
}

TEST(ViewDriver, PointsAndLinesReachTheDriverClipped)
{
    RecordingView rec(16, 16);
    // Columns -1 and 16 lie just outside 0 to 15, so of these three points only (15, 15) may
    // arrive.
    DrawPoint(rec.view(), -1, 3, 0);
    DrawPoint(rec.view(), 16, 3, 0);
    DrawPoint(rec.view(), 15, 15, 0);
    DrawLine(rec.view(), -10, 5, 20, 5, 1);
    DrawLine(rec.view(), -10, -5, -1, -20, 1);
    // The ends are 4000000000 apart, more than 32 bits with a sign can hold, so clipping has to
    // compute in a wider type.
    DrawLine(rec.view(), 2000000000, 3, -2000000000, 3, 1);
    ASSERT_EQ(rec.Of(DrawCall::Point).size(), 1u);
    const auto lines = rec.Of(DrawCall::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x0, 0);
    EXPECT_EQ(lines[0].x1, 15);
    for (const DrawCall& l : lines)
        for (int32_t v : {l.x0, l.y0, l.x1, l.y1}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 15);
        }
    rec.calls.clear();
    DrawMarker(rec.view(), 15, 15, 2);
    EXPECT_EQ(rec.Of(DrawCall::Point).size(), 9u);
    rec.calls.clear();
    const int32_t a[2] = {2, 3}, b[2] = {8, 9}, c[2] = {8, 3};
    DrawCorner(rec.view(), a, b, 0);
    // The list is not cleared between the two corners: four lines for the first and one more for
    // the second make five.
    EXPECT_EQ(rec.Of(DrawCall::Line).size(), 4u);
    DrawCorner(rec.view(), a, c, 0);
    EXPECT_EQ(rec.Of(DrawCall::Line).size(), 5u) << "a shared y gives one line";
}

TEST(ViewDriver, ProjectPointUsesTheViewSize)
{
    const float o[3] = {0, 0, 0}, s[3] = {100, 100, 100}, zero[3] = {0, 0, 0};
    ASSERT_EQ(SetViewTransform(o, s, zero, zero, kViewPlan), 1);
    RecordingView rec(200, 100);
    int32_t px[2];
    // In the box of 100 this point has u = 0.5 and v = -0.5. Rows count downwards, so the pixel is
    // about 100 * 1.5 = 150 and 50 * 1.5 = 75. The top of the box has depth 0, which is the
    // returned value.
    const float p[3] = {75, 25, 100};
    EXPECT_NEAR(ProjectPoint(rec.view(), px, p), 0, 1e-6);
    EXPECT_NEAR(px[0], 150, 1);  // float inverse: 0.5 may come out a hair below
    EXPECT_NEAR(px[1], 75, 1);
}

TEST(ViewDriver, DrawObjectOncePerFrameAndHierarchyLayers)
{
    views_test::TestWorld world;
    SetWireResolution(16);
    model::ObjectNode* a = world.AddObject("a");
    model::ObjectNode* sub = world.AddObject("sub", a);
    auto* box = world.AddShape<model::SolidShape>(a, 0x50000006);
    box->direction1 = {10, 0, 0}, box->direction2 = {0, 10, 0}, box->direction3 = {0, 0, 10};
    auto* other = world.AddShape<model::SolidShape>(sub, 0x50000006);
    other->direction1 = box->direction1, other->direction2 = box->direction2, other->direction3 = box->direction3;
    auto* first = static_cast<model::ObjectNode*>(world.root->objects.first.get());
    ASSERT_EQ(AllocWires(first), 1);
    SizeWires(first);
    MakeWireEdges(first);
    MakeWirePoints(first);
    // One shape stays marked and the other does not, so that a single drawing shows both choices
    // of code.
    other->wire->flags &= ~model::kWireMarked;
    const float o[3] = {-50, -50, -50}, s[3] = {100, 100, 100}, zero[3] = {0, 0, 0};
    ASSERT_EQ(SetViewTransform(o, s, zero, zero, kViewPlan), 1);
    ProjectScene(first);
    RecordingView rec(64, 64);
    DrawHierarchy(rec.view(), first, kDrawXor | kDrawDotted | 1);
    auto objects = rec.Of(DrawCall::Object);
    // Shape of a, a's own wire, shape of the sub-object, the sub-object's wire.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].wire, box->wire.get());
    EXPECT_EQ(objects[0].code, 0) << "marked: layer 0, other bits dropped";
    EXPECT_EQ(objects[1].wire, a->wire.get());
    EXPECT_EQ(objects[1].code, 1);
    EXPECT_EQ(objects[2].wire, other->wire.get());
    EXPECT_EQ(objects[2].code, 1);
    EXPECT_GT(box->wire->segmentCount, 0) << "clipped before drawing";
    EXPECT_TRUE(box->wire->flags & model::kWireDrawn);
    rec.calls.clear();
    DrawHierarchy(rec.view(), first, 0);
    EXPECT_TRUE(rec.calls.empty()) << "already drawn in this frame";
    // Only this wire may be drawn again; the other three keep their drawn flag and are passed
    // over.
    box->wire->flags &= ~model::kWireDrawn;
    DrawHierarchy(rec.view(), first, kDrawXor | 2);
    objects = rec.Of(DrawCall::Object);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].code, kDrawXor | 2) << "layer 2 codes are used as given";
    FreeWirePool();
}
