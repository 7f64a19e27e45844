// The controls one curve header has in the spline dialogs (index with its
// arrows, degree, Insert, Bezier, Uniform, Bezier Patch, Node, Test) and the
// commands they share.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Spline.h"

namespace edit {

struct CurveControls {
    int32_t index, up, down, degree, insert, bezier, uniform, patch, node, test;
};
inline constexpr CurveControls kFirstCurveControls{4406, 4402, 4403, 4421, 4412, 4419, 4424, 4426, 4400, 4450};
inline constexpr CurveControls kSecondCurveControls{4407, 4404, 4405, 4422, 4413, 4420, 4425, 4427, 4401, 4475};
inline constexpr int32_t kPointFields[4] = {4408, 4409, 4410, 4411};  // x, y, z, w
inline constexpr int32_t kTestDisplayControl = 4229;
inline constexpr int32_t kWritePointsCommand = 4418;

enum class CurveCommandResult { NotMine, IndexMoved, StructureChanged, Done };

// Index range 1..n (the index clamped into it) and the degree field.
void ShowCurveFields(diag::DiagInfo* dialog, const CurveControls& ids, const model::SplineCurve* curve);
// The 1-based index shown, limited to the curve's points.
int32_t CurveIndex(diag::DiagInfo* dialog, const CurveControls& ids, const model::SplineCurve* curve);

// Arrows and typed index (IndexMoved); Bezier, Degrees and Uniform
// (StructureChanged on success, a beep otherwise); Node (StructureChanged);
// Test (Done). Insert and Bezier Patch differ by dialog: NotMine.
CurveCommandResult CurveCommand(diag::DisplayInfo* owner, diag::DiagInfo* dialog, const CurveControls& ids,
                                model::SplineCurve* curve, int32_t command);

// The same for the one curve of Spline-Rotation and NURBS-Control, with its
// Insert (InsertCurveNode) and the control-point file (4418, a beep when not
// written).
CurveCommandResult SingleCurveCommand(diag::DisplayInfo* owner, diag::DiagInfo* dialog, model::SplineCurve* curve,
                                      int four, int32_t command, int32_t* worldUnchanged);

// The dialog's next command; 0 for OK, Return, Escape or Close.
int32_t WaitSplineCommand(diag::DiagInfo* dialog);

} // namespace edit
