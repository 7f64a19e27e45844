// The bitmap view driver: three layer bitmaps drawn with pens and merged by
// raster operations into a composite that is copied to the view.
#pragma once

#include <cstdint>

#include "model/Pool.h"
#include "platform/Gdi.h"
#include "views/ViewDriver.h"

namespace views {

struct BitmapLayer {
    win::HDC dc;
    win::HBITMAP bitmap;
    win::HGDIOBJ previousBitmap;
    win::HGDIOBJ previousPen;
    win::HGDIOBJ previousFont;
    win::HPEN pen;
    int32_t penStyle;  // PS_SOLID or PS_DOT
};

struct BitmapView {
    BitmapLayer layers[3];
    BitmapLayer composite;
};

// View widths are cut to a multiple of this.
inline constexpr int32_t kBitmapWidthMultiple = 16;

// The driver's slots. OpenView opens a view in a toolkit dialog below its
// controls (BitmapOpenView on the dialog's view rectangle) and hooks the
// dialog's paint to the view; CloseView unhooks it, saves the dialog's window
// rectangle into the owner's and frees the view.
extern const ViewDriver kBitmapViewDriver;

ViewInfo* BitmapOpenView(int32_t originX, int32_t originY, int32_t width, int32_t height,
                         win::HWND window);
// Frees the view and its buffers; no dialog is told (the CloseView slot
// also unhooks the dialog and saves its rectangle).
void BitmapFreeView(ViewInfo* view);
// The merged layers copied to the view origin of dc.
void BitmapShowTo(ViewInfo* view, win::HDC dc);
// Views of this driver still open; the exit handler beeps when there are any.
int32_t BitmapOpenViews();
// The exit handler: beeps when views are still open, forgets them and frees
// the driver's pool (their device resources go with the process).
void BitmapDriverExit();

} // namespace views
