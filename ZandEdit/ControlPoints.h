// Control points written as a text file with fixed separator texts: rows of
// points, each point "( x , y , z )" (and w for rational points), in the
// built-in format below.
#pragma once

#include <cstdint>
#include <string>

#include "ZandDiag/DisplayInfo.h"
#include "model/Spline.h"

namespace edit {

// The separator settings. They were once option keys, but no options file
// holds them: the built-in texts always apply. Written as they stand.
struct ControlPointFormat {
    const char* pointHead;
    const char* pointFront;
    const char* pointTail;
    const char* pointSeparator;
    const char* xListHead, *xListFront, *xListTail, *xListSeparator;
    const char* yListHead, *yListFront, *yListTail, *yListSeparator;
    const char* startMark, *endMark;
};
extern const ControlPointFormat kControlPointFormat;

// The file text: one row per point of rows (its count and stride; null for a
// single curve, which is one row), each row the curve's points (count and
// stride of curve); four: 4-float points, written with all four coordinates
// as stored (w x, w y, w z, w). Numbers "% 3.5f".
std::string ControlPointText(const model::SplineCurve* curve, const model::SplineCurve* rows, int four);

// Asks for the file (title string 646, starting in the folder and name of the
// last output, "Output" at first) and writes the text. 1 when written, 0 when
// cancelled or the file could not be written.
int WriteControlPoints(diag::DisplayInfo* owner, const model::SplineCurve* curve, const model::SplineCurve* rows,
                       int four);

} // namespace edit
