// The open and save file dialog: a folder list, a file list filtered by the
// chosen pattern, the name field and the overwrite question. Installed as the
// handler of the kernel's GetOpenFileNameA/GetSaveFileNameA.
#pragma once

#include <string>

#include "platform/kernel/CommonDialogs.h"

namespace platform {

// Control ids of the dialog, for tests and scripts.
constexpr int kFileFolderText = 1091;
constexpr int kFileFolders = 1121;
constexpr int kFileList = 1120;
constexpr int kFileName = 1152;
constexpr int kFileTypes = 1136;
// Template id the dialog is found by (FindDialogByTemplate, input scripts).
constexpr int kFileDialogTemplate = 30001;

void InstallCommonDialogs();
// Runs the dialog; true with the chosen path.
bool RunFileDialog(const win::OPENFILENAMEA& ofn, bool save, std::string& path);
// Answers the newest file dialog on the screen: path (relative to the folder
// it shows) is chosen, null cancels. False when no file dialog is showing.
bool AnswerShownFileDialog(const char* path);
// File dialogs that the run ended before anybody answered them.
int UnansweredFileDialogWindows();
void ResetFileDialogWindows();

} // namespace platform
