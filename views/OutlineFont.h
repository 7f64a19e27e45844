// The built-in outline font of text objects: 96 glyphs for the characters
// 32..127, each a set of closed contours in the x-z plane (y = 0) in
// hundredths of the character size: baseline z = 0, capitals 95 high,
// descenders to -30, advance 100. A glyph has as many edges as points.
#pragma once

#include <cstdint>

namespace views {

struct Glyph {
    int32_t pointCount;
    int32_t edgeCount;
    const float* points;    // pointCount x (x, y, z)
    const uint16_t* edges;  // edgeCount x 2 indices into points
};

// The glyph of a character byte; bytes below 32 and from 128 up give the
// blank glyph of the space.
const Glyph& FontGlyph(unsigned char c);

} // namespace views
