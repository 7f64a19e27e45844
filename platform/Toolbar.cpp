// The toolbar: a row (or rows, at TBSTATE_WRAP) of image buttons and
// separators from an image strip. A button is its image inside a raised
// border: pressed it is sunken, checked sunken over a dithered light fill,
// disabled its image is greyed. Buttons click on release inside; check
// buttons toggle, and a run of TBSTYLE_CHECKGROUP buttons keeps one checked,
// also when the program checks one of them. TB_AUTOSIZE docks the bar at its
// parent's top edge, as wide as the parent.
#include <algorithm>
#include <vector>

#include "platform/CommonControls.h"
#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/Resources.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

// Also the extra gap below a row that ends in a wrapping separator.
constexpr int kSeparatorWidth = 8;
// A button is at least its image plus this border around it.
constexpr int kPadX = 7, kPadY = 6;

// strips and stripStart run in parallel, with start indexes that do not fall as strips are added.
// loaded repeats those strips the bar owns; the others belong to the caller.
struct ToolbarState {
    std::vector<TBBUTTON> buttons;
    int buttonW = 24, buttonH = 22;  // as asked; ButtonSize gives the size drawn
    int imageW = 16, imageH = 15;
    std::vector<HBITMAP> strips;  // added bitmaps, their first image index in stripStart
    std::vector<int> stripStart;
    std::vector<HBITMAP> loaded;  // strips loaded from resources, deleted with the bar
    // Grows by the count the caller states in TB_ADDBITMAP, not by one measured from the bitmap;
    // it is the first index of the next strip.
    int imageCount = 0;
    int pressed = -1;  // button index held down
    // Whether the pointer is over the pressed button; it has a meaning only while pressed is not
    // -1.
    bool inside = false;
    HWND tips = nullptr;  // with TBSTYLE_TOOLTIPS: one tool per button, text asked of the parent
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// The larger of the size asked for and the image with its padding. The defaults give max(24, 16 +
// 7) by max(22, 15 + 6), so 24 by 22; a 32-pixel-wide image would widen the button to 39.
SIZE ButtonSize(const ToolbarState* s)
{
    return {std::max(s->buttonW, s->imageW + kPadX), std::max(s->buttonH, s->imageH + kPadY)};
}

// Gives one rectangle per button in client coordinates, index for index with s->buttons; painting,
// hit testing, sizing and tooltips all use it. With the default sizes, a button, a separator and a
// button span x 0 to 24, 24 to 32 and 32 to 56.
std::vector<RECT> Layout(ToolbarState* s)
{
    std::vector<RECT> out;
    const SIZE button = ButtonSize(s);
    int x = 0, y = 0;
    for (const TBBUTTON& b : s->buttons) {
        if (b.fsState & TBSTATE_HIDDEN) {
            // An empty rectangle keeps the indexes in step while the button takes no room. A wrap
            // flag on a hidden button is not looked at.
            out.push_back({x, y, x, y});
            continue;
        }
        int w = (b.fsStyle & TBSTYLE_SEP) ? kSeparatorWidth : button.cx;
        out.push_back({x, y, x + w, y + button.cy});
        x += w;
        // The wrapping button still ends its own row; the next one starts at x = 0. With a height
        // of 22 the new row is 22 lower, or 30 after a separator.
        if (b.fsState & TBSTATE_WRAP) {
            x = 0;
            y += button.cy + ((b.fsStyle & TBSTYLE_SEP) ? kSeparatorWidth : 0);
        }
    }
    return out;
}

// Gives the tooltip control one tool per button, at the buttons' places.
void SyncTools(HWND hwnd, ToolbarState* s)
{
    if (!s->tips)
        return;
    // Old tools are removed by command id before they are added again, so repeated calls do not
    // pile up duplicates and each tool gets its current rectangle.
    for (const TBBUTTON& b : s->buttons) {
        TOOLINFOA ti{sizeof ti, 0, hwnd, static_cast<UINT_PTR>(b.idCommand), {}, nullptr, nullptr, 0};
        SendMessageA(s->tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    std::vector<RECT> rects = Layout(s);
    for (size_t i = 0; i < s->buttons.size(); ++i) {
        // Separators get no tool, as there is no command to describe.
        if (s->buttons[i].fsStyle & TBSTYLE_SEP)
            continue;
        TOOLINFOA ti{sizeof ti, 0, hwnd, static_cast<UINT_PTR>(s->buttons[i].idCommand), rects[i], nullptr,
                     LPSTR_TEXTCALLBACKA, 0};
        SendMessageA(s->tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void RelayToTips(HWND hwnd, ToolbarState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!s->tips)
        return;
    // The tooltip control sees the mouse message as if taken from the queue, with time and point
    // left zero.
    MSG m{hwnd, message, wParam, lParam, 0, {}};
    SendMessageA(s->tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

// Turns a command id into a button index, or -1 if there is none. Separators are passed over,
// whatever id they carry, and the first of several equal ids wins.
int IndexOf(ToolbarState* s, WPARAM id)
{
    for (size_t i = 0; i < s->buttons.size(); ++i)
        if (!(s->buttons[i].fsStyle & TBSTYLE_SEP) && s->buttons[i].idCommand == static_cast<int>(id))
            return static_cast<int>(i);
    return -1;
}

// Calls draw(mem, x) with the memory DC that holds the image and the image's
// left edge in it; nothing for an image no strip holds.
template <typename F>
void WithImage(HDC dc, ToolbarState* s, int image, F&& draw)
{
    // Searching from the last strip finds the one with the highest start not above the image. With
    // starts 0 and 5 and images 16 wide, image 7 is in the second strip at x = (7 - 5) * 16 = 32.
    // A negative image matches none.
    for (size_t k = s->strips.size(); k-- > 0;) {
        if (image < s->stripStart[k])
            continue;
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(s->strips[k]));
        draw(mem, (image - s->stripStart[k]) * s->imageW);
        // The strip must be out of the memory DC before that is deleted, since a bitmap can be
        // selected into only one DC at a time.
        SelectObject(mem, old);
        DeleteDC(mem);
        return;
    }
}

void DrawImage(HDC dc, ToolbarState* s, int image, int x, int y)
{
    WithImage(dc, s, image, [&](HDC mem, int left) { BitBlt(dc, x, y, s->imageW, s->imageH, mem, left, 0, SRCCOPY); });
}

// The greyed look: the image's figure (what is neither white nor the button
// face) in the shadow colour over a highlight copy one pixel down and right.
void DrawGreyedImage(HDC dc, ToolbarState* s, int image, int x, int y)
{
    WithImage(dc, s, image, [&](HDC mem, int left) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE), white = RGB(255, 255, 255);
        std::vector<bool> figure(static_cast<size_t>(s->imageW) * s->imageH);
        for (int j = 0; j < s->imageH; ++j)
            for (int i = 0; i < s->imageW; ++i) {
                // The mask leaves only the colour bytes for the comparison.
                const COLORREF c = GetPixel(mem, left + i, j) & 0xFFFFFF;
                figure[static_cast<size_t>(j) * s->imageW + i] = c != face && c != white;
            }
        // The highlight is drawn first, offset by one, then the shadow at the image's own place,
        // so the shadow wins where the two overlap.
        for (int pass = 0; pass < 2; ++pass) {
            const COLORREF ink = GetSysColor(pass ? COLOR_3DSHADOW : COLOR_3DHILIGHT);
            for (int j = 0; j < s->imageH; ++j)
                for (int i = 0; i < s->imageW; ++i)
                    if (figure[static_cast<size_t>(j) * s->imageW + i])
                        SetPixelV(dc, x + i + 1 - pass, y + j + 1 - pass, ink);
        }
    });
}

// The checked fill: highlight and button face in a checkerboard.
void FillChecked(HDC dc, const RECT& r)
{
    FillSysColor(dc, r, COLOR_BTNFACE);
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    // Lights the pixels whose x + y is even: with left = 3, row 4 starts at x = 4 and row 5 at x =
    // 3. Because the pattern follows client coordinates, it does not depend on where the button
    // starts.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + ((r.left + y) & 1); x < r.right; x += 2)
            SetPixelV(dc, x, y, light);
}

void Paint(HWND hwnd, ToolbarState* s, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillSysColor(dc, rc, COLOR_BTNFACE);
    std::vector<RECT> rects = Layout(s);
    for (size_t i = 0; i < s->buttons.size(); ++i) {
        const TBBUTTON& b = s->buttons[i];
        RECT r = rects[i];
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        if (b.fsStyle & TBSTYLE_SEP) {
            // A groove two pixels wide in the middle of the gap: a separator from 24 to 32 has its
            // shadow at 27 and its highlight at 28.
            int x = (r.left + r.right) / 2 - 1;
            FillSysColor(dc, {x, r.top + 2, x + 1, r.bottom - 2}, COLOR_3DSHADOW);
            FillSysColor(dc, {x + 1, r.top + 2, x + 2, r.bottom - 2}, COLOR_3DHILIGHT);
            continue;
        }
        // A button held with the mouse looks down only while the pointer is over it; sliding off
        // shows it raised again, unless its state bits keep it down.
        const bool held = static_cast<int>(i) == s->pressed && s->inside;
        const bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) || held;
        RECT inner = DrawControlEdge(dc, r, down ? Edge::Sunken : Edge::Raised);
        // The dither shows a checked button at rest; while it is being pressed the plain face is
        // kept.
        if ((b.fsState & TBSTATE_CHECKED) && !held && !(b.fsState & TBSTATE_PRESSED))
            FillChecked(dc, inner);
        // Centres the image and moves it one pixel right and down when the button is down. A 16 by
        // 15 image in a 24 by 22 button starts at offset (4, 3), or (5, 4) when down.
        int ix = r.left + (r.right - r.left - s->imageW) / 2 + (down ? 1 : 0);
        int iy = r.top + (r.bottom - r.top - s->imageH) / 2 + (down ? 1 : 0);
        if (b.fsState & TBSTATE_ENABLED)
            DrawImage(dc, s, b.iBitmap, ix, iy);
        else
            DrawGreyedImage(dc, s, b.iBitmap, ix, iy);
    }
}

bool InCheckGroup(const ToolbarState* s, int i)
{
    // TBSTYLE_CHECKGROUP is two bits, check and group, so the whole mask is compared; a plain
    // check button has only one of them.
    return (s->buttons[i].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
}

// Checks button i of a check group and clears the others of its group: the
// run of group buttons around it.
void CheckInGroup(ToolbarState* s, int i)
{
    // Widens the run both ways until a button of another kind, such as a separator, stops it. With
    // group buttons at 2, 3 and 4, checking 3 clears 2 to 4 and then sets 3.
    int first = i, last = i;
    while (first > 0 && InCheckGroup(s, first - 1)) --first;
    while (last + 1 < static_cast<int>(s->buttons.size()) && InCheckGroup(s, last + 1)) ++last;
    for (int k = first; k <= last; ++k)
        s->buttons[k].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
    s->buttons[i].fsState |= TBSTATE_CHECKED;
}

// The check state changes before the parent is told, so a WM_COMMAND handler that asks for the
// state gets the new one. That handler may also add buttons and move the vector's storage, so b
// must not be used after the message.
void Click(HWND hwnd, ToolbarState* s, int i)
{
    TBBUTTON& b = s->buttons[i];
    if (InCheckGroup(s, i)) {
        CheckInGroup(s, i);
    } else if (b.fsStyle & TBSTYLE_CHECK) {
        b.fsState ^= TBSTATE_CHECKED;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
}

// Gives the index of the button under a client point, or -1 over a separator or empty space.
// Hidden buttons have empty rectangles and are never hit; disabled ones are returned, so the
// caller must test for them.
int ButtonAt(ToolbarState* s, int x, int y)
{
    std::vector<RECT> rects = Layout(s);
    for (size_t i = 0; i < rects.size(); ++i)
        if (!(s->buttons[i].fsStyle & TBSTYLE_SEP) && PtInRect(&rects[i], POINT{x, y}))
            return static_cast<int>(i);
    return -1;
}

// Sets or clears one state bit of the button with this command id, leaving the others as they
// were, and repaints. FALSE means that no button has the id.
LRESULT SetStateBit(HWND hwnd, ToolbarState* s, WPARAM id, BYTE bit, bool on)
{
    int i = IndexOf(s, id);
    if (i < 0) return FALSE;
    BYTE& st = s->buttons[i].fsState;
    st = on ? static_cast<BYTE>(st | bit) : static_cast<BYTE>(st & ~bit);
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

void AutoSize(HWND hwnd, ToolbarState* s)
{
    std::vector<RECT> rects = Layout(s);
    // Starting from one button's height keeps a row's height even when the bar has no buttons;
    // further rows raise it through their bottom edges.
    int height = ButtonSize(s).cy;
    for (const RECT& r : rects) height = std::max<int>(height, r.bottom);
    // One pixel on each side, since SetWindowPos takes the outer size while the layout is in
    // client coordinates.
    int border = (StyleOf(hwnd) & WS_BORDER) ? 2 : 0;
    HWND parent = GetParent(hwnd);
    RECT pc{0, 0, 0, 0};
    if (parent) GetClientRect(parent, &pc);
    // With either style the bar stays where it is and becomes as wide as its widest row; otherwise
    // it goes to the parent's top left corner.
    if (StyleOf(hwnd) & (CCS_NORESIZE | CCS_NOPARENTALIGN)) {
        int width = 0;
        for (const RECT& r : rects) width = std::max<int>(width, r.right);
        SetWindowPos(hwnd, nullptr, 0, 0, width + border, height + border, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(hwnd, nullptr, 0, 0, pc.right, height + border, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT ToolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ToolbarState* s = ControlState<ToolbarState>(hwnd);
    // Before WM_NCCREATE and after WM_NCDESTROY there is no state to work on.
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        NewControlState<ToolbarState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE:
        // The tooltip window is made before any button exists; SyncTools fills it when buttons
        // arrive. The bar is its owner and receives its notifications.
        if (StyleOf(hwnd) & TBSTYLE_TOOLTIPS)
            s->tips = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                                      0, 0, hwnd, nullptr, nullptr, nullptr);
        return 0;
    case WM_DESTROY:
        if (s->tips) DestroyWindow(s->tips);
        s->tips = nullptr;
        // Only strips loaded here from resources are deleted; bitmaps passed in by handle stay
        // with the caller.
        for (HBITMAP b : s->loaded)
            DeleteObject(reinterpret_cast<HGDIOBJ>(b));
        s->loaded.clear();
        return 0;
    case WM_NOTIFY: {
        // The tips ask the toolbar; the toolbar's parent knows the texts.
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // The parent's answer is returned as it is, and the parent writes the text into the
        // structure behind lParam.
        if (hdr && hdr->hwndFrom == s->tips && GetParent(hwnd))
            return SendMessageA(GetParent(hwnd), WM_NOTIFY, wParam, lParam);
        return 0;
    }
    case WM_NCDESTROY:
        FreeControlState<ToolbarState>(hwnd);
        return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    // Paint covers the whole client area, so there is nothing to erase.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A double click is relayed, and handled, as another press, so that rapid clicking does
        // not lose every second click.
        RelayToTips(hwnd, s, WM_LBUTTONDOWN, wParam, lParam);
        int i = ButtonAt(s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (i < 0 || !(s->buttons[i].fsState & TBSTATE_ENABLED))
            return 0;
        s->pressed = i;
        s->inside = true;
        // Capture keeps the moves and the release coming here when the pointer leaves the bar with
        // the button held.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_MOUSEMOVE:
        RelayToTips(hwnd, s, message, wParam, lParam);
        if (s->pressed >= 0) {
            bool inside = ButtonAt(s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) == s->pressed;
            // Repaints only when the pointer crosses the pressed button's edge, not at every move.
            if (inside != s->inside) {
                s->inside = inside;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        // The press is copied and cleared first, because ReleaseCapture can bring
        // WM_CAPTURECHANGED back into this procedure, and Click runs the parent's code, which
        // should find no press in progress.
        int i = s->pressed;
        bool inside = s->inside;
        s->pressed = -1;
        s->inside = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        if (i >= 0 && inside) Click(hwnd, s, i);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the press is dropped without a click. A later release
        // then finds pressed at -1 and does nothing.
        if (reinterpret_cast<HWND>(lParam) != hwnd && s->pressed >= 0) {
            s->pressed = -1;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case TB_BUTTONSTRUCTSIZE: return 0;  // the layer has one button record
    case TB_SETBUTTONSIZE:
        // The width is in the low word and the height in the high word; a zero becomes 1, so sizes
        // stay positive.
        s->buttonW = std::max(1, static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam))));
        s->buttonH = std::max(1, static_cast<int>(HIWORD(static_cast<uintptr_t>(lParam))));
        return TRUE;
    case TB_SETBITMAPSIZE:
        s->imageW = std::max(1, static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam))));
        s->imageH = std::max(1, static_cast<int>(HIWORD(static_cast<uintptr_t>(lParam))));
        return TRUE;
    case TB_ADDBITMAP: {
        // With an instance, nID names a bitmap resource; without, it is a bitmap the caller keeps.
        auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
        if (!add || !add->nID) return -1;
        HBITMAP strip = add->hInst ? LoadBitmapA(add->hInst, MAKEINTRESOURCEA(static_cast<int>(add->nID)))
                                   : reinterpret_cast<HBITMAP>(add->nID);
        if (!strip) return -1;
        if (add->hInst) s->loaded.push_back(strip);
        s->strips.push_back(strip);
        // The new strip starts where the numbering stands now, and wParam then moves it on: after
        // a first strip of 5 images, the next call returns 5.
        s->stripStart.push_back(s->imageCount);
        int first = s->imageCount;
        s->imageCount += static_cast<int>(wParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return first;
    }
    case TB_ADDBUTTONSA: {
        auto* add = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!add) return FALSE;
        s->buttons.insert(s->buttons.end(), add, add + wParam);
        // New buttons need tools of their own, placed by the new layout.
        SyncTools(hwnd, s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(s->buttons.size());
    case TB_AUTOSIZE:
        AutoSize(hwnd, s);
        // Tool rectangles are refreshed here as well, since button sizes, wrapping or hidden
        // buttons may have changed since they were last set.
        SyncTools(hwnd, s);
        return 0;
    case TB_ENABLEBUTTON: return SetStateBit(hwnd, s, wParam, TBSTATE_ENABLED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_CHECKBUTTON: {
        int i = IndexOf(s, wParam);
        // Only checking goes through the group; unchecking takes the plain path below and can
        // leave the group with none checked.
        if (i >= 0 && InCheckGroup(s, i) && LOWORD(static_cast<uintptr_t>(lParam))) {
            CheckInGroup(s, i);
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
        return SetStateBit(hwnd, s, wParam, TBSTATE_CHECKED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    }
    case TB_PRESSBUTTON: return SetStateBit(hwnd, s, wParam, TBSTATE_PRESSED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_HIDEBUTTON: return SetStateBit(hwnd, s, wParam, TBSTATE_HIDDEN, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED: {
        int i = IndexOf(s, wParam);
        if (i < 0) return 0;
        // The comparison turns the state bit into 0 or 1. An unknown id also gives 0.
        return (s->buttons[i].fsState & (message == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : TBSTATE_CHECKED)) != 0;
    }
    case TB_GETSTATE: {
        int i = IndexOf(s, wParam);
        // -1 marks an unknown id, as 0 is a valid state: a disabled button with no other bit set.
        return i < 0 ? -1 : s->buttons[i].fsState;
    }
    case TB_SETSTATE: {
        int i = IndexOf(s, wParam);
        if (i < 0) return FALSE;
        // Replaces the whole state byte, so the caller must include each bit that is to stay, such
        // as TBSTATE_ENABLED.
        s->buttons[i].fsState = static_cast<BYTE>(LOWORD(static_cast<uintptr_t>(lParam)));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case TB_CHANGEBITMAP: {
        int i = IndexOf(s, wParam);
        if (i < 0) return FALSE;
        s->buttons[i].iBitmap = static_cast<int>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tips);
    case TB_GETBITMAP: {
        int i = IndexOf(s, wParam);
        return i < 0 ? -1 : s->buttons[i].iBitmap;
    }
    case TB_GETITEMRECT: {
        std::vector<RECT> rects = Layout(s);
        // wParam is a button index here, not a command id, so separators can be asked for too.
        if (wParam >= rects.size() || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = rects[wParam];
        return TRUE;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA ToolbarClass()
{
    return ControlClass(TOOLBARCLASSNAMEA, ToolbarProc);
}

} // namespace platform
