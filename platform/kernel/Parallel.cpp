#include "platform/kernel/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kernel {
namespace {

// Worker threads started on the first parallel loop and kept for the next
// ones (a loop costs no thread starts), one loop at a time.
class Workers {
public:
    ~Workers()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    // False when another loop is running (a loop inside a loop, or one on
    // another thread): the caller then runs its loop alone.
    bool Run(size_t count, size_t grain, const std::function<void(size_t)>& body)
    {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        Start();
        {
            std::lock_guard<std::mutex> hold(lock_);
            body_ = &body;
            count_ = count;
            grain_ = grain;
            next_.store(0, std::memory_order_relaxed);
            running_ = threads_.size();
            ++generation_;
        }
        wake_.notify_all();
        Work();
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [this] { return running_ == 0; });
        body_ = nullptr;
        return true;
    }

private:
    void Start()
    {
        if (started_)
            return;
        started_ = true;
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        try {
            for (size_t t = 1; t < cores; ++t)
                threads_.emplace_back([this] { Loop(); });
        } catch (const std::system_error&) {
            // No more threads to be had: those started and the caller do the work.
        }
    }

    // Items are taken in runs of grain from a shared counter, so uneven items
    // (a large mesh among small spheres) spread themselves.
    void Work()
    {
        for (size_t start; (start = next_.fetch_add(grain_, std::memory_order_relaxed)) < count_;)
            for (size_t i = start, end = std::min(count_, start + grain_); i < end; ++i)
                (*body_)(i);
    }

    void Loop()
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            hold.unlock();
            Work();
            hold.lock();
            if (--running_ == 0)
                done_.notify_one();
        }
    }

    std::mutex busy_;  // held by the loop being run
    std::mutex lock_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    bool started_ = false;
    bool stop_ = false;
    uint64_t generation_ = 0;
    size_t running_ = 0;
    const std::function<void(size_t)>* body_ = nullptr;
    size_t count_ = 0, grain_ = 1;
    std::atomic<size_t> next_{0};
};

Workers& TheWorkers()
{
    static Workers workers;
    return workers;
}

} // namespace

void ParallelFor(size_t count, size_t grain, const std::function<void(size_t)>& body)
{
    grain = std::max<size_t>(grain, 1);
    if (count >= 2 * grain && std::thread::hardware_concurrency() > 1 && TheWorkers().Run(count, grain, body))
        return;
    for (size_t i = 0; i < count; ++i)
        body(i);
}

} // namespace kernel
