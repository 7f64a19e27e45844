// Class names and messages of the common controls the display windows use.
#pragma once

#include "platform/Messages.h"

namespace diag {

inline constexpr const char* kProgressClass = "msctls_progress32";
inline constexpr const char* kStatusClass = "msctls_statusbar32";
inline constexpr win::UINT PBM_SETRANGE = win::WM_USER + 1;  // lParam: low word min, high word max
inline constexpr win::UINT PBM_SETPOS = win::WM_USER + 2;
inline constexpr win::UINT SB_SETTEXTA = win::WM_USER + 1;  // wParam: part | drawing type
inline constexpr win::UINT SB_SETPARTS = win::WM_USER + 4;  // wParam: count, lParam: right edges
inline constexpr win::WPARAM SBT_NOBORDERS = 0x100;

} // namespace diag
