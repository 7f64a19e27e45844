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

struct ScriptRun {
    bool done = false;
    int boxAnswer = 0;
};
ScriptRun g_run;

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

class InputScript : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::ResetInputScript();
        platform::ResetMessageBoxes();
        kernel::ResetFileDialogs();
        platform::ResetFileDialogWindows();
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

TEST_F(InputScript, AHeadlessRunReplaysTheScript)
{
    std::string script = dir + "/fill.txt";
    std::ofstream(script) << "# fill in the dialog, apply and close it\n"
                             "click 201 101\n"
                             "type \"Kegel\"\n"
                             "key VK_TAB\n"
                             "type \"17\"\n"
                             "chord VK_MENU C\n"
                             "screenshot filled\n"
                             "answer box IDYES\n"
                             "click 201 111\n"
                             "answer file \"/tmp/scene.zan\"\n"
                             "click 201 1\n";
    std::string error;
    ASSERT_TRUE(platform::LoadInputScript(script, dir, error)) << error;
    dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(201), nullptr, ScriptedDialogProc, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    MSG msg;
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
    EXPECT_EQ(kernel::PendingFileDialogAnswers(), 1u);
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
    std::string shot = dir + "/filled.png";
    EXPECT_EQ(std::system(("identify -format '%w %h' '" + shot + "' | grep -qx '1024 768'").c_str()), 0);
}

TEST_F(InputScript, MalformedScriptsAreRefusedWithTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"click 201\n", "s.txt:1: cannot read \"click 201\""},
        {"\n\ntype \"open\n", "s.txt:3: unterminated text or unknown escape"},
        {"key VK_NOPE\n", "s.txt:1: cannot read \"key VK_NOPE\""},
        {"answer box IDMAYBE\n", "s.txt:1: cannot read \"answer box IDMAYBE\""},
        {"answer file somewhere\n", "s.txt:1: answer file takes a path in double quotes or cancel"},
        {"screenshot ../escape\n", "s.txt:1: cannot read \"screenshot ../escape\""},
    };
    for (auto [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(platform::ParseInputScript(text, "s.txt", dir, error)) << text;
        EXPECT_EQ(error, message);
    }
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
    std::string error;
    EXPECT_FALSE(platform::LoadInputScript(dir + "/missing.txt", dir, error));
}

TEST_F(InputScript, StepsThatFindNothingAndUnansweredBoxesAreFailures)
{
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript("click 201 4711\n", "s.txt", dir, error)) << error;
    Open(201);  // the step runs while the dialog waits for input
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    MessageBoxA(dialog, "Nobody answers this", "Info", MB_OKCANCEL);
    std::vector<std::string> failures = platform::InputScriptFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "no control 4711 in a dialog 201");
    EXPECT_EQ(failures[1], "1 message box(es) appeared with no answer");
}

} // namespace
