// Window classes, creation and destruction, the window tree, window words and
// window text.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/Controls.h"
#include "platform/Screen.h"
#include "platform/kernel/Module.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace platform {

// Keeps the window records and implements the class, tree, window-word and text calls on top of
// them. The map in WindowSystem owns each record, and a handle is the record's id, looked up again
// on entry to nearly every call. The sibling lists, the active, focus and capture fields and the
// drag hold plain pointers, so a record must be unlinked and forgotten before its map entry is
// erased. CreateWindowExA links a record first and then sends the creation messages; DestroyWindow
// sends the destruction messages first and then unlinks and frees. Window procedures run in the
// middle of both and may change any of this state.
WindowSystem& Sys()
{
    static WindowSystem* system = new WindowSystem;  // lives to the end: windows may outlive static destructors
    return *system;
}

// A handle is an id from a rising counter, not an address, so the handle of a destroyed window
// finds nothing and gives null. The counter starts at 0x10, so a null handle gives null too.
Window* FromHandle(win::HWND hwnd)
{
    auto& windows = Sys().windows;
    auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == windows.end() ? nullptr : it->second.get();
}

// Calls the window's own procedure directly and returns its result. The procedure may destroy w,
// so a caller that goes on using w has to look its handle up again.
win::LRESULT Send(Window* w, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (!w || !w->proc)
        return 0;
    return w->proc(w->handle(), message, wParam, lParam);
}

// Climbs parents only, never owners: an owned dialog is its own top level. Null gives null.
Window* TopLevelOf(Window* w)
{
    while (w && w->parent)
        w = w->parent;
    return w;
}

namespace {

// The returned pointer stays good while other classes are added, because the vector holds
// unique_ptrs and only those move.
WindowClass* FindClass(const char* name)
{
    if (!name)
        return nullptr;
    for (auto& c : Sys().classes)
        if (strcasecmp(c->name.c_str(), name) == 0)
            return c.get();
    return nullptr;
}

// Chooses the lists by w->parent, so it must run before that field changes. The field itself is
// left as it was.
void Unlink(Window* w)
{
    auto drop = [w](std::vector<Window*>& v) { v.erase(std::remove(v.begin(), v.end(), w), v.end()); };
    if (w->parent) {
        drop(w->parent->children);
        drop(w->parent->zChildren);
    } else {
        drop(Sys().topLevels);
    }
}

// A window hears WM_DESTROY before its children do and WM_NCDESTROY after they have finished.
// Nothing is freed here.
void SendDestroyTree(Window* w)
{
    // From here on DestroyWindow returns FALSE for this window, so a handler that calls it cannot
    // start a second teardown.
    w->destroying = true;
    Send(w, win::WM_DESTROY, 0, 0);
    std::vector<Window*> children = w->children;
    for (Window* c : children)
        SendDestroyTree(c);
    Send(w, win::WM_NCDESTROY, 0, 0);
}

// Gathers the ids of the whole subtree, children before parents, and clears the shared pointers
// into it. For window 16 with child 17, ids becomes 17, 16. Owned windows are not part of the
// subtree.
void Forget(Window* w, std::vector<uintptr_t>& ids)
{
    for (Window* c : w->children)
        Forget(c, ids);
    ids.push_back(w->id);
    WindowSystem& s = Sys();
    if (s.active == w)
        s.active = nullptr;
    if (s.focus == w)
        s.focus = nullptr;
    if (s.capture == w)
        s.capture = nullptr;
    if (s.drag.window == w)
        s.drag = Drag{};
}

// Resolves CW_USEDEFAULT and limits the result. With the initial 1024 by 768 settings, a top-level
// window of default size gets 768 by 576.
win::RECT DefaultRect(int x, int y, int width, int height, bool child)
{
    const ScreenSettings& st = Sys().settings;
    static int cascade = 0;
    // Each top-level window placed by default lies 24 pixels further right and down: 0, 24, up to
    // 168, then 0 again. The caller's y is ignored in this case.
    if (!child && x == win::CW_USEDEFAULT) {
        x = 24 * (cascade % 8);
        y = 24 * (cascade % 8);
        ++cascade;
    } else if (x == win::CW_USEDEFAULT) {
        x = y = 0;
    }
    // A default width decides the height as well, so a height passed along with it is ignored.
    if (width == win::CW_USEDEFAULT) {
        width = child ? 0 : st.width * 3 / 4;
        height = child ? 0 : st.height * 3 / 4;
    }
    // With both terms limited to 1048576, the sums x + width and y + height reach 2097152 at most
    // and fit an int. Negative sizes become 0.
    x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    width = std::clamp(width, 0, child ? kMaxCoordinate : kMaxTopLevelSize);
    height = std::clamp(height, 0, child ? kMaxCoordinate : kMaxTopLevelSize);
    return {x, y, x + width, y + height};
}

} // namespace

} // namespace platform

namespace win {

using namespace platform;

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc ||
        FindClass(wc->lpszClassName) || wc->cbWndExtra < 0 || wc->cbClsExtra < 0)
        return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->info = *wc;
    // These pointers belong to the caller and may not outlive the call. The name is kept as a copy
    // in c->name.
    c->info.lpszClassName = nullptr;
    c->info.lpszMenuName = nullptr;
    // Rounds the byte count up to whole words: with 8-byte words, 5 bytes take one word and 9
    // bytes take two.
    c->words.assign((wc->cbClsExtra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR), 0);
    Sys().classes.push_back(std::move(c));
    return static_cast<ATOM>(0xC000 + Sys().classes.size());
}

BOOL UnregisterClassA(const char* className, HINSTANCE)
{
    WindowClass* c = FindClass(className);
    if (!c)
        return FALSE;
    // Windows point at their class without owning it, so a class still in use must stay.
    for (auto& [id, w] : Sys().windows)
        if (w->cls == c)
            return FALSE;
    auto& v = Sys().classes;
    v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, const char* className, WNDCLASSA* out)
{
    WindowClass* c = FindClass(className);
    if (!c || !out)
        return FALSE;
    *out = c->info;
    // Points into the class record, so the string lasts only until the class is unregistered.
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassNameA(HWND hwnd, char* buffer, int size)
{
    Window* w = FromHandle(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    // Leaves room for the terminator: "Button" with a size of 4 is copied as "But" and returns 3.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return n;
}

LONG_PTR GetClassLongA(HWND hwnd, int index)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    WNDCLASSA& c = w->cls->info;
    switch (index) {
    case GCL_HICON: return reinterpret_cast<LONG_PTR>(c.hIcon);
    case GCL_HCURSOR: return reinterpret_cast<LONG_PTR>(c.hCursor);
    case GCL_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(c.hbrBackground);
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(c.lpfnWndProc);
    default:
        // The byte offset is divided down to a word index: with 8-byte words, offsets 8 to 15 all
        // reach word 1.
        if (index >= 0 && static_cast<size_t>(index) / sizeof(LONG_PTR) < w->cls->words.size())
            return w->cls->words[index / sizeof(LONG_PTR)];
        return 0;
    }
}

LONG_PTR SetClassLongA(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetClassLongA(hwnd, index);
    WNDCLASSA& c = w->cls->info;
    switch (index) {
    case GCL_HICON: c.hIcon = reinterpret_cast<HICON>(value); break;
    case GCL_HCURSOR: c.hCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HBRBACKGROUND: c.hbrBackground = reinterpret_cast<HBRUSH>(value); break;
    // Affects windows created later. Existing ones keep the procedure they copied at creation.
    case GCL_WNDPROC: c.lpfnWndProc = reinterpret_cast<WNDPROC>(value); break;
    default:
        if (index >= 0 && static_cast<size_t>(index) / sizeof(LONG_PTR) < w->cls->words.size())
            w->cls->words[index / sizeof(LONG_PTR)] = value;
        else
            return 0;
    }
    return old;
}

// Returns null when the class is unknown, a child has no valid parent, or the window is refused or
// destroyed while its procedures run.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     void* param)
{
    WindowSystem& s = Sys();
    WindowClass* cls = FindClass(className);
    // The name may be that of a system class not yet registered, so the lookup gets a second try.
    if (!cls && RegisterSystemClasses())
        cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window* parentWindow = FromHandle(parent);
    bool child = (style & WS_CHILD) != 0;
    if (child && !parentWindow) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    if (!child && !(style & WS_POPUP))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped windows always have a caption

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->id = s.nextId++;
    w->cls = cls;
    w->proc = cls->info.lpfnWndProc;
    w->text = title && !IS_INTRESOURCE(title) ? title : "";
    // These state bits are held back so that the window is still hidden during WM_CREATE; the
    // ShowWindow calls further down act on the requested ones.
    w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(cls->info.cbWndExtra, 0);
    if (child) {
        w->parent = parentWindow;
        w->controlId = reinterpret_cast<intptr_t>(menuOrId);
    } else {
        // An owner is always a top-level window: passing a button as parent makes the window that
        // contains the button the owner.
        w->owner = TopLevelOf(parentWindow);
        w->menu = menuOrId;
    }
    w->rect = DefaultRect(x, y, width, height, child);
    w->normalRect = w->rect;
    if (!child)
        w->store.resize(w->width(), w->height(), 0);
    // The record must be in the map before the first message, or handlers could not use their own
    // handle. Moving the unique_ptr leaves w valid.
    s.windows[w->id] = std::move(owned);
    if (child) {
        parentWindow->children.push_back(w);
        parentWindow->zChildren.push_back(w);  // new children start at the bottom of their siblings
    } else {
        s.topLevels.insert(s.topLevels.begin(), w);
    }
    MarkGeometryChanged();

    HWND hwnd = w->handle();
    // Handlers see the position and size as the caller passed them, CW_USEDEFAULT included, while
    // the style already has the bits added above.
    CREATESTRUCTA cs{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                     title, className, exStyle};
    // WM_NCCREATE refuses with 0 and WM_CREATE with -1. The handle is checked after each message,
    // before w is touched again, since the handler may have destroyed the window. DestroyWindow
    // then just returns FALSE.
    if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !FromHandle(hwnd) ||
        Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !FromHandle(hwnd)) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Send(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientRectInWindow(w).right - ClientRectInWindow(w).left,
                                               ClientRectInWindow(w).bottom - ClientRectInWindow(w).top));
    Send(w, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    if (!FromHandle(hwnd))
        return nullptr;
    if (style & WS_MAXIMIZE)
        ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
    else if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    if (!FromHandle(hwnd))
        return nullptr;
    InvalidateWindowArea(w, nullptr, true);
    return hwnd;
}

// The order matters: owned windows go first, then the window is hidden and gives up capture and
// focus, then the destroy messages run while the records still exist, and only then is the tree
// unlinked and freed.
BOOL DestroyWindow(HWND hwnd)
{
    WindowSystem& s = Sys();
    Window* w = FromHandle(hwnd);
    if (!w || w->destroying)
        return FALSE;
    w->destroying = true;
    // Handles are gathered first because each destruction changes topLevels. One that has vanished
    // meanwhile is simply not found.
    std::vector<HWND> ownedWindows;
    for (Window* t : s.topLevels)
        if (t->owner == w)
            ownedWindows.push_back(t->handle());
    for (HWND o : ownedWindows)
        DestroyWindow(o);

    // Noted now, because Forget clears s.active before the answer is needed.
    bool wasActive = false;
    for (Window* a = s.active; a; a = a->parent)
        wasActive = wasActive || a == w;
    if (w->style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // IsChild does not count the window itself, hence the separate check for s.capture == w below.
    if (s.capture && IsChild(hwnd, HandleOf(s.capture)))
        ReleaseCapture();
    for (Window* f = s.focus; f; f = f->parent)
        if (f == w) {
            SetFocus(nullptr);
            break;
        }
    if (s.capture == w)
        ReleaseCapture();

    w->destroying = false;
    SendDestroyTree(w);
    std::vector<uintptr_t> ids;
    // Runs after the messages, since handlers can still move focus or capture into the tree.
    Forget(w, ids);
    if (w->parent)
        InvalidateWindowArea(w->parent, &w->rect, true);
    Unlink(w);
    // Drops queued messages addressed to the dead windows. Those with a null handle stay, as no
    // window has id 0.
    for (auto it = s.posted.begin(); it != s.posted.end();)
        it = std::find(ids.begin(), ids.end(), reinterpret_cast<uintptr_t>(it->hwnd)) != ids.end()
                 ? s.posted.erase(it)
                 : it + 1;
    // Frees the records; w must not be used after this.
    for (uintptr_t id : ids)
        s.windows.erase(id);
    std::erase_if(s.timers, [&ids](const Timer& t) {
        return t.window && std::find(ids.begin(), ids.end(), t.window) != ids.end();
    });
    MarkGeometryChanged();
    if (wasActive) {
        // Activation passes to the frontmost visible, enabled top-level window. The loop ends
        // right after the call, which may reorder the list.
        for (Window* t : s.topLevels)
            if ((t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
                ActivateWindow(t, WA_ACTIVE);
                break;
            }
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FromHandle(hwnd) != nullptr; }

BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* p = FromHandle(parent);
    Window* w = FromHandle(hwnd);
    if (!p || !w)
        return FALSE;
    // Starts at the parent, so a window is not its own child; any depth below p counts.
    for (w = w->parent; w; w = w->parent)
        if (w == p)
            return TRUE;
    return FALSE;
}

HWND GetParent(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    // A top-level window reports its owner here.
    return HandleOf(w->parent ? w->parent : w->owner);
}

HWND SetParent(HWND hwnd, HWND parent)
{
    Window* w = FromHandle(hwnd);
    Window* p = FromHandle(parent);
    if (!w || !w->child() || !p)
        return nullptr;
    Window* old = w->parent;
    // Must come before w->parent changes, or the old parent would keep the window in its lists.
    Unlink(w);
    w->parent = p;
    p->children.push_back(w);
    // Goes in front of its new siblings, whereas a newly created child starts behind them.
    p->zChildren.insert(p->zChildren.begin(), w);
    MarkGeometryChanged();
    // The rectangle keeps its numbers, now relative to the new parent, so it still names the area
    // uncovered in the old one.
    InvalidateWindowArea(old, &w->rect, true);
    InvalidateWindowArea(w, nullptr, true);
    return HandleOf(old);
}

HWND GetWindow(HWND hwnd, UINT command)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    if (command == GW_CHILD)
        return w->zChildren.empty() ? nullptr : w->zChildren.front()->handle();
    if (command == GW_OWNER)
        return HandleOf(w->owner);
    // The list runs front to back, so GW_HWNDNEXT is the sibling just behind and GW_HWNDPREV the
    // one just in front.
    const std::vector<Window*>& v = w->parent ? w->parent->zChildren : Sys().topLevels;
    auto it = std::find(v.begin(), v.end(), w);
    switch (command) {
    case GW_HWNDFIRST: return v.front()->handle();
    case GW_HWNDLAST: return v.back()->handle();
    case GW_HWNDNEXT: return it + 1 < v.end() ? (*(it + 1))->handle() : nullptr;
    case GW_HWNDPREV: return it > v.begin() ? (*(it - 1))->handle() : nullptr;
    default: return nullptr;
    }
}

HWND GetDesktopWindow() { return nullptr; }

namespace {
// Works on handles copied beforehand and looks each up before and after the callback, which may
// destroy windows. False from the callback ends the whole walk, through every level.
bool EnumTree(Window* w, WNDENUMPROC proc, LPARAM lParam)
{
    std::vector<HWND> kids;
    for (Window* c : w->children)
        kids.push_back(c->handle());
    for (HWND k : kids) {
        Window* c = FromHandle(k);
        if (!c)
            continue;
        if (!proc(k, lParam))
            return false;
        if ((c = FromHandle(k)) && !EnumTree(c, proc, lParam))
            return false;
    }
    return true;
}
} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    Window* w = FromHandle(parent);
    if (!w || !proc)
        return FALSE;
    // The result is dropped: a callback that stops early still yields TRUE.
    EnumTree(w, proc, lParam);
    return TRUE;
}

HWND GetDlgItem(HWND parent, int id)
{
    Window* w = FromHandle(parent);
    if (!w)
        return nullptr;
    // Looks at direct children only; with duplicate ids the one created first wins.
    for (Window* c : w->children)
        if (c->controlId == id)
            return c->handle();
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && w->child() ? static_cast<int>(w->controlId) : 0;
}

LONG_PTR GetWindowLongA(HWND hwnd, int index)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWL_ID: return w->controlId;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default:
        // The whole word must fit: with 12 extra bytes and 8-byte words, offset 4 is accepted and
        // 5 is not. The offset may be unaligned, hence memcpy.
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            LONG_PTR v;
            std::memcpy(&v, w->extra.data() + index, sizeof v);
            return v;
        }
        return 0;
    }
}

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = GetWindowLongA(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is ignored, so the window keeps the one it has.
        if (value)
            w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_HWNDPARENT:
        if (!w->child())
            w->owner = TopLevelOf(FromHandle(reinterpret_cast<HWND>(value)));
        break;
    case GWL_ID: w->controlId = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // These bits mirror state held elsewhere, such as the parent link for WS_CHILD, so the
        // caller's values for them are ignored.
        DWORD keep = w->style & (WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_CHILD);
        if (index == GWL_STYLE)
            w->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_CHILD)) | keep;
        else
            w->exStyle = static_cast<DWORD>(value);
        w->frameDirty = true;
        MarkGeometryChanged();
        break;
    }
    case GWL_USERDATA: w->userData = value; break;
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size())
            std::memcpy(w->extra.data() + index, &value, sizeof value);
        else
            return 0;
    }
    return old;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size)
{
    if (!buffer || size <= 0 || !FromHandle(hwnd))
        return 0;
    // Leaves an empty string if the procedure does not fill the buffer.
    buffer[0] = 0;
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowTextA(HWND hwnd, const char* text)
{
    if (!FromHandle(hwnd))
        return FALSE;
    return static_cast<BOOL>(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs the given procedure, not the window's current one, so a replacement procedure can pass
    // messages on to the one SetWindowLongA returned.
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

HMENU GetMenu(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && !w->child() ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    Window* w = FromHandle(hwnd);
    if (!w || w->child())
        return FALSE;
    w->menu = menu;
    // The menu bar takes height from the client area, so the frame and contents both need drawing
    // again. The previous menu is not destroyed here.
    w->frameDirty = true;
    MarkGeometryChanged();
    InvalidateWindowArea(w, nullptr, true);
    return TRUE;
}

} // namespace win
