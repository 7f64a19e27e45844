// Fixture of the dialog tests: a clean window system with the test resources,
// a dialog procedure that records what it gets, and input that goes through
// the real queue and IsDialogMessageA, as a toolkit loop does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "resources/Resources.h"
#include "tests/resources/TestResources.h"

namespace dialogtest {

// Gives the dialog tests a fresh window system, a dialog whose procedure writes down what it
// receives, and helpers that act as the user. A test calls Open first, which creates the dialog
// and sets the handle the helpers work on. The input helpers put keys or clicks into the platform
// queue and call Pump, so the effects are in place when they return. The test then looks at the
// controls or at the shared record from Rec.
struct Command {
    int id;
    int code;
    bool operator==(const Command&) const = default;
};

// One WM_HSCROLL or WM_VSCROLL, split into the low and high word of wParam. pos has a meaning for
// the thumb requests.
struct ScrollRequest {
    int request;
    int pos;
    bool operator==(const ScrollRequest&) const = default;
};

struct Record {
    std::vector<ScrollRequest> scrolls;
    std::vector<Command> commands;
    std::vector<win::UINT> messages;
    // -1 means that WM_INITDIALOG never came, as opposed to a dialog without children.
    int controlsAtInit = -1;  // children that existed when WM_INITDIALOG came
    win::WPARAM initFocus = 0;
    bool visibleAtInit = true;
};

// The dialog procedure is a plain function without access to the fixture, so the record is a
// static that both can reach. It outlives a test, and SetUp has to empty it.
inline Record& Rec()
{
    static Record r;
    return r;
}

inline win::INT_PTR RecordingDialogProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM)
{
    Rec().messages.push_back(message);
    if (message == win::WM_INITDIALOG) {
        int n = 0;
        // The counter travels through the LPARAM, and the comma expression returns 1 so that the
        // enumeration goes on.
        win::EnumChildWindows(dialog, [](win::HWND, win::LPARAM p) -> win::BOOL { return ++*reinterpret_cast<int*>(p), 1; },
                              reinterpret_cast<win::LPARAM>(&n));
        Rec().controlsAtInit = n;
        Rec().initFocus = wParam;
        Rec().visibleAtInit = win::IsWindowVisible(dialog);
        // TRUE lets the dialog set the focus to the control named in wParam.
        return win::TRUE;
    }
    if (message == win::WM_COMMAND)
        Rec().commands.push_back({win::LOWORD(wParam), win::HIWORD(wParam)});
    if (message == win::WM_HSCROLL || message == win::WM_VSCROLL)
        Rec().scrolls.push_back({win::LOWORD(wParam), win::HIWORD(wParam)});
    return win::FALSE;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetWindowSystem();
        platform::ResetInputScript();
        platform::ClearResourceModules();
        platform::AddResourceModule(resources::ProgramResources());
        instance = platform::AddResourceModule(testres::TestResources());
        // Comes after the resets, so nothing recorded before or during them is left.
        Rec() = Record{};
    }
    void TearDown() override
    {
        platform::ResetInputScript();
        platform::ResetWindowSystem();
        platform::ClearResourceModules();
    }

    win::HWND Open(int id, bool show = true)
    {
        win::HWND d = win::CreateDialogParamA(instance, win::MAKEINTRESOURCEA(id), nullptr, RecordingDialogProc, 0);
        if (d && show) {
            win::ShowWindow(d, win::SW_SHOWNORMAL);
            Pump();
        }
        dialog = d;
        return d;
    }

    // Delivers every waiting message the way a dialog loop does.
    void Pump()
    {
        win::MSG msg;
        // Runs until the queue is empty, so messages posted by the handlers are delivered too.
        while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            if (!win::IsDialogMessageA(dialog, &msg)) {
                win::TranslateMessage(&msg);
                win::DispatchMessageA(&msg);
            }
        }
    }
    void Key(int vk)
    {
        // Pumping between press and release lets the handlers see the key while it is down.
        platform::KeyDown(vk);
        Pump();
        platform::KeyUp(vk);
        Pump();
    }
    void Chord(int modifier, int vk)
    {
        // The modifier stays down around the whole key press, as in Shift+Tab.
        platform::KeyDown(modifier);
        Pump();
        Key(vk);
        platform::KeyUp(modifier);
        Pump();
    }
    void Type(const std::string& text)
    {
        // Goes byte by byte, so text must be single-byte characters, control codes included.
        // Multi-byte UTF-8 would be cut apart and has to go to platform::TypeText whole.
        for (char c : text) {
            platform::TypeText(std::string(1, c));
            Pump();
        }
    }
    win::POINT CenterOf(int id)
    {
        win::RECT r;
        win::GetWindowRect(win::GetDlgItem(dialog, id), &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickControl(int id)
    {
        win::POINT p = CenterOf(id);
        platform::Click(p.x, p.y);
        Pump();
    }
    int FocusId() { return win::GetDlgCtrlID(win::GetFocus()); }
    // The button clicks among the recorded commands.
    static std::vector<Command> Clicks()
    {
        std::vector<Command> out;
        // BN_CLICKED is 0, the code menu commands also carry, so a recorded menu command would be
        // listed as well.
        for (const Command& c : Rec().commands)
            if (c.code == win::BN_CLICKED)
                out.push_back(c);
        return out;
    }

    win::HINSTANCE instance = nullptr;
    win::HWND dialog = nullptr;
};

} // namespace dialogtest
