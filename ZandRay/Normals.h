// Surface normals by kind, perturbed by the shape's bumps.
#pragma once

#include "ZandRay/Fields.h"

namespace ray {

void ShapeNormal(Node* shape, Vec3* normal, Vec3 point, Vec3 direction);
void NormalByKind(Node* shape, Vec3* normal, Vec3 point);

void NoiseBump(Node* bump, Node* shape, Vec3* normal);
void MarbleBump(Node* bump, Node* shape, Vec3* normal);
void ImageBump(Node* bump, Node* shape, Vec3* normal);
void WaterBump(Node* bump, Node* shape, Vec3* normal, Vec3 point);

void FlatFrame(Node* shape, Vec3 normal, Vec3* t1, Vec3* t2);
void QuadricFrame(Node* shape, Vec3 normal, Vec3* t1, Vec3* t2);
void MeshFrame(Node* shape, Vec3 normal, Vec3* t1, Vec3* t2);

// Sets the water phase (0 at start) and returns the previous one.
double SetWaterPhase(double phase);

}  // namespace ray
