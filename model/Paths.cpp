/*
 * Turns paths in either separator style into '/' paths and takes them apart or joins them.
 * JoinPath and SplitPath first pass their input through NativePath, so their later steps look for
 * '/' alone; ParentDir builds on SplitPath. StripExtension and StripSlash instead edit the
 * caller's text in place and test for both separators. Failures in the bounded functions go
 * through Fail, which empties the output.
 */
#include "model/Paths.h"

#include <cstring>

#include "model/Directory.h"

namespace model {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrivePrefix(const char* path)
{
    char c = path[0];
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':';
}

// Drops trailing separators of a native path, keeping a lone root "/".
void TrimTrail(char* path)
{
    size_t n = std::strlen(path);
    while (n > 1 && path[n - 1] == '/')
        path[--n] = '\0';
}

char* Fail(char* out, size_t outSize)
{
    if (out && outSize)
        out[0] = '\0';
    return nullptr;
}

} // namespace

bool CopyPath(char* out, const char* path, size_t outSize)
{
    // The length test uses >= because the NUL needs a byte too: a 1023-character path is the
    // longest that fits kPathMax.
    size_t n = std::strlen(path);
    if (n >= outSize) {
        Fail(out, outSize);
        return false;
    }
    std::memcpy(out, path, n + 1);
    return true;
}

char* NativePath(char* out, const char* path, size_t outSize)
{
    if (!out || !outSize)
        return nullptr;
    if (HasDrivePrefix(path))
        path += 2;
    size_t n = 0;
    for (; *path; ++path) {
        char c = IsSeparator(*path) ? '/' : *path;
        // Comparing with the last character written, not read, merges mixed runs as well:
        // "C:\maps\/stone.tif" gives "/maps/stone.tif". A single trailing separator is kept.
        if (c == '/' && n > 0 && out[n - 1] == '/')
            continue;
        if (n + 1 >= outSize)
            return Fail(out, outSize);
        out[n++] = c;
    }
    out[n] = '\0';
    return out;
}

char* JoinPath(char* out, const char* directory, const char* name, size_t outSize)
{
    if (!out || !outSize)
        return nullptr;
    // The directory is written to out before name is read, so name must not point into out.
    if (!NativePath(out, directory ? directory : "", outSize))
        return nullptr;
    TrimTrail(out);
    char native[kPathMax];
    if (!NativePath(native, name ? name : "", sizeof native))
        return Fail(out, outSize);
    // A leading '/' of the name is dropped when there is a directory, so "conf" and "C:\x\y" give
    // "conf/x/y"; with an empty directory the name stays absolute.
    const char* tail = native[0] == '/' && out[0] ? native + 1 : native;
    if (*tail) {
        size_t n = std::strlen(out);
        // No separator is added after the root "/" or an empty directory, which would otherwise
        // give "//name" or turn a relative name absolute.
        bool slash = n > 0 && out[n - 1] != '/';
        if (n + slash + std::strlen(tail) >= outSize)
            return Fail(out, outSize);
        if (slash)
            out[n++] = '/';
        std::strcpy(out + n, tail);
    }
    TrimTrail(out);
    return out;
}

void SplitPath(const char* path, char* directory, char* name, size_t directorySize, size_t nameSize)
{
    char native[kPathMax];
    const bool fits = NativePath(native, path, sizeof native) != nullptr;
    const char* slash = fits ? std::strrchr(native, '/') : nullptr;
    bool ok = fits;
    // The file system is asked first, so "a/b" splits into "a/b" and "" when it is a directory,
    // but into "a" and "b" otherwise.
    if (fits && FileKind(native) == 1) {
        TrimTrail(native);
        ok = (!directory || CopyPath(directory, native, directorySize)) && (!name || CopyPath(name, "", nameSize));
    } else if (fits) {
        const char* file = slash ? slash + 1 : native;
        if (name)
            ok = CopyPath(name, file, nameSize);
        if (directory && ok) {
            size_t n = slash ? static_cast<size_t>(slash - native) : 0;
            if (slash == native)
                n = 1;  // the root keeps its separator
            ok = n < directorySize;
            if (ok) {
                std::memcpy(directory, native, n);
                directory[n] = '\0';
            }
        }
    }
    // If either part does not fit, both outputs are emptied, so a caller never gets half a split.
    if (!ok) {
        Fail(directory, directorySize);
        Fail(name, nameSize);
    }
}

char* ParentDir(const char* path, char* out, size_t outSize)
{
    if (!out || !outSize)
        return nullptr;
    // Working in a local buffer lets out be the same buffer as path. A file "a/b/c.txt" gives "a",
    // and a directory without a '/' gives an empty result.
    char dir[kPathMax];
    SplitPath(path, dir, nullptr, sizeof dir, 0);
    char* slash = std::strrchr(dir, '/');
    if (!slash)
        dir[0] = '\0';
    else if (slash == dir)
        dir[1] = '\0';
    else
        *slash = '\0';
    return CopyPath(out, dir, outSize) ? out : nullptr;
}

char* StripExtension(char* path)
{
    char* file = path;
    // Finding the file name first protects dots in folder names: "v1.2/stone.tar.gz" becomes
    // "v1.2/stone".
    for (char* p = path; *p; ++p)
        if (IsSeparator(*p) || *p == ':')
            file = p + 1;
    if (char* dot = std::strchr(file, '.'))
        *dot = '\0';
    return path;
}

char* StripSlash(char* path)
{
    size_t n = std::strlen(path);
    // Stopping at one character keeps the root, in whichever style it was written.
    while (n > 1 && IsSeparator(path[n - 1]))
        path[--n] = '\0';
    return path;
}

} // namespace model
