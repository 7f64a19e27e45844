// The scene arena: one reserved 4 GiB range of address space from which every
// pool block is allocated, so that a record's pointer slot can hold a 32-bit
// offset from the arena base (see Ref.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernel {

// Zero-filled block of n bytes, 16-byte aligned, or nullptr when the arena (or
// the test budget) is exhausted.
void* ArenaAlloc(size_t n);

// As ArenaAlloc, but the contents are left as they are (zero or bytes of an
// earlier block): for buffers the caller fills whole at once, such as a file
// read, which saves clearing pages that are reused.
void* ArenaAllocUncleared(size_t n);

// Frees a block returned by ArenaAlloc. The pointer must be a live block start.
void ArenaFree(void* p);

// True when p lies inside the arena's reserved range.
bool ArenaContains(const void* p);

// True when p is where ArenaAlloc places a block: the start of a slot of a
// live slab span or of a large block. A freed slot of a live slab may still
// qualify (it does in the release build; under the sanitizer it is poisoned
// and does not), so callers keep a live mark of their own in the block.
// Interior pointers, pointers outside the arena and pointers into free pages
// give false.
bool ArenaIsBlockStart(const void* p);

namespace detail {
extern char* arenaBase;
}

// Base of the reserved range; offset 0 is never handed out and stands for null.
// Null until the first allocation, when no offset other than 0 can exist yet.
inline char* ArenaBase() { return detail::arenaBase; }

inline uint32_t ArenaOffset(const void* p)
{
    return p ? static_cast<uint32_t>(static_cast<const char*>(p) - ArenaBase()) : 0;
}

inline void* ArenaPointer(uint32_t offset)
{
    return offset ? ArenaBase() + offset : nullptr;
}

struct ArenaStats {
    size_t reserved;   // bytes of address space reserved
    size_t inUse;      // bytes of live blocks (as rounded by the allocator)
    size_t footprint;  // bytes touched and not yet returned to the kernel
    size_t blocks;     // live blocks
};
ArenaStats GetArenaStats();

// Returns every dirty free page to the kernel now (freed pages are otherwise
// kept for reuse up to a high-water mark).
void ArenaPurge();

// Test hook: ArenaAlloc fails once inUse would exceed the budget (0: no budget).
void ArenaSetBudget(size_t bytes);

} // namespace kernel
