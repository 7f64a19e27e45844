// The knot tools of the spline dialogs: the subdivision rule, knot sorting,
// Bezier patches, the surface net's row layout, and the Insert node and Node
// vector change dialogs with the insertions they start.
//
// worldUnchanged, where taken, is the world's unchanged flag: cleared after a
// successful change (null: no flag to clear).
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"
#include "model/Spline.h"

namespace edit {

// Answers of the Insert node dialog.
inline constexpr int32_t kInsertBefore = 4502;
inline constexpr int32_t kInsertInside = 4503;
inline constexpr int32_t kInsertAfter = 4504;
inline constexpr int32_t kInsertCancelled = 104;

// Tessellation steps of a curve: c = n closed, n - degree open (at least 1),
// times the largest k of 8..1 with c x k <= 64 (k = 1 when none is).
int32_t SubdivisionSteps(const model::SplineCurve* curve);
void ApplySubdivision(model::SplineCurve* curve);

// Sorts the first knotCount knots, shifts a negative start to 0 and rebuilds
// a closed curve's periodic tail; returns the position of a knot equal to x
// after sorting (0 when none is).
int32_t SortKnots(model::SplineCurve* curve, double x);

// Raises every run of equal knots (n of them for a closed curve, knotCount
// for an open one) to multiplicity = degree on every column (column offsets
// 0, step, ..., columns of them). A refused insertion beeps. Returns the
// number of knots inserted.
int32_t BezierPatch(model::SplineCurve* curve, int32_t step, int32_t columns, int32_t* worldUnchanged = nullptr);

// Re-lays the net so that the second direction's stride equals the first
// direction's point capacity (rows move last first). A stride above the
// capacity beeps; 0 then, 1 otherwise.
int RelayoutNet(model::SplineSurfaceShape* surface);

// The net (and its capacities) lies inside the record: every point an
// insertion can reach is in it and the knots fit the record's arrays.
bool SurfaceNetFits(const model::SplineSurfaceShape* surface);
bool ProfileFits(const model::SplineRotationShape* shape);

// Dialog 252: value shown with "% 3.2lf", multiplicity 1..degree + 1. OK
// classifies the value read ("%lf"; a text that is no number keeps it) against
// low and high end: kInsertBefore, kInsertInside or kInsertAfter; Cancel (or
// a dialog that cannot be opened) kInsertCancelled.
int32_t InsertNodeDiag(diag::DisplayInfo* owner, int32_t* multiplicity, double* value, double low, double high,
                       int32_t degree);

// Asks for a knot (the mean of the curve's ends proposed) and inserts it, or
// extends the curve at its start or end. four: 4-float points. 1 when the
// curve changed; a refused change beeps.
int InsertCurveNode(diag::DisplayInfo* owner, model::SplineCurve* curve, int four,
                    int32_t* worldUnchanged = nullptr);
// The same on direction 0 (first header) or 1 of a surface, on every curve of
// that direction.
int InsertNodeSurface(diag::DisplayInfo* owner, model::SplineSurfaceShape* surface, int direction,
                      int32_t* worldUnchanged = nullptr);

// Dialog 285: the knots in a list ("%2ld % 3.5f"), the selected one in a
// field; a typed value is stored and sorted in place. 1, or 0 when the dialog
// cannot be opened.
int NodeVectorChange(diag::DisplayInfo* owner, model::SplineCurve* curve);

} // namespace edit
