#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/Parallel.h"

using kernel::ParallelFor;

namespace {

TEST(ParallelFor, RunsEveryItemOnce)
{
    for (size_t count : {size_t{0}, size_t{1}, size_t{37}, size_t{10007}}) {
        std::vector<std::atomic<int>> runs(count);
        ParallelFor(count, 3, [&](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "item " << i << " of " << count;
    }
}

// Too few items for two runs of grain: in order, on the calling thread.
TEST(ParallelFor, FewItemsRunInOrderHere)
{
    std::vector<size_t> order;
    const std::thread::id self = std::this_thread::get_id();
    bool elsewhere = false;
    ParallelFor(15, 8, [&](size_t i) {
        order.push_back(i);
        elsewhere = elsewhere || std::this_thread::get_id() != self;
    });
    ASSERT_EQ(order.size(), 15u);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(elsewhere);
}

// A loop inside a loop, and loops from several threads at once, still run
// every item once (the inner or later ones on their own thread).
TEST(ParallelFor, NestedAndConcurrentLoopsRunEveryItem)
{
    constexpr size_t outer = 40, inner = 300;
    std::vector<std::atomic<int>> runs(outer * inner);
    auto loop = [&](size_t base) {
        ParallelFor(outer / 4, 1, [&](size_t i) {
            ParallelFor(inner, 2, [&](size_t j) { ++runs[(base + i) * inner + j]; });
        });
    };
    std::vector<std::thread> callers;
    for (size_t t = 0; t < 4; ++t)
        callers.emplace_back(loop, t * outer / 4);
    for (std::thread& c : callers)
        c.join();
    for (size_t k = 0; k < runs.size(); ++k)
        ASSERT_EQ(runs[k].load(), 1) << k;
}

} // namespace
