// Helpers of the shell's dialogs: messages from the string table, number
// fields and the OK/Cancel loop.
#include <cmath>
#include <cstdio>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"

namespace edit {

namespace {
constexpr int32_t kOk = 100, kCancel = 104;
}

// The string is loaded into a buffer of its own before formatting. With an argument it acts as a
// printf format and needs one %s at most; without one it passes through "%s", so percent signs in
// it stay literal. Texts are cut at 1023 and 2047 characters, and the result is MonoDiag's answer.
int32_t ShowMessage(diag::DisplayInfo* owner, int32_t id, int32_t type, const char* argument)
{
    char format[1024], text[2048];
    std::snprintf(format, sizeof format, "%s", diag::LoadText(id));
    if (argument)
        std::snprintf(text, sizeof text, format, argument);
    else
        std::snprintf(text, sizeof text, "%s", format);
    return diag::MonoDiag(owner, text, type);
}

void ShowNumberField(diag::DiagInfo* dialog, int32_t id, double value, const char* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    diag::BSetText(dialog, id, text);
}

bool ReadNumberField(diag::DiagInfo* dialog, int32_t id, float* value)
{
    // Scanning into a local keeps value untouched on failure. Trailing text is ignored, so "2.5
    // cm" reads as 2.5, while "inf" and "nan" scan but fail the finite test.
    float v;
    if (std::sscanf(diag::BGetText(dialog, id, nullptr, 0), "%f", &v) != 1 || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ReadNumberField(diag::DiagInfo* dialog, int32_t id, double* value)
{
    float v;
    if (!ReadNumberField(dialog, id, &v))
        return false;
    *value = v;
    return true;
}

bool ReadPreciseField(diag::DiagInfo* dialog, int32_t id, double* value)
{
    double v;
    if (std::sscanf(diag::BGetText(dialog, id, nullptr, 0), "%lf", &v) != 1 || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

int RunDialog(diag::DiagInfo* dialog, DialogHandler handle, void* user)
{
    for (;;) {
        const int32_t command = diag::WaitDiag(dialog);
        // Command 0 must be skipped first, or it would match a dialog whose returnId, cancelId or
        // closeId is 0.
        if (!command)
            continue;
        if (command == kOk || command == dialog->returnId)
            return 1;
        if (command == kCancel || command == dialog->cancelId || command == dialog->closeId)
            return 0;
        if (handle)
            handle(dialog, command, user);
    }
}

} // namespace edit
