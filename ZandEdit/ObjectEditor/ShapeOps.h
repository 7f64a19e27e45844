// What the Object editor does with whole shapes: choosing a kind and making a
// shape of it, changing the kind of a shape with a conversion of its
// geometry, deleting shapes, splitting the object in two, the order and
// combination of a CSG object's shapes, extruding flat shapes and spline
// nets into solids, and the create handlers of every shape kind of the
// node-type table.
//
// Records that replace others take over their child lists and wire; the
// replaced record is freed alone. Every replace, move or free of shapes
// clears the undo list, which points into them.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandDiag/Lists.h"
#include "ZandEdit/ObjectEditor/ObjectEditorState.h"
#include "ZandEdit/TypeTable.h"

namespace edit {

inline constexpr int32_t kShapeSelectDialog = 243;
inline constexpr int32_t kCSGShapeSelectDialog = 244;
inline constexpr int32_t kCSGModeDialog = 240;
inline constexpr int32_t kSplitDialog = 254;
inline constexpr int32_t kTriangleGridDialog = 291;

// CSG modes as stored in the CSG mode field of the CSG kinds.
inline constexpr int32_t kCSGOr = 0;
inline constexpr int32_t kCSGAnd = 0x4000;
inline constexpr int32_t kCSGAndNot = 0x8000;
// The mode radios (group 21, controls 4700-4702): Join, Cut, Remove.
inline constexpr int32_t kCSGOrRadio = 1380956, kCSGAndRadio = 1380957, kCSGAndNotRadio = 1380958;

// Fixed creation settings of new spline shapes.
inline constexpr int32_t kSplineDegreeX = 2, kSplineDegreeY = 2;
inline constexpr int32_t kSplineControlX = 8, kSplineControlY = 8;
inline constexpr int32_t kSplineSubDiv = 32;
inline constexpr int32_t kNewSplinePoints = 32;  // point capacity per direction

// The kind remembered for New and Transform (Area at start), and the size of
// the next triangle grid (10 x 10 at start).
model::KindCode& LastShapeKind();
struct TriangleGridSize {
    int32_t width, height;
};
TriangleGridSize& LastTriangleGrid();
// Start values of both (tests; the program keeps them for the run).
void ResetShapeOperations();
// Registers the operations with the Object editor's commands; at start-up.
void RegisterShapeOperations();

// Dialog 243 (plain kinds) or 244 (CSG kinds) on kind: the chosen kind, or 0
// on Cancel; *edit is 1 when "Edit Shape" ended it. The kind itself when the
// dialog cannot be opened.
model::KindCode ShapeSelect(model::KindCode kind, int32_t* edit);
// The last shape kind adapted to the class of the object's shape list.
model::KindCode DefaultShapeType(ObjectNode* object);

// kind 0 asks ShapeSelect; the new current shape (current on cancel).
ShapeNode* NewShape(ObjectNode* object, ShapeNode* current, model::KindCode kind);
// A new shape of kind after after (at the tail for null), edited when edit is
// 1; after itself (with a beep) when it cannot be made or wired.
ShapeNode* NewShapeOfType(ObjectNode* object, ShapeNode* after, model::KindCode kind, int32_t edit);
// The kind's edit handler; 1 when it reported a change, else 0 with a beep.
int EditShape(ShapeNode* shape);

// The Transform command: kind 0 asks ShapeSelect, then the question; the
// current shape (the converted one when it was replaced).
ShapeNode* ChangeShapeType(ObjectNode* object, ShapeNode* current, model::KindCode kind);
// The shape that stands in shape's place after converting it to kind: a new
// record at its list position, the same record retyped, or shape unchanged
// (with a beep) when it cannot be converted.
ShapeNode* ConvertShape(ObjectNode* object, ShapeNode* shape, model::KindCode kind);
// The converters: a new record from the world pool holding shape's child
// lists and wire, shape itself retyped (same group and record size), or null
// (beep) for a source they cannot convert or a degenerate one (parallel or
// zero directions).
ShapeNode* ConvertToFlat(ShapeNode* shape, model::KindCode kind);
ShapeNode* ConvertToSphere(ShapeNode* shape, model::KindCode kind);
ShapeNode* ConvertToSolid(ShapeNode* shape, model::KindCode kind);
ShapeNode* ConvertToTorus(ShapeNode* shape, model::KindCode kind);

// Asks string 704; the new current shape.
ShapeNode* AskDeleteShape(ObjectNode* object, ShapeNode* current);
// Frees the shape with its wire and child lists; the shape after it, else the
// one before it, else null.
ShapeNode* DeleteShape(ObjectNode* object, ShapeNode* shape);
// Deletes every active shape; the current shape, or the first shape when it
// was deleted.
ShapeNode* DeleteActiveShapes(ObjectNode* object, ShapeNode* current);

// Dialog 254: the inactive shapes move to a new object placed after the
// edited one in the world. 1 on success.
int SplitObject(ObjectNode* object);
// The object the editor's object is a copy of, and its list in the world:
// set by whoever opens the editor on a copy; a split inserts its new object
// after it. Without one there is nowhere to put a split's second object.
void SetEditedObject(model::ListHead* list, ObjectNode* object);
// Inserts node after the edited object; 0 (nothing done) without one.
int InsertAfterEdited(ObjectNode* node);

// With set: stores value as the shape's CSG mode (CSG kinds only) and
// returns it. Otherwise returns the stored mode (or for other kinds and for
// any value but and and and-not), selecting its radio in dialog when given.
int32_t CSGMode(diag::DiagInfo* dialog, ShapeNode* shape, int32_t value, int32_t set);
// One row "%2ld %s %s" per shape: number, "Or ", "And" or "Sub", kind name.
// Without rows a new list is built (the previous one freed); with rows their
// texts are rewritten in place. The first row.
diag::NameEntry* CSGModeRows(ObjectNode* object, diag::NameEntry* rows);
void FreeCSGModeRows();
// Dialog 240; the selected shape, or null (strings 648, 647) for a plain or
// an empty object.
ShapeNode* EditCSGMode(diag::DisplayInfo* window, ObjectNode* object);

// The direction of an extrusion from the first active Area, Disk, Spline-Area
// or Spline-Cylinder; 0 when there is none (or its directions are parallel,
// with a beep).
int ExtrudeDirection(ObjectNode* object, Vec3* direction);
// Extrudes every active shape along direction; the current shape (its
// replacement when it was replaced).
ShapeNode* ExtrudeActiveShapes(ObjectNode* object, const Vec3& direction, ShapeNode* current);
// The shape standing in shape's place after extruding it, or null when it
// could not be (or is of a kind that is not extruded). With wires set the
// object's wires are made and sized as well.
ShapeNode* ExtrudeShape(ObjectNode* object, ShapeNode* shape, const Vec3& direction, int32_t wires);
// Each returns the standing shape or null; the list is the object's shapes.
ShapeNode* ExtrudeArea(model::ListHead* list, model::FlatShape* area, const Vec3& direction);
ShapeNode* ExtrudeDisk(model::ListHead* list, model::FlatShape* disk, const Vec3& direction);
ShapeNode* ExtrudeSplineArea(model::ListHead* list, model::SplineSurfaceShape* net, const Vec3& direction);
ShapeNode* ExtrudeSplineCylinder(model::ListHead* list, model::SplineSurfaceShape* net, const Vec3& direction);

// Create handlers of the node-type table's shape rows.
model::Node* NewArea(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewDisk(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewSphere(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewCylinder(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewCone(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewEllipsoid(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewBox(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewTorus(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewTriangleGrid(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewSplineRotation(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewSplineArea(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewSplineCylinder(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewSplineRing(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewCSGSphere(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewCSGCylinder(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewCSGCone(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewCSGEllipsoid(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewCSGBox(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewCSGTorus(diag::DisplayInfo* owner, const TypeRecord* row);
// Edit handlers of the spline rows (the dialogs with the world's unchanged flag).
int32_t EditSplineNet(diag::DisplayInfo* owner, model::Node* shape);
int32_t EditSplineProfile(diag::DisplayInfo* owner, model::Node* shape);

// Fills a mesh made for (width + 1)(height + 1) vertices and 2 width height
// triangles with a grid of 100 x 100 units in the XY plane.
void TriangleGrid(model::TriangleMesh* mesh, int32_t width, int32_t height);
// The spacing factor of control point j of n of a clamped curve of degree p.
double StepFactor(int32_t j, int32_t n, int32_t p);

} // namespace edit
