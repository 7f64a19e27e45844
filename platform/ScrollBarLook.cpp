/*
 * Paints a complete scroll bar onto a surface from a ScrollBarLook, which carries lengths already
 * worked out by the caller; no window or scroll range is consulted. Positions are distances along
 * the bar, and Span turns them into rectangles for either orientation, so the drawing has a single
 * path for vertical and horizontal bars. DrawScrollBarLook paints the arrow boxes, the track, a
 * held page part and finally the thumb, with drawing limited by the clip region passed in.
 */
#include "platform/ScrollBarLook.h"

#include "platform/ControlKit.h"
#include "platform/GdiState.h"

namespace platform {
namespace {

using namespace win;

uint32_t Sys(int index) { return PixelFromColorRef(GetSysColor(index)); }

// The two-pixel edge of DrawControlEdge; returns the rectangle inside it.
RECT EdgeOn(Surface& s, const Region& clip, RECT r, Edge edge)
{
    EdgeColors c = ColorsOf(edge);
    // The light lines stop one pixel short, leaving the top-right and bottom-left corners to the
    // dark ones. In a box from 0 to 16 the light top row covers x 0 to 14, and column 15 is dark
    // from top to bottom.
    auto frame = [&](const RECT& f, int light, int dark) {
        FillOn(s, clip, {f.left, f.top, f.right - 1, f.top + 1}, Sys(light));
        FillOn(s, clip, {f.left, f.top, f.left + 1, f.bottom - 1}, Sys(light));
        FillOn(s, clip, {f.left, f.bottom - 1, f.right, f.bottom}, Sys(dark));
        FillOn(s, clip, {f.right - 1, f.top, f.right, f.bottom}, Sys(dark));
    };
    frame(r, c.outerLight, c.outerDark);
    frame({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, c.innerLight, c.innerDark);
    return {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

// An arrow box: a triangle of four rows pointing up, down, left or right (0-3).
void ArrowOn(Surface& s, const Region& clip, RECT r, int direction, bool pressed, bool enabled)
{
    RECT inner = EdgeOn(s, clip, r, pressed ? Edge::Pressed : Edge::Raised);
    FillOn(s, clip, inner, Sys(COLOR_BTNFACE));
    // A pressed arrow moves one pixel right and down along with its sunken edge.
    int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    uint32_t ink = Sys(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Row i is 2 * i + 1 pixels wide, so the widths are 1, 3, 5 and 7. Pointing up with cy = 8 the
    // rows lie at y 6 to 9; the opposite direction negates a, giving y 10 down to 7 with the tip
    // at the bottom.
    for (int i = 0; i < 4; ++i) {
        int a = i - 2;  // the row, from the tip
        switch (direction) {
        case 0: FillOn(s, clip, {cx - i, cy + a, cx + i + 1, cy + a + 1}, ink); break;
        case 1: FillOn(s, clip, {cx - i, cy - a, cx + i + 1, cy - a + 1}, ink); break;
        case 2: FillOn(s, clip, {cx + a, cy - i, cx + a + 1, cy + i + 1}, ink); break;
        default: FillOn(s, clip, {cx - a, cy - i, cx - a + 1, cy + i + 1}, ink); break;
        }
    }
}

// For a vertical bar {10, 20, 26, 220}, the span 16 to 32 is {10, 36, 26, 52}.
RECT Span(const ScrollBarLook& look, int from, int to)
{
    const RECT& b = look.bar;
    return look.vertical ? RECT{b.left, b.top + from, b.right, b.top + to} : RECT{b.left + from, b.top, b.left + to, b.bottom};
}

} // namespace

// The inset of 2 has to match the edge width in EdgeOn, or a focus frame placed by this rectangle
// would sit off the painted face.
RECT ScrollThumbFace(const ScrollBarLook& look)
{
    RECT t = Span(look, look.thumbStart, look.thumbStart + look.thumbLength);
    return {t.left + 2, t.top + 2, t.right - 2, t.bottom - 2};
}

void DrawScrollBarLook(Surface& s, const Region& clip, const ScrollBarLook& look)
{
    const RECT& b = look.bar;
    int length = look.vertical ? b.bottom - b.top : b.right - b.left;
    auto span = [&](int from, int to) { return Span(look, from, to); };
    ArrowOn(s, clip, span(0, look.arrow), look.vertical ? 0 : 2, look.pressed == SB_LINEUP, look.enabled);
    ArrowOn(s, clip, span(length - look.arrow, length), look.vertical ? 1 : 3, look.pressed == SB_LINEDOWN, look.enabled);
    int thumbEnd = look.thumbStart + look.thumbLength;
    FillOn(s, clip, span(look.arrow, length - look.arrow), Sys(COLOR_3DLIGHT));
    // A held page part darkens from its arrow up to the thumb. It is painted over the track fill,
    // so it has to come after it.
    if (look.pressed == SB_PAGEUP)
        FillOn(s, clip, span(look.arrow, look.thumbStart), Sys(COLOR_3DDKSHADOW));
    if (look.pressed == SB_PAGEDOWN)
        FillOn(s, clip, span(thumbEnd, length - look.arrow), Sys(COLOR_3DDKSHADOW));
    if (look.thumbLength <= 0)
        return;
    RECT inner = EdgeOn(s, clip, span(look.thumbStart, thumbEnd), Edge::Raised);
    FillOn(s, clip, inner, Sys(COLOR_BTNFACE));
}

} // namespace platform
