// A 32-bit pixel surface: words 0x00RRGGBB, row 0 at the top. Window stores,
// bitmaps and the screen are surfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    void resize(int w, int h, uint32_t fill);
    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    win::RECT bounds() const { return {0, 0, width, height}; }
};

inline uint32_t PixelFromColorRef(win::COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline win::COLORREF ColorRefFromPixel(uint32_t p)
{
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

} // namespace platform
