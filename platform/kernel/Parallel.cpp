#include "platform/kernel/Parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kernel {
namespace {

using Clock = std::chrono::steady_clock;

// A worker that has finished a loop watches for the next one this long
// before it sleeps: an editor frame runs several loops in a row, and waking a
// sleeping thread costs more than most of them.
constexpr auto kWatch = std::chrono::microseconds(500);

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Worker threads started on the first parallel loop and kept for the next
// ones (a loop costs no thread starts), one loop at a time. Items are taken in
// runs of grain from the ticket: the loop's number in its high half, the next
// item in its low half (kClosed once the loop is over), so that a thread
// still holding an earlier loop's number can take nothing from a later loop.
// The loop ends when all its items have run, whoever ran them: a late thread
// delays nothing. Sleeping workers are woken as a tree (the caller wakes two,
// each of them two more), so that the caller pays for two wake-ups only.
class Workers {
public:
    ~Workers()
    {
        stop_.store(true);
        wake_.fetch_add(1);
        for (size_t k = 0; k < seats_.size(); ++k)
            Rouse(k);
        for (std::thread& t : threads_)
            t.join();
    }

    // False when another loop is running (a loop inside a loop, or one on
    // another thread), or for more items than a ticket holds: the caller then
    // runs its loop alone.
    bool Run(size_t count, size_t grain, const std::function<void(size_t)>& body)
    {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock() || count >= kClosed)
            return false;
        Start();
        body_.store(&body, std::memory_order_relaxed);
        count_.store(count, std::memory_order_relaxed);
        grain_.store(std::min<size_t>(grain, kClosed), std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
        const uint64_t loop = ++loops_ & 0xffffffffu;
        ticket_.store(loop << 32, std::memory_order_release);
        wake_.fetch_add(1);
        RouseAfter(-1);
        Work();
        for (int spins = 0; done_.load(std::memory_order_acquire) < count; ++spins) {
            if (spins < 4096)
                Pause();
            else
                std::this_thread::yield();
        }
        ticket_.store(loop << 32 | kClosed, std::memory_order_release);
        return true;
    }

private:
    static constexpr uint64_t kClosed = 0xffffffffu;

    // A worker's own wake-up word, on a cache line of its own.
    struct alignas(64) Seat {
        std::atomic<uint32_t> call{0};
        std::atomic<bool> asleep{false};
    };

    void Start()
    {
        if (started_)
            return;
        started_ = true;
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        for (size_t t = 1; t < cores; ++t)
            seats_.push_back(std::make_unique<Seat>());
        try {
            for (size_t t = 0; t + 1 < cores; ++t)
                threads_.emplace_back([this, t] { Loop(t); });
        } catch (const std::system_error&) {
            // No more threads to be had: those started and the caller do the work.
        }
    }

    void Rouse(size_t k)
    {
        if (k >= threads_.size())
            return;
        Seat& seat = *seats_[k];
        seat.call.fetch_add(1);
        if (seat.asleep.load())
            seat.call.notify_one();
    }

    // The caller is -1, worker k has the children 2k + 2 and 2k + 3.
    void RouseAfter(ptrdiff_t k)
    {
        Rouse(static_cast<size_t>(2 * k + 2));
        Rouse(static_cast<size_t>(2 * k + 3));
    }

    // Runs items of the loop the ticket holds until none are left.
    void Work()
    {
        uint64_t ticket = ticket_.load(std::memory_order_acquire);
        for (;;) {
            const uint64_t next = ticket & kClosed;
            // Read after the ticket: values of a later loop are never used, as
            // that loop's ticket makes the exchange below fail.
            const size_t count = count_.load(std::memory_order_relaxed);
            const size_t grain = grain_.load(std::memory_order_relaxed);
            const std::function<void(size_t)>* body = body_.load(std::memory_order_relaxed);
            if (next == kClosed || next >= count)
                return;
            const size_t end = std::min<size_t>(count, next + grain);
            if (!ticket_.compare_exchange_weak(ticket, (ticket & ~kClosed) | end, std::memory_order_acq_rel))
                continue;
            for (size_t i = next; i < end; ++i)
                (*body)(i);
            done_.fetch_add(end - next, std::memory_order_release);
            ticket = ticket_.load(std::memory_order_acquire);
        }
    }

    void Loop(size_t k)
    {
        Seat& seat = *seats_[k];
        uint32_t seen = wake_.load();
        for (;;) {
            const Clock::time_point watchEnd = Clock::now() + kWatch;
            // A thread started late may have counted the stop already.
            for (int spins = 0; wake_.load(std::memory_order_acquire) == seen && !stop_.load(); ++spins) {
                if ((spins & 63) != 63 || Clock::now() < watchEnd) {
                    Pause();
                    continue;
                }
                // Asleep is announced before the last look at the loop count;
                // Run counts the loop before it looks at asleep: either this
                // thread sees the loop or the caller (or a parent) wakes it.
                const uint32_t call = seat.call.load();
                seat.asleep.store(true);
                if (wake_.load() == seen && !stop_.load())
                    seat.call.wait(call);
                seat.asleep.store(false);
            }
            if (stop_.load())
                return;
            seen = wake_.load();
            RouseAfter(static_cast<ptrdiff_t>(k));
            Work();
        }
    }

    std::mutex busy_;  // held by the loop being run
    std::atomic<uint64_t> ticket_{kClosed};
    std::atomic<const std::function<void(size_t)>*> body_{nullptr};
    std::atomic<size_t> count_{0}, grain_{1}, done_{0};
    std::atomic<uint32_t> wake_{0};  // counts the loops (and the stop) that workers are woken for
    std::atomic<bool> stop_{false};
    std::vector<std::unique_ptr<Seat>> seats_;
    std::vector<std::thread> threads_;
    bool started_ = false;
    uint64_t loops_ = 0;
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
