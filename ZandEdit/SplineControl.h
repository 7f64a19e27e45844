// The control-net editors: Spline-Control for spline surfaces (dialog 251),
// Edit Spline-Rotation Shape (287) and NURBS-Control for a track's path with
// 4-float homogeneous points (253). Changes take effect at once (there is no
// Cancel); each dialog applies the subdivision rule to its curves when it
// closes. worldUnchanged is the world's unchanged flag, cleared after every
// successful insertion and when NURBS-Control closes (null: none).
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"

namespace edit {

inline constexpr int32_t kSqrtHalfCommand = 4428;

// 1; 0 when the record is no spline surface (Spline-Area, -Cylinder, -Ring),
// has no wire, its net does not fit the record, or the dialog cannot be opened.
int SplineControl(diag::DisplayInfo* owner, model::Node* shape, int32_t* worldUnchanged = nullptr);
// 1; 0 when the record is no Spline-Rotation shape, has no wire or does not
// hold its profile, or the dialog cannot be opened.
int EditSplineRotation(diag::DisplayInfo* owner, model::Node* shape, int32_t* worldUnchanged = nullptr);
// Points are shown in Cartesian form (x/w, y/w, z/w) with their weight w; a
// weight of 0 is refused. 1; 0 when the path has no points or knots or the
// dialog cannot be opened.
int NurbsControl(diag::DisplayInfo* owner, model::SplineCurve* path, int32_t* worldUnchanged = nullptr);

} // namespace edit
