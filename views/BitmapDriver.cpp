/*
 * Draws views into off-screen bitmaps: three layers, each with its own memory DC and colour, and a
 * composite in which they are merged. Drawing calls get their layer from Prepare and change only
 * that layer's bitmap; the screen changes when BitmapShowTo merges the layers and copies the
 * result out. The driver table hands these functions to callers, and each view finds its bitmaps
 * through driverData. View memory comes from one pool, and a count of open views is kept until
 * BitmapDriverExit.
 */
#include "views/BitmapDriver.h"

#include "model/Services.h"
#include "views/DiagView.h"

namespace views {

namespace {

// The driver's own pool: its views and their buffers.
model::Pool gBitmapPool;

constexpr win::COLORREF kColours[3] = {win::RGB(0x10, 0x10, 0x80), win::RGB(0x99, 0x99, 0x99),
                                       win::RGB(0xF0, 0x10, 0x40)};
constexpr win::COLORREF kWhite = win::RGB(0xFF, 0xFF, 0xFF);

int32_t gOpenViews = 0;

BitmapView* Data(ViewInfo* view) { return static_cast<BitmapView*>(view->driverData); }

// Returns false at the first handle that cannot be made and leaves the others in the layer, so the
// caller must still pass it to FreeLayer.
bool MakeLayer(BitmapLayer* l, win::HDC screen, int32_t width, int32_t height, win::COLORREF colour, bool composite)
{
    l->dc = win::CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    l->bitmap = win::CreateCompatibleBitmap(screen, width, height);
    if (!l->dc || !l->bitmap)
        return false;
    l->previousBitmap = win::SelectObject(l->dc, l->bitmap);
    l->previousFont = win::SelectObject(l->dc, win::GetStockObject(win::ANSI_VAR_FONT));
    win::SetBkColor(l->dc, kWhite);
    win::SetBkMode(l->dc, composite ? win::TRANSPARENT : win::OPAQUE);
    win::SetTextColor(l->dc, colour);
    // White is the neutral value of the merge in BitmapShowTo, so an undrawn layer hides nothing.
    win::PatBlt(l->dc, 0, 0, width, height, win::WHITENESS);
    if (!composite) {
        l->pen = win::CreatePen(win::PS_SOLID, 1, colour);
        l->penStyle = win::PS_SOLID;
        if (!l->pen)
            return false;
        l->previousPen = win::SelectObject(l->dc, l->pen);
    }
    return true;
}

// The original objects go back first, since GDI does not delete a pen or bitmap still selected
// into a DC. Null handles are skipped, which covers the composite (no pen) and half-made layers.
void FreeLayer(BitmapLayer* l)
{
    if (l->dc) {
        if (l->previousPen)
            win::SelectObject(l->dc, l->previousPen);
        if (l->previousFont)
            win::SelectObject(l->dc, l->previousFont);
        if (l->previousBitmap)
            win::SelectObject(l->dc, l->previousBitmap);
        win::DeleteDC(l->dc);
    }
    if (l->pen)
        win::DeleteObject(l->pen);
    if (l->bitmap)
        win::DeleteObject(l->bitmap);
    *l = {};
}

// The layer of code with its pen re-made for the style and the mix mode set;
// null for codes outside layers 0..2.
BitmapLayer* Prepare(ViewInfo* view, int32_t code, bool text)
{
    const int32_t layer = code & kDrawLayerMask;
    if (layer > 2)
        return nullptr;
    BitmapLayer* l = &Data(view)->layers[layer];
    // Text ignores the dotted flag, so it does not cause a pen change.
    const int32_t style = (!text && (code & kDrawDotted)) ? win::PS_DOT : win::PS_SOLID;
    if (style != l->penStyle) {
        win::HPEN pen = win::CreatePen(style, 1, view->layerColour[layer]);
        // If no pen could be made, the old pen and penStyle stay and drawing goes on in the old
        // style; the next call tries again.
        if (pen) {
            win::SelectObject(l->dc, pen);
            win::DeleteObject(l->pen);
            l->pen = pen;
            l->penStyle = style;
        }
    }
    win::SetROP2(l->dc, (code & kDrawXor) ? win::R2_XORPEN : win::R2_COPYPEN);
    return l;
}

} // namespace

void BitmapFreeView(ViewInfo* view)
{
    BitmapView* b = Data(view);
    for (BitmapLayer& l : b->layers)
        FreeLayer(&l);
    FreeLayer(&b->composite);
    model::Pool* pool = &gBitmapPool;
    model::MemFree(pool, b);
    model::MemFree(pool, view);
    if (gOpenViews > 0)
        --gOpenViews;
}

namespace {

// Bit i of mask clears layer i: mask 5 clears layers 0 and 2.
void Clear(ViewInfo* view, int32_t mask)
{
    for (int i = 0; i < 3; ++i)
        if (mask & (1 << i))
            win::PatBlt(Data(view)->layers[i].dc, 0, 0, view->width, view->height, win::WHITENESS);
}

void Show(ViewInfo* view)
{
    if (!view->window)
        return;
    win::HDC dc = win::GetDC(view->window);
    BitmapShowTo(view, dc);
    win::ReleaseDC(view->window, dc);
}

void Point(ViewInfo* view, int32_t x, int32_t y, int32_t code)
{
    BitmapLayer* l = Prepare(view, code, false);
    if (!l)
        return;
    const win::COLORREF colour = view->layerColour[code & kDrawLayerMask];
    // SetPixel ignores the mix mode; an exclusive-or point is toggled by hand
    // so that drawing it twice restores the layer, as for lines.
    if (code & kDrawXor)
        win::SetPixel(l->dc, x, y, win::GetPixel(l->dc, x, y) ^ colour);
    else
        win::SetPixel(l->dc, x, y, colour);
}

void Line(ViewInfo* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t code)
{
    if (BitmapLayer* l = Prepare(view, code, false)) {
        win::MoveToEx(l->dc, x0, y0, nullptr);
        win::LineTo(l->dc, x1, y1);
    }
}

void Text(ViewInfo* view, int32_t x, int32_t y, const char* text, int32_t code)
{
    BitmapLayer* l = Prepare(view, code, true);
    if (!l || !text)
        return;
    int length = 0;
    while (text[length])
        ++length;
    // Only the glyph strokes are drawn, not a white box behind them. OPAQUE is put back because it
    // also governs how the gaps of dotted lines are filled.
    win::SetBkMode(l->dc, win::TRANSPARENT);
    win::TextOutA(l->dc, x, y, text, length);
    win::SetBkMode(l->dc, win::OPAQUE);
}

void Object(ViewInfo* view, model::Wire* wire, int32_t code)
{
    BitmapLayer* l = Prepare(view, code, false);
    if (!l || !wire->segments)
        return;
    for (int32_t i = 0; i < wire->segmentCount; ++i) {
        // Four numbers per segment, x0 y0 x1 y1: segment 2 starts at index 8. Segments need not
        // join up.
        const int16_t* s = wire->segments + 4 * i;
        win::MoveToEx(l->dc, s[0], s[1], nullptr);
        win::LineTo(l->dc, s[2], s[3]);
    }
}

void Paint(void* view, win::HDC dc) { BitmapShowTo(static_cast<ViewInfo*>(view), dc); }

ViewInfo* OpenOnDiag(diag::DisplayInfo* owner, diag::DiagInfo* diag)
{
    return OpenInDiag(owner, diag, kBitmapWidthMultiple, BitmapOpenView, Paint);
}

void CloseOnDiag(ViewInfo* view)
{
    // Detach comes first, while the view's memory is still valid.
    DetachView(view);
    BitmapFreeView(view);
}

} // namespace

const ViewDriver kBitmapViewDriver = {CloseOnDiag, OpenOnDiag, Clear, Show, Point, Line, Text, Object};

ViewInfo* BitmapOpenView(int32_t originX, int32_t originY, int32_t width, int32_t height,
                         win::HWND window)
{
    model::Pool* pool = &gBitmapPool;
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* view = static_cast<ViewInfo*>(model::MemAlloc(pool, sizeof(ViewInfo)));
    auto* b = static_cast<BitmapView*>(model::MemAlloc(pool, sizeof(BitmapView)));
    if (!view || !b) {
        model::MemFree(pool, view);
        model::MemFree(pool, b);
        return nullptr;
    }
    view->window = window;
    view->driverData = b;
    win::HDC screen = win::GetDC(nullptr);
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        ok = ok && MakeLayer(&b->layers[i], screen, width, height, kColours[i], false);
    ok = ok && MakeLayer(&b->composite, screen, width, height, kWhite, true);
    win::ReleaseDC(nullptr, screen);
    view->driver = &kBitmapViewDriver;
    SetViewport(&view->viewport, width, height);
    for (int i = 0; i < 3; ++i)
        view->layerColour[i] = kColours[i];
    view->background = kWhite;
    view->originX = originX;
    view->originY = originY;
    view->width = width;
    view->height = height;
    // Counted before the failure check because BitmapFreeView counts down again.
    ++gOpenViews;
    if (!ok) {
        BitmapFreeView(view);
        return nullptr;
    }
    return view;
}

// The result is layer2 AND NOT (layer1 XOR layer0). Where all are white, the XOR gives 0 and white
// remains. Ink 0x101080 on layer 0 alone gives 0xEFEF7F, inverted back to 0x101080. Layer 2 ink
// shows unchanged over white. The order of the three blits matters.
void BitmapShowTo(ViewInfo* view, win::HDC dc)
{
    BitmapView* b = Data(view);
    const int32_t w = view->width, h = view->height;
    win::HDC c = b->composite.dc;
    win::BitBlt(c, 0, 0, w, h, b->layers[1].dc, 0, 0, win::SRCCOPY);
    win::BitBlt(c, 0, 0, w, h, b->layers[0].dc, 0, 0, win::SRCINVERT);
    win::BitBlt(c, 0, 0, w, h, b->layers[2].dc, 0, 0, win::SRCERASE);
    win::BitBlt(dc, view->originX, view->originY, w, h, c, 0, 0, win::SRCCOPY);
}

int32_t BitmapOpenViews() { return gOpenViews; }

// Beeps if views are still open. No ViewInfo from this driver may be used afterwards.
void BitmapDriverExit()
{
    if (gOpenViews > 0)
        model::Beep();
    gOpenViews = 0;
    model::MemFreeAll(&gBitmapPool);
}

} // namespace views
