// The progress bar: a sunken trough filled from the left in the highlight
// colour, in blocks (or smoothly with PBS_SMOOTH), by position within its range.
#include <algorithm>

#include "platform/CommonControls.h"
#include "platform/ControlKit.h"
#include "platform/Gdi.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

// One record per control, created on WM_NCCREATE and freed on WM_NCDESTROY. SetPos keeps pos
// between min and max.
struct ProgressState {
    int min = 0, max = 100, pos = 0, step = 10;
};

// Every position message ends here, so the range check and the repaint on change sit in one place;
// the previous position is the messages' result.
int SetPos(HWND hwnd, ProgressState* s, int pos)
{
    int old = s->pos;
    // std::clamp is undefined when its low bound exceeds the high one, so a reversed range such as
    // 10..5 is read as 10..10 and pins pos to 10.
    s->pos = std::clamp(pos, s->min, std::max(s->min, s->max));
    if (s->pos != old) InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

void Paint(HWND hwnd, ProgressState* s, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT inner = DrawControlEdge(dc, rc, Edge::Sunken);
    FillSysColor(dc, inner, COLOR_BTNFACE);
    // At least 1, so an empty or reversed range does not divide by zero below.
    int span = std::max(1, s->max - s->min);
    int width = inner.right - inner.left;
    // The product is taken in 64 bits because width times a large range can overflow int. Width
    // 200, range 0..100 and pos 25 fill 50 pixels.
    int filled = static_cast<int>(int64_t{width} * (s->pos - s->min) / span);
    if (GetWindowLongA(hwnd, GWL_STYLE) & PBS_SMOOTH) {
        FillSysColor(dc, {inner.left, inner.top, inner.left + filled, inner.bottom}, COLOR_HIGHLIGHT);
        return;
    }
    int block = std::max<int>(2, (inner.bottom - inner.top) * 2 / 3);
    // An inner height of 15 gives blocks 10 wide, starting every 12 pixels. A block is drawn whole
    // once its left edge lies in the filled part, so it may reach past `filled`, but not past the
    // trough.
    for (int x = inner.left + 1; x < inner.left + filled; x += block + 2)
        FillSysColor(dc, {x, inner.top + 1, std::min<int>(x + block, inner.right - 1), inner.bottom - 1}, COLOR_HIGHLIGHT);
}

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ProgressState* s = ControlState<ProgressState>(hwnd);
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        NewControlState<ProgressState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        FreeControlState<ProgressState>(hwnd);
        return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    // Reported as erased, since Paint covers the whole inner area itself.
    case WM_ERASEBKGND: return 1;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // The old bounds are packed as two 16-bit halves, so larger PBM_SETRANGE32 bounds come
        // back cut.
        LRESULT old = MAKELPARAM(s->min, s->max);
        if (message == PBM_SETRANGE) {
            s->min = LOWORD(static_cast<uintptr_t>(lParam));
            s->max = HIWORD(static_cast<uintptr_t>(lParam));
        } else {
            s->min = static_cast<int>(wParam);
            s->max = static_cast<int>(lParam);
        }
        SetPos(hwnd, s, s->pos);
        // SetPos repaints only when pos changes, but the same pos fills a different share of a new
        // range.
        InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case PBM_SETPOS: return SetPos(hwnd, s, static_cast<int>(wParam));
    case PBM_DELTAPOS: return SetPos(hwnd, s, s->pos + static_cast<int>(wParam));
    case PBM_SETSTEP: {
        int old = s->step;
        s->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        // Stepping past the end starts again at the beginning.
        int next = s->pos + s->step;
        // The overshoot is carried over: in 0..100, pos 95 with step 10 goes to 5. Landing exactly
        // on max stays there.
        return SetPos(hwnd, s, next > s->max ? s->min + (next - s->max) : next);
    }
    case PBM_GETRANGE: {
        if (auto* range = reinterpret_cast<int*>(lParam)) {
            range[0] = s->min;
            range[1] = s->max;
        }
        return wParam ? s->min : s->max;
    }
    case PBM_GETPOS: return s->pos;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA ProgressClass()
{
    return ControlClass(PROGRESS_CLASSA, ProgressProc);
}

} // namespace platform
