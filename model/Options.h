// Options files: text files of "key = value" lines in the options folder (the
// folder of the default options file), bound to program variables by option
// tables. A load fills the variables and appends the keys a file lacks; a save
// rewrites the lines of the keys present and keeps everything else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Paths.h"

namespace model {

enum OptionKind : int32_t {
    kOptionEnd = 0,
    kOptionLong = 1,    // int32_t variable
    kOptionFloat = 2,
    kOptionDouble = 3,
    kOptionString = 4,  // char buffer of size bytes
    kOptionInclude = 5, // address: another table
};

struct OptionEntry {
    int32_t kind;
    const char* key;
    void* address;
    uint32_t size;  // string rows: bytes of the buffer
};

constexpr OptionEntry LongOption(const char* key, int32_t* v) { return {kOptionLong, key, v, sizeof *v}; }
constexpr OptionEntry FloatOption(const char* key, float* v) { return {kOptionFloat, key, v, sizeof *v}; }
constexpr OptionEntry DoubleOption(const char* key, double* v) { return {kOptionDouble, key, v, sizeof *v}; }
template <size_t N>
constexpr OptionEntry StringOption(const char* key, char (&v)[N])
{
    return {kOptionString, key, v, static_cast<uint32_t>(N)};
}
constexpr OptionEntry IncludeOption(const OptionEntry* table)
{
    return {kOptionInclude, nullptr, const_cast<OptionEntry*>(table), 0};
}
constexpr OptionEntry EndOption() { return {kOptionEnd, nullptr, nullptr, 0}; }

// An options file read into memory (from the options pool).
struct OptionsText {
    char* text;
    int32_t length;
    int32_t position;  // read position of NextOptionLine
};

// Key text and value text limits of NextOptionLine (NUL included).
inline constexpr size_t kOptionKeyMax = 256;
inline constexpr size_t kOptionValueMax = kPathMax;

// Path of the default options file (the ini key "default").
void SetDefaultOptionsFile(const char* path);
const char* DefaultOptionsFile();

// Fills the table's variables from the file (null: the default file) and
// appends the keys it lacks with the variables' values. Returns the number
// of keys missing from the file, also when they could not be written; 0 when
// the options folder cannot be made.
int32_t LoadOptions(const char* name, const OptionEntry* table);

// Rewrites the lines of the table's keys present in the file with the
// variables' values. 0, or -1 when the file cannot be read or written (the
// old file then stays as it was).
int32_t SaveOptions(const char* name, const OptionEntry* table);

// The whole file, or null (missing or empty, no memory, folder cannot be made).
OptionsText* ReadOptionsFile(const char* name);
int FreeOptionsFile(OptionsText* text);

// Reads the line at the read position into key (kOptionKeyMax bytes) and
// value (kOptionValueMax bytes) and moves past it; 0 at the end of the text.
int NextOptionLine(OptionsText* text, char* key, char* value);

// Look-ups from the start of the text (null: the default file, read for the
// call). 1 when the key is present; a value that does not convert, or a
// string that does not fit its size, leaves the variable unchanged.
int FindOptionLong(OptionsText* text, const char* key, int32_t* value);
int FindOptionFloat(OptionsText* text, const char* key, float* value);
int FindOptionDouble(OptionsText* text, const char* key, double* value);
int FindOptionString(OptionsText* text, const char* key, char* value, size_t size);

// Test hook: the once-per-run marks (default folders read, walked) start over.
void ResetOptionMarks();

} // namespace model
