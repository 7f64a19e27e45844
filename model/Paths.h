// Path functions. Names that come from files and options may use '\' and a
// drive prefix ("C:"); every function here accepts them and builds '/' paths.
// Every output buffer is bounded: a result that does not fit gives an empty
// output and a null return, never a cut path.
#pragma once

#include <cstddef>

namespace model {

// Size of the program's path buffers.
inline constexpr size_t kPathMax = 1024;

// The path as this system opens it: '\' becomes '/', runs of separators become
// one, a leading drive prefix ("C:") is dropped. Returns out, or null when it
// does not fit.
char* NativePath(char* out, const char* path, size_t outSize = kPathMax);

// directory + '/' + name without trailing separators; the name's own
// directory part goes below the directory. Null for a null output buffer.
char* JoinPath(char* out, const char* directory, const char* name, size_t outSize = kPathMax);

// An existing directory gives the whole path and an empty name; otherwise the
// directory part (no trailing separator, "/" for the root) and the file name.
// Either output may be null.
void SplitPath(const char* path, char* directory, char* name, size_t directorySize = kPathMax,
               size_t nameSize = kPathMax);

// The directory part of the path (as SplitPath) with its last component
// removed; the root stays "/".
char* ParentDir(const char* path, char* out, size_t outSize = kPathMax);

// Cuts the file name part at its first '.', in place.
char* StripExtension(char* path);

// Removes trailing '/' and '\' in place; a path of separators only keeps one.
char* StripSlash(char* path);

// Copies a path into out when it fits (NUL included); otherwise out becomes
// empty and the result is false.
bool CopyPath(char* out, const char* path, size_t outSize = kPathMax);

} // namespace model
