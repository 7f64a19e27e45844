// The log file that receives all diagnostics.
#pragma once

#include <string>

namespace model {

// printf-style message to the log. The first message of a run deletes the file;
// each message opens it for appending, writes, flushes and closes it. When it
// cannot be opened the message goes to standard error.
int PrintOut(const char* format, ...) __attribute__((format(printf, 1, 2)));

int OpenLib();
int CloseLib();

// The log's path (the ini key "output" sets it at start-up).
void SetLogPath(const std::string& path);
const std::string& LogPath();

// Test hook: the next message counts as the first of the run again.
void ResetLog();

} // namespace model
