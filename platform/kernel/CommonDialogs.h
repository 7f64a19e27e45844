// The open and save file dialogs, Win32-shaped. The window system shows the
// real dialogs by installing a handler; tests and scripted runs answer them
// from a queue. With neither, a dialog fails as if it had been cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Kernel.h"

namespace win {

struct WindowTag;
using HWND = WindowTag*;

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    const char* lpstrFilter;  // pairs "description\0pattern\0", ended by a further '\0'
    DWORD nFilterIndex;       // 1-based
    char* lpstrFile;          // in: initial file name; out: the chosen full path
    DWORD nMaxFile;
    char* lpstrFileTitle;     // out: the chosen file name without its folder
    DWORD nMaxFileTitle;
    const char* lpstrInitialDir;
    const char* lpstrTitle;
    DWORD Flags;
    const char* lpstrDefExt;
};

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;

// Nonzero when the user chose a file: its path is in lpstrFile and its name in
// lpstrFileTitle. 0 on cancel or when the path does not fit lpstrFile.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);

} // namespace win

namespace kernel {

// What a file dialog was opened with, as recorded for tests.
struct FileDialogShown {
    bool save;
    std::string title;
    std::string initialDir;
    std::string file;       // lpstrFile on entry
    std::string fileTitle;  // lpstrFileTitle on entry
    std::vector<std::pair<std::string, std::string>> filter;  // {description, pattern}
    uint32_t filterIndex;
    uint32_t flags;
    bool hasOwner;
};

// The next file dialog takes this answer: a chosen path, or a cancel when
// path is null.
void QueueFileDialogAnswer(const char* path);

// Shows the real dialog (installed by the window system); returns the chosen
// path or false for a cancel. An empty function removes the handler.
using FileDialogHandler = std::function<bool(const win::OPENFILENAMEA& ofn, bool save, std::string& path)>;
void SetFileDialogHandler(FileDialogHandler handler);

// Test record: every dialog opened, the number opened with no queued answer
// and no handler, and the answers still waiting.
const std::vector<FileDialogShown>& FileDialogsShown();
int UnansweredFileDialogs();
size_t PendingFileDialogAnswers();
void ResetFileDialogs();

} // namespace kernel
