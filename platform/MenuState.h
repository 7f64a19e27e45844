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

} // namespace platform
