// Pixels into a colour display: the row cursor, single pixels, and copies of the
// memory bitmap to the window.
#include "ZandDiag/Display.h"
#include "ZandDiag/DisplayModes.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace diag {

namespace {

// 0x00RRGGBB to the device's 0x00BBGGRR.
win::COLORREF ToColorRef(uint32_t colour)
{
    // Red is the first argument and lands in the low byte: 0x00FF8000 gives RGB(0xFF, 0x80, 0x00),
    // which is 0x000080FF.
    return win::RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

// A null display fails here too, so callers need no separate test.
bool HasBuffer(const DisplayInfo* d) { return d && d->kind == kDisplayColor && d->pixels; }

} // namespace

// Takes the pixels of a row from left to right. The caller ends each row with FlushLine, which
// moves the cursor on and shows the row.
void PutPixel(DisplayInfo* display, uint32_t colour)
{
    if (!HasBuffer(display))
        return;
    // The column advances even when the pixel is then dropped, so surplus pixels never wrap into
    // the next row.
    const int32_t x = display->outputColumn++;
    const int32_t y = display->outputRow;
    if (x < 0 || x >= display->width || y >= display->height)
        return;
    const uint32_t c = DitherForScreen(colour, x, y);
    display->outputLine[x] = c;
    // A dibCapable display gets the whole row in one copy in FlushLine; otherwise the memory
    // bitmap is filled here, pixel by pixel.
    if (!display->dibCapable)
        win::SetPixelV(display->memoryDC, x, y, ToColorRef(c));
}

void FlushLine(DisplayInfo* display)
{
    if (!HasBuffer(display))
        return;
    display->outputColumn = 0;
    const int32_t row = display->outputRow;
    // Past the last row the cursor stays put, so outputLine goes no further than the end of the
    // pixels.
    if (row >= display->height)
        return;
    if (display->dibCapable) {
        DisplayDibHeader rowHeader = display->dibHeader;
        // A negative height makes the one-row DIB top-down. The change is made in a copy because
        // RedrawDisplay needs the header's full height.
        rowHeader.height = -1;
        win::SetDIBitsToDevice(display->memoryDC, 0, row, display->width, 1, 0, 0, 0, 1, display->outputLine,
                               rowHeader.Info(), win::DIB_RGB_COLORS);
    }
    if (win::HDC dc = win::GetDC(display->window)) {
        // Picture row 100 with scrollY 30 is drawn at window row 70.
        win::BitBlt(dc, 0, row - display->scrollY, display->width - display->scrollX, 1, display->memoryDC,
                    display->scrollX, row, win::SRCCOPY);
        win::ReleaseDC(display->window, dc);
    }
    display->outputRow = row + 1;
    display->outputLine += display->width;
}

// Puts the cursor back to the top left and raises the window without moving, sizing or activating
// it. Old pixels stay until new rows overwrite them.
void ResetSegments(DisplayInfo* display)
{
    if (!display)
        return;
    display->outputLine = display->pixels;
    display->outputColumn = 0;
    display->outputRow = 0;
    win::SetWindowPos(display->window, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

// Keeps the pixel array, the memory bitmap and the visible window in step without touching the row
// cursor. Returns 1 when the pixel was stored, 0 when it lies outside the picture.
int PlotPixel(DisplayInfo* display, int32_t x, int32_t y, uint32_t colour)
{
    if (!HasBuffer(display) || x < 0 || y < 0 || x >= display->width || y >= display->height)
        return 0;
    const uint32_t c = DitherForScreen(colour, x, y);
    display->pixels[static_cast<size_t>(y) * display->width + x] = c;
    win::SetPixelV(display->memoryDC, x, y, ToColorRef(c));
    const int32_t wx = x - display->scrollX, wy = y - display->scrollY;
    if (wx >= 0 && wy >= 0 && wx < display->clientWidth && wy < display->clientHeight) {
        if (win::HDC dc = win::GetDC(display->window)) {
            win::SetPixelV(dc, wx, wy, ToColorRef(c));
            win::ReleaseDC(display->window, dc);
        }
    }
    return 1;
}

// Gives the colour as stored after dithering, which can differ from the one passed in. The 0 for a
// point outside looks the same as black.
uint32_t GetDisplayPixel(DisplayInfo* display, int32_t x, int32_t y)
{
    if (!HasBuffer(display) || x < 0 || y < 0 || x >= display->width || y >= display->height)
        return 0;
    return display->pixels[static_cast<size_t>(y) * display->width + x];
}

// Only a dibCapable display rebuilds its memory bitmap from the pixels; for others PutPixel and
// PlotPixel have already drawn there.
void RedrawDisplay(DisplayInfo* display)
{
    if (!HasBuffer(display))
        return;
    if (display->dibCapable)
        win::SetDIBitsToDevice(display->memoryDC, 0, 0, display->width, display->height, 0, 0, 0, display->height,
                               display->pixels, display->dibHeader.Info(), win::DIB_RGB_COLORS);
    if (win::HDC dc = win::GetDC(display->window)) {
        PaintDisplay(display, dc);
        win::ReleaseDC(display->window, dc);
    }
}

void PaintDisplay(void* argument, win::HDC dc)
{
    auto* display = static_cast<DisplayInfo*>(argument);
    if (!display || !display->memoryDC)
        return;
    win::BitBlt(dc, 0, 0, display->width, display->height, display->memoryDC, display->scrollX, display->scrollY,
                win::SRCCOPY);
}

} // namespace diag
