// What the shell's own files share and the editors do not call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "ZandEdit/DialogFields.h"
#include "model/Records.h"

namespace edit {

// The box of the active objects' wires; 0 when no object is active.
int ActiveObjectsBox(model::GlobalNode* world, float min[3], float max[3]);

// Shows string id, formatted with one text argument when given, as a message
// box of the type; returns the answer.
int32_t ShowMessage(diag::DisplayInfo* owner, int32_t id, int32_t type, const char* argument = nullptr);

// Runs a toolkit dialog's loop until OK (1) or Cancel, Escape or Close (0);
// every other command goes to handle.
using DialogHandler = void (*)(diag::DiagInfo* dialog, int32_t command, void* user);
int RunDialog(diag::DiagInfo* dialog, DialogHandler handle, void* user);

} // namespace edit
