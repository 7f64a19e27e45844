/*
 * Walks a directory with readdir and reports the entries whose names match a wildcard mask.
 * FindFirstFileA splits the pattern, opens the folder and returns a heap-allocated FindScan as the
 * handle; FindNextFileA goes on from the directory position kept in it. FindClose closes the
 * folder and frees the scan, so a handle must not be used after it.
 */
#include "platform/kernel/FindFile.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace win {

struct FindScan {
    DIR* dir = nullptr;
    std::string folder;
    std::string mask;
};

namespace {

bool Fill(FindScan* s, WIN32_FIND_DATAA* data)
{
    while (dirent* e = readdir(s->dir)) {
        if (s->mask != "*" && s->mask != "*.*" && fnmatch(s->mask.c_str(), e->d_name, FNM_CASEFOLD) != 0)
            continue;
        size_t n = std::strlen(e->d_name);
        // The terminating NUL needs a place too, so names of up to 259 bytes fit.
        if (n >= sizeof data->cFileName)
            continue;  // not representable in the record
        std::memset(data, 0, sizeof *data);
        std::memcpy(data->cFileName, e->d_name, n + 1);
        struct stat st;
        std::string full = s->folder + "/" + e->d_name;
        if (stat(full.c_str(), &st) == 0) {
            data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
            // A size of 0x140000000 is split into low 0x40000000 and high 1.
            data->nFileSizeLow = static_cast<DWORD>(st.st_size & 0xFFFFFFFF);
            data->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
        } else {
            // An entry that stat cannot follow, such as a dangling link, is still listed; its size
            // stays 0 from the memset.
            data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        }
        return true;
    }
    return false;
}

} // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::string p = pattern;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    size_t slash = p.rfind('/');
    auto* s = new FindScan;
    // "a\b\*.txt" gives folder "a/b" and mask "*.txt", "/x*" gives folder "/", and a bare mask
    // scans the current folder.
    s->folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    s->mask = slash == std::string::npos ? p : p.substr(slash + 1);
    s->dir = opendir(s->folder.c_str());
    // A scan without a first match is freed here, so the caller has no handle to close.
    if (!s->dir || !Fill(s, data)) {
        if (s->dir)
            closedir(s->dir);
        delete s;
        return INVALID_HANDLE_VALUE;
    }
    return s;
}

BOOL FindNextFileA(HANDLE scan, WIN32_FIND_DATAA* data)
{
    if (!scan || scan == INVALID_HANDLE_VALUE || !data)
        return 0;
    return Fill(static_cast<FindScan*>(scan), data);
}

BOOL FindClose(HANDLE scan)
{
    if (!scan || scan == INVALID_HANDLE_VALUE)
        return 0;
    auto* s = static_cast<FindScan*>(scan);
    closedir(s->dir);
    delete s;
    return 1;
}

} // namespace win
