// The standard controls ("Button", "Edit", "Static", …): their messages,
// notifications and states. The classes are system classes: they exist without
// registration, like the dialog class.
#pragma once

#include <string>

#include "platform/ControlStyles.h"
#include "platform/WinTypes.h"

// X(name, value): messages of the control classes (window-system messages are in Messages.h).
#define OMBRIX_CONTROL_MESSAGES(X)                                                             \
    X(EM_GETSEL, 0x00B0) X(EM_SETSEL, 0x00B1) X(EM_GETMODIFY, 0x00B8) X(EM_SETMODIFY, 0x00B9)  \
    X(EM_REPLACESEL, 0x00C2) X(EM_LIMITTEXT, 0x00C5) X(EM_SETREADONLY, 0x00CF)                 \
    X(EM_GETLIMITTEXT, 0x00D5)                                                                 \
    X(BM_GETCHECK, 0x00F0) X(BM_SETCHECK, 0x00F1) X(BM_GETSTATE, 0x00F2) X(BM_SETSTATE, 0x00F3) \
    X(BM_SETSTYLE, 0x00F4) X(BM_CLICK, 0x00F5)                                                 \
    X(STM_SETICON, 0x0170) X(STM_GETICON, 0x0171) X(STM_SETIMAGE, 0x0172) X(STM_GETIMAGE, 0x0173) \
    X(SBM_SETSCROLLINFO, 0x00E9) X(SBM_GETSCROLLINFO, 0x00EA)                                  \
    X(LB_ADDSTRING, 0x0180) X(LB_INSERTSTRING, 0x0181) X(LB_DELETESTRING, 0x0182)               \
    X(LB_RESETCONTENT, 0x0184) X(LB_SETCURSEL, 0x0186) X(LB_GETCURSEL, 0x0188)                  \
    X(LB_GETTEXT, 0x0189) X(LB_GETTEXTLEN, 0x018A) X(LB_GETCOUNT, 0x018B)                       \
    X(LB_SELECTSTRING, 0x018C) X(LB_GETTOPINDEX, 0x018E) X(LB_FINDSTRING, 0x018F)               \
    X(LB_SETTOPINDEX, 0x0197) X(LB_GETITEMDATA, 0x0199) X(LB_SETITEMDATA, 0x019A)               \
    X(LB_GETITEMHEIGHT, 0x01A1) X(LB_FINDSTRINGEXACT, 0x01A2)                                   \
    X(CB_LIMITTEXT, 0x0141) X(CB_ADDSTRING, 0x0143) X(CB_DELETESTRING, 0x0144)                  \
    X(CB_GETCOUNT, 0x0146) X(CB_GETCURSEL, 0x0147) X(CB_GETLBTEXT, 0x0148)                      \
    X(CB_GETLBTEXTLEN, 0x0149) X(CB_INSERTSTRING, 0x014A) X(CB_RESETCONTENT, 0x014B)            \
    X(CB_FINDSTRING, 0x014C) X(CB_SELECTSTRING, 0x014D) X(CB_SETCURSEL, 0x014E)                 \
    X(CB_SHOWDROPDOWN, 0x014F) X(CB_GETITEMDATA, 0x0150) X(CB_SETITEMDATA, 0x0151)              \
    X(CB_GETDROPPEDSTATE, 0x0157) X(CB_FINDSTRINGEXACT, 0x0158)

namespace win {

#define OMBRIX_DECLARE_CONTROL_MESSAGE(name, value) constexpr UINT name = value;
OMBRIX_CONTROL_MESSAGES(OMBRIX_DECLARE_CONTROL_MESSAGE)
#undef OMBRIX_DECLARE_CONTROL_MESSAGE
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;

// Notifications in the high word of WM_COMMAND's wParam.
constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

constexpr LRESULT LB_ERR = -1;
constexpr LRESULT CB_ERR = -1;

constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WPARAM BST_INDETERMINATE = 2;
constexpr WPARAM BST_PUSHED = 4;
constexpr WPARAM BST_FOCUS = 8;

constexpr WPARAM IMAGE_BITMAP = 0;
constexpr WPARAM IMAGE_ICON = 1;

// WM_DRAWITEM of owner-drawn buttons.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 1;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
struct DRAWITEMSTRUCT {
    UINT CtlType, CtlID, itemID, itemAction, itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
};

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

} // namespace win

namespace platform {

// Registers the system classes that are missing (after a reset of the window
// system); true when it registered any.
bool RegisterSystemClasses();

// The program's own clipboard text (cut, copy and paste of the edit fields).
const std::string& ClipboardText();
void SetClipboardText(const std::string& text);

} // namespace platform
