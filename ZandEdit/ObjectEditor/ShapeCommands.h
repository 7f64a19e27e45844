// The shape operations and the editors that the Object editor's commands
// open (new shape, delete, modify, material, cut-outs, bumps, split, extrude,
// change of kind, CSG mode) register here. A command without a registered
// operation is offered greyed and only beeps.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"

namespace edit {

struct ShapeCommandResult {
    model::ShapeNode* current;  // the shape to make current
    int changed;                // 1 when the shapes changed
};

using ShapeCommand = ShapeCommandResult (*)(model::ObjectNode* object, model::ShapeNode* current);

// Registers (or with null removes) the operation of a command.
void RegisterShapeCommand(int32_t command, ShapeCommand run);
ShapeCommand RegisteredShapeCommand(int32_t command);
// Greys the commands of the dialog that have no operation.
void DisableMissingShapeCommands(diag::DiagInfo* dialog);

} // namespace edit
