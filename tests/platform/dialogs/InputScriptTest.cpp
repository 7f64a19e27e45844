// A headless run replaying an input script through a dialog loop.
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "DialogFixture.h"
#include "platform/FileDialog.h"
#include "platform/InputScript.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/kernel/CommonDialogs.h"

using namespace win;
using namespace dialogtest;

namespace {

// Replays text scripts against a live dialog and checks both the results and the reported
// failures. A script is parsed and queued first; its steps then run while a message loop waits for
// input. ScriptedDialogProc leaves its results in the global g_run, since a dialog procedure has
// no access to the fixture, and SetUp resets that state along with the platform's queues.
struct ScriptRun {
    bool done = false;
    int boxAnswer = 0;
};
ScriptRun g_run;

// Button 111 opens a message box and stores its answer, and IDOK sets the flag that ends the
// test's loop. The box runs its own loop inside this call, so the script's answer must be queued
// before the click.
INT_PTR ScriptedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == 111)
            g_run.boxAnswer = MessageBoxA(dialog, "Apply the changes?", "Info", MB_YESNO | MB_ICONQUESTION);
        if (LOWORD(wParam) == IDOK)
            g_run.done = true;
        return TRUE;
    }
    return FALSE;
}

class DialogScript : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::ResetInputScript();
        platform::ResetMessageBoxes();
        kernel::ResetFileDialogs();
        platform::ResetFileDialogWindows();
        // The process id keeps the folders of test runs going on at the same time apart.
        dir = testing::TempDir() + "ombrix-script-" + std::to_string(getpid());
        std::system(("mkdir -p '" + dir + "'").c_str());
        g_run = ScriptRun{};
    }
    void TearDown() override
    {
        platform::ResetInputScript();
        std::system(("rm -rf '" + dir + "'").c_str());
        DialogTest::TearDown();
    }
    std::string dir;
};

TEST_F(DialogScript, AHeadlessRunReplaysTheScript)
{
    std::string script = dir + "/fill.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read. Tab leads from field 101 to 109, Alt+C checks box 102, and the box answer stands
    // before the click on 111 that needs it.
    std::ofstream(script) << "# fill in the dialog, apply and close it\n"
                             "control 201 101\n"
                             "type Kegel\n"
                             "key VK_TAB\n"
                             "type 17\n"
                             "keydown MENU\n"
                             "key C\n"
                             "keyup MENU\n"
                             "screenshot " << dir << "/filled.png\n"
                             "answer box IDYES\n"
                             "control 201 111\n"
                             "answer file /tmp/scene.zan\n"
                             "control 201 1\n";
    std::string error;
    ASSERT_TRUE(platform::QueueInputScriptFile(script, &error)) << error;
    dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(201), nullptr, ScriptedDialogProc, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    MSG msg;
    // Ends when the script's last step clicks OK, or on WM_QUIT, for which GetMessageA returns 0.
    while (!g_run.done && GetMessageA(&msg, nullptr, 0, 0) > 0)
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    EXPECT_TRUE(g_run.done);
    char text[32];
    GetDlgItemTextA(dialog, 101, text, sizeof text);
    EXPECT_STREQ(text, "Kegel");
    GetDlgItemTextA(dialog, 109, text, sizeof text);
    EXPECT_STREQ(text, "17");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 102), BST_CHECKED);
    EXPECT_EQ(g_run.boxAnswer, IDYES);
    // No file dialog opened during the run, so the script's file answer is still waiting.
    EXPECT_EQ(kernel::PendingFileDialogAnswers(), 1u);
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
    std::string shot = dir + "/filled.png";
    // grep -x accepts only the whole line, so the exit status is 0 just when the picture is 1024
    // by 768.
    EXPECT_EQ(std::system(("identify -format '%w %h' '" + shot + "' | grep -qx '1024 768'").c_str()), 0);
}

TEST_F(DialogScript, MalformedDialogLinesAreRefusedWithTheirLine)
{
    for (const char* text : {"control 201\n", "control 201 x\n", "answer box IDMAYBE\n", "answer file\n",
                             "answer form x\n"}) {
        std::string error;
        EXPECT_FALSE(platform::QueueInputScript(std::string("key TAB\n") + text, &error)) << text;
        // Searching backwards from position 0 makes this a test for the prefix.
        EXPECT_EQ(error.rfind("input script line 2: cannot read", 0), 0u) << error;
    }
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
}

TEST_F(DialogScript, StepsThatFindNothingAndUnansweredBoxesAreFailures)
{
    std::string error;
    // The script is accepted because its syntax is right; that control 4711 is missing shows only
    // when the step runs.
    ASSERT_TRUE(platform::QueueInputScript("control 201 4711\n", &error)) << error;
    Open(201);  // the step runs while the dialog waits for input
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    // The loop above has already used up the script, so nothing is left to answer this box.
    MessageBoxA(dialog, "Nobody answers this", "Info", MB_OKCANCEL);
    std::vector<std::string> failures = platform::InputScriptFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "no control 4711 in a dialog 201");
    EXPECT_EQ(failures[1], "1 message box(es) appeared with no answer");
}

} // namespace
