// The Object editor's state: the settings kept for the run, the transform
// settings shared by the dialogs and the mouse drags, the running drag, the
// undo list, the handles of the current shape, the guide wires the view
// draws, and the world the editor works in. One instance for the program
// (EditorState); the window loop, the transforms, undo and drawing all read
// it.
#pragma once

#include <cstdint>
#include <numbers>

#include "model/Node.h"
#include "model/Pool.h"
#include "model/Records.h"
#include "model/Wire.h"
#include "views/Markers.h"
#include "views/ViewDriver.h"

namespace diag {
struct DisplayInfo;
}

namespace edit {

using model::Mat4;
using model::ObjectNode;
using model::ShapeNode;
using model::Vec3;

// Pick modes: the radio commands of group 10.
inline constexpr int32_t kPickSingle = 657460;
inline constexpr int32_t kPickMulti = 657461;
inline constexpr int32_t kPickGroup = 657462;
inline constexpr int32_t kPickDirect = 657463;

// Transform types (dialogs 255-261; the radios 723000-723006 map to them).
inline constexpr int32_t kMirrorPoint = 1;
inline constexpr int32_t kMirrorAxis = 2;
inline constexpr int32_t kMirrorPlane = 3;
inline constexpr int32_t kRotatePoint = 4;
inline constexpr int32_t kRotateAxis = 5;
inline constexpr int32_t kScale = 6;
inline constexpr int32_t kMove = 7;

// Axis display: nothing, three axes from the box's lowest corner, the box.
inline constexpr int32_t kAxisNone = 0;
inline constexpr int32_t kAxisThree = 3;
inline constexpr int32_t kAxisFrame = 12;

// Wire flags the editor uses on shapes.
inline constexpr int32_t kShapeActive = model::kWireMarked;
inline constexpr int32_t kShapeProtected = model::kWireProtected;
// Flags a moved shape keeps: its edges and whether it is active.
inline constexpr int32_t kMovedShapeFlags = model::kWireEdges | model::kWireMarked;

// The perspective view's camera: eye and view point, right and up vectors.
struct PerspectiveCamera {
    Vec3 eye, viewPoint, right, up;
};

// Settings kept for the run, from one visit of the editor to the next.
struct ObjectEditorSettings {
    double azimuth = -std::numbers::pi / 4;
    double elevation = std::numbers::pi / 4;
    int32_t pickMode = kPickSingle;
    int32_t pickGroup = 0;  // 1 while the pick mode is Pick Group
    int32_t transformType = kMove;
    int32_t controlPolygon = 1;
    int32_t axisDisplay = kAxisFrame;
    int32_t floorGrid = 1;
    int32_t transformGuide = 1;
    Vec3 mark = {0, 0, 0};  // the editor's own position mark
    PerspectiveCamera camera = {};
    Vec3 crossHair = {0, 0, 0};  // the handle being dragged
    int32_t crossHairShown = 0;
};

// Values of the transform dialogs, shared with the mouse drags. copies is 0
// until the first use, when TransformDefaults gives every field its first
// value.
struct TransformSettings {
    int32_t copies = 0;  // 0..1024
    Vec3 move = {0, 0, 0};
    Vec3 stretching = {1, 1, 1};
    Vec3 angles = {0, 0, 0};  // degrees
    Vec3 axisBase = {0, 0, 0};
    Vec3 axisDirection = {0, 0, 100};
    double axisAngle = 0;  // degrees
    double mirrorFactor = 1.0;
    Vec3 plane1 = {100, 0, 0};
    Vec3 plane2 = {0, 0, 100};
};
inline constexpr int32_t kMaxCopies = 1024;

// The running mouse drag: the total transform so far (rebuilt from the
// pointer on every move), the press pixel, the application window's size and
// the object's box when the drag began.
struct DragState {
    Mat4 matrix = {};
    int32_t start[2] = {0, 0};
    int32_t windowWidth = 0, windowHeight = 0;
    Vec3 boxOrigin = {0, 0, 0}, boxSize = {0, 0, 0};
    int32_t running = 0;
};

struct UndoRecord;  // Undo.h

struct UndoState {
    model::Pool pool;
    model::ListHead list = {};  // class 0: UndoRecord blocks of the pool
    UndoRecord* current = nullptr;  // the last record applied; null before the first
    UndoRecord* open = nullptr;     // pushed by a press, waiting for its release to finish it
};

// The guide records of the view (also written into LaTeX pictures): each a
// wire over fixed buffers of its own, except that the control polygon points
// at a spline shape's own control points.
struct GuideWires {
    model::Wire crossHair = {};
    model::Wire axisFrame = {};
    model::Wire floorGrid = {};
    model::Wire transformGuide = {};
    model::Wire controlPolygon = {};
};

// The world the editor edits in, set by whoever opens it.
struct ObjectEditorContext {
    model::Pool* worldPool = nullptr;          // shape copies come from it
    int32_t* unchanged = nullptr;              // the world's unchanged flag, cleared by every edit
    diag::DisplayInfo* applicationWindow = nullptr;  // owner of the dialogs; drags scale by its size
    views::ViewInfo* view = nullptr;           // the editor's view
};

// The argument of the paint callback.
struct ObjectViewArgument {
    ObjectNode* object;
    ShapeNode* current;  // null when there is no current shape
};

struct ObjectEditorState {
    ObjectEditorSettings settings;
    TransformSettings transform;
    DragState drag;
    UndoState undo;
    views::MarkList handles = {};  // of the current shape, refilled by every paint
    GuideWires guides;
    ObjectEditorContext context;
};

ObjectEditorState& EditorState();
// Frees the undo records, the handles and the control polygon's buffers and
// gives every setting its start value (tests; the program keeps one state for
// the run).
void ResetObjectEditorState();

// Clears the unchanged flag of the world the editor works in (its context).
void MarkEditedWorldChanged();

// The view kind (0 plan, 1 front, 2 side, 3 perspective) the view draws with.
int32_t EditorViewKind();

} // namespace edit
