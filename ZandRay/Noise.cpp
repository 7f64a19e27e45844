/*
 * Gives repeatable pseudo-random values for points in space by blending the bytes of one shared
 * lattice, which InitNoise fills once and FreeNoise drops. A query splits each coordinate into
 * cell and fraction and blends the eight surrounding corners; Turbulence sums such queries and
 * CloudSky turns the sum into a colour. Without a lattice Noise and VNoise return 0.
 */
#include "ZandRay/Noise.h"

#include <cmath>

#include "model/Pool.h"
#include "model/Services.h"

namespace ray {
namespace {

constexpr uint32_t kLatticeSize = 32768;
constexpr double kByte = 0.00392156862745098;  // 1 / 255

model::Pool noisePool;
uint8_t* lattice = nullptr;

// Lattice entry with indices taken modulo 32 (unsigned, so no index leaves it).
inline uint8_t L(uint32_t i, uint32_t j, uint32_t k) { return lattice[(i & 31) * 1024 + (j & 31) * 32 + (k & 31)]; }

// Integer part and fraction of |v + 15000|; huge or NaN values map to cell 0.
inline uint32_t Split(double v, double* fraction)
{
    // The shift keeps coordinates from -15000 upwards on one rising scale: -2.25 becomes 14997.75,
    // so cell 14997 and fraction 0.75. Below -15000 the pattern is mirrored.
    double a = std::fabs(v + 15000.0);
    // Negated so that NaN lands here too; converting such values to uint32_t would be undefined.
    if (!(a < 4294967296.0)) {
        *fraction = 0;
        return 0;
    }
    double fl = std::floor(a);
    *fraction = a - fl;
    return static_cast<uint32_t>(fl);
}

inline double Lerp(double a, double b, double f) { return a + (b - a) * f; }

// Blends along x, then y, then z. Neighbouring cells share corners, so the result has no jump at a
// cell border.
template <typename Corner>
double Trilinear(uint32_t i, uint32_t j, uint32_t k, double fx, double fy, double fz, Corner corner)
{
    double x00 = Lerp(corner(i, j, k), corner(i + 1, j, k), fx);
    double x10 = Lerp(corner(i, j + 1, k), corner(i + 1, j + 1, k), fx);
    double x01 = Lerp(corner(i, j, k + 1), corner(i + 1, j, k + 1), fx);
    double x11 = Lerp(corner(i, j + 1, k + 1), corner(i + 1, j + 1, k + 1), fx);
    return Lerp(Lerp(x00, x10, fy), Lerp(x01, x11, fy), fz);
}

}  // namespace

int InitNoise()
{
    if (lattice)
        return 1;
    lattice = static_cast<uint8_t*>(model::MemAlloc(&noisePool, kLatticeSize));
    if (!lattice)
        return 0;
    for (uint32_t i = 0; i < kLatticeSize; ++i)
        lattice[i] = static_cast<uint8_t>(model::Random() * 255);
    InitRamps();
    return 1;
}

void FreeNoise()
{
    model::MemFreeAll(&noisePool);
    // Otherwise the next InitNoise would take the freed block for a ready lattice.
    lattice = nullptr;
}

const uint8_t* NoiseLattice() { return lattice; }

double Noise(double x, double y, double z)
{
    if (!lattice)
        return 0;
    double fx, fy, fz;
    uint32_t i = Split(x, &fx), j = Split(y, &fy), k = Split(z, &fz);
    return Trilinear(i, j, k, fx, fy, fz, [](uint32_t a, uint32_t b, uint32_t c) { return double(L(a, b, c)); }) *
           kByte;
}

double VNoise(double x, double y, double z, int axis)
{
    if (!lattice)
        return 0;
    double fx, fy, fz;
    uint32_t i = Split(x, &fx), j = Split(y, &fy), k = Split(z, &fz);
    // A corner's value is the byte step to the next entry along axis, modulo 256: from 20 to 10
    // gives 246, which scales to about 0.93.
    const uint32_t di = axis == 0, dj = axis == 1, dk = axis == 2;
    double v = Trilinear(i, j, k, fx, fy, fz, [=](uint32_t a, uint32_t b, uint32_t c) {
        return double(static_cast<uint8_t>(L(a + di, b + dj, c + dk) - L(a, b, c)));
    });
    return v * 0.00784313725490196 - 1;
}

void DNoise(double x, double y, double z, Vec3* out)
{
    double X = std::fabs(32 * x + 15000), Y = std::fabs(32 * y + 15000), Z = std::fabs(32 * z + 15000);
    out->x = static_cast<float>(VNoise(X, Y, Z, 0));
    out->y = static_cast<float>(VNoise(X, Y, Z, 1));
    out->z = static_cast<float>(VNoise(X, Y, Z, 2));
}

double Turbulence(Vec3 p)
{
    // Each octave doubles the frequency and halves the weight. The ten weights add up to about
    // 1.998, which bounds the sum.
    double sum = 0, amplitude = 1;
    double x = p.x, y = p.y, z = p.z;
    for (int i = 0; i < 10; ++i) {
        sum += Noise(x, y, z) * amplitude;
        x *= 2;
        y *= 2;
        z *= 2;
        amplitude *= 0.5;
    }
    return sum;
}

void CloudSky(Vec3 d, Color* colour)
{
    Vec3 q{32 * 0.024f * d.x, 32 * 0.08f * d.y, 32 * 0.08f * d.z};
    // Red and green can run from -0.45 to about 1.55 and are not clamped here.
    float v = static_cast<float>(Turbulence(q) - 0.45);
    *colour = Color{0, v, v, 1.0f};
}

}  // namespace ray
