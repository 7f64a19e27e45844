// The noise lattice (32 x 32 x 32 random bytes from the program's generator),
// value and vector noise over it, turbulence, the two colour ramps and the
// procedural colours built on them.
#pragma once

#include "ZandRay/Fields.h"

namespace ray {

int InitNoise();
void FreeNoise();
// The lattice or null; for tests.
const uint8_t* NoiseLattice();

double Noise(double x, double y, double z);
double VNoise(double x, double y, double z, int axis);
void DNoise(double x, double y, double z, Vec3* out);
double Turbulence(Vec3 p);

enum class Ramp { Marmor, Wood };
// Builds both ramp curves (called by InitNoise); 0 when a curve is unusable.
int InitRamps();
void RampPoint(Ramp ramp, Vec3* out, double s);
void MarmorColor(Vec3 p, Color* colour);
// The marble with four colours: the vein position's quarter picks one.
void MarmorColor4(Vec3 p, const Color colours[4], Color* colour);
void WoodColor(Vec3 p, Color* colour);
void CloudSky(Vec3 direction, Color* colour);

}  // namespace ray
