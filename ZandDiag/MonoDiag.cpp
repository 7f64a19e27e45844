/*
 * Shows modal message boxes and turns the button pressed into a small result code, loads string
 * resources, and logs wrong calls. A null text and an unknown requester type both go through
 * DiagWarning, but the first still opens a box with a substitute text while the second returns
 * before one is opened. LoadText hands out shared storage, so a caller that needs two texts
 * together must copy the first.
 */
#include "ZandDiag/MonoDiag.h"

#include "ZandDiag/Toolkit.h"
#include "model/Log.h"
#include "model/Services.h"
#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

namespace diag {

namespace {

constexpr const char* kToolkitSource = "ZandDiag/Dialog.cpp";
constexpr const char* kRule = "=================================================================";
// 65 characters and the terminating NUL, which sizeof counts too.
static_assert(sizeof("=================================================================") == 66);

} // namespace

void DiagWarning(const char* function, int32_t line, const char* comment, int32_t id)
{
    model::Beep();
    model::PrintOut("%s\n", kRule);
    model::PrintOut("\nEMERGENCY WARNING - File \"%s\":\n", kToolkitSource);
    model::PrintOut("  %-20.20s %5s %s\n", "function", "line", "comment:");
    // No newline here, because the ID part printed next finishes the line. The precision .20 also
    // cuts long function names, so the columns stay under their headings.
    model::PrintOut("  %-20.20s %5ld %s", function, static_cast<long>(line), comment);
    if (id)
        model::PrintOut(" (ID = %5ld)\n", static_cast<long>(id));
    else
        model::PrintOut(" (ID unknown)\n");
    model::PrintOut("%s\n", kRule);
}

int32_t MonoDiag(DisplayInfo* owner, const char* text, int32_t type)
{
    if (!text) {
        DiagWarning("MonoDiag", __LINE__, "no text specified", type);
        text = "MonoDiag:\n\nnull text pointer received!!!";
    }
    win::UINT style;
    switch (type) {
    case kReqInfo: style = win::MB_ICONINFORMATION | win::MB_OK; break;
    case kReqOkCancel: style = win::MB_ICONQUESTION | win::MB_OKCANCEL; break;
    case kReqWarning: style = win::MB_ICONWARNING | win::MB_OK; break;
    case kReqYesNoCancel: style = win::MB_ICONQUESTION | win::MB_YESNOCANCEL; break;
    default: DiagWarning("MonoDiag", __LINE__, "invalid requester type", type); return 1;
    }
    // With a null owner MB_TASKMODAL still disables the thread's top-level windows, so the box
    // stays modal.
    const int answer = win::MessageBoxA(owner ? owner->window : nullptr, text, "Info",
                                        style | win::MB_SETFOREGROUND | win::MB_TASKMODAL);
    switch (type) {
    case kReqOkCancel: return answer == win::IDOK ? 1 : 0;
    case kReqYesNoCancel:
        if (answer == win::IDYES)
            return 2;
        if (answer == win::IDNO)
            return 1;
        if (answer == win::IDCANCEL)
            return 0;
        // Reached when the answer is none of the three buttons, such as the 0 of a MessageBoxA
        // that failed; it counts as No.
        model::Beep();
        return 1;
    default: return 1;
    }
}

const char* LoadText(int32_t id)
{
    static char buffer[1024];
    win::LoadStringA(ToolkitInstance(), static_cast<win::UINT>(id), buffer, sizeof buffer);
    return buffer;
}

} // namespace diag
