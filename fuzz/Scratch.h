// The scratch folder of the fuzzing process, for the readers that take a file
// name; removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "TempDir.h"

namespace fuzzing {

inline std::string ScratchPath(const char* name)
{
    static testing_files::TempDir dir;
    return dir / name;
}

// The input as the whole file.
inline void WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    testing_files::WriteAll(path, std::string(reinterpret_cast<const char*>(data), size));
}

} // namespace fuzzing
