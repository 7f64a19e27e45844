/*
 * Answers module, error-code, shutdown and global-heap calls from /proc, process-wide variables
 * and the arena. Both path calls copy through CopyCut, and the heap calls pass straight to the
 * arena. The last error and the shutdown values are plain shared variables without a lock.
 */
#include "platform/kernel/Module.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/kernel/Arena.h"
#include "platform/kernel/Profile.h"

namespace win {
namespace {

DWORD CopyCut(const std::string& s, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    // "abcdef" with size 4 stores "abc" and returns 4; with size 7 it fits and returns 6. A result
    // equal to size therefore marks a cut.
    if (s.size() + 1 > size) {
        std::memcpy(buffer, s.data(), size - 1);
        buffer[size - 1] = 0;
        return size;
    }
    std::memcpy(buffer, s.c_str(), s.size() + 1);
    return static_cast<DWORD>(s.size());
}

DWORD lastError = 0;
DWORD shutdownLevel = 0x280;  // the default level of applications
DWORD shutdownFlags = 0;

} // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

BOOL GetProcessShutdownParameters(DWORD* level, DWORD* flags)
{
    if (!level || !flags)
        return 0;
    *level = shutdownLevel;
    *flags = shutdownFlags;
    return 1;
}

BOOL SetProcessShutdownParameters(DWORD level, DWORD flags)
{
    // A refused level leaves both stored values as they were.
    if (level > 0x4FF)
        return 0;
    shutdownLevel = level;
    shutdownFlags = flags;
    return 1;
}

DWORD GetModuleFileNameA(void*, char* buffer, DWORD size)
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no NUL, so the string is built from the returned length.
    if (n <= 0)
        return 0;
    return CopyCut(std::string(path, static_cast<size_t>(n)), buffer, size);
}

unsigned GetWindowsDirectoryA(char* buffer, unsigned size)
{
    std::string dir = kernel::ConfigDirectory();
    // Nothing is written when the folder does not fit; the result is then the room needed, NUL
    // included.
    if (!buffer || size < dir.size() + 1)
        return static_cast<unsigned>(dir.size() + 1);
    return CopyCut(dir, buffer, size);
}

HGLOBAL GlobalAlloc(unsigned, size_t bytes) { return kernel::ArenaAlloc(bytes); }

HGLOBAL GlobalFree(HGLOBAL block)
{
    if (!block)
        return nullptr;
    // Checked before freeing, so a foreign pointer or one into the middle of a block never reaches
    // ArenaFree.
    if (!kernel::ArenaIsBlockStart(block))
        return block;
    kernel::ArenaFree(block);
    return nullptr;
}

} // namespace win
