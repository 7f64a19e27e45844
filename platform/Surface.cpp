/*
 * Sizes a pixel surface and refills it, discarding whatever it held before.
 */
#include "platform/Surface.h"

#include <algorithm>

namespace platform {

void Surface::resize(int w, int h, uint32_t fill)
{
    width = std::max(0, w);
    height = std::max(0, h);
    pixels.assign(static_cast<size_t>(width) * height, fill);
}

} // namespace platform
