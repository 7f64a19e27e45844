// The file dialog on a temporary folder: folders, filtered files, the name
// field, the overwrite question and cancelling, driven by scripted input.
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "DialogFixture.h"
#include "platform/FileDialog.h"
#include "platform/InputScript.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"

using namespace win;
using namespace dialogtest;

namespace {

std::vector<std::string> Items(int id)
{
    HWND list = GetDlgItem(platform::FindDialogByTemplate(platform::kFileDialogTemplate), id);
    std::vector<std::string> out;
    for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
        char buf[256];
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        out.push_back(buf);
    }
    return out;
}

class FileDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::ClearInputSteps();
        platform::ResetMessageBoxes();
        platform::ResetFileDialogWindows();
        kernel::ResetFileDialogs();
        platform::InstallCommonDialogs();
        dir = testing::TempDir() + "ombrix-files-" + std::to_string(getpid());
        std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "/sub'").c_str());
        for (const char* f : {"a.zan", "B.ZAN", "c.txt", "sub/d.zan"})
            std::ofstream(dir + "/" + f) << "x";
        ofn = OPENFILENAMEA{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = "Worlds\0*.zan\0Text\0*.txt;*.doc\0All files\0*.*\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrInitialDir = dir.c_str();
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        file[0] = title[0] = '\0';
    }
    void TearDown() override
    {
        kernel::SetFileDialogHandler(nullptr);
        platform::ClearInputSteps();
        std::system(("rm -rf '" + dir + "'").c_str());
        DialogTest::TearDown();
    }
    void Step(std::function<void()> f) { platform::QueueInputStep(std::move(f)); }
    std::string dir;
    OPENFILENAMEA ofn{};
    char file[260];
    char title[64];
};

// One user action per step: each runs when the dialog's loop has handled the last.
std::function<void()> Down(int vk) { return [vk] { platform::KeyDown(vk); }; }
std::function<void()> Up(int vk) { return [vk] { platform::KeyUp(vk); }; }
std::function<void()> Press(int vk) { return [vk] { platform::KeyPress(vk); }; }
std::function<void()> Typed(const char* text) { return [text] { platform::TypeText(text); }; }

TEST_F(FileDialogs, BrowsesFoldersWithTheFilterAndOpensAFile)
{
    std::vector<std::string> folders, files, textFiles, inSub;
    for (auto step : std::vector<std::function<void()>>{
             [&] { folders = Items(platform::kFileFolders), files = Items(platform::kFileList); },
             Down(VK_MENU), Press('T'), Up(VK_MENU), Press(VK_DOWN),  // the second filter
             [&] { textFiles = Items(platform::kFileList); },
             Down(VK_MENU), Press('N'), Up(VK_MENU), Typed("sub"), Press(VK_RETURN),  // a folder name enters it
             Down(VK_MENU), Press('T'), Up(VK_MENU), Press(VK_UP),
             [&] { inSub = Items(platform::kFileList); },
             Down(VK_MENU), Press('N'), Up(VK_MENU), Typed("d.zan"), Press(VK_RETURN)})
        Step(step);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(folders, (std::vector<std::string>{"..", "sub"}));
    EXPECT_EQ(files, (std::vector<std::string>{"a.zan", "B.ZAN"}));  // patterns match without regard to case
    EXPECT_EQ(textFiles, (std::vector<std::string>{"c.txt"}));
    EXPECT_EQ(inSub, (std::vector<std::string>{"d.zan"}));
    EXPECT_EQ(std::string(file), dir + "/sub/d.zan");
    EXPECT_STREQ(title, "d.zan");
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
}

TEST_F(FileDialogs, SavingOverAFileAsksFirst)
{
    ofn.lpstrDefExt = "zan";
    // a.zan exists: the question comes and is answered No; then a new name.
    for (auto step : std::vector<std::function<void()>>{Typed("a"), Press(VK_RETURN), Typed("n"), Down(VK_CONTROL),
                                                        Press('A'), Up(VK_CONTROL), Typed("fresh"), Press(VK_RETURN)})
        Step(step);
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), dir + "/fresh.zan");
    ASSERT_EQ(platform::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(platform::MessageBoxesShown()[0].text, dir + "/a.zan already exists.\nDo you want to replace it?");
    EXPECT_EQ(platform::MessageBoxesShown()[0].answer, IDNO);

    // Answered Yes, the existing file is chosen.
    platform::QueueMessageBoxAnswer(IDYES);
    Step(Typed("B.ZAN"));
    Step(Press(VK_RETURN));
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), dir + "/B.ZAN");
}

TEST_F(FileDialogs, CancelAndUnansweredDialogsChooseNothing)
{
    Step([] { platform::KeyPress(VK_ESCAPE); });
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(platform::UnansweredFileDialogWindows(), 0);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));  // no input can come: the run ends
    EXPECT_EQ(platform::UnansweredFileDialogWindows(), 1);
    EXPECT_EQ(platform::InputScriptFailures().back(), "1 file dialog(s) appeared with no answer");
    // A name in a folder that does not exist is refused with a message.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);  // the kept WM_QUIT
    platform::QueueMessageBoxAnswer(IDOK);
    Step(Typed("nowhere/x.zan"));
    Step(Press(VK_RETURN));
    Step(Press(VK_ESCAPE));
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    ASSERT_EQ(platform::MessageBoxesShown().size(), 1u);
    EXPECT_EQ(platform::MessageBoxesShown()[0].text, dir + "/nowhere\nThe folder does not exist.");
}

TEST_F(FileDialogs, ScriptAnswersTheDialogOnTheScreen)
{
    // The answer comes while the dialog shows: a name relative to its folder.
    std::string error;
    ASSERT_TRUE(platform::QueueInputScript("type ignored\nanswer file sub/d.zan\n", &error)) << error;
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(file), dir + "/sub/d.zan");
    EXPECT_STREQ(title, "d.zan");
    ASSERT_TRUE(platform::QueueInputScript("answer file " + dir + "/fresh.zan\n", &error)) << error;
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(file), dir + "/fresh.zan");
    ASSERT_TRUE(platform::QueueInputScript("answer file cancel\n", &error)) << error;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    // Nothing was left for a later dialog, and no dialog went unanswered.
    EXPECT_EQ(kernel::PendingFileDialogAnswers(), 0u);
    EXPECT_EQ(platform::UnansweredFileDialogWindows(), 0);
    EXPECT_EQ(platform::PendingInputSteps(), 0u);
}

} // namespace
