// Transforms of the active shapes about the editor's mark: the seven
// transform dialogs, moving and copying, and the mouse drags that rebuild a
// transform from the pointer's displacement.
#pragma once

#include <cstdint>

#include "ZandEdit/ObjectEditor/ObjectEditorState.h"

namespace edit {

// Result of TransformDiag.
inline constexpr int32_t kTransformCancelled = 0;
inline constexpr int32_t kTransformCopy = 1;
inline constexpr int32_t kTransformMove = 2;

// Before every dialog and drag: the axis base becomes the mark; at the first
// use every transform setting gets its first value.
void TransformDefaults();

// The dialog of the transform type; 0 cancelled, 1 Copy, 2 Move, with m built
// from the typed values. A transform that has no inverse is refused (beep, 0).
int32_t TransformDiag(diag::DisplayInfo* window, Mat4* m, int32_t type);
// The matrix of the type from the current settings; 0 when the settings give
// none (a zero axis, parallel plane directions) or one without an inverse.
int BuildTransformMatrix(int32_t type, Mat4* m);

// Runs the dialog; Copy adds the copies, Move transforms the active shapes.
// 1 when the active shapes were moved (m is then the transform applied).
int MoveCopyObjects(ObjectNode* object, Mat4* m, int32_t type);

// Applies m to the active shapes (every shape with all set); shapes without
// a wire always take part. Moved shapes keep only their edges and active flag.
void TransformActive(ObjectNode* object, const Mat4* m, int all);

// A copy of the shape with its own bumps, cut-outs and materials in one block
// of pool: unlinked, without a wire, its spline curves re-based onto it; null
// without memory.
ShapeNode* CopyShapeTree(model::Pool* pool, ShapeNode* shape);
// A copy of the shape with its own bumps, cut-outs and materials, inserted
// after it, active, transformed by m; null (nothing changed) without memory.
ShapeNode* CopyShape(ObjectNode* object, ShapeNode* shape, const Mat4* m);
// count copies of every active shape, copy k transformed k times; returns the
// number of copies that failed.
int32_t CopyActive(ObjectNode* object, const Mat4* m, int32_t count);
// CopyActive with wires made and failures reported; 1 when all were made.
int CopyActiveN(ObjectNode* object, const Mat4* m, int32_t count);

// Angle of (x, y) in [0, 2 pi).
double PointAngle(double x, double y);
// Mirror factor of a horizontal drag: 1 left of the press, -1 (no mirror) otherwise.
double MirrorSign(double x);

// Mouse drags. BeginDrag starts one at the press pixel (the transform
// defaults are set again and the total is the identity); EndDrag gives the
// total transform and ends it.
int BeginDrag(diag::DisplayInfo* window, const Vec3& boxOrigin, const Vec3& boxSize, const int32_t pixel[2]);
void EndDrag(Mat4* out);
// The step from the last drag position to the pointer at pixel: 1 with m set,
// 0 when nothing changes (no drag, a degenerate transform: the total stays at
// its last usable value, so no singular or non-finite matrix is ever made).
int DragShapes(const int32_t pixel[2], Mat4* m, const Vec3& boxSize, int32_t type);
// Direct mode: the active shapes follow the pointer; 1 when they moved.
int TransformShapes(ObjectNode* object, const int32_t pixel[2], int32_t type);
// Multi-Pick: the selected handles follow the pointer; 1 when they moved.
int TransformPoints(ObjectNode* object, views::MarkList* handles, const int32_t pixel[2], ShapeNode* shape,
                    int32_t type);
// Applies m to the points of the selected handles (index 0 as a point, other
// indices as vectors relative to it); 1 when any point moved.
int MoveHandles(views::MarkList* handles, ShapeNode* shape, const Mat4* m);

// Scales v to length and returns the length it had; a vector shorter than
// kMinVectorLength is left as it is.
double ScaleToLength(Vec3* v, double length);
inline constexpr double kMinVectorLength = 0.00001;
// Sets handle 1, 2 or 3 of a Torus from its offset to the base point: the
// direction becomes the unit vector of the offset and the ring (1, 2) or tube
// (3) radius its length. An offset shorter than kMinVectorLength is refused
// (0): the torus keeps a usable axis.
int SetTorusHandle(model::TorusShape* torus, int32_t index, const Vec3& offset);

} // namespace edit
