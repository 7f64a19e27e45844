/*
 * Wraps a few system calls and supplies small helpers for random numbers, text comparison, floats
 * and elapsed time. Rand15, Random and SetRandomSeed share one seed, so any draw advances the
 * sequence for all callers. Stop-watch readings count from a start time taken when the statics are
 * initialised; two of them can be subtracted and the difference formatted as text.
 */
#include "model/Services.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/kernel/Kernel.h"

namespace model {
namespace {

uint32_t randomSeed = 1;
const auto startTime = std::chrono::steady_clock::now();

int Upper(char c)
{
    // Without the unsigned step, a char above 127 could turn negative and sort before the letters.
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? u - 'a' + 'A' : u;
}

} // namespace

void Beep() { win::MessageBeep(0xFFFFFFFF); }

void RunProgram(const char* commandLine, int noWait)
{
    if (!kernel::StartProcess(kernel::SplitCommandLine(commandLine), !noWait))
        Beep();
}

int ComputerName(char* buffer, uint32_t size)
{
    win::DWORD n = size;
    return win::GetComputerNameA(buffer, &n);
}

int Rand15()
{
    // Unsigned arithmetic wraps modulo 2^32. From seed 1 the new seed is 2745024 and the result
    // 41.
    randomSeed = randomSeed * 214013u + 2531011u;
    return static_cast<int>((randomSeed >> 16) & 0x7fff);
}

void SetRandomSeed(uint32_t seed) { randomSeed = seed; }

double Random() { return Rand15() / 32767.0; }

int StrNCmpNoCase(const char* a, const char* b, int n)
{
    size_t la = std::strlen(a);
    size_t lb = std::strlen(b);
    size_t un = n > 0 ? static_cast<size_t>(n) : 0;
    // Two equal strings both shorter than n compare equal.
    if (la < un && lb < un)
        return StrCmpNoCase(a, b);
    if (la < un)
        return -1;
    if (lb < un)
        return 1;
    // Both strings hold at least un characters here, so neither is read past its end; an n of 0 or
    // less gives 0.
    for (size_t i = 0; i < un; ++i) {
        int d = Upper(a[i]) - Upper(b[i]);
        if (d)
            return d;
    }
    return 0;
}

int StrCmpNoCase(const char* a, const char* b)
{
    size_t la = std::strlen(a);
    size_t lb = std::strlen(b);
    size_t n = la < lb ? la : lb;
    for (size_t i = 0; i < n; ++i) {
        int d = Upper(a[i]) - Upper(b[i]);
        if (d)
            return d;
    }
    // With an equal common part the length decides: "ab" against "ABCD" gives 2 - 4 = -2.
    return static_cast<int>(la) - static_cast<int>(lb);
}

int IsNaN(double value)
{
    // Narrowing keeps a NaN a NaN; infinity has a zero fraction and gives 0.
    float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return ((bits >> 23) & 0xff) == 255 && (bits & 0x7fffff) != 0;
}

void SwapFloats(float* a, float* b)
{
    float t = *a;
    *a = *b;
    *b = t;
}

int32_t StopWatchTime()
{
    auto elapsed = std::chrono::steady_clock::now() - startTime;
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10);
}

int32_t StopWatchDiff(int32_t start, int32_t end) { return end - start; }

const char* StopWatchText(int32_t hundredths, char* buffer, size_t size)
{
    // Other values split into minutes, seconds and hundredths: 754321 gives " 125:43,21".
    if (hundredths == 0)
        std::snprintf(buffer, size, "   0:00 ");
    else
        std::snprintf(buffer, size, "%4ld:%02ld,%02ld", static_cast<long>(hundredths / 6000),
                      static_cast<long>(hundredths / 100 % 60), static_cast<long>(hundredths % 100));
    return buffer;
}

} // namespace model
