/*
 * Pins down what callers may expect of the arena: blocks come zeroed, are named by 32-bit offsets
 * held in a Ref, are recognised by their exact start, and give their pages back on a purge. The
 * allocator's state is shared by the whole process, so the tests that measure the footprint purge
 * first and compare with a base taken then. Blocks are filled with a pattern before they are
 * freed, so that a later block made from the same pages shows a byte that was not cleared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/Arena.h"
#include "platform/kernel/Ref.h"

using namespace kernel;

namespace {

TEST(Arena, OffsetsFitThirtyTwoBitsAndRefsRoundTrip)
{
    auto* a = static_cast<int*>(ArenaAlloc(64));
    auto* big = static_cast<int*>(ArenaAlloc(5 << 20));
    ASSERT_TRUE(a && big);
    EXPECT_TRUE(ArenaContains(a));
    // Offset 0 is what a null Ref holds, so no block may start there.
    EXPECT_NE(ArenaOffset(a), 0u);
    Ref<int> r = a;
    EXPECT_EQ(r.get(), a);
    r = big;
    EXPECT_EQ(r.get(), big);
    r = nullptr;
    EXPECT_EQ(r.offset(), 0u);
    EXPECT_EQ(r.get(), nullptr);
    EXPECT_FALSE(r);
    ArenaFree(a);
    ArenaFree(big);
}

TEST(Arena, BlockStartsAreRecognisedExactly)
{
    auto* small = static_cast<char*>(ArenaAlloc(48));
    auto* large = static_cast<char*>(ArenaAlloc(600 << 10));
    EXPECT_TRUE(ArenaIsBlockStart(small));
    EXPECT_TRUE(ArenaIsBlockStart(large));
    // Still 16-byte aligned but inside the 48-byte block, so alignment alone cannot decide the
    // answer.
    EXPECT_FALSE(ArenaIsBlockStart(small + 16));
    EXPECT_FALSE(ArenaIsBlockStart(large + 4096));
    EXPECT_FALSE(ArenaIsBlockStart(large + 8));
    int local;
    // An address on the stack lies outside the arena; the question needs an answer for foreign
    // pointers as well.
    EXPECT_FALSE(ArenaIsBlockStart(&local));
    EXPECT_FALSE(ArenaIsBlockStart(nullptr));
    ArenaFree(large);
    EXPECT_FALSE(ArenaIsBlockStart(large)) << "a freed large block's pages belong to no span";
    ArenaFree(small);
}

TEST(Arena, FreedMemoryIsReusedZeroedAndReturned)
{
    const size_t n = 200;
    std::vector<char*> blocks;
    ArenaPurge();
    size_t base = GetArenaStats().footprint;
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 2000; ++i) {
            // Sizes run from 200 to 49200 bytes in steps of 1000, 40 blocks of each, so one round
            // holds about 49 MB at once.
            size_t size = n + static_cast<size_t>(i % 50) * 1000;
            auto* p = static_cast<char*>(ArenaAlloc(size));
            ASSERT_TRUE(p);
            for (size_t j = 0; j < size; j += 61)
                ASSERT_EQ(p[j], 0);
            std::memset(p, 0x5a, size);
            blocks.push_back(p);
        }
        for (char* p : blocks)
            ArenaFree(p);
        blocks.clear();
    }
    ArenaPurge();
    EXPECT_LT(GetArenaStats().footprint, base + (16u << 20)) << "freed ranges go back to the kernel";
}

// Freed pages stay with the arena for the next blocks (no fresh page faults
// when a world follows another) and go back to the kernel on a purge; blocks
// made from them are zero-filled all the same.
TEST(Arena, FreedPagesAreKeptForReuseUntilPurged)
{
    const size_t n = 48u << 20;
    ArenaPurge();
    const size_t base = GetArenaStats().footprint;
    auto* p = static_cast<char*>(ArenaAlloc(n));
    ASSERT_TRUE(p);
    std::memset(p, 0x5a, n);
    ArenaFree(p);
    EXPECT_GE(GetArenaStats().footprint, base + n) << "the freed pages are kept";
    auto* q = static_cast<char*>(ArenaAlloc(n));
    ASSERT_TRUE(q);
    // Without reuse both 48 MB blocks would count, and the footprint would reach base + 96 MB.
    EXPECT_LT(GetArenaStats().footprint, base + 2 * n) << "and reused";
    for (size_t i = 0; i < n; i += 4093)
        ASSERT_EQ(q[i], 0) << i;
    EXPECT_EQ(q[n - 1], 0);
    ArenaFree(q);
    ArenaPurge();
    EXPECT_LT(GetArenaStats().footprint, base + (4u << 20));
}

// A block for a caller that fills it whole: a block start like any other,
// freed the same way.
TEST(Arena, UnclearedBlocksAreOrdinaryBlocks)
{
    for (size_t n : {size_t{40}, size_t{3000}, size_t{300} << 10, size_t{5} << 20}) {
        auto* p = static_cast<char*>(ArenaAllocUncleared(n));
        ASSERT_TRUE(p) << n;
        EXPECT_TRUE(ArenaIsBlockStart(p));
        std::memset(p, 1, n);
        ArenaFree(p);
    }
}

// Threads that allocate, fill, check and free at the same time each get
// blocks of their own.
TEST(Arena, ThreadsGetBlocksOfTheirOwn)
{
    // The threads only count what goes wrong; the total is checked once, after the join.
    std::atomic<int> faults{0};
    auto work = [&](int id) {
        std::vector<std::pair<unsigned char*, size_t>> mine;
        for (int i = 0; i < 3000; ++i) {
            // 16 to 70015 bytes. For id 1 and i 0, 104729 % 70000 = 34729 gives 34745 bytes; the
            // id shifts the sequence, so the threads differ in size at the same step.
            const size_t size = 16 + static_cast<size_t>((i * 7919 + id * 104729) % 70000);
            auto* p = static_cast<unsigned char*>(ArenaAlloc(size));
            if (!p || p[0] != 0 || p[size - 1] != 0)
                ++faults;
            if (p)
                std::memset(p, id, size), mine.push_back({p, size});
            // Every third step frees a block from the middle of the list, so frees do not follow
            // the order of allocation.
            if (i % 3 == 2) {
                auto [q, n] = mine[mine.size() / 2];
                if (q[0] != id || q[n - 1] != id)
                    ++faults;
                ArenaFree(q);
                mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(mine.size() / 2));
            }
        }
        for (auto [q, n] : mine) {
            if (q[0] != id || q[n / 2] != id || q[n - 1] != id)
                ++faults;
            ArenaFree(q);
        }
    };
    std::vector<std::thread> threads;
    // The id is also the fill byte, so it starts at 1: a 0 would look like fresh memory.
    for (int id = 1; id <= 8; ++id)
        threads.emplace_back(work, id);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(faults.load(), 0);
}

} // namespace
