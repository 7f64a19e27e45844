#include "pictures/PictureCache.h"

#include <sys/mman.h>
#include <atomic>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "pictures/PictureLog.h"
#include "platform/kernel/Arena.h"

namespace pictures {

namespace {

// Oldest first; the stamps are compared, not subtracted, so that counters far
// apart cannot overflow the comparison.
int CompareLastUse(Node* a, Node* b, void*)
{
    auto ua = static_cast<uint32_t>(reinterpret_cast<Picture*>(a)->lastUse);
    auto ub = static_cast<uint32_t>(reinterpret_cast<Picture*>(b)->lastUse);
    return ua < ub ? -1 : ua > ub ? 1 : 0;
}

} // namespace

PictureCache& Cache()
{
    static PictureCache cache;
    return cache;
}

Picture* GetPicture(const char* name)
{
    PictureCache& cache = Cache();
    for (Node* n = cache.pictures.first; n; n = n->next) {
        auto* picture = reinterpret_cast<Picture*>(n);
        if (std::strcmp(picture->name.get(), name) != 0)
            continue;
        if (!picture->pixels)
            LoadPicture(picture);
        else
            PictureLog("%s: found.\n", name);
        return picture;
    }
    size_t length = std::strlen(name);
    if (length > 0xffff) {
        PictureLog("%s: not enough memory!\n", name);
        return nullptr;
    }
    auto* picture = static_cast<Picture*>(
        model::MemAlloc(&cache.pool, static_cast<uint32_t>(sizeof(Picture) + length + 1)));
    if (!picture) {
        PictureLog("%s: not enough memory!\n", name);
        return nullptr;
    }
    model::InitNode(&picture->node, kPictureKind, sizeof(Picture));
    char* text = reinterpret_cast<char*>(picture + 1);
    std::memcpy(text, name, length + 1);
    picture->name = text;
    LoadPicture(picture);
    model::ListAddTail(&cache.pictures, &picture->node);
    return picture;
}

namespace {

// Large pixel and file blocks are touched whole right away; huge pages cut
// the page faults of a 4000 x 3000 picture from tens of thousands to dozens.
// The hint is taken back before the block is freed, so that the addresses do
// not bring huge pages to the small blocks that may come there later.
constexpr uintptr_t kHugePage = uintptr_t{1} << 21;
constexpr uint64_t kLargeBlock = 4 * kHugePage;

void HugePageAdvice(void* block, uint64_t bytes, int advice)
{
    if (!block || bytes < kLargeBlock)
        return;
    uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(start), end - start, advice);
}

// Frees a block of the picture pool, taking back its huge-page hint.
void ReleaseBlock(void* block)
{
    if (!block)
        return;
    // Only live blocks of the pool are freed; their header holds the size.
    if (kernel::ArenaIsBlockStart(static_cast<model::BlockHeader*>(block) - 1)) {
        auto* header = static_cast<model::BlockHeader*>(block) - 1;
        if (header->magic == model::kBlockMagic && header->owner == &Cache().pool)
            HugePageAdvice(block, header->size, MADV_NOHUGEPAGE);
    }
    model::MemFree(&Cache().pool, block);
}

} // namespace

void* AllocPictureMem(Picture* picture, uint64_t bytes)
{
    // The pool's sizes are 32-bit; the picture caps keep real requests far below.
    if (bytes == 0 || bytes > 0xfffff000u)
        return nullptr;
    PictureCache& cache = Cache();
    auto size = static_cast<uint32_t>(bytes);
    void* block = model::MemAlloc(&cache.pool, size);
    if (!block) {
        // Stamped now, the requesting picture sorts last; it is skipped anyway.
        if (picture)
            picture->lastUse = static_cast<int32_t>(cache.useCounter);
        SortPicturesByUse();
        for (Node* n = cache.pictures.first; n && !block; n = n->next) {
            auto* other = reinterpret_cast<Picture*>(n);
            if (other == picture || (!other->pixels && !other->palette))
                continue;
            FreePicture(other);
            block = model::MemAlloc(&cache.pool, size);
        }
    }
    HugePageAdvice(block, bytes, MADV_HUGEPAGE);
    return block;
}

void FreePictureMem(void* block) { ReleaseBlock(block); }

void FreePicture(Picture* picture)
{
    PictureCache& cache = Cache();
    if (picture->palette) {
        ReleaseBlock(picture->palette.get());
        picture->palette = nullptr;
    }
    picture->paletteCount = 0;
    if (picture->pixels) {
        // A combined palette-and-pixels block went with the palette; MemFree
        // ignores the interior pixel pointer.
        ReleaseBlock(picture->pixels.get());
        PictureLog("%s: freed (%ld).\n", picture->name.get(), static_cast<long>(picture->lastUse));
        picture->pixels = nullptr;
        picture->lastUse = static_cast<int32_t>(cache.useCounter);
    }
    // Without pixels no fetch may dispatch on the old kind.
    picture->pixelKind = kPixelsNone;
}

void FreePictures()
{
    PictureCache& cache = Cache();
    for (model::BlockHeader* b = cache.pool.next; b; b = b->next)
        HugePageAdvice(b + 1, b->size, MADV_NOHUGEPAGE);
    model::MemFreeAll(&cache.pool);
    cache.yuvTables = nullptr;
    cache.useCounter = 0;
    model::ListInit(&cache.pictures);
    cache.pictures.listClass = kPictureListClass;
}

void SortPicturesByUse() { model::SortList(&Cache().pictures, CompareLastUse, nullptr); }

bool PictureHasPixels(const Picture* picture) { return picture && picture->pixels; }

namespace {
std::atomic<bool> stampsHeld{false};
}

void StampUse(Picture* picture)
{
    if (stampsHeld.load(std::memory_order_relaxed))
        return;
    PictureCache& cache = Cache();
    picture->lastUse = static_cast<int32_t>(cache.useCounter++);
}

void HoldUseStamps(bool hold) { stampsHeld.store(hold, std::memory_order_relaxed); }

const char* StatusText(int32_t status, char* buffer, size_t size)
{
    switch (status) {
    case kStatusUnknownFormat: return "unknown file format!\n";
    case kStatusNoMemory: return "insufficient memory!\n";
    case kStatusUnknownHeader: return "unknown header!\n";
    case kStatusUnsupportedPacking: return "unsupported packing algorithm!\n";
    case kStatusUnsupportedType: return "unsupported data type!\n";
    default: std::snprintf(buffer, size, "not loaded (%ld)!\n", static_cast<long>(status)); return buffer;
    }
}

} // namespace pictures
