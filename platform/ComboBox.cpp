// The "ComboBox" class as a drop-down list (CBS_DROPDOWNLIST; the other combo
// styles behave the same way): a field with the chosen item and a button that
// opens the list in a popup list box below the field. While closed, the arrow
// keys step through the items; F4 or Alt+Down opens the list, Return takes its
// item and Escape closes it unchanged.
#include <algorithm>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/ListBox.h"
#include "platform/ListItems.h"
#include "platform/Screen.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

// selected is an index into list, or -1 for no choice, and has to be moved along whenever items
// before it are inserted or deleted.
struct ComboState {
    ItemList list;
    int selected = -1;
    HWND dropped = nullptr;  // the open list
    int fullHeight = 0;      // the template's height: field and list together
    bool focus = false;
    HFONT font = nullptr;
};

// The text height plus eight pixels for edge and margins: a 13-pixel font gives 21.
int FieldHeight(HWND hwnd, ComboState* s)
{
    return ControlFontHeight(hwnd, s->font) + 8;
}

// Shrinks the window to the field alone and keeps its width. The height it was created with lives
// on in fullHeight and limits the open list.
void FitField(HWND hwnd, ComboState* s)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, FieldHeight(hwnd, s), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets the choice without telling the parent; messages from the program use this directly. An
// invalid index clears the choice. The item's text also becomes the window text, so reading the
// control's text gives the chosen item.
void Select(HWND hwnd, ComboState* s, int index)
{
    s->selected = s->list.valid(index) ? index : -1;
    std::string text = s->selected >= 0 ? s->list.items[s->selected].text : "";
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The path for choices made by the user: it notifies only when the item really changes, so
// pressing Up on the first item stays silent.
void UserSelect(HWND hwnd, ComboState* s, int index)
{
    if (!s->list.valid(index) || index == s->selected)
        return;
    Select(hwnd, s, index);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

void Open(HWND hwnd, ComboState* s)
{
    if (s->dropped)
        return;
    // Sent before the items are copied, so a parent that fills the combo box in its handler sees
    // them in this very list.
    NotifyParent(hwnd, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(hwnd, &r);
    // The height is provisional; the right one is known only after the list has its font and can
    // report its row height.
    HWND list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ListBox", "", WS_POPUP | WS_BORDER | WS_VSCROLL,
                                r.left, r.bottom, r.right - r.left, FieldHeight(hwnd, s), hwnd, nullptr, nullptr, hwnd);
    if (!list)
        return;
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    // Index -1 appends without sorting, so the list's indices equal those of ItemList and can be
    // passed back and forth unchanged.
    for (const ListItem& item : s->list.items)
        SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.text.c_str()));
    // Whole rows inside the one-pixel border, as many as the items need and the
    // template's room below the field holds.
    int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // For example, a template height of 100 with a field of 21 leaves 79 - 2 = 77 pixels, or 5
    // rows of 13. Ten items then show 5 rows, three items show 3, and an empty list still shows
    // one. A template too small for a list gets at least a field's height of room.
    int room = std::max(s->fullHeight - static_cast<int>(r.bottom - r.top), FieldHeight(hwnd, s)) - 2;
    int rows = std::clamp(s->list.count(), 1, std::max(1, room / itemHeight));
    int height = rows * itemHeight + 2;
    int y = r.bottom;
    // A list that would run off the bottom of the screen goes above the field instead, but not
    // beyond the top edge.
    if (y + height > ScreenHeight())
        y = std::max(0, static_cast<int>(r.top) - height);
    SetWindowPos(list, nullptr, r.left, y, r.right - r.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(s->selected), 0);
    s->dropped = list;
    // Shown without activation: the focus must stay on the combo box, because WM_KILLFOCUS closes
    // the list and KeyDown passes the keys on.
    ShowWindow(list, SW_SHOWNA);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The parent is told in a fixed order: taken or cancelled, then closed, then CBN_SELCHANGE if the
// choice changed. index must be read from the list before the call, as the list is destroyed here.
void Close(HWND hwnd, ComboState* s, bool take, int index)
{
    if (!s->dropped)
        return;
    HWND list = s->dropped;
    // Cleared before the window is destroyed, so a Close set off by the destruction returns at
    // once and nothing is notified twice.
    s->dropped = nullptr;
    DestroyWindow(list);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, take ? CBN_SELENDOK : CBN_SELENDCANCEL);
    NotifyParent(hwnd, CBN_CLOSEUP);
    if (take)
        UserSelect(hwnd, s, index);
}

void Paint(HWND hwnd, ComboState* s, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool enabled = IsWindowEnabled(hwnd);
    RECT inner = DrawControlEdge(dc, rc, Edge::Sunken);
    FillSysColor(dc, inner, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    int button = GetSystemMetrics(SM_CXVSCROLL);
    // In a control narrower than the button, the button is cut to the inside of the edge.
    RECT drop{std::max(inner.left, inner.right - button), inner.top, inner.right, inner.bottom};
    RECT face = DrawControlEdge(dc, drop, s->dropped ? Edge::Pressed : Edge::Raised);
    FillSysColor(dc, face, COLOR_BTNFACE);
    int cx = (drop.left + drop.right) / 2, cy = (drop.top + drop.bottom) / 2;
    // The arrow is four rows of 7, 5, 3 and 1 pixels.
    for (int i = 0; i < 4; ++i)
        for (int k = -3 + i; k <= 3 - i; ++k)
            SetPixelV(dc, cx + k, cy - 1 + i, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT field{inner.left + 1, inner.top + 1, drop.left - 1, inner.bottom - 1};
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(s->font)));
    // While the list is open it shows the highlight itself, so the field goes without.
    bool highlight = s->focus && !s->dropped;
    if (highlight)
        FillSysColor(dc, field, COLOR_HIGHLIGHT);
    if (s->selected >= 0) {
        RECT text{field.left + 2, field.top, field.right - 2, field.bottom};
        DrawLabel(dc, text, s->list.items[s->selected].text,
                  kLabelNoPrefix | kLabelVCenter | (enabled ? 0u : unsigned(kLabelDisabled)),
                  GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
    if (highlight)
        DrawFocusFrame(dc, field);
}

LRESULT KeyDown(HWND hwnd, ComboState* s, WPARAM key, bool alt)
{
    // These keys toggle the list, and closing it this way takes its highlighted item, as Return
    // does. Alt+Up works too.
    if (key == VK_F1 + 3 || (alt && (key == VK_DOWN || key == VK_UP))) {  // F4, Alt+Down
        if (s->dropped)
            Close(hwnd, s, true, static_cast<int>(SendMessageA(s->dropped, LB_GETCURSEL, 0, 0)));
        else
            Open(hwnd, s);
        return 0;
    }
    // An open list gets the keys not handled here by message, since the combo box keeps the focus.
    if (s->dropped) {
        if (key == VK_RETURN)
            Close(hwnd, s, true, static_cast<int>(SendMessageA(s->dropped, LB_GETCURSEL, 0, 0)));
        else if (key == VK_ESCAPE)
            Close(hwnd, s, false, -1);
        else if (key == VK_TAB) {
            // Tab takes the list's item and goes on to the next control.
            Close(hwnd, s, true, static_cast<int>(SendMessageA(s->dropped, LB_GETCURSEL, 0, 0)));
            // A held Shift makes wParam nonzero, which moves to the previous control. The list is
            // closed by now, so losing the focus does not report a cancel after the item was
            // taken.
            SendMessageA(GetParent(hwnd), WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
        }
        else
            SendMessageA(s->dropped, WM_KEYDOWN, key, 0);
        return 0;
    }
    int n = s->list.count();
    switch (key) {
    // With no choice (-1), Up and Down both lead to item 0. At either end the index equals the
    // current one, and UserSelect does nothing.
    case VK_UP: case VK_LEFT: UserSelect(hwnd, s, std::max(0, s->selected - 1)); break;
    case VK_DOWN: case VK_RIGHT: UserSelect(hwnd, s, std::min(n - 1, s->selected + 1)); break;
    case VK_HOME: UserSelect(hwnd, s, 0); break;
    case VK_END: UserSelect(hwnd, s, n - 1); break;
    default: break;
    }
    return 0;
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboState* s = ControlState<ComboState>(hwnd);
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        s = NewControlState<ComboState>(hwnd);
        // The height has to be saved here, before WM_CREATE shrinks the window to the field.
        s->fullHeight = reinterpret_cast<CREATESTRUCTA*>(lParam)->cy;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE:
        // The scroll bar and the frame belong to the list and the field's own edge.
        TakeStyleBits(hwnd, WS_VSCROLL | WS_HSCROLL | WS_BORDER);
        FitField(hwnd, s);
        return 0;
    case WM_DESTROY:
        // Closed directly and not through Close, so a combo box being destroyed sends no
        // notifications about its list.
        if (s->dropped) DestroyWindow(s->dropped);
        s->dropped = nullptr;
        return 0;
    case WM_NCDESTROY:
        FreeControlState<ComboState>(hwnd);
        return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // The field's height follows the font.
        FitField(hwnd, s);
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // While the list is open all keys are claimed, or the dialog would act on Return, Escape and
    // Tab before KeyDown saw them. Closed, only arrows and characters are claimed, so Return still
    // presses the default button.
    case WM_GETDLGCODE: return s->dropped ? DLGC_WANTALLKEYS : DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        s->focus = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Closing first cancels the open list, and its notifications reach the parent before
        // CBN_KILLFOCUS.
        Close(hwnd, s, false, -1);
        s->focus = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // Clicking the field while the list is open closes it unchanged.
        if (s->dropped) Close(hwnd, s, false, -1);
        else Open(hwnd, s);
        return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, s, wParam, false);
    case WM_SYSKEYDOWN:
        // Alt combinations other than the two arrows go to the default handling, so Alt+F4 keeps
        // its usual meaning.
        if (wParam == VK_DOWN || wParam == VK_UP) return KeyDown(hwnd, s, wParam, true);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CHAR:
        if (wParam > ' ') {
            int i = s->list.find(std::string(1, static_cast<char>(wParam)), s->selected, false);
            // With the list open a typed character moves only its highlight, and the choice waits
            // until the list is closed. Closed, the choice changes at once and the parent is told.
            if (s->dropped) SendMessageA(s->dropped, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            else UserSelect(hwnd, s, i);
        }
        return 0;
    // wParam is the index of the picked item, which is taken as if by Return.
    case kComboPick: Close(hwnd, s, true, static_cast<int>(wParam)); return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        if (!lParam) return CB_ERR;
        // CBS_SORT applies to CB_ADDSTRING alone; CB_INSERTSTRING keeps the position it is given,
        // with -1 meaning the end.
        bool sorted = message == CB_ADDSTRING && (GetWindowLongA(hwnd, GWL_STYLE) & CBS_SORT);
        int at = message == CB_ADDSTRING ? -1 : static_cast<int>(static_cast<intptr_t>(wParam));
        int i = s->list.insert(reinterpret_cast<const char*>(lParam), at, sorted);
        // Keeps the choice on the same item: with item 2 chosen, an insertion at 1 makes it 3. No
        // choice (-1) stays as it is.
        if (s->selected >= i) ++s->selected;
        return i;
    }
    case CB_DELETESTRING: {
        int i = static_cast<int>(wParam);
        if (!s->list.erase(i)) return CB_ERR;
        // Deleting the chosen item clears the choice and the field. Deleting an earlier one only
        // shifts the index, from 3 to 2 for example, while the text stays the same.
        if (s->selected == i) Select(hwnd, s, -1);
        else if (s->selected > i) --s->selected;
        return s->list.count();
    }
    case CB_RESETCONTENT:
        s->list.items.clear();
        // Clears the window text too, not just the index.
        Select(hwnd, s, -1);
        return 0;
    case CB_SETCURSEL:
        // No CBN_SELCHANGE is sent, as the program made the change. Passing -1 clears the choice
        // and therefore returns CB_ERR.
        Select(hwnd, s, static_cast<int>(static_cast<intptr_t>(wParam)));
        return s->selected >= 0 ? s->selected : CB_ERR;
    case CB_GETCURSEL: return s->selected >= 0 ? s->selected : CB_ERR;
    case CB_GETCOUNT: return s->list.count();
    case CB_GETLBTEXTLEN: return s->list.textLength(static_cast<int>(wParam), CB_ERR);
    case CB_GETLBTEXT: return s->list.copyText(static_cast<int>(wParam), reinterpret_cast<char*>(lParam), CB_ERR);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        if (!lParam) return CB_ERR;
        int i = s->list.find(reinterpret_cast<const char*>(lParam), static_cast<int>(static_cast<intptr_t>(wParam)),
                             message == CB_FINDSTRINGEXACT);
        // Only CB_SELECTSTRING changes the choice, again without notifying; a failed search leaves
        // the old one in place.
        if (i >= 0 && message == CB_SELECTSTRING) Select(hwnd, s, i);
        return i >= 0 ? i : CB_ERR;
    }
    case CB_GETITEMDATA: {
        int i = static_cast<int>(wParam);
        return s->list.valid(i) ? static_cast<LRESULT>(s->list.items[i].data) : CB_ERR;
    }
    case CB_SETITEMDATA: {
        int i = static_cast<int>(wParam);
        if (!s->list.valid(i)) return CB_ERR;
        s->list.items[i].data = static_cast<uintptr_t>(lParam);
        return 0;
    }
    case CB_SHOWDROPDOWN:
        if (wParam) Open(hwnd, s);
        else Close(hwnd, s, false, -1);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped != nullptr;
    case CB_LIMITTEXT: return TRUE;  // a drop-down list has no typed text
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA ComboBoxClass()
{
    // With CS_DBLCLKS the second of two quick clicks comes as WM_LBUTTONDBLCLK, which the
    // procedure treats like a first, so two quick clicks open and close the list.
    return ControlClass("ComboBox", ComboBoxProc, CS_DBLCLKS);
}

} // namespace platform
