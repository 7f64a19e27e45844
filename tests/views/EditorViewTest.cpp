/*
 * Exercises the view code without a screen: box histories, panning and zooming, grid snapping,
 * object and scene boxes, and the layered drawing of a frame. View state and options are shared by
 * the whole program, so the fixture resets them before each test. Tests that draw objects build
 * the wires in a fixed order, AllocWires, SizeWires, MakeWireEdges, MakeWirePoints, ObjectBoxes,
 * and push a view box. DrawView turns this into calls on a RecordingView, from which the tests
 * read the cleared layers and the layer of each wire.
 */
#include <gtest/gtest.h>

#include <vector>

#include <cmath>

#include "RecordingDriver.h"
#include "ViewFixtures.h"
#include "views/EditorView.h"
#include "views/Wires.h"

using namespace views;
using views_test::DrawCall;
using views_test::RecordingView;
using views_test::TestWorld;

namespace {

const float kZero[3] = {0, 0, 0};

// SetUp gives each test the default options, whose grid step is 10, and view index 3, the
// perspective view. The position mark is set to null because tests point it at their own local
// variables.
class EditorViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearViews();
        FreeGridSegments();
        GetViewOptions() = ViewOptions{};
        ViewState& s = GetViewState();
        s.flags = kViewObjects | kViewPyramid | kViewAxisCross;
        s.index = 3;
        s.positionMark = nullptr;
        InvalidateAxisCross();
        SetWireResolution(16);
    }
    void TearDown() override
    {
        ClearViews();
        FreeGridSegments();
        FreeWirePool();
    }
    static void Expect3(const float* v, float x, float y, float z)
    {
        EXPECT_NEAR(v[0], x, 1e-3);
        EXPECT_NEAR(v[1], y, 1e-3);
        EXPECT_NEAR(v[2], z, 1e-3);
    }
};

} // namespace

TEST_F(EditorViewTest, HistoryPushPopAndCurrent)
{
    const float o1[3] = {0, 0, 0}, s1[3] = {100, 50, 20}, o2[3] = {10, 10, 0}, s2[3] = {20, 10, 20};
    float o[3], s[3], d1[3], d2[3];
    int32_t kind = -1, fit = -1;
    ASSERT_EQ(PushView(o1, s1, kZero, kZero, kViewPlan, 0), 1);
    EXPECT_EQ(PopView(o, s, d1, d2, &kind, &fit), 0) << "a single entry stays";
    EXPECT_EQ(NoPreviousView(), 1);
    ASSERT_EQ(PushView(o2, s2, kZero, kZero, kViewPlan, 0), 1);
    EXPECT_EQ(NoPreviousView(), 0);
    // The newest entry is dropped and the one beneath it is returned, hence the size 100, 50, 20
    // of the first push and not 20, 10, 20. This is why a history of one entry refuses to pop.
    ASSERT_EQ(PopView(o, s, d1, d2, &kind, &fit), 1);
    Expect3(s, 100, 50, 20);
    EXPECT_EQ(kind, kViewPlan);
    EXPECT_EQ(fit, 0);
    // CurrentView of an empty kind pushes the given values, then returns the stored ones.
    float fo[3] = {0, 0, 0}, fs[3] = {100, 100, 100};
    int32_t ffit = 1;
    // The front view shows x across and z up. The fit wants z / x = 0.65, so x grows from 100 to
    // 100 / 0.65 = 153.846 while the depth y stays. The second call passes other values and gets
    // the stored ones back.
    ASSERT_EQ(CurrentView(fo, fs, d1, d2, &ffit, kViewFront), 1);
    Expect3(fs, 153.846f, 100, 100);  // fitted to 0.65
    float again[3] = {1, 1, 1}, againSize[3] = {5, 5, 5};
    ASSERT_EQ(CurrentView(again, againSize, d1, d2, &ffit, kViewFront), 1);
    Expect3(againSize, 153.846f, 100, 100);
    EXPECT_EQ(CurrentViewBox(o, s, kViewPlan), 1);
    Expect3(s, 100, 50, 20);
    EXPECT_EQ(CurrentViewBox(o, s, kViewCamera), 0);
    // A singular box is refused and the history is unchanged.
    const float flat[3] = {100, 0, 20};
    EXPECT_EQ(PushView(o1, flat, kZero, kZero, kViewPlan, 0), 0);
    EXPECT_EQ(GetViewState().histories[kViewPlan].count, 1);
}

TEST_F(EditorViewTest, ReplaceViewAndCameraEntries)
{
    TestWorld world;
    world.root->eye = {0, -100, 0};
    world.root->viewPoint = {0, 0, 0};
    world.root->cameraRight = {40, 0, 0};
    world.root->cameraUp = {0, 0, 30};
    const float o[3] = {0, 0, 0}, s[3] = {10, 10, 10};
    // A camera entry takes its values from the scene root and not from the box passed in, so a
    // null root is refused. The eye becomes the origin and cameraUp the second direction.
    // Replacing twice leaves one entry.
    EXPECT_EQ(ReplaceView(o, s, nullptr, kViewCamera, 0), 0);
    ASSERT_EQ(ReplaceView(o, s, world.root, kViewCamera, 1), 1);
    ASSERT_EQ(ReplaceView(o, s, world.root, kViewCamera, 1), 1);
    EXPECT_EQ(GetViewState().histories[kViewCamera].count, 1);
    const ViewWindow* w = GetViewState().current;
    Expect3(w->origin, 0, -100, 0);
    Expect3(w->direction2, 0, 0, 30);
    EXPECT_EQ(CurrentViewTransform().kind, kViewCamera);
    float po[3], ps[3];
    EXPECT_EQ(PanZoomView(po, ps, 37), 0) << "no pan in the perspective view";
    ClearViewKind(kViewCamera);
    EXPECT_EQ(GetViewState().current, nullptr);
    EXPECT_EQ(GetViewState().histories[kViewCamera].count, 0);
}

TEST_F(EditorViewTest, PanZoomTable)
{
    const float o[3] = {0, 0, 0}, s[3] = {100, 50, 20};
    // Keys 35 to 38 move the box by 0.2 of a size: in the front view key 35 gives 0.2 * 20 = 4
    // along z and key 37 gives 0.2 * 100 = 20 along x. Plus scales the two visible sizes by 0.8
    // and minus by 1.25 about the centre: 100 becomes 80 with the origin moved by 10, or 125 with
    // the origin moved by -12.5. The depth stays as it is.
    struct Case {
        int32_t kind, key;
        float origin[3], size[3];
    } cases[] = {
        {kViewPlan, 35, {0, 10, 0}, {100, 50, 20}},
        {kViewPlan, 36, {0, -10, 0}, {100, 50, 20}},
        {kViewPlan, 37, {-10, 0, 0}, {100, 50, 20}},  // 0.2 x the y size
        {kViewPlan, 38, {10, 0, 0}, {100, 50, 20}},
        {kViewPlan, '+' * 256 + 255, {10, 5, 0}, {80, 40, 20}},
        {kViewPlan, '-' * 256 + 255, {-12.5f, -6.25f, 0}, {125, 62.5f, 20}},
        {kViewFront, 35, {0, 0, 4}, {100, 50, 20}},
        {kViewFront, 37, {-20, 0, 0}, {100, 50, 20}},
        {kViewFront, '+' * 256 + 255, {10, 0, 2}, {80, 50, 16}},
        {kViewSide, 36, {0, 0, -4}, {100, 50, 20}},
        {kViewSide, 38, {0, 10, 0}, {100, 50, 20}},
        {kViewSide, '-' * 256 + 255, {0, -6.25f, -2.5f}, {100, 62.5f, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " key " << c.key);
        ClearViews();
        ASSERT_EQ(PushView(o, s, kZero, kZero, c.kind, 0), 1);
        float no[3], ns[3];
        ASSERT_EQ(PanZoomView(no, ns, c.key), 1);
        Expect3(no, c.origin[0], c.origin[1], c.origin[2]);
        Expect3(ns, c.size[0], c.size[1], c.size[2]);
        Expect3(GetViewState().current->origin, c.origin[0], c.origin[1], c.origin[2]);
    }
    float no[3], ns[3];
    EXPECT_EQ(PanZoomView(no, ns, 'x' * 256 + 255), 0);
    EXPECT_EQ(PanZoomView(no, ns, 40), 0);
    ClearViews();
    EXPECT_EQ(PanZoomView(no, ns, 35), 0) << "no current entry";
    // With the fit flag the zoomed box is fitted again, keeping its centre.
    ASSERT_EQ(PushView(o, s, kZero, kZero, kViewPlan, 1), 1);
    // Unfitted, the box would be 80 by 40 with a ratio of 0.5, so 0.65 shows that the fit ran
    // after the zoom. The centre stays at x = 50.
    ASSERT_EQ(PanZoomView(no, ns, '+' * 256 + 255), 1);
    EXPECT_NEAR(ns[1] / ns[0], 0.65, 1e-4);
    EXPECT_NEAR(no[0] + ns[0] / 2, 50, 1e-3);
}

TEST_F(EditorViewTest, SnapToGrid)
{
    GetViewOptions().gridMove = 10;
    // Values go to the nearest multiple of the step, and a half goes up: 14.9 gives 10, -5 gives 0
    // and 5 gives 10. A second argument of 1 snaps lengths by gridMove.
    float v[3] = {14.9f, -5, 5};
    EXPECT_EQ(SnapToGrid(v, 1), 1);
    Expect3(v, 10, 0, 10);
    // With 0 the values are angles in radians and the step is 15 degrees, 0.261799. An angle of
    // 0.2 is about 0.76 of a step and goes to one whole step, with its sign kept.
    float r[3] = {0.2f, 0, -0.2f};
    SnapToGrid(r, 0);
    EXPECT_NEAR(r[0], 0.261799, 1e-5);
    EXPECT_NEAR(r[2], -0.261799, 1e-5);
    GetViewOptions().gridMove = 0.001;  // below the smallest step
    float fine[3] = {0.014f, 0, 0};
    SnapToGrid(fine, 1);
    EXPECT_NEAR(fine[0], 0.01, 1e-6);
    // Raising -4 to the smallest step of 0.01 would leave 14 unchanged, so the result 10 tells the
    // default step apart from that limit.
    GetViewOptions().gridMove = -4;  // damaged options value: the default step
    float d[3] = {14, 0, 0};
    SnapToGrid(d, 1);
    EXPECT_NEAR(d[0], 10, 1e-6);
    GetViewOptions().gridActive = 0;
    float off[3] = {14.9f, 0, 0};
    EXPECT_EQ(SnapToGrid(off, 1), 0);
    EXPECT_FLOAT_EQ(off[0], 14.9f);
}

TEST_F(EditorViewTest, GridSegmentsAndCapacity)
{
    ASSERT_EQ(AllocGridSegments(640, 480), 1);
    GetViewState().flags |= kViewGrid;
    const float o[3] = {-25, 0, 0}, s[3] = {100, 50, 20};
    ASSERT_EQ(PushView(o, s, kZero, kZero, kViewPlan, 0), 1);
    ASSERT_EQ(MakeGridSegments(), 1);
    const model::Wire& g = GetViewState().grid;
    // The box spans x from -25 to 75 and y from 0 to 50. Vertical lines start at the first
    // multiple of 10 inside, -20, and number 100 / 10 + 1 = 11; horizontal ones number 6. Each
    // line has two points, vertical lines first, so point 20 begins the last vertical line and
    // point 22 the first horizontal one. The depth is 20 / 2 = 10.
    EXPECT_EQ(g.pointCount, 2 * (11 + 6));
    EXPECT_FLOAT_EQ(g.points[0], -20);
    EXPECT_FLOAT_EQ(g.points[3 * 20], 80) << "the last vertical line lies beyond the box";
    EXPECT_FLOAT_EQ(g.points[2], 10) << "at the middle depth";
    EXPECT_FLOAT_EQ(g.points[3 * 22 + 1], 0) << "horizontal lines from the first multiple of the step";
    EXPECT_TRUE(g.flags & model::kWireProjected);
    for (int32_t e = 0; e < 2 * g.edgeCount; ++e)
        EXPECT_LT(g.edges[e], g.pointCount);
    const float wide[3] = {1000, 50, 20};
    ASSERT_EQ(PushView(o, wide, kZero, kZero, kViewPlan, 0), 1);
    EXPECT_EQ(MakeGridSegments(), 0) << "101 lines across exceed the 80 the display allows";
    GetViewOptions().gridMove = 0;  // damaged: the default step
    ASSERT_EQ(PushView(o, s, kZero, kZero, kViewPlan, 0), 1);
    EXPECT_EQ(MakeGridSegments(), 1);
}

TEST_F(EditorViewTest, Boxes)
{
    TestWorld world;
    model::ObjectNode* a = world.AddObject("a");
    model::ObjectNode* sub = world.AddObject("sub", a);
    world.AddShape<model::SolidShape>(a, 0x50000006);  // a box of size 0: one point
    auto* far = world.AddShape<model::SolidShape>(sub, 0x50000006);
    far->base = {100, 0, 0}, far->direction1 = {10, 0, 0}, far->direction2 = {0, 10, 0}, far->direction3 = {0, 0, 10};
    auto* first = static_cast<model::ObjectNode*>(world.root->objects.first.get());
    ASSERT_EQ(AllocWires(first), 1);
    SizeWires(first);
    MakeWireEdges(first);
    MakeWirePoints(first);
    float o[3], s[3];
    ASSERT_EQ(ObjectBox(a, o, s, 0), 1);
    Expect3(o, -5, -5, -5);
    Expect3(s, 10, 10, 10);
    float min[3] = {kBoxEmpty, kBoxEmpty, kBoxEmpty}, max[3] = {-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
    // The margin is a share of the extent: the sub-object spans 100 to 110 in x, and half of 10 on
    // each side gives 95 to 115. The parent takes this box in without a second margin, so its
    // maximum is 115.
    ObjectBoxes(first, min, max, 0.5);
    Expect3(&sub->boxOrigin.x, 95, -5, -5);
    Expect3(min, -5, -5, -5);
    Expect3(max, 115, 15, 15);  // a's own box grown, then its sub-object's added
    model::ObjectNode* empty = world.AddObject("empty");
    EXPECT_EQ(ObjectBox(empty, o, s, 0), 0);
}

// A world's worth of points (own boxes found on every core): every object's
// box as the same world of few points gives it, scaled; nested objects too.
TEST_F(EditorViewTest, ObjectBoxesOfManyPointsAreThoseOfFewScaled)
{
    auto boxes = [](int32_t side, std::vector<float>* out) {
        TestWorld world;
        std::vector<model::ObjectNode*> objects;
        // The objects form four chains of three: 0, 3, 6 and 9 stand at the top level and the
        // others hang below the one before, so parent boxes must gather nested ones too.
        for (int i = 0; i < 12; ++i) {
            model::ObjectNode* o = world.AddObject("o", i % 3 ? objects.back() : nullptr);
            model::TriangleMesh* mesh = world.AddMesh(o, side * side, 1);
            // The grid reaches 0 and 64 exactly at both ends, as 64 * 2 / 2 for side 3 and 64 * 59
            // / 59 for side 60. The other points fall in between and can't change a box.
            auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
            // The same square grid at any side: corners at i and i + 64, z apart.
            for (int32_t k = 0; k < side * side; ++k)
                v[k].position = {i + 64.0f * (k % side) / (side - 1), -i + 64.0f * (k / side) / (side - 1), 4.0f * i};
            objects.push_back(o);
        }
        auto* first = static_cast<model::ObjectNode*>(world.root->objects.first.get());
        ASSERT_EQ(AllocWires(first), 1);
        SizeWires(first);
        MakeWireEdges(first);
        MakeWirePoints(first);
        float min[3] = {kBoxEmpty, kBoxEmpty, kBoxEmpty}, max[3] = {-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
        ObjectBoxes(first, min, max, 0.1);
        for (model::ObjectNode* o : objects)
            out->insert(out->end(), {o->boxOrigin.x, o->boxOrigin.y, o->boxOrigin.z, o->boxSize.x, o->boxSize.y,
                                     o->boxSize.z});
        out->insert(out->end(), {min[0], min[1], min[2], max[0], max[1], max[2]});
        FreeWirePool();
    };
    std::vector<float> few, many;
    boxes(3, &few);
    boxes(60, &many);  // 43,200 points
    // Equality is exact, without a tolerance: however the work on the 43,200 points is split, it
    // must give the same floats as 108 points do.
    EXPECT_EQ(many, few);
}

TEST_F(EditorViewTest, SceneBoxIsNeverZeroSized)
{
    TestWorld world;
    world.root->eye = {0, -100, 0};
    world.root->viewPoint = {0, 0, 0};
    float o[3], s[3];
    SceneBox(world.root, o, s);
    Expect3(o, -100, -100, -100);
    Expect3(s, 200, 200, 200);
    model::ObjectNode* flat = world.AddObject("flat");
    // The object's box is written by hand, so no wires are needed. Its 100 in x grow by 4 on each
    // side to 108; the eye at y = -100 stretches y to 200, which becomes 216. In z both object and
    // eye lie at 0, yet the size must stay above 0 for SetViewTransform to accept the box.
    flat->boxOrigin = {0, 0, 0}, flat->boxSize = {100, 100, 0};
    SceneBox(world.root, o, s);
    EXPECT_NEAR(s[0], 108, 1e-3);      // 0.04 of the extent on each side
    EXPECT_NEAR(s[1], 200 * 1.08, 1e-3);  // the eye widens y
    EXPECT_GT(s[2], 0);
    EXPECT_EQ(SetViewTransform(o, s, kZero, kZero, kViewPlan), 1);
}

TEST_F(EditorViewTest, DrawViewClearsOnlyChangedLayers)
{
    TestWorld world;
    model::ObjectNode* a = world.AddObject("marked");
    model::ObjectNode* b = world.AddObject("other");
    auto* boxA = world.AddShape<model::SolidShape>(a, 0x50000006);
    auto* boxB = world.AddShape<model::SolidShape>(b, 0x50000006);
    for (auto* box : {boxA, boxB})
        box->direction1 = {10, 0, 0}, box->direction2 = {0, 10, 0}, box->direction3 = {0, 0, 10};
    boxB->base = {20, 20, 0};
    auto* first = static_cast<model::ObjectNode*>(world.root->objects.first.get());
    ASSERT_EQ(AllocWires(first), 1);
    SizeWires(first);
    // The mark picks the layer: marked wires go to layer 0, the others to layer 1 together with
    // the grid.
    boxB->wire->flags &= ~model::kWireMarked;
    a->wire->flags |= model::kWireMarked;
    MakeWireEdges(first);
    MakeWirePoints(first);
    float min[3] = {kBoxEmpty, kBoxEmpty, kBoxEmpty}, max[3] = {-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
    ObjectBoxes(first, min, max, 0.1);
    ASSERT_EQ(AllocGridSegments(640, 480), 1);
    const model::Vec3 mark = {5, 5, 5};
    ViewState& state = GetViewState();
    state.positionMark = &mark;
    state.flags = kViewObjects | kViewNames | kViewGrid | kViewAxisCross | kViewPyramid;
    state.index = kViewPlan;
    world.root->eye = {0, -100, 50}, world.root->viewPoint = {0, 0, 0};
    world.root->cameraRight = {10, 0, 0}, world.root->cameraUp = {0, 0, 10};
    const float o[3] = {-50, -50, -50}, s[3] = {100, 100, 100};
    ASSERT_EQ(PushView(o, s, kZero, kZero, kViewPlan, 0), 1);
    RecordingView rec(320, 240);

    DrawView(rec.view(), world.root);
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls.front().op, DrawCall::Clear);
    EXPECT_EQ(rec.calls.front().code, 7);
    EXPECT_EQ(rec.calls.back().op, DrawCall::Show);
    auto objects = rec.Of(DrawCall::Object);
    // The lambda holds objects by reference, so assigning the list of a later frame to it changes
    // what is searched. A result of -1 means that the wire was not sent.
    auto codeOf = [&](const model::Wire* w) {
        for (const DrawCall& c : objects)
            if (c.wire == w)
                return c.code;
        return -1;
    };
    EXPECT_EQ(codeOf(boxA->wire), 0);
    EXPECT_EQ(codeOf(boxB->wire), 1);
    EXPECT_EQ(codeOf(&state.grid), kDrawDotted | 1);
    EXPECT_EQ(codeOf(&state.pyramidRectangle), 2);
    EXPECT_EQ(codeOf(&state.pyramidRays), kDrawDotted | 2);
    EXPECT_EQ(codeOf(&state.axisCross), 2);
    EXPECT_EQ(rec.Of(DrawCall::Text).size(), 2u);

    // Only a marked wire changed: layers 0 and 2 are cleared and redrawn.
    rec.calls.clear();
    // Taking these flags away is how a wire reports a change: its points and projection are then
    // due again, and its layer has to be cleared.
    boxA->wire->flags &= ~(model::kWireDrawn | model::kWirePoints | model::kWireProjected);
    a->wire->flags |= model::kWireDrawn;  // an unchanged wire of the cleared layer is drawn too
    DrawView(rec.view(), world.root);
    // Bit 1 is layer 0 and bit 4 is layer 2. Bit 2 for layer 1 is absent, so what stands there
    // stays and is not sent again. The name of the unmarked object belongs to that layer, which is
    // why a single name is expected below.
    EXPECT_EQ(rec.calls.front().code, 1 | 4);
    objects = rec.Of(DrawCall::Object);
    EXPECT_EQ(codeOf(boxA->wire), 0);
    EXPECT_EQ(codeOf(a->wire), 0);
    EXPECT_EQ(codeOf(boxB->wire), -1);
    EXPECT_EQ(codeOf(&state.grid), -1) << "layer 1 was kept";
    EXPECT_EQ(codeOf(&state.axisCross), 2) << "layer 2 is redrawn every frame";
    const auto names = rec.Of(DrawCall::Text);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].text, "marked");

    // The perspective view shows no pyramid; without objects every layer is cleared.
    rec.calls.clear();
    state.index = 3;
    state.flags = kViewAxisCross;
    DrawView(rec.view(), world.root);
    EXPECT_EQ(rec.calls.front().code, 7);
    objects = rec.Of(DrawCall::Object);
    EXPECT_EQ(codeOf(&state.pyramidRectangle), -1);
    EXPECT_EQ(codeOf(boxA->wire), -1);
}

TEST_F(EditorViewTest, FlagChangesClearAndRedrawTheLayersTheyTouch)
{
    TestWorld world;
    model::ObjectNode* a = world.AddObject("box");
    auto* box = world.AddShape<model::SolidShape>(a, 0x50000006);
    box->direction1 = {10, 0, 0}, box->direction2 = {0, 10, 0}, box->direction3 = {0, 0, 10};
    ASSERT_EQ(AllocWires(a), 1);
    SizeWires(a);
    box->wire->flags &= ~model::kWireMarked;  // in layer 1 with the grid
    if (a->wire)
        a->wire->flags &= ~model::kWireMarked;
    MakeWireEdges(a);
    MakeWirePoints(a);
    float min[3] = {kBoxEmpty, kBoxEmpty, kBoxEmpty}, max[3] = {-kBoxEmpty, -kBoxEmpty, -kBoxEmpty};
    ObjectBoxes(a, min, max, 0.1);
    ASSERT_EQ(AllocGridSegments(640, 480), 1);
    const float o[3] = {-50, -50, -50}, s[3] = {100, 100, 100};
    ASSERT_EQ(PushView(o, s, kZero, kZero, kViewPlan, 0), 1);
    GetViewState().index = kViewPlan;
    SetViewFlags(kViewObjects | kViewGrid);
    RecordingView rec(320, 240);
    DrawView(rec.view(), world.root);
    auto drawn = [&](const model::Wire* w) {
        for (const DrawCall& c : rec.Of(DrawCall::Object))
            if (c.wire == w)
                return true;
        return false;
    };
    ASSERT_TRUE(drawn(&GetViewState().grid));
    // The steps run in order, each building on the frame before. A layer can't lose one thing
    // alone: when the grid goes, layer 1 is cleared and the box in it is drawn again. Names touch
    // layers 0 and 1, so switching them on clears both. With the objects off, their names go as
    // well. Bit 4 is in each mask because layer 2 is redrawn every frame.
    const struct {
        int32_t flags;
        int32_t cleared;  // layers cleared by the next frame
        bool box, grid;   // drawn again
        size_t names;
    } steps[] = {
        {kViewObjects | kViewGrid, 4, false, false, 0},  // nothing changed
        {kViewObjects, 2 | 4, true, false, 0},            // the grid goes
        {kViewObjects | kViewNames, 1 | 2 | 4, true, false, 1},
        {kViewNames, 7, false, false, 0},
        {kViewObjects | kViewNames | kViewGrid, 7, true, true, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.flags);
        SetViewFlags(step.flags);
        rec.calls.clear();
        DrawView(rec.view(), world.root);
        ASSERT_FALSE(rec.calls.empty());
        EXPECT_EQ(rec.calls.front().op, DrawCall::Clear);
        EXPECT_EQ(rec.calls.front().code, step.cleared);
        EXPECT_EQ(drawn(box->wire), step.box);
        EXPECT_EQ(drawn(&GetViewState().grid), step.grid);
        EXPECT_EQ(rec.Of(DrawCall::Text).size(), step.names);
    }
}

TEST_F(EditorViewTest, AxisCrossOnTheViewersSideStaysFinite)
{
    const float o[3] = {-50, -50, -50}, s[3] = {100, 100, 100};
    ASSERT_EQ(PushView(o, s, kZero, kZero, kViewPlan, 0), 1);
    // The box ends at z = -50 + 100 = 50, which gives the mark depth 0. The scale is 5 / depth and
    // would be infinite here, so 1 is expected in its place.
    const model::Vec3 top = {0, 0, 50};  // depth 0 in the plan view
    GetViewState().positionMark = &top;
    MakeAxisCross();
    const model::Wire& cross = GetViewState().axisCross;
    EXPECT_EQ(GetViewState().axisScale, 1);
    for (int i = 0; i < 3 * cross.pointCount; ++i)
        ASSERT_TRUE(std::isfinite(cross.points[i]));
    EXPECT_FLOAT_EQ(cross.points[0], 10);
    const model::Vec3 middle = {0, 0, 0};  // depth 0.5: scale 5 / 0.5
    GetViewState().positionMark = &middle;
    InvalidateAxisCross();
    MakeAxisCross();
    EXPECT_NEAR(GetViewState().axisScale, 10, 1e-4);
    EXPECT_EQ(cross.edgeCount, 13);
}

TEST_F(EditorViewTest, FlagsAndOverlay)
{
    ASSERT_EQ(AllocGridSegments(640, 480), 1);
    const float o[3] = {-25, 0, 0}, s[3] = {100, 50, 20};
    ASSERT_EQ(PushView(o, s, kZero, kZero, kViewPlan, 0), 1);
    EXPECT_EQ(SetViewFlags(kViewObjects | kViewGrid), kViewObjects | kViewPyramid | kViewAxisCross);
    ASSERT_EQ(MakeGridSegments(), 1);
    EXPECT_GT(GetViewState().grid.pointCount, 0);
    SetViewFlags(kViewObjects);  // the grid switched off is forgotten
    EXPECT_EQ(GetViewState().grid.pointCount, 0);
    EXPECT_EQ(MakeGridSegments(), 0);

    TestWorld world;
    RecordingView rec(64, 64);
    struct Seen {
        int calls = 0;
        size_t drawnBefore = 0;
        RecordingView* rec = nullptr;
    } seen;
    seen.rec = &rec;
    // A lambda without captures converts to a plain function pointer, so the counters travel
    // through the void pointer. Both seen and rec must live as long as the callback is set;
    // ClearViews at the end removes it.
    SetViewCallback(
        [](ViewInfo*, void* argument) {
            auto* s = static_cast<Seen*>(argument);
            ++s->calls;
            s->drawnBefore = s->rec->calls.size();
        },
        &seen);
    DrawView(rec.view(), world.root);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(rec.calls.size(), seen.drawnBefore + 1) << "the overlay comes last before the show";
    ClearViews();
    EXPECT_EQ(GetViewState().overlay, nullptr);
}
