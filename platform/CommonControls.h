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

namespace win {

inline constexpr char TOOLBARCLASSNAMEA[] = "ToolbarWindow32";

// A toolbar button as TB_ADDBUTTONS takes it.
struct TBBUTTON {
    int iBitmap;    // image index
    int idCommand;  // WM_COMMAND id; 0 for separators
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    uintptr_t dwData;
    intptr_t iString;
};
struct TBADDBITMAP {
    HINSTANCE hInst;  // null: nID is a bitmap handle
    uintptr_t nID;
};

constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_WRAP = 0x20;
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTYLE_GROUP = 0x04;
constexpr BYTE TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK;

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;  // wParam id, lParam enable
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;   // wParam id, lParam check
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_HIDEBUTTON = WM_USER + 4;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_ADDBITMAP = WM_USER + 19;  // wParam images in the bitmap, lParam TBADDBITMAP*
constexpr UINT TB_ADDBUTTONSA = WM_USER + 20;  // wParam count, lParam TBBUTTON*
constexpr UINT TB_ADDBUTTONS = TB_ADDBUTTONSA;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;  // wParam index, lParam RECT*
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;  // lParam MAKELPARAM(cx, cy)
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;  // lParam MAKELPARAM(cx, cy)
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_GETTOOLTIPS = WM_USER + 35;
constexpr UINT TB_CHANGEBITMAP = WM_USER + 43;  // wParam id, lParam image index
constexpr UINT TB_GETBITMAP = WM_USER + 44;

} // namespace win

namespace win {

inline constexpr char TOOLTIPS_CLASSA[] = "tooltips_class32";

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
// TTN_NEEDTEXT: the receiver points lpszText at the text or fills szText.
struct NMTTDISPINFOA {
    NMHDR hdr;
    char* lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
struct TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;      // the window the tool is in
    UINT_PTR uId;   // the tool's id (its window with TTF_IDISHWND)
    RECT rect;      // in hwnd's client coordinates
    HINSTANCE hinst;
    char* lpszText;  // LPSTR_TEXTCALLBACKA: asked for with TTN_NEEDTEXT
    LPARAM lParam;
};

inline char* const LPSTR_TEXTCALLBACKA = reinterpret_cast<char*>(static_cast<intptr_t>(-1));
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTN_NEEDTEXTA = static_cast<UINT>(-520);
constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTA;
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLA;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;  // lParam MSG* of a mouse message over a tool
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT kTooltipDelay = 500;  // milliseconds of rest over a tool before its tip shows

} // namespace win
