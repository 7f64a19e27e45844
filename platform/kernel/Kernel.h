// Kernel services of the platform layer that the model needs: the system beep,
// starting programs, the computer name. The window system builds on these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win {

using BOOL = int;
using DWORD = uint32_t;

// Plays the standard beep and counts it (tests read the count).
BOOL MessageBeep(uint32_t type);

// Host name into buffer; *size holds the buffer size and receives the length.
BOOL GetComputerNameA(char* buffer, DWORD* size);

} // namespace win

namespace kernel {

// Splits a command line into arguments the way a POSIX shell splits words:
// blanks separate, single quotes keep everything literally, double quotes keep
// blanks and take backslash escapes of " \ $ `, a backslash outside quotes
// escapes the next character. Nothing is expanded.
std::vector<std::string> SplitCommandLine(const char* commandLine);

// Starts argv[0] (searched in PATH) directly, never through a shell. With wait
// set, waits for it to end. False when it cannot be started.
bool StartProcess(const std::vector<std::string>& argv, bool wait);

// Test hooks.
int BeepCount();
void ResetBeepCount();
const std::vector<std::vector<std::string>>& StartedProcesses();
void ClearStartedProcesses();

} // namespace kernel
