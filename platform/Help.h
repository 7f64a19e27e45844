// WinHelpA. There is no help viewer and the program ships no help files: a
// request tells the user so in a message box, naming the file it looked for.
#pragma once

#include "platform/WinTypes.h"

namespace win {

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_FINDER = 0x000B;

// FALSE: the help was not shown (after telling the user). HELP_QUIT does nothing and gives TRUE.
BOOL WinHelpA(HWND owner, const char* helpFile, UINT command, uintptr_t data);

} // namespace win
