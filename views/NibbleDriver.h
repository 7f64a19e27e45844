// The nibble view driver: every view is one packed 4-bit buffer (a bit per
// layer) shown with a single 4-bit DIB blit whose colour table merges the
// layers: layer 2 covers the others, layers 0 and 1 together show a colour
// of their own.
#pragma once

#include <cstdint>

#include "model/Pool.h"
#include "platform/Gdi.h"
#include "views/NibbleBuffer.h"
#include "views/NibbleText.h"
#include "views/ViewDriver.h"

namespace views {

struct NibbleView {
    NibbleBuffer buffer;
    NibbleTextRaster text;
    struct {
        win::BITMAPINFOHEADER header;
        win::RGBQUAD colours[8];
    } dib;
};

// View widths are cut to a multiple of this.
inline constexpr int32_t kNibbleWidthMultiple = 8;

// The driver's slots. OpenView opens a view in a toolkit dialog below its
// controls (NibbleOpenView on the dialog's view rectangle) and hooks the
// dialog's paint to the view; CloseView unhooks it, saves the dialog's window
// rectangle into the owner's and frees the view.
extern const ViewDriver kNibbleViewDriver;

// A view of width x height (width a multiple of 8) at the origin of window's
// client area, with the driver's colours; null (nothing kept) when a buffer
// or device resource cannot be made.
ViewInfo* NibbleOpenView(int32_t originX, int32_t originY, int32_t width, int32_t height,
                         win::HWND window);
// Frees the view and its buffers; no dialog is told (the CloseView slot
// also unhooks the dialog and saves its rectangle).
void NibbleFreeView(ViewInfo* view);
// The pixel store of a nibble view, which markers are filled into straight;
// null for a view of another driver.
NibbleBuffer* NibbleViewBuffer(ViewInfo* view);
// The merged layers copied 1:1 to the view origin of dc (the paint callback
// and ShowView).
void NibbleShowTo(ViewInfo* view, win::HDC dc);

} // namespace views
