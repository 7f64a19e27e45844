// The edit dialogs of the world's render settings: fog (dialog 212) and the
// super sampling limits (dialog 213).
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "model/Records.h"

namespace edit {

// 1, or 0 (nothing changed) when the dialog cannot open.
int FogDialog(diag::DisplayInfo* owner, model::Nebular* fog);
int SuperSampleDialog(diag::DisplayInfo* owner, model::SuperSampling* record);

// The colour model the fog dialog shows (kept for the run; RGB at start).
int32_t FogColorModel();
void ResetSceneSettings();  // test hook: RGB again

} // namespace edit
