// The record of a display window: its picture, cursor, scrolling, bars and
// device state. A plain data record; the window code that fills it is in
// ZandDiag/Display.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Node.h"
#include "platform/WinTypes.h"

namespace diag {

struct ProcInfo;
struct DiagInfo;

// The open toolkit dialogs of an owner window, linked through the dialogs'
// own next and previous pointers (dialog records belong to their callers).
struct DialogList {
    DiagInfo* first;
    DiagInfo* last;
};

// Kinds of display.
inline constexpr int32_t kDisplayColor = 10;
inline constexpr int32_t kDisplayApplication = 20;
inline constexpr int32_t kDisplayPlain = 30;

// Header of the 32-bit device-independent rows and their colour masks: the
// layout of a BITMAPINFOHEADER followed by three DWORD masks.
struct DisplayDibHeader {
    uint32_t size;
    int32_t width;
    int32_t height;  // negative: rows top-down
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t imageSize;
    int32_t xPixelsPerMetre;
    int32_t yPixelsPerMetre;
    uint32_t coloursUsed;
    uint32_t coloursImportant;
    uint32_t masks[3];  // red, green, blue

    const win::BITMAPINFO* Info() const { return reinterpret_cast<const win::BITMAPINFO*>(this); }
};
static_assert(offsetof(DisplayDibHeader, masks) == sizeof(win::BITMAPINFOHEADER));
static_assert(offsetof(DisplayDibHeader, compression) == offsetof(win::BITMAPINFOHEADER, biCompression));
static_assert(offsetof(DisplayDibHeader, coloursImportant) == offsetof(win::BITMAPINFOHEADER, biClrImportant));

struct DisplayInfo {
    int32_t width;   // picture size in pixels
    int32_t height;
    int32_t kind;    // kDisplayColor, kDisplayApplication or kDisplayPlain
    uint32_t* pixels;      // width x height words 0x00RRGGBB, row 0 first (colour displays)
    uint32_t* outputLine;  // start of the current output row
    int32_t outputColumn;
    int32_t outputRow;
    int32_t scrollX;  // picture pixel at the client's top-left corner
    int32_t scrollY;
    int32_t scrollLimitX;  // picture size minus client size, at least 0
    int32_t scrollLimitY;
    int32_t clientWidth;
    int32_t clientHeight;
    int32_t closed;  // 1 once the user closed the window
    ProcInfo* procInfo;
    model::Node displayLink;  // in the list of open colour displays
    win::HWND window;         // for a dialog's embedded display: the control
    DialogList dialogs;  // toolkit dialogs owned by this window
    int32_t savedDialogRect[4];  // left, top, right, bottom
    win::HWND progressBar;
    win::HWND statusBar;
    int32_t lastProgress;   // thousandths, -1 after set-up
    double progressScale;   // 1 / (width x height)
    win::HDC deviceContext;  // while a paint runs
    DisplayDibHeader dibHeader;
    int32_t dibCapable;  // rows go to the device as DIB rows; else pixel by pixel
    win::HDC memoryDC;
    win::HBITMAP bitmap;
    win::HGDIOBJ previousBitmap;
    int32_t pumpCounter;  // progress calls since messages were last pumped
    char title[128];
    win::HPALETTE previousPalettes[2];  // of the memory DC and the window DC
    win::WNDPROC controlProc;  // an embedded display's control: its own procedure
};

} // namespace diag
