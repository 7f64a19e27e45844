// Memory pools: chains of zero-filled arena blocks that are freed one by one or
// all at once. Every long-lived record lives in a pool.
#pragma once

#include <cstdint>

namespace model {

inline constexpr uint32_t kBlockMagic = 0xabadcafe;

// Header in front of each block's data. The pool head has the same fields.
struct BlockHeader {
    BlockHeader* next;      // towards older blocks
    BlockHeader* previous;  // newer block; null for the newest (its predecessor is the pool head)
    void* owner;            // the pool the block belongs to; the data follows the header
    uint32_t size;          // data size as requested
    uint32_t magic;         // kBlockMagic while the block is live
};
static_assert(sizeof(BlockHeader) % 16 == 0, "block data stays 16-byte aligned");

struct Pool : BlockHeader {
    Pool() : BlockHeader{nullptr, nullptr, nullptr, 0, 0} {}
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
};

// Zero-filled block of size bytes linked in as the pool's newest, or null.
void* MemAlloc(Pool* pool, uint32_t size);

// As MemAlloc, but the data is not cleared: for a buffer the caller fills
// whole at once (a file read into it).
void* MemAllocUncleared(Pool* pool, uint32_t size);

// Frees the block whose data is p; anything that is not a live block of this
// pool (foreign, interior or already freed pointers) is ignored.
void MemFree(Pool* pool, void* p);

// Frees every block of the pool and clears the head; the pool stays usable.
void MemFreeAll(Pool* pool);

} // namespace model
