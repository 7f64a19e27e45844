// What the Scene and Camera editors share about their view: the keys that
// choose a view, the mouse point in world coordinates, the coordinate
// display and the zoom-box mode of toggle 178.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/VecMath.h"
#include "views/ViewDriver.h"

namespace edit {

// View radios (group 1, controls 124-127) and their view kinds.
inline constexpr int32_t kPlanViewCommand = 0x1007c;
inline constexpr int32_t kFrontViewCommand = 0x1007d;
inline constexpr int32_t kSideViewCommand = 0x1007e;
inline constexpr int32_t kPerspectiveCommand = 0x1007f;
inline constexpr int32_t kZoomInToggle = 178;
inline constexpr int32_t kZoomOutCommand = 179;
inline constexpr int32_t kFullViewCommand = 180;
inline constexpr int32_t kPositionMarkCommand = 195;
inline constexpr int32_t kObjectEditorCommand = 0x190324;

// The view kind (0-3) of a view radio command, -1 for other commands.
int32_t ViewKindOf(int32_t command);
// The view radio command of a typed character key code (c x 256 + 255):
// "3" perspective, X side, Y front, Z plan (either case); 0 for other codes.
int32_t ViewKeyCommand(int32_t code);
// The modifier state after a key code: 1 and 3 (Shift, Control pressed) set
// it, 4 and 6 (released) clear it, other codes keep it.
int32_t ModifierAfterKey(int32_t code, int32_t modifier);

// The world point of a view pixel at a view depth: normalised coordinates
// (x 2 - 1, 1 - 2 y, depth) through the view-to-world transform.
model::Vec3 ViewPixelToWorld(const views::ViewInfo* view, const int32_t pixel[2], float depth);

// The status fields of the pointer's coordinates.
inline constexpr int32_t kCoordinateTextFirst = 120;
// point in the three coordinate fields as "x:% 5.2f", "y:…", "z:…".
void ShowPointTexts(diag::DiagInfo* dialog, const model::Vec3& point);
// Status fields 120-122: "<--->" in the perspective view, else the world
// point under the view pixel at depth 0.5.
void ShowCoordinates(diag::DiagInfo* dialog, const views::ViewInfo* view, int32_t viewKind, const int32_t pixel[2]);

// True once the run was asked to end and no input can come any more (a quit
// waits in the queue): an editor asked to exit then ends whatever the answer.
bool InputEnded();

// Hands the views the position mark as the centre of the axis cross; every
// editor calls it when its window opens.
void ShowPositionMark();

// Ends zoom-box mode: toggle 178 cleared.
void EndZoomBoxMode(diag::DiagInfo* dialog, int32_t* zoomBoxMode);

} // namespace edit
