// Tessellators of the round kinds: strips of quads over angle samples.
#include <algorithm>
#include <cmath>

#include "convert/Tessellate.h"
#include "model/OptionTables.h"
#include "model/Services.h"
#include "views/Wires.h"

namespace convert {
namespace {

using model::Vec3;

// Samples of a range [a, b] in turns: a·n first, then whole steps, b·n last.
// Ranges from damaged cut-outs are cut to a bounded number of samples.
template <typename F>
bool ForEachSample(double a, double b, int32_t n, F&& f)
{
    const double k0 = a * n, end = b * n;
    const double count = std::ceil(end) - std::floor(k0);
    if (!(count >= 0))
        return true;
    const int32_t samples = model::FloatToInt(std::min(count, 4.0 * n + 4));
    double k = k0;
    for (int32_t i = 0; i <= samples; ++i) {
        if (i > 0)
            k = std::min(std::floor(k + 1), end);
        if (!f(k))
            return false;
    }
    return true;
}

struct Edge {
    float p[3], q[3];
};

// One strip: edge(alpha) gives the lower and upper point of each angle sample;
// the texture v of the two edges is vp and vq. With seams (a textured shape),
// a closing sample that lands on the strip's first vertex gets a seam vertex
// of its own, and the upper edge takes the tag seamQ (the last ring of a full
// tube turn). False when memory ran out.
template <typename F>
bool Strip(VertexTable* vertices, FaceList* faces, double a, double b, double vp, double vq, bool seams,
           int32_t seamQ, F&& edge)
{
    const int32_t n = TessAngleSteps();
    const double dA = 2 * M_PI / n;
    TessVertex* firstP = nullptr;
    TessVertex* firstQ = nullptr;
    TessVertex* lastP = nullptr;
    TessVertex* lastQ = nullptr;
    const double end = b * n;
    return ForEachSample(a, b, n, [&](double k) {
        const Edge e = edge(k * dA);
        TessVertex* p = VertexAddHashed(vertices, e.p);
        TessVertex* q = VertexAddHashed(vertices, e.q, seamQ);
        if (seams && lastP && k == end) {
            if (p == firstP)
                p = VertexAddHashed(vertices, e.p, kSeamU);
            if (q == firstQ)
                q = VertexAddHashed(vertices, e.q, seamQ | kSeamU);
        }
        if (!p || !q)
            return false;
        VertexSetUV(p, k / n, vp);
        VertexSetUV(q, k / n, vq);
        if (lastP && FaceAddQuadValid(faces, lastP, lastQ, q, p) < 0)
            return false;
        if (!lastP)
            firstP = p, firstQ = q;
        lastP = p, lastQ = q;
        return true;
    });
}

// True when the shape's first material maps a picture by texture coordinates.
bool MapsPicture(ShapeNode* shape)
{
    const Node* m = shape->materials.first;
    return m && (m->kind == model::kKindTexture || m->kind == model::kKindTextureWrap || m->kind == model::kKindChess);
}

// Rings between latitude or tube samples over [a, b] turns: ring(L0, L1) makes
// the strip between samples L0 and L1 (in steps).
template <typename F>
bool Rings(double a, double b, F&& ring)
{
    bool first = true;
    double last = 0;
    return ForEachSample(a, b, TessAngleSteps(), [&](double l) {
        const bool ok = first || ring(last, l);
        first = false;
        last = l;
        return ok;
    });
}

void Point(float out[3], const Vec3& base, double s1, const Vec3& a1, double s2, const Vec3& a2, double s3,
           const Vec3& a3)
{
    out[0] = static_cast<float>(base.x + s1 * a1.x + s2 * a2.x + s3 * a3.x);
    out[1] = static_cast<float>(base.y + s1 * a1.y + s2 * a2.y + s3 * a3.y);
    out[2] = static_cast<float>(base.z + s1 * a1.z + s2 * a2.z + s3 * a3.z);
}

struct Extent {
    double umin, vmin, umax, vmax;
};

Extent ExtentOf(ShapeNode* shape)
{
    float e[4];
    views::CutoutExtent(&shape->conditions, e);
    return {e[0], e[1], e[2], e[3]};
}

// Angle ranges of at least 0 that run past the full turn when they end below their start.
void WrapAngles(Extent* x)
{
    x->umin = std::max(x->umin, 0.0), x->umax = std::max(x->umax, 0.0);
    if (x->umax < x->umin)
        x->umax += 1;
}

// Disk, cylinder and cone: no negative values, and an angle range that runs
// past the full turn when it ends below its start.
Extent WrappedExtent(ShapeNode* shape)
{
    Extent x = ExtentOf(shape);
    x.vmin = std::max(x.vmin, 0.0), x.vmax = std::max(x.vmax, 0.0);
    WrapAngles(&x);
    return x;
}

// Ellipsoid and torus: one strip per ring between samples L0 and L1 of the
// second angle (over [a, b] turns). A ring at phi has the radius width(phi)
// around the axis, the height height(phi) along direction 3 and the texture v
// textureV(L).
template <typename W, typename H, typename V>
bool RingStrips(VertexTable* vertices, FaceList* faces, ShapeNode* shape, const Extent& x, double a, double b,
                W&& width, H&& height, V&& textureV)
{
    const auto* s = static_cast<model::SolidShape*>(shape);
    const int32_t n = TessAngleSteps();
    const double dA = 2 * M_PI / n;
    const bool seams = MapsPicture(shape);
    // A tube of a full turn or more closes its last ring onto its first.
    const bool tubeClosed = seams && b - a >= 1;
    return Rings(a, b, [&](double l0, double l1) {
        const double w0 = width(l0 * dA), w1 = width(l1 * dA), h0 = height(l0 * dA), h1 = height(l1 * dA);
        const int32_t seamQ = tubeClosed && l1 == b * n ? kSeamV : 0;
        return Strip(vertices, faces, x.umin, x.umax, textureV(l0), textureV(l1), seams, seamQ, [&](double alpha) {
            const double c = std::cos(alpha), sn = std::sin(alpha);
            Edge e;
            Point(e.p, s->base, c * w0, s->direction1, sn * w0, s->direction2, h0, s->direction3);
            Point(e.q, s->base, c * w1, s->direction1, sn * w1, s->direction2, h1, s->direction3);
            return e;
        });
    });
}

// Cylinder and cone mantles between heights vmin and vmax along direction 3;
// a cone's circle shrinks to nothing at height 1.
bool Mantle(VertexTable* vertices, FaceList* faces, ShapeNode* shape, bool cone)
{
    const auto* s = static_cast<model::SolidShape*>(shape);
    const Extent x = WrappedExtent(shape);
    const double wp = cone ? 1 - x.vmin : 1, wq = cone ? 1 - x.vmax : 1;
    return Strip(vertices, faces, x.umin, x.umax, x.vmin, x.vmax, MapsPicture(shape), 0, [&](double alpha) {
        const double c = std::cos(alpha), sn = std::sin(alpha);
        Edge e;
        Point(e.p, s->base, c * wp, s->direction1, sn * wp, s->direction2, x.vmin, s->direction3);
        Point(e.q, s->base, c * wq, s->direction1, sn * wq, s->direction2, x.vmax, s->direction3);
        return e;
    });
}

}  // namespace

int32_t TessAngleSteps()
{
    return std::clamp(model::programOptions.angleStep, 4, 48);
}

int PolySphere(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    const auto* s = static_cast<model::SphereShape*>(shape);
    const int32_t n = TessAngleSteps();
    const double dA = 2 * M_PI / n;
    // Enough rings to reach the upper pole also for an odd step count; for an
    // even one the latitude step is the angle step.
    const int32_t rings = (n + 1) / 2;
    const double dPhi = M_PI / rings;
    const double r = std::sqrt(double{s->radius.x} * s->radius.x + double{s->radius.y} * s->radius.y +
                               double{s->radius.z} * s->radius.z);
    auto at = [&](double phi, double theta, float out[3]) {
        out[0] = static_cast<float>(s->centre.x + std::cos(phi) * std::cos(theta) * r);
        out[1] = static_cast<float>(s->centre.y + std::cos(phi) * std::sin(theta) * r);
        out[2] = static_cast<float>(s->centre.z + std::sin(phi) * r);
    };
    for (int32_t ring = 0; ring < rings; ++ring) {
        const double phi0 = -M_PI / 2 + ring * dPhi;
        const double phi1 = ring + 1 == rings ? M_PI / 2 : phi0 + dPhi;
        TessVertex* lastLow = nullptr;
        TessVertex* lastHigh = nullptr;
        double theta = 0;
        for (int32_t i = 0; i <= n; ++i, theta += dA) {
            float p[3], q[3];
            at(phi0, theta, p);
            at(phi1, theta, q);
            TessVertex* low = VertexAddHashed(vertices, p);
            TessVertex* high = VertexAddHashed(vertices, q);
            if (!low || !high)
                return 0;
            if (lastLow && FaceAddQuadValid(faces, lastLow, lastHigh, high, low) < 0)
                return 0;
            lastLow = low, lastHigh = high;
        }
    }
    return 1;
}

int PolyDisk(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    const auto* s = static_cast<model::FlatShape*>(shape);
    const Extent x = WrappedExtent(shape);
    return Strip(vertices, faces, x.umin, x.umax, x.vmin, x.vmax, MapsPicture(shape), 0, [&](double alpha) {
        const double c = std::cos(alpha), sn = std::sin(alpha);
        Edge e;
        Point(e.p, s->base, c * x.vmin, s->direction1, sn * x.vmin, s->direction2, 0, s->direction2);
        Point(e.q, s->base, c * x.vmax, s->direction1, sn * x.vmax, s->direction2, 0, s->direction2);
        return e;
    });
}

int PolyCylinder(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    return Mantle(vertices, faces, shape, false);
}

int PolyCone(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    return Mantle(vertices, faces, shape, true);
}

int PolyEllipsoid(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    Extent x = ExtentOf(shape);
    WrapAngles(&x);
    // Latitudes end at the poles.
    x.vmin = std::clamp(x.vmin, -1.0, 1.0), x.vmax = std::clamp(x.vmax, -1.0, 1.0);
    const double n = TessAngleSteps();
    return RingStrips(
        vertices, faces, shape, x, x.vmin / 4, x.vmax / 4, [](double phi) { return std::cos(phi); },
        [](double phi) { return std::sin(phi); }, [n](double l) { return 2 * l / n + 0.5; });
}

int PolyTorus(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    const auto* s = static_cast<model::TorusShape*>(shape);
    Extent x = ExtentOf(shape);
    WrapAngles(&x);
    if (x.vmin > x.vmax)
        x.vmax += 1;
    const double R = s->ringRadius, r = s->tubeRadius, n = TessAngleSteps();
    return RingStrips(
        vertices, faces, shape, x, x.vmin, x.vmax, [R, r](double phi) { return R + r * std::cos(phi); },
        [r](double phi) { return r * std::sin(phi); }, [n](double l) { return l / n; });
}

}  // namespace convert
