// Solid letters of text objects: glyph contours resampled, filled by the planar
// triangulation (even-odd rule) and given walls and two caps.
#pragma once

#include <cstdint>

#include "ZandDiag/FontOutline.h"
#include "model/Pool.h"
#include "model/Records.h"

namespace convert {

// Contours of points (x, y pairs) split where a point comes back within
// 0.0001 * size^2 (squared distance) of its contour's first point. starts gets
// count + 1 entries at most (the last is the end). Returns the contour count.
int32_t SplitContours(const float* points, int32_t* starts, double size, int32_t count);
// 1 when (x, y) lies inside the contour of points start .. end - 1.
int InsideContour(const float* points, double x, double y, int32_t start, int32_t end);

// Fills the glyph of character index (0 .. 95) from scratch: the resampled
// points (*xs, *ys, *pointCount of them) and the kept triangles (*triangles, 3
// indices each, ordered clockwise in x-y). Returns the number kept, 0 when the
// glyph has no contour or nothing could be triangulated.
int32_t TriangulateGlyph(const diag::FontOutlineSet* font, model::Pool* scratch, int32_t* pointCount,
                         int32_t** triangles, float** xs, float** ys, int32_t character);

// The letter object of a character (32 .. 127): walls along each contour and
// front and back caps, in glyph units along x and z, y from 0 to 50. Null for
// a character without contour or triangle, or without memory.
model::ObjectNode* BuildLetter(const diag::FontOutlineSet* font, model::Pool* pool, double x, int32_t depth,
                               int32_t character);
// Appends one letter per character of text to the object's sub-objects; each
// character advances by |font height|, characters outside 32 .. 127 too.
void BuildTextObject(const diag::FontOutlineSet* font, model::Pool* pool, model::ObjectNode* object,
                     const char* text);

// The views' built-in outline font as a glyph set (x-z contours as x-y, each
// closed by a copy of its first point), font height 100, from pool.
diag::FontOutlineSet* OutlineFontSet(model::Pool* pool);

} // namespace convert
