// Internal records of menus. Only platform/ sources include this.
#pragma once

#include <string>
#include <vector>

#include "platform/Menus.h"

namespace platform {

struct MenuItemState {
    win::UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    win::UINT id = 0;
    std::string text;
    win::HMENU popup = nullptr;
};

struct MenuState {
    bool popup = false;
    std::vector<MenuItemState> items;
};

// Null for handles that are not live menus.
MenuState* MenuFromHandle(win::HMENU menu);
// The item `item` names (by command, searched through popups, or by position).
MenuItemState* FindMenuItem(win::HMENU menu, win::UINT item, win::UINT flags);

struct Surface;
class Region;

// Menu bar items: their rectangles in the bar (bar coordinates, x from 0).
std::vector<win::RECT> MenuBarItemRects(win::HMENU menu, int width);
// Draws the bar's items into a top-level window's store; `bar` is the bar's
// rectangle in store coordinates, `highlight` the item shown open (-1 none).
void DrawMenuBarItems(Surface& s, const Region& clip, const win::RECT& bar, win::HMENU menu, int highlight);
// The bar item a window is tracking (-1 none), for drawing.
int MenuBarHighlight(win::HWND hwnd);
// Runs the menu of a window's bar from a click at a screen point, or from the
// keyboard (key: the mnemonic typed with Alt, 0 for Alt alone or F10).
void TrackMenuBar(win::HWND hwnd, bool byMouse, win::POINT screenPoint, int key);
// DefWindowProc's keyboard part of the menu: Alt alone, F10, Alt with a mnemonic.
void MenuKeyHook(win::HWND hwnd, win::UINT message, win::WPARAM wParam);

} // namespace platform
