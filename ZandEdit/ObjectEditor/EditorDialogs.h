// The Object editor's Options (242), Additional Functions (239) with the
// runner of the commands 2133 and 2801-2820, and the LaTeX picture of its
// view (284).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "ZandEdit/ObjectEditor/ObjectEditorState.h"

namespace edit {

inline constexpr int32_t kEditorOptionsDialog = 242;
inline constexpr int32_t kFunctionsDialog = 239;
inline constexpr int32_t kLatexDialog = 284;

// LaTeX settings kept for the run.
struct LatexSettings {
    float unitLength = 0.16f;
    int32_t resolution = 1000;  // 32..1000
    char folder[260] = "";
};
LatexSettings& EditorLatexSettings();

// 1 when confirmed (mark, grid and display switches then taken over).
int ObjectEditorOptions(diag::DisplayInfo* window, ObjectNode* object, ShapeNode* current);
// Command 0 asks in dialog 239; returns the shape to make current.
ShapeNode* AdditionalFunctions(ObjectNode* object, ShapeNode* current, int32_t command);
// 0 when the dialog cannot be opened, else 1.
int LatexDialog(diag::DisplayInfo* window, ObjectNode* object);
// The proposed file name: the object's name with ".tex", every character
// that cannot stand in a file name replaced by '_'.
void LatexFileName(const char* objectName, char* out, size_t size);

// 1 with the mean of the shape's wire points, else 0.
int ShapeCentre(ShapeNode* shape, Vec3* out);
// 1 with the shape's base point (Area, Disk, Sphere, the solids, Torus and
// their CSG kinds), else 0.
int ShapeBase(ShapeNode* shape, Vec3* out);
// The active shapes become protected and inactive, the unprotected inactive
// ones active; a beep when no unprotected inactive shape would be left.
void ProtectActive(ObjectNode* object);
void ReleaseAll(ObjectNode* object);

} // namespace edit
