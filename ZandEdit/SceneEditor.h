// The Scene editor: the window where the world's objects are placed by mouse
// drags and typed steps, selected, copied, deleted and undone.
#pragma once

#include <cstdint>
#include <vector>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"
#include "model/VecMath.h"
#include "views/ViewDriver.h"

namespace edit {

// Transform modes: radio group 8, controls 1700-1703.
inline constexpr int32_t kModeMove = 0x806a4;
inline constexpr int32_t kModeRotate = 0x806a5;
inline constexpr int32_t kModeScale = 0x806a6;
inline constexpr int32_t kModeSelect = 0x806a7;

inline constexpr int32_t kSceneDialog = 224;
inline constexpr int32_t kCmdCopy = 1722;
inline constexpr int32_t kCmdDelete = 1737;
inline constexpr int32_t kCmdUndo = 1738;
inline constexpr int32_t kCmdNewObject = 1740;
inline constexpr int32_t kStepFirst = 1723;  // step buttons 1723-1728
inline constexpr int32_t kStepLast = 1728;

// The camera a perspective view shows: eye, view point, right and up.
struct EditorCamera {
    model::Vec3 eye, viewPoint, right, up;
};
EditorCamera WorldCamera(const model::GlobalNode* world);

// The editor's state for the whole run (it survives editor switches).
struct SceneEditorState {
    int32_t mode = kModeSelect;
    model::Vec3 moveSteps = {10, 10, 10};
    model::Vec3 rotationSteps = {0.2617994f, 0.2617994f, 0.2617994f};  // radians
    model::Vec3 scaleSteps = {1.25f, 1.25f, 1.25f};
    // Undo pair: the inverse of the last placement and the placement, with the
    // objects and shapes it was applied to.
    model::Mat4 undo[2] = {model::kIdentity, model::kIdentity};
    int32_t undoToggle = 1;
    std::vector<model::Node*> undoNodes;
    EditorCamera camera = {};
    int32_t screen[2] = {1024, 768};
    views::ViewInfo* view = nullptr;
    int32_t viewKind = 3;
};
SceneEditorState& SceneState();

// One mouse move of a drag: the transform vector of the move from the anchor
// to the current view pixel. Drag kinds: 1 left and 2 right in the perspective
// view; 3, 4, 5 left and 6, 7, 8 right in the plan, front and side views.
struct DragInput {
    int32_t kind;
    int32_t mode;
    int32_t modifier;
    int32_t anchor[2];
    int32_t current[2];
    int32_t screen[2];
    model::Vec3 length;  // per-axis size of the scene: scales perspective moves
    EditorCamera camera; // the camera the perspective view shows
    float minimumLength; // scale ratios over shorter distances are left at 1
};
// 1 with the vector in out; 0 for drags that transform nothing (Select mode,
// and the right drags of the axis views, which move the mark instead).
int DragObjects(const DragInput& in, const views::ViewInfo* view, model::Vec3* mark, model::Vec3* out);
// The per-axis length of perspective moves: the extent of the objects' boxes,
// an axis without extent taking the scene box's.
model::Vec3 DragLength(model::GlobalNode* world);

// The placement of a mode: translation by v (Move), rotations about x, y, z
// through the mark (Rotate), scale about the mark (Scale), identity (Select);
// the frozen axes (bits 0-2) count as 0 (1 in Scale).
void TransformMatrix(int32_t mode, model::Vec3 v, int32_t freeze, const model::Vec3& mark, model::Mat4* out);
// Applies the mode's placement by v to the marked objects. With previous the
// inverse of previous is applied first (a drag always starts from the state at
// the press) and previous takes the new placement.
void ApplyTransform(model::Mat4* previous, model::Mat4* m, model::Vec3 v);
// Undo and redo of the last placement, on the objects it was applied to.
void UndoTransform();
void ResetSceneUndo(diag::DiagInfo* dialog);

// The vector of step button 1723-1728 in the mode and view kind.
model::Vec3 StepVector(int32_t button, int32_t mode, int32_t viewKind, const SceneEditorState& steps,
                       const EditorCamera& camera);
// Shows the mode's labels and steps (a nonzero mode becomes the current one).
void ShowTransformFields(diag::DiagInfo* dialog, int32_t mode);
void ReadStepFields(diag::DiagInfo* dialog);
void SceneStatus(diag::DiagInfo* dialog, int32_t textId);

// The zoom box of the perspective view from the band's corners (view
// coordinates): the camera re-aimed at its centre and narrowed to its size,
// pushed as a new view window. 0 in the axis views.
int ZoomBox(EditorCamera* camera, const float corner1[3], const float corner2[3], int32_t viewKind);

// Selecting: a click (end null) picks by ray in the camera the view shows, a
// band picks every object with a wire end point inside it.
void PickObjects(views::ViewInfo* view, model::GlobalNode* world, const int32_t start[2], const int32_t* end,
                 int select, int modifier);

// Objects.
void CopyObjectsCmd(diag::DiagInfo* dialog);
// Copies of every active object, each from the previous; the number of failed
// copies.
int32_t DuplicateActiveObjects(model::ListHead* list, int32_t count, const model::Mat4* placement);
model::ObjectNode* DuplicateObject(model::ListHead* list, model::ObjectNode* source, const model::Mat4* placement);
// Asks, then frees the shapes of the marked objects and the objects the delete
// left empty; 1 when something was deleted.
int DeleteActiveObjects(diag::DisplayInfo* owner, model::GlobalNode* world);
void FreeActiveObjects(model::ListHead* list);
// A new, marked, empty object "New" at the end of the world's objects; null
// without memory for its wires.
model::ObjectNode* NewObject(model::GlobalNode* world);

int OpenSceneEditor(diag::DiagInfo* dialog);
void CloseSceneEditor(diag::DiagInfo* dialog);
// Runs the Object editor on the object with the window closed: on a private
// copy written back over the object, which keeps its links, kind, size and
// sub-objects. Returns what OpenSceneEditor returns.
int EditObjectShapes(diag::DiagInfo* dialog, model::ListHead* list, model::ObjectNode* object);
int32_t SceneEditor();
// Registers the editor with the editor switch.
void RegisterSceneEditor();

} // namespace edit
