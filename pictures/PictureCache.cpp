#include "pictures/PictureCache.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "pictures/PictureLog.h"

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
void* LargeBlockHint(void* block, uint64_t bytes)
{
    constexpr uintptr_t kHuge = uintptr_t{1} << 21;
    if (block && bytes >= 4 * kHuge) {
        uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
        uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHuge - 1);
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    return block;
}

} // namespace

void* AllocPictureMem(Picture* picture, uint64_t bytes)
{
    // The pool's sizes are 32-bit; the picture caps keep real requests far below.
    if (bytes == 0 || bytes > 0xfffff000u)
        return nullptr;
    PictureCache& cache = Cache();
    auto size = static_cast<uint32_t>(bytes);
    if (void* block = model::MemAlloc(&cache.pool, size))
        return LargeBlockHint(block, bytes);
    if (picture)
        picture->lastUse = static_cast<int32_t>(cache.useCounter);
    SortPicturesByUse();
    for (Node* n = cache.pictures.first; n; n = n->next) {
        auto* other = reinterpret_cast<Picture*>(n);
        if (other == picture || (!other->pixels && !other->palette))
            continue;
        FreePicture(other);
        if (void* block = model::MemAlloc(&cache.pool, size))
            return LargeBlockHint(block, bytes);
    }
    return nullptr;
}

void FreePictureMem(void* block) { model::MemFree(&Cache().pool, block); }

void FreePicture(Picture* picture)
{
    PictureCache& cache = Cache();
    if (picture->palette) {
        model::MemFree(&cache.pool, picture->palette.get());
        picture->palette = nullptr;
    }
    picture->paletteCount = 0;
    if (picture->pixels) {
        // A combined palette-and-pixels block went with the palette; MemFree
        // ignores the interior pixel pointer.
        model::MemFree(&cache.pool, picture->pixels.get());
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
    model::MemFreeAll(&cache.pool);
    cache.yuvTables = nullptr;
    cache.useCounter = 0;
    model::ListInit(&cache.pictures);
    cache.pictures.listClass = kPictureListClass;
}

void SortPicturesByUse() { model::SortList(&Cache().pictures, CompareLastUse, nullptr); }

bool PictureHasPixels(const Picture* picture) { return picture && picture->pixels; }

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
