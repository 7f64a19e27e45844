// Start-up: the first run's data folder through the real file dialog, the ini
// file and the window title.
#include <cstdlib>

#include "ShellFixture.h"
#include "platform/FileDialog.h"
#include "platform/kernel/Profile.h"

namespace {

using edittest::ShellTest;
using testing_files::ReadAll;

// Gives each test an empty home and configuration folder below the fixture's dir, so ReadOptions
// meets a first start and cannot touch the files of the user who runs the tests. The options and
// their marks are reset too, because they are globals that outlive a test.
class FirstRunTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        platform::InstallCommonDialogs();
        // Both values are copied into strings before the setenv calls, since setenv may invalidate
        // what getenv returned.
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        const char* config = std::getenv("XDG_CONFIG_HOME");
        oldConfig = config ? config : "";
        // Tells an unset variable from an empty one, so that TearDown can unset it again.
        hadConfig = config != nullptr;
        std::filesystem::create_directories(dir / "home");
        std::filesystem::create_directories(dir / "config");
        setenv("HOME", (dir / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        model::ResetProgramOptions();
        model::ResetOptionMarks();
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would inherit the temporary
        // paths without this.
        setenv("HOME", oldHome.c_str(), 1);
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ShellTest::TearDown();
    }
    std::string Ini() const { return dir / "config/ombrix.ini"; }
    std::string oldHome, oldConfig;
    bool hadConfig = false;
};

TEST_F(FirstRunTest, CancelInTheFolderDialogEndsWithNothingWritten)
{
    // The key is scripted ahead of the call because the dialog opens inside ReadOptions.
    RunScript("key ESCAPE\n");
    EXPECT_EQ(edit::ReadOptions("/usr/bin/ombrix"), 0);
    EXPECT_FALSE(std::filesystem::exists(Ini()));
    EXPECT_FALSE(std::filesystem::exists(dir / "home/ombrix"));
    EXPECT_TRUE(platform::InputScriptFailures().empty());
}

TEST_F(FirstRunTest, OkMakesTheFiveFoldersAndTheIniFile)
{
    // The folder dialog proposes <home>/ombrix; the log dialog <data>/ombrix.out.
    RunScript("key RETURN\nkey RETURN\n");
    // The program path ends in .bin here, yet the folder, the ini file and the dialog titles use
    // plain ombrix.
    EXPECT_EQ(edit::ReadOptions("/usr/bin/ombrix.bin"), 1);
    const std::string data = dir / "home/ombrix";
    for (const char* folder : {"Options", "Textures", "Pictures", "Scripts", "Data"})
        EXPECT_TRUE(std::filesystem::is_directory(data + "/" + folder)) << folder;
    // Comparing the whole file also fixes the order of the keys and rules out extra ones.
    EXPECT_EQ(ReadAll(Ini()), "[OPTIONS]\ndefault=" + data + "/Options/Default\noutput=" + data + "/ombrix.out\n");
    const std::string options = ReadAll(data + "/Options/Default");
    for (const char* key : {"ScriptPath", "Pictures", "Textures", "Data", "DefaultName"})
        EXPECT_NE(options.find(key), std::string::npos) << key;
    // Paths stand in quotes in the options file, but without quotes in the ini file.
    EXPECT_NE(options.find("\"" + data + "/Data\""), std::string::npos);
    EXPECT_EQ(model::LogPath(), data + "/ombrix.out");
    const auto& shown = kernel::FileDialogsShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "ombrix directory");
    EXPECT_EQ(shown[1].title, "ombrix output file");

    // The next start asks nothing.
    kernel::ResetFileDialogs();
    // Started without .bin, the program finds the same ini file.
    EXPECT_EQ(edit::ReadOptions("/usr/bin/ombrix"), 1);
    EXPECT_TRUE(kernel::FileDialogsShown().empty());
}

TEST_F(FirstRunTest, CancelInTheLogDialogAsksAgainNextTime)
{
    // Return accepts the folder and Escape leaves the log dialog. The start still succeeds with
    // the proposed log path, but that path is not saved.
    RunScript("key RETURN\nkey ESCAPE\n");
    EXPECT_EQ(edit::ReadOptions("/usr/bin/ombrix"), 1);
    EXPECT_EQ(model::LogPath(), dir / "home/ombrix/ombrix.out");
    EXPECT_EQ(ReadAll(Ini()).find("output"), std::string::npos);
    kernel::ResetFileDialogs();
    RunScript("key ESCAPE\n");
    EXPECT_EQ(edit::ReadOptions("/usr/bin/ombrix"), 1);
    // One dialog only: the folder was saved by the first start. The assertion also guards the
    // index below.
    ASSERT_EQ(kernel::FileDialogsShown().size(), 1u);
    EXPECT_EQ(kernel::FileDialogsShown()[0].title, "ombrix output file");
}

TEST_F(ShellTest, WindowTitle)
{
    EXPECT_STREQ(edit::SetWindowTitle(), "Ombrix V1.00 [Garden]");
    // An empty default name drops the brackets as well as the name.
    model::programOptions.defaultName[0] = '\0';
    EXPECT_STREQ(edit::SetWindowTitle(), "Ombrix V1.00");
}

TEST_F(ShellTest, InfoBoxShowsTheFileNameAndTheText)
{
    diag::DiagInfo d{};
    ASSERT_EQ(edit::ShowInfoBox(edit::shell.applicationWindow, &d, "/a/b/scene.zwd", 666), 1);
    char text[64];
    win::GetDlgItemTextA(d.window, 664, text, sizeof text);
    EXPECT_STREQ(text, "scene.zwd");
    win::GetDlgItemTextA(d.window, 665, text, sizeof text);
    EXPECT_STREQ(text, "is being loaded.");
    diag::CloseDiag(&d);
}

} // namespace
