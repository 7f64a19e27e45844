// A scratch folder of the fuzzing process for the readers that take a file
// name, and the input written there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The folder (made on first use, removed at exit) joined with name.
std::string ScratchPath(const char* name);

// Writes the input as the whole file; false when it cannot be written.
bool WriteInput(const std::string& path, const uint8_t* data, size_t size);

} // namespace fuzzing
