// The LaTeX picture writer: the wireframes of a view as line commands of a
// picture environment. The file needs \usepackage{pict2e} for the slopes of
// \line, and epic for dashed lines.
#pragma once

#include <cstdint>

#include "model/FileStream.h"
#include "model/Records.h"
#include "model/Wire.h"
#include "views/ViewDriver.h"
#include "views/ViewTransform.h"

namespace convert {

// Picture sides are kept to this, so that every clipped segment coordinate
// and the picture size fit their 16-bit storage.
inline constexpr int32_t kLatexMaxSize = 32766;
inline constexpr int32_t kLatexDashed = 0x2000;  // style bit: dashed lines

struct LatexOutput {
    model::FileStream* stream;
    views::Viewport viewport;
    int32_t height;
};

// Width: the resolution, else the view's width, else 1000; height by the
// view's aspect (0.75 without a view). Null when the file cannot be opened.
LatexOutput* LatexOpen(const char* path, const views::ViewInfo* view, int32_t resolution, double unitLength);
// Style: low three bits 0 or 1 thin lines (below 2: per shape, by its mark),
// 2 thick lines, other values no line style; kLatexDashed for dashed lines.
void LatexObjects(LatexOutput* output, model::ObjectNode* first, int32_t style);
void LatexShape(LatexOutput* output, model::Wire* wire, int32_t style);
// Ends the picture and closes the file: 1 when everything was written (and
// for null), 0 after a failed write (the old file stays).
int LatexClose(LatexOutput* output);

} // namespace convert
