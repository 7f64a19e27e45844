#include <gtest/gtest.h>

#include <cstring>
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
    EXPECT_FALSE(ArenaIsBlockStart(small + 16));
    EXPECT_FALSE(ArenaIsBlockStart(large + 4096));
    EXPECT_FALSE(ArenaIsBlockStart(large + 8));
    int local;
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

} // namespace
