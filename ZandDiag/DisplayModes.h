// Screen modes of the display windows (read once from the first display's
// device) and the dither they choose.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace diag {

struct DisplayModes {
    bool read = false;
    int paletteSize = 0;
    int bitsPerPixel = 32;
    win::HPALETTE palette = nullptr;  // the shared 128-colour palette when paletteSize >= 128
};

DisplayModes& Modes();
// Reads the modes from dc and makes the shared palette, the first time only.
void ReadDisplayModes(win::HDC dc);
// The colour as the screen mode stores it at picture pixel (x, y).
uint32_t DitherForScreen(uint32_t colour, int32_t x, int32_t y);

} // namespace diag
