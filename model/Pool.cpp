#include "model/Pool.h"

#include "platform/kernel/Arena.h"

namespace model {

namespace {

void* LinkBlock(Pool* pool, BlockHeader* block, uint32_t size)
{
    if (!block)
        return nullptr;
    block->next = pool->next;
    if (pool->next)
        pool->next->previous = block;
    block->previous = nullptr;
    block->owner = pool;
    block->size = size;
    block->magic = kBlockMagic;
    pool->next = block;
    return block + 1;
}

} // namespace

void* MemAlloc(Pool* pool, uint32_t size)
{
    return LinkBlock(pool, static_cast<BlockHeader*>(kernel::ArenaAlloc(sizeof(BlockHeader) + size_t{size})), size);
}

void* MemAllocUncleared(Pool* pool, uint32_t size)
{
    return LinkBlock(pool, static_cast<BlockHeader*>(kernel::ArenaAllocUncleared(sizeof(BlockHeader) + size_t{size})),
                     size);
}

void MemFree(Pool* pool, void* p)
{
    if (!p)
        return;
    auto* block = static_cast<BlockHeader*>(p) - 1;
    // The arena knows where blocks start, so a foreign pointer is recognised
    // without walking the pool; the magic and owner then tell live blocks of
    // this pool from freed ones and from other pools' blocks.
    if (!kernel::ArenaIsBlockStart(block) || block->magic != kBlockMagic || block->owner != pool)
        return;
    if (block->next)
        block->next->previous = block->previous;
    if (block->previous)
        block->previous->next = block->next;
    else
        pool->next = block->next;
    block->magic = 0;
    kernel::ArenaFree(block);
}

void MemFreeAll(Pool* pool)
{
    for (BlockHeader* b = pool->next; b;) {
        BlockHeader* next = b->next;
        b->magic = 0;
        kernel::ArenaFree(b);
        b = next;
    }
    pool->next = nullptr;
    pool->previous = nullptr;
    pool->owner = nullptr;
    pool->size = 0;
}

} // namespace model
