#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Scene.h"
#include "ZandRay/Noise.h"
#include "model/Services.h"

using namespace raytest;

namespace {

struct NoiseFixture : ::testing::Test {
    void SetUp() override
    {
        FreeNoise();
        model::SetRandomSeed(1);
        ASSERT_EQ(InitNoise(), 1);
    }
    void TearDown() override { FreeNoise(); }
    static double Byte(int i, int j, int k) { return NoiseLattice()[(i & 31) * 1024 + (j & 31) * 32 + (k & 31)]; }
};

}  // namespace

TEST_F(NoiseFixture, LatticeFollowsTheGeneratorsSequence)
{
    // An independent copy of the generator: seed x 214013 + 2531011, bits 16-30.
    uint32_t seed = 1;
    const uint8_t* l = NoiseLattice();
    for (int i = 0; i < 32768; ++i) {
        seed = seed * 214013u + 2531011u;
        int r = (seed >> 16) & 0x7fff;
        ASSERT_EQ(l[i], static_cast<uint8_t>(r / 32767.0 * 255)) << i;
    }
    EXPECT_EQ(InitNoise(), 1);  // a second call keeps the lattice
    EXPECT_EQ(l, NoiseLattice());
}

TEST_F(NoiseFixture, NoiseAtLatticePointsPeriodAndSymmetry)
{
    // x + 15000 = i exactly at x = i - 15000.
    for (int i : {0, 5, 31})
        EXPECT_NEAR(Noise(i - 15000.0, 3 - 15000.0, 7 - 15000.0), Byte(i, 3, 7) / 255, 1e-12);
    for (double x : {0.3, 17.25, -40.5}) {
        EXPECT_NEAR(Noise(x, 1.5, 2.5), Noise(x + 32, 1.5, 2.5), 1e-9);
        // Symmetric about x = -15000: |x + 15000| is taken.
        EXPECT_NEAR(Noise(-15000 + x, 0.5, 0.5), Noise(-15000 - x, 0.5, 0.5), 1e-9);
    }
    // Between two lattice points along x: linear.
    double a = Byte(4, 0, 0) / 255, b = Byte(5, 0, 0) / 255;
    EXPECT_NEAR(Noise(4.25 - 15000, -15000, -15000), a + (b - a) * 0.25, 1e-12);
    // Huge and NaN arguments stay inside the lattice.
    EXPECT_TRUE(std::isfinite(Noise(1e30, -1e30, NAN)));
}

TEST_F(NoiseFixture, VectorNoiseIsAByteDifferenceModulo256)
{
    for (int axis = 0; axis < 3; ++axis) {
        int di = axis == 0, dj = axis == 1, dk = axis == 2;
        const int bytes = int(Byte(3 + di, 4 + dj, 5 + dk)) - int(Byte(3, 4, 5));
        const uint8_t diff = static_cast<uint8_t>(bytes & 0xff);  // modulo 256
        EXPECT_NEAR(VNoise(3 - 15000.0, 4 - 15000.0, 5 - 15000.0, axis), diff * 2.0 / 255 - 1, 1e-12);
    }
    for (double x = -50; x < 50; x += 3.7) {
        Vec3 d;
        DNoise(x, x * 0.3, -x, &d);
        EXPECT_GE(d.x, -1);
        EXPECT_LE(d.x, 1);
        EXPECT_GE(d.z, -1);
        EXPECT_LE(d.z, 1);
    }
}

TEST_F(NoiseFixture, TurbulenceRampsAndProceduralColours)
{
    // Ten octaves with halving amplitude: at most 2 - 2^-9.
    for (double x = 0; x < 10; x += 1.3)
        EXPECT_LE(Turbulence(Vec3{float(x), 1, 2}), 2.0);
    Vec3 p;
    RampPoint(Ramp::Marmor, &p, 0);  // s = 0 gives the curve's end (10, 0.5)
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 0.5, 1e-4);
    RampPoint(Ramp::Wood, &p, 1);  // s = 1 its start (0, 0.4)
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 0.4, 1e-4);
    Color c;
    // Turbulence 0.45 gives pure blue: find it through the lattice-free case.
    FreeNoise();
    CloudSky(Vec3{1, 0, 0}, &c);  // no lattice: turbulence 0
    EXPECT_FLOAT_EQ(c.r, -0.45f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    // Without a lattice the marble sine term is sin(p.x) only: at -pi/2 it is -1,
    // s = 0 and the ramp's end value 0.5.
    model::SetRandomSeed(1);
    InitNoise();
    FreeNoise();
    MarmorColor(Vec3{-1.5707963f, 0, 0}, &c);
    EXPECT_NEAR(c.r, 0.5, 1e-3);
    EXPECT_EQ(c.model, 0);
    // Four colours by the quarter of the vein (sin(p.x) + 1) / 2 here.
    const Color four[4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 1, 1}};
    const struct {
        float x;
        int band;
    } veins[] = {{-1.5707963f, 0}, {-0.6f, 0}, {-0.3f, 1}, {0.1f, 2}, {0.9f, 3}, {1.5707963f, 3}};
    for (const auto& vein : veins) {
        MarmorColor4(Vec3{vein.x, 0, 0}, four, &c);
        EXPECT_EQ(std::memcmp(&c, &four[vein.band], sizeof c), 0) << vein.x;
    }
    // With the lattice every point still takes one of the four, and all four occur.
    InitNoise();
    bool seen[4] = {};
    for (int i = 0; i < 400; ++i) {
        MarmorColor4(Vec3{i * 0.07f, i * 0.13f, i * 0.011f}, four, &c);
        int k = 0;
        while (k < 4 && std::memcmp(&c, &four[k], sizeof c) != 0)
            ++k;
        ASSERT_LT(k, 4) << i;
        seen[k] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
}
