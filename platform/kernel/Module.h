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

// Zero-filled arena block (every block is fixed and zeroed); null when exhausted.
HGLOBAL GlobalAlloc(unsigned flags, size_t bytes);
// Null on success; the block itself when it is not an arena block.
HGLOBAL GlobalFree(HGLOBAL block);
inline void* GlobalLock(HGLOBAL block) { return block; }
inline BOOL GlobalUnlock(HGLOBAL) { return 1; }

} // namespace win
