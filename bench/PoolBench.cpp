// Pool allocation speed against glibc, and the arena's footprint after large
// pools are built and freed again.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "model/Pool.h"
#include "platform/kernel/Arena.h"

using namespace model;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Reads the second field of /proc/self/statm, which counts resident pages, and multiplies it by
// the page size. If the file cannot be opened or parsed the result is 0, so a failed read shows as
// no memory in use.
size_t ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The same pattern for every allocator: a live set of slots; each step frees a
// random slot and refills it with a block of a log-uniform size (16 B to 64 KiB).
struct Pattern {
    static constexpr size_t kLive = 50000;
    static constexpr size_t kSteps = 10000000;
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> slots;
    std::vector<uint32_t> finalOrder;

    // Draws every size, slot and free order before any clock starts, from a fixed seed, so each
    // allocator replays exactly the same requests and the cost of the random numbers stays out of
    // the times.
    Pattern()
    {
        std::mt19937 rng(12345);
        // Uniform in the logarithm means each doubling is equally likely: a block of 16 to 32
        // bytes comes up as often as one of 32 to 64 KiB.
        std::uniform_real_distribution<double> logSize(std::log(16.0), std::log(65536.0));
        // The first kLive sizes fill the slots at the start; size kLive + i belongs to step i.
        sizes.resize(kLive + kSteps);
        for (auto& s : sizes)
            s = static_cast<uint32_t>(std::exp(logSize(rng)));
        slots.resize(kSteps);
        for (auto& s : slots)
            s = static_cast<uint32_t>(rng() % kLive);
        finalOrder.resize(kLive);
        for (uint32_t i = 0; i < kLive; ++i)
            finalOrder[i] = i;
        std::shuffle(finalOrder.begin(), finalOrder.end(), rng);
    }

    // With fill set, every block is written whole after its allocation, as a
    // caller filling a record or a pixel buffer would.
    template <typename Alloc, typename Free>
    double Run(Alloc alloc, Free free, bool fill = false) const
    {
        std::vector<void*> live(kLive);
        auto t0 = Clock::now();
        for (size_t i = 0; i < kLive; ++i)
            live[i] = alloc(sizes[i]);
        for (size_t i = 0; i < kSteps; ++i) {
            // A reference, so the new block takes the place of the freed pointer and the slot
            // holds a live block again when the step ends.
            void*& slot = live[slots[i]];
            free(slot);
            slot = alloc(sizes[kLive + i]);
            if (fill)
                std::memset(slot, static_cast<int>(i), sizes[kLive + i]);
        }
        // finalOrder is a permutation of the slots, so each remaining block is freed exactly once
        // and the allocator ends with nothing live from this run.
        for (uint32_t i : finalOrder)
            free(live[i]);
        return Seconds(t0);
    }
};

void SpeedAgainstGlibc()
{
    Pattern pattern;
    // Both runs of our allocator share this pool; the first frees all its blocks, so the second
    // starts with none live.
    Pool pool;
    double ours = pattern.Run([&](uint32_t n) { return MemAlloc(&pool, n); }, [&](void* p) { MemFree(&pool, p); });
    double withCalloc = pattern.Run([](uint32_t n) { return std::calloc(1, n); }, [](void* p) { std::free(p); });
    double withMalloc = pattern.Run([](uint32_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
    std::printf("MemAlloc/MemFree, %zu blocks of 16 B-64 KiB, random free order:\n", Pattern::kLive + Pattern::kSteps);
    std::printf("  ours %.3f s, glibc calloc/free %.3f s, glibc malloc/free %.3f s\n", ours, withCalloc, withMalloc);
    std::printf("  ratio to calloc/free (both zero-filled): %.2f\n", ours / withCalloc);
    std::printf("  ratio to malloc/free (not zero-filled):  %.2f  (target <= 1.50)\n", ours / withMalloc);
    double oursFilled =
        pattern.Run([&](uint32_t n) { return MemAlloc(&pool, n); }, [&](void* p) { MemFree(&pool, p); }, true);
    double mallocFilled = pattern.Run([](uint32_t n) { return std::malloc(n); }, [](void* p) { std::free(p); }, true);
    std::printf("  each block written whole after allocation: ours %.3f s, malloc/free %.3f s, ratio %.2f\n",
                oursFilled, mallocFilled, oursFilled / mallocFilled);
}

void FootprintOfLargePools()
{
    const size_t target = size_t{200} << 20;
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> logSize(std::log(16.0), std::log(65536.0));
    Pool pool;
    size_t worstFootprint = 0, worstResident = 0;
    // Called before the baseline is read, so that whatever it gives back is not counted in
    // residentBefore.
    kernel::ArenaPurge();
    size_t residentBefore = ResidentBytes();
    for (int round = 0; round < 50; ++round) {
        if (round % 10 == 9) {
            // Every tenth round the pool is one 200 MB block.
            MemAlloc(&pool, static_cast<uint32_t>(target));
        } else {
            // Counts requested bytes only and stops at the first block that reaches the target, so
            // the overshoot is less than one block of 64 KiB.
            for (size_t total = 0; total < target;) {
                auto n = static_cast<uint32_t>(std::exp(logSize(rng)));
                auto* p = static_cast<char*>(MemAlloc(&pool, n));
                for (uint32_t i = 0; i < n; i += 4096)  // touch it as a user of the records would
                    p[i] = 1;
                total += n;
            }
        }
        // Both peaks are read before MemFreeAll, while the round's pool is at its fullest.
        worstFootprint = std::max(worstFootprint, kernel::GetArenaStats().footprint);
        // The min limits what is subtracted, so memory below the baseline counts as no growth: 90
        // MB now against 100 MB before gives 90 - 90 = 0 and not a wrapped size_t.
        worstResident = std::max(worstResident, ResidentBytes() - std::min(ResidentBytes(), residentBefore));
        MemFreeAll(&pool);
    }
    std::printf("Build and free a 200 MB pool 50 times:\n");
    std::printf("  largest arena footprint %.1f MB, ratio to 200 MB: %.2f  (target <= 2.00)\n",
                static_cast<double>(worstFootprint) / (1 << 20), static_cast<double>(worstFootprint) / target);
    std::printf("  largest resident growth %.1f MB, ratio: %.2f\n", static_cast<double>(worstResident) / (1 << 20),
                static_cast<double>(worstResident) / target);
    std::printf("  footprint after the last free: %.1f MB\n",
                static_cast<double>(kernel::GetArenaStats().footprint) / (1 << 20));
}

} // namespace

int main()
{
    // Runs first, so its resident baseline is taken before the speed test builds its pattern
    // tables of about 80 MB.
    FootprintOfLargePools();
    SpeedAgainstGlibc();
    return 0;
}
