// Device contexts (window, paint and memory DCs), GDI objects, stock objects
// and system colours.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/Window.h"
#include "platform/WindowState.h"

namespace platform {
namespace {

// The live GDI objects and DCs. Handles are plain pointers, and one counts as valid while its
// address is in these sets. The check does not read through the pointer, so it also works for a
// handle that was already freed.
struct GdiTables {
    std::unordered_set<win::GdiObject*> objects;
    std::unordered_set<win::DeviceContext*> dcs;
};

GdiTables& Tables()
{
    // The tables are allocated once and not destroyed, so handles can still be checked while
    // static objects are torn down at exit.
    static GdiTables* t = new GdiTables;
    return *t;
}

// The stock flag makes DeleteObject report success without freeing, so a shared object survives
// callers that delete what they were given.
template <typename T>
T* MakeStock(win::UINT type)
{
    T* o = new T;
    o->type = type;
    o->stock = true;
    Tables().objects.insert(o);
    return o;
}

// The 1x1 monochrome bitmap that a new memory DC starts with. It is shared by all of them, which
// works because SelectObject exempts stock bitmaps from the rule of one DC per bitmap.
win::HBITMAP DefaultBitmap()
{
    static win::HBITMAP b = [] {
        auto* bm = MakeStock<win::BitmapObject>(win::OBJ_BITMAP);
        bm->bitsPerPixel = 1;
        bm->surface.resize(1, 1, 0xFFFFFF);
        return bm;
    }();
    return b;
}

// Indexed by the COLOR_ constants, so the order must not change. Entry 15, COLOR_BTNFACE, is the
// light grey behind dialogs.
const win::COLORREF kSystemColors[win::kSystemColorCount] = {
    win::RGB(192, 192, 192), win::RGB(0, 128, 128),   win::RGB(0, 0, 128),     win::RGB(128, 128, 128),
    win::RGB(192, 192, 192), win::RGB(255, 255, 255), win::RGB(0, 0, 0),       win::RGB(0, 0, 0),
    win::RGB(0, 0, 0),       win::RGB(255, 255, 255), win::RGB(192, 192, 192), win::RGB(192, 192, 192),
    win::RGB(128, 128, 128), win::RGB(0, 0, 128),     win::RGB(255, 255, 255), win::RGB(192, 192, 192),
    win::RGB(128, 128, 128), win::RGB(128, 128, 128), win::RGB(0, 0, 0),       win::RGB(192, 192, 192),
    win::RGB(255, 255, 255), win::RGB(0, 0, 0),       win::RGB(223, 223, 223), win::RGB(0, 0, 0),
    win::RGB(255, 255, 225)};

// Makes a window DC, a screen DC when window is 0, or a memory DC. The window is kept as its
// handle value and not as a Window pointer, so PrepareDC can look it up each time and notice that
// it has gone.
win::HDC NewDC(bool memory, uintptr_t window)
{
    auto* dc = new win::DeviceContext;
    dc->memory = memory;
    dc->window = window;
    dc->pen = static_cast<win::HPEN>(win::GetStockObject(win::BLACK_PEN));
    dc->brush = static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH));
    dc->font = static_cast<win::HFONT>(win::GetStockObject(win::SYSTEM_FONT));
    dc->palette = static_cast<win::HPALETTE>(win::GetStockObject(win::DEFAULT_PALETTE));
    if (memory) {
        // With a bitmap selected from the start, PrepareDC can use dc->bitmap of a memory DC
        // without a null check.
        dc->bitmap = DefaultBitmap();
        dc->bitmap->selections++;
    }
    Tables().dcs.insert(dc);
    return dc;
}

// Gives back the selections that the DC holds, since DeleteObject refuses an object whose count is
// above zero. The bitmap's selectedIn is cleared too; otherwise no other DC could select that
// bitmap.
void FreeDC(win::HDC dc)
{
    for (win::HGDIOBJ o : {static_cast<win::HGDIOBJ>(dc->pen), static_cast<win::HGDIOBJ>(dc->brush),
                           static_cast<win::HGDIOBJ>(dc->font), static_cast<win::HGDIOBJ>(dc->palette),
                           static_cast<win::HGDIOBJ>(dc->bitmap)})
        if (o && ValidObject(o))
            o->selections--;
    if (dc->bitmap && ValidObject(dc->bitmap) && dc->bitmap->selectedIn == dc)
        dc->bitmap->selectedIn = nullptr;
    Tables().dcs.erase(dc);
    delete dc;
}

// Weighted brightness from 0 to 255 of a pixel with red in bits 16 to 23. The weights add up to
// 100, so white gives 255, pure green 150 and pure red 76.
uint32_t Luminance(uint32_t p)
{
    return (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
}

} // namespace

bool ValidDC(win::HDC dc) { return dc && Tables().dcs.count(dc); }
bool ValidObject(win::HGDIOBJ o) { return o && Tables().objects.count(o); }
void TrackObject(win::GdiObject* o) { Tables().objects.insert(o); }

// Brings target, origin and clip up to date before drawing. False means that there is nothing to
// draw on: a bad DC, a window that is gone or an empty visible area. Memory and screen DCs that
// are valid give true.
bool PrepareDC(win::HDC dc)
{
    if (!ValidDC(dc))
        return false;
    if (dc->memory) {
        // A bitmap never changes size: the clip is made again only when another
        // bitmap is selected or the viewport moves.
        if (dc->target != &dc->bitmap->surface || dc->geometry == 0) {
            // For a memory DC geometry is a mere flag: 0 means that the cached values are stale, 1
            // that they fit the selected bitmap.
            dc->target = &dc->bitmap->surface;
            dc->monochrome = dc->bitmap->bitsPerPixel == 1;
            dc->originX = dc->viewportX;
            dc->originY = dc->viewportY;
            dc->clip = Region(dc->target->bounds());
            dc->geometry = 1;
        }
        return true;
    }
    if (!dc->window) {
        dc->target = &Sys().screen;
        dc->originX = dc->viewportX;
        dc->originY = dc->viewportY;
        dc->clip = Region(dc->target->bounds());
        return true;
    }
    Window* w = FromHandle(reinterpret_cast<win::HWND>(dc->window));
    if (!w) {
        // The surface belonged to a window that no longer exists, so the cached pointer is dropped
        // with it.
        dc->target = nullptr;
        return false;
    }
    // A window DC keeps its values until the global geometry number differs from the one it was
    // prepared for, or until SetViewportOrgEx resets its own number to 0.
    if (dc->geometry != Sys().geometry || !dc->target) {
        Window* top = TopLevelOf(w);
        win::POINT o = WindowOriginInTop(w);
        win::RECT c = ClientRectInWindow(w);
        // A child has no surface of its own here: it draws into the store of its top-level window.
        // Origin and clip are therefore in that window's coordinates.
        dc->target = &top->store;
        int cx = dc->wholeWindow ? 0 : c.left, cy = dc->wholeWindow ? 0 : c.top;
        dc->clip = VisibleClientRegion(w, !dc->wholeWindow);
        if (dc->paint) {
            // The saved update region is in client coordinates. For a child at (10, 20) whose
            // client area starts at (2, 22), a rectangle from (0, 0) moves to (12, 42) before it
            // limits the clip.
            Region update = dc->paintRegion;
            update.offset(o.x + c.left, o.y + c.top);
            dc->clip.intersect(update);
        }
        // The viewport shifts the drawing origin but not the clip, which stays tied to the visible
        // area.
        dc->originX = o.x + cx + dc->viewportX;
        dc->originY = o.y + cy + dc->viewportY;
        dc->geometry = Sys().geometry;
    }
    Sys().screenDirty = true;
    return !dc->clip.empty();
}

uint32_t DevicePixel(win::HDC dc, win::COLORREF color)
{
    uint32_t p = PixelFromColorRef(color & 0xFFFFFF);
    if (!dc->monochrome)
        return p;
    // On a monochrome target the DC's background colour becomes white whatever its brightness, and
    // other colours are split at 128. Pure red, at 76, turns black unless it is the background
    // colour.
    return ((color & 0xFFFFFF) == (dc->bkColor & 0xFFFFFF) || Luminance(p) >= 128) ? 0xFFFFFF : 0;
}

// The rectangle and the clip must both be in surface coordinates. Cutting to the surface bounds
// keeps the row writes inside the pixel memory.
void FillOn(Surface& s, const Region& clip, const win::RECT& r, uint32_t pixel)
{
    for (const win::RECT& c : clip.rects()) {
        win::RECT i = RectIntersect(RectIntersect(c, r), s.bounds());
        for (int y = i.top; y < i.bottom; ++y)
            std::fill(s.row(y) + i.left, s.row(y) + i.right, pixel);
    }
}

} // namespace platform

namespace win {

using namespace platform;

// Null stands for the whole screen, while a handle that is not null but unknown fails. Each call
// makes a new DC, so each needs its own ReleaseDC.
HDC GetDC(HWND hwnd)
{
    if (hwnd && !FromHandle(hwnd))
        return nullptr;
    return NewDC(false, reinterpret_cast<uintptr_t>(hwnd));
}

int ReleaseDC(HWND, HDC dc)
{
    // Memory DCs are refused here; they are freed with DeleteDC.
    if (!ValidDC(dc) || dc->memory)
        return 0;
    FreeDC(dc);
    return 1;
}

// Moves the window's pending update into a new paint DC, whose clip PrepareDC limits to that
// region. The caller must pass the same PAINTSTRUCT to EndPaint, which frees the DC.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    Window* w = FromHandle(hwnd);
    if (!w || !paint)
        return nullptr;
    std::memset(paint, 0, sizeof *paint);
    HDC dc = NewDC(false, w->id);
    dc->paint = true;
    dc->paintRegion = w->update;
    // The flag, the region and its bounds are taken before the window's state is cleared, and the
    // state is cleared before WM_ERASEBKGND is sent. An area that the handler invalidates thus
    // counts as a new update and is not wiped out here.
    bool erase = w->eraseNeeded;
    paint->rcPaint = w->update.bounds();
    w->update.clear();
    w->eraseNeeded = false;
    paint->hdc = dc;
    if (erase)
        paint->fErase = !SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!paint || !ValidDC(paint->hdc))
        return FALSE;
    FreeDC(paint->hdc);
    return TRUE;
}

HDC CreateCompatibleDC(HDC) { return NewDC(true, 0); }

BOOL DeleteDC(HDC dc)
{
    if (!ValidDC(dc))
        return FALSE;
    FreeDC(dc);
    return TRUE;
}

HWND WindowFromDC(HDC dc)
{
    return ValidDC(dc) && !dc->memory ? reinterpret_cast<HWND>(dc->window) : nullptr;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!ValidDC(dc) || !ValidObject(object))
        return nullptr;
    // Works for any slot of the DC, with the cast taken from the slot's own type. The new object
    // is counted before the old one is released, so selecting the same object again leaves its
    // count unchanged.
    auto swap = [object](auto& slot) -> HGDIOBJ {
        using T = std::remove_reference_t<decltype(slot)>;
        HGDIOBJ old = slot;
        slot = static_cast<T>(object);
        object->selections++;
        if (old && ValidObject(old))
            old->selections--;
        return old;
    };
    switch (object->type) {
    case OBJ_PEN: return swap(dc->pen);
    case OBJ_BRUSH: return swap(dc->brush);
    case OBJ_FONT: return swap(dc->font);
    case OBJ_BITMAP: {
        auto* bm = static_cast<HBITMAP>(object);
        // A bitmap goes into memory DCs alone, and into one at a time unless it is a stock bitmap.
        if (!dc->memory || (bm->selectedIn && bm->selectedIn != dc && !bm->stock))
            return nullptr;
        // The old bitmap is released before the new one is claimed. If both are the same,
        // selectedIn is cleared here and set again below.
        if (dc->bitmap && ValidObject(dc->bitmap) && dc->bitmap->selectedIn == dc)
            dc->bitmap->selectedIn = nullptr;
        HGDIOBJ old = swap(dc->bitmap);
        if (!bm->stock)
            bm->selectedIn = dc;
        dc->geometry = 0;  // target and clip follow the new bitmap
        return old;
    }
    default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!ValidObject(object))
        return FALSE;
    // Success is reported although nothing is freed, so callers may treat stock objects like their
    // own.
    if (object->stock)
        return TRUE;
    if (object->selections > 0)
        return FALSE;  // still selected into a DC
    Tables().objects.erase(object);
    delete object;
    return TRUE;
}

UINT GetObjectType(HGDIOBJ object)
{
    // A DC may arrive here as an object handle. The DC table is asked first, and the pointer is
    // read as a DC after it was found there.
    if (ValidDC(reinterpret_cast<HDC>(object)))
        return reinterpret_cast<HDC>(object)->memory ? OBJ_MEMDC : OBJ_DC;
    return ValidObject(object) ? object->type : 0;
}

// Stock objects are made on first request and kept, so an index gives the same handle each time.
// Indexes outside the table, and those inside it that have no case below, give null.
HGDIOBJ GetStockObject(int index)
{
    static HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return nullptr;
    if (stock[index])
        return stock[index];
    auto brush = [](COLORREF c, int style) {
        auto* b = MakeStock<BrushObject>(OBJ_BRUSH);
        b->color = c;
        b->style = style;
        return b;
    };
    auto pen = [](COLORREF c, int style) {
        auto* p = MakeStock<PenObject>(OBJ_PEN);
        p->color = c;
        p->style = style;
        return p;
    };
    switch (index) {
    case WHITE_BRUSH: stock[index] = brush(RGB(255, 255, 255), BS_SOLID); break;
    case LTGRAY_BRUSH: stock[index] = brush(RGB(192, 192, 192), BS_SOLID); break;
    case GRAY_BRUSH: stock[index] = brush(RGB(128, 128, 128), BS_SOLID); break;
    case DKGRAY_BRUSH: stock[index] = brush(RGB(64, 64, 64), BS_SOLID); break;
    case BLACK_BRUSH: stock[index] = brush(RGB(0, 0, 0), BS_SOLID); break;
    case NULL_BRUSH: stock[index] = brush(0, BS_NULL); break;
    case WHITE_PEN: stock[index] = pen(RGB(255, 255, 255), PS_SOLID); break;
    case BLACK_PEN: stock[index] = pen(RGB(0, 0, 0), PS_SOLID); break;
    case NULL_PEN: stock[index] = pen(0, PS_NULL); break;
    case DEFAULT_PALETTE: {
        auto* p = MakeStock<PaletteObject>(OBJ_PAL);
        // The 20 static colours of the default palette.
        static const BYTE rgb[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        // The colours are appended in table order, so a colour's place in the table is its palette
        // index.
        for (auto& c : rgb)
            p->entries.push_back({c[0], c[1], c[2], 0});
        stock[index] = p;
        break;
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: stock[index] = StockFont(index); break;
    default: return nullptr;
    }
    return stock[index];
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    if (!ValidDC(dc))
        return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
    case OBJ_PAL: return dc->palette;
    default: return nullptr;
    }
}

int GetObjectA(HGDIOBJ object, int size, void* out)
{
    if (!ValidObject(object))
        return 0;
    // With a null buffer the needed size is returned. A buffer that is too small gets nothing at
    // all and the result is 0; there are no partial copies.
    auto put = [&](const auto& value) {
        int n = static_cast<int>(sizeof value);
        if (!out)
            return n;
        if (size < n)
            return 0;
        std::memcpy(out, &value, n);
        return n;
    };
    switch (object->type) {
    case OBJ_BITMAP: {
        auto* b = static_cast<HBITMAP>(object);
        // Bitmaps that are not monochrome are reported with four bytes per pixel: a width of 10
        // gives rows of 40 bytes.
        int rowBytes = b->bitsPerPixel == 1 ? MonoRowBytes(b->surface.width) : b->surface.width * 4;
        BITMAP bm{0, b->surface.width, b->surface.height, rowBytes, 1, static_cast<WORD>(b->bitsPerPixel), nullptr};
        return put(bm);
    }
    case OBJ_PEN: {
        auto* p = static_cast<HPEN>(object);
        LOGPEN lp{static_cast<UINT>(p->style), {p->width, 0}, p->color};
        return put(lp);
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<HBRUSH>(object);
        LOGBRUSH lb{static_cast<UINT>(b->style), b->color, 0};
        return put(lb);
    }
    case OBJ_FONT: return put(static_cast<HFONT>(object)->log);
    case OBJ_PAL: {
        // A palette reports just its number of entries, as a WORD.
        WORD n = static_cast<WORD>(static_cast<HPALETTE>(object)->entries.size());
        return put(n);
    }
    default: return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto* p = new PenObject;
    p->type = OBJ_PEN;
    p->style = style;
    // Widths of zero and below become one pixel.
    p->width = std::max(1, width);
    p->color = color & 0xFFFFFF;
    TrackObject(p);
    return p;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* b = new BrushObject;
    b->type = OBJ_BRUSH;
    b->color = color & 0xFFFFFF;
    TrackObject(b);
    return b;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    HBRUSH b = CreateSolidBrush(brush->lbColor);
    // Styles other than BS_NULL, hatches and patterns among them, are drawn as a solid fill of
    // lbColor.
    b->style = brush->lbStyle == BS_NULL ? BS_NULL : BS_SOLID;
    return b;
}

DWORD GetSysColor(int index)
{
    // An index out of range gives 0, which is also the value of black.
    return index >= 0 && index < kSystemColorCount ? kSystemColors[index] : 0;
}

HBRUSH GetSysColorBrush(int index)
{
    // One brush per colour, made when first asked for. They are stock objects, so window classes
    // can share them and DeleteObject leaves them alone.
    static HBRUSH brushes[kSystemColorCount] = {};
    if (index < 0 || index >= kSystemColorCount)
        return nullptr;
    if (!brushes[index]) {
        brushes[index] = MakeStock<BrushObject>(OBJ_BRUSH);
        brushes[index]->color = kSystemColors[index];
    }
    return brushes[index];
}

int SetROP2(HDC dc, int mode)
{
    if (!ValidDC(dc) || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    // After the swap the parameter holds the former mode, which is the result. Valid modes start
    // at R2_BLACK, so 0 can stand for failure.
    std::swap(dc->rop2, mode);
    return mode;
}
int GetROP2(HDC dc) { return ValidDC(dc) ? dc->rop2 : 0; }

int SetBkMode(HDC dc, int mode)
{
    if (!ValidDC(dc) || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    std::swap(dc->bkMode, mode);
    return mode;
}
int GetBkMode(HDC dc) { return ValidDC(dc) ? dc->bkMode : 0; }

namespace {

// Sets a colour of the DC and returns the one it had (CLR_INVALID for a bad DC).
COLORREF ExchangeColor(HDC dc, COLORREF DeviceContext::*field, COLORREF color)
{
    if (!ValidDC(dc))
        return CLR_INVALID;
    std::swap(dc->*field, color);
    return color;
}

} // namespace

COLORREF SetBkColor(HDC dc, COLORREF color) { return ExchangeColor(dc, &DeviceContext::bkColor, color); }
COLORREF GetBkColor(HDC dc) { return ValidDC(dc) ? dc->bkColor : CLR_INVALID; }
COLORREF SetTextColor(HDC dc, COLORREF color) { return ExchangeColor(dc, &DeviceContext::textColor, color); }
COLORREF GetTextColor(HDC dc) { return ValidDC(dc) ? dc->textColor : CLR_INVALID; }

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old)
{
    if (!ValidDC(dc))
        return FALSE;
    if (old)
        *old = {dc->viewportX, dc->viewportY};
    dc->viewportX = x;
    dc->viewportY = y;
    // Marks the cached origin and clip as stale, so the next PrepareDC works the new viewport in.
    dc->geometry = 0;
    return TRUE;
}

} // namespace win
