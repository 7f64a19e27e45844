// The tooltip control: a small popup with a tool's text, shown when the
// pointer has rested over the tool for a moment and hidden when it leaves or a
// button is pressed. Mouse messages reach it by TTM_RELAYEVENT, or by itself
// for tools added with TTF_SUBCLASS. Texts given as LPSTR_TEXTCALLBACKA are
// asked for with WM_NOTIFY TTN_NEEDTEXT sent to the tool's window.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/CommonControls.h"
#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kLeaveTimer = 2;  // while a tip shows: has the pointer left its tool?

struct Tool {
    // Copy of the caller's record with lpszText nulled. hwnd and uId together identify the tool
    // for TTM_DELTOOLA.
    TOOLINFOA info;
    std::string text;  // when not a callback
    bool callback;
};

struct TipState {
    std::vector<Tool> tools;
    // Index into tools, -1 for none. It may stay set while shown is -1, as during the delay or
    // after TTM_POP.
    int hover = -1;    // tool under the pointer
    int shown = -1;    // tool whose tip shows
    bool active = true;
    // Last relayed pointer position, in screen coordinates.
    POINT at{};
};

// Windows whose mouse messages go to tooltips (TTF_SUBCLASS), with their own procedure.
struct Subclass {
    WNDPROC old;
    std::vector<HWND> tips;
};
// An entry lasts from the first TTF_SUBCLASS tool for a window until Unsubclass finds no tips left
// in it or the window gets WM_NCDESTROY.
std::map<HWND, Subclass>& Subclassed()
{
    static std::map<HWND, Subclass> m;
    return m;
}

// The rectangle is in client coordinates of the window that ToolWindow returns, so both functions
// must decide by the same flag.
RECT ToolRect(const Tool& t)
{
    if (t.info.uFlags & TTF_IDISHWND) {
        RECT r;
        GetClientRect(reinterpret_cast<HWND>(t.info.uId), &r);
        return r;
    }
    return t.info.rect;
}

HWND ToolWindow(const Tool& t) { return (t.info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.info.uId) : t.info.hwnd; }

std::string TextOf(HWND tip, Tool& t)
{
    if (!t.callback)
        return t.text;
    NMTTDISPINFOA di{};
    di.hdr = {tip, t.info.uId, TTN_NEEDTEXTA};
    di.lParam = t.info.lParam;
    SendMessageA(t.info.hwnd, WM_NOTIFY, t.info.uId, reinterpret_cast<LPARAM>(&di));
    // The handler may point lpszText at its own string or fill szText. Both reads are bounded, so
    // an unterminated szText stops at the end of the array.
    if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACKA)
        return std::string(di.lpszText, strnlen(di.lpszText, 1024));
    return std::string(di.szText, strnlen(di.szText, sizeof di.szText));
}

void Hide(HWND tip, TipState* s)
{
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kLeaveTimer);
    s->shown = -1;
    ShowWindow(tip, SW_HIDE);
}

void Show(HWND tip, TipState* s)
{
    // The hover tool may be gone or the control deactivated by the time the delay runs out.
    if (s->hover < 0 || !s->active)
        return;
    std::string text = TextOf(tip, s->tools[s->hover]);
    if (text.empty())
        return;
    SetWindowTextA(tip, text.c_str());
    HDC dc = GetDC(tip);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    // The tip sits 20 pixels below the pointer. The extra 8 pixels of width leave 4 on either
    // side, matching the left offset in WM_PAINT: a text of 50 by 13 gives a window of 58 by 17.
    SetWindowPos(tip, HWND_TOPMOST, s->at.x, s->at.y + 20, size.cx + 8, size.cy + 4, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    s->shown = s->hover;
    // The tool's window gets no mouse move once the pointer is outside it, so the position is
    // polled every 100 ms.
    SetTimer(tip, kLeaveTimer, 100, nullptr);
}

bool PointerOver(const Tool& t)
{
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(ToolWindow(t), &p);
    RECT r = ToolRect(t);
    return PtInRect(&r, p);
}

void Relay(HWND tip, TipState* s, const MSG& m)
{
    if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN) {
        Hide(tip, s);
        // Forgetting the tool makes the next move over it count as a new entry, which starts the
        // delay again.
        s->hover = -1;
        return;
    }
    if (m.message != WM_MOUSEMOVE)
        return;
    POINT screen{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    ClientToScreen(m.hwnd, &screen);
    int found = -1;
    // Tools may belong to different windows, so the screen point is converted for each one tested.
    // Where tools overlap, the one added first wins.
    for (size_t i = 0; i < s->tools.size() && found < 0; ++i) {
        POINT p = screen;
        ScreenToClient(ToolWindow(s->tools[i]), &p);
        RECT r = ToolRect(s->tools[i]);
        if (PtInRect(&r, p))
            found = static_cast<int>(i);
    }
    // Stored before the early return below, so the tip appears where the pointer last was and not
    // where it entered the tool.
    s->at = screen;
    if (found == s->hover)
        return;
    s->hover = found;
    // Hide also kills a pending show timer, so it has to come before the new SetTimer.
    Hide(tip, s);
    if (found >= 0)
        SetTimer(tip, kShowTimer, kTooltipDelay, nullptr);
}

LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = Subclassed().find(hwnd);
    if (it == Subclassed().end())
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Copied out because the WM_NCDESTROY branch erases the entry before the final call still
    // needs the procedure.
    WNDPROC old = it->second.old;
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        MSG m{hwnd, message, wParam, lParam, 0, {}};
        // Loops over a copy, since a tip may change the list while it handles the message.
        for (HWND tip : std::vector<HWND>(it->second.tips))
            SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        Subclassed().erase(hwnd);
    }
    return CallWindowProcA(old, hwnd, message, wParam, lParam);
}

void Unsubclass(HWND tip)
{
    // Erasing yields the next iterator, so the loop advances by hand. Entries of windows that no
    // longer exist are left in place.
    for (auto it = Subclassed().begin(); it != Subclassed().end();) {
        auto& tips = it->second.tips;
        tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
        if (tips.empty() && IsWindow(it->first)) {
            SetWindowLongA(it->first, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.old));
            it = Subclassed().erase(it);
        } else {
            ++it;
        }
    }
}

LRESULT TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TipState* s = ControlState<TipState>(hwnd);
    // State exists from WM_NCCREATE to WM_NCDESTROY; messages outside that span get default
    // handling.
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        NewControlState<TipState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_DESTROY: Unsubclass(hwnd); return 0;
    case WM_NCDESTROY:
        FreeControlState<TipState>(hwnd);
        return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillSysColor(dc, rc, COLOR_INFOBK);
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_INFOTEXT));
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        RECT t{rc.left + 4, rc.top, rc.right, rc.bottom};
        DrawLabel(dc, t, WindowText(hwnd), kLabelNoPrefix | kLabelVCenter, GetSysColor(COLOR_INFOTEXT));
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Claims the erase as done, since WM_PAINT fills the whole client area; this avoids a flash.
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
        if (wParam == kShowTimer) {
            // Timers repeat until killed, and this one should fire once.
            KillTimer(hwnd, kShowTimer);
            // The shown < 0 test comes first because it guards the index into tools.
            Show(hwnd, s);
        } else if (wParam == kLeaveTimer && (s->shown < 0 || !PointerOver(s->tools[s->shown]))) {
            Hide(hwnd, s);
            s->hover = -1;
        }
        return 0;
    case TTM_ADDTOOLA: {
        auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!ti || !IsWindow(ti->hwnd)) return FALSE;
        Tool t{*ti, "", ti->lpszText == LPSTR_TEXTCALLBACKA};
        if (!t.callback && ti->lpszText)
            t.text = ti->lpszText;
        // The text has been copied, so no pointer into the caller's buffer is kept.
        t.info.lpszText = nullptr;
        s->tools.push_back(t);
        if (ti->uFlags & TTF_SUBCLASS) {
            HWND target = ToolWindow(t);
            auto it = Subclassed().find(target);
            // A window is subclassed once, however many tools it has. A second SetWindowLongA
            // would return SubclassProc itself as the old procedure, and CallWindowProcA would
            // then recurse without end.
            if (it == Subclassed().end()) {
                auto old = reinterpret_cast<WNDPROC>(SetWindowLongA(target, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
                it = Subclassed().emplace(target, Subclass{old, {}}).first;
            }
            // A tip listed twice would get each relayed message twice.
            if (std::find(it->second.tips.begin(), it->second.tips.end(), hwnd) == it->second.tips.end())
                it->second.tips.push_back(hwnd);
        }
        return TRUE;
    }
    case TTM_DELTOOLA: {
        auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!ti) return 0;
        auto& tools = s->tools;
        tools.erase(std::remove_if(tools.begin(), tools.end(),
                                   [ti](const Tool& t) { return t.info.hwnd == ti->hwnd && t.info.uId == ti->uId; }),
                    tools.end());
        // Erasing shifts later indices: with tools 0, 1 and 2, removing 1 turns 2 into 1. Both
        // hover and shown are therefore reset, shown by Hide.
        s->hover = -1;
        Hide(hwnd, s);
        return 0;
    }
    case TTM_RELAYEVENT:
        if (lParam) Relay(hwnd, s, *reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s->tools.size());
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        if (!s->active) Hide(hwnd, s);
        return 0;
    // hover is kept, so moves inside the same tool do not bring the tip back.
    case TTM_POP: Hide(hwnd, s); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

// Fields not set here stay zero, so the class has no background brush; TooltipProc paints its own.
WNDCLASSA TooltipClass()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = TooltipProc;
    wc.cbWndExtra = kControlWordBytes;
    wc.lpszClassName = TOOLTIPS_CLASSA;
    return wc;
}

} // namespace platform
