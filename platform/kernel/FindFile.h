// Directory scans in the shape of the find-file calls: a pattern "dir/mask"
// (either separator; "*.*" and "*" take every entry), "." and ".." included.
#pragma once

#include <cstdint>

#include "platform/kernel/Kernel.h"

namespace win {

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr int MAX_PATH = 260;

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    char cFileName[MAX_PATH];
};

struct FindScan;
using HANDLE = void*;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE scan, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE scan);

} // namespace win
