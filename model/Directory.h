// Files and directories: kinds, folders, modes and directory scans.
// Paths may use '\' and a drive prefix (see Paths.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Paths.h"

namespace model {

// 0 missing, 1 directory, 2 anything else (symbolic links are followed).
int FileKind(const char* path);
// FileKind(path) == 2.
int IsFile(const char* path);

// Nonzero when the path is a directory or was created (mode 0755).
int MakeDir(const char* path);

// Sets the permission bits; 0 means 0644. Nonzero on success.
int SetFileMode(const char* path, uint32_t mode);

// Changes the current directory; 1 on success.
int ChangeDir(const char* path);

// In folder: deletes "Zandrova.bak", renames second to it and first to second.
// 1 when both renames succeeded.
int RotateBackup(const char* folder, const char* first, const char* second);

// Resolves a relative name under folder component by component, taking the
// first entry equal under case-insensitive comparison where the exact name is
// missing. Writes the found path to out and returns it, or null.
char* FindPathNoCase(const char* folder, const char* name, char* out, size_t outSize = kPathMax);

struct DirScan;

// Starts a scan of every entry of the directory; null when it cannot be read.
DirScan* DirOpen(const char* directory);

// Copies the next entry's name to name and returns its kind (1 directory,
// 2 anything else), or 0 when the scan is finished. "." and ".." are never
// returned, nor names that do not fit into name, nor directories (reached
// through symbolic links) that the scan path already passes through, so
// recursive scans cannot loop.
int DirNext(DirScan* scan, char* name, size_t nameSize = kPathMax);

// Ends the scan (null allowed) and returns null.
DirScan* DirClose(DirScan* scan);

} // namespace model
