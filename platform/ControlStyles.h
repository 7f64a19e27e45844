// Style bits of dialogs, standard controls and common controls, with the names
// resource files give them. The resource compiler reads the same list, so a
// style name means the same bits in a template and in the code.
#pragma once

#include "platform/WinTypes.h"

// X(name, value)
#define OMBRIX_CONTROL_STYLES(X)                                                        \
    X(DS_ABSALIGN, 0x0001) X(DS_SYSMODAL, 0x0002) X(DS_3DLOOK, 0x0004)                  \
    X(DS_FIXEDSYS, 0x0008) X(DS_NOFAILCREATE, 0x0010) X(DS_SETFONT, 0x0040)             \
    X(DS_MODALFRAME, 0x0080) X(DS_SETFOREGROUND, 0x0200) X(DS_CONTROL, 0x0400)          \
    X(DS_CENTER, 0x0800)                                                                \
    X(BS_PUSHBUTTON, 0x0000) X(BS_DEFPUSHBUTTON, 0x0001) X(BS_CHECKBOX, 0x0002)         \
    X(BS_AUTOCHECKBOX, 0x0003) X(BS_RADIOBUTTON, 0x0004) X(BS_3STATE, 0x0005)           \
    X(BS_AUTO3STATE, 0x0006) X(BS_GROUPBOX, 0x0007) X(BS_AUTORADIOBUTTON, 0x0009)       \
    X(BS_OWNERDRAW, 0x000B) X(BS_TYPEMASK, 0x000F) X(BS_LEFTTEXT, 0x0020)               \
    X(BS_ICON, 0x0040) X(BS_BITMAP, 0x0080) X(BS_PUSHLIKE, 0x1000) X(BS_FLAT, 0x8000)   \
    X(ES_LEFT, 0x0000) X(ES_CENTER, 0x0001) X(ES_RIGHT, 0x0002) X(ES_MULTILINE, 0x0004) \
    X(ES_UPPERCASE, 0x0008) X(ES_LOWERCASE, 0x0010) X(ES_PASSWORD, 0x0020)              \
    X(ES_AUTOVSCROLL, 0x0040) X(ES_AUTOHSCROLL, 0x0080) X(ES_NOHIDESEL, 0x0100)         \
    X(ES_READONLY, 0x0800) X(ES_NUMBER, 0x2000)                                         \
    X(SS_LEFT, 0x0000) X(SS_CENTER, 0x0001) X(SS_RIGHT, 0x0002) X(SS_ICON, 0x0003)      \
    X(SS_BLACKRECT, 0x0004) X(SS_GRAYRECT, 0x0005) X(SS_WHITERECT, 0x0006)              \
    X(SS_BLACKFRAME, 0x0007) X(SS_GRAYFRAME, 0x0008) X(SS_WHITEFRAME, 0x0009)           \
    X(SS_SIMPLE, 0x000B) X(SS_LEFTNOWORDWRAP, 0x000C) X(SS_OWNERDRAW, 0x000D)           \
    X(SS_BITMAP, 0x000E) X(SS_ETCHEDHORZ, 0x0010) X(SS_ETCHEDVERT, 0x0011)              \
    X(SS_ETCHEDFRAME, 0x0012) X(SS_TYPEMASK, 0x001F) X(SS_NOPREFIX, 0x0080)             \
    X(SS_NOTIFY, 0x0100) X(SS_CENTERIMAGE, 0x0200) X(SS_SUNKEN, 0x1000)                 \
    X(LBS_NOTIFY, 0x0001) X(LBS_SORT, 0x0002) X(LBS_NOREDRAW, 0x0004)                   \
    X(LBS_MULTIPLESEL, 0x0008) X(LBS_OWNERDRAWFIXED, 0x0010) X(LBS_HASSTRINGS, 0x0040)  \
    X(LBS_USETABSTOPS, 0x0080) X(LBS_NOINTEGRALHEIGHT, 0x0100)                          \
    X(LBS_EXTENDEDSEL, 0x0800) X(LBS_DISABLENOSCROLL, 0x1000)                           \
    X(CBS_SIMPLE, 0x0001) X(CBS_DROPDOWN, 0x0002) X(CBS_DROPDOWNLIST, 0x0003)           \
    X(CBS_OWNERDRAWFIXED, 0x0010) X(CBS_AUTOHSCROLL, 0x0040) X(CBS_SORT, 0x0100)        \
    X(CBS_HASSTRINGS, 0x0200) X(CBS_NOINTEGRALHEIGHT, 0x0400)                           \
    X(CBS_DISABLENOSCROLL, 0x0800)                                                      \
    X(SBS_HORZ, 0x0000) X(SBS_VERT, 0x0001)                                             \
    X(CCS_TOP, 0x0001) X(CCS_NOMOVEY, 0x0002) X(CCS_BOTTOM, 0x0003)                     \
    X(CCS_NORESIZE, 0x0004) X(CCS_NOPARENTALIGN, 0x0008) X(CCS_NODIVIDER, 0x0040)       \
    X(TBSTYLE_TOOLTIPS, 0x0100) X(TBSTYLE_WRAPABLE, 0x0200) X(TBSTYLE_FLAT, 0x0800)     \
    X(SBARS_SIZEGRIP, 0x0100) X(PBS_SMOOTH, 0x0001) X(TTS_ALWAYSTIP, 0x0001)

// Window styles under their names, for the resource compiler.
#define OMBRIX_WINDOW_STYLES(X)                                                         \
    X(WS_OVERLAPPED, win::WS_OVERLAPPED) X(WS_POPUP, win::WS_POPUP)                     \
    X(WS_CHILD, win::WS_CHILD) X(WS_MINIMIZE, win::WS_MINIMIZE)                         \
    X(WS_VISIBLE, win::WS_VISIBLE) X(WS_DISABLED, win::WS_DISABLED)                     \
    X(WS_CLIPSIBLINGS, win::WS_CLIPSIBLINGS) X(WS_CLIPCHILDREN, win::WS_CLIPCHILDREN)   \
    X(WS_MAXIMIZE, win::WS_MAXIMIZE) X(WS_CAPTION, win::WS_CAPTION)                     \
    X(WS_BORDER, win::WS_BORDER) X(WS_DLGFRAME, win::WS_DLGFRAME)                       \
    X(WS_VSCROLL, win::WS_VSCROLL) X(WS_HSCROLL, win::WS_HSCROLL)                       \
    X(WS_SYSMENU, win::WS_SYSMENU) X(WS_THICKFRAME, win::WS_THICKFRAME)                 \
    X(WS_GROUP, win::WS_GROUP) X(WS_TABSTOP, win::WS_TABSTOP)                           \
    X(WS_MINIMIZEBOX, win::WS_MINIMIZEBOX) X(WS_MAXIMIZEBOX, win::WS_MAXIMIZEBOX)       \
    X(WS_OVERLAPPEDWINDOW, win::WS_OVERLAPPEDWINDOW) X(WS_POPUPWINDOW, win::WS_POPUPWINDOW) \
    X(WS_EX_DLGMODALFRAME, win::WS_EX_DLGMODALFRAME) X(WS_EX_TOPMOST, win::WS_EX_TOPMOST) \
    X(WS_EX_TRANSPARENT, win::WS_EX_TRANSPARENT) X(WS_EX_TOOLWINDOW, win::WS_EX_TOOLWINDOW) \
    X(WS_EX_CLIENTEDGE, win::WS_EX_CLIENTEDGE)

namespace win {

// Turns a list entry into a constant: X(BS_GROUPBOX, 0x0007) becomes constexpr DWORD BS_GROUPBOX =
// 0x0007;. The semicolon belongs to the macro because the entries are separated by blanks alone
// and would otherwise run together. DWORD lets the values combine with window style bits without a
// signed conversion, and constexpr at namespace scope gives each source its own copy, so including
// the header in many sources causes no link clash. The window style list is not expanded here: its
// values refer to win:: constants that already exist, and declaring them again would not compile.
#define OMBRIX_DECLARE_STYLE(name, value) constexpr DWORD name = value;
// A new style needs just an entry in the list, and a repeated name stops the build as a
// redefinition. Not every value is an independent flag. Button kinds are numbers under BS_TYPEMASK
// and static kinds under SS_TYPEMASK, so mask first and compare: BS_AUTOCHECKBOX (3) has the bit
// of BS_DEFPUSHBUTTON (1) set without being one. Likewise CBS_DROPDOWNLIST (3) contains both other
// combo kinds, and zero values such as SS_LEFT cannot be tested with &. Bits are reused between
// classes: 0x0100 is SS_NOTIFY, CBS_SORT and SBARS_SIZEGRIP, so a style has meaning only together
// with its control class.
OMBRIX_CONTROL_STYLES(OMBRIX_DECLARE_STYLE)
#undef OMBRIX_DECLARE_STYLE

constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

} // namespace win
