// The status bar: a row of parts along the bottom of its parent (or where it
// was put, with CCS_NOPARENTALIGN), each with a text and a sunken edge unless
// SBT_NOBORDERS.
#include <algorithm>

#include "platform/CommonControls.h"
#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

// A negative right means the part runs to the bar's right end; otherwise it is a client x
// coordinate. SB_SETTEXTA keeps only the SBT_NOBORDERS and SBT_POPOUT bits in flags.
struct Part {
    int right = -1;
    std::string text;
    WPARAM flags = 0;
};

struct StatusState {
    // Never empty: it starts with one part and SB_SETPARTS refuses a count below 1, so parts[0]
    // can be used without a check.
    std::vector<Part> parts{Part{}};
    HFONT font = nullptr;
};

int BarHeight(HWND hwnd, StatusState* s)
{
    // Six pixels cover the gap above the parts, their edges and some air around the text: a font
    // height of 13 gives a bar of 19.
    return ControlFontHeight(hwnd, s->font) + 6;
}

// Docks the bar at its parent's bottom edge, or keeps its place; its height follows the font.
void Place(HWND hwnd, StatusState* s)
{
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    if (style & CCS_NORESIZE)
        return;
    int height = BarHeight(hwnd, s);
    HWND parent = GetParent(hwnd);
    if (!(style & CCS_NOPARENTALIGN) && parent) {
        RECT pc;
        GetClientRect(parent, &pc);
        // Client coordinates of the parent: with a client height of 400 and a bar of 19, the bar's
        // top lands at 381.
        SetWindowPos(hwnd, nullptr, 0, pc.bottom - height, pc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        RECT r;
        GetWindowRect(hwnd, &r);
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

RECT PartRect(HWND hwnd, StatusState* s, size_t i)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Each later part starts two pixels after the one before. Edges {100, -1} in a client width of
    // 300 give 0 to 100 and 102 to 300.
    int left = i == 0 ? 0 : s->parts[i - 1].right + 2;
    int right = s->parts[i].right < 0 ? rc.right : std::min<int>(s->parts[i].right, rc.right);
    // Where the bar is too narrow, the part becomes empty instead of inverted: edges {100, 200} in
    // a width of 80 put the second part at 102 to 102.
    return {left, rc.top + 2, std::max(left, right), rc.bottom};
}

void Paint(HWND hwnd, StatusState* s, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillSysColor(dc, rc, COLOR_BTNFACE);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(s->font)));
    for (size_t i = 0; i < s->parts.size(); ++i) {
        RECT r = PartRect(hwnd, s, i);
        if (!(s->parts[i].flags & SBT_NOBORDERS)) {
            bool out = s->parts[i].flags & SBT_POPOUT;
            // Light comes from the top left, so a sunken part is dark there and light at the
            // bottom right; SBT_POPOUT swaps the two colours. The bottom and right lines come last
            // and own the corners they share.
            FillSysColor(dc, {r.left, r.top, r.right, r.top + 1}, out ? COLOR_3DHILIGHT : COLOR_3DSHADOW);
            FillSysColor(dc, {r.left, r.top, r.left + 1, r.bottom}, out ? COLOR_3DHILIGHT : COLOR_3DSHADOW);
            FillSysColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, out ? COLOR_3DSHADOW : COLOR_3DHILIGHT);
            FillSysColor(dc, {r.right - 1, r.top, r.right, r.bottom}, out ? COLOR_3DSHADOW : COLOR_3DHILIGHT);
        }
        RECT text{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
        DrawLabel(dc, text, s->parts[i].text, kLabelNoPrefix | kLabelVCenter, GetSysColor(COLOR_BTNTEXT));
    }
}

LRESULT StatusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    StatusState* s = ControlState<StatusState>(hwnd);
    // The state exists only between WM_NCCREATE and WM_NCDESTROY; messages outside that span get
    // the default handling.
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        s = NewControlState<StatusState>(hwnd);
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // The window's name becomes the text of the first part, just as a later WM_SETTEXT does.
        if (cs->lpszName) s->parts[0].text = cs->lpszName;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_CREATE:
        // The font must be set before Place, which takes the bar's height from it.
        s->font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        Place(hwnd, s);
        return 0;
    case WM_NCDESTROY:
        FreeControlState<StatusState>(hwnd);
        return 0;
    case WM_SIZE: return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        Place(hwnd, s);
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        // Changes the text alone; the part's border flags stay. The default procedure then stores
        // the same text as the window's own.
        s->parts[0].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        InvalidateRect(hwnd, nullptr, FALSE);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case SB_SETPARTS: {
        auto* edges = reinterpret_cast<const int*>(lParam);
        // The upper limit matches the text messages, which carry the part index in one byte and so
        // reach parts 0 to 255.
        if (wParam < 1 || wParam > 256 || !edges) return FALSE;
        // Parts that remain keep their text and flags, new ones start empty, and those cut off
        // lose theirs.
        s->parts.resize(wParam);
        for (size_t i = 0; i < wParam; ++i) s->parts[i].right = edges[i];
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* edges = reinterpret_cast<int*>(lParam);
        // Copies no more edges than the caller has room for, yet the result is the full count, so
        // a null lParam simply asks how many parts there are.
        for (size_t i = 0; edges && i < s->parts.size() && i < wParam; ++i) edges[i] = s->parts[i].right;
        return static_cast<LRESULT>(s->parts.size());
    }
    case SB_SETTEXTA: {
        // The low byte of wParam is the part index; the drawing flags sit in the bits above it.
        size_t i = wParam & 0xFF;
        if (i >= s->parts.size()) return FALSE;
        s->parts[i].text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        s->parts[i].flags = wParam & (SBT_NOBORDERS | SBT_POPOUT);
        // Keeps the window text equal to part 0. It calls the default procedure directly, so the
        // WM_SETTEXT case above does not run.
        if (i == 0) DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->parts[0].text.c_str()));
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
        size_t i = wParam & 0xFF;
        if (i >= s->parts.size()) return 0;
        const std::string& t = s->parts[i].text;
        if (message == SB_GETTEXTA && lParam) {
            // The message carries no buffer size: the caller must provide the length plus one byte
            // for the terminator, and can ask for the length with SB_GETTEXTLENGTHA.
            std::copy(t.begin(), t.end(), reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[t.size()] = '\0';
        }
        // Length in the low word, flags in the high word: "Ready" with SBT_NOBORDERS gives 5 and
        // SBT_NOBORDERS.
        return MAKELPARAM(static_cast<int>(t.size()), static_cast<int>(s->parts[i].flags));
    }
    case SB_GETRECT: {
        size_t i = wParam;
        if (i >= s->parts.size() || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = PartRect(hwnd, s, i);
        return TRUE;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA StatusBarClass()
{
    return ControlClass(STATUSCLASSNAMEA, StatusProc);
}

} // namespace platform

namespace win {

HWND CreateStatusWindowA(LONG style, const char* text, HWND parent, UINT id)
{
    // Created with no size, as Place sets the position and height during WM_CREATE. For a child
    // window the menu argument carries the control id.
    return CreateWindowExA(0, STATUSCLASSNAMEA, text, static_cast<DWORD>(style), 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

// May be called repeatedly, since classes already registered are skipped.
void InitCommonControls() { platform::RegisterSystemClasses(); }

} // namespace win
