// What the Object editor's view shows besides the grid and the axis cross:
// the object's shapes in colours by state, the guides (cross-hair, axes or
// frame, floor grid, transform guide), the handles of the current shape with
// their labels, and its control polygon.
#pragma once

#include <cstdint>

#include "ZandEdit/ObjectEditor/ObjectEditorState.h"

namespace edit {

// Draw codes.
inline constexpr int32_t kDrawActive = 0;
inline constexpr int32_t kDrawInactive = 1;
inline constexpr int32_t kDrawCurrent = 2;  // perspective view only
inline constexpr int32_t kDrawGuide = 1;    // cross-hair, axes or frame, floor grid
inline constexpr int32_t kDrawTransformGuide = views::kDrawDotted | 2;
inline constexpr int32_t kDrawControlPolygon = views::kDrawDotted | 1;
inline constexpr int32_t kDrawLabel = 2;

// Buffer sizes of the guides, each for its largest case. The control polygon
// holds the largest spline net a record allows: 32 x 32 points, closed in
// both directions.
inline constexpr int32_t kFloorGridPoints = 76;
inline constexpr int32_t kFloorGridEdges = 38;
inline constexpr int32_t kControlPolygonPoints = 1024;
inline constexpr int32_t kControlPolygonEdges = 2048;

// The paint callback of the editor's view; argument is an ObjectViewArgument.
void PaintObjectView(views::ViewInfo* view, void* argument);
// Refills the handle list from the shape (keeping the selections of the
// handles, which come in the same order every time) and draws the labels.
void BuildHandles(views::ViewInfo* view, views::MarkList* handles, ObjectNode* object, ShapeNode* shape);

// Guide builders: each fills its record of EditorState().guides and projects it.
void SpaceCrossHair(const Vec3& boxOrigin, const Vec3& boxSize, const Vec3& point);
void ViewCrossHair(const Vec3& point);
void AxisFrameWire(const Vec3& boxOrigin, const Vec3& boxSize);
void FloorGridWire(ObjectNode* object);
void TransformGuideWire(model::Wire* record, int32_t type);
// Binds the transform guide to its buffers with no points.
void InitTransformWire();
// keep 0: the floor grid is built again at the next paint; 1: only projected again.
void ResetFloorGrid(int keep);

// The control polygon: buffers made on first use (1 when they exist), filled
// by kind, given back at the end of the visit.
int PrepareControlPolygon(model::Wire* record);
void ShapeControlPolygon(ShapeNode* shape, model::Wire* record);
void CurveControlPolygon(ShapeNode* shape, model::Wire* record);
void NetControlPolygon(ShapeNode* shape, model::Wire* record);
void FreeControlPolygon(model::Wire* record);

} // namespace edit
