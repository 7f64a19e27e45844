// Internal records of the GDI: objects behind the handles and device contexts.
// Only platform/ sources include this.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Region.h"
#include "platform/Surface.h"
#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

namespace win {

struct DeviceContext {
    bool memory = false;
    uintptr_t window = 0;  // window DCs: the window's id
    bool paint = false;    // made by BeginPaint
    bool wholeWindow = false;
    platform::Region paintRegion;  // BeginPaint: the update region, in client coordinates
    uint64_t geometry = 0;         // window geometry the cached target was computed for
    platform::Surface* target = nullptr;
    int originX = 0, originY = 0;  // device position of logical (0, 0)
    platform::Region clip;         // device coordinates
    bool monochrome = false;

    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    POINT position{0, 0};
    int viewportX = 0, viewportY = 0;
};

} // namespace win

namespace platform {

// Brings a DC's target surface and clip up to date (window DCs follow moves and
// resizes); false when there is nothing to draw on.
bool PrepareDC(win::HDC dc);
bool ValidDC(win::HDC dc);
bool ValidObject(win::HGDIOBJ object);
template <typename T>
T* ObjectAs(win::HGDIOBJ object, win::UINT type)
{
    return ValidObject(object) && object->type == type ? static_cast<T*>(object) : nullptr;
}
// Registers a new object so that its handle is valid.
void TrackObject(win::GdiObject* object);

// Pixel a colour becomes on the DC's surface: monochrome surfaces keep black or
// white (the background colour and light colours become white).
uint32_t DevicePixel(win::HDC dc, win::COLORREF color);

void FillOn(Surface& s, const Region& clip, const win::RECT& r, uint32_t pixel);
// Text in the given font; x, y the top-left of the text cell in surface
// coordinates. Returns the advance width.
int DrawStringOn(Surface& s, const Region& clip, int x, int y, const char* text, int count,
                 win::HFONT font, uint32_t pixel);
int StringWidth(win::HFONT font, const char* text, int count);
int FontCellHeight(win::HFONT font);
win::HFONT StockFont(int index);

// The composed screen's palette in 8-bit mode: the last palette realised in a
// window DC, else the default one.
const std::vector<win::PALETTEENTRY>& ForegroundPalette();
uint64_t ForegroundPaletteGeneration();
void ResetForegroundPalette();

} // namespace platform
