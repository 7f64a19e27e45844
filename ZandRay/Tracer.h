// The recursive tracer: the Phong and the Varnik illumination models,
// reflection and refraction, fog and the background of secondary rays.
#pragma once

#include "ZandRay/Trace.h"

namespace ray {

int PTraceRay(Ray* ray, Node* root, int inside, int depth, double weight);
int VTraceRay(Ray* ray, Node* root, int inside, int depth, double weight);
// The Varnik model with each surface lit by the illumination cache around the
// hit (GatherIllum) in place of the lights.
int TraceIllumRay(Ray* ray, Node* root, int inside, int depth, double weight);
int ReflectRefract(Vec3 incoming, Vec3* refracted, Vec3* reflected, Vec3* normal, int transparent, double ratio);
void BackgroundOfRay(Ray* ray, Node* root);
void BoxCoordinates(Node* shape, Node* object, Vec3 point);
void ApplyFog(Color* colour, double t);

}  // namespace ray
