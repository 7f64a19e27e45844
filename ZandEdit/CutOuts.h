// The cut-out editors: one dialog per cut-out shape, the create handlers of
// the 32 condition kinds with their remembered templates, Cut Out Of Shape
// with its mask preview, and loading a cut-out list onto shapes.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"

namespace edit {

struct TypeRecord;  // a row of the node-type table

// The shape the cut-out and bump dialogs measure against (null: factors 1);
// the Object editor sets it to the shape whose lists it edits.
void SetEditedShape(model::ShapeNode* shape);
model::ShapeNode* EditedShape();

// The Measurement setting shared by the cut-out dialogs (on at start).
void SetCutOutMeasurement(int on);
int CutOutMeasurement();

// Edit handlers: 1, or 0 when the record does not fit the dialog or the
// dialog cannot be opened. OK, Return, Close and Escape all confirm.
int EditRectangleCutOut(diag::DisplayInfo* owner, model::Node* node);
int EditPolygonCutOut(diag::DisplayInfo* owner, model::Node* node);  // Triangle and Parallelogram
int EditCircleCutOut(diag::DisplayInfo* owner, model::Node* node);
int EditSegmentCutOut(diag::DisplayInfo* owner, model::Node* node);
int EditTextureCutOut(diag::DisplayInfo* owner, model::Node* node);
int EditTextureWrapCutOut(diag::DisplayInfo* owner, model::Node* node);
int EditEllipseCutOut(diag::DisplayInfo* owner, model::Node* node);

// A new cut-out of the world pool as a copy of its shape's template;
// combination is 0, kConditionAnd, kConditionNot or kConditionAndNot.
model::Node* NewRectangleCutOut(int32_t combination);
model::Node* NewCircleCutOut(int32_t combination);
model::Node* NewSegmentCutOut(int32_t combination);
model::Node* NewTriangleCutOut(int32_t combination);
model::Node* NewParallelogramCutOut(int32_t combination);
model::Node* NewTextureCutOut(int32_t combination);
model::Node* NewTextureWrapCutOut(int32_t combination);
model::Node* NewEllipseCutOut(int32_t combination);
// The sibling of a shape number (kConditionRectangle ...); null for others.
model::Node* NewCutOut(int32_t shape, int32_t combination);

// The create handler of the table row of one shape and combination.
template <int32_t Shape, int32_t Combination>
model::Node* CreateCutOut(diag::DisplayInfo*, const TypeRecord*)
{
    return NewCutOut(Shape, Combination);
}

// The templates back to their first values (tests).
void ResetCutOutTemplates();
// The Rectangle template takes the rectangle's values.
void StoreRectangleTemplate(const model::RectangleCondition* rect);

// Cut Out Of Shape: the shape's cut-outs shown as one AND rectangle with the
// mask and object previews. The shape changes only on OK, when its list is
// folded into that rectangle; Cancel leaves list and records as they were.
// 1 on OK, 0 on Cancel or when the dialog cannot be opened or memory runs out.
struct ObjectView {
    model::Vec3 eye, viewPoint, right, up;
};
int CutOutOfShape(diag::DisplayInfo* owner, model::ObjectNode* object, model::ShapeNode* shape,
                  const ObjectView* view);

// The values of the list folded into one rectangle: its extent, and the
// "Active" bit of the last AND rectangle (1 when there is none).
void FoldCutOuts(const model::ListHead* list, model::RectangleCondition* out);
// The list's single AND rectangle: kept when it is the only record, else the
// list is replaced by a new rectangle of its folded values. Null when out of
// memory (the list stays as it was).
model::RectangleCondition* ShapeCutOutRect(model::ListHead* list);
// Fields 3605-3608 divided by U, V, U, V and clamped to [-1, 1] and toggle
// 3612 into the rectangle; a field that does not read keeps its value.
void ReadCutOutRect(diag::DiagInfo* dialog, model::RectangleCondition* rect, double u, double v);
// The mask of the list: white where a point survives, grey where it is cut
// away, framed in red by the list's extent. 0 without a display.
int PreviewCutOut(model::ListHead* list, diag::DisplayInfo* display);
// The outline of (x0, y0)-(x1, y1) of the square [-1, 1]^2, inside the display.
void DrawRectFrame(diag::DisplayInfo* display, float x0, float y0, float x1, float y1);

// Loads a cut-out list file onto the active shapes of the object (every shape
// when all is set), each shape getting its own copy. 1, or 0 when cancelled or
// a load fails (shapes done before keep their new lists).
int LoadCutOutsForShapes(model::ObjectNode* object, int all);

} // namespace edit
