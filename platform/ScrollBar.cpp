// The "ScrollBar" class (SB_CTL bars). The control reports requests to its
// parent as WM_HSCROLL or WM_VSCROLL (request in the low word, the thumb
// position in the high word for SB_THUMBTRACK and SB_THUMBPOSITION, the bar's
// handle in lParam) and moves only when the parent sets its position.
#include <algorithm>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/ScrollBarLook.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

// Per-window state, created in WM_NCCREATE and freed in WM_NCDESTROY. pos is the position the
// parent set; trackPos follows the pointer during a drag and is never copied into pos here.
struct BarState {
    int min = 0, max = 100, pos = 0;
    unsigned page = 0;
    bool tracking = false;
    int trackPos = 0;
    int grab = 0;         // pointer offset inside the thumb while tracking
    int pressed = -1;     // the arrow or page part held down, -1 none
    bool focus = false;
};

bool Vertical(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// The highest position the thumb can reach, at which the last page ends exactly at max. With range
// 0 to 100 and page 10 it is 100 - 9 = 91; a page of 0 or 1 leaves max itself. It never falls
// below min.
int MaxPos(const BarState* s) { return std::max(s->min, s->max - std::max(0, static_cast<int>(s->page) - 1)); }

struct Geometry {
    int length, thickness, arrow, trackStart, trackLength, thumbStart, thumbLength;
};

// Lays out the bar along its length in client pixels. Example: a vertical bar 200 long and 16
// thick, range 0 to 100, page 10, has a track of 168 from 16 and a thumb of 168 * 10 / 101 = 16.
// Position 50 puts the thumb at 16 + 50 * 152 / 91 = 99.
Geometry GeometryOf(HWND hwnd, const BarState* s, int pos)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    Geometry g{};
    bool v = Vertical(hwnd);
    g.length = v ? rc.bottom : rc.right;
    g.thickness = v ? rc.right : rc.bottom;
    // On a very short bar the two arrows share the length and the track shrinks to nothing: length
    // 20 and thickness 16 give arrows of 10.
    g.arrow = std::min(g.thickness, g.length / 2);
    g.trackStart = g.arrow;
    g.trackLength = std::max(0, g.length - 2 * g.arrow);
    int range = s->max - s->min + 1;
    g.thumbLength = s->page ? static_cast<int>(int64_t{g.trackLength} * s->page / std::max(1, range)) : g.thickness;
    // The thumb is at least 8 pixels long, or the whole track when that is shorter. The inner min
    // keeps the lower bound from passing the upper one, which std::clamp does not allow.
    g.thumbLength = std::clamp(g.thumbLength, std::min(8, g.trackLength), g.trackLength);
    int free = g.trackLength - g.thumbLength;
    int span = MaxPos(s) - s->min;
    // The product is taken in 64 bits, since a large range times the free pixels can exceed an
    // int. With nothing to scroll the thumb rests at the track's start.
    g.thumbStart = g.trackStart + (span > 0 ? static_cast<int>(int64_t{std::clamp(pos, s->min, MaxPos(s)) - s->min} * free / span) : 0);
    return g;
}

// Maps a point along the bar to the request it stands for. The parts are half-open, so a pixel on
// a boundary belongs to the later part; SB_THUMBTRACK stands for the thumb.
int PartAt(HWND hwnd, const BarState* s, int along)
{
    Geometry g = GeometryOf(hwnd, s, s->pos);
    if (along < g.trackStart) return SB_LINEUP;
    if (along >= g.trackStart + g.trackLength) return SB_LINEDOWN;
    if (along < g.thumbStart) return SB_PAGEUP;
    if (along >= g.thumbStart + g.thumbLength) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

// The inverse of the thumb placement in GeometryOf, rounded to nearest by adding free / 2. In the
// example there, offset 83 gives (83 * 91 + 76) / 152 = 50 again. A thumb that fills the track
// yields min.
int PosFromPoint(HWND hwnd, const BarState* s, int along)
{
    Geometry g = GeometryOf(hwnd, s, s->pos);
    int free = g.trackLength - g.thumbLength;
    if (free <= 0) return s->min;
    int offset = std::clamp(along - s->grab - g.trackStart, 0, free);
    return s->min + static_cast<int>((int64_t{offset} * (MaxPos(s) - s->min) + free / 2) / free);
}

// The send is synchronous, so the parent may already have set a new position on this bar when it
// returns. The message has only 16 bits for pos; during a drag the full value can be read as
// nTrackPos.
void Report(HWND hwnd, int request, int pos = 0)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, pos), reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, BarState* s, HDC dc)
{
    if (!PrepareDC(dc))
        return;
    // While dragging, the thumb is drawn at trackPos, so it follows the pointer even if the parent
    // leaves pos alone; afterwards it is drawn at pos again.
    Geometry g = GeometryOf(hwnd, s, s->tracking ? s->trackPos : s->pos);
    ScrollBarLook look;
    look.vertical = Vertical(hwnd);
    look.bar = look.vertical ? RECT{0, 0, g.thickness, g.length} : RECT{0, 0, g.length, g.thickness};
    // The look is drawn in surface coordinates while GeometryOf works in client ones. The focus
    // frame below takes client coordinates through the DC, so its rectangle is shifted back.
    OffsetRect(&look.bar, dc->originX, dc->originY);
    look.arrow = g.arrow;
    // With no position to move to, the bar looks disabled: grey arrows and no thumb.
    look.enabled = IsWindowEnabled(hwnd) && MaxPos(s) > s->min;
    look.thumbStart = g.thumbStart;
    look.thumbLength = look.enabled ? g.thumbLength : 0;
    look.pressed = s->pressed;
    DrawScrollBarLook(*dc->target, dc->clip, look);
    if (s->focus && look.thumbLength > 0) {
        RECT face = ScrollThumbFace(look);
        OffsetRect(&face, -dc->originX, -dc->originY);
        InflateRect(&face, -1, -1);
        DrawFocusFrame(dc, face);
    }
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    BarState* s = ControlState<BarState>(hwnd);
    // Messages that arrive while there is no state go to default handling, as the cases below use
    // s unchecked.
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    auto along = [&](LPARAM l) { return Vertical(hwnd) ? GET_Y_LPARAM(l) : GET_X_LPARAM(l); };
    switch (message) {
    case WM_NCCREATE:
        NewControlState<BarState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeControlState<BarState>(hwnd);
        return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    // Painting covers the whole bar, so erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    // Asks the dialog manager to leave the arrow keys to the bar instead of moving the focus with
    // them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focus = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case SBM_SETSCROLLINFO: {
        const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!si) return s->pos;
        if (si->fMask & SIF_RANGE) {
            s->min = si->nMin;
            s->max = std::max(si->nMin, si->nMax);
        }
        // A page never exceeds the number of positions: with range 0 to 100, a page of 500 is
        // stored as 101. The range is therefore applied before the page.
        if (si->fMask & SIF_PAGE)
            s->page = std::min<unsigned>(si->nPage, static_cast<unsigned>(s->max - s->min + 1));
        if (si->fMask & SIF_POS)
            s->pos = si->nPos;
        // Runs even when SIF_POS is absent, since a new range or page can strand the old position:
        // pos 95 becomes 91 once the page is 10.
        s->pos = std::clamp(s->pos, s->min, MaxPos(s));
        if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
        return s->pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si) return FALSE;
        if (si->fMask & SIF_RANGE) {
            si->nMin = s->min;
            si->nMax = s->max;
        }
        if (si->fMask & SIF_PAGE) si->nPage = s->page;
        if (si->fMask & SIF_POS) si->nPos = s->pos;
        if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->tracking ? s->trackPos : s->pos;
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click and
    // must act as a press too.
    case WM_LBUTTONDBLCLK: {
        if (GetWindowLongA(hwnd, GWL_STYLE) & WS_TABSTOP)
            SetFocus(hwnd);
        int part = PartAt(hwnd, s, along(lParam));
        SetCapture(hwnd);
        if (part == SB_THUMBTRACK) {
            Geometry g = GeometryOf(hwnd, s, s->pos);
            s->tracking = true;
            s->trackPos = s->pos;
            // Remembering where the thumb was gripped keeps it from jumping so that its start
            // lands under the pointer.
            s->grab = along(lParam) - g.thumbStart;
        } else {
            s->pressed = part;
            Report(hwnd, part);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->tracking && GetCapture() == hwnd) {
            int p = PosFromPoint(hwnd, s, along(lParam));
            if (p != s->trackPos) {
                // Stored before reporting, so a parent that asks for SIF_TRACKPOS in its handler
                // gets the new value.
                s->trackPos = p;
                InvalidateRect(hwnd, nullptr, FALSE);
                Report(hwnd, SB_THUMBTRACK, p);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        // Copied before the reset, because they decide which requests follow; releasing the
        // capture may also bring WM_CAPTURECHANGED, which clears the same fields but leaves
        // trackPos.
        bool tracking = s->tracking, pressed = s->pressed >= 0;
        s->tracking = false;
        s->pressed = -1;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (tracking)
            Report(hwnd, SB_THUMBPOSITION, s->trackPos);
        if (tracking || pressed)
            Report(hwnd, SB_ENDSCROLL);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the drag or press; the bar taking it again
        // does not.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            s->tracking = false;
            s->pressed = -1;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN: {
        // SB_LINEUP is 0, so "no request" has to be negative.
        int request = -1;
        switch (wParam) {
        case VK_UP: case VK_LEFT: request = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: request = SB_LINEDOWN; break;
        case VK_PRIOR: request = SB_PAGEUP; break;
        case VK_NEXT: request = SB_PAGEDOWN; break;
        case VK_HOME: request = SB_TOP; break;
        case VK_END: request = SB_BOTTOM; break;
        default: break;
        }
        if (request >= 0) {
            Report(hwnd, request);
            Report(hwnd, SB_ENDSCROLL);
        }
        return 0;
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA ScrollBarClass()
{
    return ControlClass("ScrollBar", ScrollBarProc, CS_DBLCLKS);
}

} // namespace platform
