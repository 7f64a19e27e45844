// The bump editors: the dialogs of Noise and Marble Bumps, Bump Mappings and
// Water areas, their create handlers with one template per record layout, and
// loading a bump list onto shapes. The shape they measure against is the one
// set with SetEditedShape (CutOuts.h).
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"

namespace edit {

struct TypeRecord;

// Edit handlers: 1, or 0 when the record does not fit or the dialog cannot be
// opened. The bump and bump texture dialogs confirm with every key; the water
// surface dialog has Cancel, and either way the record becomes the template.
int EditBump(diag::DisplayInfo* owner, model::Node* node);
int EditBumpTexture(diag::DisplayInfo* owner, model::Node* node);
int EditWaterSurface(diag::DisplayInfo* owner, model::Node* node);

// Create handlers: a copy of the kind's template from the world pool, or null.
// Noise and Marble Bumps share one template.
model::Node* NewNoiseBump(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewMarbleBump(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewBumpMapping(diag::DisplayInfo* owner, const TypeRecord* row);
model::Node* NewWaterArea(diag::DisplayInfo* owner, const TypeRecord* row);

// The Measurement setting of the bump texture dialog (off at start).
void SetBumpMeasurement(int on);
void ResetBumpTemplates();

// Loads a bump list file onto the active shapes of the object (every shape
// when all is set). 1, or 0 when cancelled or a load fails.
int LoadBumpsForShapes(model::ObjectNode* object, int all);

} // namespace edit
