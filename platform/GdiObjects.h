// The objects behind GDI handles. Their fields belong to the layer; callers
// only pass the handles, which convert to HGDIOBJ as the calls expect.
#pragma once

#include <vector>

#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace platform {
struct FontFace;
} // namespace platform

namespace win {

struct GdiObject {
    UINT type = 0;  // OBJ_ value
    bool stock = false;
    int selections = 0;  // device contexts that have it selected
    virtual ~GdiObject() = default;
};

struct PenObject : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushObject : GdiObject {
    int style = BS_SOLID;
    COLORREF color = 0;
};

struct FontObject : GdiObject {
    LOGFONTA log{};
    platform::FontFace* face = nullptr;  // shared, owned by the font cache
};

struct BitmapObject : GdiObject {
    platform::Surface surface;
    int bitsPerPixel = 32;  // 1 for monochrome bitmaps (pixels are 0 or 0xFFFFFF)
    DeviceContext* selectedIn = nullptr;
};

struct PaletteObject : GdiObject {
    std::vector<PALETTEENTRY> entries;
};

} // namespace win
