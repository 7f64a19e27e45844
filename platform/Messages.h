// The window-system boundary as one list: every message the layer sends or
// posts, with its value and what carries it. Both presenters feed input through
// the same calls (Input.h), so the input rows hold for either of them.
#pragma once

#include "platform/WinTypes.h"

// X(name, value, origin): origin is Window (creation, placement, activation),
// Paint, Input (posted from the presenter's or a test's input), Command, Scroll.
#define OMBRIX_WINDOW_MESSAGES(X)                 \
    X(WM_NULL, 0x0000, Window)                    \
    X(WM_CREATE, 0x0001, Window)                  \
    X(WM_DESTROY, 0x0002, Window)                 \
    X(WM_MOVE, 0x0003, Window)                    \
    X(WM_SIZE, 0x0005, Window)                    \
    X(WM_ACTIVATE, 0x0006, Window)                \
    X(WM_SETFOCUS, 0x0007, Window)                \
    X(WM_KILLFOCUS, 0x0008, Window)               \
    X(WM_ENABLE, 0x000A, Window)                  \
    X(WM_SETTEXT, 0x000C, Window)                 \
    X(WM_GETTEXT, 0x000D, Window)                 \
    X(WM_GETTEXTLENGTH, 0x000E, Window)           \
    X(WM_PAINT, 0x000F, Paint)                    \
    X(WM_CLOSE, 0x0010, Command)                  \
    X(WM_QUIT, 0x0012, Command)                   \
    X(WM_ERASEBKGND, 0x0014, Paint)               \
    X(WM_SHOWWINDOW, 0x0018, Window)              \
    X(WM_SETCURSOR, 0x0020, Input)                \
    X(WM_MOUSEACTIVATE, 0x0021, Input)            \
    X(WM_GETMINMAXINFO, 0x0024, Window)           \
    X(WM_NEXTDLGCTL, 0x0028, Command)             \
    X(WM_DRAWITEM, 0x002B, Paint)                 \
    X(WM_SETFONT, 0x0030, Window)                 \
    X(WM_GETFONT, 0x0031, Window)                 \
    X(WM_WINDOWPOSCHANGING, 0x0046, Window)       \
    X(WM_WINDOWPOSCHANGED, 0x0047, Window)        \
    X(WM_NOTIFY, 0x004E, Command)                 \
    X(WM_DISPLAYCHANGE, 0x007E, Window)           \
    X(WM_NCCREATE, 0x0081, Window)                \
    X(WM_NCDESTROY, 0x0082, Window)               \
    X(WM_NCHITTEST, 0x0084, Input)                \
    X(WM_NCACTIVATE, 0x0086, Window)              \
    X(WM_GETDLGCODE, 0x0087, Input)               \
    X(WM_KEYDOWN, 0x0100, Input)                  \
    X(WM_KEYUP, 0x0101, Input)                    \
    X(WM_CHAR, 0x0102, Input)                     \
    X(WM_DEADCHAR, 0x0103, Input)                 \
    X(WM_SYSKEYDOWN, 0x0104, Input)               \
    X(WM_SYSKEYUP, 0x0105, Input)                 \
    X(WM_SYSCHAR, 0x0106, Input)                  \
    X(WM_SYSDEADCHAR, 0x0107, Input)              \
    X(WM_INITDIALOG, 0x0110, Window)              \
    X(WM_COMMAND, 0x0111, Command)                \
    X(WM_SYSCOMMAND, 0x0112, Command)             \
    X(WM_TIMER, 0x0113, Command)                  \
    X(WM_HSCROLL, 0x0114, Scroll)                 \
    X(WM_VSCROLL, 0x0115, Scroll)                 \
    X(WM_MOUSEMOVE, 0x0200, Input)                \
    X(WM_LBUTTONDOWN, 0x0201, Input)              \
    X(WM_LBUTTONUP, 0x0202, Input)                \
    X(WM_LBUTTONDBLCLK, 0x0203, Input)            \
    X(WM_RBUTTONDOWN, 0x0204, Input)              \
    X(WM_RBUTTONUP, 0x0205, Input)                \
    X(WM_RBUTTONDBLCLK, 0x0206, Input)            \
    X(WM_MBUTTONDOWN, 0x0207, Input)              \
    X(WM_MBUTTONUP, 0x0208, Input)                \
    X(WM_MBUTTONDBLCLK, 0x0209, Input)            \
    X(WM_CAPTURECHANGED, 0x0215, Input)           \
    X(WM_ENTERSIZEMOVE, 0x0231, Input)            \
    X(WM_EXITSIZEMOVE, 0x0232, Input)             \
    X(WM_CUT, 0x0300, Command)                    \
    X(WM_COPY, 0x0301, Command)                   \
    X(WM_PASTE, 0x0302, Command)                  \
    X(WM_CLEAR, 0x0303, Command)                  \
    X(WM_USER, 0x0400, Command)

namespace win {

// Makes one typed constant from a row: X(WM_PAINT, 0x000F, Paint) becomes constexpr UINT WM_PAINT
// = 0x000F. The origin column is dropped here and serves the table in Messages.cpp. None of the
// names may already be a macro at this point, because the preprocessor would replace it before the
// declaration is formed.
#define OMBRIX_DECLARE_MESSAGE(name, value, origin) constexpr UINT name = value;
// Constexpr constants at namespace scope have internal linkage, so several sources can include
// this header without clashing at link time. One new row in the list gives both the constant here
// and the lookup entry in Messages.cpp, which keeps the two in step. A repeated name fails to
// compile here; a repeated value compiles, but a lookup then finds just the earlier row.
OMBRIX_WINDOW_MESSAGES(OMBRIX_DECLARE_MESSAGE)
#undef OMBRIX_DECLARE_MESSAGE

} // namespace win

namespace platform {

// Messages.cpp puts MessageOrigin:: in front of the origin column, so a row whose origin is not an
// enumerator here does not compile there. Unknown stands in no row; it is the answer for values
// outside the list.
enum class MessageOrigin { Window, Paint, Input, Command, Scroll, Unknown };

// Name of a message of the list ("WM_PAINT"), or null for others.
const char* MessageName(win::UINT message);
// Matches exact values, not ranges: 0x0400 is WM_USER and gives Command, while 0x0401 is in no row
// and gives Unknown.
MessageOrigin MessageOriginOf(win::UINT message);

} // namespace platform
