/*
 * Checks the geometry behind the object editor's transforms, without dialogs: angles and mirror
 * signs, copies and moves of active shapes, drags in the views, and torus handles. A drag starts
 * with BeginDrag, which takes the box and the pressed pixel; DragShapes then returns one step
 * matrix per mouse position, and EndDrag returns the product of the steps. The mark and the typed
 * values come from the shared EditorState, and the grid from the view options, so the tests set
 * these before the call that uses them. The drag tests mostly follow a single point through the
 * matrices and compare it with a position worked out by hand.
 */
#include <array>
#include <numbers>

#include "ObjectEditorFixture.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "model/Constructors.h"

namespace {

using namespace edittest;
using edit::EditorState;
constexpr double kPi = std::numbers::pi;

TEST(PointAngle, QuadrantsAndAxes)
{
    struct Case {
        double x, y, angle;
    };
    // Angles run counter-clockwise from the x axis. The origin has no direction and gets a quarter
    // turn by convention. The last case has a true angle of 5e-10, far above the tolerance of
    // 1e-12, so rounding it to 0 would fail.
    const Case cases[] = {{1, 0, 0},          {1, 1, kPi / 4},      {0, 1, kPi / 2},      {-1, 1, 3 * kPi / 4},
                          {-1, 0, kPi},       {-1, -1, 5 * kPi / 4}, {0, -1, 3 * kPi / 2}, {1, -1, 7 * kPi / 4},
                          {0, 0, kPi / 2},    {2, 1e-9, 5e-10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const double a = edit::PointAngle(c.x, c.y);
        EXPECT_NEAR(a, c.angle, 1e-12);
        EXPECT_GE(a, 0);
        // The range is half open: a full turn has to come out as 0.
        EXPECT_LT(a, 2 * kPi);
    }
}

// The argument is the horizontal way from the press; 1 means mirrored and -1 not. Zero counts as
// not mirrored, so a press without movement leaves the shapes as they are.
TEST(MirrorSign, LeftOfThePressMirrors)
{
    EXPECT_EQ(edit::MirrorSign(-0.25), 1.0);
    EXPECT_EQ(edit::MirrorSign(-1e-9), 1.0);
    EXPECT_EQ(edit::MirrorSign(0), -1.0);
    EXPECT_EQ(edit::MirrorSign(0.5), -1.0);
}

class CopyTest : public ObjectEditorTest {};

TEST_F(CopyTest, ThreeCopiesOfAMoveStepAlongAndStayActive)
{
    SphereShape* source = AddSphere(1, 2, 3);
    SphereShape* other = AddSphere(0, 0, 50);
    Material* material = AllocMaterial(&world.pool);
    ListAddTail(&source->materials, material);
    material->reflection = 0.25f;
    MakeWires();
    SetActive(other, false);
    // The defaults come first, because they would overwrite the move set below.
    edit::TransformDefaults();
    EditorState().transform.move = {10, 0, 0};
    Mat4 m;
    ASSERT_EQ(edit::BuildTransformMatrix(edit::kMove, &m), 1);
    ASSERT_EQ(edit::CopyActiveN(object, &m, 3), 1);

    std::vector<SphereShape*> shapes;
    for (Node* n = object->shapes.first; n; n = n->next)
        shapes.push_back(static_cast<SphereShape*>(n));
    // Two shapes and three copies. The copies stand directly behind their source, which pushes the
    // inactive sphere from index 1 to 4; it gets no copy itself.
    ASSERT_EQ(shapes.size(), 5u);
    EXPECT_EQ(shapes[0], source);
    EXPECT_EQ(shapes[4], other);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // The matrix is applied once more for every further copy, so the centres are at x 11, 21
        // and 31.
        ExpectNear(shapes[k]->centre, 1 + 10.0f * k, 2, 3);
        EXPECT_TRUE(IsActive(shapes[k]));
        EXPECT_TRUE(shapes[k]->wire->flags & kWirePoints);
        // Each copy has a material of its own, inside its own block.
        auto* copied = static_cast<Material*>(shapes[k]->materials.first.get());
        ASSERT_NE(copied, nullptr);
        EXPECT_NE(copied, material);
        EXPECT_FLOAT_EQ(copied->reflection, 0.25f);
        EXPECT_GT(reinterpret_cast<char*>(copied), reinterpret_cast<char*>(shapes[k]));
        EXPECT_LT(reinterpret_cast<char*>(copied), reinterpret_cast<char*>(shapes[k]) + 2 * shapes[k]->size);
        // Both ends of the copied list must name the copy's material; an end still naming the
        // source's would tie the two shapes together.
        EXPECT_EQ(shapes[k]->materials.last.get(), copied);
    }
    ExpectNear(source->centre, 1, 2, 3);
    EXPECT_FALSE(IsActive(other));
    EXPECT_EQ(unchanged, 0);
}

TEST_F(CopyTest, NoCopiesChangeNothing)
{
    AddSphere(0, 0, 0);
    MakeWires();
    Mat4 m;
    MatTranslate(nullptr, &m, {10, 0, 0});
    // A count of zero or less is a success with nothing to do, so the result is 1 and the object
    // still counts as unchanged.
    EXPECT_EQ(edit::CopyActiveN(object, &m, 0), 1);
    EXPECT_EQ(edit::CopyActiveN(object, &m, -2), 1);
    EXPECT_EQ(object->shapes.first, object->shapes.last);
    EXPECT_EQ(unchanged, 1);
}

TEST_F(CopyTest, TransformActiveMovesOnlyActiveShapesAndCutsTheirFlags)
{
    SphereShape* a = AddSphere(0, 0, 0);
    SphereShape* b = AddSphere(5, 0, 0);
    MakeWires();
    SetActive(b, false);
    // Flags that the transform has to remove again; only the edges and the mark survive it below.
    a->wire->flags |= kWireProtected | kWireProjected;
    Mat4 m;
    MatTranslate(nullptr, &m, {0, 0, 7});
    edit::TransformActive(object, &m, 0);
    ExpectNear(a->centre, 0, 0, 7);
    ExpectNear(b->centre, 5, 0, 0);
    EXPECT_EQ(a->wire->flags, kWireEdges | kWireMarked);
    // With 1 as last argument inactive shapes move too: a goes from 7 to 14 and b from 0 to 7.
    edit::TransformActive(object, &m, 1);
    ExpectNear(a->centre, 0, 0, 14);
    ExpectNear(b->centre, 5, 0, 7);
}

// A drag from one pixel to another with one transform type in one view:
// where a point of a shape ends up.
struct DragCase {
    const char* name;
    int32_t view;  // 0..2 axis views, 3 perspective from (0, -100, 50)
    int32_t type;
    int32_t start[2], end[2];
    Vec3 mark, point, expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }

// Moves go by the share of the window crossed: 40 of 400 pixels is 0.1, times the box width of 200
// is 20, so x 1 becomes 21. The 30 of 300 pixels down take 20 from y in the plan view and from z
// in the front and side views.
class DragTest : public ObjectEditorTest, public testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, StepMovesThePoint)
{
    const DragCase& c = GetParam();
    if (c.view == views::kViewCamera)
        SetCameraView({0, -100, 50});
    else
        SetAxisView(c.view);
    // The mark is the fixed centre of rotations, scales and mirrors, so it is set before the drag
    // begins.
    EditorState().settings.mark = c.mark;
    const Vec3 box = {200, 200, 200};
    ASSERT_EQ(edit::BeginDrag(&window, {-100, -100, -100}, box, c.start), 1);
    Mat4 m;
    ASSERT_EQ(edit::DragShapes(c.end, &m, box, c.type), 1);
    Vec3 p = c.point;
    MatApply(&m, &p, &p, 1);
    // Pixels map to world points within a pixel: scale factors come within 1%.
    ExpectNear(p, c.expected.x, c.expected.y, c.expected.z, 0.25f);
    // The step back to the press undoes it.
    Mat4 back;
    // A step counts from the previous mouse position, not from the press. Returning to the press
    // therefore gives the inverse of the step before, which is applied to the moved point p and
    // not to the original one.
    ASSERT_EQ(edit::DragShapes(c.start, &back, box, c.type), 1);
    MatApply(&back, &p, &p, 1);
    ExpectNear(p, c.point.x, c.point.y, c.point.z, 0.05f);
}

// Window 400 x 300: 40 pixels right and 30 down are dx = dy = 0.1; the box
// is 200 wide in each axis. In the plan view pixel (px, py) is (px - 100, 100 - py).
const DragCase kDragCases[] = {
    {"MovePlan", 0, edit::kMove, {100, 100}, {140, 130}, {0, 0, 0}, {1, 2, 3}, {21, -18, 3}},
    {"MoveFront", 1, edit::kMove, {100, 100}, {140, 130}, {0, 0, 0}, {1, 2, 3}, {21, 2, -17}},
    {"MoveSide", 2, edit::kMove, {100, 100}, {140, 130}, {0, 0, 0}, {1, 2, 3}, {1, 22, -17}},
    {"MovePerspective", 3, edit::kMove, {100, 100}, {140, 130}, {0, 0, 0}, {1, 2, 3}, {21, -18, 3}},
    {"RotatePlanQuarterTurnAboutTheMark", 0, edit::kRotatePoint, {160, 90}, {110, 40}, {10, 10, 0}, {20, 10, 4},
     {10, 20, 4}},
    {"RotatePerspective", 3, edit::kRotatePoint, {100, 100}, {728, 100}, {0, 0, 0}, {10, 0, 0},
     {0, 10, 0}},
    {"RotateAxis", 0, edit::kRotateAxis, {0, 0}, {1257, 0}, {5, 0, 0}, {10, 0, 3}, {0, 0, 3}},
    {"ScalePlan", 0, edit::kScale, {150, 50}, {200, 0}, {0, 0, 0}, {10, 10, 10}, {20, 20, 10}},
    {"ScalePerspective", 3, edit::kScale, {100, 100}, {180, 100}, {0, 0, 0}, {10, 10, 10}, {11, 11, 11}},
    {"MirrorPointLeftOfThePress", 0, edit::kMirrorPoint, {100, 100}, {90, 100}, {1, 1, 1}, {3, 4, 5}, {-1, -2, -3}},
    {"MirrorPointRightOfThePress", 0, edit::kMirrorPoint, {100, 100}, {110, 100}, {1, 1, 1}, {3, 4, 5}, {3, 4, 5}},
};

// Where the drag is not measured around the mark, the way across the window is an angle in
// radians: 628 / 400 = 1.57 is a quarter turn and 1257 / 400 = 3.14 a half turn. Mirroring at a
// point gives twice the mark less the point, so 3 becomes 2 - 3 = -1. Case names become test names
// and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TypesAndViews, DragTest, testing::ValuesIn(kDragCases),
                         [](const testing::TestParamInfo<DragCase>& i) { return std::string(i.param.name); });

TEST_F(ObjectEditorTest, RotationDragSnapsToTheGridAngle)
{
    views::GetViewOptions().gridActive = 1;
    views::GetViewOptions().gridRot = 15;
    const Vec3 box = {200, 200, 200};
    ASSERT_EQ(edit::BeginDrag(&window, {-100, -100, -100}, box, std::array<int32_t, 2>{150, 100}.data()), 1);
    // 50 degrees about the mark at the origin snaps to 45.
    const double a = 50 * kPi / 180;
    // Pixel rows run down, hence the minus for y. The end is pixel (132, 62), which lies at about
    // 49.9 degrees; the nearest multiple of 15 is 45.
    const int32_t end[2] = {100 + static_cast<int32_t>(std::lround(50 * std::cos(a))),
                            100 - static_cast<int32_t>(std::lround(50 * std::sin(a)))};
    Mat4 m;
    ASSERT_EQ(edit::DragShapes(end, &m, box, edit::kRotatePoint), 1);
    Vec3 p = {10, 0, 0};
    MatApply(&m, &p, &p, 1);
    ExpectNear(p, 10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0);
}

TEST_F(ObjectEditorTest, ScaleDragAcrossTheMarkHoldsTheLastUsableFactor)
{
    const Vec3 box = {200, 200, 200};
    const int32_t press[2] = {150, 50};  // (50, 50) from the mark
    ASSERT_EQ(edit::BeginDrag(&window, {-100, -100, -100}, box, press), 1);
    Mat4 m;
    // Seen from the mark, twice is at (100, 100), a factor of 2. The others give no usable factor:
    // across is at x -50 and would turn the shape over, onMark would shrink it to nothing, and
    // level has y 0 and would flatten it.
    const int32_t twice[2] = {200, 0}, across[2] = {50, 0}, onMark[2] = {100, 100}, level[2] = {150, 100};
    ASSERT_EQ(edit::DragShapes(twice, &m, box, edit::kScale), 1);
    EXPECT_EQ(edit::DragShapes(across, &m, box, edit::kScale), 0);
    EXPECT_EQ(edit::DragShapes(onMark, &m, box, edit::kScale), 0);
    EXPECT_EQ(edit::DragShapes(level, &m, box, edit::kScale), 0);
    Mat4 total;
    // The refused steps must leave no trace, so the total is the doubling alone and can still be
    // inverted.
    edit::EndDrag(&total);
    Mat4 inverse;
    EXPECT_TRUE(MatIsFinite(&total));
    ASSERT_NE(MatInvert(&total, &inverse), nullptr);
    EXPECT_NEAR(total.m[0], 2, 0.02);
    EXPECT_NEAR(total.m[5], 2, 0.02);
    // A press level with the mark never gives a factor.
    const int32_t flat[2] = {150, 100};
    ASSERT_EQ(edit::BeginDrag(&window, {-100, -100, -100}, box, flat), 1);
    // The press has a y distance of 0 from the mark, and no ratio can be formed with it.
    EXPECT_EQ(edit::DragShapes(twice, &m, box, edit::kScale), 0);
}

TEST_F(ObjectEditorTest, DragWithoutBeginOrWithAnUnknownTypeGivesNoStep)
{
    const Vec3 box = {200, 200, 200};
    const int32_t p[2] = {10, 10};
    Mat4 m;
    // Nothing was pressed yet, so there is no position to step from.
    EXPECT_EQ(edit::DragShapes(p, &m, box, edit::kMove), 0);
    ASSERT_EQ(edit::BeginDrag(&window, {0, 0, 0}, box, p), 1);
    EXPECT_EQ(edit::DragShapes(p, &m, box, 9), 0);
}

TEST_F(ObjectEditorTest, DirectDragMovesTheActiveShapes)
{
    SphereShape* a = AddSphere(0, 0, 0);
    SphereShape* b = AddSphere(5, 5, 5);
    MakeWires();
    SetActive(b, false);
    // The box is set by hand because the drag scales with it: 40 of 400 pixels times 200 moves the
    // active sphere by 20.
    object->boxSize = {200, 200, 200};
    const int32_t press[2] = {100, 100}, to[2] = {140, 100};
    ASSERT_EQ(edit::BeginDrag(&window, object->boxOrigin, object->boxSize, press), 1);
    EXPECT_EQ(edit::TransformShapes(object, to, edit::kMove), 1);
    ExpectNear(a->centre, 20, 0, 0);
    ExpectNear(b->centre, 5, 5, 5);
}

TEST_F(ObjectEditorTest, TorusHandleKeepsAUsableAxis)
{
    auto* t = world.AddShape<TorusShape>(object, kClassShape | kShapeTorus);
    t->base = {0, 0, 0};
    t->direction1 = {1, 0, 0};
    t->ringRadius = 4;
    // A handle on the base, or nearer than can give a direction, is refused, and the axis and
    // radius keep their old values.
    EXPECT_EQ(edit::SetTorusHandle(t, 1, {0, 0, 0}), 0);
    EXPECT_EQ(edit::SetTorusHandle(t, 1, {1e-7f, 0, 0}), 0);
    ExpectNear(t->direction1, 1, 0, 0);
    EXPECT_FLOAT_EQ(t->ringRadius, 4);
    // Handle 1 sets two things from its offset to the base: the direction becomes the axis with
    // length 1, and the length becomes the ring radius. (0, 3, 0) gives the axis (0, 1, 0) and
    // radius 3.
    EXPECT_EQ(edit::SetTorusHandle(t, 1, {0, 3, 0}), 1);
    ExpectNear(t->direction1, 0, 1, 0);
    EXPECT_FLOAT_EQ(t->ringRadius, 3);
    EXPECT_EQ(edit::SetTorusHandle(t, 3, {0, 0, 0.5f}), 1);
    EXPECT_FLOAT_EQ(t->tubeRadius, 0.5f);
    Vec3 v = {0, 0, 0};
    // A zero vector has no direction to stretch, so the call reports 0 and leaves it as it is,
    // without dividing by its length.
    EXPECT_EQ(edit::ScaleToLength(&v, 1.0), 0);
    ExpectNear(v, 0, 0, 0);
}

} // namespace
