// Threads that trace the prepared scene side by side, each with a state of
// its own: hit records, CSG buffers (by its number) and statistics. While
// they run, sampling stamps no picture use.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ZandRay/Trace.h"

namespace ray {

class TraceThreads {
public:
    // Starts up to count threads (at most gRender.threads, the CSG buffers
    // the preparation made), each running work with its number; fewer when
    // memory or threads run out.
    TraceThreads(int32_t count, std::function<void(int32_t thread)> work);
    ~TraceThreads();
    TraceThreads(const TraceThreads&) = delete;
    TraceThreads& operator=(const TraceThreads&) = delete;
    int32_t Running() const { return static_cast<int32_t>(threads_.size()); }
    // Waits for every thread; the sum of their statistics.
    TraceStats Join();

private:
    void Run(int32_t thread);

    std::function<void(int32_t)> work_;
    std::vector<ShapeHits> hits_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    TraceStats stats_{};
};

}  // namespace ray
