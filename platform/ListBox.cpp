// The "ListBox" class: one selected item, keyboard and mouse selection, its
// own vertical scroll bar (WS_VSCROLL) and the notifications LBN_SELCHANGE and
// LBN_DBLCLK (with LBS_NOTIFY). A combo box shows its drop-down list as a
// list box popup that reports the choice to the combo box instead.
#include <algorithm>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/ListBox.h"
#include "platform/ListItems.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

// One per list box window, made at WM_NCCREATE and freed at WM_NCDESTROY. selected is -1 when
// nothing is chosen; top is the first visible row; itemHeight 0 means not measured yet. Code that
// moves top may leave it out of range, because UpdateScrollBar brings it back before the next
// paint.
struct ListState {
    ItemList list;
    int selected = -1;
    int caret = 0;  // the item with the focus frame: the last one chosen
    int top = 0;
    int itemHeight = 0;
    bool focus = false;
    bool dragging = false;
    HFONT font = nullptr;
    HWND combo = nullptr;  // set for a combo box's drop-down list
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

int ItemHeight(HWND hwnd, ListState* s)
{
    if (s->itemHeight > 0)
        return s->itemHeight;
    // The height is measured once per font and kept; WM_SETFONT sets it back to 0. It is at least
    // 1, since ItemAt and VisibleRows divide by it.
    s->itemHeight = std::max<int>(1, ControlFontHeight(hwnd, s->font) + 1);
    return s->itemHeight;
}

// The items' area: the client area (a WS_BORDER frame is the window's own).
RECT Inside(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    return rc;
}

// Counts whole rows only: a client height of 50 with items 16 high gives 3. The result is at least
// 1, even for a window without height.
int VisibleRows(HWND hwnd, ListState* s)
{
    RECT r = Inside(hwnd);
    return std::max(1, static_cast<int>(r.bottom - r.top) / ItemHeight(hwnd, s));
}

// Clamps top first, then shows it in the scroll bar. With 10 items and 4 rows top can be at most
// 6; the range 0..9 with a page of 4 gives the bar the same last position. The clamp is also
// needed without WS_VSCROLL, as Paint indexes the items from top.
void UpdateScrollBar(HWND hwnd, ListState* s)
{
    int rows = VisibleRows(hwnd, s);
    s->top = std::clamp(s->top, 0, std::max(0, s->list.count() - rows));
    if (!(StyleOf(hwnd) & WS_VSCROLL))
        return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, s->list.count() - 1),
                  static_cast<UINT>(rows), s->top, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Follows a change of items, selection or top: the clamp comes before the repaint is requested. No
// erase is asked for, as Paint fills the whole background itself.
void Changed(HWND hwnd, ListState* s)
{
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Moves top by the least amount that shows the item. With 4 rows and top 0, index 5 gives top 2,
// so rows 2 to 5 are seen. It neither repaints nor sets the scroll bar; callers follow it with
// Changed.
void EnsureVisible(HWND hwnd, ListState* s, int index)
{
    int rows = VisibleRows(hwnd, s);
    if (index < s->top) s->top = index;
    else if (index >= s->top + rows) s->top = index - rows + 1;
}

// A drop-down list stays silent here, whatever its style, and reports through kComboPick instead.
void Notify(HWND hwnd, ListState* s, WORD code)
{
    if (!s->combo && (StyleOf(hwnd) & LBS_NOTIFY))
        NotifyParent(hwnd, code);
}

// Selection by the user: notifies when `always` or when the selection changed.
void Choose(HWND hwnd, ListState* s, int index, bool always)
{
    if (!s->list.valid(index))
        return;
    // Compared before the next line overwrites the old selection.
    bool changed = index != s->selected;
    s->selected = s->caret = index;
    EnsureVisible(hwnd, s, index);
    Changed(hwnd, s);
    // Sent last, so a parent that asks for LB_GETCURSEL in its handler gets the new item.
    if (changed || always)
        Notify(hwnd, s, LBN_SELCHANGE);
}

// The result can lie outside the list, so callers must check or clamp it. With top 5 and height
// 16, y 40 gives item 7. A y above the area needs its own case: division rounds toward zero and
// would give top for -3, while top - 1 lets a drag scroll upwards.
int ItemAt(HWND hwnd, ListState* s, int y)
{
    RECT r = Inside(hwnd);
    if (y < r.top)
        return s->top - 1;
    return s->top + (y - r.top) / ItemHeight(hwnd, s);
}

void Paint(HWND hwnd, ListState* s, HDC dc)
{
    RECT inside = Inside(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    FillSysColor(dc, inside, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(s->font)));
    int h = ItemHeight(hwnd, s);
    // The caret can point past the end after a deletion, so it is clamped for drawing; the focus
    // frame then falls on the last item.
    int caret = std::clamp(s->caret, 0, std::max(0, s->list.count() - 1));
    // Each item is laid out in its whole row; the client edge cuts a partly visible last one.
    for (int i = s->top, y = inside.top; i < s->list.count() && y < inside.bottom; ++i, y += h) {
        RECT item{inside.left, y, inside.right, y + h};
        bool selected = i == s->selected;
        if (selected)
            FillSysColor(dc, item, COLOR_HIGHLIGHT);
        RECT text{item.left + 2, item.top, item.right - 2, item.bottom};
        DrawLabel(dc, text, s->list.items[i].text, kLabelNoPrefix | kLabelVCenter | (enabled ? 0u : unsigned(kLabelDisabled)),
                  GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        if (i == caret && s->focus)
            DrawFocusFrame(dc, item);
    }
}

LRESULT Insert(HWND hwnd, ListState* s, const char* text, int at, bool add)
{
    if (!text)
        return LB_ERR;
    // LBS_SORT counts for LB_ADDSTRING only; LB_INSERTSTRING keeps the place it was given.
    int index = s->list.insert(text, add ? -1 : at, add && (StyleOf(hwnd) & LBS_SORT));
    // Keeps the same item selected when the new one lands at or before it: with 3 selected, an
    // insert at 1 makes it 4. A selection of -1 stays, as index is never negative.
    if (s->selected >= index)
        ++s->selected;
    // In a list that was empty caret 0 named no item, so the first insert leaves it at 0, on the
    // new item.
    if (s->caret >= index && s->list.count() > 1)
        ++s->caret;
    Changed(hwnd, s);
    return index;
}

LRESULT KeyDown(HWND hwnd, ListState* s, WPARAM key)
{
    int rows = VisibleRows(hwnd, s), n = s->list.count();
    // With no items every key is ignored, Return included, so a combo box gets no pick from an
    // empty list.
    if (n == 0)
        return 0;
    int to = s->selected;
    switch (key) {
    case VK_UP: to = std::max(0, s->selected - 1); break;
    case VK_DOWN: to = std::min(n - 1, s->selected + 1); break;
    // Pages move by one row less than is visible, so one row stays in view as context. From no
    // selection (-1), Up and Down both arrive at item 0.
    case VK_PRIOR: to = std::max(0, s->selected - (rows - 1)); break;
    case VK_NEXT: to = std::min(n - 1, std::max(0, s->selected) + (rows - 1)); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_RETURN:
        if (s->combo) SendMessageA(s->combo, kComboPick, static_cast<WPARAM>(s->selected), 0);
        return 0;
    default: return 0;
    }
    // At either end of the list the target equals the selection, so holding an arrow key there
    // sends no further notifications.
    Choose(hwnd, s, to, false);
    return 0;
}

// The steps below may push top out of range, as SB_BOTTOM does on purpose with the item count;
// Changed clamps it to the last full page.
void Scroll(HWND hwnd, ListState* s, WPARAM request)
{
    int rows = VisibleRows(hwnd, s);
    switch (LOWORD(request)) {
    case SB_LINEUP: --s->top; break;
    case SB_LINEDOWN: ++s->top; break;
    case SB_PAGEUP: s->top -= rows; break;
    case SB_PAGEDOWN: s->top += rows; break;
    case SB_TOP: s->top = 0; break;
    case SB_BOTTOM: s->top = s->list.count(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: s->top = static_cast<int16_t>(HIWORD(request)); break;
    default: return;
    }
    Changed(hwnd, s);
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListState* s = ControlState<ListState>(hwnd);
    // Messages can arrive before WM_NCCREATE and after WM_NCDESTROY, when there is no state to
    // work on.
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        s = NewControlState<ListState>(hwnd);
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // WS_POPUP marks the drop-down list of a combo box, which passes its own window as the
        // creation parameter.
        if (cs->style & WS_POPUP)
            s->combo = static_cast<HWND>(cs->lpCreateParams);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
        FreeControlState<ListState>(hwnd);
        return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: UpdateScrollBar(hwnd, s); return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        s->itemHeight = 0;
        UpdateScrollBar(hwnd, s);
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // A click on the drop-down list must not take the activation away from the window that opened
    // it.
    case WM_MOUSEACTIVATE: return s->combo ? MA_NOACTIVATE : DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focus = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, s, s->focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (!s->combo)
            SetFocus(hwnd);
        // With the capture, moves and the release arrive even when the mouse leaves the list.
        SetCapture(hwnd);
        s->dragging = true;
        int i = ItemAt(hwnd, s, GET_Y_LPARAM(lParam));
        // A click on the item already selected notifies as well, unlike the keyboard and a drag.
        if (s->list.valid(i))
            Choose(hwnd, s, i, true);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->dragging && GetCapture() == hwnd) {
            int i = std::clamp(ItemAt(hwnd, s, GET_Y_LPARAM(lParam)), 0, s->list.count() - 1);
            if (s->list.valid(i)) Choose(hwnd, s, i, false);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->dragging) {
            s->dragging = false;
            ReleaseCapture();
            // Releasing the button is what picks from a drop-down list. The capture is given back
            // first, so the combo box can close the list or take the mouse itself.
            if (s->combo && s->list.valid(s->selected))
                SendMessageA(s->combo, kComboPick, static_cast<WPARAM>(s->selected), 0);
        }
        return 0;
    // The second press of a double click comes here in place of WM_LBUTTONDOWN, so it starts no
    // drag and its release does nothing.
    case WM_LBUTTONDBLCLK: {
        int i = ItemAt(hwnd, s, GET_Y_LPARAM(lParam));
        if (s->list.valid(i)) {
            Choose(hwnd, s, i, false);
            Notify(hwnd, s, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_CAPTURECHANGED: s->dragging = false; return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, s, wParam);
    case WM_CHAR:
        if (wParam > ' ') {
            // The search starts behind the selection and wraps, so typing the same letter again
            // goes on to the next item beginning with it.
            int i = s->list.find(std::string(1, static_cast<char>(wParam)), s->selected, false);
            if (i >= 0) Choose(hwnd, s, i, false);
        }
        return 0;
    case WM_VSCROLL: Scroll(hwnd, s, wParam); return 0;
    case LB_ADDSTRING: return Insert(hwnd, s, reinterpret_cast<const char*>(lParam), -1, true);
    case LB_INSERTSTRING: return Insert(hwnd, s, reinterpret_cast<const char*>(lParam), static_cast<int>(wParam), false);
    case LB_DELETESTRING: {
        int i = static_cast<int>(wParam);
        if (!s->list.erase(i)) return LB_ERR;
        // Deleting the selected item leaves nothing selected; deleting an earlier one moves the
        // index along, so 4 becomes 3 when item 2 goes.
        if (s->selected == i) s->selected = -1;
        else if (s->selected > i) --s->selected;
        if (s->caret > i) --s->caret;
        Changed(hwnd, s);
        return s->list.count();
    }
    case LB_RESETCONTENT:
        s->list.items.clear();
        s->selected = -1;
        s->caret = s->top = 0;
        Changed(hwnd, s);
        return 0;
    case LB_SETCURSEL: {
        int i = static_cast<int>(static_cast<intptr_t>(wParam));
        // An invalid index, such as -1, clears the selection and returns LB_ERR. Selecting by
        // message sends no notification, in contrast to Choose.
        s->selected = s->list.valid(i) ? i : -1;
        if (s->selected >= 0) {
            s->caret = i;
            EnsureVisible(hwnd, s, i);
        }
        Changed(hwnd, s);
        return s->selected >= 0 ? s->selected : LB_ERR;
    }
    case LB_GETCURSEL: return s->selected >= 0 ? s->selected : LB_ERR;
    case LB_GETCOUNT: return s->list.count();
    case LB_GETTEXTLEN: return s->list.textLength(static_cast<int>(wParam), LB_ERR);
    case LB_GETTEXT: return s->list.copyText(static_cast<int>(wParam), reinterpret_cast<char*>(lParam), LB_ERR);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        if (!lParam) return LB_ERR;
        // wParam is the item before the first one searched; the cast keeps -1, which starts at the
        // top.
        int i = s->list.find(reinterpret_cast<const char*>(lParam), static_cast<int>(static_cast<intptr_t>(wParam)),
                             message == LB_FINDSTRINGEXACT);
        if (i < 0) return LB_ERR;
        if (message == LB_SELECTSTRING) {
            s->selected = s->caret = i;
            EnsureVisible(hwnd, s, i);
            Changed(hwnd, s);
        }
        return i;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
        s->top = static_cast<int>(wParam);
        Changed(hwnd, s);
        return 0;
    case LB_GETITEMDATA: {
        int i = static_cast<int>(wParam);
        return s->list.valid(i) ? static_cast<LRESULT>(s->list.items[i].data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        int i = static_cast<int>(wParam);
        if (!s->list.valid(i)) return LB_ERR;
        s->list.items[i].data = static_cast<uintptr_t>(lParam);
        return 0;
    }
    case LB_GETITEMHEIGHT: return ItemHeight(hwnd, s);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA ListBoxClass()
{
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive, and LBN_DBLCLK would not be sent.
    return ControlClass("ListBox", ListBoxProc, CS_DBLCLKS);
}

} // namespace platform
