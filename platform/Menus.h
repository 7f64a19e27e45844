// Menus: menu bars and popups as data (built by hand or from a menu resource),
// their items' enabled and checked states.
#pragma once

#include "platform/WinTypes.h"

namespace win {

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // with its popups
BOOL IsMenu(HMENU menu);
// MF_POPUP: idOrPopup is the popup's HMENU, which the menu then owns.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
// Previous state (MF_GRAYED | MF_DISABLED bits), or -1 when there is no such item.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
// Previous MF_CHECKED bit, or -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
// MF_ flags of the item (MF_POPUP items also carry their item count in the high byte), or -1.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for popups and bad positions
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);
HMENU LoadMenuA(HINSTANCE instance, const char* name);

} // namespace win

namespace win {

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_MOUSEMENU = 0xF090;

// Shows a popup menu at a screen point and runs it until an item is chosen or
// the menu is closed. The chosen item goes to owner as WM_COMMAND (notification
// 0), or with TPM_RETURNCMD is returned instead; 0 when nothing was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* unused);
BOOL DrawMenuBar(HWND hwnd);

} // namespace win
