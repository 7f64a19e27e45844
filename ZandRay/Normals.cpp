/*
 * Turns a recorded hit into a unit surface normal. NormalByKind derives the raw normal from the
 * hit record and the frame data the preparation stored in the shape; ShapeNormal then passes it
 * through the shape's bumps in list order, each working on the result of the one before, and
 * normalises at the end. The hit must therefore be stored, and the shape prepared, before either
 * is called. Water bumps also share one global phase.
 */
#include "ZandRay/Normals.h"

#include <cmath>

#include "ZandRay/MeshBlock.h"
#include "ZandRay/Noise.h"
#include "ZandRay/PictureBinding.h"
#include "model/Services.h"

namespace ray {
namespace {

double waterPhase = 0;

Vec3 Dir(Node* s, int i) { return F<Vec3>(s, shape::kA1 + 12 * i); }
float Sq(Node* s, int i) { return F<float>(s, shape::kSq + 4 * i); }
// Row i is perpendicular to the other two directions, so sums of rows give correct normals even
// for a skewed frame.
Vec3 Row(Node* s, int i) { return model::At<Vec3>(s, shape::kInvRows)[i]; }

// The gradient of x^2 + y^2 for perpendicular directions, multiplied by both squared lengths to
// avoid dividing. With lengths 2 and 1 and l = (0.6, 0.8) the factors are 0.6 * 1 and 0.8 * 4,
// giving (1.2, 3.2) along the two axes.
Vec3 CylinderNormal(Node* s, Vec3 l)
{
    return Dir(s, 0) * (l.x * Sq(s, 1)) + Dir(s, 1) * (l.y * Sq(s, 0));
}

// The gradient of x^2 + y^2 - (1 - z)^2 through the inverse frame. (The
// rescaled form G / k + k a3 tilts the normal towards the apex: its axial part
// shrinks with the radius, so it is exact only at the base.)
Vec3 ConeNormal(Node* s, Vec3 l) { return Row(s, 0) * l.x + Row(s, 1) * l.y + Row(s, 2) * (1 - l.z); }

Vec3 TorusNormal(Node* s, Vec3 l)
{
    // The torus frame is orthonormal: its inverse rows are its unit directions.
    float h = std::sqrt(l.x * l.x + l.y * l.y);
    // m moves the origin to the nearest point of the ring: with ring radius 3 and h = 4, m is 0.75
    // and a radial part of 1 remains, pointing outwards; with h = 2 it is -1, towards the axis. On
    // the axis itself h is 0 and the division is skipped.
    float m = h > 0 ? std::sqrt(F<float>(s, shape::kRing2)) / h : 0;
    return Row(s, 0) * (l.x - l.x * m) + Row(s, 1) * (l.y - l.y * m) + Row(s, 2) * l.z;
}

// From the normals the preparation put into the grid's render block.
Vec3 MeshNormal(Node* s)
{
    const ShapeHit& hit = HitOf(s);
    int32_t i = hit.triangle;
    // A stale or missing triangle index must not reach the arrays below. The zero normal returned
    // here makes the noise, marble and image bumps leave it alone.
    if (i < 0 || i >= F<int32_t>(s, mesh::kTriangles) || !mesh::GetBlock(s))
        return Vec3{0, 0, 0};
    const Vec3* v = mesh::GetBlock(s)->VertexNormals();
    if (!v)
        return mesh::FaceNormal(s, i);
    const mesh::Triangle& t = mesh::Triangles(s)[i];
    float g = hit.b1, h = hit.b2;
    Vec3 n0 = v[t.v[0]];
    // g is the weight of the second vertex and h of the third (the hit is
    // p0 + g (p1 - p0) + h (p2 - p0)); each weighs its own vertex's normal.
    return n0 + (v[t.v[1]] - n0) * g + (v[t.v[2]] - n0) * h;
}

// 1 / length of the normal (1 when its squared length is 0 or exactly 1);
// false when it is zero.
bool InverseLength(Vec3 n, float* f)
{
    float l2 = Dot(n, n);
    *f = (l2 == 0 || l2 == 1) ? 1 : 1 / std::sqrt(l2);
    return l2 != 0;
}

Vec3 SolidPoint(Node* s) { return HitOf(s).solid; }

}  // namespace

// The result is not normalised, and a kind not listed leaves *n as the caller set it.
void NormalByKind(Node* s, Vec3* n, Vec3 point)
{
    const ShapeHit& hit = HitOf(s);
    Vec3 l = hit.local;
    switch (s->kind) {
    case kArea:
    case kDisk: *n = F<Vec3>(s, shape::kNormal); break;
    case kSphere:
    case kCSGSphere: *n = point - F<Vec3>(s, shape::kBase); break;
    case kCylinder: *n = CylinderNormal(s, l); break;
    // Surface 1 takes the third inverse row, which is perpendicular to the first two directions
    // even when the axis leans.
    case kCSGCylinder: *n = hit.surface == 1 ? Row(s, 2) : CylinderNormal(s, l); break;
    case kCone: *n = ConeNormal(s, l); break;
    case kCSGCone: *n = hit.surface == 1 ? Row(s, 2) : ConeNormal(s, l); break;
    // Same scaling as for the cylinder, now with three lengths: each axis is weighted by the
    // squared lengths of the other two.
    case kEllipsoid:
    case kCSGEllipsoid:
        *n = Dir(s, 0) * (l.x * Sq(s, 1) * Sq(s, 2)) + Dir(s, 1) * (l.y * Sq(s, 2) * Sq(s, 0)) +
             Dir(s, 2) * (l.z * Sq(s, 0) * Sq(s, 1));
        break;
    case kBox:
    case kCSGBox: *n = hit.faceNormal; break;
    case kTorus:
    case kCSGTorus: *n = TorusNormal(s, l); break;
    case kMesh: *n = MeshNormal(s); break;
    default: break;
    }
}

void ShapeNormal(Node* s, Vec3* n, Vec3 point, Vec3)
{
    NormalByKind(s, n, point);
    for (Node* b = HeadAt(s, shape::kBumps)->first; b; b = b->next) {
        switch (b->kind) {
        case kNoiseBump: NoiseBump(b, s, n); break;
        case kMarbleBump: MarbleBump(b, s, n); break;
        case kBumpMapping: ImageBump(b, s, n); break;
        case kWaterArea: WaterBump(b, s, n, point); break;
        default: break;
        }
    }
    // Bumps add to the normal, so its length has to be restored. A zero or non-finite squared
    // length is left unscaled.
    float l2 = Dot(*n, *n);
    if (l2 != 0 && l2 != 1 && std::isfinite(l2))
        *n = *n * (1 / std::sqrt(l2));
}

void NoiseBump(Node* b, Node* s, Vec3* n)
{
    Vec3 p = SolidPoint(s);
    const float* st = model::At<float>(b, 24);
    float f;
    if (!InverseLength(*n, &f))
        return;
    Vec3 d;
    // DNoise multiplies by 32 again, so a factor of 1 / 1024 in st makes one unit of the solid
    // point span 32 cells, a full lattice period.
    DNoise(p.x * st[0] * 1024.0, p.y * st[1] * 1024.0, p.z * st[2] * 1024.0, &d);
    *n = *n * f + d * F<float>(b, 36);
}

void MarbleBump(Node* b, Node* s, Vec3* n)
{
    Vec3 p = SolidPoint(s);
    const float* st = model::At<float>(b, 24);
    double X = p.x * st[0] * 1024.0, Y = p.y * st[1] * 1024.0, Z = p.z * st[2] * 1024.0;
    float f;
    if (!InverseLength(*n, &f))
        return;
    *n = *n * f;
    double m = Noise(0.01 * X, 0.005 * Y, 0.005 * Z);
    // Stripes run across X and are bent by up to 7 through the noise. One period of 17 in w is 850
    // units of X.
    double w = 0.02 * (X + 15000) + 7 * m;
    int32_t r = model::FloatToInt(w) % 17;  // the remainder keeps the sign
    double value;
    // Negative remainders fall into this band as well. The sloping case below meets it without a
    // step: at 4 the distance to 10.5 is 6.5, times 0.1538462 is 1, so 0.3 + 0.4 gives the 0.7
    // used here.
    if (r < 4)
        value = 0.2 * Noise(X * 0.014285714285714285, 0.02 * Y, 0.02 * Z) + 0.7;
    else if (r >= 9 && r < 12)
        value = 0.2 * Noise(0.01 * X, 0.01 * Y, 0.01 * Z) + 0.2;
    else
        value = 0.2 * Noise(0.01 * X, 0.01 * Y, 0.01 * Z) +
                0.3 * 0.1538462 * std::fabs(w - 17 * double(model::FloatToInt(w / 17)) - 10.5) + 0.4;
    // The same amount goes to all three components, so the normal leans towards (1, 1, 1) and is
    // not merely lengthened.
    float add = static_cast<float>(F<float>(b, 36) * value);
    *n = *n + Vec3{add, add, add};
}

void FlatFrame(Node* s, Vec3, Vec3* t1, Vec3* t2)
{
    *t1 = F<Vec3>(s, shape::kDir1);
    *t2 = F<Vec3>(s, shape::kDir2);
}

// t1 runs around the shape and t2 along it. For normal (1, 0, 0) and A = (0, 0, 1), t1 is (0, -1,
// 0) and t2 is (0, 0, -1), against the third direction; the sign test below keeps that so for a
// left-handed frame.
void QuadricFrame(Node* s, Vec3 normal, Vec3* t1, Vec3* t2)
{
    Vec3 A = Cross(Dir(s, 0), Dir(s, 1));
    *t1 = Cross(normal, A);
    *t2 = Cross(normal, *t1);
    if (Dot(A, Dir(s, 2)) < 0)
        *t2 = *t2 * -1;
}

void MeshFrame(Node* s, Vec3, Vec3* t1, Vec3* t2)
{
    int32_t i = HitOf(s).triangle;
    if (i < 0 || i >= F<int32_t>(s, mesh::kTriangles)) {
        *t1 = *t2 = Vec3{0, 0, 0};
        return;
    }
    const mesh::Triangle& t = mesh::Triangles(s)[i];
    const mesh::Vertex* v = mesh::Vertices(s);
    Vec3 p0 = v[t.v[0]].position, p1 = v[t.v[1]].position, p2 = v[t.v[2]].position;
    // Odd triangles take their edges reversed. If an odd triangle is its even partner turned by
    // half a turn, both get the same tangents and the relief continues across their shared edge.
    if (i % 2 == 0) {
        *t1 = p1 - p0;
        *t2 = p2 - p0;
    } else {
        *t1 = p0 - p1;
        *t2 = p0 - p2;
    }
}

void ImageBump(Node* b, Node* s, Vec3* n)
{
    Vec3 uv = HitOf(s).params;
    float h[3];
    if (!BumpTexel(uv.x, uv.y, b, h))
        return;
    float f;
    if (!InverseLength(*n, &f))
        return;
    *n = *n * f;
    float size = F<float>(b, 48);
    h[0] *= size;
    h[1] *= size;
    Vec3 t1, t2;
    switch (s->kind) {
    case kArea:
    case kDisk: FlatFrame(s, *n, &t1, &t2); break;
    case kCylinder:
    case kCone:
    case kEllipsoid:
    case kTorus: QuadricFrame(s, *n, &t1, &t2); break;
    case kMesh: MeshFrame(s, *n, &t1, &t2); break;
    // Other kinds have no tangent frame here; their normal leaves normalised but not tilted.
    default: return;
    }
    // A zero tangent stays zero instead of being divided by its length. Only the sign of the
    // stretching counts: unless it is negative, the tangent is turned round.
    auto unit = [](Vec3 t, float stretching) {
        float l = Length(t);
        if (l == 0)
            return t;
        t = t * (1 / l);
        return stretching < 0 ? t : t * -1;
    };
    t1 = unit(t1, F<float>(b, 32));
    t2 = unit(t2, F<float>(b, 36));
    *n = *n + t1 * h[0] + t2 * h[1];
}

void WaterBump(Node* b, Node* s, Vec3* n, Vec3 point)
{
    Vec3 p = (F<int32_t>(b, 24) & 1) ? point : SolidPoint(s);
    const float* sc = model::At<float>(b, 28);
    Vec3 d;
    DNoise(p.x * sc[0], p.y * sc[1], p.z * sc[2], &d);
    // The second component takes d.x as well, as the surface always looked.
    Vec3 w{static_cast<float>(std::cos(4.775220833456485 * (d.x + waterPhase))),
           static_cast<float>(std::sin(4.461061568097506 * (d.x + waterPhase))),
           static_cast<float>(std::sin(3.7699111843077517 * (d.z + waterPhase)))};
    float f;
    // The result is ignored on purpose of the factor: a zero normal gets f = 1, so the wave alone
    // becomes the normal.
    InverseLength(*n, &f);
    *n = *n * f + w * F<float>(b, 40);
}

// The three waves make 0.76, 0.71 and 0.6 turns per unit of phase, so they all return to their
// start after 100. The old value lets a caller restore it.
double SetWaterPhase(double phase)
{
    double old = waterPhase;
    waterPhase = phase;
    return old;
}

}  // namespace ray
