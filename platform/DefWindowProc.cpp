// Default handling of messages and the scroll bars of windows.
#include <algorithm>
#include <cstring>

#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/MenuState.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace win {

using namespace platform;

namespace {

// A class background is either a real brush handle or a system colour index plus one. Values from
// 1 to kSystemColorCount are taken as the second kind: 16 becomes index 15. Null passes through
// and means that the class has no background.
HBRUSH ClassBrush(const Window* w)
{
    HBRUSH b = w->cls->info.hbrBackground;
    uintptr_t v = reinterpret_cast<uintptr_t>(b);
    if (v && v <= static_cast<uintptr_t>(kSystemColorCount))
        return GetSysColorBrush(static_cast<int>(v - 1));
    return b;
}

} // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: {
        RECT r;
        // The point in lParam is in screen coordinates, while HitTestFrame gets it relative to the
        // window's top left corner.
        GetWindowRect(hwnd, &r);
        return HitTestFrame(w, GET_X_LPARAM(lParam) - r.left, GET_Y_LPARAM(lParam) - r.top);
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command, so they are masked off before the
        // comparison.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MOUSEMENU: TrackMenuBar(hwnd, true, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0); break;
        case SC_KEYMENU: TrackMenuBar(hwnd, false, POINT{}, static_cast<int>(lParam)); break;
        default: break;
        }
        return 0;
    case WM_PAINT: {
        // The empty pair is needed: BeginPaint clears the update region and sends WM_ERASEBKGND,
        // and EndPaint frees the DC. Without it the window would keep its update region.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = ClassBrush(w);
        // A result of 0 makes BeginPaint set fErase, which tells the painter that the background
        // is still to be filled.
        if (!brush)
            return 0;
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        w->frameDirty = true;
        Sys().screenDirty = true;
        return TRUE;
    case WM_GETTEXT: {
        if (!lParam || wParam == 0)
            return 0;
        // wParam counts the terminator. With a buffer of 5 and the text "Window", n is 4, "Wind"
        // is copied and the result is 4.
        size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        RECT c = ClientRectInWindow(w);
        if (!(wp->flags & SWP_NOMOVE)) {
            POINT o = w->parent ? POINT{w->rect.left + c.left, w->rect.top + c.top}
                                : POINT{w->rect.left + c.left, w->rect.top + c.top};
            SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
        }
        // The handler of WM_MOVE may destroy the window, so the handle is looked up again before w
        // is read.
        if (!(wp->flags & SWP_NOSIZE) && FromHandle(hwnd)) {
            WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
            SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            // Walks up from the focused window. If w is found on the way, the focus is already in
            // w or in one of its descendants and stays there.
            Window* f = Sys().focus;
            bool inside = false;
            for (; f; f = f->parent)
                inside = inside || f == w;
            if (!inside)
                SetFocus(hwnd);
        }
        return 0;
    case WM_NCACTIVATE:
        w->frameDirty = true;
        Sys().screenDirty = true;
        return TRUE;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_SETCURSOR:
        // The parent is asked first, and its own default handling asks its parent in turn, so an
        // ancestor can override the cursor by answering nonzero.
        if (w->parent && SendMessageA(w->parent->handle(), WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT && w->cls->info.hCursor) {
            SetCursor(w->cls->info.hCursor);
            return TRUE;
        }
        if (LOWORD(lParam) != HTCLIENT)
            SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW)));
        return FALSE;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
        info->ptMinTrackSize = {GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
        info->ptMaxTrackSize = info->ptMaxSize;
        return 0;
    }
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        MenuKeyHook(hwnd, message, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        MenuKeyHook(hwnd, message, wParam);
        // The bit 0x8000 of the key state means that Alt is down. The command is posted, so the
        // window closes from a later message and not inside this one.
        if (wParam == 0x73 && (GetKeyState(VK_MENU) & 0x8000))  // Alt+F4
            PostMessageA(HandleOf(TopLevelOf(w)), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default: return 0;
    }
}

namespace {

// Scroll bar control messages: SB_CTL calls are forwarded to the control.
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// Gives the state of a window's own bar, or null for a bad handle and for bar values other than
// SB_HORZ and SB_VERT, which serve directly as array indexes. The pointer leads into the Window
// and must not outlive it.
ScrollBarState* BarOf(HWND hwnd, int bar)
{
    Window* w = FromHandle(hwnd);
    if (!w || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    return &w->scroll[bar];
}

// The last position is the one at which the page still ends on max: with a range of 0 to 99 and a
// page of 10 it is 90. Pages of 0 and 1 both allow max itself. The outer max keeps the upper bound
// from falling below min, which std::clamp requires.
int Clamp(const ScrollBarState& s, int pos)
{
    int maxPos = s.max - std::max<int>(0, static_cast<int>(s.page) - 1);
    return std::clamp(pos, s.min, std::max(s.min, maxPos));
}

void Redraw(HWND hwnd, BOOL redraw)
{
    if (Window* w = FromHandle(hwnd); w && redraw) {
        w->frameDirty = true;
        Sys().screenDirty = true;
    }
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw)
{
    if (!info)
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    ScrollBarState* s = BarOf(hwnd, bar);
    if (!s)
        return 0;
    // The range is stored before the page because the page is limited to max - min + 1, and both
    // come before the position, which is clamped against them.
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        s->page = std::min<unsigned>(info->nPage, static_cast<unsigned>(s->max - s->min + 1));
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    // Runs even without SIF_POS, since a new range or page can push the old position out. With
    // position 90 and page 10, a new range of 0 to 49 moves it to 40.
    s->pos = Clamp(*s, s->pos);
    Redraw(hwnd, redraw);
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    if (!info)
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    ScrollBarState* s = BarOf(hwnd, bar);
    if (!s)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s->page;
    // One position is stored for each bar, so the track position reported is the current position.
    if (info->fMask & (SIF_POS | SIF_TRACKPOS))
        info->nPos = info->nTrackPos = s->pos;
    return TRUE;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    // Read before the change, because SetScrollInfo returns the new position and this function the
    // old one.
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si))
        return FALSE;
    if (minPos)
        *minPos = si.nMin;
    if (maxPos)
        *maxPos = si.nMax;
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    return SetScrollInfo(hwnd, bar, &si, redraw) >= minPos || bar == SB_CTL;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    for (int b = 0; b < 2; ++b)
        if (bar == b || bar == SB_BOTH)
            w->scroll[b].shown = show != 0;
    // Showing or hiding a bar alters the room left for the client area, so the frame, the geometry
    // and the window's contents are all marked for renewal.
    w->frameDirty = true;
    MarkGeometryChanged();
    InvalidateWindowArea(w, nullptr, true);
    return TRUE;
}

} // namespace win
