// Shared fixture of the shell's tests: a clean window system with the
// program's resources, a data folder with its options file in a fresh
// temporary folder, the hidden application window, and empty answer queues.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TempDir.h"
#include "ZandDiag/Dialog.h"
#include "ZandDiag/Display.h"
#include "ZandEdit/Quinx.h"
#include "model/FileStream.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "model/Options.h"
#include "platform/InputScript.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/kernel/CommonDialogs.h"
#include "platform/kernel/Kernel.h"
#include "resources/Resources.h"
#include "views/Wires.h"

namespace edittest {

using testing_files::TempDir;

// Puts the program's global state into a known condition around each test. SetUp resets the window
// system and options, points the options at folders under a new temporary directory, then opens
// the application window and a new world. TearDown undoes this from the inside out: world, editor
// window, application window, window system. Tests queue input with RunScript before the call that
// consumes it, and read shown messages through BoxTexts afterwards.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowSystem();
        platform::AddResourceModule(resources::ProgramResources());
        ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
        // The accelerator table is loaded by name from the resource module added above, so the
        // module must already be registered.
        diag::SetToolkitResources(nullptr, win::LoadAcceleratorsA(nullptr, "ShortCuts"));
        ResetAnswers();
        model::ResetProgramOptions();
        model::ResetOptionMarks();
        model::SetLogPath(dir / "test.out");
        model::ResetLog();
        model::ProgramOptions& o = model::programOptions;
        std::filesystem::create_directories(dir / "Options");
        std::filesystem::create_directories(dir / "Data");
        model::SetDefaultOptionsFile((dir / "Options/Default").c_str());
        std::strcpy(o.data, (dir / "Data").c_str());
        std::strcpy(o.convertPath, (dir / "Export").c_str());
        std::strcpy(o.defaultName, "Garden");
        edit::modelSettings = {};
        views::SetWireResolution(o.angleStep);
        ASSERT_EQ(views::InitWireRings(), 1);
        edit::shell.applicationWindow = diag::HDisplay(0, 0, "test");
        ASSERT_NE(edit::shell.applicationWindow, nullptr);
        ASSERT_NE(edit::NewWorld(), nullptr);
        // Set after NewWorld, so each test starts from a world that counts as unmodified.
        edit::shell.unchanged = 1;
    }
    void TearDown() override
    {
        // Lifts any write or close failure a test has set, before the teardown below and before
        // the next test, because these switches outlive the fixture object.
        model::SetWriteFailAfter(-1);
        model::SetCloseFails(false);
        edit::DiscardWorld();
        edit::CloseEditorWindow();
        diag::CloseHDisplay(edit::shell.applicationWindow);
        edit::shell.applicationWindow = nullptr;
        ResetAnswers();
        platform::ResetWindowSystem();
    }
    static void ResetAnswers()
    {
        platform::ResetInputScript();
        platform::ResetMessageBoxes();
        kernel::ResetFileDialogs();
        kernel::ResetBeepCount();
        kernel::ClearStartedProcesses();
    }
    // The texts of the message boxes shown so far.
    static std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& b : platform::MessageBoxesShown())
            texts.push_back(b.text);
        return texts;
    }
    std::string ProjectPath(const char* name = "Garden") const { return dir / (std::string("Data/") + name); }
    // A script that does not parse fails the test, but the assertion only leaves this helper; the
    // calling test carries on.
    void RunScript(const std::string& script)
    {
        std::string error;
        ASSERT_TRUE(platform::QueueInputScript(script, &error)) << error;
    }

    TempDir dir;
};

} // namespace edittest
