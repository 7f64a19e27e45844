// The Object editor's window: one visit edits the shapes of one object in a
// nested loop of dialog 238 with one view. These are the window's own steps:
// stepping the current shape, the band selection, the handle under the
// pointer, the perspective camera around the object and the view commands.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandEdit/ObjectEditor/ObjectEditorState.h"
#include "views/Markers.h"

namespace edit {

inline constexpr int32_t kObjectEditorDialog = 238;

// Status field of the current shape's kind.
inline constexpr int32_t kShapeKindField = 2901;

// Commands of the window (menu items, buttons, toolbar icons).
enum ObjectEditorCommand : int32_t {
    kCmdZoomBox = 178,
    kCmdZoomOut = 179,
    kCmdFullView = 180,
    kCmdMarkDialog = 195,
    kCmdActivateCurrent = 2111,
    kCmdDeactivateCurrent = 2112,
    kCmdActivateAll = 2113,
    kCmdOnlyCurrent = 2114,
    kCmdFirstShape = 2115,
    kCmdLastShape = 2116,
    kCmdNextShape = 2117,
    kCmdPreviousShape = 2118,
    kCmdMaterial = 2119,
    kCmdCutOut = 2121,
    kCmdFunctions = 2122,
    kCmdPositionHandles = 2123,
    kCmdNewShape = 2125,
    kCmdRubberBand = 2126,
    kCmdDeleteShape = 2127,
    kCmdEditorOptions = 2128,
    kCmdUndo = 2129,
    kCmdRedo = 2130,
    kCmdLeave = 2132,
    kCmdObjectPreview = 2133,
    kCmdModify = 2134,
    kCmdMoveCopy = 2135,
    kCmdDeleteActive = 2801,
    kCmdSplit = 2802,
    kCmdOriginalPosition = 2803,
    kCmdMaterialActive = 2804,
    kCmdMaterialAll = 2805,
    kCmdCutOutsActive = 2806,
    kCmdCutOutsAll = 2807,
    kCmdBumpsActive = 2808,
    kCmdBumpsAll = 2809,
    kCmdLatex = 2813,
    kCmdHandlesDeactive = 2814,
    kCmdExtrude = 2816,
    kCmdChangeType = 2817,
    kCmdCSGMode = 2818,
    kCmdProtect = 2819,
    kCmdRelease = 2820,
};

// The editor radios (group 0x19) and the perspective view's radio.
inline constexpr int32_t kSceneEditorRadio = 0x190323;
inline constexpr int32_t kObjectEditorRadio = 0x190324;
inline constexpr int32_t kPlanRadio = 65660, kFrontRadio = 65661, kSideRadio = 65662, kPerspectiveRadio = 65663;
// Transform radios: group 11, controls 2104-2110.
inline constexpr int32_t kTransformRadioBase = 723000;

// StepShape modes.
inline constexpr int32_t kStepFirst = -2, kStepPrevious = -1, kStepNearest = 0, kStepNext = 1, kStepLast = 2;

// The elevation of the perspective camera stays this angle short of the poles.
inline constexpr double kElevationMargin = 0.001;

// Runs one visit of the editor on object (shapes changed in place) and
// returns it. The object must stand alone (no links, no sub-objects): the
// Scene editor hands over a private copy.
ObjectNode* ObjectEditor(ObjectNode* object);

// The view drawn with the editor's mark as the axis cross and the editor's
// paint callback; nothing without a view.
void RedrawObjectView(ObjectNode* object, ShapeNode* current);
// After a change of shape geometry: wires, floor grid and box made again, then
// RedrawObjectView.
void RebuildObjectView(ObjectNode* object, ShapeNode* current);

// The object's box from its shapes with the world's box margin; without
// shapes the box (-120, -120, -120) .. (120, 120, 120).
void FitObjectBox(ObjectNode* object);

// The new current shape by mode (kStep*), skipping protected shapes; redraws,
// shows its kind and enables the shape commands. dialog may be null.
ShapeNode* StepShape(diag::DiagInfo* dialog, ObjectNode* object, ShapeNode* current, int32_t mode);
ShapeNode* NextFreeShape(ObjectNode* object, ShapeNode* shape);
ShapeNode* PreviousFreeShape(ObjectNode* object, ShapeNode* shape);
ShapeNode* NearestFreeShape(ObjectNode* object, ShapeNode* shape);
void EnableShapeCommands(diag::DiagInfo* dialog, ShapeNode* current);
// newType 0 selects the radio of type and returns it; otherwise newType is
// returned, and in Direct mode every type but Move puts the mark at the
// centre of the active shapes.
int32_t SetTransformType(diag::DiagInfo* dialog, ObjectNode* object, int32_t type, int32_t newType);
int IsProtected(ShapeNode* shape);
// The mean of the active shapes' wire points; out unchanged without points.
void CentreOfActive(ObjectNode* object, Vec3* out);

// The handle's point to the world point under the view pixel at the handle's
// depth (snapped with the grid); the cross-hair follows.
void MoveHandle(views::MarkEntry* handle, const int32_t pixel[2], ShapeNode* current);
// Position Handles dialog on the handle's absolute position; 1 after OK.
int PositionHandle(Vec3* points, int32_t index);

// Activates (left) or deactivates the unprotected shapes with a segment end
// inside the pixel rectangle; the others are deactivated unless keep is set.
void RubberSelect(ObjectNode* object, const int32_t a[2], const int32_t b[2], int left, int keep);

// The perspective camera around the object's box at the angles.
void SetPerspective(ObjectNode* object, double azimuth, double elevation);
// Turns the camera by the pointer's motion: a whole window width is pi.
void DragPerspective(ObjectNode* object, const int32_t from[2], const int32_t to[2],
                     diag::DisplayInfo* applicationWindow);
void TurnPerspective(ObjectNode* object, double azimuthChange, double elevationChange);
void UpdateZoomButtons(diag::DiagInfo* dialog);

// Test hook: the editor's window record (open while the editor runs and after
// a visit, until the next editor closes it).
diag::DiagInfo* ObjectEditorWindow();

} // namespace edit
