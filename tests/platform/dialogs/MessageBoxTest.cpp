// Message boxes: answered from the queue, unanswered in a run nobody drives,
// and the real box driven by scripted input inside its own loop.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "DialogFixture.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"

using namespace win;
using namespace dialogtest;

namespace {

// Message boxes are checked along three routes: answers queued beforehand, no answer at all, and a
// real window driven by input steps. Such steps have to be queued before MessageBoxA, because the
// call returns only once its box is answered and the steps run inside it. Answers, the record of
// boxes and the steps are platform state shared by the tests, so the fixture clears them on both
// sides of each one.
class MessageBoxes : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::ResetMessageBoxes();
        platform::ClearInputSteps();
    }
    void TearDown() override
    {
        // Steps can hold references to a test's locals, so one left over must not run after its
        // test has ended.
        platform::ClearInputSteps();
        platform::ResetMessageBoxes();
        DialogTest::TearDown();
    }
};

TEST_F(MessageBoxes, QueuedAnswersShowNothing)
{
    platform::QueueMessageBoxAnswer(IDNO);
    platform::QueueMessageBoxAnswer(IDOK);
    UINT type = MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND;
    // Answers are used in the order they were queued: IDNO here, IDOK for the next box.
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Info", type), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Done", "Info", MB_OK), IDOK);
    ASSERT_EQ(platform::MessageBoxesShown().size(), 2u);
    const platform::MessageBoxShown& first = platform::MessageBoxesShown()[0];
    EXPECT_EQ(first.text, "Save changes?");
    EXPECT_EQ(first.caption, "Info");
    EXPECT_EQ(first.type, type);
    EXPECT_TRUE(first.queued);
    EXPECT_EQ(platform::PendingMessageBoxAnswers(), 0u);
    EXPECT_EQ(platform::UnansweredMessageBoxes(), 0);
}

TEST_F(MessageBoxes, BoxesNobodyCanAnswerEndWithTheirCancelAnswer)
{
    const std::pair<UINT, int> cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDNO}};
    for (auto [type, answer] : cases)
        EXPECT_EQ(MessageBoxA(nullptr, "x", "Info", type), answer) << type;
    // One for each row of the table, so a new case changes this number.
    EXPECT_EQ(platform::UnansweredMessageBoxes(), 4);
    EXPECT_FALSE(platform::MessageBoxesShown()[0].queued);
    // The run's end is kept for the outer loop.
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

std::string Slurp(const std::string& path)
{
    // A file that can't be opened gives an empty string, so a missing expected picture fails the
    // comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(MessageBoxes, TheRealBoxRunsItsOwnLoopAndBlocksItsOwner)
{
    platform::SetScreenMode(400, 300, 32);
    HWND owner = Open(201);
    bool ownerDisabled = false;
    platform::Image shot;
    // Escape does nothing on a box without Cancel; the mnemonic of "No" answers.
    platform::QueueInputStep([&] {
        // This runs inside the MessageBoxA call below, so the active window is the box and not its
        // owner.
        HWND box = GetActiveWindow();
        ownerDisabled = !IsWindowEnabled(owner);
        platform::ComposeScreen();
        shot = platform::ReadWindow(box);
        platform::KeyPress(VK_ESCAPE);
    });
    platform::QueueInputStep([] { platform::TypeText("n"); });
    int answer = MessageBoxA(owner, "The file exists.\nReplace it?", "Info", MB_YESNO | MB_ICONWARNING | MB_TASKMODAL);
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(platform::UnansweredMessageBoxes(), 0);

    ASSERT_GT(shot.width, 0);
    std::string written = "/tmp/ombrix-box-" + std::to_string(getpid()) + ".ppm";
    std::string expected = std::string(OMBRIX_TEST_DATA) + "/platform/message_box.ppm";
    ASSERT_TRUE(platform::WritePPM(shot, written));
    // With the variable set, the expected file is replaced first, so the comparison below then
    // matches whatever was drawn.
    if (std::getenv("OMBRIX_REGENERATE")) {
        ASSERT_TRUE(platform::WritePPM(shot, expected));
    }
    EXPECT_TRUE(Slurp(written) == Slurp(expected)) << "compare " << written << " with " << expected;
    std::remove(written.c_str());

    // Return takes the default button; MB_DEFBUTTON2 makes it the second one.
    platform::QueueInputStep([] { platform::KeyPress(VK_RETURN); });
    // The second of OK and Cancel gives IDCANCEL; the next box names no default, so its first
    // button, Yes, answers.
    EXPECT_EQ(MessageBoxA(owner, "Quit?", "Info", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    platform::QueueInputStep([] { platform::KeyPress(VK_RETURN); });
    EXPECT_EQ(MessageBoxA(owner, "Quit?", "Info", MB_YESNOCANCEL), IDYES);
}

} // namespace
