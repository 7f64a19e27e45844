/*
 * Keeps menus as plain data behind opaque handles: a map owns each menu's state, and the win
 * functions look a handle up there before reading or changing anything. Items live in their menu's
 * vector, and a popup item stores the handle of another menu in the same map, so nested menus form
 * a tree that searching and destroying walk recursively. Loading from a resource builds that tree
 * through the same create and append calls a program would use by hand. An unknown handle makes a
 * call report failure and change nothing.
 */
#include "platform/Menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/MenuState.h"
#include "platform/Resources.h"

namespace platform {
namespace {

std::map<win::HMENU, std::unique_ptr<MenuState>>& Menus()
{
    static std::map<win::HMENU, std::unique_ptr<MenuState>> menus;
    return menus;
}

// Handles are counted up from 0x100 and not reused, so a destroyed menu's handle finds nothing
// instead of a newer menu. They are map keys, not pointers, and must not be dereferenced.
win::HMENU NewMenu(bool popup)
{
    static uintptr_t next = 0x100;
    auto state = std::make_unique<MenuState>();
    state->popup = popup;
    auto handle = reinterpret_cast<win::HMENU>(next++);
    Menus()[handle] = std::move(state);
    return handle;
}

// Appends items[i] and, for a popup, its items; returns the index after them.
int32_t AppendResourceItems(win::HMENU menu, const ResMenu& res, int32_t i)
{
    const ResMenuItem& item = res.items[i];
    if (!(item.flags & win::MF_POPUP)) {
        win::AppendMenuA(menu, item.flags, static_cast<win::UINT_PTR>(item.id), item.text);
        return i + 1;
    }
    win::HMENU popup = win::CreatePopupMenu();
    int32_t k = i + 1;
    // The flat item list encodes nesting by depth. With depths 0, 1, 1, 0 and a popup at index 0,
    // the loop takes items 1 and 2 and stops at 3, whose depth is not greater. A popup with no
    // deeper items stays empty.
    while (k < res.itemCount && res.items[k].depth > item.depth)
        k = AppendResourceItems(popup, res, k);
    win::AppendMenuA(menu, item.flags, reinterpret_cast<win::UINT_PTR>(popup), item.text);
    return k;
}

} // namespace

// The pointer stays good until that menu is destroyed, because the map holds each state through a
// unique_ptr.
MenuState* MenuFromHandle(win::HMENU menu)
{
    auto it = Menus().find(menu);
    return it == Menus().end() ? nullptr : it->second.get();
}

// By position only this menu is examined; by command the search goes depth first through the
// popups, and the first match wins when ids repeat. The result points into the items vector, so
// appending to that menu may invalidate it.
MenuItemState* FindMenuItem(win::HMENU menu, win::UINT item, win::UINT flags)
{
    MenuState* m = MenuFromHandle(menu);
    if (!m)
        return nullptr;
    if (flags & win::MF_BYPOSITION)
        return item < m->items.size() ? &m->items[item] : nullptr;
    for (MenuItemState& it : m->items) {
        // A popup item has no command id to compare, so it is only searched, and a separator
        // cannot be found by command at all.
        if (it.flags & win::MF_POPUP) {
            if (MenuItemState* inner = FindMenuItem(it.popup, item, flags))
                return inner;
        } else if (!(it.flags & win::MF_SEPARATOR) && it.id == item) {
            return &it;
        }
    }
    return nullptr;
}

} // namespace platform

namespace win {

HMENU CreateMenu() { return platform::NewMenu(false); }
HMENU CreatePopupMenu() { return platform::NewMenu(true); }
BOOL IsMenu(HMENU menu) { return platform::MenuFromHandle(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu)
{
    platform::MenuState* m = platform::MenuFromHandle(menu);
    if (!m)
        return FALSE;
    // Popups go first, while m can still be read: the erase below frees the item list this loop
    // walks.
    for (const platform::MenuItemState& it : m->items)
        if (it.popup)
            DestroyMenu(it.popup);
    platform::Menus().erase(menu);
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text)
{
    platform::MenuState* m = platform::MenuFromHandle(menu);
    if (!m)
        return FALSE;
    platform::MenuItemState item;
    // Keeps only kind and state bits, so a selector such as MF_BYPOSITION is not stored with the
    // item.
    item.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        // A popup must already exist, and a menu cannot hold itself, or FindMenuItem and
        // DestroyMenu would recurse without end.
        if (!platform::MenuFromHandle(item.popup) || item.popup == menu)
            return FALSE;
    } else {
        // Ids are cut to 16 bits, so 0x12345 is stored as 0x2345.
        item.id = static_cast<UINT>(idOrPopup & 0xFFFF);
    }
    if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    m->items.push_back(std::move(item));
    return TRUE;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    platform::MenuItemState* it = platform::FindMenuItem(menu, item, flags);
    if (!it)
        return static_cast<DWORD>(-1);
    DWORD old = it->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so MF_ENABLED, being 0, clears them. An item with 0x0009
    // becomes 0x0008 and the call returns 0x0001.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    platform::MenuItemState* it = platform::FindMenuItem(menu, item, flags);
    if (!it)
        return static_cast<DWORD>(-1);
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    platform::MenuItemState* it = platform::FindMenuItem(menu, item, flags);
    if (!it)
        return static_cast<UINT>(-1);
    UINT state = it->flags;
    // A popup with three items and no other flags gives 0x0010 | 0x0300 = 0x0310.
    if (it->popup)
        state |= static_cast<UINT>(GetMenuItemCount(it->popup) & 0xFF) << 8;
    return state;
}

int GetMenuItemCount(HMENU menu)
{
    platform::MenuState* m = platform::MenuFromHandle(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    platform::MenuState* m = platform::MenuFromHandle(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()) || m->items[position].popup)
        return static_cast<UINT>(-1);
    return m->items[position].id;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    platform::MenuState* m = platform::MenuFromHandle(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size()))
        return nullptr;
    return m->items[position].popup;
}

int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags)
{
    platform::MenuItemState* it = platform::FindMenuItem(menu, item, flags);
    if (!it || !buffer || size <= 0)
        return 0;
    // Leaves room for the terminator: "Open" with size 3 gives "Op" and returns 2. A result of 0
    // means either failure, with the buffer untouched, or an empty text.
    size_t n = std::min(it->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, it->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HMENU LoadMenuA(HINSTANCE instance, const char* name)
{
    const platform::ResMenu* res = platform::FindMenuResource(instance, name);
    if (!res)
        return nullptr;
    HMENU menu = CreateMenu();
    // The step is the returned index, so items already placed inside a popup are not added to the
    // bar again.
    for (int32_t i = 0; i < res->itemCount;)
        i = platform::AppendResourceItems(menu, *res, i);
    return menu;
}

} // namespace win
