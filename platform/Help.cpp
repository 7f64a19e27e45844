/*
 * Answers a help request with a message box whose wording depends on whether stat finds the named
 * path; HELP_QUIT returns before that.
 */
#include "platform/Help.h"

#include <sys/stat.h>

#include <string>

#include "platform/MessageBox.h"

namespace win {

BOOL WinHelpA(HWND owner, const char* helpFile, UINT command, uintptr_t)
{
    if (command == HELP_QUIT)
        return TRUE;
    std::string file = helpFile && *helpFile ? helpFile : "(no help file)";
    struct stat st {};
    // The null test has to precede stat, which needs a path.
    bool present = helpFile && stat(helpFile, &st) == 0;
    std::string text = present ? "The help file\n" + file + "\ncannot be shown: there is no help viewer."
                               : "The help file\n" + file + "\nwas not found. Help is not available.";
    MessageBoxA(owner, text.c_str(), "Help", MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

} // namespace win
