// Glyph contours of a screen font for text objects: the walk over the native
// outline records and the set of characters 32..127.
#pragma once

#include <cstdint>

#include "model/Pool.h"
#include "platform/WinTypes.h"

namespace diag {

inline constexpr int kFirstOutlineChar = 32;
inline constexpr int kOutlineChars = 96;

struct FontOutline {
    float* points;  // (x, y) pairs in font units, y up; null when none
    int32_t pointCount;
    int32_t contourCount;
};

// Every contour ends with a copy of its first point.
struct FontOutlineSet {
    int32_t fontHeight;  // of the chosen LOGFONT
    FontOutline glyphs[kOutlineChars];
};

// Walks the TTPOLYGONHEADER/TTPOLYCURVE records of one glyph (size bytes,
// never read past) and returns its point count; the contour count goes to
// *contours. With points given, at most capacity pairs are stored there.
// Start and line points are rounded to whole units; a quadratic record's
// points c1..ck are controls c1..c(k-1) and the on-curve end ck, its pieces
// ending at the midpoints of neighbouring controls and last at ck, each piece
// giving its midpoint (P0 + 2C + P2) / 4 and its end.
int32_t WalkGlyphOutline(const void* buffer, uint32_t size, float* points, int32_t capacity, int32_t* contours);

// The contours of characters 32..127 of font as dc's window draws it, from
// pool (the set and its point arrays). A glyph whose outline cannot be read
// or stored keeps 0 points. Null when the set cannot be allocated.
FontOutlineSet* ReadFontOutlines(win::HDC dc, win::HFONT font, int32_t fontHeight, model::Pool* pool);

} // namespace diag
