// The Test pane of the spline dialogs: a sample curve with the edited knot
// vector and degree over test points of its own, drawn into a display.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "model/Spline.h"

namespace edit {

inline constexpr uint32_t kTestBackground = 0xFFFFFF;
inline constexpr uint32_t kTestPointColour = 0x22CC22;
inline constexpr uint32_t kTestCurveColour = 0x444444;
inline constexpr uint32_t kTestKnotColour = 0xFF1144;

// White picture; the curve's count of test points (a circle for a closed
// curve, a zigzag for an open one) as green blocks; when the knots and degree
// give a curve, the curve in grey and its knot points as red blocks.
void TestBasis(diag::DisplayInfo* display, const model::SplineCurve* curve);
// Plots the test curve between parameters a and b (pixels pa, pb) by halving,
// down to depth 12.
void CurveByHalving(diag::DisplayInfo* display, const model::SplineCurve* curve, double a, double b,
                    const int32_t pa[2], const int32_t pb[2], int32_t depth);

} // namespace edit
