// WinHelp without help files: the user is told, once per request.
#include "DialogFixture.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"

using namespace win;
using namespace dialogtest;

namespace {

// Checks that asking for a missing help file brings up one message box with the file's path and
// makes WinHelpA fail, while HELP_QUIT succeeds silently.
TEST_F(DialogTest, HelpRequestsSayThatThereIsNoHelpFile)
{
    platform::ResetMessageBoxes();
    // Queued before the request, because the box needs its answer while WinHelpA runs.
    platform::QueueMessageBoxAnswer(IDOK);
    EXPECT_FALSE(WinHelpA(nullptr, "/nonexistent/ombrix.hlp", HELP_CONTEXT, 201));
    EXPECT_TRUE(WinHelpA(nullptr, "/nonexistent/ombrix.hlp", HELP_QUIT, 0));  // shows nothing
    ASSERT_EQ(platform::MessageBoxesShown().size(), 1u);
    const platform::MessageBoxShown& box = platform::MessageBoxesShown()[0];
    EXPECT_EQ(box.text, "The help file\n/nonexistent/ombrix.hlp\nwas not found. Help is not available.");
    EXPECT_EQ(box.caption, "Help");
    EXPECT_EQ(box.type, MB_OK | MB_ICONINFORMATION);
    platform::ResetMessageBoxes();
}

} // namespace
