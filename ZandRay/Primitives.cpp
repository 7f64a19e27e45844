/*
 * Finds where a ray meets each analytic shape and records the surface coordinates there. Sphere,
 * area and disk work on the ray as given; the others first move it into the shape's local frame,
 * where their equations are simple. Area and disk share PlaneHit, and cylinder, cone and ellipsoid
 * share IntersectQuadric. Except for sphere and box, a distance must lie between
 * gRender.minimumDistance and gTrace.nearest, and its coordinates go into the shape's ShapeHit
 * before CheckConditions judges them. A rejected candidate stays stored there, so those values
 * count only after a hit.
 */
#include "ZandRay/Primitives.h"

#include <algorithm>
#include <cmath>

#include "ZandRay/Conditions.h"
#include "ZandRay/Roots.h"

namespace ray {
namespace {

constexpr double kTwoPi = 6.283185307179586;

void SetParams(Node* s, float u, float v, float w, float lx, float ly, float lz)
{
    ShapeHit& h = HitOf(s);
    h.params = {u, v, w};
    h.local = {lx, ly, lz};
}

// Plane hit of Area and Disk: t and the plane coordinates (u, v), or t < 0.
double PlaneHit(Node* s, const Ray& ray, float* u, float* v)
{
    Vec3 n = F<Vec3>(s, shape::kNormal);
    float q = -Dot(ray.direction, n);
    if (q == 0)
        return -1;
    Vec3 V = ray.origin - F<Vec3>(s, shape::kBase);
    double t = Dot(n, V) / q;
    // An early return leaves u and v unset, so callers must test t before reading them.
    if (t < gRender.minimumDistance || t > gTrace.nearest)
        return -1;
    // Cramer's rule for V + t * direction = u * dir1 + v * dir2. It holds only while the normal is
    // the full-length cross product of dir1 and dir2; a normalised one would still give the right
    // t but scale u and v.
    Vec3 W = Cross(V, ray.direction);
    *u = Dot(F<Vec3>(s, shape::kDir2), W) / q;
    *v = -Dot(F<Vec3>(s, shape::kDir1), W) / q;
    if (std::fabs(*u) > 1 || std::fabs(*v) > 1)
        return -1;
    return t;
}

enum class Quadric { Cylinder, Cone, Ellipsoid };

// Parameters of a quadric hit at t; true when the cut-outs keep it.
bool QuadricKeeps(Node* s, Quadric kind, const double o[6], double t)
{
    double p[3] = {o[0] + t * o[3], o[1] + t * o[4], o[2] + t * o[5]};
    float u = TurnFraction(p[1], p[0]);
    // Rounding can push p[2] just past 1, where asin would give NaN and spoil v.
    float v = kind == Quadric::Ellipsoid ? static_cast<float>(std::asin(std::clamp(p[2], -1.0, 1.0)) * 2 / M_PI)
                                         : static_cast<float>(p[2]);
    SetParams(s, u, v, 0, float(p[0]), float(p[1]), float(p[2]));
    return CheckConditions(u, v, HeadAt(s, shape::kConditions));
}

// Solves the monic quadratic with half its linear coefficient, so the roots are -b ± root and t1
// <= t2 even when a is negative. For a cylinder with o = (-3, 0, 0.5) and d = (1, 0, 0), b = -3
// and C = 8 give t1 = 2 and t2 = 4; if the cut-outs reject 2, the far wall at 4 is tried.
double IntersectQuadric(Node* s, const Ray& ray, Quadric kind)
{
    double l[6];
    RayToLocalD(s, ray, l);
    const double *o = l, *d = l + 3;
    double a, B, C;
    switch (kind) {
    case Quadric::Cylinder:
        a = d[0] * d[0] + d[1] * d[1];
        B = o[0] * d[0] + o[1] * d[1];
        C = o[0] * o[0] + o[1] * o[1] - 1;
        break;
    case Quadric::Cone: {
        // The cone's radius shrinks from 1 at z = 0 to 0 at z = 1, so w is the radius at the ray's
        // origin height.
        double w = 1 - o[2];
        a = d[0] * d[0] + d[1] * d[1] - d[2] * d[2];
        B = o[0] * d[0] + o[1] * d[1] + w * d[2];
        C = o[0] * o[0] + o[1] * o[1] - w * w;
        break;
    }
    default:
        a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        B = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
        C = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - 1;
        break;
    }
    if (a == 0)
        return -1;
    double b = B / a, disc = b * b - C / a;
    if (disc < 0)
        return -1;
    double root = std::sqrt(disc);
    double t1 = -b - root, t2 = -b + root;
    const double m = gRender.minimumDistance;
    auto valid = [&](double t) {
        if (t < m)
            return false;
        if (kind == Quadric::Ellipsoid)
            return true;
        double z = o[2] + t * d[2];
        return z >= 0 && z <= 1;
    };
    bool v1 = valid(t1), v2 = valid(t2);
    if (!v1 && !v2)
        return -3;
    if (!v1)
        t1 = -2;
    if (!v2)
        t2 = -1;
    if (t1 > 0) {
        // The far root cannot be nearer, so t2 needs no test here.
        if (t1 > gTrace.nearest)
            return -2;
        if (QuadricKeeps(s, kind, l, t1))
            return t1;
    }
    if (t2 <= 0)
        return t2;
    if (t2 > gTrace.nearest)
        return -1;
    return QuadricKeeps(s, kind, l, t2) ? t2 : -1;
}

}  // namespace

float TurnFraction(double y, double x)
{
    double a = std::atan2(y, x) / kTwoPi;
    // atan2 is negative below the x axis: y = -1, x = 0 gives -0.25, which becomes 0.75.
    if (y < 0)
        a += 1;
    return static_cast<float>(a);
}

// Needs a unit direction, since nothing is divided by its squared length. Starting 5 in front of
// the centre with radius 2, disc = 25 + 4 - 25 = 4, so the roots are 3 and 7; from inside, t1 is
// negative and t2 is returned. The result is not compared with gTrace.nearest.
double IntersectSphere(Node* s, const Ray& ray)
{
    Vec3 V = ray.origin - F<Vec3>(s, shape::kBase);
    double b = Dot(ray.direction, V);
    double disc = b * b + F<float>(s, shape::kRadius2) - Dot(V, V);
    if (disc < 0)
        return -1;
    double root = std::sqrt(disc);
    double t1 = -b - root, t2 = -b + root;
    const double m = gRender.minimumDistance;
    if (t2 < m)
        return -1;
    return t1 >= m ? t1 : t2;
}

double IntersectArea(Node* s, const Ray& ray)
{
    float u, v;
    double t = PlaneHit(s, ray, &u, &v);
    if (t < 0)
        return -1;
    SetParams(s, u, v, 0, u, v, 0);
    return CheckConditions(u, v, HeadAt(s, shape::kConditions)) ? t : -1;
}

double IntersectDisk(Node* s, const Ray& ray)
{
    float u, v;
    double t = PlaneHit(s, ray, &u, &v);
    if (t < 0)
        return -1;
    // PlaneHit accepts the whole square around the disk; this cuts off its corners.
    float r2 = u * u + v * v;
    if (r2 > 1)
        return -1;
    float a = TurnFraction(v, u);
    float r = std::sqrt(r2);
    SetParams(s, a, r, 0, u, v, 0);
    return CheckConditions(a, r, HeadAt(s, shape::kConditions)) ? t : -1;
}

double IntersectCylinder(Node* s, const Ray& ray) { return IntersectQuadric(s, ray, Quadric::Cylinder); }
double IntersectCone(Node* s, const Ray& ray) { return IntersectQuadric(s, ray, Quadric::Cone); }
double IntersectEllipsoid(Node* s, const Ray& ray) { return IntersectQuadric(s, ray, Quadric::Ellipsoid); }

int BoxFaces(const double o[3], const double d[3], double tmin, double t[2], int axis[2], int* counted)
{
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0)
            continue;
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int face = 0; face < 2; ++face) {
            double tf = (face - o[i]) / d[i];
            if (tf < tmin)
                continue;
            double a = o[j] + tf * d[j], b = o[k] + tf * d[k];
            if (a < 0 || a > 1 || b < 0 || b > 1)
                continue;
            // Keep the nearest and the farthest face: through an edge or a
            // corner more than two faces count at the same distance.
            if (n < 2) {
                t[n] = tf;
                axis[n] = i;
                // With a negative d[i], face 1 is reached before face 0, so the pair arrives in
                // reverse.
                if (n == 1 && t[1] < t[0]) {
                    std::swap(t[0], t[1]);
                    std::swap(axis[0], axis[1]);
                }
            } else if (tf < t[0]) {
                t[0] = tf;
                axis[0] = i;
            } else if (tf > t[1]) {
                t[1] = tf;
                axis[1] = i;
            }
            // Counts beyond 2 on purpose: o = (-1, -1, 0.5) with d = (1, 1, 0) runs through two
            // edges and gives t = {1, 2} but counted = 4.
            ++n;
        }
    }
    *counted = n;
    return n < 2 ? n : 2;
}

double IntersectBox(Node* s, const Ray& ray)
{
    double l[6];
    RayToLocalD(s, ray, l);
    double t[2];
    int axis[2], counted;
    if (BoxFaces(l, l + 3, gRender.minimumDistance, t, axis, &counted) == 0)
        return -1;
    double tt = t[0];
    // Keeps x and y inside [0, 1) when rounding puts the hit on or beyond the far side.
    float x = std::clamp(static_cast<float>(l[0] + tt * l[3]), 0.0f, 0.9999999f);
    float y = std::clamp(static_cast<float>(l[1] + tt * l[4]), 0.0f, 0.9999999f);
    float z = static_cast<float>(l[2] + tt * l[5]);
    SetParams(s, x, y, z, x, y, z);
    // The vector is chosen by axis alone, so opposite faces get the same one, not turned towards
    // the ray.
    HitOf(s).faceNormal = model::At<Vec3>(s, shape::kInvRows)[axis[0]];
    return tt;
}

// Expands (|p|² - r2 - rho2)² + 4 * r2 * (z² - rho2) = 0 along the ray. With r2 = 4, rho2 = 1, o =
// (4, 0, 0) and d = (-1, 0, 0), the coefficients c0..c3 are 105, -176, 86, -16, whose roots are 1,
// 3, 5 and 7.
void TorusQuartic(const double o[3], const double d[3], double r2, double rho2, double c[4])
{
    double beta = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
    double G = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - r2 - rho2;
    c[3] = 4 * beta;
    c[2] = 4 * beta * beta + 2 * G + 4 * r2 * d[2] * d[2];
    c[1] = 4 * beta * G + 8 * r2 * o[2] * d[2];
    c[0] = G * G + 4 * r2 * (o[2] * o[2] - rho2);
}

void TorusParams(Node* s, const double p[3], float ring)
{
    float u = TurnFraction(p[1], p[0]);
    double hs = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    // Equals (hs - ring) * ring / hs: positive on the outer side, negative on the inner. With ring
    // 2 and z = 0, hs = 3 gives v = 0 and hs = 1 gives v = 0.5. The test avoids dividing by zero
    // on the axis.
    double q = hs > 0 ? ring - double(ring) * ring / hs : ring;
    float v = TurnFraction(p[2], q);
    SetParams(s, u, v, 0, float(p[0]), float(p[1]), float(p[2]));
}

double IntersectTorus(Node* s, const Ray& ray)
{
    double l[6];
    RayToLocalD(s, ray, l);
    float r2 = F<float>(s, shape::kRing2), rho2 = F<float>(s, shape::kTube2);
    double c[4], roots[4];
    TorusQuartic(l, l + 3, r2, rho2, c);
    int n = SolveQuartic(c, roots);
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (roots[i] > gRender.minimumDistance && roots[i] < gTrace.nearest)
            roots[kept++] = roots[i];
    // The loop below returns the first root the cut-outs keep, so the order decides which hit
    // wins.
    SortRoots(roots, kept);
    float ring = std::sqrt(r2);
    for (int i = 0; i < kept; ++i) {
        double t = roots[i];
        double p[3] = {l[0] + t * l[3], l[1] + t * l[4], l[2] + t * l[5]};
        TorusParams(s, p, ring);
        Vec3 uv = HitOf(s).params;
        if (CheckConditions(uv.x, uv.y, HeadAt(s, shape::kConditions)))
            return t;
    }
    return -1;
}

}  // namespace ray
