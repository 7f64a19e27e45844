// Sessions of the Scene editor through the message queue: the window as it
// opens, selecting by bands and clicks, drags and typed steps with undo,
// copies and deletes.
#include <cmath>

#include "EditorSession.h"

namespace edittest {

namespace {

using platform::MouseButton;

// Plays whole sessions of the Scene editor from a script. A test first queues its keys, clicks,
// menu choices and checks; Run adds the exit and enters the editor, which works through them in
// order. Checks inside the script copy what they see into local variables of the test, and the
// expectations on these follow after Run. Screen points are handed over as functions, because the
// view and the objects may have changed by the time a click is due.
class SceneSession : public EditorSession {
protected:
    // The callers use this inside a step, while the editor is running and has a view.
    static diag::DiagInfo* Dialog() { return View()->diag; }
    // The screen point of a world point in the view as it is when the step runs.
    static std::function<win::POINT()> At(model::Vec3 w)
    {
        // The point is copied into the function, which is called long after At has returned.
        return [w] { return ScreenOfWorld(View(), w); };
    }
    static std::function<win::POINT()> AtObject(model::ObjectNode* o)
    {
        // Only the pointer is kept and the centre is read when the step runs, so a ball that was
        // dragged before is met at its new place.
        return [o] { return ScreenOfWorld(View(), Centre(o)); };
    }
    // A corner off a point by (dx, dy) screen pixels.
    static std::function<win::POINT()> Off(std::function<win::POINT()> at, int dx, int dy)
    {
        return [at, dx, dy] {
            const win::POINT p = at();
            return win::POINT{p.x + dx, p.y + dy};
        };
    }
    void Check(std::function<void()> f) { Step(std::move(f)); }
    int32_t Run()
    {
        // The exit has to be queued last and before the call: SceneEditor returns only when the
        // session ends, and its result is the command that ended it.
        Exit();
        return edit::SceneEditor();
    }
};

TEST_F(SceneSession, OpensWithTheAxisCrossAndOnlyThePossibleCommands)
{
    // The starting values are the opposite of what is expected below, so a check that does not run
    // makes the test fail.
    int crossPixels = 0;
    bool moveEnabled = true, deleteEnabled = true, copyEnabled = true, undoEnabled = true;
    bool selectChecked = false, perspectiveChecked = false, planEnabled = false, cameraEditorEnabled = false;
    Check([&] {
        diag::DiagInfo* d = Dialog();
        crossPixels = LayerPixels(View(), 2);
        moveEnabled = ToolbarEnabled(d, 1700);
        deleteEnabled = ToolbarEnabled(d, edit::kCmdDelete);
        copyEnabled = ToolbarEnabled(d, edit::kCmdCopy);
        undoEnabled = ToolbarEnabled(d, edit::kCmdUndo);
        selectChecked = ToolbarChecked(d, 1703);
        perspectiveChecked = ToolbarChecked(d, 127);
        planEnabled = ToolbarEnabled(d, 124);
        cameraEditorEnabled = ToolbarEnabled(d, 802);
    });
    EXPECT_EQ(Run(), edit::kCmdExit);
    // The axis cross at the position mark is drawn in the third layer.
    EXPECT_GT(crossPixels, 100);
    EXPECT_FALSE(moveEnabled);
    EXPECT_FALSE(deleteEnabled);
    EXPECT_FALSE(copyEnabled);
    EXPECT_FALSE(undoEnabled);
    EXPECT_TRUE(selectChecked);
    EXPECT_TRUE(perspectiveChecked);
    EXPECT_TRUE(planEnabled);
    EXPECT_TRUE(cameraEditorEnabled);
}

// One snapshot of the marks and of the Move button. Comparing whole records keeps the order of the
// session visible, and the output operator makes a failed comparison readable.
struct Marks {
    bool floor, left, right, moveEnabled;
    bool operator==(const Marks&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Marks& m)
{
    return out << "{floor " << m.floor << ", left " << m.left << ", right " << m.right << ", move " << m.moveEnabled
               << "}";
}

TEST_F(SceneSession, BandsInEitherDirectionClicksAndRightClicks)
{
    model::ObjectNode* floor = edit::FirstObject(edit::shell.world->objects);
    std::vector<Marks> seen;
    auto record = [&] {
        // The marks are read when the step runs. Reading them while the script is being queued
        // would give the state before the session seven times.
        Check([&, floor] { seen.push_back({Marked(floor), Marked(left), Marked(right), ToolbarEnabled(Dialog(), 1700)}); });
    };
    Type("z");  // plan view
    Drag(Off(AtObject(left), -40, -40), Off(AtObject(left), 40, 40));  // from the upper left
    record();
    ClickAt(AtObject(left), MouseButton::Right);
    record();
    Drag(Off(AtObject(left), 40, 40), Off(AtObject(left), -40, -40));  // from the lower right
    record();
    ClickAt(AtObject(right));  // a click without Shift clears the other marks
    record();
    KeyDown(win::VK_SHIFT);
    ClickAt(AtObject(left));  // with Shift it adds
    KeyUp(win::VK_SHIFT);
    record();
    Drag(Off(AtObject(left), -40, -40), Off(AtObject(right), 40, 40), MouseButton::Right);  // deselects both
    record();
    Type("3");  // a click in the perspective view picks along the ray through the pixel
    ClickAt(AtObject(right));
    record();
    EXPECT_EQ(Run(), edit::kCmdExit);
    // One row for each record() in order: band, right click, band from the other corner, plain
    // click, Shift click, right band, click in perspective. Move is enabled exactly in the rows
    // with a mark, and the floor stays unmarked.
    const std::vector<Marks> expected = {
        {false, true, false, true}, {false, false, false, false}, {false, true, false, true},
        {false, false, true, true}, {false, true, true, true},    {false, false, false, false},
        {false, false, true, true},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(SceneSession, DragAndTypedStepsUndoneOnThePlacedObjectsTwice)
{
    const model::Vec3 leftAt = Centre(left), rightAt = Centre(right);
    model::Vec3 expectedMove{};
    std::vector<model::Vec3> lefts, rights;
    auto record = [&] {
        // The step fills vectors of the test by reference; they live until Run has returned.
        Check([&] {
            lefts.push_back(Centre(left));
            rights.push_back(Centre(right));
        });
    };
    Type("z");
    ClickAt(AtObject(left));
    Menu('M', 'M');  // Mode > Move
    // The move the drag of 120 x 60 screen pixels stands for.
    Check([&] {
        const float f[3] = {leftAt.x, leftAt.y, leftAt.z};
        int32_t a[2];
        // The ball's centre is projected to pixel a, and b lies 120 x 60 pixels further. Both go
        // back to the world at the same depth 0.5, so that their difference is the move alone.
        views::ProjectPoint(View(), a, f);
        const int32_t b[2] = {a[0] + 120, a[1] + 60};
        const model::Vec3 w0 = edit::ViewPixelToWorld(View(), a, 0.5f), w1 = edit::ViewPixelToWorld(View(), b, 0.5f);
        // The plan view moves in x and y only, so z is set to 0.
        expectedMove = {w1.x - w0.x, w1.y - w0.y, 0};
    });
    Drag(AtObject(left), Off(AtObject(left), 120, 60));
    record();        // 0: moved
    Menu('M', 'E');  // Select: the marks change before the undo
    ClickAt(AtObject(right));
    Menu('O', 'U');
    record();  // 1: undone on the ball that was moved
    Menu('O', 'U');
    record();  // 2: redone
    Menu('M', 'M');
    Retype(224, 1711, "25");
    // This step replaces the drag as the one that Undo knows. The next undo therefore brings back
    // the right ball and leaves the left one where the drag put it.
    Control(224, 1724);  // x + 25 on the marked ball
    record();            // 3
    Menu('O', 'U');
    record();  // 4
    bool undoEnabled = false;
    Check([&] { undoEnabled = ToolbarEnabled(Dialog(), edit::kCmdUndo); });
    EXPECT_EQ(Run(), edit::kCmdExit);

    ASSERT_EQ(lefts.size(), 5u);
    // If the move were near zero, moved and leftAt would be equal and the table below would prove
    // nothing.
    EXPECT_GT(std::fabs(expectedMove.x), 100);
    const model::Vec3 moved = {leftAt.x + expectedMove.x, leftAt.y + expectedMove.y, leftAt.z};
    // One entry for each record(): moved, undone, redone, typed step, typed step undone.
    const model::Vec3 wantLeft[5] = {moved, leftAt, moved, moved, moved};
    const model::Vec3 wantRight[5] = {rightAt, rightAt, rightAt, {rightAt.x + 25, rightAt.y, rightAt.z}, rightAt};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lefts[i].x, wantLeft[i].x, 0.01);
        EXPECT_NEAR(lefts[i].y, wantLeft[i].y, 0.01);
        EXPECT_NEAR(lefts[i].z, wantLeft[i].z, 0.01);
        EXPECT_NEAR(rights[i].x, wantRight[i].x, 0.01);
        EXPECT_NEAR(rights[i].y, wantRight[i].y, 0.01);
    }
    EXPECT_FLOAT_EQ(edit::SceneState().moveSteps.x, 25);
    EXPECT_TRUE(undoEnabled);
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(SceneSession, StepFieldsAreClampedToTheirRange)
{
    Type("z");
    ClickAt(AtObject(left));
    Menu('M', 'R');  // Rotate
    // The field takes degrees: 200 is cut to 180, which the state holds as pi.
    Retype(224, 1711, "200");
    Menu('M', 'S');  // Scale
    Retype(224, 1712, "0.01");
    std::string shown;
    Check([&] {
        char text[32] = "";
        win::GetDlgItemTextA(Dialog()->window, 1712, text, sizeof text);
        shown = text;
    });
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_FLOAT_EQ(edit::SceneState().rotationSteps.x, static_cast<float>(M_PI));
    EXPECT_FLOAT_EQ(edit::SceneState().scaleSteps.y, 0.05f);
    // The clamped value is written back to the field, so the user sees 0.05 and not the 0.01 that
    // was typed.
    EXPECT_EQ(shown, " 0.05");
}

TEST_F(SceneSession, ThreeCopiesAtOneTwoAndThreeTimesTheCopyPlacement)
{
    Type("z");
    ClickAt(AtObject(left));
    Menu('O', 'C');
    Retype(223, 1900, "100");
    Retype(223, 1901, "0");
    Retype(223, 1902, "0");
    Retype(223, 1909, "3");
    Control(223, 1911);  // no rotation, whatever the dialog remembers from before
    Control(223, 100);
    EXPECT_EQ(Run(), edit::kCmdExit);
    // The floor and the two balls make three objects; three copies bring them to six.
    ASSERT_EQ(Count(&edit::shell.world->objects), 6);
    // The copies stand directly behind their source in the order of their distance, at x = -200,
    // -100 and 0, so the walk ends on the right ball.
    model::ObjectNode* o = edit::NextObject(left);
    for (int k = 1; k <= 3; ++k, o = edit::NextObject(o)) {
        EXPECT_STREQ(o->name, "Left") << k;
        EXPECT_NEAR(Centre(o).x, -300 + 100 * k, 1e-3) << k;
        EXPECT_TRUE(Marked(o)) << k;
    }
    EXPECT_EQ(o, right);
    EXPECT_NEAR(Centre(left).x, -300, 1e-3);
}

TEST_F(SceneSession, DeleteAsksAndFreesOnlyTheMarkedBall)
{
    // The answer is queued by a step of its own, so it is there when the key is worked off and the
    // three boxes get OK, Cancel and OK in this order.
    Step([] { platform::QueueMessageBoxAnswer(win::IDOK); });
    Key(win::VK_DELETE);  // nothing marked: the notice
    Type("z");
    ClickAt(AtObject(left));
    Step([] { platform::QueueMessageBoxAnswer(win::IDCANCEL); });
    Key(win::VK_DELETE);
    int afterCancel = 0;
    Check([&] { afterCancel = Count(&edit::shell.world->objects); });
    Step([] { platform::QueueMessageBoxAnswer(win::IDOK); });
    Key(win::VK_DELETE);
    bool deleteEnabled = true, undoEnabled = true;
    Check([&] {
        deleteEnabled = ToolbarEnabled(Dialog(), edit::kCmdDelete);
        undoEnabled = ToolbarEnabled(Dialog(), edit::kCmdUndo);
    });
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_EQ(afterCancel, 3);
    ASSERT_EQ(Count(&edit::shell.world->objects), 2);
    EXPECT_EQ(edit::NextObject(edit::FirstObject(edit::shell.world->objects)), right);
    EXPECT_FALSE(deleteEnabled);
    // A delete can not be taken back: with the ball gone, Undo has nothing to act on.
    EXPECT_FALSE(undoEnabled);
    EXPECT_EQ(edit::SceneState().mode, edit::kModeSelect);
    const auto texts = BoxTexts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "No object selected!");
    EXPECT_EQ(texts[1], "Should all\nactivated\nObjects be delected?");
    EXPECT_EQ(texts[2], texts[1]);
}

} // namespace

} // namespace edittest
