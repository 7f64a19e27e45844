// The transform dialogs driven through the real message queue by input
// scripts that the headless presenter plays while the dialog waits.
#include <unistd.h>

#include <cstdlib>

#include "DialogFixture.h"
#include "ObjectEditorFixture.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "platform/InputScript.h"
#include "platform/Screen.h"

namespace {

using namespace edittest;
using edit::EditorState;

// Selects the text of the field with the focus.
const std::string kSelectField = "key END\nkeydown SHIFT\nkey HOME\nkeyup SHIFT\n";

// Plays keys and button presses into the transform dialogs. A script has to be queued before the
// call that opens the dialog, because that call returns only when the dialog has ended. What was
// typed is then read from EditorState and from the matrix.
class TransformDialogTest : public diagtest::DialogTest {
protected:
    void SetUp() override
    {
        diagtest::DialogTest::SetUp();
        edit::ResetObjectEditorState();
        views::SetWireResolution(16);
        object = world.AddObject("Thing");
        // The context points at members of this fixture, so TearDown resets the editor state
        // before they are destroyed.
        edit::EditorState().context = {&world.pool, &unchanged, owner, nullptr};
        platform::ResetInputScript();
    }
    void TearDown() override
    {
        // Failures are read before the reset, which would discard them.
        EXPECT_TRUE(platform::InputScriptFailures().empty());
        platform::ResetInputScript();
        edit::ResetObjectEditorState();
        // The object's wires go back before the pool they came from is freed.
        views::FreeWires(object);
        views::FreeWirePool();
        diagtest::DialogTest::TearDown();
    }
    // Queues a script and reports a syntax error with its text. A failed assertion in here leaves
    // only this helper; the calling test goes on.
    void Play(const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(platform::QueueInputScript(script, &error)) << error;
    }
    views_test::TestWorld world;
    ObjectNode* object = nullptr;
    int32_t unchanged = 1;
};

TEST_F(TransformDialogTest, CopyThreeTimesAlongX)
{
    auto* s = world.AddShape<SphereShape>(object, kClassShape | kShapeSphere);
    ASSERT_EQ(views::AllocWires(object), 1);
    // The copies field has the focus; Tab selects the next one's text.
    Play(kSelectField + "type 3\nkey TAB\ntype 10\nkey TAB\ntype 0\nkey TAB\ntype 0\ncontrol 255 4900\n");
    Mat4 m;
    EXPECT_EQ(edit::MoveCopyObjects(object, &m, edit::kMove), 0);
    int32_t count = 0;
    // The source stays first in the list and the copies follow in order, so the centres are at x
    // 0, 10, 20 and 30.
    for (Node* n = object->shapes.first; n; n = n->next, ++count)
        ExpectNear(static_cast<SphereShape*>(n)->centre, 10.0f * count, 0, 0);
    EXPECT_EQ(count, 4);
    // The entered values stay in EditorState after the dialog has closed.
    EXPECT_EQ(EditorState().transform.copies, 3);
    ExpectNear(EditorState().transform.move, 10, 0, 0);
    ExpectNear(s->centre, 0, 0, 0);
}

TEST_F(TransformDialogTest, ZeroCopiesDoNothingAndBecomeOne)
{
    auto* s = world.AddShape<SphereShape>(object, kClassShape | kShapeSphere);
    ASSERT_EQ(views::AllocWires(object), 1);
    Play(kSelectField + "type 0\nkey TAB\ntype 5\ncontrol 255 4901\n");
    Mat4 m;
    // The button was pressed, but a count of 0 makes the result a cancel, and the stored count
    // goes back to 1.
    EXPECT_EQ(edit::TransformDiag(owner, &m, edit::kMove), edit::kTransformCancelled);
    EXPECT_EQ(EditorState().transform.copies, 1);
    ExpectNear(s->centre, 0, 0, 0);
    // First and last being the same node means that no copy was added.
    EXPECT_EQ(object->shapes.first, object->shapes.last);
}

TEST_F(TransformDialogTest, MoveRotateAndMirrorBuildTheirMatrices)
{
    EditorState().settings.mark = {10, 0, 0};
    Mat4 m;
    // Rotate about Point: copies, mark x, y, z, then the angles; Return is Move.
    Play("key TAB\nkey TAB\nkey TAB\nkey TAB\ntype 0\nkey TAB\ntype 0\nkey TAB\ntype 90\nkey RETURN\n");
    // Asserted, not just expected, because the matrix is used below and counts only after a Move
    // result.
    ASSERT_EQ(edit::TransformDiag(owner, &m, edit::kRotatePoint), edit::kTransformMove);
    // The point lies 10 to the right of the mark at (10, 0, 0). A quarter turn about z puts it 10
    // above the mark, at (10, 10, 0).
    Vec3 p = {20, 0, 0};
    MatApply(&m, &p, &p, 1);
    ExpectNear(p, 10, 10, 0);
    // Mirror on Axis: factor, then the axis base, to which the mark moves; Escape cancels.
    Play("key TAB\nkey TAB\ntype 4\ncontrol 260 4901\n");
    ASSERT_EQ(edit::TransformDiag(owner, &m, edit::kMirrorAxis), edit::kTransformMove);
    // Only y was typed, so the mark keeps its x of 10.
    ExpectNear(EditorState().settings.mark, 10, 4, 0);
    Play("key ESCAPE\n");
    EXPECT_EQ(edit::TransformDiag(owner, &m, edit::kScale), edit::kTransformCancelled);
    // Type 8 has no dialog, so no script is queued for this call.
    EXPECT_EQ(edit::TransformDiag(owner, &m, 8), edit::kTransformCancelled);
}

TEST_F(TransformDialogTest, DeleteResetsTheDialogsOwnValues)
{
    // Values other than the defaults, so that the reset can be seen.
    EditorState().transform = {4, {1, 2, 3}};
    Mat4 m;
    Play("control 255 119\ncontrol 255 4901\n");
    ASSERT_EQ(edit::TransformDiag(owner, &m, edit::kMove), edit::kTransformMove);
    EXPECT_EQ(EditorState().transform.copies, 1);
    ExpectNear(EditorState().transform.move, 0, 0, 0);
}

TEST_F(TransformDialogTest, ASingularTransformIsRefused)
{
    // A scale factor of 0 in x flattens everything into a plane; such a matrix has no inverse, so
    // the dialog's button gives a cancel.
    EditorState().transform = {1, {}, {0, 1, 1}};
    Mat4 m;
    Play("control 256 4901\n");
    EXPECT_EQ(edit::TransformDiag(owner, &m, edit::kScale), edit::kTransformCancelled);
}

// Every control of the seven dialogs lies inside the dialog, fields and
// buttons do not overlap, and each field sits in a group box.
TEST_F(TransformDialogTest, LayoutIsTidy)
{
    for (int32_t id = 255; id <= 261; ++id) {
        SCOPED_TRACE(id);
        diag::DiagInfo* d = Open(id);
        ASSERT_NE(d, nullptr);
        win::RECT client;
        win::GetClientRect(d->window, &client);
        std::vector<win::RECT> boxes, items, fields;
        for (win::HWND c = win::GetWindow(d->window, win::GW_CHILD); c; c = win::GetWindow(c, win::GW_HWNDNEXT)) {
            if (!win::IsWindowVisible(c))
                continue;
            win::RECT r;
            win::GetWindowRect(c, &r);
            // GetWindowRect gives screen coordinates. The rectangle is converted as two points,
            // its corners, to the dialog's client area, where it can be compared with client.
            win::MapWindowPoints(nullptr, d->window, reinterpret_cast<win::POINT*>(&r), 2);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom);
            char cls[32] = "";
            win::GetClassNameA(c, cls, sizeof cls);
            // Group boxes share the class "Button" with push buttons, so the low four style bits
            // must decide. The class is tested too, because those bits mean something else in
            // other classes.
            const bool group = (win::GetWindowLongA(c, win::GWL_STYLE) & 0xf) == win::BS_GROUPBOX &&
                               std::string(cls) == "Button";
            if (group)
                boxes.push_back(r);
            else if (std::string(cls) == "Edit" || std::string(cls) == "Button")
                items.push_back(r);
            // Fields are in both lists: they must not overlap other items and must lie in a box.
            // Group boxes stay out of items, since they are meant to enclose them.
            if (std::string(cls) == "Edit")
                fields.push_back(r);
        }
        for (const win::RECT& r : fields)
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const win::RECT& b) {
                return r.left >= b.left && r.right <= b.right && r.top >= b.top && r.bottom <= b.bottom;
            }));
        // Each pair is tested once. The comparisons are strict, so two controls that share an
        // edge, one ending at 50 and the next starting there, do not overlap.
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t k = i + 1; k < items.size(); ++k)
                EXPECT_FALSE(items[i].left < items[k].right && items[k].left < items[i].right &&
                             items[i].top < items[k].bottom && items[k].top < items[i].bottom);
        // Pictures are written only when the variable names a folder, and while the window still
        // exists.
        if (const char* folder = std::getenv("OMBRIX_DIALOG_SHOTS"))
            platform::WritePPM(platform::ReadWindow(d->window), std::string(folder) + "/dialog" + std::to_string(id) + ".ppm");
        diag::CloseDiag(d);
        // The dialog is closed already, so its entry must leave the base fixture's list.
        open.pop_back();
    }
}

} // namespace
