/*
 * Draws a view into a packed 4-bit image in memory and copies that image to a device context as a
 * DIB. Calls made through the driver table reach the buffer in the view's driverData and change
 * memory only; pixels appear on screen when Show or Paint runs NibbleShowTo. Views, their data and
 * their buffers come from one pool shared by the whole file, so a view opened here has to be freed
 * here too.
 */
#include "views/NibbleDriver.h"

#include "views/DiagView.h"

namespace views {

namespace {

// The driver's own pool: its views and their buffers.
model::Pool gNibblePool;

constexpr win::COLORREF kLayer0 = win::RGB(0x11, 0x11, 0x80);
constexpr win::COLORREF kLayer1 = win::RGB(0x99, 0x99, 0x99);
constexpr win::COLORREF kLayer2 = win::RGB(0xFF, 0x10, 0x40);
// Used where layers 0 and 1 overlap. The other colours are copied into the view on opening, but
// this one is read directly and is the same for every view.
constexpr win::COLORREF kLayers01 = win::RGB(0x10, 0x11, 0x11);
constexpr win::COLORREF kBackground = win::RGB(0xFF, 0xFF, 0xFF);

NibbleView* Data(ViewInfo* view) { return static_cast<NibbleView*>(view->driverData); }

// A COLORREF keeps red in its low byte while an RGBQUAD starts with blue, so the bytes are
// reversed: kLayer0 is 0x00801111 and gives blue 0x80, green 0x11, red 0x11.
win::RGBQUAD Quad(win::COLORREF c)
{
    return {static_cast<win::BYTE>((c >> 16) & 0xff), static_cast<win::BYTE>((c >> 8) & 0xff),
            static_cast<win::BYTE>(c & 0xff), 0};
}

} // namespace

void NibbleFreeView(ViewInfo* view)
{
    // The text and buffer records lie inside this block, so their contents are released before the
    // block itself, and the view last.
    NibbleView* n = Data(view);
    model::Pool* pool = &gNibblePool;
    NibbleTextClose(&n->text, pool);
    NibbleFree(&n->buffer, pool);
    model::MemFree(pool, n);
    model::MemFree(pool, view);
}

namespace {

void Clear(ViewInfo* view, int32_t mask) { NibbleClear(&Data(view)->buffer, mask); }

void Show(ViewInfo* view)
{
    if (!view->window)
        return;
    win::HDC dc = win::GetDC(view->window);
    NibbleShowTo(view, dc);
    win::ReleaseDC(view->window, dc);
}

void Point(ViewInfo* view, int32_t x, int32_t y, int32_t code) { NibblePoint(&Data(view)->buffer, x, y, code); }

void Line(ViewInfo* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t code)
{
    NibbleLine(&Data(view)->buffer, x0, y0, x1, y1, code);
}

void Text(ViewInfo* view, int32_t x, int32_t y, const char* text, int32_t code)
{
    NibbleText(&Data(view)->buffer, &Data(view)->text, x, y, text, code);
}

void Object(ViewInfo* view, model::Wire* wire, int32_t code) { NibbleSegments(&Data(view)->buffer, wire, code); }

void Paint(void* view, win::HDC dc) { NibbleShowTo(static_cast<ViewInfo*>(view), dc); }

ViewInfo* OpenOnDiag(diag::DisplayInfo* owner, diag::DiagInfo* diag)
{
    return OpenInDiag(owner, diag, kNibbleWidthMultiple, NibbleOpenView, Paint);
}

void CloseOnDiag(ViewInfo* view)
{
    // Must come first, since the view's memory is gone after the next call.
    DetachView(view);
    NibbleFreeView(view);
}

} // namespace

const ViewDriver kNibbleViewDriver = {CloseOnDiag, OpenOnDiag, Clear, Show, Point, Line, Text, Object};

ViewInfo* NibbleOpenView(int32_t originX, int32_t originY, int32_t width, int32_t height,
                         win::HWND window)
{
    model::Pool* pool = &gNibblePool;
    auto* view = static_cast<ViewInfo*>(model::MemAlloc(pool, sizeof(ViewInfo)));
    auto* n = static_cast<NibbleView*>(model::MemAlloc(pool, sizeof(NibbleView)));
    // Evaluated left to right, so text is opened only once the buffer exists. A width such as 100,
    // not a multiple of 8, fails in NibbleAlloc and ends in a null return.
    if (!view || !n || !NibbleAlloc(&n->buffer, pool, width, height) ||
        !NibbleTextOpen(&n->text, pool, width, kLayer0)) {
        if (n) {
            NibbleFree(&n->buffer, pool);
            model::MemFree(pool, n);
        }
        model::MemFree(pool, view);
        return nullptr;
    }
    view->window = window;
    win::BITMAPINFOHEADER& h = n->dib.header;
    h.biSize = sizeof(win::BITMAPINFOHEADER);
    h.biWidth = width;
    // The buffer stores its top row first; a positive height would show the picture upside down.
    h.biHeight = -height;  // top-down
    h.biPlanes = 1;
    h.biBitCount = 4;
    h.biCompression = win::BI_RGB;
    // Three layer bits give pixel values 0 to 7, so eight palette entries are enough.
    h.biClrUsed = h.biClrImportant = 8;
    h.biXPelsPerMeter = h.biYPelsPerMeter = 1;
    view->driver = &kNibbleViewDriver;
    SetViewport(&view->viewport, width, height);
    view->layerColour[0] = kLayer0;
    view->layerColour[1] = kLayer1;
    view->layerColour[2] = kLayer2;
    view->background = kBackground;
    view->originX = originX;
    view->originY = originY;
    view->width = width;
    view->height = height;
    view->driverData = n;
    return view;
}

NibbleBuffer* NibbleViewBuffer(ViewInfo* view)
{
    // Comparing the table's address shows whether driverData really is a NibbleView before it is
    // cast.
    return view->driver == &kNibbleViewDriver ? &Data(view)->buffer : nullptr;
}

void NibbleShowTo(ViewInfo* view, win::HDC dc)
{
    NibbleView* n = Data(view);
    // Index = the pixel's layer bits: 0 none, 1 layer 0, 2 layer 1, 3 both, 4-7 layer 2 on top.
    const win::COLORREF table[8] = {view->background,    view->layerColour[0], view->layerColour[1], kLayers01,
                                    view->layerColour[2], view->layerColour[2], view->layerColour[2],
                                    view->layerColour[2]};
    // The palette is rebuilt at each show, so a changed layer or background colour takes effect
    // without redrawing the buffer.
    for (int i = 0; i < 8; ++i)
        n->dib.colours[i] = Quad(table[i]);
    win::StretchDIBits(dc, view->originX, view->originY, view->width, view->height, 0, 0, view->width, view->height,
                       n->buffer.pixels, reinterpret_cast<const win::BITMAPINFO*>(&n->dib), win::DIB_RGB_COLORS,
                       win::SRCCOPY);
}

} // namespace views
