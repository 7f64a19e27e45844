#include "platform/kernel/Parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace kernel {

void ParallelFor(size_t count, size_t grain, const std::function<void(size_t)>& body)
{
    grain = std::max<size_t>(grain, 1);
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::min(cores, count / grain);
    if (threads < 2) {
        for (size_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    // Items are taken in runs of grain from a shared counter, so uneven items
    // (a large mesh among small spheres) spread themselves.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t start; (start = next.fetch_add(grain, std::memory_order_relaxed)) < count;)
            for (size_t i = start, end = std::min(count, start + grain); i < end; ++i)
                body(i);
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
        for (size_t t = 1; t < threads; ++t)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one do the rest.
    }
    work();
    for (std::thread& h : helpers)
        h.join();
}

} // namespace kernel
