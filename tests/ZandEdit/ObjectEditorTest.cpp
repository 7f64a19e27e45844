// The Object editor's window: stepping the current shape past protected ones,
// band selection, the camera orbit and its elevation stop, the transform type
// in Direct mode, and visits driven through the real message queue (entry and
// exit with an object matrix, the Delete key, a 169-handle mesh picked, undone
// and positioned).
#include <cmath>
#include <numbers>

#include "ShellFixture.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Window.h"
#include "platform/kernel/Kernel.h"

namespace {

using edit::EditorState;
using model::ObjectNode;
using model::ShapeNode;
using model::Vec3;

// Visits to the editor on one object that is allocated in the shell's world pool but not put in
// the world's list. A test adds its shapes, calls Wire() and then sets flags, because the active
// and protected flags live in the wires.
class ObjectEditorWindow : public edittest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        edit::ResetObjectEditorState();
        object = model::AllocObject(&edit::shell.worldPool, 1, "Teapot");
        ASSERT_NE(object, nullptr);
        model::MatIdentity(&object->matrix);
    }
    // The Delete command is registered outside the object, so it is cleared here or a probe would
    // still answer the key in later tests. The wires go while the shell and its world are still
    // up.
    void TearDown() override
    {
        edit::RegisterShapeCommand(edit::kCmdDeleteShape, nullptr);
        views::FreeWires(object);
        edit::ResetObjectEditorState();
        ShellTest::TearDown();
    }
    // Shapes are appended, so the order of the calls gives the numbers that Shape() and Index()
    // use. No wire is made here.
    model::SphereShape* AddSphere(Vec3 centre)
    {
        auto* s = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
        s->centre = centre;
        s->radius = {5, 0, 0};
        model::ListAddTail(&object->shapes, s);
        return s;
    }
    // Call it after the last shape is added: each step builds on the one before, and sizing is
    // skipped if the allocation fails. A failed assertion leaves only this helper, not the test
    // that called it.
    void Wire()
    {
        ASSERT_TRUE(views::AllocWires(object) && views::SizeWires(object));
        views::MakeWireEdges(object);
        views::MakeWirePoints(object);
    }
    // Null when the list has fewer than i + 1 shapes; Protect() and Active() do not check for
    // that.
    ShapeNode* Shape(int i)
    {
        model::Node* n = object->shapes.first.get();
        while (n && i--)
            n = n->next.get();
        return static_cast<ShapeNode*>(n);
    }
    // Gives -1 for a shape that is not in the list and also for null, so a step that finds nothing
    // can be compared as a number.
    int Index(ShapeNode* s)
    {
        int i = 0;
        for (model::Node* n = object->shapes.first.get(); n; n = n->next.get(), ++i)
            if (n == s)
                return i;
        return -1;
    }
    void Protect(int i) { model::GetWire(Shape(i))->flags |= edit::kShapeProtected; }
    bool Active(int i) { return (model::GetWire(Shape(i))->flags & edit::kShapeActive) != 0; }
    // A missing control or one without a buffer gives an empty text, so the comparison fails
    // instead of the test crashing.
    std::string FillText(int32_t id)
    {
        auto* g = static_cast<diag::FillTextGadget*>(
            diag::FindControl(edit::ObjectEditorWindow(), id, diag::infoFillText));
        return g && g->buffer ? std::string(g->buffer) : std::string();
    }

    ObjectNode* object = nullptr;
};

TEST_F(ObjectEditorWindow, StepShapeSkipsProtectedShapesInEveryMode)
{
    // With 1, 3 and 4 protected, only 0 and 2 can be current. Nearest looks forward first, so 1
    // leads to 2, and turns back only when nothing free follows, so 4 leads to 2 as well. Next
    // from 2 and Previous from 0 stay where they are.
    for (int i = 0; i < 5; ++i)
        AddSphere({10.0f * i, 0, 0});
    Wire();
    Protect(1);
    Protect(3);
    Protect(4);
    struct Case {
        int from, mode, expected;
    } cases[] = {
        {0, edit::kStepNearest, 0}, {1, edit::kStepNearest, 2}, {4, edit::kStepNearest, 2},
        {0, edit::kStepNext, 2},    {2, edit::kStepNext, 2},    {2, edit::kStepPrevious, 0},
        {0, edit::kStepPrevious, 0}, {2, edit::kStepFirst, 0},  {0, edit::kStepLast, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Index(edit::StepShape(nullptr, object, Shape(c.from), c.mode)), c.expected)
            << "from " << c.from << " mode " << c.mode;
    // Now all five are protected: Nearest finds nothing, while First and Last hand back the shape
    // they were given, number 2.
    Protect(0);
    Protect(2);
    for (int mode : {edit::kStepNearest, edit::kStepFirst, edit::kStepLast})
        EXPECT_EQ(Index(edit::StepShape(nullptr, object, Shape(2), mode)), mode == edit::kStepNearest ? -1 : 2);
    EXPECT_EQ(edit::StepShape(nullptr, object, nullptr, edit::kStepNext), nullptr);
}

TEST_F(ObjectEditorWindow, AllProtectedLeavesNoCurrentShapeAndCommandsGreyed)
{
    AddSphere({0, 0, 0});
    Wire();
    edit::ObjectEditor(object);  // the queue is empty: the visit ends at once; its window stays
    EXPECT_EQ(FillText(edit::kShapeKindField).substr(0, 6), "Sphere");
    Protect(0);
    // The window is passed here, where the stepping test passes null, because the kind field and
    // the menu must follow the loss of the current shape.
    EXPECT_EQ(edit::StepShape(edit::ObjectEditorWindow(), object, Shape(0), edit::kStepNearest), nullptr);
    EXPECT_EQ(FillText(edit::kShapeKindField).substr(0, 7), "<empty>");
    win::HMENU menu = win::GetMenu(edit::ObjectEditorWindow()->window);
    for (int32_t id : {edit::kCmdActivateCurrent, edit::kCmdNextShape, edit::kCmdActivateAll})
        EXPECT_TRUE(win::GetMenuState(menu, id, win::MF_BYCOMMAND) & win::MF_GRAYED) << id;
}

TEST_F(ObjectEditorWindow, RubberSelectByCornersInAnyOrderBoundsIncluded)
{
    for (int i = 0; i < 3; ++i)
        AddSphere({0, 0, 0});
    Wire();
    // One clipped segment per shape, ending at (10, 10), (50, 50), (90, 90).
    for (int i = 0; i < 3; ++i) {
        // The wire's own segments are replaced by one with known pixels: shape 1 runs from (45,
        // 45) to (50, 50), which puts its end exactly on the edge of some of the bands below.
        model::Wire* w = model::GetWire(Shape(i));
        w->segmentCount = 1;
        const int16_t e = static_cast<int16_t>(10 + 40 * i);
        w->segments[0] = w->segments[1] = static_cast<int16_t>(e - 5);
        w->segments[2] = w->segments[3] = e;
    }
    Protect(2);
    // With left 1 the band activates the shapes inside it, with left 0 it deactivates them. Keep 1
    // leaves the shapes outside alone and keep 0 deactivates them. Shape 2 is protected and holds
    // its state throughout, even in the last row where the band covers it.
    struct Case {
        int32_t a[2], b[2];
        int left, keep;
        bool before[3], after[3];
    } cases[] = {
        {{0, 0}, {50, 50}, 1, 0, {0, 0, 1}, {1, 1, 1}},
        {{50, 50}, {0, 0}, 1, 0, {0, 0, 0}, {1, 1, 0}},
        {{50, 0}, {0, 50}, 1, 0, {0, 0, 0}, {1, 1, 0}},
        {{11, 11}, {60, 60}, 1, 0, {1, 0, 0}, {0, 1, 0}},
        {{11, 11}, {60, 60}, 1, 1, {1, 0, 0}, {1, 1, 0}},
        {{0, 0}, {20, 20}, 0, 1, {1, 1, 0}, {0, 1, 0}},
        {{0, 0}, {20, 20}, 0, 0, {1, 1, 0}, {0, 0, 0}},
        {{51, 51}, {99, 99}, 1, 0, {1, 1, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            model::Wire* w = model::GetWire(Shape(i));
            // Sets or clears the flag for each shape, so nothing carries over from the row before.
            w->flags = c.before[i] ? w->flags | edit::kShapeActive : w->flags & ~edit::kShapeActive;
        }
        edit::RubberSelect(object, c.a, c.b, c.left, c.keep);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Active(i), c.after[i]) << "corners " << c.a[0] << "," << c.a[1] << " " << c.b[0] << ","
                                             << c.b[1] << " left " << c.left << " keep " << c.keep << " shape " << i;
    }
}

TEST_F(ObjectEditorWindow, CameraTurnsAndStopsShortOfThePoles)
{
    AddSphere({0, 0, 0});
    Wire();
    // The box is centred on the origin, so the length of the eye vector is its distance from the
    // box centre.
    object->boxOrigin = {-10, -10, -10};
    object->boxSize = {20, 20, 20};
    // The world's minimum length is no angle: even a large one leaves the orbit alone.
    edit::shell.world->minimumLength = 2.0f;
    edit::ObjectEditorSettings& s = EditorState().settings;
    const double limit = std::numbers::pi / 2 - edit::kElevationMargin;
    // Ten steps of pi/8 add up to 1.25 pi, far past the pole, so the elevation has to end exactly
    // on the limit; the twenty steps down cross the whole range to the other one.
    for (int i = 0; i < 10; ++i)
        edit::TurnPerspective(object, 0, std::numbers::pi / 8);
    EXPECT_DOUBLE_EQ(s.elevation, limit);
    for (int i = 0; i < 20; ++i)
        edit::TurnPerspective(object, 0, -std::numbers::pi / 8);
    EXPECT_DOUBLE_EQ(s.elevation, -limit);
    const double azimuth = s.azimuth;
    for (int i = 0; i < 20; ++i)
        edit::TurnPerspective(object, std::numbers::pi / 8, 0);
    // The azimuth has no stop and is not wrapped into one turn: 20 times pi/8 is simply added as
    // 2.5 pi.
    EXPECT_NEAR(s.azimuth, azimuth + 2.5 * std::numbers::pi, 1e-9);
    // One application-window width to the left turns by +pi.
    s.elevation = 0.3;
    diag::DisplayInfo* window = edit::shell.applicationWindow;
    // Both points have the same y, so the drag may change the azimuth only; its pi brings the
    // total from 2.5 to 3.5 pi.
    const int32_t from[2] = {window->width, 40}, to[2] = {0, 40};
    edit::DragPerspective(object, from, to, window);
    EXPECT_NEAR(s.azimuth, azimuth + 3.5 * std::numbers::pi, 1e-9);
    EXPECT_DOUBLE_EQ(s.elevation, 0.3);
    // The eye looks at the box centre from eight times 0.4 of the box diagonal.
    const Vec3& e = s.camera.eye;
    // The diagonal of a cube with side 20 is sqrt(3 * 400) = sqrt(1200), about 34.64, which puts
    // the eye about 110.85 away.
    EXPECT_NEAR(std::hypot(e.x, e.y, e.z), 8 * 0.4 * std::sqrt(1200.0), 1e-3);
    EXPECT_NEAR(e.z, 8 * 0.4 * std::sqrt(1200.0) * std::sin(0.3), 1e-3);
}

TEST_F(ObjectEditorWindow, DirectModeTransformTypesMoveTheMarkToTheActiveCentre)
{
    AddSphere({0, 0, 0});
    AddSphere({100, 0, 0});
    Wire();
    model::ClearWireMark(object);
    // Only the first sphere is active, so the centre comes out near x = 0; counting both would
    // give 50.
    model::GetWire(Shape(0))->flags |= edit::kShapeActive;
    Vec3 centre = {-1, -1, -1};
    edit::CentreOfActive(object, &centre);
    EXPECT_NEAR(centre.x, 0, 1.0);  // the mean of the sphere's wire points
    edit::ObjectEditorSettings& s = EditorState().settings;
    struct Case {
        int32_t pickMode, type;
        bool moves;
    } cases[] = {
        {edit::kPickDirect, edit::kRotatePoint, true}, {edit::kPickDirect, edit::kMirrorPlane, true},
        {edit::kPickDirect, edit::kScale, true},       {edit::kPickDirect, edit::kMove, false},
        {edit::kPickSingle, edit::kRotatePoint, false}, {edit::kPickMulti, edit::kScale, false},
    };
    for (const Case& c : cases) {
        s.pickMode = c.pickMode;
        // Put back for every case, well away from the active centre, so that a move and a mark
        // left alone cannot be confused.
        s.mark = {50, 50, 50};
        EXPECT_EQ(edit::SetTransformType(nullptr, object, edit::kMove, c.type), c.type);
        EXPECT_EQ(s.mark.x == 50 && s.mark.y == 50, !c.moves) << c.pickMode << " " << c.type;
        if (c.moves) {
            EXPECT_NEAR(s.mark.x, centre.x, 1e-4);
        }
    }
}

// Records what a Delete command saw inside the visit.
struct DeleteProbe {
    int calls = 0;
    Vec3 centre = {};
    ShapeNode* current = nullptr;
} gProbe;

// Stands in for the Delete command and removes nothing: it hands back the same current shape. The
// centre is copied during the visit, because on leaving the shapes return to their old
// coordinates.
edit::ShapeCommandResult ProbeDelete(ObjectNode* object, ShapeNode* current)
{
    ++gProbe.calls;
    gProbe.centre = static_cast<model::SphereShape*>(object->shapes.first.get())->centre;
    gProbe.current = current;
    return {current, 0};
}

TEST_F(ObjectEditorWindow, VisitTakesShapesIntoTheObjectFrameAndBackAndDeleteKeyRunsItsCommand)
{
    auto* s = AddSphere({10, 20, 30});
    Wire();
    // The object is placed by a translation: the editor shows it untranslated.
    model::MatTranslate(nullptr, &object->matrix, {10, 20, 30});
    const model::Mat4 before = object->matrix;
    model::GetWire(object)->flags |= edit::kShapeActive;
    gProbe = {};
    edit::RegisterShapeCommand(edit::kCmdDeleteShape, ProbeDelete);
    // The key must be queued before the editor opens, since a visit ends as soon as the queue is
    // empty.
    RunScript("key DELETE\n");
    EXPECT_EQ(edit::ObjectEditor(object), object);
    EXPECT_EQ(gProbe.calls, 1);
    EXPECT_EQ(gProbe.current, s);
    // In the object's frame the centre is (10, 20, 30) less the translation (10, 20, 30), hence
    // zero; the checks after it show that leaving adds the translation again.
    EXPECT_NEAR(gProbe.centre.x, 0, 1e-4);
    EXPECT_NEAR(gProbe.centre.z, 0, 1e-4);
    EXPECT_NEAR(s->centre.x, 10, 1e-4);
    EXPECT_NEAR(s->centre.y, 20, 1e-4);
    EXPECT_NEAR(s->centre.z, 30, 1e-4);
    EXPECT_EQ(0, std::memcmp(before.m, object->matrix.m, sizeof before.m));
    // Active exactly when the object is.
    EXPECT_TRUE(model::GetWire(s)->flags & edit::kShapeActive);
}

TEST_F(ObjectEditorWindow, SingularObjectMatrixBecomesTheIdentity)
{
    auto* s = AddSphere({10, 20, 30});
    Wire();
    // A z scale of 0 leaves the matrix without an inverse, so the shapes cannot be taken into the
    // object's frame. They keep their coordinates, as z = 30 shows, and the matrix is replaced.
    model::MatScaleAt(nullptr, &object->matrix, {0, 0, 0}, {1, 1, 0});
    edit::ObjectEditor(object);
    EXPECT_EQ(0, std::memcmp(model::kIdentity.m, object->matrix.m, sizeof object->matrix.m));
    EXPECT_FLOAT_EQ(s->centre.z, 30);
    // The object was not marked active here, so its shape comes out inactive, the opposite of the
    // visit above.
    EXPECT_FALSE(model::GetWire(s)->flags & edit::kShapeActive);
}

TEST_F(ObjectEditorWindow, EmptyObjectOpensOnItsStandardBox)
{
    edit::ObjectEditor(object);
    EXPECT_EQ(FillText(edit::kShapeKindField).substr(0, 7), "<empty>");
    // Without shapes the box fit at the end keeps what the visit set.
    EXPECT_FLOAT_EQ(EditorState().settings.mark.x, 0);
}

// Inside the visit: picks handle 150 of the mesh and drags it, then Undo and
// Position Handles, all through the queue.
struct MeshProbe {
    Vec3 picked = {};
    int beepsBefore = 0;
    bool found = false;
} gMesh;

// Runs as the Delete command because the handle list exists only during the visit. It just queues
// the mouse input and the two commands; the editor works through them after it returns.
edit::ShapeCommandResult PickMeshHandle(ObjectNode*, ShapeNode* current)
{
    views::MarkEntry* handle = nullptr;
    int32_t i = 0;
    // The count i runs on from block to block, so 150 is a position in the whole list and not
    // within one block.
    for (model::Node* n = EditorState().handles.blocks.first; n; n = n->next) {
        auto* block = static_cast<views::MarkBlock*>(n);
        for (int32_t k = 0; k < block->used; ++k, ++i)
            if (i == 150)
                handle = &block->entries[k];
    }
    gMesh.found = handle != nullptr;
    // With nothing queued the visit simply ends, and the test fails on the found flag.
    if (!handle)
        return {current, 0};
    // A copy of the position, not the pointer: the drag changes the vertex the handle refers to.
    gMesh.picked = *static_cast<Vec3*>(handle->item);
    const views::ViewInfo* view = EditorState().context.view;
    // Handle pixels count from the view's corner, so the view's origin is added to get window
    // coordinates, which are then turned into the screen coordinates the mouse calls take.
    win::POINT p{view->originX + handle->x, view->originY + handle->y};
    win::HWND window = edit::ObjectEditorWindow()->window;
    win::ClientToScreen(window, &p);
    platform::MouseMove(p.x, p.y);
    platform::MouseDown(platform::MouseButton::Left);
    platform::MouseMove(p.x + 25, p.y + 10);
    platform::MouseUp(platform::MouseButton::Left);
    // Posted and not sent, so neither command runs inside this one, and Undo comes ahead of
    // Position Handles.
    win::PostMessageA(window, win::WM_COMMAND, edit::kCmdUndo, 0);
    win::PostMessageA(window, win::WM_COMMAND, edit::kCmdPositionHandles, 0);
    gMesh.beepsBefore = kernel::BeepCount();
    return {current, 0};
}

TEST_F(ObjectEditorWindow, UndoForgetsAPickedHandleOfALargeMesh)
{
    // 13 x 13 vertices: the handle list needs a second block, which Undo frees.
    constexpr int32_t kSide = 13, kVertices = kSide * kSide, kTriangles = 2 * 12 * 12;
    model::TriangleMesh* mesh = model::AllocTriangleMesh(&edit::shell.worldPool, kVertices, kTriangles);
    ASSERT_NE(mesh, nullptr);
    mesh->vertexCount = kVertices;
    mesh->triangleCount = kTriangles;
    auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    // The triangles follow directly after the last vertex in the same record, so their place
    // depends on the vertex count.
    auto* t = reinterpret_cast<model::MeshTriangle*>(v + kVertices);
    // Column i % 13 and row i / 13, ten units apart: vertex 150 is in row 11, column 7, at (70,
    // 110, 0).
    for (int32_t i = 0; i < kVertices; ++i)
        v[i] = {{10.0f * (i % kSide), 10.0f * (i / kSide), 0}, {0, 0, 1}};
    for (int32_t r = 0, n = 0; r < 12; ++r)
        for (int32_t c = 0; c < 12; ++c) {
            // The lowest corner of a cell, which is split into two triangles running the same way
            // round. The last cell has a = 154 and reaches vertex 168, the last one.
            const int32_t a = r * kSide + c;
            t[n++] = {{a, a + 1, a + kSide}, {0, 0, 1}};
            t[n++] = {{a + 1, a + kSide + 1, a + kSide}, {0, 0, 1}};
        }
    model::ListAddTail(&object->shapes, mesh);
    Wire();
    gMesh = {};
    edit::RegisterShapeCommand(edit::kCmdDeleteShape, PickMeshHandle);
    RunScript("key DELETE\n");
    edit::ObjectEditor(object);
    ASSERT_TRUE(gMesh.found);
    // The drag was undone, and Position Handles had no handle left to open on.
    EXPECT_EQ(v[150].position.x, gMesh.picked.x);
    EXPECT_EQ(v[150].position.y, gMesh.picked.y);
    // Exactly one beep since the commands were posted: Position Handles was turned down, and its
    // menu item is grey as well.
    EXPECT_EQ(kernel::BeepCount() - gMesh.beepsBefore, 1);
    EXPECT_EQ(platform::FindDialogByTemplate(204), nullptr);
    win::HMENU menu = win::GetMenu(edit::ObjectEditorWindow()->window);
    EXPECT_TRUE(win::GetMenuState(menu, edit::kCmdPositionHandles, win::MF_BYCOMMAND) & win::MF_GRAYED);
}

} // namespace
