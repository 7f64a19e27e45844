// Edit dialogs of the analytic shapes: a shape's point and direction vectors
// in fields 3002-3013 (bit k of a field mask stands for field 3002 + k, which
// shows float k of the shape's geometry block), the directions' lengths in
// 3016-3018 (the torus: ring and tube radius in 3014, 3015). Directions are
// shown as vectors (Direction mode, radio 3000) or as end points, position
// plus vector (Position mode, radio 3001); the mode is kept for the run.
//
// Each dialog runs its own loop on the shape record and returns 1 on OK, 0 on
// Cancel (the record's bytes restored) and 0 when the dialog cannot be opened
// or the record is not of the dialog's kinds (the record untouched).
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"

namespace edit {

inline constexpr int32_t kVectorModeGroup = 16;
inline constexpr int32_t kRadioDirection = 3000;
inline constexpr int32_t kRadioPosition = 3001;
inline constexpr int32_t kFirstVectorField = 3002;
inline constexpr int32_t kRingRadiusField = 3014;
inline constexpr int32_t kTubeRadiusField = 3015;
inline constexpr int32_t kFirstLengthField = 3016;

// Vectors shorter than this have no direction to scale.
inline constexpr double kMinVectorLength = 0.00001;

// 1 Direction, 0 Position; 1 at start.
int32_t VectorMode();
void SetVectorMode(int32_t direction);
// Test hook: Direction mode and an empty end-point buffer again.
void ResetGeometryDialogs();
// The end point last shown or read for field 3002 + k (k = 3..11).
float VectorEndPoint(int32_t k);

// The masked fields from the block with "% 3.2f" (directions by the mode).
void ShowVectorFields(diag::DiagInfo* dialog, const float* g, uint32_t mask);
// The masked fields read with "%f" into the block in increasing field order;
// a field that does not read as a finite number keeps its value.
void ReadVectorFields(diag::DiagInfo* dialog, float* g, uint32_t mask);
// out = in scaled to length; a vector shorter than kMinVectorLength (or a
// result that is not finite) is copied unchanged. out may be in.
void SetVectorLength(const model::Vec3* in, model::Vec3* out, double length);

// "Sphere", "CSG Sphere" (dialog 245).
int EditSphere(diag::DisplayInfo* owner, model::Node* shape);
// "Area", "Disk" (dialog 246).
int EditFlatArea(diag::DisplayInfo* owner, model::Node* shape);
// "Cylinder", "Cone", "Ellipsoid", "Box" and their CSG forms (dialog 247).
int EditSolid(diag::DisplayInfo* owner, model::Node* shape);
// "Torus", "CSG Torus" (dialog 248).
int EditTorus(diag::DisplayInfo* owner, model::Node* shape);

} // namespace edit
