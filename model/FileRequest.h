// The file requester: the platform's open and save dialogs with the program's
// filter tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Paths.h"
#include "platform/kernel/CommonDialogs.h"

namespace model {

struct FileFilter {
    const char* pattern;
    const char* description;
};

// Sets the filter table (size in bytes: count * sizeof(FileFilter)) for the
// requests that follow, until one is cancelled. Returns 1.
int SetFileFilter(const FileFilter* table, int32_t size);

// Opens the open (save 0) or save dialog at directory with the file name
// offered. Returns the chosen full path in a buffer that the next request
// overwrites, or null when cancelled (which also clears the filter table).
// With split set, the chosen path is split back into directory and fileName
// (buffers of directorySize and nameSize bytes).
const char* FileRequest(win::HWND owner, const char* title, char* directory, char* fileName, int split, int save,
                        size_t directorySize = kPathMax, size_t nameSize = kPathMax);

// Test hook: forgets the filter table.
void ResetFileFilter();

} // namespace model
