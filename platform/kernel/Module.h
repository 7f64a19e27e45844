// The program's own path and the memory calls of the old global heap, served
// by the scene arena.
#pragma once

#include <cstddef>

#include "platform/kernel/Kernel.h"

namespace win {

using HGLOBAL = void*;
constexpr unsigned GMEM_FIXED = 0x0000;
constexpr unsigned GMEM_ZEROINIT = 0x0040;
constexpr unsigned GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Full path of the running program (module null); returns the length copied,
// or size when the path was cut to size - 1 characters.
DWORD GetModuleFileNameA(void* module, char* buffer, DWORD size);
// The configuration folder stands for the Windows directory.
unsigned GetWindowsDirectoryA(char* buffer, unsigned size);

// The last error code of a failed call (window creation sets it).
DWORD GetLastError();
void SetLastError(DWORD code);
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;

// Shutdown order of the process: kept and reported back, nothing else uses it.
constexpr DWORD SHUTDOWN_NORETRY = 0x00000001;
BOOL GetProcessShutdownParameters(DWORD* level, DWORD* flags);
BOOL SetProcessShutdownParameters(DWORD level, DWORD flags);

// Zero-filled arena block (every block is fixed and zeroed); null when exhausted.
HGLOBAL GlobalAlloc(unsigned flags, size_t bytes);
// Null on success; the block itself when it is not an arena block.
HGLOBAL GlobalFree(HGLOBAL block);
inline void* GlobalLock(HGLOBAL block) { return block; }
inline BOOL GlobalUnlock(HGLOBAL) { return 1; }

} // namespace win
