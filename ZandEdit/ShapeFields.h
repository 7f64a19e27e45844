// What the shape dialogs share: number fields shown with a printf format and
// read back with "%f", and the wire updates after an edit.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Node.h"

namespace edit {

inline constexpr int32_t kDialogOk = 100;
inline constexpr int32_t kDialogCancel = 104;

// value shown in field id with format (one double conversion, "% 3.2f" by default).
void ShowFloatField(diag::DiagInfo* dialog, int32_t id, double value, const char* format = "% 3.2f");
// The field read with "%f" into value; false (value unchanged) when the text
// is not a finite number.
bool ReadFloatField(diag::DiagInfo* dialog, int32_t id, float* value);

// The shape's wire (when it has one) recomputes its points: flags 0x01, 0x02,
// 0x08 and 0x10 cleared.
void RefreshWirePoints(model::Node* shape);
// The shape's wire is rebuilt for its new counts: every flag cleared but the
// selection (0x20) and the protection (0x40), which are the user's, not the
// build's, and its arrays re-sized.
void RebuildWire(model::Node* shape);

} // namespace edit
