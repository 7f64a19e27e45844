// Small services every subsystem calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace model {

// The standard system beep: the answer to a command that cannot be carried out.
void Beep();

// Starts a command line (split into words like a shell, never run through one);
// waits for its end unless noWait is set. Beeps when it cannot be started.
void RunProgram(const char* commandLine, int noWait);

// The computer's name into buffer (size bytes); 0 when it does not fit.
int ComputerName(char* buffer, uint32_t size);

// The program's random generator: seed = seed * 214013 + 2531011, result
// (seed >> 16) & 0x7fff, first seed 1.
int Rand15();
void SetRandomSeed(uint32_t seed);
// Rand15() / 32767: a double in 0..1.
double Random();

int StrNCmpNoCase(const char* a, const char* b, int n);
int StrCmpNoCase(const char* a, const char* b);

int IsNaN(double value);
// Inline: called per coordinate when wires are projected and clipped.
inline double ClampValue(double x, double lo, double hi)
{
    if (x < lo)
        return lo;
    if (x > hi)
        return hi;
    return x;
}
void SwapFloats(float* a, float* b);

// Conversion of a float that may be huge, infinite or NaN to a 32-bit integer:
// clamped to the int32 range, NaN gives 0.
inline int32_t FloatToInt(double value)
{
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Stop-watch: hundredths of a second since start-up, their difference, and the
// text of a time in hundredths as "%4ld:%02ld,%02ld" (into at least 16 bytes).
int32_t StopWatchTime();
int32_t StopWatchDiff(int32_t start, int32_t end);
const char* StopWatchText(int32_t hundredths, char* buffer, size_t size);

} // namespace model
