/*
 * Wraps the file system calls of the model code: testing, creating and renaming files, finding a
 * path without regard to case, and listing a directory. Paths from callers pass through NativePath
 * or JoinPath into fixed buffers, and a path that cannot be converted counts as a failure. A
 * listing runs DirOpen, then DirNext until it returns 0, then DirClose; the DirScan carries the
 * open handle and the path between these calls.
 */
#include "model/Directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/Services.h"

namespace model {

struct DirScan {
    // Owned by the scan: opened in DirOpen and released in DirClose.
    DIR* dir;
    char path[kPathMax];  // native path of the scanned directory, as given
};

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the directory st is the scanned directory or one the scan path
// passes through (each prefix of the path taken as it resolves).
bool OnScanPath(const char* path, const struct stat& st)
{
    // For "a/b" the loop tests "a" and then "a/b"; an absolute path starts with "/". Comparing
    // device and inode finds the same directory under another name, which comparing text would
    // miss.
    std::string prefix;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == '\0') {
            struct stat ps;
            const char* q = prefix.empty() ? (path[0] == '/' ? "/" : ".") : prefix.c_str();
            if (stat(q, &ps) == 0 && SameFile(ps, st))
                return true;
            if (*p == '\0')
                break;
        }
        prefix.push_back(*p);
    }
    struct stat cwd;
    // A relative path also passes through the current directory, which none of its prefixes need
    // name.
    return path[0] != '/' && stat(".", &cwd) == 0 && SameFile(cwd, st);
}

} // namespace

int FileKind(const char* path)
{
    char native[kPathMax];
    struct stat st;
    if (!NativePath(native, path, sizeof native) || !native[0] || stat(native, &st) != 0)
        return 0;
    // stat follows links, so a link counts as its target and a dangling one as missing. Anything
    // that is not a directory gives 2.
    return S_ISDIR(st.st_mode) ? 1 : 2;
}

int IsFile(const char* path) { return FileKind(path) == 2; }

int MakeDir(const char* path)
{
    char native[kPathMax];
    if (!NativePath(native, path, sizeof native) || !native[0])
        return 0;
    if (FileKind(native) == 1)
        return 1;
    // The second look covers a directory that another process made after the first test. Missing
    // parents are not created, so mkdir fails without them.
    return mkdir(native, 0755) == 0 || FileKind(native) == 1;
}

int SetFileMode(const char* path, uint32_t mode)
{
    char native[kPathMax];
    if (!NativePath(native, path, sizeof native))
        return 0;
    // Mode 0 stands for the default 0644.
    return chmod(native, mode ? static_cast<mode_t>(mode & 07777) : 0644) == 0;
}

int ChangeDir(const char* path)
{
    char native[kPathMax];
    // This changes the directory of the whole process, so relative paths, including that of an
    // open scan, resolve differently afterwards.
    return NativePath(native, path, sizeof native) && chdir(native) == 0;
}

int RotateBackup(const char* folder, const char* first, const char* second)
{
    char bak[kPathMax], one[kPathMax], two[kPathMax];
    if (!JoinPath(bak, folder, "Zandrova.bak") || !JoinPath(one, folder, first) || !JoinPath(two, folder, second))
        return 0;
    std::remove(bak);
    // The order matters: second must move to the backup name before first takes its place. Both
    // renames are tried, so when second does not exist yet, first still moves although the result
    // is 0.
    int a = std::rename(two, bak) == 0;
    int b = std::rename(one, two) == 0;
    return a && b;
}

char* FindPathNoCase(const char* folder, const char* name, char* out, size_t outSize)
{
    char rest[kPathMax];
    if (!JoinPath(out, folder, nullptr, outSize) || !NativePath(rest, name, sizeof rest))
        return nullptr;
    // Resolves one component per round and appends its real spelling to out: "Tex/Wood.TGA" can
    // become "tex/wood.tga" below folder. Empty components, as from a doubled slash, are skipped.
    for (char* part = rest; *part;) {
        char* end = std::strchr(part, '/');
        if (end)
            *end = '\0';
        if (*part) {
            char exact[kPathMax];
            const char* chosen = part;
            char found[kPathMax];
            // The exact name wins; the directory is read only when it does not exist. Among
            // several names differing in case, the first one listed is taken.
            if (!JoinPath(exact, out, part) || FileKind(exact) == 0) {
                chosen = nullptr;
                if (DirScan* scan = DirOpen(out[0] ? out : ".")) {
                    while (!chosen && DirNext(scan, found, sizeof found))
                        if (StrCmpNoCase(found, part) == 0)
                            chosen = found;
                    DirClose(scan);
                }
                if (!chosen) {
                    out[0] = '\0';
                    return nullptr;
                }
            }
            char next[kPathMax];
            // The joined path is built in next because out is itself an input of the join.
            if (!JoinPath(next, out, chosen) || !CopyPath(out, next, outSize))
                return nullptr;
        }
        if (!end)
            break;
        part = end + 1;
    }
    return FileKind(out) ? out : nullptr;
}

DirScan* DirOpen(const char* directory)
{
    auto* scan = new DirScan{};
    // opendir runs only once the path is valid, and a failure of either kind frees the scan.
    if (!NativePath(scan->path, directory, sizeof scan->path) || !scan->path[0] ||
        !(scan->dir = opendir(scan->path))) {
        delete scan;
        return nullptr;
    }
    return scan;
}

int DirNext(DirScan* scan, char* name, size_t nameSize)
{
    if (!scan || !name || !nameSize)
        return 0;
    while (struct dirent* e = readdir(scan->dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        // A name that does not fit the caller's buffer with its terminator is passed over, not
        // cut.
        if (std::strlen(e->d_name) >= nameSize)
            continue;
        // Plain files need no stat: the entry's type says what it is.
        if (e->d_type != DT_UNKNOWN && e->d_type != DT_DIR && e->d_type != DT_LNK) {
            std::strcpy(name, e->d_name);
            return 2;
        }
        char full[kPathMax];
        struct stat ls, st;
        if (!JoinPath(full, scan->path, e->d_name) || lstat(full, &ls) != 0)
            continue;
        int kind = 2;
        // A link to a directory counts as a directory; a dangling link is reported as a file.
        if (S_ISDIR(ls.st_mode) || (S_ISLNK(ls.st_mode) && stat(full, &st) == 0 && S_ISDIR(st.st_mode))) {
            // A directory that the scan path already passes through (reached
            // through a symbolic link somewhere) would make a recursive scan loop.
            if (OnScanPath(scan->path, S_ISDIR(ls.st_mode) ? ls : st))
                continue;
            kind = 1;
        }
        std::strcpy(name, e->d_name);
        return kind;
    }
    return 0;
}

DirScan* DirClose(DirScan* scan)
{
    if (scan) {
        closedir(scan->dir);
        delete scan;
    }
    // Returning null lets a caller close and clear its pointer in one assignment.
    return nullptr;
}

} // namespace model
