/*
 * Finds compiled resources in a process-wide list of registered modules and turns them into
 * strings, bitmaps, handles and commands. Instance, accelerator and picture icon handles are the
 * addresses of the constant tables themselves, so nothing is allocated for them and the tables
 * must outlive their use. Handles coming back in are compared with the registered addresses before
 * they are read, so they stop resolving once the modules are cleared. Named or numbered lookups
 * share one linear search, while strings use a binary search by id.
 */
#include "platform/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace platform {
namespace {

// Built on first use, so a module can be registered during static initialisation, whatever the
// order of the source files.
std::vector<const ResourceModule*>& Modules()
{
    static std::vector<const ResourceModule*> modules;
    return modules;
}

// The final test accepts only strings that end together, so "AB" does not match "ABC". The casts
// are needed because tolower is undefined for negative char values.
bool SameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// A number matches only entries without a name; a named entry cannot be reached through its id.
template <typename T>
bool Matches(const T& res, const char* name)
{
    if (win::IS_INTRESOURCE(name))
        return !res.name && res.id == static_cast<int32_t>(reinterpret_cast<uintptr_t>(name));
    return res.name && SameName(res.name, name);
}

// The modules a call with this instance searches.
std::vector<const ResourceModule*> Searched(win::HINSTANCE instance)
{
    // An instance is the module's own address, so comparing addresses identifies it.
    for (const ResourceModule* m : Modules())
        if (reinterpret_cast<win::HINSTANCE>(const_cast<ResourceModule*>(m)) == instance)
            return {m};
    return Modules();
}

// The member pointers choose the table and its count, so one search serves each resource kind that
// has an id and a name. The first match wins: with two modules holding dialog 100 and an
// unregistered instance, the one registered earlier is returned.
template <typename T>
const T* Find(win::HINSTANCE instance, const char* name, const T* ResourceModule::*table,
              int32_t ResourceModule::*count)
{
    if (!name)
        return nullptr;
    for (const ResourceModule* m : Searched(instance))
        for (int32_t i = 0; i < m->*count; ++i)
            if (Matches((m->*table)[i], name))
                return &(m->*table)[i];
    return nullptr;
}

// Compares addresses without reading through p, which may be a plain number made by LoadIconA.
bool IsIconPicture(const void* p)
{
    for (const ResourceModule* m : Modules())
        for (int32_t i = 0; i < m->iconCount; ++i)
            if (&m->icons[i] == p)
                return true;
    return false;
}

} // namespace

win::HINSTANCE AddResourceModule(const ResourceModule& module)
{
    auto& modules = Modules();
    // Registering a module again adds no second entry and returns the same handle. Only the
    // address is kept, so the module must stay alive.
    if (std::find(modules.begin(), modules.end(), &module) == modules.end())
        modules.push_back(&module);
    return reinterpret_cast<win::HINSTANCE>(const_cast<ResourceModule*>(&module));
}

void ClearResourceModules() { Modules().clear(); }

const ResDialog* FindDialogTemplate(win::HINSTANCE instance, const char* name)
{
    return Find(instance, name, &ResourceModule::dialogs, &ResourceModule::dialogCount);
}

const ResMenu* FindMenuResource(win::HINSTANCE instance, const char* name)
{
    return Find(instance, name, &ResourceModule::menus, &ResourceModule::menuCount);
}

const ResImage* FindBitmapResource(win::HINSTANCE instance, const char* name)
{
    return Find(instance, name, &ResourceModule::bitmaps, &ResourceModule::bitmapCount);
}

const ResImage* FindIconResource(win::HINSTANCE instance, const char* name)
{
    return Find(instance, name, &ResourceModule::icons, &ResourceModule::iconCount);
}

const ResAccelTable* AcceleratorTableOf(win::HACCEL table)
{
    for (const ResourceModule* m : Modules())
        for (int32_t i = 0; i < m->acceleratorCount; ++i)
            if (reinterpret_cast<const void*>(&m->accelerators[i]) == table)
                return &m->accelerators[i];
    return nullptr;
}

// A bare id from LoadIconA equals no entry's address and gives null instead of being read as a
// picture.
const ResImage* IconImage(win::HICON icon)
{
    return IsIconPicture(icon) ? reinterpret_cast<const ResImage*>(icon) : nullptr;
}

} // namespace platform

namespace win {

int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Terminated first, so a missing string leaves an empty buffer.
    buffer[0] = '\0';
    for (const platform::ResourceModule* m : platform::Searched(instance)) {
        const platform::ResString* end = m->strings + m->stringCount;
        // Depends on ascending ids within each module; in an unsorted table existing strings could
        // be missed.
        const platform::ResString* s = std::lower_bound(
            m->strings, end, static_cast<int32_t>(id),
            [](const platform::ResString& r, int32_t v) { return r.id < v; });
        if (s != end && s->id == static_cast<int32_t>(id)) {
            // Counts bytes and keeps one for the NUL: "Hello" into a buffer of 4 copies "Hel" and
            // returns 3.
            size_t n = std::min(std::strlen(s->text), static_cast<size_t>(size - 1));
            std::memcpy(buffer, s->text, n);
            buffer[n] = '\0';
            return static_cast<int>(n);
        }
    }
    return 0;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* name)
{
    const auto* t = platform::Find(instance, name, &platform::ResourceModule::accelerators,
                                   &platform::ResourceModule::acceleratorCount);
    return reinterpret_cast<HACCEL>(const_cast<platform::ResAccelTable*>(t));
}

HBITMAP LoadBitmapA(HINSTANCE instance, const char* name)
{
    const platform::ResImage* img = platform::FindBitmapResource(instance, name);
    if (!img)
        return nullptr;
    std::vector<uint32_t> words(static_cast<size_t>(img->width) * img->height);
    // Packs each pixel as 0x00RRGGBB: the bytes 255, 128, 0 become 0xFF8000.
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (uint32_t(img->rgb[3 * i]) << 16) | (uint32_t(img->rgb[3 * i + 1]) << 8) | img->rgb[3 * i + 2];
    return CreateBitmap(img->width, img->height, 1, 32, words.data());
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, const MSG* msg)
{
    const platform::ResAccelTable* t = platform::AcceleratorTableOf(table);
    if (!t || !msg || !IsWindow(hwnd))
        return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    uint8_t mods = 0;
    // GetKeyState is negative while the key is held down.
    if (GetKeyState(VK_SHIFT) < 0) mods |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) mods |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0) mods |= FALT;
    for (int32_t i = 0; i < t->count; ++i) {
        const platform::ResAccel& a = t->entries[i];
        bool virt = (a.fVirt & FVIRTKEY) != 0;
        // FVIRTKEY entries answer only key-down messages and the others only character messages,
        // so one key press is not matched as both by the same entry.
        if (virt ? !keyDown : !character)
            continue;
        if (a.key != static_cast<uint16_t>(msg->wParam))
            continue;
        // The modifiers must match exactly, so a Control+S entry ignores Control+Shift+S. The mask
        // leaves FVIRTKEY and FNOINVERT out of the comparison: flags 0x09 compare as 0x08.
        if (virt && (a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods)
            continue;
        // A control character written as "^X" is Control with a letter, not
        // the key that types the same character alone (Tab, Backspace, Return).
        if (!virt && a.key < 0x20 && !(mods & FCONTROL))
            continue;
        // Sent, not posted, so the command has been handled when 1 is returned. The first matching
        // entry ends the search.
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

} // namespace win
