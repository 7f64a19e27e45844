// Ray tests of the analytic shapes. Each returns t > 0 for a hit or a negative
// value (-1, -2, -3) for none, and leaves the hit's surface parameters in the
// shape's render frame.
#pragma once

#include "ZandRay/Trace.h"

namespace ray {

double IntersectSphere(Node* shape, const Ray& ray);
double IntersectArea(Node* shape, const Ray& ray);
double IntersectDisk(Node* shape, const Ray& ray);
double IntersectCylinder(Node* shape, const Ray& ray);
double IntersectCone(Node* shape, const Ray& ray);
double IntersectEllipsoid(Node* shape, const Ray& ray);
double IntersectBox(Node* shape, const Ray& ray);
double IntersectTorus(Node* shape, const Ray& ray);

// Angle of (x, y) as a fraction of a turn in [0, 1).
float TurnFraction(double y, double x);

// Coefficients c0..c3 of the monic torus quartic for a local ray o, d (|d| = 1).
void TorusQuartic(const double o[3], const double d[3], double r2, double rho2, double c[4]);

// Torus surface parameters of a local hit point.
void TorusParams(Node* shape, const double p[3], float ring);

// Box faces along a local ray: up to two (t, axis) pairs with t >= tmin
// (use -infinity for all crossings), the smaller first. Returns the count.
int BoxFaces(const double o[3], const double d[3], double tmin, double t[2], int axis[2], int* counted);

}  // namespace ray
