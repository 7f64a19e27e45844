// The one look of scroll bars, for the scroll-bar control and the bars of
// window frames and lists: raised arrow boxes and thumb, a track lighter than
// the thumb. Only platform/ sources include this.
#pragma once

#include "platform/Region.h"
#include "platform/Surface.h"
#include "platform/WinTypes.h"

namespace platform {

struct ScrollBarLook {
    win::RECT bar;                    // on the surface
    bool vertical = false;
    int arrow = 0;                    // length of each arrow box along the bar
    int thumbStart = 0;               // along the bar, from the bar's start
    int thumbLength = 0;              // 0: no thumb
    int pressed = -1;                 // SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN; -1 none
    bool enabled = true;              // grey arrows when not
};

void DrawScrollBarLook(Surface& s, const Region& clip, const ScrollBarLook& look);
// The face of the thumb inside its edge, on the surface.
win::RECT ScrollThumbFace(const ScrollBarLook& look);

} // namespace platform
