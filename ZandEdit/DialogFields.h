// Number fields of the dialogs: a value shown with a printf format and read
// back with "%f" (or "%lf"); text that is not a finite number leaves the value
// as it was.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"

namespace edit {

// value shown in field id with format (one double conversion).
void ShowNumberField(diag::DiagInfo* dialog, int32_t id, double value, const char* format = "% 3.2f");
// The field read with "%f" into value; false (value unchanged) when the text
// is not a finite number.
bool ReadNumberField(diag::DiagInfo* dialog, int32_t id, float* value);
bool ReadNumberField(diag::DiagInfo* dialog, int32_t id, double* value);
// The same read with "%lf", at double precision.
bool ReadPreciseField(diag::DiagInfo* dialog, int32_t id, double* value);

} // namespace edit
