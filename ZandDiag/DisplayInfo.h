// The record of a display window: its picture, cursor, scrolling, bars and
// device state. A plain data record; the window code that fills it lives with
// the toolkit.
#pragma once

#include <cstdint>

#include "model/Node.h"

namespace diag {

struct ProcInfo;

// Kinds of display.
inline constexpr int32_t kDisplayColor = 10;
inline constexpr int32_t kDisplayApplication = 20;
inline constexpr int32_t kDisplayPlain = 30;

// Header of the 32-bit device-independent rows and their colour masks.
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
};

struct DisplayInfo {
    int32_t width;   // picture size in pixels
    int32_t height;
    int32_t kind;    // kDisplayColor, kDisplayApplication or kDisplayPlain
    uint32_t* pixels;      // width x height words 0x00RRGGBB, row 0 first (colour displays)
    uint32_t* outputLine;  // start of the current output row
    int32_t outputColumn;
    int32_t outputRow;
    int32_t scrollX;
    int32_t scrollY;
    int32_t scrollLimitX;
    int32_t scrollLimitY;
    int32_t clientWidth;
    int32_t clientHeight;
    int32_t closed;  // 1 once the user closed the window
    ProcInfo* procInfo;
    model::Node displayLink;  // in the list of open colour displays
    void* window;
    model::ListHead dialogs;  // toolkit dialogs owned by this window
    int32_t savedDialogRect[4];  // left, top, right, bottom
    void* progressBar;
    void* statusBar;
    int32_t lastProgress;   // thousandths, -1 after set-up
    double progressScale;   // 1 / (width x height)
    void* deviceContext;
    DisplayDibHeader dibHeader;
    int32_t dibCapable;
    void* memoryDC;
    void* bitmap;
    void* previousBitmap;
    int32_t pumpCounter;
    char title[128];
    void* previousPalettes[2];
};

} // namespace diag
