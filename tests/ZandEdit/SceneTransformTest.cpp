// Drags per view and mode, typed steps, placements with freeze bits, undo and
// the zoom box of the Scene editor.
#include <cmath>

#include "EditorWorld.h"

namespace edittest {

using edit::DragInput;
using model::Vec3;

namespace {

// Tests the arithmetic behind the Scene editor's transformations by direct calls, without a
// session. DragObjects and StepVector turn a drag or a button into a vector; TransformMatrix turns
// such a vector into a matrix about the position mark, leaving out frozen axes. ApplyTransform
// moves the marked objects and keeps what UndoTransform needs to go back and forth. A component
// that changes nothing is 0 for moves and rotations but 1 for scales, and the tables rely on this
// throughout.
struct DragCase {
    const char* what;
    int32_t kind, mode, modifier;
    int32_t anchor[2], current[2];
    Vec3 expected;
};

DragInput Input(const DragCase& c)
{
    // A row supplies only the kind, mode, modifier and the two pixels; the remaining numbers are
    // the same for each, so rows can be compared with each other. With the last one, 0.001, a drag
    // of 100 pixels turns by 0.1.
    DragInput in{c.kind, c.mode, c.modifier, {c.anchor[0], c.anchor[1]}, {c.current[0], c.current[1]},
                 {1000, 800}, {500, 400, 300}, {{0, -100, 0}, {0, 0, 0}, {40, 0, 0}, {0, 0, 30}}, 0.001f};
    return in;
}

} // namespace

using SceneDragTest = EditorWorldTest;

TEST_F(SceneDragTest, TableOfViewsAndModes)
{
    // Plan view: pixel (px, py) is the world point (px, 100 - py, 50); the mark is at (50, 50, 0).
    const DragCase cases[] = {
        {"plan move", 3, edit::kModeMove, 0, {10, 50}, {30, 40}, {20, 10, 0}},
        {"plan rotate a quarter", 3, edit::kModeRotate, 0, {100, 50}, {50, 0}, {0, 0, static_cast<float>(M_PI / 2)}},
        {"plan scale", 3, edit::kModeScale, 0, {100, 0}, {75, 25}, {0.5f, 0.5f, 1}},
        {"plan scale uniform", 3, edit::kModeScale, 1, {100, 0}, {75, 25}, {0.5f, 0.5f, 0.5f}},
        {"plan scale on the mark's line", 3, edit::kModeScale, 0, {100, 50}, {75, 40}, {0.5f, 1, 1}},
        {"plan scale clamped", 3, edit::kModeScale, 0, {100, 0}, {50, 0}, {0.05f, 1, 1}},
        {"perspective move right", 1, edit::kModeMove, 0, {0, 0}, {100, 0}, {100, 0, 0}},
        {"perspective move up", 1, edit::kModeMove, 0, {0, 80}, {0, 0}, {0, 80, 0}},
        {"perspective lift", 2, edit::kModeMove, 0, {0, 80}, {0, 0}, {0, 0, 90}},
        {"perspective rotate", 1, edit::kModeRotate, 0, {0, 0}, {100, -50}, {0.1f, 0.05f, 0}},
        {"perspective roll", 2, edit::kModeRotate, 0, {0, 0}, {100, 0}, {0, 0, 0.1f}},
        {"perspective scale", 1, edit::kModeScale, 0, {0, 0}, {400, 0}, {static_cast<float>(std::exp(1.0)), 1, 1}},
        {"perspective scale uniform", 1, edit::kModeScale, 1, {0, 0}, {400, 0},
         {static_cast<float>(std::exp(1.0)), static_cast<float>(std::exp(1.0)), static_cast<float>(std::exp(1.0))}},
        {"perspective scale z", 2, edit::kModeScale, 0, {0, 400}, {0, 0}, {1, 1, static_cast<float>(std::exp(1.0))}},
    };
    // Two rows traced: the plan move goes from world (10, 50) to (30, 60), which is (20, 10). The
    // plan scale starts at (100, 100) and ends at (75, 75); seen from the mark that is 50 and then
    // 25, a factor of 0.5. On the mark's line the starting distance in y is 0, so that factor
    // stays 1.
    for (const DragCase& c : cases) {
        // DragObjects may write to the mark as well as to the vector, so each row gets fresh ones.
        Vec3 mark{50, 50, 0}, v{};
        ASSERT_EQ(edit::DragObjects(Input(c), &view, &mark, &v), 1) << c.what;
        EXPECT_NEAR(v.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4) << c.what;
        EXPECT_NEAR(v.z, c.expected.z, 1e-4) << c.what;
    }
}

TEST_F(SceneDragTest, ScaleFromTheMarkStoresNothingNonFinite)
{
    // The anchor on the mark itself: every ratio is undefined and stays 1.
    Vec3 mark{50, 50, 50}, v{};
    // Seen from the mark the drag ends at (30, 30) but starts at (0, 0), so each ratio would be 30
    // / 0.
    const DragCase c{"", 3, edit::kModeScale, 1, {50, 50}, {80, 20}, {}};
    ASSERT_EQ(edit::DragObjects(Input(c), &view, &mark, &v), 1);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 1.0f);
    EXPECT_EQ(v.z, 1.0f);
}

TEST_F(SceneDragTest, RightDragsOfAxisViewsMoveTheMarkAndSelectComputesNothing)
{
    Vec3 mark{1, 2, 3}, v{7, 7, 7};
    DragCase c{"", 6, edit::kModeMove, 0, {0, 0}, {20, 30}, {}};
    // The result 0 means that there is no vector to apply. The mark itself goes to world (20, 100
    // - 30) and keeps its z, the axis that this view does not show.
    EXPECT_EQ(edit::DragObjects(Input(c), &view, &mark, &v), 0);
    EXPECT_FLOAT_EQ(mark.x, 20);
    EXPECT_FLOAT_EQ(mark.y, 70);
    EXPECT_FLOAT_EQ(mark.z, 3);
    c = {"", 3, edit::kModeSelect, 0, {0, 0}, {20, 30}, {}};
    EXPECT_EQ(edit::DragObjects(Input(c), &view, &mark, &v), 0);
    EXPECT_FLOAT_EQ(v.x, 7);
}

TEST_F(SceneDragTest, LengthVectorIsDefinedWithAndWithoutObjects)
{
    // A world without objects has no extent, yet the lengths must stay above zero.
    const Vec3 empty = edit::DragLength(edit::shell.world);
    EXPECT_GT(empty.x, 0);
    EXPECT_GT(empty.y, 0);
    EXPECT_GT(empty.z, 0);
    Sphere({0, 0, 0}, "a");
    Sphere({100, 0, 0}, "b");
    const Vec3 l = edit::DragLength(edit::shell.world);
    EXPECT_NEAR(l.x, 120, 1);  // the spheres' extent with margins of 5 a side
    EXPECT_TRUE(std::isfinite(l.y) && l.y > 0);
    // A second call gives the same: nothing accumulates between presses.
    const Vec3 again = edit::DragLength(edit::shell.world);
    EXPECT_EQ(again.x, l.x);
}

TEST(SceneStepTest, StepVectorTable)
{
    edit::SceneEditorState s;
    s.moveSteps = {1, 2, 3};
    s.rotationSteps = {0.1f, 0.2f, 0.3f};
    s.scaleSteps = {2, 4, 8};
    // Camera looking along +y: heading 90 degrees, quarter 1, no turn.
    const edit::EditorCamera c{{0, -100, 0}, {0, 0, 0}, {40, 0, 0}, {0, 0, 30}};
    struct Case {
        int32_t mode, view, button;
        Vec3 expected;
    };
    // The buttons come in pairs, 1723/1724, 1725/1726 and 1727/1728, with minus first. Views 0, 1
    // and 2 show the planes xy, xz and yz. For moves and scales the first two pairs act along the
    // axes on the screen, and the third does nothing there. Rotations turn about the screen's
    // vertical axis, its horizontal axis and the line of sight. A minus button divides a scale: 1
    // / 8 = 0.125.
    const Case cases[] = {
        {edit::kModeMove, 0, 1723, {-1, 0, 0}}, {edit::kModeMove, 0, 1726, {0, 2, 0}},
        {edit::kModeMove, 1, 1725, {0, 0, -3}}, {edit::kModeMove, 2, 1724, {0, 2, 0}},
        {edit::kModeMove, 0, 1727, {0, 0, 0}},  {edit::kModeMove, 3, 1728, {0, 0, 3}},
        {edit::kModeRotate, 0, 1723, {0, -0.2f, 0}}, {edit::kModeRotate, 0, 1725, {0.1f, 0, 0}},
        {edit::kModeRotate, 1, 1727, {0, 0.2f, 0}}, {edit::kModeRotate, 2, 1728, {0.1f, 0, 0}},
        {edit::kModeRotate, 1, 1726, {-0.1f, 0, 0}},
        {edit::kModeScale, 0, 1723, {0.5f, 1, 1}},  {edit::kModeScale, 2, 1726, {1, 1, 8}},
        {edit::kModeScale, 1, 1727, {1, 1, 1}},     {edit::kModeScale, 3, 1727, {1, 1, 0.125f}},
        {edit::kModeSelect, 0, 1724, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        const Vec3 v = edit::StepVector(k.button, k.mode, k.view, s, c);
        EXPECT_FLOAT_EQ(v.x, k.expected.x) << k.mode << " " << k.view << " " << k.button;
        EXPECT_FLOAT_EQ(v.y, k.expected.y) << k.mode << " " << k.view << " " << k.button;
        EXPECT_FLOAT_EQ(v.z, k.expected.z) << k.mode << " " << k.view << " " << k.button;
    }
}

TEST(SceneStepTest, PerspectiveMoveTurnsWithTheHeadingInQuarters)
{
    edit::SceneEditorState s;
    s.moveSteps = {1, 2, 3};
    struct Case {
        Vec3 viewPoint;
        Vec3 expected;  // of button 1724 (x + 1)
    };
    // Eye at the origin; the heading picks the quarter.
    const Case cases[] = {
        {{10, 0, 0}, {0, -1, 0}},   // 0 degrees: q = 0, (x, y) -> (y, -x)
        {{0, 10, 0}, {1, 0, 0}},    // 90: q = 1
        {{-10, 0, 0}, {0, 1, 0}},   // 180: q = 2, (-y, x)
        {{0, -10, 0}, {-1, 0, 0}},  // -90: q = 3, (-x, -y)
    };
    for (const Case& k : cases) {
        // Right and up are the same in all four cases, so the result can depend only on the
        // direction from the eye to the view point.
        const edit::EditorCamera c{{0, 0, 0}, k.viewPoint, {1, 0, 0}, {0, 0, 1}};
        const Vec3 v = edit::StepVector(1724, edit::kModeMove, 3, s, c);
        EXPECT_FLOAT_EQ(v.x, k.expected.x);
        EXPECT_FLOAT_EQ(v.y, k.expected.y);
    }
}

TEST(SceneTransformMatrixTest, FrozenAxesStayPut)
{
    model::Mat4 m;
    const Vec3 mark{10, 0, 0};
    // The freeze bits are 1 for x, 2 for y and 4 for z, and they can be combined.
    edit::TransformMatrix(edit::kModeMove, {1, 2, 3}, 2, mark, &m);  // y frozen
    Vec3 p{0, 0, 0};
    model::MatApply(&m, &p, &p, 1);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.z, 3);
    edit::TransformMatrix(edit::kModeScale, {2, 2, 2}, 1 | 4, mark, &m);  // x and z frozen: factor 1
    p = {20, 5, 5};
    model::MatApply(&m, &p, &p, 1);
    // Measured from the mark at x = 10, a free x would go from 20 to 30. Frozen, it stays at 20,
    // while y doubles from 5 to 10.
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.y, 10);
    EXPECT_FLOAT_EQ(p.z, 5);
    // In a rotation the bit stops the turn about its axis, so freezing z cancels this whole
    // quarter turn.
    edit::TransformMatrix(edit::kModeRotate, {0, 0, static_cast<float>(M_PI / 2)}, 4, mark, &m);  // z frozen
    p = {20, 0, 0};
    model::MatApply(&m, &p, &p, 1);
    EXPECT_NEAR(p.x, 20, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    edit::TransformMatrix(edit::kModeRotate, {0, 0, static_cast<float>(M_PI / 2)}, 0, mark, &m);
    p = {20, 0, 0};
    model::MatApply(&m, &p, &p, 1);
    // The point lies (10, 0) from the mark; a quarter turn makes that (0, 10), which is (10, 10)
    // in the world.
    EXPECT_NEAR(p.x, 10, 1e-5);  // about the mark
    EXPECT_NEAR(p.y, 10, 1e-5);
}

using SceneUndoTest = EditorWorldTest;

TEST_F(SceneUndoTest, DragFromThePressUndoTwiceAndUndoOnThePlacedObjects)
{
    model::ObjectNode* a = Sphere({0, 0, 0}, "a");
    model::ObjectNode* b = Sphere({50, 0, 0}, "b");
    Mark(a);
    Mark(b, false);
    edit::SceneState().mode = edit::kModeMove;
    // Two moves of one drag: each starts from the state at the press.
    model::Mat4 drag = model::kIdentity, m;
    // drag holds the state at the press and is handed in again for each mouse move. The second
    // call therefore ends at 8 and not at 5 + 8 = 13.
    edit::ApplyTransform(&drag, &m, {5, 0, 0});
    edit::ApplyTransform(&drag, &m, {8, 0, 0});
    EXPECT_FLOAT_EQ(Centre(a).x, 8);
    EXPECT_EQ(edit::shell.unchanged, 0);
    // Now b is selected and a is not: Undo still acts on a.
    Mark(a, false);
    Mark(b);
    edit::UndoTransform();
    EXPECT_FLOAT_EQ(Centre(a).x, 0);
    EXPECT_FLOAT_EQ(Centre(b).x, 50);
    // Undo puts back places, not marks: a stays unselected and b selected.
    EXPECT_FALSE(edit::IsMarked(a->wire.get()));
    EXPECT_TRUE(edit::IsMarked(b->wire.get()));
    edit::UndoTransform();  // redo
    EXPECT_FLOAT_EQ(Centre(a).x, 8);
    EXPECT_FLOAT_EQ(Centre(b).x, 50);
}

TEST_F(SceneUndoTest, ScaleByZeroIsNeverApplied)
{
    model::ObjectNode* a = Sphere({10, 0, 0}, "a");
    Mark(a);
    edit::SceneState().mode = edit::kModeScale;
    model::Mat4 m;
    // A factor of 0 would flatten the ball, and no matrix could undo that. The step has to be
    // dropped as a whole, with the undo matrix still finite.
    edit::ApplyTransform(nullptr, &m, {0, 1, 1});
    EXPECT_FLOAT_EQ(Centre(a).x, 10);
    EXPECT_TRUE(model::MatIsFinite(&edit::SceneState().undo[0]));
}

TEST(SceneZoomBoxTest, CentreAndSizeOfTheBand)
{
    // The views are shared between tests, so they are cleared before this one and again at its
    // end.
    views::ClearViews();
    edit::EditorCamera c{{0, -100, 0}, {0, 0, 0}, {40, 0, 0}, {0, 0, 30}};
    const float a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
    ASSERT_EQ(edit::ZoomBox(&c, a, b, 3), 1);
    EXPECT_NEAR(c.viewPoint.x, 20, 1e-3);  // centre (0.5, 0.5): right / 2 + up / 2
    EXPECT_NEAR(c.viewPoint.z, 15, 1e-3);
    // The band from 0 to 1 covers half the picture in each direction, so right shrinks from 40 to
    // 20 and up from 30 to 15.
    EXPECT_NEAR(model::VecLength(c.right), 20, 1e-3);  // k = 0.5
    EXPECT_NEAR(model::VecLength(c.up), 15, 1e-3);
    EXPECT_EQ(edit::ZoomBox(&c, a, b, 0), 0);
    views::ClearViews();
}

} // namespace edittest
