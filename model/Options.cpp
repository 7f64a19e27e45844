/*
 * Loads and saves options as text lines, driven by tables of keys and variable addresses. Load and
 * save both find the path with OptionsPath, take the file into memory with ReadText and go through
 * the rows with WalkTable; FindRow moves a value from text to variable, FormatRow from variable to
 * line. Look-ups and saves share ParseLine, so both see the same key in a line. The default path
 * must be set before a null name can work, and two marks let ReadOptionsFile and LoadOptions each
 * load the default folders once per run.
 */
#include "model/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/Directory.h"
#include "model/FileStream.h"
#include "model/OptionTables.h"
#include "model/Pool.h"

namespace model {
namespace {

Pool optionsPool;
char defaultFile[kPathMax];
// The marks are separate because ReadOptionsFile just reads the folder keys, while LoadOptions
// also appends the missing ones; one having run does not replace the other.
bool defaultFoldersRead = false;
bool defaultFoldersWalked = false;

// Include rows nest at most this many tables deep (the top table counts).
constexpr int kMaxOpenTables = 10;

enum class ReadStatus { Ok, Missing, Failed };

// The path of an options file; creates the options folder when missing.
bool OptionsPath(const char* name, char* path)
{
    char folder[kPathMax];
    // Named files live beside the default file: with "conf/Default" as default, the name "Quinx"
    // gives "conf/Quinx". A default path without a folder part leaves folder empty, so nothing is
    // created and JoinPath returns the name alone.
    SplitPath(defaultFile, folder, nullptr);
    if (folder[0] && !MakeDir(folder))
        return false;
    if (!name)
        return CopyPath(path, defaultFile, kPathMax) && path[0];
    return JoinPath(path, folder, name) != nullptr;
}

// Reads a whole file; Missing covers an absent or empty file, Failed a file
// that exists but could not be read (it must not be rewritten then).
OptionsText* ReadText(const char* path, ReadStatus* status)
{
    *status = FileKind(path) == 0 ? ReadStatus::Missing : ReadStatus::Failed;
    // The status is set before the open, so each early exit below already reports Failed for a
    // file that exists; just an empty file and a full read change it.
    FileStream* in = FileOpen(path, kModeReadText);
    if (!in)
        return nullptr;
    int64_t size = FileSize(in);
    OptionsText* text = nullptr;
    // The upper limit keeps the length within int32_t and leaves room for the extra byte allocated
    // below.
    if (size == 0) {
        *status = ReadStatus::Missing;
    } else if (size > 0 && size < INT32_MAX) {
        text = static_cast<OptionsText*>(MemAlloc(&optionsPool, sizeof(OptionsText)));
        char* data = text ? static_cast<char*>(MemAlloc(&optionsPool, static_cast<uint32_t>(size) + 1)) : nullptr;
        if (data && FileRead(in, data, size) == size) {
            text->text = data;
            text->length = static_cast<int32_t>(size);
            *status = ReadStatus::Ok;
        } else {
            // MemFree ignores null, so this covers both a failed allocation and a short read.
            MemFree(&optionsPool, data);
            MemFree(&optionsPool, text);
            text = nullptr;
        }
    }
    FileClose(in);
    return text;
}

// Parses one line (without its newline) by the reading rules. A key longer
// than its buffer is no key at all; a value cut to its buffer sets *cut.
void ParseLine(const char* p, const char* end, char* key, char* value, bool* cut)
{
    size_t k = 0, v = 0;
    bool inValue = false, quoted = false, keyCut = false;
    *cut = false;
    // Tabs and carriage returns are dropped everywhere, even inside quotes. Spaces and '=' survive
    // in a value just between quotes, and so do '#' and ';', which otherwise end the line. For
    // example, Data = "a b" c ; note gives the key Data and the value a bc.
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '\t' || c == '\r')
            continue;
        if (!inValue) {
            if (c == ' ' || c == '"')
                continue;
            if (c == '#' || c == ';')
                break;  // a comment line, or a comment before any '='
            if (c == '=') {
                inValue = true;
                continue;
            }
            if (k + 1 < kOptionKeyMax)
                key[k++] = c;
            else
                keyCut = true;
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == '#' || c == ';'))
            break;
        if (!quoted && (c == ' ' || c == '='))
            continue;
        if (v + 1 < kOptionValueMax)
            value[v++] = c;
        else
            *cut = true;
    }
    // Emptying an overlong key, instead of keeping its first 255 characters, prevents a match with
    // a shorter key that happens to equal them.
    key[keyCut ? 0 : k] = '\0';
    value[v] = '\0';
}

const char* LineEnd(const OptionsText* t, const char* p)
{
    // The scan is bounded by length, not by a NUL; p must lie inside the text. A last line without
    // a newline ends at the end of the text.
    const char* end = t->text + t->length;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    return nl ? nl : end;
}

int ReadLine(OptionsText* t, char* key, char* value, bool* cut)
{
    if (t->position < 0 || t->position >= t->length) {
        key[0] = value[0] = '\0';
        *cut = false;
        return 0;
    }
    const char* p = t->text + t->position;
    const char* end = LineEnd(t, p);
    ParseLine(p, end, key, value, cut);
    // Steps over the newline if there is one. With "a=1\nb=2" the position goes from 0 to 4 and
    // then to 7, the length, where the next call returns 0. Blank and comment lines still return
    // 1, with an empty key.
    t->position = static_cast<int32_t>(end - t->text) + (end < t->text + t->length ? 1 : 0);
    return 1;
}

// Finds the first line with exactly this key and hands its value to convert.
template <typename Convert>
int FindKey(OptionsText* text, const char* key, Convert convert)
{
    // A null text means the default file is read for this one look-up and freed at the end; a text
    // passed in stays the caller's, with its position moved.
    OptionsText* own = text ? nullptr : ReadOptionsFile(nullptr);
    OptionsText* t = text ? text : own;
    int found = 0;
    if (t) {
        t->position = 0;
        char k[kOptionKeyMax], v[kOptionValueMax];
        bool cut;
        while (!found && ReadLine(t, k, v, &cut)) {
            if (std::strcmp(k, key) == 0) {
                found = 1;
                // A cut value still counts as found, so the variable keeps its value and
                // LoadOptions does not append a second line for the key.
                if (!cut)
                    convert(v);
            }
        }
    }
    FreeOptionsFile(own);
    return found;
}

// A row must stay on one line of the file, so a newline in the value becomes a backslash and an
// 'n', which FindOptionString turns back.
std::string EscapeNewlines(const char* s)
{
    std::string out;
    for (; *s; ++s) {
        if (*s == '\n')
            out += "\\n";
        else
            out += *s;
    }
    return out;
}

// The line a row is written as, without its newline. Keys are padded to 20
// characters and never cut, so that a longer key is found again.
std::string FormatRow(const OptionEntry& row)
{
    char buf[kOptionKeyMax + 64];
    // An angleStep of 16 becomes "AngleStep", eleven spaces of padding and " = 16"; floating
    // values are written with six decimals.
    std::snprintf(buf, sizeof buf, "%-20s = ", row.key);
    std::string line = buf;
    switch (row.kind) {
    case kOptionLong:
        std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(*static_cast<int32_t*>(row.address)));
        return line + buf;
    case kOptionFloat:
        std::snprintf(buf, sizeof buf, "%f", static_cast<double>(*static_cast<float*>(row.address)));
        return line + buf;
    case kOptionDouble:
        std::snprintf(buf, sizeof buf, "%lf", *static_cast<double*>(row.address));
        return line + buf;
    default: {
        const auto* s = static_cast<const char*>(row.address);
        // Bounded by the variable even when it lacks its NUL.
        std::string value(s, strnlen(s, row.size));
        return line + "\"" + EscapeNewlines(value.c_str()) + "\"";
    }
    }
}

// Returns 1 when the key is present, even if its value was rejected and the variable left alone.
int FindRow(OptionsText* text, const OptionEntry& row)
{
    switch (row.kind) {
    case kOptionLong:
        return FindOptionLong(text, row.key, static_cast<int32_t*>(row.address));
    case kOptionFloat:
        return FindOptionFloat(text, row.key, static_cast<float*>(row.address));
    case kOptionDouble:
        return FindOptionDouble(text, row.key, static_cast<double*>(row.address));
    default:
        return FindOptionString(text, row.key, static_cast<char*>(row.address), row.size);
    }
}

// Relies on the order of OptionKind: the value kinds are the unbroken range from kOptionLong to
// kOptionString. Rows of other kinds or without a key are skipped.
bool IsValueRow(const OptionEntry& row) { return row.kind >= kOptionLong && row.kind <= kOptionString && row.key; }

// Calls visit(row) for each value row of the table and of its includes.
template <typename Visit>
void WalkTable(const OptionEntry* table, int open, Visit&& visit)
{
    // Included rows are visited in the place of their include row. The depth limit also ends the
    // recursion of a table that includes itself. Callers start with open at 1, and a null table is
    // an empty walk.
    for (const OptionEntry* row = table; row && row->kind != kOptionEnd; ++row) {
        if (row->kind == kOptionInclude) {
            if (open < kMaxOpenTables)
                WalkTable(static_cast<const OptionEntry*>(row->address), open + 1, visit);
        } else if (IsValueRow(*row)) {
            visit(*row);
        }
    }
}

// Writes the whole text as the new file (through its temporary); true when
// it replaced the old one.
bool WriteFile(const char* path, const std::string& text)
{
    FileStream* out = FileOpen(path, kModeWriteText);
    if (!out)
        return false;
    const bool written = FileWrite(out, text.data(), static_cast<int64_t>(text.size())) ==
                         static_cast<int64_t>(text.size());
    // A short write is abandoned rather than closed, so that an incomplete text does not replace
    // the old file.
    if (!written) {
        FileAbandon(out);
        return false;
    }
    if (!FileClose(out))
        return false;
    SetFileMode(path, 0);
    return true;
}

} // namespace

void SetDefaultOptionsFile(const char* path)
{
    // An empty path is the mark for "no default file"; OptionsPath then fails for a null name.
    if (!path || !CopyPath(defaultFile, path, sizeof defaultFile))
        defaultFile[0] = '\0';
}

const char* DefaultOptionsFile() { return defaultFile; }

void ResetOptionMarks() { defaultFoldersRead = defaultFoldersWalked = false; }

OptionsText* ReadOptionsFile(const char* name)
{
    char path[kPathMax];
    if (!OptionsPath(name, path))
        return nullptr;
    ReadStatus status;
    OptionsText* text = ReadText(path, &status);
    if (text && !defaultFoldersRead) {
        defaultFoldersRead = true;
        // The rows are looked up in the text just read, never with a null text, so FindKey does
        // not call back into this function.
        WalkTable(kDefaultFoldersTable, 1, [&](const OptionEntry& row) { FindRow(text, row); });
    }
    return text;
}

int FreeOptionsFile(OptionsText* text)
{
    if (!text)
        return 0;
    // The characters go first, since their address is stored in the record freed after them.
    MemFree(&optionsPool, text->text);
    MemFree(&optionsPool, text);
    return 1;
}

int NextOptionLine(OptionsText* text, char* key, char* value)
{
    bool cut;
    // The cut flag is dropped here, so a caller receives an overlong value shortened to its
    // buffer.
    return ReadLine(text, key, value, &cut);
}

int FindOptionLong(OptionsText* text, const char* key, int32_t* value)
{
    return FindKey(text, key, [&](const char* v) {
        char* end;
        // strtoll sets errno on overflow but does not clear it, so an old error would reject a
        // good value. The range test catches numbers that fit long long but not int32_t, such as
        // 3000000000. Text after the digits is ignored: "12cm" gives 12.
        errno = 0;
        long long n = std::strtoll(v, &end, 10);
        if (end != v && errno == 0 && n >= INT32_MIN && n <= INT32_MAX)
            *value = static_cast<int32_t>(n);
    });
}

int FindOptionFloat(OptionsText* text, const char* key, float* value)
{
    return FindKey(text, key, [&](const char* v) {
        char* end;
        float f = std::strtof(v, &end);
        // Rejects the words "inf" and "nan" as well as overflow: "1e99" is infinite as a float and
        // leaves the variable unchanged.
        if (end != v && std::isfinite(f))
            *value = f;
    });
}

int FindOptionDouble(OptionsText* text, const char* key, double* value)
{
    return FindKey(text, key, [&](const char* v) {
        char* end;
        double d = std::strtod(v, &end);
        if (end != v && std::isfinite(d))
            *value = d;
    });
}

int FindOptionString(OptionsText* text, const char* key, char* value, size_t size)
{
    return FindKey(text, key, [&](const char* v) {
        std::string s;
        for (; *v; ++v) {
            // Looking one character ahead stays in bounds, because after the last character v[1]
            // is the NUL.
            if (v[0] == '\\' && v[1] == 'n') {
                s += '\n';
                ++v;
            } else {
                s += *v;
            }
        }
        // The size is tested after unescaping, when each two-character escape counts as one;
        // equality is too long, because the NUL needs a byte.
        if (s.size() < size)
            std::memcpy(value, s.c_str(), s.size() + 1);
    });
}

// With the line "AngleStep = 8" in the file and kConvertTable, angleStep becomes 8, lines for
// CopyTexture and ConvertPath are appended with their current values, and the result is 2.
int32_t LoadOptions(const char* name, const OptionEntry* table)
{
    char path[kPathMax];
    if (!OptionsPath(name, path))
        return 0;
    ReadStatus status;
    OptionsText* text = ReadText(path, &status);
    std::string appended;
    int32_t count = 0;
    auto visit = [&](const OptionEntry& row) {
        // The test of text is needed because FindRow with a null text would search the default
        // file instead of this one.
        if (text && FindRow(text, row))
            return;
        appended += FormatRow(row) + "\n";
        ++count;
    };
    WalkTable(table, 1, visit);
    // A load of the default file takes in the folders table too, but just the first time, so later
    // loads neither refresh nor count those keys.
    if (!name && !defaultFoldersWalked) {
        defaultFoldersWalked = true;
        WalkTable(kDefaultFoldersTable, 1, visit);
    }
    // Keys that cannot be written (a file that could not be read is never
    // rewritten) still count: the caller's notice and set-up go by the count.
    if (count > 0 && status != ReadStatus::Failed) {
        std::string whole = text ? std::string(text->text, static_cast<size_t>(text->length)) : std::string();
        if (!whole.empty() && whole.back() != '\n')
            whole += '\n';  // the last old line keeps its own line
        WriteFile(path, whole + appended);
    }
    FreeOptionsFile(text);
    return count;
}

int32_t SaveOptions(const char* name, const OptionEntry* table)
{
    char path[kPathMax];
    if (!OptionsPath(name, path))
        return -1;
    ReadStatus status;
    OptionsText* text = ReadText(path, &status);
    // A missing or empty file has no lines to rewrite, so saving does not create one; LoadOptions
    // does that.
    if (!text)
        return -1;
    std::string out;
    const char* end = text->text + text->length;
    for (const char* p = text->text; p < end;) {
        const char* nl = LineEnd(text, p);
        const char* next = nl < end ? nl + 1 : end;
        // Indentation and the '\r' of a line end are left out of the copy, also for lines that
        // match no row, and each line is written back with a plain '\n'.
        while (p < nl && (*p == ' ' || *p == '\t'))
            ++p;
        const char* stop = nl;
        if (stop > p && stop[-1] == '\r')
            --stop;
        char key[kOptionKeyMax], value[kOptionValueMax];
        bool cut;
        ParseLine(p, stop, key, value, &cut);
        const OptionEntry* match = nullptr;
        auto visit = [&](const OptionEntry& row) {
            // Keeping the address is sound because WalkTable passes a reference to the table's own
            // row, which outlives the walk. The test of key[0] leaves blank and comment lines
            // unmatched.
            if (key[0] && std::strcmp(row.key, key) == 0)
                match = &row;  // the last match wins
        };
        WalkTable(table, 1, visit);
        // Unlike in LoadOptions, the folders table takes part in every save of the default file.
        if (!name)
            WalkTable(kDefaultFoldersTable, 1, visit);
        if (!match) {
            out.append(p, static_cast<size_t>(stop - p));
        } else {
            // The trailing comment: the first '#' or ';' outside quotes and not
            // at the start, with the white space before it.
            const char* comment = stop;
            bool quoted = false;
            for (const char* q = p; q < stop; ++q) {
                if (*q == '"')
                    quoted = !quoted;
                else if (!quoted && q > p && (*q == '#' || *q == ';')) {
                    comment = q;
                    break;
                }
            }
            // Moves back over the blanks so the comment keeps its distance: with gridMove at 10,
            // "GridMove = 5 ; cm" becomes the new row followed by " ; cm". Without a comment the
            // loop does not run, and trailing blanks are dropped.
            while (comment < stop && comment > p && (comment[-1] == ' ' || comment[-1] == '\t'))
                --comment;
            out += FormatRow(*match);
            out.append(comment, static_cast<size_t>(stop - comment));
        }
        out += '\n';
        p = next;
    }
    // The whole output is built by now, so the old text can go before the write starts.
    FreeOptionsFile(text);
    return WriteFile(path, out) ? 0 : -1;
}

} // namespace model
