// Placement of windows: positions, sizes, z-order, show states, activation,
// focus, capture, enabling, coordinates and invalidation.
#include <algorithm>

#include "platform/Window.h"
#include "platform/WindowState.h"

namespace platform {

// SetWindowPos calls this once position, z-order and visibility are settled, even when the
// rectangle stayed the same, since the other two also change what the screen shows.
void MarkGeometryChanged()
{
    ++Sys().geometry;
    Sys().screenDirty = true;
}

// A window shows only when it and all its ancestors have WS_VISIBLE. A null pointer gives true, so
// callers check for null first.
bool ReallyVisible(const Window* w)
{
    for (; w; w = w->parent)
        if (!(w->style & win::WS_VISIBLE))
            return false;
    return true;
}

// Finds the frame's top-left corner relative to the frame of its top-level window. A child's rect
// counts from its parent's client area, so each step adds that offset and the client area's own
// offset in the parent's frame. A child at (10, 5) in a top-level window whose client area starts
// at (4, 30) gives (14, 35). A top-level window gives (0, 0).
win::POINT WindowOriginInTop(const Window* w)
{
    win::POINT p{0, 0};
    for (; w->parent; w = w->parent) {
        win::RECT c = ClientRectInWindow(w->parent);
        p.x += w->rect.left + c.left;
        p.y += w->rect.top + c.top;
    }
    return p;
}

// Adds the window's own client offset and the top-level window's screen position to the frame
// origin. With the frame origin at (14, 35), no frame on the child and the top-level window at
// (100, 200), the result is (114, 235).
win::POINT ClientOriginOnScreen(const Window* w)
{
    win::POINT o = WindowOriginInTop(w);
    const Window* top = w;
    while (top->parent)
        top = top->parent;
    win::RECT c = ClientRectInWindow(w);
    return {o.x + c.left + top->rect.left, o.y + c.top + top->rect.top};
}

// Builds the part of w that can be seen, in coordinates of the top-level window's frame. It starts
// from the client area or the whole frame, cuts that to each ancestor's client area and takes out
// what lies above. A window that is not really visible gives an empty region.
Region VisibleClientRegion(Window* w, bool clientOnly)
{
    Region region;
    if (!ReallyVisible(w))
        return region;
    win::POINT o = WindowOriginInTop(w);
    win::RECT area = clientOnly ? RectOffset(ClientRectInWindow(w), o.x, o.y)
                                : win::RECT{o.x, o.y, o.x + w->width(), o.y + w->height()};
    region.add(area);
    // Ancestors' client areas, and siblings above where clipping is asked for.
    for (Window* c = w; c->parent; c = c->parent) {
        Window* p = c->parent;
        win::POINT po = WindowOriginInTop(p);
        region.intersect(RectOffset(ClientRectInWindow(p), po.x, po.y));
        if (c->style & win::WS_CLIPSIBLINGS) {
            // zChildren runs from front to back, so the siblings met before c are those above it.
            // As c climbs with the outer loop, windows covering an ancestor are taken out too,
            // where that ancestor has WS_CLIPSIBLINGS.
            for (Window* s : p->zChildren) {
                if (s == c)
                    break;
                // Transparent siblings let what lies below them show.
                if ((s->style & win::WS_VISIBLE) && !(s->exStyle & win::WS_EX_TRANSPARENT)) {
                    win::POINT so = WindowOriginInTop(s);
                    region.subtract({so.x, so.y, so.x + s->width(), so.y + s->height()});
                }
            }
        }
    }
    if (clientOnly && (w->style & win::WS_CLIPCHILDREN))
        for (Window* c : w->children)
            if (c->style & win::WS_VISIBLE) {
                win::POINT co = WindowOriginInTop(c);
                region.subtract({co.x, co.y, co.x + c->width(), co.y + c->height()});
            }
    return region;
}

// Adds an area in client coordinates to the update region, clipped to the client area, and hands
// the overlap on to visible children. A null rectangle means the whole window including its frame,
// which is marked before the empty test so that a window without client area still gets its frame
// redrawn.
void InvalidateWindowArea(Window* w, const win::RECT* clientRect, bool erase)
{
    if (!w)
        return;
    win::RECT c = ClientRectInWindow(w);
    win::RECT all{0, 0, c.right - c.left, c.bottom - c.top};
    win::RECT r = clientRect ? RectIntersect(*clientRect, all) : all;
    if (!clientRect)
        w->frameDirty = true;
    if (RectEmpty(r))
        return;
    w->update.add(r);
    w->eraseNeeded = w->eraseNeeded || erase;
    Sys().screenDirty = true;
    for (Window* k : w->children) {
        if (!(k->style & win::WS_VISIBLE) || RectEmpty(RectIntersect(r, k->rect)))
            continue;
        win::RECT kc = ClientRectInWindow(k);
        // Turns the overlap from w's client coordinates into the child's. With an overlap from x
        // 20 to 50, a child at left 20 and a client offset of 2, it becomes -2 to 28; the
        // recursive call clips it to start at 0. The child's frame is marked separately, because a
        // call with a rectangle does not do so.
        win::RECT inChild = RectOffset(RectIntersect(r, k->rect), -k->rect.left - kc.left, -k->rect.top - kc.top);
        k->frameDirty = true;
        InvalidateWindowArea(k, &inChild, erase);
    }
}

void RemoveFromZOrder(Window* w)
{
    std::vector<Window*>& v = w->parent ? w->parent->zChildren : Sys().topLevels;
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

namespace {

// The front of the list is the topmost window. A window goes directly behind the one named by the
// handle, or to the front when that one is not in the same list. Placing a window behind itself
// changes nothing.
void PlaceInZOrder(Window* w, win::HWND after)
{
    std::vector<Window*>& v = w->parent ? w->parent->zChildren : Sys().topLevels;
    Window* behind = FromHandle(after);
    if (behind == w)
        return;
    // Taken out before the target position is looked up, as the erase shifts the elements: moving
    // A behind C in A, B, C first leaves B, C and then gives B, C, A.
    RemoveFromZOrder(w);
    if (after == win::HWND_BOTTOM) {
        v.push_back(w);
    } else if (behind && std::find(v.begin(), v.end(), behind) != v.end()) {
        v.insert(std::find(v.begin(), v.end(), behind) + 1, w);
    } else {
        v.insert(v.begin(), w);
    }
}

// A top-level window reaches past the screen by its border on each side, so the border falls
// outside. A border of 4 on an 800 by 600 screen gives (-4, -4, 804, 604). A child fills its
// parent's client area instead.
win::RECT MaximizedRect(const Window* w)
{
    if (w->parent) {
        win::RECT c = ClientRectInWindow(w->parent);
        return {0, 0, c.right - c.left, c.bottom - c.top};
    }
    FrameMetrics m = MetricsOf(w);
    return {-m.border, -m.border, Sys().settings.width + m.border, Sys().settings.height + m.border};
}

// Just a title bar stays: a caption of 18 and borders of 3 make a height of 24. On a screen 600
// high a top-level window then takes 576 to 600 at the left edge.
win::RECT MinimizedRect(const Window* w)
{
    FrameMetrics m = MetricsOf(w->style, w->exStyle, false, false, false);
    int h = m.caption + 2 * m.border;
    if (w->parent)
        return {0, 0, 160, h};
    return {0, Sys().settings.height - h, 160, Sys().settings.height};
}

bool Activatable(const Window* w)
{
    return w && !w->child() && (w->style & win::WS_VISIBLE) && !(w->style & win::WS_DISABLED);
}

// Passes the activation to the frontmost other window that can take it. When none can and the
// excepted window is the active one, the deactivation that ActivateWindow would have sent is done
// here and the focus is cleared.
void ActivateNext(Window* except)
{
    for (Window* t : Sys().topLevels)
        if (t != except && Activatable(t)) {
            ActivateWindow(t, win::WA_ACTIVE);
            return;
        }
    Window* old = Sys().active;
    if (old == except && old) {
        // Cleared before the messages go out, so a handler that asks for the active window already
        // gets none.
        Sys().active = nullptr;
        old->frameDirty = true;
        Send(old, win::WM_NCACTIVATE, win::FALSE, 0);
        Send(old, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
        win::SetFocus(nullptr);
    }
}

} // namespace

// Raises the top-level window that holds w, then tells the old active window and the new one.
// Window procedures run in between and may destroy windows, so the handle is kept and looked up
// again after such calls. A window that is already active is still raised but gets no messages.
void ActivateWindow(Window* w, win::WPARAM how)
{
    WindowSystem& s = Sys();
    if (!w)
        return;
    w = TopLevelOf(w);
    win::HWND hwnd = w->handle();
    // SWP_NOACTIVATE is needed here, as SetWindowPos would otherwise call this function again.
    if (s.topLevels.empty() || s.topLevels.front() != w)
        win::SetWindowPos(hwnd, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    if (!FromHandle(hwnd) || s.active == w)
        return;
    Window* old = s.active;
    s.active = w;
    if (old) {
        old->frameDirty = true;
        Send(old, win::WM_NCACTIVATE, win::FALSE, 0);
        Send(old, win::WM_ACTIVATE, win::WA_INACTIVE, reinterpret_cast<win::LPARAM>(hwnd));
    }
    if (!FromHandle(hwnd))
        return;
    w->frameDirty = true;
    s.screenDirty = true;
    Send(w, win::WM_NCACTIVATE, win::TRUE, 0);
    Send(w, win::WM_ACTIVATE, how, reinterpret_cast<win::LPARAM>(HandleOf(old)));
}

} // namespace platform

namespace win {

using namespace platform;

// The common path for moving, sizing, ordering, showing and hiding; the other placement calls end
// up here. It asks the window first, applies the result, marks what must be repainted, settles the
// activation and reports last. Messages sent on the way may destroy the window, hence the repeated
// handle lookups.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->width();
        wp.cy = w->height();
    }
    // The handler gets the real current values in place of ignored arguments and may change the
    // structure. From here on wp and its flags count, not the parameters.
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!FromHandle(hwnd))
        return FALSE;
    RECT oldRect = w->rect;
    bool wasVisible = ReallyVisible(w);
    int limit = w->child() ? kMaxCoordinate : kMaxTopLevelSize;
    wp.x = std::clamp(wp.x, -kMaxCoordinate, kMaxCoordinate);
    wp.y = std::clamp(wp.y, -kMaxCoordinate, kMaxCoordinate);
    RECT newRect{wp.x, wp.y, wp.x + std::clamp(wp.cx, 0, limit), wp.y + std::clamp(wp.cy, 0, limit)};
    // True only for a real change, so asking for the present position and size does not cause a
    // repaint by itself.
    bool moved = !(wp.flags & SWP_NOMOVE) && (newRect.left != oldRect.left || newRect.top != oldRect.top);
    bool sized = !(wp.flags & SWP_NOSIZE) &&
                 (newRect.right - newRect.left != w->width() || newRect.bottom - newRect.top != w->height());
    if (moved || sized) {
        w->rect = {moved ? newRect.left : oldRect.left, moved ? newRect.top : oldRect.top, 0, 0};
        w->rect.right = w->rect.left + (sized ? newRect.right - newRect.left : oldRect.right - oldRect.left);
        w->rect.bottom = w->rect.top + (sized ? newRect.bottom - newRect.top : oldRect.bottom - oldRect.top);
        // While maximized or minimized, normalRect must keep the place to restore to.
        if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
            w->normalRect = w->rect;
    }
    if (!(wp.flags & SWP_NOZORDER))
        PlaceInZOrder(w, wp.hwndInsertAfter);
    if (wp.flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    if (sized && !w->child())
        w->store.resize(w->width(), w->height(), 0);
    MarkGeometryChanged();

    bool visible = ReallyVisible(w);
    // The area the window leaves or uncovers belongs to the parent. oldRect is already in the
    // parent's client coordinates, so it can be passed on as it is.
    if (w->parent && (moved || sized || visible != wasVisible || !(wp.flags & SWP_NOZORDER)))
        InvalidateWindowArea(w->parent, &oldRect, true);
    // A child is repainted when it moves or changes its z-order. A top-level window that just
    // moves has only its frame marked.
    if (visible && (sized || visible != wasVisible || (wp.flags & SWP_FRAMECHANGED) ||
                    (w->parent && (moved || !(wp.flags & SWP_NOZORDER))))) {
        InvalidateWindowArea(w, nullptr, true);
    } else if (visible && moved && !w->parent) {
        w->frameDirty = true;
    }
    if (wp.flags & SWP_FRAMECHANGED)
        w->frameDirty = true;

    if (!w->child() && visible && !(wp.flags & SWP_NOACTIVATE))
        ActivateWindow(w, WA_ACTIVE);
    if (!FromHandle(hwnd))
        return TRUE;
    // Hiding the active window must not leave it active, so the activation moves on.
    if (!visible && wasVisible && !w->child() && Sys().active == w)
        ActivateNext(w);
    if (!FromHandle(hwnd))
        return TRUE;
    // The final message reports the outcome: a move or size that changed nothing is flagged as not
    // done, and the rectangle is the one after clamping.
    wp.flags |= (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = w->width();
    wp.cy = w->height();
    Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE, a visible top-level window is activated as well as raised.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Sets the state bits and picks the target rectangle, then leaves the rest to SetWindowPos. The
// result tells whether the window's own WS_VISIBLE bit was set before, whatever its ancestors
// show.
BOOL ShowWindow(HWND hwnd, int command)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        Send(w, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return wasVisible;
    }
    bool activate = !(command == SW_SHOWNA || command == SW_SHOWNOACTIVATE || command == SW_SHOWMINNOACTIVE);
    RECT target = w->rect;
    bool place = false;
    DWORD state = w->style & (WS_MAXIMIZE | WS_MINIMIZE);
    switch (command) {
    case SW_SHOWMAXIMIZED:
        // normalRect is saved only from the normal state. Going from minimized to maximized keeps
        // the older rectangle, as the present one is just the minimized strip.
        if (!(w->style & WS_MAXIMIZE)) {
            if (!state)
                w->normalRect = w->rect;
            w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            target = MaximizedRect(w);
            place = true;
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (!(w->style & WS_MINIMIZE)) {
            if (!state)
                w->normalRect = w->rect;
            w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            target = MinimizedRect(w);
            place = true;
        }
        if (command == SW_MINIMIZE)
            activate = false;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        if (state) {
            w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
            target = w->normalRect;
            place = true;
        }
        break;
    default: break;
    }
    if (!wasVisible)
        Send(w, WM_SHOWWINDOW, TRUE, 0);
    if (!FromHandle(hwnd))
        return wasVisible;
    UINT flags = SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE) | SWP_FRAMECHANGED;
    if (!place)
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    // Raising goes with activation; a child keeps its place among its siblings.
    if (!activate || w->child())
        flags |= SWP_NOZORDER;
    // Must be worked out before SetWindowPos changes the rectangle it compares with.
    bool sameSize = target.right - target.left == w->width() && target.bottom - target.top == w->height();
    SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
    if (place && sameSize && (w = FromHandle(hwnd)) != nullptr) {
        // The size message tells the new state also when the size stayed.
        RECT c = ClientRectInWindow(w);
        WPARAM kind = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
        Send(w, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && ReallyVisible(w);
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p)
{
    Window* w = FromHandle(hwnd);
    if (!w || !p)
        return FALSE;
    p->length = sizeof *p;
    p->flags = 0;
    // The state bits come before visibility, so a hidden maximized window still reports
    // SW_SHOWMAXIMIZED.
    p->showCmd = (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                 : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                 : (w->style & WS_VISIBLE) ? SW_SHOWNORMAL
                                           : SW_HIDE;
    p->ptMinPosition = {-1, -1};
    p->ptMaxPosition = {-1, -1};
    p->rcNormalPosition = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? w->normalRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p)
{
    Window* w = FromHandle(hwnd);
    if (!w || !p)
        return FALSE;
    const RECT& r = p->rcNormalPosition;
    // A maximized or minimized window does not move now; the rectangle is stored for the next
    // restore, which may be the ShowWindow call below.
    if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        w->normalRect = r;
    } else {
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!FromHandle(hwnd))
        return FALSE;
    ShowWindow(hwnd, static_cast<int>(p->showCmd));
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = FromHandle(hwnd);
    if (!w || !rect)
        return FALSE;
    Window* top = TopLevelOf(w);
    POINT o = WindowOriginInTop(w);
    *rect = {top->rect.left + o.x, top->rect.top + o.y, top->rect.left + o.x + w->width(),
             top->rect.top + o.y + w->height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* w = FromHandle(hwnd);
    if (!w || !rect)
        return FALSE;
    RECT c = ClientRectInWindow(w);
    *rect = {0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* w = FromHandle(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    Window* w = FromHandle(hwnd);
    if (!w || !point)
        return FALSE;
    POINT o = ClientOriginOnScreen(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A null window stands for the screen, with origin (0, 0). From a client origin of (100, 50) to
// one of (30, 20), each point gets (70, 30) added. The result packs the same offsets, x in the low
// word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    if (from)
        ClientToScreen(from, &a);
    if (to)
        ClientToScreen(to, &b);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return MAKELPARAM(a.x - b.x, a.y - b.y);
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = HandleOf(Sys().active);
    Window* w = FromHandle(hwnd);
    if (w && !w->child())
        ActivateWindow(w, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() { return HandleOf(Sys().active); }
// The second test covers the case where no window was active before: the old handle is null
// although the activation worked.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == hwnd; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetFocus(HWND hwnd)
{
    WindowSystem& s = Sys();
    Window* w = FromHandle(hwnd);
    if (hwnd && (!w || (w->style & WS_DISABLED)))
        return nullptr;
    Window* old = s.focus;
    if (old == w)
        return HandleOf(old);
    // Focus belongs in the active top-level window, so that one is activated first. Its handlers
    // may set this focus themselves or destroy the window, and either ends the call.
    if (w && TopLevelOf(w) != s.active) {
        ActivateWindow(w, WA_ACTIVE);
        if (!FromHandle(hwnd) || s.focus == w)
            return HandleOf(old);
    }
    HWND oldHandle = HandleOf(old);
    // Stored before the messages: if the WM_KILLFOCUS handler moves the focus elsewhere, the test
    // below drops the outdated WM_SETFOCUS.
    s.focus = w;
    if (old && FromHandle(oldHandle))
        Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (w && FromHandle(hwnd) && s.focus == w)
        Send(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldHandle), 0);
    return oldHandle;
}

HWND GetFocus() { return HandleOf(Sys().focus); }

HWND SetCapture(HWND hwnd)
{
    WindowSystem& s = Sys();
    Window* old = s.capture;
    Window* w = FromHandle(hwnd);
    s.capture = w;
    // The new capture is already stored when the old window is told; capturing the same window
    // again sends nothing.
    if (old && old != w)
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return HandleOf(old);
}

HWND GetCapture() { return HandleOf(Sys().capture); }

BOOL ReleaseCapture()
{
    WindowSystem& s = Sys();
    Window* old = s.capture;
    s.capture = nullptr;
    if (old)
        Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable == !wasDisabled)
        return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // Walks up from the focus window, so the focus is also dropped when it sits in a
        // descendant of the disabled window.
        for (Window* f = Sys().focus; f; f = f->parent)
            if (f == w) {
                SetFocus(nullptr);
                break;
            }
        if (Sys().capture == w)
            ReleaseCapture();
    }
    if (FromHandle(hwnd))
        Send(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// Looks at the window's own bit only; a disabled ancestor does not count.
BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // A null handle invalidates each top-level window as a whole and ignores the rectangle.
    if (!hwnd) {
        for (Window* t : Sys().topLevels)
            InvalidateWindowArea(t, nullptr, erase);
        return TRUE;
    }
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    InvalidateWindowArea(w, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        w->update.subtract(*rect);
    else
        w->update.clear();
    // With nothing left to paint, a pending erase request lapses too.
    if (w->update.empty())
        w->eraseNeeded = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    if (!w->update.empty() && ReallyVisible(w))
        Send(w, WM_PAINT, 0, 0);
    // Collected after the window has painted, and as handles, because painting may create or
    // destroy children. The window is painted before its children.
    std::vector<HWND> kids;
    if ((w = FromHandle(hwnd)) != nullptr)
        for (Window* c : w->children)
            kids.push_back(c->handle());
    for (HWND k : kids)
        UpdateWindow(k);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->update.bounds();
    return !w->update.empty();
}

} // namespace win
