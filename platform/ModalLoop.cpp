/*
 * Runs a nested message loop for one dialog: shows and activates it, disables the other visible
 * top-level windows, pumps messages until the dialog is done, then undoes the disabling and passes
 * the activation on.
 */
#include "platform/ModalLoop.h"

#include <vector>

#include "platform/Dialogs.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace platform {

using namespace win;

bool RunModal(HWND dialog, HWND owner, HWND focus, const std::function<bool()>& finished)
{
    // Activated before the others are disabled: the window it replaces still
    // has its focus when it is told, and gets the activation back at the end.
    HWND before = GetActiveWindow();
    // Holds just the windows this call disables, so one that was disabled before stays so
    // afterwards and modal runs can nest. Handles are kept because a window may be destroyed
    // during the loop.
    std::vector<HWND> disabled;
    for (Window* top : Sys().topLevels)
        if (top->handle() != dialog && (top->style & WS_VISIBLE) && !(top->style & WS_DISABLED))
            disabled.push_back(top->handle());
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetForegroundWindow(dialog);
    for (HWND hw : disabled)
        EnableWindow(hw, FALSE);
    if (focus)
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    bool ended = false;
    MSG msg;
    while (IsWindow(dialog) && !finished()) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            ended = true;
            break;
        }
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Enabling comes first, since the IsWindowEnabled test on the earlier window below would
    // otherwise fail.
    for (HWND hw : disabled)
        if (IsWindow(hw))
            EnableWindow(hw, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    if (before && before != dialog && IsWindowVisible(before) && IsWindowEnabled(before))
        SetActiveWindow(before);
    else if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    return !ended && finished();
}

} // namespace platform
