// Profile (ini) files with the semantics of the private-profile calls. A bare
// file name lies in the configuration folder ($XDG_CONFIG_HOME, else
// ~/.config); a name with a '/' is used as it stands.
#pragma once

#include <string>

#include "platform/kernel/Kernel.h"

namespace win {

// Value of key in section (names compared without case; blanks around the value
// and one pair of enclosing quotes removed), else the default. A null section
// lists the section names, a null key the section's keys, each NUL-terminated
// with a final extra NUL. Returns the characters copied, not counting the final NUL.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* fallback,
                               char* buffer, DWORD size, const char* file);
int GetPrivateProfileIntA(const char* section, const char* key, int fallback, const char* file);
// Sets key = value; a null value removes the key, a null key the whole section.
// The file is rewritten through a temporary file and a rename.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);

} // namespace win

namespace kernel {

// The configuration folder (no trailing '/').
std::string ConfigDirectory();
// Path of a profile file name as the profile calls use it.
std::string ProfilePath(const char* file);

} // namespace kernel
