// Message boxes by requester type, string-table texts, and the toolkit's
// report of its own misuse.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"

namespace diag {

// Requester types of MonoDiag.
inline constexpr int32_t kReqInfo = 0;      // information, OK: 1
inline constexpr int32_t kReqOkCancel = 1;  // question, OK 1 / Cancel 0
inline constexpr int32_t kReqWarning = 4;   // warning, OK: 1
inline constexpr int32_t kReqYesNoCancel = 5;  // question, Yes 2 / No 1 / Cancel 0

// The message box "Info" owned by owner's window; an unknown type shows
// nothing and gives 1 after a warning.
int32_t MonoDiag(DisplayInfo* owner, const char* text, int32_t type);

// String id of the resources into one static 1,024-byte buffer that the next
// call overwrites; empty when there is none.
const char* LoadText(int32_t id);

// Beeps and writes the "EMERGENCY WARNING" block to the log; id 0 is unknown.
void DiagWarning(const char* function, int32_t line, const char* comment, int32_t id);

} // namespace diag
