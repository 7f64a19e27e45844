/*
 * Runs the same work on several threads, each with a hit record of its own, and sums their
 * statistics under a mutex as they end. Every record is built before the first thread starts,
 * because the running threads keep pointers into the vector. Join must come before the sum is
 * read.
 */
#include "ZandRay/TraceThreads.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "pictures/PictureCache.h"

namespace ray {

TraceThreads::TraceThreads(int32_t count, std::function<void(int32_t)> work) : work_(std::move(work))
{
    const int32_t n = std::max(0, std::min(count, gRender.threads));
    hits_.reserve(size_t(n));
    for (int32_t t = 0; t < n; ++t) {
        try {
            hits_.emplace_back();
            FillShapeHits(&hits_.back());
        } catch (const std::bad_alloc&) {
            hits_.pop_back();
            break;
        }
    }
    // The pictures were looked up before: no thread stamps them while tracing.
    pictures::HoldUseStamps(true);
    for (size_t t = 0; t < hits_.size(); ++t) {
        try {
            threads_.emplace_back([this, t] { Run(int32_t(t)); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

TraceThreads::~TraceThreads() { Join(); }

TraceStats TraceThreads::Join()
{
    // A second call, such as the destructor's after an explicit Join, finds no threads and returns
    // the same sum.
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    pictures::HoldUseStamps(false);
    return stats_;
}

void TraceThreads::Run(int32_t thread)
{
    gTrace.thread = thread;
    gTrace.stats = TraceStats{};
    UseShapeHits(&hits_[size_t(thread)]);
    work_(thread);
    UseShapeHits(nullptr);
    std::lock_guard lock(mutex_);
    AddStatistics(&stats_, gTrace.stats);
}

}  // namespace ray
