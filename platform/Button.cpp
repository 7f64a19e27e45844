// The "Button" class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons.
//
// Behaviour: a press (left button or Space) arms the button and shows it
// pushed while the pointer stays inside; the release inside clicks it. A click
// toggles auto check boxes, checks an auto radio button and clears the other
// auto radios of its group, then sends BN_CLICKED.
#include <algorithm>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

// Made at WM_NCCREATE and freed at WM_NCDESTROY. pushed and armed are separate because dragging
// off the button clears pushed while the press stays armed, and because BM_SETSTATE can set pushed
// with no press at all.
struct ButtonState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;  // shown pressed
    bool armed = false;   // a press is in progress
    bool focus = false;
    HFONT font = nullptr;
};

DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckType(DWORD t)
{
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool IsRadioType(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsPushType(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON; }

// No erase is asked for: WM_ERASEBKGND does nothing here, and Paint covers the background itself
// or leaves it to the parent for owner-drawn buttons.
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Repaints only on a real change, so the stream of mouse moves during a press, or a repeating
// Space key, does not redraw the button each time.
void SetPushed(HWND hwnd, ButtonState* s, bool pushed)
{
    if (s->pushed != pushed) {
        s->pushed = pushed;
        Redraw(hwnd);
    }
}

// Updates the check state first and notifies last, so a parent handling BN_CLICKED already reads
// the new state. The state is not touched after NotifyParent, here or in the callers; keep it so,
// because the parent's handler may destroy the button.
void Click(HWND hwnd, ButtonState* s)
{
    DWORD type = TypeOf(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        s->check = s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (type == BS_AUTO3STATE) {
        // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
        s->check = (s->check + 1) % 3;
    } else if (type == BS_AUTORADIOBUTTON) {
        s->check = BST_CHECKED;
        HWND parent = GetParent(hwnd);
        // Walks the group from the next control until it comes round to this one or finds none. In
        // other control classes the same low style bits mean something else, so a type match alone
        // is not enough: the WM_GETDLGCODE answer confirms a radio button. BM_SETCHECK sends no
        // notification, so the parent hears only of the clicked button.
        for (HWND o = GetNextDlgGroupItem(parent, hwnd, FALSE); o && o != hwnd; o = GetNextDlgGroupItem(parent, o, FALSE))
            if (TypeOf(o) == BS_AUTORADIOBUTTON && SendMessageA(o, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                SendMessageA(o, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    Redraw(hwnd);
    NotifyParent(hwnd, BN_CLICKED);
}

void DrawRadio(HDC dc, int x, int y, bool checked, bool grey)
{
    // Rows of a 12 x 12 circle: 's' shadow, 'd' dark shadow, 'h' highlight, 'l' light, 'w' inside.
    static const char* rows[12] = {
        "....ssss....", "..ssddddss..", ".sdd....ddh.", ".sd......lh.", "sd........lh", "sd........lh",
        "sd........lh", "sd........lh", ".sd......lh.", ".hll....llh.", "..hhllllhh..", "....hhhh....",
    };
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 12; ++c) {
            // Stays -1 for '.', which the table uses both for pixels outside the ring and for
            // those within it.
            int index = -1;
            switch (rows[r][c]) {
            case 's': index = COLOR_3DSHADOW; break;
            case 'd': index = COLOR_3DDKSHADOW; break;
            case 'h': index = COLOR_3DHILIGHT; break;
            case 'l': index = COLOR_3DLIGHT; break;
            default: break;
            }
            // Tells the two kinds of '.' apart by position. Rows 4 to 7 are filled from column 2
            // to 9, rows 3 and 8 from 3 to 8, rows 2 and 9 from 4 to 7. Pixel (0, 0) fails the
            // test and keeps the background Paint has filled. A change to the table needs the same
            // change here.
            bool inside = rows[r][c] == '.' && r >= 2 && r <= 9 && c >= 2 && c <= 9 &&
                          !(r == 2 && (c < 4 || c > 7)) && !(r == 9 && (c < 4 || c > 7)) &&
                          !((r == 3 || r == 8) && (c < 3 || c > 8));
            if (index >= 0)
                SetPixelV(dc, x + c, y + r, GetSysColor(index));
            else if (inside)
                SetPixelV(dc, x + c, y + r, GetSysColor(grey ? COLOR_3DFACE : COLOR_WINDOW));
        }
    // The dot is the middle 4 x 4 block without its corners, 12 pixels in all.
    if (checked)
        for (int r = 4; r < 8; ++r)
            for (int c = 4; c < 8; ++c)
                if (!((r == 4 || r == 7) && (c == 4 || c == 7)))
                    SetPixelV(dc, x + c, y + r, GetSysColor(COLOR_WINDOWTEXT));
}

// The order of the branches matters: owner-drawn buttons leave before anything is painted, and
// BS_PUSHLIKE is tested before the box drawing, so a push-like check box or radio button gets a
// button face instead of a box.
void Paint(HWND hwnd, ButtonState* s, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    DWORD type = style & BS_TYPEMASK;
    bool enabled = IsWindowEnabled(hwnd);
    std::string text = WindowText(hwnd);
    // Selected before any branch, as the text metrics and labels below, and an owner-drawing
    // parent, work with the font in the DC.
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(s->font)));
    unsigned flags = enabled ? 0u : unsigned(kLabelDisabled);
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);

    // The parent paints the whole face, background included, and learns of the press, the disabled
    // state and the focus only from itemState.
    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_BUTTON;
        di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = (s->pushed ? ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED) | (s->focus ? ODS_FOCUS : 0);
        di.hwndItem = hwnd;
        di.hDC = dc;
        di.rcItem = rc;
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        return;
    }
    FillSysColor(dc, rc, COLOR_BTNFACE);
    if (IsPushType(type) || (style & BS_PUSHLIKE)) {
        RECT r = rc;
        bool isDefault = type == BS_DEFPUSHBUTTON;
        // The default button gives its outermost pixel to a dark frame, so its edge and caption
        // area are one pixel smaller on each side.
        if (isDefault) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
            InflateRect(&r, -1, -1);
        }
        // A push-like box stays down while checked, even with no press in progress.
        bool down = s->pushed || ((style & BS_PUSHLIKE) && s->check == BST_CHECKED);
        RECT inner = DrawControlEdge(dc, r, down ? Edge::Pressed : Edge::Raised);
        if (down)
            OffsetRect(&inner, 1, 1);
        DrawLabel(dc, inner, text, flags | kLabelCenter | kLabelVCenter, ink);
        if (s->focus) {
            // Measured from the full client area, so the focus frame sits in the same place with
            // or without the default frame.
            RECT f = rc;
            InflateRect(&f, -4, -4);
            DrawFocusFrame(dc, f);
        }
        return;
    }
    if (type == BS_GROUPBOX) {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        // The frame starts at half the text height so that its top line runs through the middle of
        // the caption: with 13-pixel text it begins 6 pixels down.
        RECT frame{rc.left, rc.top + tm.tmHeight / 2, rc.right, rc.bottom};
        DrawControlEdge(dc, frame, Edge::Etched);
        FillSysColor(dc, {frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2}, COLOR_BTNFACE);
        if (!text.empty()) {
            RECT t{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
            // Drawn twice on purpose. The first call yields the area the text covers, the fill
            // then wipes the frame line there with two pixels to spare on either side, and the
            // text with it, so it is drawn again.
            RECT covered = DrawLabel(dc, t, text, flags, ink);
            RECT back{covered.left - 2, rc.top, covered.right + 2, covered.bottom};
            FillSysColor(dc, back, COLOR_BTNFACE);
            DrawLabel(dc, t, text, flags, ink);
        }
        return;
    }
    // Check boxes and radio buttons: the box at the left (right with BS_LEFTTEXT), the text beside it.
    const int box = IsRadioType(type) ? 12 : 13;
    bool leftText = (style & BS_LEFTTEXT) != 0;
    int bx = leftText ? rc.right - box : rc.left;
    // Centres the box vertically: a 13-pixel box in a 20-pixel control starts 3 pixels down.
    int by = rc.top + (rc.bottom - rc.top - box) / 2;
    if (IsRadioType(type)) {
        DrawRadio(dc, bx, by, s->check == BST_CHECKED, s->pushed || !enabled);
    } else {
        RECT b{bx, by, bx + box, by + box};
        RECT inside = DrawControlEdge(dc, b, Edge::Sunken);
        // A grey inside stands for three cases: held down, disabled or indeterminate. The mark's
        // colour below separates them further.
        bool grey = s->pushed || !enabled || s->check == BST_INDETERMINATE;
        FillSysColor(dc, inside, grey ? COLOR_3DFACE : COLOR_WINDOW);
        if (s->check != BST_UNCHECKED)
            DrawCheckMark(dc, bx + 3, by + 3, GetSysColor(s->check == BST_INDETERMINATE || !enabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
    // Leaves four pixels between box and text; with the box at the left, a check box's text starts
    // at 17 and a radio button's at 16.
    RECT t = leftText ? RECT{rc.left, rc.top, bx - 4, rc.bottom} : RECT{bx + box + 4, rc.top, rc.right, rc.bottom};
    RECT covered = DrawLabel(dc, t, text, flags | kLabelVCenter | (leftText ? unsigned(kLabelRight) : 0u), ink);
    if (s->focus && !text.empty()) {
        RECT f{covered.left - 1, covered.top, covered.right + 1, std::min(covered.bottom + 1, rc.bottom)};
        DrawFocusFrame(dc, f);
    }
}

// Runs presses as a small state machine on armed and pushed. Mouse presses hold the capture and
// Space presses do not, which is why several cases test both armed and the capture.
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState* s = ControlState<ButtonState>(hwnd);
    // Without state only WM_NCCREATE goes on, so every other case may use s freely.
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Read afresh for each message, because BM_SETSTYLE can change the type during the button's
    // life.
    DWORD type = TypeOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        NewControlState<ButtonState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeControlState<ButtonState>(hwnd);
        return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) Redraw(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
    case WM_ENABLE: {
        LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        Redraw(hwnd);
        return message == WM_SETTEXT ? r : 0;
    }
    // These codes also serve Click, which recognises the radio buttons of a group by
    // DLGC_RADIOBUTTON.
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;  // owner-drawn buttons too: the dialog manager never makes them the default
    case WM_SETFOCUS: s->focus = true; Redraw(hwnd); return 0;
    case WM_KILLFOCUS:
        s->focus = false;
        // Losing the focus in mid-press cancels it without a click. armed is cleared before the
        // capture is released, so the WM_CAPTURECHANGED that follows finds nothing to cancel.
        if (s->armed) {
            s->armed = false;
            if (GetCapture() == hwnd) ReleaseCapture();
            SetPushed(hwnd, s, false);
        }
        Redraw(hwnd);
        return 0;
    // The class asks for double clicks, so the second of two quick presses arrives as
    // WM_LBUTTONDBLCLK and must count as a full press; otherwise a check box clicked twice quickly
    // would toggle once.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX) return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        s->armed = true;
        SetPushed(hwnd, s, true);
        return 0;
    case WM_MOUSEMOVE:
        // Requires the capture too, so moving the mouse does not disturb a press made with Space.
        if (s->armed && GetCapture() == hwnd) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            SetPushed(hwnd, s, PtInRect(&rc, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->armed) {
            // Saved before SetPushed clears it. The last mouse move decides whether the pointer is
            // inside; the release's own coordinates are not examined.
            bool inside = s->pushed;
            s->armed = false;
            ReleaseCapture();
            SetPushed(hwnd, s, false);
            if (inside) Click(hwnd, s);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press ends without a click.
        if (s->armed && reinterpret_cast<HWND>(lParam) != hwnd) {
            s->armed = false;
            SetPushed(hwnd, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX) {
            s->armed = true;
            SetPushed(hwnd, s, true);
        }
        return 0;
    case WM_KEYUP:
        // The armed test ignores a Space release whose press went to another control or was
        // cancelled by losing the focus.
        if (wParam == VK_SPACE && s->armed) {
            s->armed = false;
            SetPushed(hwnd, s, false);
            Click(hwnd, s);
        }
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd)) Click(hwnd, s);
        return 0;
    case BM_GETCHECK: return static_cast<LRESULT>(IsCheckType(type) || IsRadioType(type) ? s->check : 0);
    case BM_SETCHECK:
        if (IsCheckType(type) || IsRadioType(type)) {
            // Values above 2 count as checked, and so does indeterminate on a type with only two
            // states: 2 sent to a BS_AUTOCHECKBOX stores 1. Setting a radio button here does not
            // clear its group; only Click does.
            WPARAM v = wParam > BST_INDETERMINATE ? BST_CHECKED : wParam;
            if (v == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) v = BST_CHECKED;
            if (v != s->check) {
                s->check = v;
                Redraw(hwnd);
            }
        }
        return 0;
    case BM_GETSTATE:
        // The check value fills the low two bits and the flags lie above it: checked with focus
        // gives 1 | 8 = 9.
        return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focus ? BST_FOCUS : 0));
    // Changes the look only; armed stays as it is, so this alone never leads to a click.
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE: {
        LONG_PTR style = GetWindowLongA(hwnd, GWL_STYLE);
        // Replaces the type bits alone; window styles and flags such as BS_LEFTTEXT survive, and
        // such flags in wParam are ignored.
        SetWindowLongA(hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK));
        if (lParam) Redraw(hwnd);
        return 0;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA ButtonClass()
{
    return ControlClass("Button", ButtonProc, CS_DBLCLKS);
}

} // namespace platform
