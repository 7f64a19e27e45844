// Non-client area of windows: frame metrics, hit testing, drawing of frames,
// captions with their buttons and window scroll bars, and the system metrics.
#include <algorithm>

#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/MenuState.h"
#include "platform/ScrollBarLook.h"
#include "platform/WindowState.h"

namespace platform {
namespace {

// Sizes in pixels. The layout functions, the drawing and GetSystemMetrics all use these, so a
// change here moves the painted frame, the hit areas and the reported metrics together.
constexpr int kCaption = 20;
constexpr int kMenu = 20;
constexpr int kScroll = 16;
constexpr int kThickFrame = 4;
constexpr int kDialogFrame = 3;
constexpr int kButtonW = 16;
constexpr int kButtonH = 14;

// Looks up a system colour as a surface pixel. It is an overload beside platform::Sys() without
// arguments, which returns the shared window state.
uint32_t Sys(int index) { return PixelFromColorRef(win::GetSysColor(index)); }

// Caption buttons from the right: close, maximise, minimise (0 = absent).
int CaptionButtons(const Window* w, int codes[3])
{
    // A button's position in codes is the index ButtonRect expects, which keeps painting and hit
    // testing in step. Without WS_SYSMENU there are no buttons, even if the maximise or minimise
    // style is set.
    int n = 0;
    if (w->style & win::WS_SYSMENU) {
        codes[n++] = win::HTCLOSE;
        if (w->style & (win::WS_MAXIMIZEBOX | win::WS_MINIMIZEBOX)) {
            if (w->style & win::WS_MAXIMIZEBOX)
                codes[n++] = win::HTMAXBUTTON;
            if (w->style & win::WS_MINIMIZEBOX)
                codes[n++] = win::HTMINBUTTON;
        }
    }
    return n;
}

win::RECT CaptionRect(const Window* w)
{
    // In window coordinates. A window without a caption gets a rectangle of zero height.
    FrameMetrics m = MetricsOf(w);
    return {m.border, m.border, w->width() - m.border, m.border + m.caption};
}

win::RECT ButtonRect(const Window* w, int index)
{
    win::RECT c = CaptionRect(w);
    // Index 0 is the rightmost button, and each further one lies 18 pixels to the left. For a
    // caption from 4 to 196 across, button 0 spans 178 to 194 and button 1 spans 160 to 176.
    int right = c.right - 2 - index * (kButtonW + 2);
    int top = c.top + (c.bottom - c.top - kButtonH) / 2;
    return {right - kButtonW, top, right, top + kButtonH};
}

// Start and length of the thumb along the bar's track, in window coordinates.
void ThumbSpan(const Window* w, int bar, int& start, int& length, int& trackStart, int& trackLength)
{
    win::RECT r = ScrollBarRect(w, bar);
    bool vertical = bar == win::SB_VERT;
    int along = vertical ? r.bottom - r.top : r.right - r.left;
    // On a bar shorter than two full arrows, the arrows share its length and the track shrinks to
    // nothing.
    int arrow = std::min(kScroll, along / 2);
    trackStart = (vertical ? r.top : r.left) + arrow;
    trackLength = std::max(0, along - 2 * arrow);
    const ScrollBarState& s = w->scroll[bar];
    // Both ends of the range count, so 0 to 99 is 100 positions.
    int range = s.max - s.min + 1;
    // The thumb takes the page's share of the track but at least 8 pixels, or a fixed 16 when no
    // page is set. The 64-bit product avoids overflow with large ranges. A track of 100 pixels
    // with range 0 to 99 and page 20 gives a thumb of 20.
    length = s.page ? std::max(8, static_cast<int>(int64_t{trackLength} * s.page / std::max(1, range))) : kScroll;
    length = std::min(length, trackLength);
    // The last position that still shows a full page. With range 0 to 99 and page 20 it is 80;
    // with page 0 it is the maximum itself.
    int maxPos = s.max - std::max<int>(0, static_cast<int>(s.page) - 1);
    // At least 1, so the division below is defined when everything fits on one page.
    int span = std::max(1, maxPos - s.min);
    int pos = std::clamp(s.pos, s.min, std::max(s.min, maxPos));
    // The thumb travels over the track less its own length, so the last position puts it flush
    // with the end. With track 100, thumb 20 and last position 80, position 40 starts the thumb 40
    // pixels into the track.
    start = trackStart + static_cast<int>(int64_t{trackLength - length} * (pos - s.min) / span);
}

void Box3D(Surface& s, const Region& clip, win::RECT r, bool sunken)
{
    FillOn(s, clip, r, Sys(win::COLOR_BTNFACE));
    // Sunken boxes swap the edge colours so that the shadow falls on the top and left.
    uint32_t light = Sys(sunken ? win::COLOR_BTNSHADOW : win::COLOR_BTNHIGHLIGHT);
    uint32_t dark = Sys(sunken ? win::COLOR_BTNHIGHLIGHT : win::COLOR_3DDKSHADOW);
    FillOn(s, clip, {r.left, r.top, r.right, r.top + 1}, light);
    FillOn(s, clip, {r.left, r.top, r.left + 1, r.bottom}, light);
    // The dark edges are painted last and so own the bottom left and top right corner pixels.
    FillOn(s, clip, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
    FillOn(s, clip, {r.right - 1, r.top, r.right, r.bottom}, dark);
}

void Glyph(Surface& s, const Region& clip, win::RECT r, int code, bool maximized)
{
    uint32_t ink = Sys(win::COLOR_BTNTEXT);
    // The strokes are placed around the centre of the button, so they do not depend on its exact
    // size.
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    switch (code) {
    case win::HTCLOSE:
        // Seven rows, each with one two-pixel run per diagonal; the two runs meet in the middle
        // row.
        for (int i = -3; i <= 3; ++i) {
            FillOn(s, clip, {cx + i, cy + i, cx + i + 2, cy + i + 1}, ink);
            FillOn(s, clip, {cx - i, cy + i, cx - i + 2, cy + i + 1}, ink);
        }
        break;
    case win::HTMAXBUTTON:
        if (maximized) {
            FillOn(s, clip, {cx - 2, cy - 4, cx + 4, cy - 2}, ink);
            FillOn(s, clip, {cx - 4, cy - 1, cx + 2, cy + 4}, ink);
            FillOn(s, clip, {cx - 3, cy + 1, cx + 1, cy + 3}, Sys(win::COLOR_BTNFACE));
        } else {
            // An ink block is hollowed out with the button face colour, leaving a two-pixel top
            // edge as the title bar and one-pixel sides.
            FillOn(s, clip, {cx - 4, cy - 4, cx + 5, cy + 4}, ink);
            FillOn(s, clip, {cx - 3, cy - 2, cx + 4, cy + 3}, Sys(win::COLOR_BTNFACE));
        }
        break;
    case win::HTMINBUTTON:
        // The call passes HTMAXBUTTON, so it goes only one level deep.
        if (maximized)  // on a minimised window: the restore look
            Glyph(s, clip, r, win::HTMAXBUTTON, true);
        else
            FillOn(s, clip, {cx - 4, cy + 2, cx + 3, cy + 4}, ink);
        break;
    default: break;
    }
}

void DrawScrollBar(Surface& s, const Region& clip, const Window* w, int bar, win::POINT o)
{
    ScrollBarLook look;
    look.bar = RectOffset(ScrollBarRect(w, bar), o.x, o.y);
    if (RectEmpty(look.bar))
        return;
    int start, length, trackStart, trackLength;
    ThumbSpan(w, bar, start, length, trackStart, trackLength);
    look.vertical = bar == win::SB_VERT;
    // ThumbSpan works in window coordinates while look.bar has been moved to the top-level
    // surface. Taking the offset off again gives the bar's start in the window, from which arrow
    // and thumb are measured.
    int barStart = look.vertical ? look.bar.top - o.y : look.bar.left - o.x;
    look.arrow = trackStart - barStart;
    const ScrollBarState& st = w->scroll[bar];
    // The bar is enabled only if there is a position beyond the minimum to scroll to; a page that
    // covers the whole range disables it and hides the thumb.
    look.enabled = st.max - std::max<int>(0, static_cast<int>(st.page) - 1) > st.min;
    look.thumbStart = start - barStart;
    look.thumbLength = look.enabled && trackLength > 0 ? length : 0;
    DrawScrollBarLook(s, clip, look);
}

} // namespace

FrameMetrics MetricsOf(win::DWORD style, win::DWORD exStyle, bool hasMenu, bool vscroll, bool hscroll)
{
    FrameMetrics m{};
    // The first matching style decides the border, from thickest to thinnest; the widths are not
    // added up.
    if (style & win::WS_THICKFRAME)
        m.border = kThickFrame;
    else if (style & win::WS_DLGFRAME || exStyle & win::WS_EX_DLGMODALFRAME)
        m.border = kDialogFrame;
    else if (style & win::WS_BORDER)
        m.border = 1;
    // The client edge is counted as part of the border, so the hit tests and the client rectangle
    // allow for it without a separate field.
    if (exStyle & win::WS_EX_CLIENTEDGE)
        m.border += 2;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, and both must be set. Testing for
    // either one would give a caption to windows that only have a border.
    if ((style & win::WS_CAPTION) == win::WS_CAPTION)
        m.caption = (exStyle & win::WS_EX_TOOLWINDOW) ? 16 : kCaption;
    m.menu = hasMenu ? kMenu : 0;
    m.vscroll = vscroll ? kScroll : 0;
    m.hscroll = hscroll ? kScroll : 0;
    return m;
}

FrameMetrics MetricsOf(const Window* w)
{
    // A child window gets no menu bar whatever its menu field holds. A scroll bar takes up space
    // only when the window has the style and the bar is also marked as shown.
    return MetricsOf(w->style, w->exStyle, !w->child() && w->menu,
                     (w->style & win::WS_VSCROLL) && w->scroll[win::SB_VERT].shown,
                     (w->style & win::WS_HSCROLL) && w->scroll[win::SB_HORZ].shown);
}

win::RECT ClientRectInWindow(const Window* w)
{
    FrameMetrics m = MetricsOf(w);
    // A window of 200 by 100 with border 4, caption 20 and a vertical bar of 16 has the client
    // area 4, 24, 180, 96.
    win::RECT r{m.border, m.border + m.caption + m.menu, w->width() - m.border - m.vscroll,
                w->height() - m.border - m.hscroll};
    // A window smaller than its own frame gets an empty client area instead of one with negative
    // size.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

win::RECT ScrollBarRect(const Window* w, int bar)
{
    FrameMetrics m = MetricsOf(w);
    win::RECT c = ClientRectInWindow(w);
    // The bars lie just outside the client area and run along its full side. With both shown,
    // neither covers the square where they meet; DrawFrame fills that.
    if (bar == win::SB_VERT && m.vscroll)
        return {c.right, c.top, c.right + m.vscroll, c.bottom};
    if (bar == win::SB_HORZ && m.hscroll)
        return {c.left, c.bottom, c.right, c.bottom + m.hscroll};
    // An absent bar yields an empty rectangle, which the hit test and DrawScrollBar rely on.
    return {0, 0, 0, 0};
}

int HitTestFrame(const Window* w, int x, int y)
{
    // The point is relative to the window's top left corner, not to the screen or client area.
    if (x < 0 || y < 0 || x >= w->width() || y >= w->height())
        return win::HTNOWHERE;
    if (RectContains(ClientRectInWindow(w), x, y))
        return win::HTCLIENT;
    if (RectContains(ScrollBarRect(w, win::SB_VERT), x, y))
        return win::HTVSCROLL;
    if (RectContains(ScrollBarRect(w, win::SB_HORZ), x, y))
        return win::HTHSCROLL;
    FrameMetrics m = MetricsOf(w);
    if (RectContains(CaptionRect(w), x, y)) {
        int codes[3];
        int n = CaptionButtons(w, codes);
        // Buttons lie inside the caption, so they are tried before HTCAPTION is returned.
        for (int i = 0; i < n; ++i)
            if (RectContains(ButtonRect(w, i), x, y))
                return codes[i];
        return win::HTCAPTION;
    }
    if (m.menu && y >= m.border + m.caption && y < m.border + m.caption + m.menu && x >= m.border &&
        x < w->width() - m.border)
        return win::HTMENU;
    // Without a sizing frame, or while maximised, no edge reports a resize code.
    if (!(w->style & win::WS_THICKFRAME) || (w->style & win::WS_MAXIMIZE))
        return win::HTBORDER;
    // Corners reach 16 pixels along each edge, so a thin border is still easy to grab diagonally.
    // With border 4 in a window 200 wide, the point 10, 2 is HTTOPLEFT and 100, 2 is HTTOP.
    const int corner = 16;
    bool left = x < m.border, right = x >= w->width() - m.border;
    bool top = y < m.border, bottom = y >= w->height() - m.border;
    bool nearLeft = x < corner, nearRight = x >= w->width() - corner;
    bool nearTop = y < corner, nearBottom = y >= w->height() - corner;
    // Corners must be tested before the plain edges, which would otherwise claim these points.
    if ((top && nearLeft) || (left && nearTop))
        return win::HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop))
        return win::HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom))
        return win::HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom))
        return win::HTBOTTOMRIGHT;
    if (left)
        return win::HTLEFT;
    if (right)
        return win::HTRIGHT;
    if (top)
        return win::HTTOP;
    if (bottom)
        return win::HTBOTTOM;
    // Reached by points inside the border that belong to no other part, such as the square between
    // two scroll bars.
    return win::HTBORDER;
}

int ScrollBarPart(const Window* w, int bar, int x, int y)
{
    // Only the coordinate along the bar is examined, so the caller must already know that the
    // point is on this bar. The tests run from the ends inwards; a point not caught by any of them
    // is on the thumb. The codes for up and down have the same values as those for left and right.
    int start, length, trackStart, trackLength;
    ThumbSpan(w, bar, start, length, trackStart, trackLength);
    int along = bar == win::SB_VERT ? y : x;
    if (along < trackStart)
        return win::SB_LINEUP;
    if (along >= trackStart + trackLength)
        return win::SB_LINEDOWN;
    if (along < start)
        return win::SB_PAGEUP;
    if (along >= start + length)
        return win::SB_PAGEDOWN;
    return win::SB_THUMBTRACK;
}

// Inverse of ThumbSpan, for dragging: along is the pointer in window coordinates and grab its
// distance from the start of the thumb.
int ScrollPosFromPoint(const Window* w, int bar, int along, int grab)
{
    int start, length, trackStart, trackLength;
    ThumbSpan(w, bar, start, length, trackStart, trackLength);
    const ScrollBarState& s = w->scroll[bar];
    int maxPos = s.max - std::max<int>(0, static_cast<int>(s.page) - 1);
    int free = trackLength - length;
    // With no room to move or nothing to scroll, the minimum is returned; this also keeps the
    // division below from dividing by zero.
    if (free <= 0 || maxPos <= s.min)
        return s.min;
    int offset = std::clamp(along - grab - trackStart, 0, free);
    // Adding half of free rounds to the nearest position. With 80 free pixels and positions 0 to
    // 40, an offset of 41 gives (1640 + 40) / 80 = 21.
    return s.min + static_cast<int>((int64_t{offset} * (maxPos - s.min) + free / 2) / free);
}

void DrawFrame(Window* w)
{
    // Cleared before the early returns, so a hidden window does not stay marked as dirty.
    w->frameDirty = false;
    Window* top = TopLevelOf(w);
    if (!ReallyVisible(w) || top->store.pixels.empty())
        return;
    Region clip = VisibleClientRegion(w, false);
    win::POINT o = WindowOriginInTop(w);
    win::RECT client = RectOffset(ClientRectInWindow(w), o.x, o.y);
    // Cutting the client area out of the clip lets the fills below cover the whole window
    // rectangle without touching client pixels.
    clip.subtract(client);
    if (clip.empty())
        return;
    Surface& s = top->store;
    FrameMetrics m = MetricsOf(w);
    win::RECT outer{o.x, o.y, o.x + w->width(), o.y + w->height()};
    // Child windows take their active look from the top-level window they belong to.
    bool active = top == Sys().active;
    if (m.border == 1) {
        FillOn(s, clip, outer, Sys(win::COLOR_WINDOWFRAME));
    } else if (m.border > 1) {
        FillOn(s, clip, outer, Sys(active ? win::COLOR_ACTIVEBORDER : win::COLOR_INACTIVEBORDER));
        // Box3D also fills the interior with the button face, so the border colour is laid over it
        // again, leaving only the one-pixel raised edge.
        Box3D(s, clip, outer, false);
        FillOn(s, clip, {outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1},
               Sys(active ? win::COLOR_ACTIVEBORDER : win::COLOR_INACTIVEBORDER));
    }
    if (m.caption) {
        win::RECT c = RectOffset(CaptionRect(w), o.x, o.y);
        FillOn(s, clip, c, Sys(active ? win::COLOR_ACTIVECAPTION : win::COLOR_INACTIVECAPTION));
        win::HFONT font = StockFont(win::DEFAULT_GUI_FONT);
        int textTop = c.top + (c.bottom - c.top - FontCellHeight(font)) / 2;
        int codes[3];
        int n = CaptionButtons(w, codes);
        // A copy, so that the title stops short of the buttons while the buttons are still drawn
        // with the full clip. Three buttons keep 56 pixels free at the right.
        Region textClip = clip;
        textClip.intersect(win::RECT{c.left, c.top, c.right - 2 - n * (kButtonW + 2), c.bottom});
        DrawStringOn(s, textClip, c.left + 4, textTop, w->text.c_str(), static_cast<int>(w->text.size()),
                     font, Sys(active ? win::COLOR_CAPTIONTEXT : win::COLOR_INACTIVECAPTIONTEXT));
        for (int i = 0; i < n; ++i) {
            win::RECT b = RectOffset(ButtonRect(w, i), o.x, o.y);
            Drag& d = platform::Sys().drag;
            // A button looks pressed only while a button drag on this same window names its code.
            bool pressed = d.kind == DragKind::Button && d.window == w && d.hit == codes[i];
            Box3D(s, clip, b, pressed);
            // Each button looks at its own state: minimise shows the restore look on a minimised
            // window, the others on a maximised one.
            bool restoreLook = codes[i] == win::HTMINBUTTON ? (w->style & win::WS_MINIMIZE) != 0
                                                            : (w->style & win::WS_MAXIMIZE) != 0;
            Glyph(s, clip, b, codes[i], restoreLook);
        }
    }
    if (m.menu) {
        win::RECT bar{o.x + m.border, o.y + m.border + m.caption, outer.right - m.border,
                      o.y + m.border + m.caption + m.menu};
        FillOn(s, clip, bar, Sys(win::COLOR_MENU));
        DrawMenuBarItems(s, clip, bar, w->menu, MenuBarHighlight(w->handle()));
    }
    if (m.vscroll)
        DrawScrollBar(s, clip, w, win::SB_VERT, o);
    if (m.hscroll)
        DrawScrollBar(s, clip, w, win::SB_HORZ, o);
    if (m.vscroll && m.hscroll)
        FillOn(s, clip, {client.right, client.bottom, client.right + m.vscroll, client.bottom + m.hscroll},
               Sys(win::COLOR_BTNFACE));
    // The frame has only been painted into the top-level surface; this flag marks the screen as
    // out of date.
    platform::Sys().screenDirty = true;
}

} // namespace platform

namespace win {

int GetSystemMetrics(int index)
{
    const platform::ScreenSettings& st = platform::Sys().settings;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return st.width;
    case SM_CYSCREEN: return st.height;
    // The height that is left below one caption.
    case SM_CYFULLSCREEN: return st.height - platform::kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return platform::kScroll;
    case SM_CYCAPTION: return platform::kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return platform::kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return platform::kThickFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return platform::kMenu;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return platform::kCaption + 2 * platform::kThickFrame;
    // The button width plus the gap between buttons, the same step as in ButtonRect.
    case SM_CXSIZE:
    case SM_CYSIZE: return platform::kButtonW + 2;
    // Leaves room for the thick frame on both sides: a screen 1024 wide reports 1032.
    case SM_CXMAXIMIZED: return st.width + 2 * platform::kThickFrame;
    case SM_CYMAXIMIZED: return st.height + 2 * platform::kThickFrame;
    // An unknown index yields 0, the same as a metric that is absent.
    default: return 0;
    }
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // Scroll bars are left out, so a caller that wants them must add their size. For a thick frame
    // with caption and menu, a client area of 0, 0, 200, 100 grows to -4, -44, 204, 104.
    platform::FrameMetrics m = platform::MetricsOf(style, exStyle, menu, false, false);
    rect->left -= m.border;
    rect->right += m.border;
    rect->top -= m.border + m.caption + m.menu;
    rect->bottom += m.border;
    return TRUE;
}

} // namespace win
