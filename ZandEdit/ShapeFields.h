// What the shape dialogs share: the number fields (DialogFields.h) and the
// wire updates after an edit.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandEdit/DialogFields.h"
#include "model/Node.h"

namespace edit {

inline constexpr int32_t kDialogOk = 100;
inline constexpr int32_t kDialogCancel = 104;

// The shape's wire (when it has one) recomputes its points: flags 0x01, 0x02,
// 0x08 and 0x10 cleared.
void RefreshWirePoints(model::Node* shape);
// The shape's wire is rebuilt for its new counts: every flag cleared but the
// selection (0x20) and the protection (0x40), which are the user's, not the
// build's, and its arrays re-sized.
void RebuildWire(model::Node* shape);

} // namespace edit
