/*
 * Checks a pool whose blocks hang on a linked list, each with a BlockHeader directly before the
 * bytes the caller gets. The tests read that list from pool.next to see what an allocation or a
 * free did to it. Memory comes from an arena that pools share, so its usage figure and budget
 * reach beyond the pool under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "model/Pool.h"
#include "platform/kernel/Arena.h"

using namespace model;

namespace {

bool AllZero(const void* p, size_t n)
{
    auto* c = static_cast<const unsigned char*>(p);
    return std::all_of(c, c + n, [](unsigned char b) { return b == 0; });
}

size_t Count(const Pool& pool)
{
    size_t n = 0;
    for (BlockHeader* b = pool.next; b; b = b->next)
        ++n;
    return n;
}

TEST(Pool, BlocksAreZeroedNewestFirstAndFreedInAnyOrder)
{
    // Freeing a first unlinks the tail of the list, freeing b first unlinks its head.
    for (bool reverse : {false, true}) {
        Pool pool;
        auto* a = static_cast<char*>(MemAlloc(&pool, 100));
        auto* b = static_cast<char*>(MemAlloc(&pool, 300));
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(AllZero(a, 100));
        EXPECT_TRUE(AllZero(b, 300));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
        EXPECT_EQ(pool.next + 1, static_cast<void*>(b)) << "newest block first";
        EXPECT_EQ(pool.next->magic, kBlockMagic);
        EXPECT_EQ(pool.next->size, 300u);
        MemFree(&pool, reverse ? b : a);
        EXPECT_EQ(Count(pool), 1u);
        MemFree(&pool, reverse ? a : b);
        EXPECT_EQ(pool.next, nullptr);
    }
}

TEST(Pool, ForeignInteriorAndStalePointersAreIgnored)
{
    Pool pool, other;
    auto* a = static_cast<char*>(MemAlloc(&pool, 64));
    auto* big = static_cast<char*>(MemAlloc(&pool, 1 << 20));
    auto* theirs = static_cast<char*>(MemAlloc(&other, 64));
    int onStack = 0;
    char heap[64];
    // None of these is the start of a block in pool: two are locals, a + 16 is aligned but inside
    // a block, and theirs has a valid header in another list.
    for (void* p : {static_cast<void*>(&onStack), static_cast<void*>(heap), static_cast<void*>(a + 16),
                    static_cast<void*>(a + 1), static_cast<void*>(big + 4096), static_cast<void*>(theirs)})
        MemFree(&pool, p);
    EXPECT_EQ(Count(pool), 2u);
    EXPECT_EQ(Count(other), 1u);

    MemFree(&pool, a);
    MemFree(&pool, a);  // stale: already freed
    EXPECT_EQ(Count(pool), 1u);
    auto* c = static_cast<char*>(MemAlloc(&other, 64));  // may reuse a's slot for another pool
    // If the slot was reused, a now points at a live block of other, so a sound header is not
    // enough and the block must also belong to the pool given.
    MemFree(&pool, a);
    EXPECT_EQ(Count(other), 2u);
    MemFreeAll(&pool);
    MemFreeAll(&other);
    (void)c;
}

TEST(Pool, FreeAllClearsTheHeadAndThePoolIsReused)
{
    Pool pool;
    MemFreeAll(&pool);  // empty: nothing happens
    EXPECT_EQ(pool.next, nullptr);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1000; ++i) {
            auto* p = static_cast<unsigned char*>(MemAlloc(&pool, static_cast<uint32_t>(16 + i * 37)));
            ASSERT_TRUE(p);
            ASSERT_TRUE(AllZero(p, static_cast<size_t>(16 + i * 37))) << "reused memory must come back zeroed";
            // Sizes run from 16 to 16 + 999 * 37 = 36979 bytes; the dirty pattern shows up in
            // later rounds if a reused block is not cleared.
            std::memset(p, 0xA5, static_cast<size_t>(16 + i * 37));
        }
        EXPECT_EQ(Count(pool), 1000u);
        MemFreeAll(&pool);
        EXPECT_EQ(pool.next, nullptr);
        EXPECT_EQ(pool.size, 0u);
    }
}

TEST(Pool, RandomPatternKeepsContentsAndReusesSpace)
{
    std::mt19937 rng(7);
    Pool pool;
    struct Live {
        unsigned char* p;
        uint32_t n;
        unsigned char fill;
    };
    std::vector<Live> live;
    // Taken while the pool is empty, so the final comparison shows that MemFreeAll gave back what
    // the loop took from the arena.
    size_t before = kernel::GetArenaStats().inUse;
    for (int i = 0; i < 20000; ++i) {
        if (!live.empty() && rng() % 2) {
            size_t k = rng() % live.size();
            Live l = live[k];
            for (uint32_t j = 0; j < l.n; j += 97)
                ASSERT_EQ(l.p[j], l.fill) << "block contents were overwritten";
            MemFree(&pool, l.p);
            live[k] = live.back();
            live.pop_back();
        } else {
            uint32_t n = 16u << (rng() % 13);
            auto* p = static_cast<unsigned char*>(MemAlloc(&pool, n));
            ASSERT_TRUE(p && AllZero(p, n));
            // Fill values are 1 to 255, not 0, so a block that comes back uncleared is caught by
            // AllZero.
            unsigned char fill = static_cast<unsigned char>(1 + rng() % 255);
            std::memset(p, fill, n);
            live.push_back({p, n, fill});
        }
    }
    EXPECT_EQ(Count(pool), live.size());
    MemFreeAll(&pool);
    EXPECT_EQ(kernel::GetArenaStats().inUse, before);
}

TEST(Pool, ExhaustedBudgetGivesNull)
{
    Pool pool;
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + (1 << 20));
    EXPECT_NE(MemAlloc(&pool, 1000), nullptr);
    EXPECT_EQ(MemAlloc(&pool, 4 << 20), nullptr);
    int small = 0;
    // 1048576 / 60000 is a little over 17, which sets the upper bound; the lower one leaves room
    // for headers and rounding. The cap of 100 ends the loop if the budget has no effect.
    while (MemAlloc(&pool, 60000) && small < 100)
        ++small;
    EXPECT_GE(small, 10);
    EXPECT_LE(small, 17);
    // Zero lifts the limit for the whole arena. The checks above use EXPECT, which carries on
    // after a failure, so later tests do not inherit the small budget.
    kernel::ArenaSetBudget(0);
    EXPECT_NE(MemAlloc(&pool, 4 << 20), nullptr);
    MemFreeAll(&pool);
}

#ifdef OMBRIX_SANITIZE
// Under AddressSanitizer the arena poisons a red zone behind every block, freed
// blocks and the pages it has not handed out: each access here must end the
// process with the sanitizer's report.
TEST(PoolDeathTest, SanitizerReportsAccessesOutsideLiveBlocks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Static, because lambdas used as plain function pointers cannot capture a local.
    static Pool pool;
    struct Case {
        const char* what;
        void (*touch)();
    };
    const Case cases[] = {
        {"one byte past a small block",
         [] { static_cast<volatile char*>(MemAlloc(&pool, 100))[100] = 1; }},
        {"one byte past a large block",
         [] { static_cast<volatile char*>(MemAlloc(&pool, 300000))[300000] = 1; }},
        {"one byte before a block's header",
         [] { (reinterpret_cast<volatile char*>(static_cast<BlockHeader*>(MemAlloc(&pool, 40)) - 1))[-1] = 1; }},
        {"a freed block",
         [] {
             auto* p = static_cast<volatile char*>(MemAlloc(&pool, 64));
             MemFree(&pool, const_cast<char*>(p));
             (void)p[8];
         }},
        {"an offset beyond the used pages",
         [] { (void)*static_cast<volatile char*>(kernel::ArenaPointer(0xfff00000u)); }},
    };
    // An access may hit a poisoned page or an unmapped one, hence the two accepted reports.
    for (const Case& c : cases)
        EXPECT_DEATH(c.touch(), "AddressSanitizer: (use-after-poison|SEGV)") << c.what;
}
#endif

} // namespace
