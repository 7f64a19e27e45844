// Fixture of the scene-settings and type-table tests: a clean window system
// with the program's resources, an application window as owner, an empty
// world in the shell, and helpers that play input scripts into the dialogs
// the code opens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "ZandDiag/Display.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/Log.h"
#include "platform/ColorDialog.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "platform/ResourceTables.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"

namespace typestest {

class TypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowSystem();
        platform::ResetInputScript();
        diag::ResetDisplayModes();
        ASSERT_NE(diag::RegisterDisplayClass(nullptr), 0);
        logPath = ::testing::TempDir() + "edit_test_" + std::to_string(getpid()) + ".log";
        model::SetLogPath(logPath);
        model::ResetLog();
        platform::ClearResourceModules();
        platform::AddResourceModule(resources::ProgramResources());
        diag::SetToolkitResources(nullptr, win::LoadAcceleratorsA(nullptr, "ShortCuts"));
        owner = diag::HDisplay(0, 0, "Ombrix V1.0 [test]");
        ASSERT_NE(owner, nullptr);
        edit::shell.applicationWindow = owner;
        world = model::AllocGlobal(&edit::shell.worldPool);
        ASSERT_NE(world, nullptr);
        edit::shell.world = world;
        edit::shell.unchanged = 1;
    }
    void TearDown() override
    {
        EXPECT_TRUE(platform::InputScriptFailures().empty()) << platform::InputScriptFailures().front();
        edit::shell.world = nullptr;
        edit::shell.applicationWindow = nullptr;
        model::MemFreeAll(&edit::shell.worldPool);
        diag::CloseHDisplay(owner);
        platform::ResetInputScript();
        platform::ClearResourceModules();
        diag::ResetDisplayModes();
        platform::ResetWindowSystem();
        std::remove(logPath.c_str());
    }
    // Queues script lines, played while the code under test waits for input.
    static void Script(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(platform::QueueInputScript(text, &error)) << error;
    }
    // A check run at this point of the script.
    static void Step(std::function<void()> step) { platform::QueueInputStep(std::move(step)); }
    // The text of a control of the newest dialog of the template.
    static std::string ControlText(int dialog, int id)
    {
        char text[256] = "";
        win::GetDlgItemTextA(platform::FindDialogByTemplate(dialog), id, text, sizeof text);
        return text;
    }
    static std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> out;
        for (const platform::MessageBoxShown& b : platform::MessageBoxesShown())
            out.push_back(b.text);
        return out;
    }

    diag::DisplayInfo* owner = nullptr;
    model::GlobalNode* world = nullptr;
    std::string logPath;
};

} // namespace typestest

namespace typestest {

inline win::HWND Dialog(int templateId) { return platform::FindDialogByTemplate(templateId); }
inline win::HWND Item(int templateId, int id) { return win::GetDlgItem(Dialog(templateId), id); }

// Replaces the text of a field as a user does: focus, select all, type, Tab
// (leaving the field gives its command).
inline void TypeInto(int templateId, int id, const std::string& text, bool leave = true)
{
    platform::QueueInputStep([=] {
        win::HWND field = Item(templateId, id);
        ASSERT_NE(field, nullptr) << "field " << id << " of dialog " << templateId;
        win::SetFocus(field);
        win::SendMessageA(field, win::EM_SETSEL, 0, -1);
    });
    std::string error;
    ASSERT_TRUE(platform::QueueInputScript("type " + text + (leave ? "\nkey TAB\n" : "\n"), &error)) << error;
}

// A scroll of the bar as its arrows and page areas send it.
inline void ScrollBar(int templateId, int id, int code)
{
    platform::QueueInputStep([=] {
        win::PostMessageA(Dialog(templateId), win::WM_HSCROLL, static_cast<win::WPARAM>(code),
                          reinterpret_cast<win::LPARAM>(Item(templateId, id)));
    });
}

inline int ListSelection(int templateId, int id)
{
    return static_cast<int>(win::SendMessageA(Item(templateId, id), win::LB_GETCURSEL, 0, 0));
}
inline int ListCount(int templateId, int id)
{
    return static_cast<int>(win::SendMessageA(Item(templateId, id), win::LB_GETCOUNT, 0, 0));
}

} // namespace typestest
