// The Hierarchy dialog opened from the Scene editor's menu.
#include "EditorSession.h"

namespace edittest {

namespace {

using HierarchySession = EditorSession;

TEST_F(HierarchySession, ActivatingInTheHierarchyOffersTheObjectCommands)
{
    bool before = true, after = false;
    Step([&] { before = ToolbarEnabled(View()->diag, edit::kCmdDelete); });
    Menu('O', 'H');
    Control(235, 1824);  // Activate the first object of the world
    Control(235, 100);
    Step([&] { after = ToolbarEnabled(View()->diag, edit::kCmdDelete); });
    Exit();
    EXPECT_EQ(edit::SceneEditor(), edit::kCmdExit);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_TRUE(edit::IsMarked(edit::FirstObject(edit::shell.world->objects)->wire.get()));
}

} // namespace

} // namespace edittest
