// The drawing interface of the editor views: a table of eight operations
// that a driver fills, the record of one open view, and the front end every
// editor draws through. The front end clips every point and line to the
// view before a driver sees it, so drivers may write pixels unchecked.
#pragma once

#include <cstdint>

#include "model/Records.h"
#include "model/Wire.h"
#include "platform/WinTypes.h"
#include "views/ViewTransform.h"

namespace diag {
struct DiagInfo;
struct DisplayInfo;
} // namespace diag

namespace views {

// Draw codes: bits 0-2 the layer (0, 1, 2), dotted, exclusive-or.
inline constexpr int32_t kDrawLayerMask = 0x7;
inline constexpr int32_t kDrawDotted = 0x2000;
inline constexpr int32_t kDrawXor = 0x4000;

struct ViewDriver;

struct ViewInfo {
    const ViewDriver* driver;
    Viewport viewport;
    diag::DiagInfo* diag;
    diag::DisplayInfo* owner;
    win::HWND window;  // the dialog the view is shown in
    uint32_t layerColour[3];  // COLORREF 0x00BBGGRR
    uint32_t background;
    int32_t originX, originY;  // in the dialog's client area
    int32_t width, height;
    void* driverData;
    int32_t resized;  // the layers were made again at a new size: the next frame redraws everything
};

struct ViewDriver {
    void (*CloseView)(ViewInfo* view);
    ViewInfo* (*OpenView)(diag::DisplayInfo* owner, diag::DiagInfo* diag);
    void (*ClearView)(ViewInfo* view, int32_t mask);
    void (*ShowView)(ViewInfo* view);
    void (*DrawPoint)(ViewInfo* view, int32_t x, int32_t y, int32_t code);
    void (*DrawLine)(ViewInfo* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t code);
    void (*DrawViewText)(ViewInfo* view, int32_t x, int32_t y, const char* text, int32_t code);
    // Draws the wire's clipped segments.
    void (*DrawObject)(ViewInfo* view, model::Wire* wire, int32_t code);
};

struct ViewRect {
    int32_t x, y, width, height;
};

// The view's rectangle in a dialog client area of clientWidth x (clientTop
// .. clientBottom) below controlsBottom; widthMultiple is 8 for the nibble
// driver and 16 for the bitmap driver.
ViewRect ViewRectangle(int32_t clientWidth, int32_t clientTop, int32_t clientBottom, int32_t controlsBottom,
                       int32_t widthMultiple);

// Opens a view in the client area of window below its controls: with the
// driver chosen earlier, else the nibble driver and then the bitmap driver,
// keeping the first that opens (none: null, and the next call tries again).
// Gives the window the keyboard focus; the first call registers the exit
// handler. The toolkit's OpenView calls it with its dialog's geometry.
ViewInfo* OpenViewAt(win::HWND window, int32_t clientWidth, int32_t clientTop, int32_t clientBottom,
                     int32_t controlsBottom);
// OpenViewAt for the toolkit dialog diag: the view in its client area below
// its controls, repainted with the dialog, owned by owner. Null without a
// dialog window.
ViewInfo* OpenView(diag::DisplayInfo* owner, diag::DiagInfo* diag);
// Saves the dialog window's screen rectangle into the owner's saved dialog
// rectangle (where the owner's next dialog opens), then the driver closes the
// view.
void CloseView(ViewInfo* view);
// Saves the window's screen rectangle (left, top, right, bottom) into
// savedRect, when given, then the driver closes the view.
void CloseViewSaving(ViewInfo* view, int32_t savedRect[4]);
// Makes the layers of a view in a toolkit dialog again for the dialog's free
// client area as it is now, when that changed; the record stays where it is
// and the view is marked resized. Keeps the view as it was when the new layers
// cannot be made.
void ResizeView(ViewInfo* view);
// The driver chosen by the first successful open; null before.
const ViewDriver* ChosenViewDriver();

void ClearView(ViewInfo* view, int32_t mask);
void ShowView(ViewInfo* view);
void DrawPoint(ViewInfo* view, int32_t x, int32_t y, int32_t code);
void DrawLine(ViewInfo* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t code);
void DrawViewText(ViewInfo* view, int32_t x, int32_t y, const char* text, int32_t code);
// Clips the wire first unless its clipped flag is set; nothing when it was
// drawn in this frame; sets the drawn flag.
void DrawObject(ViewInfo* view, model::Wire* wire, int32_t code);
// A filled square of points 2 * kMarkerRadius + 1 wide centred on the pixel,
// points outside the view left out.
inline constexpr int32_t kMarkerRadius = 2;
void DrawMarker(ViewInfo* view, int32_t x, int32_t y, int32_t code);
void DrawCorner(ViewInfo* view, const int32_t a[2], const int32_t b[2], int32_t code);
// The window point relative to the view, clamped into it; 0 (and 0, 0) for
// a null view.
int ViewClamp(const ViewInfo* view, const int32_t point[2], int32_t out[2]);
void PixelToView(const ViewInfo* view, const int32_t pixel[2], float out[2]);
// The pixel of a world point; returns its view depth.
double ProjectPoint(const ViewInfo* view, int32_t out[2], const float world[3]);
// The pixel of a point that WorldToView took to q (inline: editors take
// every handle of a large mesh through it each frame).
inline void ViewPointPixel(const ViewInfo* view, const float q[3], int32_t out[2])
{
    out[0] = ViewPixel((q[0] * 0.5 + 0.5) * view->width);
    out[1] = ViewPixel((-q[1] * 0.5 + 0.5) * view->height);
}
int InView(const ViewInfo* view, const int32_t point[2]);
// Shapes' wires, then the object's own, then the sub-objects; in layers 0
// and 1 marked wires draw in layer 0 and the others in layer 1.
void DrawHierarchy(ViewInfo* view, model::ObjectNode* first, int32_t code);

} // namespace views
