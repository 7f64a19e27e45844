// The common controls: status bar ("msctls_statusbar32") and progress bar
// ("msctls_progress32"), with their messages.
#pragma once

#include "platform/ControlStyles.h"
#include "platform/Messages.h"

namespace win {

inline constexpr char STATUSCLASSNAMEA[] = "msctls_statusbar32";
inline constexpr char PROGRESS_CLASSA[] = "msctls_progress32";

constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_GETTEXTA = WM_USER + 2;  // LOWORD length, HIWORD the SBT_ flags
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;  // wParam count (1..256), lParam int right edges (-1: to the end)
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr WPARAM SBT_NOBORDERS = 0x0100;
constexpr WPARAM SBT_POPOUT = 0x0200;

constexpr UINT PBM_SETRANGE = WM_USER + 1;  // lParam MAKELPARAM(min, max); returns the old range
constexpr UINT PBM_SETPOS = WM_USER + 2;    // returns the old position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;  // wParam TRUE: low limit, else high; lParam optional int[2]
constexpr UINT PBM_GETPOS = WM_USER + 8;

void InitCommonControls();
HWND CreateStatusWindowA(LONG style, const char* text, HWND parent, UINT id);

} // namespace win
