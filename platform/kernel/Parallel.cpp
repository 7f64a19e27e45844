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

// One loop: its items, taken in runs of grain from a shared counter so that
// uneven items (a large mesh among small spheres) spread themselves.
struct Job {
    const std::function<void(size_t)>* body;
    size_t count, grain;
    std::atomic<size_t> next{0};
    int users = 0;  // workers inside the loop (guarded by the workers' lock)

    void Work()
    {
        for (size_t start; (start = next.fetch_add(grain, std::memory_order_relaxed)) < count;)
            for (size_t i = start, end = std::min(count, start + grain); i < end; ++i)
                (*body)(i);
    }
};

// Worker threads started on the first parallel loop and kept for the next
// ones (a loop costs no thread starts), one loop at a time. A worker that
// wakes only after the others have done the items never joins that loop, so
// a busy machine's late threads delay nothing.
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
        Job job{&body, count, grain};
        {
            std::lock_guard<std::mutex> hold(lock_);
            job_ = &job;
            ++generation_;
        }
        wake_.notify_all();
        job.Work();
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [&] { return job.users == 0; });
        job_ = nullptr;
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

    void Loop()
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [&] { return stop_ || (job_ && generation_ != seen); });
            if (stop_)
                return;
            seen = generation_;
            Job* job = job_;
            ++job->users;
            hold.unlock();
            job->Work();
            hold.lock();
            if (--job->users == 0)
                done_.notify_all();
        }
    }

    std::mutex busy_;  // held by the loop being run
    std::mutex lock_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    bool started_ = false;
    bool stop_ = false;
    uint64_t generation_ = 0;
    Job* job_ = nullptr;  // the loop workers may join, while it has items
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
