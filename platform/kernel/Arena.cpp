// Allocator of the scene arena.
//
// The range is reserved once with MAP_NORESERVE; the kernel commits pages on
// first touch. Memory is handed out in page runs ("spans"):
//  - small blocks (up to kSmallMax) come from slab spans of one size class, with
//    an intrusive free list of 32-bit offsets and a bump index of slots never
//    used (those are still zero when the span came from untouched pages);
//  - large blocks get a span of their own.
// Free page runs are coalesced and kept, dirty, for the next allocations (a
// world opened after another reuses its pages instead of faulting in fresh
// ones); once dirty free pages pass kKeepDirtyPages, the highest runs are
// returned to the kernel with MADV_DONTNEED down to half of that, and a run
// taken from fresh pages returns as many kept pages first. (Huge-page
// advice was measured: it saves little once pages are reused and made first
// faults slower and far less even, so the range keeps normal pages.)
// A page map (one word per page) finds the span of any address, which makes
// ArenaIsBlockStart exact and ArenaFree O(1).
//
// Under AddressSanitizer every block gets a poisoned red zone behind it (the
// previous slot's red zone guards its front), freed blocks and slots never
// handed out are poisoned, and the range above the used pages stays
// inaccessible, so overruns and stale or wild offsets are reported. The
// release build keeps its layout: no red zones, no poisoning.
#include "platform/kernel/Arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OMBRIX_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBRIX_ARENA_POISON 1
#endif
#endif
#ifdef OMBRIX_ARENA_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace kernel {
namespace {

#ifdef OMBRIX_ARENA_POISON
constexpr bool kPoison = true;
void Poison(const void* p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
void Unpoison(const void* p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
bool IsPoisoned(const void* p) { return __asan_address_is_poisoned(p); }
#else
constexpr bool kPoison = false;
void Poison(const void*, size_t) {}
void Unpoison(const void*, size_t) {}
bool IsPoisoned(const void*) { return false; }
#endif

// Red zone behind a block of n bytes: an eighth of it, 16 to 2048 bytes.
constexpr size_t RedZone(size_t n)
{
    return kPoison ? std::clamp<size_t>((n / 8 + 15) & ~size_t{15}, 16, 2048) : 0;
}

constexpr size_t kPageShift = 12;
constexpr size_t kPage = size_t{1} << kPageShift;
constexpr size_t kSmallMax = 256 * 1024;
constexpr uint32_t kKeepDirtyPages = (1u << 30) >> kPageShift;  // 1 GiB of dirty free pages
constexpr uint32_t kOpenAheadPages = (1u << 20) >> kPageShift;
constexpr int32_t kLarge = -1;
constexpr int32_t kUnused = -2;

struct Span {
    uint32_t startPage = 0;
    uint32_t pages = 0;
    int32_t cls = kUnused;
    uint32_t slotSize = 0;
    uint32_t slots = 0;
    uint32_t used = 0;
    uint32_t bump = 0;
    uint32_t freeHead = 0;  // arena offset of the first free slot
    uint32_t prev = 0;      // links of the class's list of spans with free slots
    uint32_t next = 0;
    bool clean = false;     // slots from bump are still zero
    bool inPartial = false;
};

struct Run {
    uint32_t pages;
    bool dirty;
};

struct SizeClasses {
    std::vector<uint32_t> size;
    std::vector<uint8_t> byGranule;  // (n + 15) / 16 -> class

    SizeClasses()
    {
        for (uint32_t s = 16; s <= 128; s += 16)
            size.push_back(s);
        for (uint32_t p = 128; p < kSmallMax; p *= 2)
            for (uint32_t q = 1; q <= 4; ++q)
                size.push_back(p + p * q / 4);
        byGranule.resize(kSmallMax / 16 + 1);
        size_t c = 0;
        for (size_t g = 0; g < byGranule.size(); ++g) {
            while (size[c] < g * 16)
                ++c;
            byGranule[g] = static_cast<uint8_t>(c);
        }
    }
};

class Arena {
public:
    Arena()
    {
        for (size_t bytes = size_t{1} << 32; bytes >= (size_t{64} << 20); bytes /= 2) {
            void* p = mmap(nullptr, bytes, kPoison ? PROT_NONE : PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p != MAP_FAILED) {
                base_ = static_cast<char*>(p);
                totalPages_ = static_cast<uint32_t>(bytes >> kPageShift);
                break;
            }
        }
        if (!base_)
            return;
        void* map = mmap(nullptr, size_t{totalPages_} * sizeof(uint32_t), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (map == MAP_FAILED) {
            munmap(base_, size_t{totalPages_} << kPageShift);
            base_ = nullptr;
            return;
        }
        pageMap_ = static_cast<uint32_t*>(map);
        top_ = accessibleTop_ = 1;  // page 0 is never handed out: offset 0 is null
        spans_.resize(1);
        partial_.assign(classes_.size.size(), 0);
        emptyCache_.assign(classes_.size.size(), 0);
    }

    char* base() const { return base_; }

    void* alloc(size_t n, bool zero)
    {
        if (!base_)
            return nullptr;
        if (n == 0)
            n = 1;
        size_t span = n + RedZone(n);
        if (span <= kSmallMax)
            return allocSmall(classes_.byGranule[(span + 15) / 16], n, zero);
        return allocLarge(n, span, zero);
    }

    void free(void* p)
    {
        if (!p)
            return;
        uint32_t off = offset(p);
        uint32_t id = pageMap_[off >> kPageShift];
        Span& s = spans_[id];
        if (s.cls == kLarge) {
            inUse_ -= size_t{s.pages} << kPageShift;
            --blocks_;
            pageMap_[s.startPage] = 0;
            Poison(p, size_t{s.pages} << kPageShift);
            freePages(s.startPage, s.pages, true);
            releaseSpanId(id);
            return;
        }
        *reinterpret_cast<uint32_t*>(p) = s.freeHead;
        Poison(p, s.slotSize);
        s.freeHead = off;
        --s.used;
        inUse_ -= s.slotSize;
        --blocks_;
        if (!s.inPartial)
            pushPartial(id);
        if (s.used == 0) {
            if (emptyCache_[s.cls] == 0)
                emptyCache_[s.cls] = id;
            else if (emptyCache_[s.cls] != id)
                releaseSlab(id);
        }
    }

    bool contains(const void* p) const
    {
        if (!base_)
            return false;
        auto c = static_cast<const char*>(p);
        return c >= base_ && c < base_ + (size_t{totalPages_} << kPageShift);
    }

    bool isBlockStart(const void* p) const
    {
        if (!contains(p))
            return false;
        uint32_t off = offset(p);
        uint32_t id = pageMap_[off >> kPageShift];
        if (id == 0)
            return false;
        const Span& s = spans_[id];
        uint32_t rel = off - (s.startPage << kPageShift);
        if (s.cls == kLarge)
            return rel == 0;
        // Under the sanitizer a freed slot is poisoned and so not a block start.
        return rel % s.slotSize == 0 && rel / s.slotSize < s.bump && !IsPoisoned(p);
    }

    ArenaStats stats() const
    {
        ArenaStats st{};
        st.reserved = size_t{totalPages_} << kPageShift;
        st.inUse = inUse_;
        st.footprint = (size_t{top_} - (freePages_ - dirtyPages_)) << kPageShift;
        st.blocks = blocks_;
        return st;
    }

    // Returns dirty free runs to the kernel, highest first, until no more
    // than keep pages are left dirty; a run that ends at top_ lowers it.
    void purge(size_t keep = 0)
    {
        for (auto it = runs_.end(); it != runs_.begin() && dirtyPages_ > keep;) {
            --it;
            Run& run = it->second;
            if (!run.dirty)
                continue;
            madvise(base_ + (size_t{it->first} << kPageShift), size_t{run.pages} << kPageShift, MADV_DONTNEED);
            bySize_[1].erase({run.pages, it->first});
            bySize_[0].insert({run.pages, it->first});
            run.dirty = false;
            dirtyPages_ -= run.pages;
        }
        if (!runs_.empty()) {
            auto last = std::prev(runs_.end());
            if (!last->second.dirty && last->first + last->second.pages == top_) {
                top_ = last->first;
                removeRun(top_);
            }
        }
    }

    void setBudget(size_t bytes) { budget_ = bytes; }

private:
    uint32_t offset(const void* p) const
    {
        return static_cast<uint32_t>(static_cast<const char*>(p) - base_);
    }

    bool overBudget(size_t n) const { return budget_ && inUse_ + n > budget_; }

    void* allocSmall(uint8_t cls, size_t n, bool zero)
    {
        uint32_t size = classes_.size[cls];
        if (overBudget(size))
            return nullptr;
        uint32_t id = partial_[cls];
        if (id == 0) {
            id = newSlab(cls);
            if (id == 0)
                return nullptr;
        }
        Span& s = spans_[id];
        if (emptyCache_[cls] == id)
            emptyCache_[cls] = 0;
        char* slot;
        if (s.freeHead) {
            slot = base_ + s.freeHead;
            Unpoison(slot, std::max(n, sizeof(uint32_t)));
            s.freeHead = *reinterpret_cast<uint32_t*>(slot);
            if (zero)
                std::memset(slot, 0, n);
        } else {
            slot = base_ + (size_t{s.startPage} << kPageShift) + size_t{s.bump} * size;
            ++s.bump;
            Unpoison(slot, n);
            if (zero && !s.clean)
                std::memset(slot, 0, n);
        }
        Poison(slot + n, size - n);
        if (++s.used == s.slots)
            unlinkPartial(id);
        inUse_ += size;
        ++blocks_;
        return slot;
    }

    void* allocLarge(size_t n, size_t span, bool zero)
    {
        size_t pages = (span + kPage - 1) >> kPageShift;
        if (pages >= totalPages_ || overBudget(pages << kPageShift))
            return nullptr;
        bool clean;
        uint32_t start;
        if (!allocPages(static_cast<uint32_t>(pages), start, clean))
            return nullptr;
        uint32_t id = newSpanId();
        Span& s = spans_[id];
        s.startPage = start;
        s.pages = static_cast<uint32_t>(pages);
        s.cls = kLarge;
        pageMap_[start] = id;
        char* p = base_ + (size_t{start} << kPageShift);
        Unpoison(p, n);
        Poison(p + n, (pages << kPageShift) - n);
        if (zero && !clean)
            std::memset(p, 0, n);
        inUse_ += pages << kPageShift;
        ++blocks_;
        return p;
    }

    uint32_t newSlab(uint8_t cls)
    {
        uint32_t size = classes_.size[cls];
        size_t bytes = std::max<size_t>(64 * 1024, size_t{size} * 8);
        uint32_t pages = static_cast<uint32_t>((bytes + kPage - 1) >> kPageShift);
        uint32_t start;
        bool clean;
        if (!allocPages(pages, start, clean))
            return 0;
        uint32_t id = newSpanId();
        Span& s = spans_[id];
        s.startPage = start;
        s.pages = pages;
        s.cls = cls;
        s.slotSize = size;
        s.slots = static_cast<uint32_t>((size_t{pages} << kPageShift) / size);
        s.clean = clean;
        for (uint32_t i = 0; i < pages; ++i)
            pageMap_[start + i] = id;
        Poison(base_ + (size_t{start} << kPageShift), size_t{pages} << kPageShift);
        pushPartial(id);
        return id;
    }

    void releaseSlab(uint32_t id)
    {
        Span& s = spans_[id];
        unlinkPartial(id);
        for (uint32_t i = 0; i < s.pages; ++i)
            pageMap_[s.startPage + i] = 0;
        freePages(s.startPage, s.pages, true);
        releaseSpanId(id);
    }

    uint32_t newSpanId()
    {
        if (!spareIds_.empty()) {
            uint32_t id = spareIds_.back();
            spareIds_.pop_back();
            spans_[id] = Span{};
            return id;
        }
        spans_.emplace_back();
        return static_cast<uint32_t>(spans_.size() - 1);
    }

    void releaseSpanId(uint32_t id)
    {
        spans_[id].cls = kUnused;
        spareIds_.push_back(id);
    }

    void pushPartial(uint32_t id)
    {
        Span& s = spans_[id];
        uint32_t& head = partial_[s.cls];
        s.prev = 0;
        s.next = head;
        if (head)
            spans_[head].prev = id;
        head = id;
        s.inPartial = true;
    }

    void unlinkPartial(uint32_t id)
    {
        Span& s = spans_[id];
        if (!s.inPartial)
            return;
        if (s.prev)
            spans_[s.prev].next = s.next;
        else
            partial_[s.cls] = s.next;
        if (s.next)
            spans_[s.next].prev = s.prev;
        s.prev = s.next = 0;
        s.inPartial = false;
    }

    bool allocPages(uint32_t n, uint32_t& start, bool& clean)
    {
        // Kept dirty pages first: they are part of the footprint already.
        for (auto& sizes : {std::ref(bySize_[1]), std::ref(bySize_[0])}) {
            auto it = sizes.get().lower_bound({n, 0});
            if (it == sizes.get().end())
                continue;
            start = it->second;
            Run run = runs_[start];
            removeRun(start);
            if (run.pages > n)
                addRun(start + n, run.pages - n, run.dirty);
            clean = !run.dirty;
            return true;
        }
        // Growing past kept pages that cannot serve this run: as many of them
        // go back to the kernel, so the footprint does not grow while freed
        // memory is kept.
        if (dirtyPages_)
            purge(dirtyPages_ > n ? dirtyPages_ - n : 0);
        if (size_t{top_} + n > totalPages_)
            return false;
        start = top_;
        top_ += n;
        if (kPoison && top_ > accessibleTop_)
            openPages();
        clean = true;
        return true;
    }

    void freePages(uint32_t start, uint32_t n, bool dirty)
    {
        auto next = runs_.lower_bound(start);
        if (next != runs_.begin()) {
            auto prev = std::prev(next);
            if (prev->first + prev->second.pages == start && prev->second.dirty == dirty) {
                uint32_t s = prev->first;
                Run r = prev->second;
                removeRun(s);
                start = s;
                n += r.pages;
            }
        }
        // Dirty and clean runs stay apart: a clean run marked dirty would have
        // its untouched pages counted, and faulted in, as kept ones.
        next = runs_.find(start + n);
        if (next != runs_.end() && next->second.dirty == dirty) {
            Run r = next->second;
            removeRun(start + n);
            n += r.pages;
        }
        if (!dirty && start + n == top_) {
            top_ = start;
            return;
        }
        addRun(start, n, dirty);
        if (dirtyPages_ > kKeepDirtyPages)
            purge(kKeepDirtyPages / 2);
    }

    // Makes the pages up to top_ (and a little beyond, to save calls) accessible.
    void openPages()
    {
        uint32_t upTo = std::min(totalPages_, top_ + kOpenAheadPages);
        mprotect(base_ + (size_t{accessibleTop_} << kPageShift), size_t{upTo - accessibleTop_} << kPageShift,
                 PROT_READ | PROT_WRITE);
        Poison(base_ + (size_t{top_} << kPageShift), size_t{upTo - top_} << kPageShift);
        accessibleTop_ = upTo;
    }

    void addRun(uint32_t start, uint32_t pages, bool dirty)
    {
        runs_[start] = Run{pages, dirty};
        bySize_[dirty].insert({pages, start});
        freePages_ += pages;
        if (dirty)
            dirtyPages_ += pages;
    }

    void removeRun(uint32_t start)
    {
        auto it = runs_.find(start);
        bySize_[it->second.dirty].erase({it->second.pages, start});
        freePages_ -= it->second.pages;
        if (it->second.dirty)
            dirtyPages_ -= it->second.pages;
        runs_.erase(it);
    }

    char* base_ = nullptr;
    uint32_t* pageMap_ = nullptr;
    uint32_t totalPages_ = 0;
    uint32_t top_ = 0;
    uint32_t accessibleTop_ = 0;  // sanitizer build: pages below are readable
    SizeClasses classes_;
    std::vector<Span> spans_;
    std::vector<uint32_t> spareIds_;
    std::vector<uint32_t> partial_;
    std::vector<uint32_t> emptyCache_;
    std::map<uint32_t, Run> runs_;
    std::set<std::pair<uint32_t, uint32_t>> bySize_[2];  // free runs by size: clean, dirty
    size_t freePages_ = 0;
    size_t dirtyPages_ = 0;
    size_t inUse_ = 0;
    size_t blocks_ = 0;
    size_t budget_ = 0;
};

Arena& TheArena()
{
    static Arena* arena = [] {
        auto* a = new Arena;  // never destroyed: records may outlive static destructors
        detail::arenaBase = a->base();
        return a;
    }();
    return *arena;
}

} // namespace

namespace detail {
char* arenaBase = nullptr;
}

namespace {

// One lock for every call: the passes that open a world build wires on
// several threads (ParallelFor). The calls hold it for well under a
// microsecond, so a waiter spins a little before it yields its core.
class ArenaLock {
public:
    void lock()
    {
        for (int spins = 0; held_.exchange(true, std::memory_order_acquire);)
            while (held_.load(std::memory_order_relaxed))
                if (++spins > 64)
                    std::this_thread::yield();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};
ArenaLock gArenaLock;

} // namespace

void* ArenaAlloc(size_t n)
{
    std::lock_guard<ArenaLock> hold(gArenaLock);
    return TheArena().alloc(n, true);
}

void* ArenaAllocUncleared(size_t n)
{
    std::lock_guard<ArenaLock> hold(gArenaLock);
    return TheArena().alloc(n, false);
}

void ArenaFree(void* p)
{
    std::lock_guard<ArenaLock> hold(gArenaLock);
    TheArena().free(p);
}

bool ArenaContains(const void* p) { return TheArena().contains(p); }

bool ArenaIsBlockStart(const void* p)
{
    std::lock_guard<ArenaLock> hold(gArenaLock);
    return TheArena().isBlockStart(p);
}

ArenaStats GetArenaStats()
{
    std::lock_guard<ArenaLock> hold(gArenaLock);
    return TheArena().stats();
}

void ArenaPurge()
{
    std::lock_guard<ArenaLock> hold(gArenaLock);
    TheArena().purge();
}

void ArenaSetBudget(size_t bytes)
{
    std::lock_guard<ArenaLock> hold(gArenaLock);
    TheArena().setBudget(bytes);
}

} // namespace kernel
