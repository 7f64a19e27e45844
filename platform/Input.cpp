// Input: keyboard state and key messages, TranslateMessage, mouse hit testing,
// and moving, sizing, caption buttons and scroll bars of windows by mouse.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace platform {

void PostInput(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void PostInputFront(const win::MSG& msg);

namespace {

// Each key has one state byte: this high bit is set while the key is held. The kToggled bit below
// flips on each new press, which is how Caps Lock is remembered. Both the state at input time
// (keys) and the state by messages (syncKeys) use this layout.
constexpr uint8_t kDown = 0x80;
constexpr uint8_t kToggled = 0x01;

int ButtonKey(MouseButton b)
{
    return b == MouseButton::Left ? win::VK_LBUTTON : b == MouseButton::Right ? win::VK_RBUTTON : win::VK_MBUTTON;
}

// Reads the state at input time. MouseDown sets the button's bit before it calls this and MouseUp
// clears it first, so a press reports its own button as held and a release does not.
win::WPARAM MouseKeys()
{
    const uint8_t* k = Sys().keys;
    win::WPARAM f = 0;
    if (k[win::VK_LBUTTON] & kDown)
        f |= win::MK_LBUTTON;
    if (k[win::VK_RBUTTON] & kDown)
        f |= win::MK_RBUTTON;
    if (k[win::VK_MBUTTON] & kDown)
        f |= win::MK_MBUTTON;
    if (k[win::VK_SHIFT] & kDown)
        f |= win::MK_SHIFT;
    if (k[win::VK_CONTROL] & kDown)
        f |= win::MK_CONTROL;
    return f;
}

// Deepest visible window under a screen point, with its hit code. The window
// is asked (WM_NCHITTEST); one that answers HTTRANSPARENT passes the point to
// its parent.
Window* WindowAt(win::POINT p, int* hit)
{
    *hit = win::HTNOWHERE;
    // The first visible window that contains the point decides the result, so the order of this
    // list settles which one is in front. Windows after it are not tried, even if it turns out
    // transparent.
    for (Window* t : Sys().topLevels) {
        if (!(t->style & win::WS_VISIBLE) || !RectContains(t->rect, p.x, p.y))
            continue;
        std::vector<Window*> path{t};
        int x = p.x - t->rect.left, y = p.y - t->rect.top;  // window coordinates of the last on the path
        for (;;) {
            Window* w = path.back();
            // A point on the frame, outside the client area, ends the descent here, so children
            // are not hit through a caption or scroll bar.
            win::RECT c = ClientRectInWindow(w);
            if (!RectContains(c, x, y))
                break;
            Window* inner = nullptr;
            for (Window* k : w->zChildren)
                if ((k->style & win::WS_VISIBLE) && RectContains(k->rect, x - c.left, y - c.top)) {
                    inner = k;
                    break;
                }
            if (!inner)
                break;
            // Child rectangles are relative to the parent's client area, so both offsets come off.
            // With a client area at (4, 23) and a child at (10, 10), the point (50, 60) becomes
            // (36, 27) in the child.
            x -= c.left + inner->rect.left;
            y -= c.top + inner->rect.top;
            path.push_back(inner);
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            // The handle is taken before the message is sent because the window procedure may
            // destroy the window. If the handle no longer resolves, the pointers on the path
            // cannot be used and the search gives up.
            win::HWND h = (*it)->handle();
            int code = static_cast<int>(Send(*it, win::WM_NCHITTEST, 0, win::MAKELPARAM(p.x, p.y)));
            if (!FromHandle(h))
                return nullptr;
            if (code != win::HTTRANSPARENT) {
                *hit = code;
                return *it;
            }
        }
        // Everything on the path answered HTTRANSPARENT; *hit is still HTNOWHERE.
        return nullptr;
    }
    return nullptr;
}

// MAKELPARAM keeps 16 bits of each coordinate. With the mouse captured the point can lie left of
// or above the client area: -5 is stored as 0xFFFB and must be read back as a signed 16-bit value.
win::LPARAM ClientPoint(Window* w, win::POINT p)
{
    win::POINT o = ClientOriginOnScreen(w);
    return win::MAKELPARAM(p.x - o.x, p.y - o.y);
}

// Relies on the Win32 numbering, where down, up and double click follow each other for each
// button: WM_LBUTTONDOWN is 0x0201, so kind 1 gives 0x0202 and kind 2 gives 0x0203.
win::UINT ButtonMessage(MouseButton b, int kind)  // kind 0 down, 1 up, 2 double click
{
    win::UINT base = b == MouseButton::Left ? win::WM_LBUTTONDOWN
                     : b == MouseButton::Right ? win::WM_RBUTTONDOWN
                                               : win::WM_MBUTTONDOWN;
    return base + kind;
}

void SetCursorFor(Window* w, int hit, win::UINT message)
{
    if (w)
        Send(w, win::WM_SETCURSOR, reinterpret_cast<win::WPARAM>(w->handle()), win::MAKELPARAM(hit, message));
}

// Gives the point relative to the outer corner of the window, frame included, which is the form
// the scroll bar functions are called with.
win::POINT InWindow(Window* w, win::POINT p)
{
    win::RECT r;
    win::GetWindowRect(w->handle(), &r);
    return {p.x - r.left, p.y - r.top};
}

// The position shares wParam with the code and keeps only its low 16 bits. The zero lParam says
// that the bar belongs to the window itself and is not a scroll bar control.
void PostScroll(Window* w, int bar, int code, int pos)
{
    PostInput(w->handle(), bar == win::SB_VERT ? win::WM_VSCROLL : win::WM_HSCROLL, win::MAKEWPARAM(code, pos), 0);
}

// Applies the current mouse point to the drag that StartNonClient recorded. Moves and sizes are
// worked out from the starting point and rectangle, not from the previous mouse position, so
// rounding or clamping in one step does not carry over into the next.
void DragTo(win::POINT p)
{
    Drag& d = Sys().drag;
    Window* w = d.window;
    int dx = p.x - d.start.x, dy = p.y - d.start.y;
    if (d.kind == DragKind::Move) {
        win::SetWindowPos(w->handle(), nullptr, d.startRect.left + dx, d.startRect.top + dy, 0, 0,
                          win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    } else if (d.kind == DragKind::Size) {
        win::RECT r = d.startRect;
        int minW = win::GetSystemMetrics(win::SM_CXMIN), minH = win::GetSystemMetrics(win::SM_CYMIN);
        // A corner code sets two of these four flags, so a corner drag moves one vertical and one
        // horizontal edge.
        bool left = d.hit == win::HTLEFT || d.hit == win::HTTOPLEFT || d.hit == win::HTBOTTOMLEFT;
        bool right = d.hit == win::HTRIGHT || d.hit == win::HTTOPRIGHT || d.hit == win::HTBOTTOMRIGHT;
        bool top = d.hit == win::HTTOP || d.hit == win::HTTOPLEFT || d.hit == win::HTTOPRIGHT;
        bool bottom = d.hit == win::HTBOTTOM || d.hit == win::HTBOTTOMLEFT || d.hit == win::HTBOTTOMRIGHT;
        // The dragged edge stops at the minimum size while the opposite edge stays put. With left
        // 100, right 300, a minimum of 120 and dx 150, left becomes min(250, 180) = 180 and the
        // width is 120.
        if (left)
            r.left = std::min(r.left + dx, r.right - minW);
        if (right)
            r.right = std::max(r.right + dx, r.left + minW);
        if (top)
            r.top = std::min(r.top + dy, r.bottom - minH);
        if (bottom)
            r.bottom = std::max(r.bottom + dy, r.top + minH);
        win::SetWindowPos(w->handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                          win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    } else if (d.kind == DragKind::HScroll || d.kind == DragKind::VScroll) {
        int bar = d.kind == DragKind::VScroll ? win::SB_VERT : win::SB_HORZ;
        win::POINT q = InWindow(w, p);
        // For a scroll drag, startPos holds the grab offset found in StartNonClient, not a scroll
        // position.
        int pos = ScrollPosFromPoint(w, bar, bar == win::SB_VERT ? q.y : q.x, d.startPos);
        PostScroll(w, bar, win::SB_THUMBTRACK, pos);
        d.hit = pos;  // the last track position
    } else if (d.kind == DragKind::Button) {
        // Holding a caption button only asks for a repaint as the mouse moves; whether the button
        // acts is decided on release, in EndDrag.
        w->frameDirty = true;
        Sys().screenDirty = true;
    }
}

// Begins what a left press on the frame does, chosen by hit code. Drags are recorded in the shared
// Drag, after which MouseMove goes to DragTo and the left MouseUp goes to EndDrag. Menu clicks and
// scroll bar steps are posted at once and leave no drag behind.
void StartNonClient(Window* w, int hit, win::POINT p)
{
    Drag& d = Sys().drag;
    Window* top = TopLevelOf(w);
    switch (hit) {
    case win::HTCAPTION:
        // Only a top-level window that is not maximised can be moved by its caption; on others the
        // press does nothing.
        if (w == top && !(w->style & win::WS_MAXIMIZE)) {
            d = Drag{DragKind::Move, w, hit, p, w->rect, 0};
            // EndDrag posts the matching WM_EXITSIZEMOVE for both moving and sizing.
            PostInput(w->handle(), win::WM_ENTERSIZEMOVE, 0, 0);
        }
        break;
    case win::HTLEFT: case win::HTRIGHT: case win::HTTOP: case win::HTBOTTOM:
    case win::HTTOPLEFT: case win::HTTOPRIGHT: case win::HTBOTTOMLEFT: case win::HTBOTTOMRIGHT:
        if (w == top) {
            d = Drag{DragKind::Size, w, hit, p, w->rect, 0};
            PostInput(w->handle(), win::WM_ENTERSIZEMOVE, 0, 0);
        }
        break;
    case win::HTCLOSE: case win::HTMAXBUTTON: case win::HTMINBUTTON:
        // The hit code is kept so that EndDrag can check that the mouse is released over the same
        // button.
        d = Drag{DragKind::Button, w, hit, p, w->rect, 0};
        w->frameDirty = true;
        Sys().screenDirty = true;
        break;
    case win::HTMENU:
        PostInput(w->handle(), win::WM_SYSCOMMAND, win::SC_MOUSEMENU, win::MAKELPARAM(p.x, p.y));
        break;
    case win::HTHSCROLL: case win::HTVSCROLL: {
        int bar = hit == win::HTVSCROLL ? win::SB_VERT : win::SB_HORZ;
        win::POINT q = InWindow(w, p);
        int part = ScrollBarPart(w, bar, q.x, q.y);
        if (part == win::SB_THUMBTRACK) {
            // Remember where the thumb was taken so that it does not jump.
            int along = bar == win::SB_VERT ? q.y : q.x;
            int grab = 0;
            // Looks for the smallest offset at which the press point no longer maps beyond the
            // present position, trying at most 64. If offsets 0 to 3 give positions 12, 11, 11, 10
            // and the bar is at 10, grab ends as 3.
            for (int g = 0; g < 64 && ScrollPosFromPoint(w, bar, along, g) > w->scroll[bar].pos; ++g)
                grab = g + 1;
            // The hit field carries the scroll position in a thumb drag. It starts at the current
            // position, so a release without any movement posts that position unchanged.
            d = Drag{bar == win::SB_VERT ? DragKind::VScroll : DragKind::HScroll, w, w->scroll[bar].pos, p, w->rect, grab};
        } else {
            // A press on an arrow or on the track gives one step and its end together, with no
            // drag kept for it.
            PostScroll(w, bar, part, 0);
            PostScroll(w, bar, win::SB_ENDSCROLL, 0);
        }
        break;
    }
    default: break;
    }
}

void EndDrag(win::POINT p)
{
    // The drag is copied and cleared first, because WindowAt below sends messages and anything
    // they set off must find no drag in progress.
    Drag d = Sys().drag;
    Sys().drag = Drag{};
    Window* w = d.window;
    if (!w)
        return;
    switch (d.kind) {
    case DragKind::Move:
    case DragKind::Size: PostInput(w->handle(), win::WM_EXITSIZEMOVE, 0, 0); break;
    case DragKind::HScroll:
    case DragKind::VScroll: {
        int bar = d.kind == DragKind::VScroll ? win::SB_VERT : win::SB_HORZ;
        // Repeats the last position that DragTo tracked; the release point itself is not converted
        // again.
        PostScroll(w, bar, win::SB_THUMBPOSITION, d.hit);
        PostScroll(w, bar, win::SB_ENDSCROLL, 0);
        break;
    }
    case DragKind::Button: {
        w->frameDirty = true;
        Sys().screenDirty = true;
        int hit;
        // Releasing anywhere but on the pressed button cancels it. WindowAt must stand first in
        // this test, since it fills in hit.
        if (WindowAt(p, &hit) != w || hit != d.hit)
            break;
        // A minimised window's minimise button and a maximised window's
        // maximise button restore it.
        bool restore = d.hit == win::HTMINBUTTON ? (w->style & win::WS_MINIMIZE) != 0 : (w->style & win::WS_MAXIMIZE) != 0;
        // Close is tested first, so the restore flag has no effect on it. For the other two
        // buttons restore wins over minimise and maximise.
        win::WPARAM command = d.hit == win::HTCLOSE ? win::SC_CLOSE
                              : restore ? win::SC_RESTORE
                              : d.hit == win::HTMINBUTTON ? win::SC_MINIMIZE
                                                          : win::SC_MAXIMIZE;
        PostInput(w->handle(), win::WM_SYSCOMMAND, command, win::MAKELPARAM(p.x, p.y));
        break;
    }
    default: break;
    }
}

// Keys go to the focus window, or to the active window when nothing has the focus. The result is
// null when there is neither.
Window* KeyTarget()
{
    WindowSystem& s = Sys();
    return s.focus ? s.focus : s.active;
}

// Updates the key state and posts the matching key message. The message carries the generic
// modifier code, as Win32 does; which side was pressed survives only in the scan code and the
// extended flag, from which SyncKeyState works it out again.
void SendKey(int vk, bool down)
{
    WindowSystem& s = Sys();
    int generic = vk;
    if (vk == win::VK_LSHIFT || vk == win::VK_RSHIFT)
        generic = win::VK_SHIFT;
    else if (vk == win::VK_LCONTROL || vk == win::VK_RCONTROL)
        generic = win::VK_CONTROL;
    else if (vk == win::VK_LMENU || vk == win::VK_RMENU)
        generic = win::VK_MENU;
    // A generic modifier counts as its left key, so VK_SHIFT sets the bits of both VK_SHIFT and
    // VK_LSHIFT.
    int sided = vk;
    if (generic == win::VK_SHIFT && vk == generic)
        sided = win::VK_LSHIFT;
    else if (generic == win::VK_CONTROL && vk == generic)
        sided = win::VK_LCONTROL;
    else if (generic == win::VK_MENU && vk == generic)
        sided = win::VK_LMENU;
    bool extended = false;
    int scan = ScanCodeOf(sided, &extended);
    // Both are read before the state changes: previous decides the toggle and bit 30, and altHeld
    // must tell how Alt stood before this key.
    bool previous = (s.keys[generic] & kDown) != 0;
    bool altHeld = (s.keys[win::VK_MENU] & kDown) != 0;
    if (down) {
        // Only a press from the up position toggles. A repeated press of a held Caps Lock leaves
        // it as it was.
        if (!previous)
            s.keys[generic] ^= kToggled;
        s.keys[generic] |= kDown;
        s.keys[sided] |= kDown;
    } else {
        s.keys[generic] &= ~kDown;
        s.keys[sided] &= ~kDown;
    }
    // Read after the update, so Ctrl pressed while Alt is held already counts and gives an
    // ordinary WM_KEYDOWN.
    bool ctrlHeld = (s.keys[win::VK_CONTROL] & kDown) != 0;
    // Alt and F10 are always system keys. Other keys are so with Alt alone; with Ctrl and Alt
    // together they stay ordinary.
    bool sys = generic == win::VK_F10 || generic == win::VK_MENU || (altHeld && !ctrlHeld);
    // Builds lParam: repeat count 1, scan code in bits 16 to 23, then extended (24), Alt held
    // (29), previously down (30) and release (31). A first press of A, scan code 0x1E, gives
    // 0x001E0001 and its release gives 0xC01E0001.
    uint32_t l = 1u | (static_cast<uint32_t>(scan & 0xFF) << 16);
    if (extended)
        l |= 1u << 24;
    if (altHeld && generic != win::VK_MENU)
        l |= 1u << 29;
    if (down ? previous : true)
        l |= 1u << 30;
    if (!down)
        l |= 1u << 31;
    win::UINT message = down ? (sys ? win::WM_SYSKEYDOWN : win::WM_KEYDOWN) : (sys ? win::WM_SYSKEYUP : win::WM_KEYUP);
    PostInput(HandleOf(KeyTarget()), message, static_cast<win::WPARAM>(generic), static_cast<win::LPARAM>(l));
}

struct CharKey {
    int vk;
    bool shift;
};

// Inverts CharOfKey by trying every key without and then with Shift, Ctrl and Caps Lock off; the
// lowest key code wins. '!' is found at key '1' with Shift. When nothing matches, *out is left
// alone.
bool KeyForChar(unsigned char c, CharKey* out)
{
    for (int vk = 0; vk < 256; ++vk) {
        // Without this, '+', '-', '.' and '/' would be found on the number pad, whose codes are
        // lower than those of the punctuation keys.
        if (vk >= win::VK_NUMPAD0 && vk <= win::VK_DIVIDE)
            continue;  // the main keys give the same characters
        for (int shift = 0; shift < 2; ++shift)
            if (CharOfKey(vk, shift, false, false) == c) {
                *out = {vk, shift != 0};
                return true;
            }
    }
    return false;
}

} // namespace

// A key that is not listed gives 0 and no extended flag. The extended pointer may be null.
int ScanCodeOf(int vk, bool* extended)
{
    static const char* const kLetters = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C";
    bool ext = false;
    int scan = 0;
    if (vk >= 'A' && vk <= 'Z')
        scan = static_cast<unsigned char>(kLetters[vk - 'A']);
    else if (vk >= '1' && vk <= '9')
        scan = 2 + vk - '1';
    else if (vk == '0')
        scan = 0x0B;
    else if (vk >= win::VK_F1 && vk <= win::VK_F10)
        scan = 0x3B + vk - win::VK_F1;
    else if (vk >= win::VK_NUMPAD0 && vk <= win::VK_NUMPAD0 + 9) {
        static const int pad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        scan = pad[vk - win::VK_NUMPAD0];
    } else {
        switch (vk) {
        case win::VK_ESCAPE: scan = 0x01; break;
        case win::VK_BACK: scan = 0x0E; break;
        case win::VK_TAB: scan = 0x0F; break;
        case win::VK_RETURN: scan = 0x1C; break;
        case win::VK_CONTROL: case win::VK_LCONTROL: scan = 0x1D; break;
        case win::VK_RCONTROL: scan = 0x1D; ext = true; break;
        case win::VK_SHIFT: case win::VK_LSHIFT: scan = 0x2A; break;
        case win::VK_RSHIFT: scan = 0x36; break;
        case win::VK_MENU: case win::VK_LMENU: scan = 0x38; break;
        case win::VK_RMENU: scan = 0x38; ext = true; break;
        case win::VK_SPACE: scan = 0x39; break;
        case win::VK_CAPITAL: scan = 0x3A; break;
        // F11 and F12 do not continue the run of F1 to F10: 0x3B + 10 would be 0x45, which is Num
        // Lock.
        case win::VK_F11: scan = 0x57; break;
        case win::VK_F12: scan = 0x58; break;
        case win::VK_NUMLOCK: scan = 0x45; break;
        case win::VK_SCROLL: scan = 0x46; break;
        // The navigation keys share scan codes with the number pad and differ only by the extended
        // flag: Home and pad 7 are both 0x47.
        case win::VK_HOME: scan = 0x47; ext = true; break;
        case win::VK_UP: scan = 0x48; ext = true; break;
        case win::VK_PRIOR: scan = 0x49; ext = true; break;
        case win::VK_LEFT: scan = 0x4B; ext = true; break;
        case win::VK_RIGHT: scan = 0x4D; ext = true; break;
        case win::VK_END: scan = 0x4F; ext = true; break;
        case win::VK_DOWN: scan = 0x50; ext = true; break;
        case win::VK_NEXT: scan = 0x51; ext = true; break;
        case win::VK_INSERT: scan = 0x52; ext = true; break;
        case win::VK_DELETE: scan = 0x53; ext = true; break;
        case win::VK_MULTIPLY: scan = 0x37; break;
        case win::VK_SUBTRACT: scan = 0x4A; break;
        case win::VK_ADD: scan = 0x4E; break;
        case win::VK_DECIMAL: scan = 0x53; break;
        case win::VK_DIVIDE: scan = 0x35; ext = true; break;
        case win::VK_OEM_MINUS: scan = 0x0C; break;
        case win::VK_OEM_PLUS: scan = 0x0D; break;
        case win::VK_OEM_4: scan = 0x1A; break;
        case win::VK_OEM_6: scan = 0x1B; break;
        case win::VK_OEM_1: scan = 0x27; break;
        case win::VK_OEM_7: scan = 0x28; break;
        case win::VK_OEM_3: scan = 0x29; break;
        case win::VK_OEM_5: scan = 0x2B; break;
        case win::VK_OEM_COMMA: scan = 0x33; break;
        case win::VK_OEM_PERIOD: scan = 0x34; break;
        case win::VK_OEM_2: scan = 0x35; break;
        default: break;
        }
    }
    if (extended)
        *extended = ext;
    return scan;
}

// The tests depend on their order. Letters come first because they alone heed Caps Lock, and the
// Ctrl table comes before digits and punctuation, so Ctrl with a digit gives 0 and not the digit.
int CharOfKey(int vk, bool shift, bool control, bool capsLock)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl+letter gives its place in the alphabet whatever Shift and Caps Lock say: Ctrl+C is
        // 3.
        if (control)
            return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other out.
        return (shift != capsLock) ? vk : vk - 'A' + 'a';
    }
    if (control) {
        switch (vk) {
        case win::VK_OEM_4: return 27;
        case win::VK_OEM_5: return 28;
        case win::VK_OEM_6: return 29;
        case win::VK_RETURN: return 10;
        case win::VK_BACK: return 127;
        case win::VK_ESCAPE: return 27;
        case win::VK_SPACE: return 32;
        default: return 0;
        }
    }
    if (vk >= '0' && vk <= '9')
        return shift ? ")!@#$%^&*("[vk - '0'] : vk;
    if (vk >= win::VK_NUMPAD0 && vk <= win::VK_NUMPAD0 + 9)
        return '0' + vk - win::VK_NUMPAD0;
    struct Oem {
        int vk;
        char plain, shifted;
    };
    static const Oem kOem[] = {{win::VK_OEM_1, ';', ':'},  {win::VK_OEM_PLUS, '=', '+'},
                               {win::VK_OEM_COMMA, ',', '<'}, {win::VK_OEM_MINUS, '-', '_'},
                               {win::VK_OEM_PERIOD, '.', '>'}, {win::VK_OEM_2, '/', '?'},
                               {win::VK_OEM_3, '`', '~'},  {win::VK_OEM_4, '[', '{'},
                               {win::VK_OEM_5, '\\', '|'}, {win::VK_OEM_6, ']', '}'},
                               {win::VK_OEM_7, '\'', '"'}};
    for (const Oem& o : kOem)
        if (o.vk == vk)
            return shift ? o.shifted : o.plain;
    // These keys give the same character with or without Shift.
    switch (vk) {
    case win::VK_SPACE: return ' ';
    case win::VK_RETURN: return 13;
    case win::VK_BACK: return 8;
    case win::VK_TAB: return 9;
    case win::VK_ESCAPE: return 27;
    case win::VK_MULTIPLY: return '*';
    case win::VK_ADD: return '+';
    case win::VK_SUBTRACT: return '-';
    case win::VK_DECIMAL: return '.';
    case win::VK_DIVIDE: return '/';
    default: return 0;
    }
}

// The move goes to the first taker: a drag in progress, then the window with the capture, then the
// window under the point.
void MouseMove(int x, int y)
{
    WindowSystem& s = Sys();
    win::POINT p{x, y};
    // Stored before anything else, because MouseDown and MouseUp take their point from here.
    s.cursor = p;
    s.screenDirty = true;
    // During a frame drag no window gets WM_MOUSEMOVE.
    if (s.drag.kind != DragKind::None) {
        DragTo(p);
        return;
    }
    // The capture window gets the move wherever the point is, with no hit test and no
    // WM_SETCURSOR.
    if (s.capture) {
        PostInput(s.capture->handle(), win::WM_MOUSEMOVE, MouseKeys(), ClientPoint(s.capture, p));
        return;
    }
    int hit;
    Window* w = WindowAt(p, &hit);
    if (!w)
        return;
    // WM_SETCURSOR goes out for the frame and for disabled windows too; the move message below is
    // for enabled client areas only.
    SetCursorFor(w, hit, win::WM_MOUSEMOVE);
    if (hit == win::HTCLIENT && !(w->style & win::WS_DISABLED))
        PostInput(w->handle(), win::WM_MOUSEMOVE, MouseKeys(), ClientPoint(w, p));
}

// Presses at the stored cursor position. Without a capture the order is: find the window, refuse a
// disabled top-level one, activate, then act on the frame or post the button message.
void MouseDown(MouseButton button)
{
    WindowSystem& s = Sys();
    win::POINT p = s.cursor;
    s.keys[ButtonKey(button)] |= kDown;
    // A captured press skips activation and leaves the record for double clicks unchanged.
    if (s.capture) {
        PostInput(s.capture->handle(), ButtonMessage(button, 0), MouseKeys(), ClientPoint(s.capture, p));
        return;
    }
    int hit;
    Window* w = WindowAt(p, &hit);
    if (!w)
        return;
    Window* top = TopLevelOf(w);
    if (top->style & win::WS_DISABLED) {
        win::MessageBeep(0);
        return;
    }
    // The messages of activation may destroy the window, so only its handle is carried across and
    // the pointer is looked up again afterwards.
    win::HWND hwnd = w->handle();
    // The window is asked only if its top-level window is not yet active, and MA_NOACTIVATE keeps
    // it inactive without stopping the click.
    if (top != s.active && Send(w, win::WM_MOUSEACTIVATE, reinterpret_cast<win::WPARAM>(top->handle()),
                                win::MAKELPARAM(hit, ButtonMessage(button, 0))) != win::MA_NOACTIVATE)
        ActivateWindow(top, win::WA_CLICKACTIVE);
    if (!(w = FromHandle(hwnd)) || (w->style & win::WS_DISABLED))
        return;
    if (hit != win::HTCLIENT) {
        if (button == MouseButton::Left)
            StartNonClient(w, hit, p);
        return;
    }
    LastClick& last = s.lastClick;
    win::DWORD now = NowMs();
    // A double click needs a class with CS_DBLCLKS and the same window and button within 500 ms
    // and 4 pixels each way. A second press 400 ms later and 3 pixels off counts; one 5 pixels off
    // is a new single click.
    bool dbl = (w->cls->info.style & win::CS_DBLCLKS) && last.valid && last.window == w->id &&
               last.button == static_cast<int>(button) && now - last.time <= 500 &&
               std::abs(last.at.x - p.x) <= 4 && std::abs(last.at.y - p.y) <= 4;
    PostInput(hwnd, ButtonMessage(button, dbl ? 2 : 0), MouseKeys(), ClientPoint(w, p));
    // A double click clears the record, so three quick presses give down, double click, down.
    last = dbl ? LastClick{} : LastClick{w->id, static_cast<int>(button), now, p, true};
}

void MouseUp(MouseButton button)
{
    WindowSystem& s = Sys();
    win::POINT p = s.cursor;
    s.keys[ButtonKey(button)] &= ~kDown;
    // Only the left button starts a drag, so only its release ends one; other buttons go on to the
    // window below.
    if (s.drag.kind != DragKind::None && button == MouseButton::Left) {
        EndDrag(p);
        return;
    }
    // With a capture, hit keeps its client value and the release is delivered wherever the mouse
    // is.
    Window* w = s.capture;
    int hit = win::HTCLIENT;
    if (!w)
        w = WindowAt(p, &hit);
    if (w && hit == win::HTCLIENT && !(w->style & win::WS_DISABLED))
        PostInput(w->handle(), ButtonMessage(button, 1), MouseKeys(), ClientPoint(w, p));
}

// The move comes first because the press and the release take their point from the stored cursor.
void Click(int x, int y, MouseButton button)
{
    MouseMove(x, y);
    MouseDown(button);
    MouseUp(button);
}

// Clicks by screen position, not by sending to the control, so a window lying over its middle
// receives the click instead.
bool ClickControl(win::HWND parent, int id, MouseButton button)
{
    win::HWND control = win::GetDlgItem(parent, id);
    win::RECT r;
    if (!control || !win::IsWindowVisible(control) || !win::GetWindowRect(control, &r))
        return false;
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
    return true;
}

void KeyDown(int vk) { SendKey(vk, true); }
void KeyUp(int vk) { SendKey(vk, false); }

void KeyPress(int vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

namespace {

// The characters of UTF-8 text in the program's single-byte set: code points
// 0x20-0x7E and 0xA0-0xFF as their own bytes, control characters kept. A byte
// that starts no valid sequence stands for itself, so single-byte text passes.
std::string SingleByteText(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // Counts the continuation bytes the lead byte calls for. 0xC0 and 0xC1 are left out
        // because they could only start overlong forms of ASCII.
        int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
        // Takes the payload bits of the lead byte. For C3 A9 it is 3, and the loop makes 3 << 6 |
        // 0x29 = 0xE9.
        uint32_t code = extra == 3 ? b & 0x07u : extra == 2 ? b & 0x0Fu : b & 0x1Fu;
        size_t k = 1;
        for (; extra && k <= static_cast<size_t>(extra) && i + k < utf8.size(); ++k) {
            auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80)
                break;
            code = code << 6 | (c & 0x3Fu);
        }
        // A broken or cut sequence uses up just its first byte, so the bytes after it are looked
        // at afresh. E9 followed by 't' gives the byte 0xE9 and then 't'.
        if (b < 0x80 || !extra || k != static_cast<size_t>(extra) + 1) {
            code = b;  // ASCII, or a byte of single-byte text
            k = 1;
        }
        // Drops 0x7F to 0x9F and everything above 0xFF. The index still moves past the whole
        // sequence, so a dropped character leaves no stray bytes.
        if (code < 0x7F || (code >= 0xA0 && code <= 0xFF))
            out += static_cast<char>(code);
        i += k;
    }
    return out;
}

void PostChar(unsigned char c) { PostInput(HandleOf(KeyTarget()), win::WM_CHAR, c, 1); }

} // namespace

void TextInput(const std::string& utf8)
{
    const uint8_t* k = Sys().keys;
    bool ctrl = k[win::VK_CONTROL] & kDown, alt = k[win::VK_MENU] & kDown;
    // Ctrl and Alt together pass, since that is how AltGr appears on keyboards that type
    // characters with it.
    if (ctrl != alt)
        return;  // a command chord: its characters come from the key messages
    // Control characters are skipped here because TranslateMessage makes them from the key
    // messages; posting them too would double them.
    for (unsigned char c : SingleByteText(utf8))
        if (c >= ' ')
            PostChar(c);
}

void TypeText(const std::string& text)
{
    for (unsigned char c : SingleByteText(text)) {
        CharKey key{};
        if (c == '\n') {
            KeyPress(win::VK_RETURN);
        } else if (c >= 1 && c <= 26 && c != 8 && c != 9 && c != 13) {
            // Turns a control character back into its letter: 3 gives 'A' + 3 - 1 = 'C'.
            // Backspace, Tab and Return have keys of their own and are left to the next branch.
            KeyDown(win::VK_CONTROL);
            KeyPress('A' + c - 1);
            KeyUp(win::VK_CONTROL);
        } else if (c < ' ' && KeyForChar(c, &key)) {
            KeyPress(key.vk);  // Backspace, Tab, Return, Escape
        } else if (c >= ' ' && c < 128 && KeyForChar(c, &key)) {
            // The key stroke of a US keyboard around the character the text input gives.
            if (key.shift)
                KeyDown(win::VK_SHIFT);
            KeyDown(key.vk);
            // The character appears once, since TranslateMessage makes none from a plain printable
            // key.
            TextInput(std::string(1, static_cast<char>(c)));
            KeyUp(key.vk);
            if (key.shift)
                KeyUp(win::VK_SHIFT);
        } else if (c >= ' ') {
            // Characters without a key here. A lone byte from 0xA0 up is no complete UTF-8
            // sequence, so SingleByteText hands it back unchanged.
            TextInput(std::string(1, static_cast<char>(c)));
        }
    }
}

// Keeps a second key state that follows the messages instead of the input. GetKeyState and
// TranslateMessage read it, so they see the keys as they stood at a message even if later input
// has already changed the other state.
void SyncKeyState(const win::MSG& msg)
{
    uint8_t* k = Sys().syncKeys;
    auto set = [k](int vk, bool down, bool first) {
        if (down && first)
            k[vk] ^= kToggled;
        k[vk] = down ? (k[vk] | kDown) : (k[vk] & ~kDown);
    };
    switch (msg.message) {
    case win::WM_KEYDOWN: case win::WM_SYSKEYDOWN: case win::WM_KEYUP: case win::WM_SYSKEYUP: {
        bool down = msg.message == win::WM_KEYDOWN || msg.message == win::WM_SYSKEYDOWN;
        // Bit 30 is clear on a press from the up position; only such a press flips the toggle.
        bool first = !((msg.lParam >> 30) & 1);
        int vk = static_cast<int>(msg.wParam & 0xFF);
        int scan = static_cast<int>((msg.lParam >> 16) & 0xFF);
        bool ext = (msg.lParam >> 24) & 1;
        set(vk, down, first);
        // The message names only the generic modifier. The right Shift is told by its scan code
        // 0x36, the right Ctrl and Alt by the extended flag.
        if (vk == win::VK_SHIFT)
            set(scan == 0x36 ? win::VK_RSHIFT : win::VK_LSHIFT, down, first);
        else if (vk == win::VK_CONTROL)
            set(ext ? win::VK_RCONTROL : win::VK_LCONTROL, down, first);
        else if (vk == win::VK_MENU)
            set(ext ? win::VK_RMENU : win::VK_LMENU, down, first);
        break;
    }
    // Buttons pass false for first, so their toggle bit never changes.
    case win::WM_LBUTTONDOWN: case win::WM_LBUTTONDBLCLK: set(win::VK_LBUTTON, true, false); break;
    case win::WM_LBUTTONUP: set(win::VK_LBUTTON, false, false); break;
    case win::WM_RBUTTONDOWN: case win::WM_RBUTTONDBLCLK: set(win::VK_RBUTTON, true, false); break;
    case win::WM_RBUTTONUP: set(win::VK_RBUTTON, false, false); break;
    case win::WM_MBUTTONDOWN: case win::WM_MBUTTONDBLCLK: set(win::VK_MBUTTON, true, false); break;
    case win::WM_MBUTTONUP: set(win::VK_MBUTTON, false, false); break;
    default: break;
    }
}

int RunUntilIdle()
{
    int n = 0;
    win::MSG msg;
    // Looks without removing, so that WM_QUIT can stay in the queue for an outer loop. Handlers
    // that keep posting messages keep this loop going.
    while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE)) {
        if (msg.message == win::WM_QUIT)
            break;
        win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_REMOVE);
        win::TranslateMessage(&msg);
        win::DispatchMessageA(&msg);
        ++n;
    }
    return n;
}

} // namespace platform

namespace win {

using namespace platform;

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const uint8_t* k = Sys().syncKeys;
    bool control = k[VK_CONTROL] & kDown;
    int c = CharOfKey(static_cast<int>(msg->wParam), k[VK_SHIFT] & kDown, control, k[VK_CAPITAL] & kToggled);
    if (!c || (msg->message == WM_SYSKEYDOWN && (msg->wParam == VK_MENU || msg->wParam == VK_F10)))
        return FALSE;
    // Typed characters come from the desktop's text input, which knows the
    // keyboard layout (TextInput); a key gives only control characters, Ctrl
    // chords and, with Alt, the system characters of menu mnemonics.
    if (msg->message == WM_KEYDOWN && c >= ' ' && !control)
        return FALSE;
    // The copy keeps the window and lParam of the key press, so the character carries the same
    // scan code and flags.
    MSG ch = *msg;
    ch.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    ch.wParam = static_cast<WPARAM>(c);
    // Placed in front so that the character is handled before input already waiting, such as the
    // release of the same key.
    PostInputFront(ch);
    return TRUE;
}

// A held key gives a negative value and the low bit is the toggle: held and toggled is 0x8001.
int16_t GetKeyState(int vk)
{
    uint8_t v = Sys().syncKeys[vk & 0xFF];
    return static_cast<int16_t>(((v & kDown) ? 0x8000 : 0) | (v & kToggled));
}

// Reads the state at input time, ahead of messages still waiting, and reports no toggle bit.
int16_t GetAsyncKeyState(int vk) { return (Sys().keys[vk & 0xFF] & kDown) ? static_cast<int16_t>(0x8000) : 0; }

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = Sys().cursor;
    return TRUE;
}

// Acts as a real mouse move: it can carry on a drag or post WM_MOUSEMOVE.
BOOL SetCursorPos(int x, int y)
{
    MouseMove(x, y);
    return TRUE;
}

// Asks windows with WM_NCHITTEST on the way, so their procedures run during this call.
HWND WindowFromPoint(POINT p)
{
    int hit;
    return HandleOf(WindowAt(p, &hit));
}

// Takes a point in the parent's client coordinates and looks at direct children only. Hidden and
// disabled children count as well, since no style is tested. The parent itself is returned where
// no child lies, and null outside its client area.
HWND ChildWindowFromPoint(HWND parent, POINT p)
{
    Window* w = FromHandle(parent);
    if (!w)
        return nullptr;
    RECT c;
    GetClientRect(parent, &c);
    if (!RectContains(c, p.x, p.y))
        return nullptr;
    for (Window* k : w->zChildren)
        if (RectContains(k->rect, p.x, p.y))
            return k->handle();
    return parent;
}

} // namespace win
