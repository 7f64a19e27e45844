#include "views/ViewDriver.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/Window.h"
#include "views/BitmapDriver.h"
#include "views/DiagView.h"
#include "views/NibbleDriver.h"

namespace views {

ViewRect ViewRectangle(int32_t clientWidth, int32_t clientTop, int32_t clientBottom, int32_t controlsBottom,
                       int32_t widthMultiple)
{
    ViewRect r;
    r.width = clientWidth - clientWidth % widthMultiple;
    // The origin centres the cut: half the width, modulo half the multiple.
    r.x = (clientWidth >> 1) & (widthMultiple / 2 - 1);
    r.y = controlsBottom;
    r.height = clientBottom - controlsBottom - clientTop;
    if (r.height < 0)
        r.height = 0;
    return r;
}

namespace {

struct DriverChoice {
    const ViewDriver* driver;
    int32_t widthMultiple;
    ViewInfo* (*open)(int32_t x, int32_t y, int32_t width, int32_t height, win::HWND window);
    void (*free)(ViewInfo* view);
};
const DriverChoice kDrivers[] = {{&kNibbleViewDriver, kNibbleWidthMultiple, NibbleOpenView, NibbleFreeView},
                               {&kBitmapViewDriver, kBitmapWidthMultiple, BitmapOpenView, BitmapFreeView}};
const DriverChoice* gChosen = nullptr;
bool gExitRegistered = false;

// The exit handler, then open with the chosen driver or else with each in
// turn, keeping the first that opens; then the focus, which a toolkit dialog
// keeps for the view attached to it by now.
template <typename Open>
ViewInfo* OpenWithDriver(win::HWND window, Open open)
{
    if (!gExitRegistered) {
        std::atexit(BitmapDriverExit);
        gExitRegistered = true;
    }
    ViewInfo* view = nullptr;
    for (const DriverChoice& d : kDrivers) {
        if (gChosen && gChosen != &d)
            continue;
        if ((view = open(d))) {
            gChosen = &d;
            break;
        }
    }
    if (window)
        win::SetFocus(window);
    return view;
}

} // namespace

ViewInfo* OpenViewAt(win::HWND window, int32_t clientWidth, int32_t clientTop, int32_t clientBottom,
                     int32_t controlsBottom)
{
    return OpenWithDriver(window, [&](const DriverChoice& d) {
        const ViewRect r = ViewRectangle(clientWidth, clientTop, clientBottom, controlsBottom, d.widthMultiple);
        return d.open(r.x, r.y, r.width, r.height, window);
    });
}

void ResizeView(ViewInfo* view)
{
    const DriverChoice* d = nullptr;
    for (const DriverChoice& c : kDrivers)
        if (view && c.driver == view->driver)
            d = &c;
    if (!d || !view->diag)
        return;
    const ViewRect r = DiagViewRect(view->diag, d->widthMultiple);
    if (r.x == view->originX && r.y == view->originY && r.width == view->width && r.height == view->height)
        return;
    ViewInfo* fresh = d->open(r.x, r.y, r.width, r.height, view->window);
    if (!fresh)
        return;
    // The caller's record takes the new layers; the old ones leave with the other record.
    const ViewInfo old = *view;
    *view = *fresh;
    view->diag = old.diag;
    view->owner = old.owner;
    view->resized = 1;
    *fresh = old;
    d->free(fresh);
}

void CloseViewSaving(ViewInfo* view, int32_t savedRect[4])
{
    if (!view)
        return;
    if (savedRect)
        SaveWindowRect(view->window, savedRect);
    view->driver->CloseView(view);
}

ViewInfo* OpenView(diag::DisplayInfo* owner, diag::DiagInfo* diag)
{
    if (!diag || !diag->window)
        return nullptr;
    return OpenWithDriver(diag->window, [&](const DriverChoice& d) { return d.driver->OpenView(owner, diag); });
}

void CloseView(ViewInfo* view)
{
    if (view)
        view->driver->CloseView(view);
}

const ViewDriver* ChosenViewDriver() { return gChosen ? gChosen->driver : nullptr; }

void ClearView(ViewInfo* view, int32_t mask) { view->driver->ClearView(view, mask & kDrawLayerMask); }

void ShowView(ViewInfo* view) { view->driver->ShowView(view); }

void DrawPoint(ViewInfo* view, int32_t x, int32_t y, int32_t code)
{
    if (x >= 0 && y >= 0 && x < view->width && y < view->height)
        view->driver->DrawPoint(view, x, y, code);
}

void DrawLine(ViewInfo* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t code)
{
    int64_t a = x0, b = y0, c = x1, d = y1;
    if (ClipSegment(&a, &b, &c, &d, view->width, view->height))
        view->driver->DrawLine(view, static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c),
                               static_cast<int32_t>(d), code);
}

void DrawViewText(ViewInfo* view, int32_t x, int32_t y, const char* text, int32_t code)
{
    view->driver->DrawViewText(view, x, y, text, code);
}

namespace {

// False for a wire already drawn; else the wire is clipped (if it is not yet)
// and marked drawn, to be drawn by the caller.
bool TakeToDraw(ViewInfo* view, model::Wire* wire)
{
    if (!wire || (wire->flags & model::kWireDrawn))
        return false;
    if (!(wire->flags & model::kWireClipped))
        ClipWireSegments(wire, &view->viewport);
    wire->flags |= model::kWireDrawn;
    return true;
}

} // namespace

void DrawObject(ViewInfo* view, model::Wire* wire, int32_t code)
{
    if (TakeToDraw(view, wire))
        view->driver->DrawObject(view, wire, code);
}

void DrawMarker(ViewInfo* view, int32_t x, int32_t y, int32_t code)
{
    // Editors draw tens of thousands of handles a frame: the nibble driver
    // fills the square in one go, the same pixels as point by point.
    if (NibbleBuffer* buffer = NibbleViewBuffer(view)) {
        NibbleSquare(buffer, x, y, kMarkerRadius, code);
        return;
    }
    for (int32_t dy = -kMarkerRadius; dy <= kMarkerRadius; ++dy)
        for (int32_t dx = -kMarkerRadius; dx <= kMarkerRadius; ++dx)
            DrawPoint(view, x + dx, y + dy, code);
}

void DrawCorner(ViewInfo* view, const int32_t a[2], const int32_t b[2], int32_t code)
{
    if ((code & kDrawXor) && !(code & kDrawDotted)) {
        // Toggled pixel by pixel, each pixel of the outline once: sides drawn as
        // lines would toggle the corners they share twice where a driver's lines
        // include both end points.
        const int32_t x0 = std::min(a[0], b[0]), x1 = std::max(a[0], b[0]);
        const int32_t y0 = std::min(a[1], b[1]), y1 = std::max(a[1], b[1]);
        for (int32_t x = x0; x <= x1; ++x) {
            DrawPoint(view, x, y0, code);
            if (y1 != y0)
                DrawPoint(view, x, y1, code);
        }
        for (int32_t y = y0 + 1; y < y1; ++y) {
            DrawPoint(view, x0, y, code);
            if (x1 != x0)
                DrawPoint(view, x1, y, code);
        }
        return;
    }
    if (a[0] == b[0] || a[1] == b[1]) {
        DrawLine(view, a[0], a[1], b[0], b[1], code);
        return;
    }
    DrawLine(view, a[0], a[1], b[0], a[1], code);
    DrawLine(view, b[0], a[1], b[0], b[1], code);
    DrawLine(view, b[0], b[1], a[0], b[1], code);
    DrawLine(view, a[0], b[1], a[0], a[1], code);
}

int ViewClamp(const ViewInfo* view, const int32_t point[2], int32_t out[2])
{
    if (!view) {
        out[0] = out[1] = 0;
        return 0;
    }
    const int32_t limit[2] = {view->width - 1, view->height - 1};
    const int32_t origin[2] = {view->originX, view->originY};
    for (int i = 0; i < 2; ++i) {
        int64_t v = int64_t{point[i]} - origin[i];
        v = v > limit[i] ? limit[i] : v;
        out[i] = static_cast<int32_t>(v < 0 ? 0 : v);
    }
    return 1;
}

void PixelToView(const ViewInfo* view, const int32_t pixel[2], float out[2])
{
    const int32_t w = view->width > 1 ? view->width - 1 : 1;
    const int32_t h = view->height > 1 ? view->height - 1 : 1;
    out[0] = static_cast<float>(static_cast<double>(pixel[0]) / w);
    out[1] = static_cast<float>(static_cast<double>(pixel[1]) / h);
}

double ProjectPoint(const ViewInfo* view, int32_t out[2], const float world[3])
{
    float q[3];
    WorldToView(world, q);
    ViewPointPixel(view, q, out);
    return q[2];
}


int InView(const ViewInfo* view, const int32_t point[2])
{
    return view && point[0] >= view->originX && point[0] < int64_t{view->originX} + view->width &&
                   point[1] >= view->originY && point[1] < int64_t{view->originY} + view->height
               ? 1
               : 0;
}

namespace {

// The tree's wires in drawing order: each object's shapes, its own wire, then
// its sub-objects.
template <typename F>
void ForEachTreeWire(model::ObjectNode* first, F&& f)
{
    for (model::ObjectNode* o = first; o; o = static_cast<model::ObjectNode*>(o->next.get())) {
        for (model::Node* n = o->shapes.first; n; n = n->next)
            f(static_cast<model::ShapeNode*>(n)->wire);
        f(o->wire.get());
        ForEachTreeWire(static_cast<model::ObjectNode*>(o->subObjects.first.get()), f);
    }
}

} // namespace

void DrawHierarchy(ViewInfo* view, model::ObjectNode* first, int32_t code)
{
    const bool byMark = (code & kDrawLayerMask) <= 1;
    auto codeOf = [&](const model::Wire* w) { return byMark ? ((w->flags & model::kWireMarked) ? 0 : 1) : code; };
    NibbleBuffer* const buffer = NibbleViewBuffer(view);
    if (!buffer) {
        ForEachTreeWire(first, [&](model::Wire* w) {
            if (w)
                DrawObject(view, w, codeOf(w));
        });
        return;
    }
    // A nibble view takes the tree's wires in one go, so that a world's worth
    // of segments is drawn on every core.
    std::vector<NibbleSegmentList> lists;
    ForEachTreeWire(first, [&](model::Wire* w) {
        if (TakeToDraw(view, w))
            lists.push_back({w->segments, w->segmentCount, codeOf(w)});
    });
    NibbleSegmentLists(buffer, lists.data(), lists.size());
}

} // namespace views
