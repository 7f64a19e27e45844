/*
 * Adds the light one source throws on a surface hit to a running colour. SampleLight chooses
 * between PointLight, with one ray to the light's position, and a square grid of jittered rays
 * that settles early when its border samples agree on the occluder. Either way a LightRay is
 * filled, the given shadow function looks for an occluder and the given shade function adds the
 * colour. The search limit travels in gTrace.nearest, which ShadowTest shortens on a cache hit, so
 * it is set anew before each shadow ray.
 */
#include "ZandRay/Lights.h"

#include <cmath>

#include "ZandRay/Hierarchy.h"
#include "model/Spline.h"

namespace ray {
namespace {

Node* FirstObject(Node* root) { return HeadAt(root, global::kObjects)->first; }

Ray AsRay(const LightRay& l) { return Ray{l.origin, l.direction, Color{}}; }

// Cell (i, j) at position r of the border of an n x n grid (n >= 2), walked
// from (0, 0) along the bottom row, up the right column, back along the top
// row and down the left column. Neighbours on the walk are neighbouring
// cells, so every other position is a cell of one parity of i + j.
void RingCell(int32_t n, int32_t r, int32_t* i, int32_t* j)
{
    // The quotient names the side, the remainder the step along it, so r must stay below 4(n - 1).
    // For n = 4, r = 7 gives side 2, step 1: cell (2, 3).
    const int32_t side = r / (n - 1), k = r % (n - 1);
    const int32_t column[4] = {k, n - 1, n - 1 - k, 0}, row[4] = {0, k, n - 1, n - 1 - k};
    *i = column[side];
    *j = row[side];
}

double Highlight(const LightRay& ray, const HitInfo& hit)
{
    // Maps the cosine from -1..1 to 0..1 before the power: 0.6 becomes 0.8, and with exponent 2 a
    // factor of 0.64.
    double base = (Dot(hit.reflected.direction, ray.direction) + 1) / 2;
    return base > 0 ? std::pow(base, hit.exponent) * ray.intensity : 0;
}

}  // namespace

float LightIntensity(Node* light, Vec3 l, float d)
{
    float intensity = F<float>(light, light::kIntensity);
    if (light->kind == kSpotLight) {
        const double m = gRender.minimumDistance;
        Vec3 spot = F<Vec3>(light, light::kSpotDir);
        const float length = Length(spot);
        if (length > 0)
            spot = spot * (1 / length);
        double c = Dot(spot, l);
        // l points to the light, so a lit point has a negative cosine. The angle becomes 0 on the
        // axis and 1 at 90 degrees: at 45 degrees c is -0.707 and a is 0.5. A cosine rounded past
        // -1 would make acos give NaN, so it counts as on the axis.
        double a = c < 0 ? std::acos(c < -1 ? 1.0 : -c) * 2 / M_PI : 1 - m;
        if (a < m)
            a = m;
        model::Vec3 p{0, 0, 0};
        model::CurvePoint(model::At<model::SplineCurve>(light, light::kProfile), &p, 0, a);
        intensity *= p.y;
    }
    // Falls off with the distance, not its square; the callers here return before this for a
    // distance of 0.
    return intensity / d;
}

void PShade(const LightRay& ray, Node* light, Node* occluder, const HitInfo& hit, Color* colour)
{
    if (occluder)
        return;
    double d = Dot(hit.normal, ray.direction);
    if (d < 0)
        return;
    double s = Highlight(ray, hit);
    const Color& K = F<Color>(light, light::kColor);
    // The diffuse term is not scaled by the intensity: the model's look.
    colour->r += static_cast<float>((hit.diffuse.r * d + hit.specular.r * s) * K.r);
    colour->g += static_cast<float>((hit.diffuse.g * d + hit.specular.g * s) * K.g);
    colour->b += static_cast<float>((hit.diffuse.b * d + hit.specular.b * s) * K.b);
}

// Ambient is added even in shadow, so the diffuse term adds only the excess over it. With a white
// light, ambient 0.2 and intensity times d of 0.7 add 0.2, then 0.5.
void VShade(const LightRay& ray, Node* light, Node* occluder, const HitInfo& hit, Color* colour)
{
    const float ambient = gRender.ambient;
    colour->r += hit.diffuse.r * ambient;
    colour->g += hit.diffuse.g * ambient;
    colour->b += hit.diffuse.b * ambient;
    if (occluder)
        return;
    const Color& K = F<Color>(light, light::kColor);
    double d = Dot(hit.normal, ray.direction);
    if (d >= 0 && hit.exponent < 100000) {
        double s = Highlight(ray, hit);
        colour->r += static_cast<float>(s * K.r);
        colour->g += static_cast<float>(s * K.g);
        colour->b += static_cast<float>(s * K.b);
    }
    if (d < 0)
        d = 0;
    double a = ray.intensity * d - ambient;
    if (a > 0) {
        colour->r += static_cast<float>(K.r * hit.diffuse.r * a);
        colour->g += static_cast<float>(K.g * hit.diffuse.g * a);
        colour->b += static_cast<float>(K.b * hit.diffuse.b * a);
    }
}

int PointLight(ShadeFunc shade, ShadowFunc shadow, Node* root, Node* light, const HitInfo& hit, Color* colour)
{
    if (F<int32_t>(light, light::kFlags) & 1)
        return 0;
    LightRay lr{};
    lr.origin = hit.point;
    Vec3 w = F<Vec3>(light, light::kPosition) - hit.point;
    float l2 = Dot(w, w);
    if (l2 == 0)
        return 0;
    float d = std::sqrt(l2);
    lr.direction = w * (1 / d);
    lr.intensity = LightIntensity(light, lr.direction, d);
    // Ends the search short of the light, so that objects beyond it cast no shadow.
    gTrace.nearest = d - gRender.minimumDistance;
    ++gTrace.stats.traced;
    Node* occluder = shadow(FirstObject(root), AsRay(lr));
    shade(lr, light, occluder, hit, colour);
    return 1;
}

Node* AreaLightSample(ShadeFunc shade, ShadowFunc shadow, int32_t i, int32_t j, LightRay* lr, Node* root,
                      Node* light, const HitInfo& hit, Color* accumulator)
{
    double half = lr->samples / 2.0;
    double r1 = RowRandom(), r2 = RowRandom();
    // Jitter stays in the middle half of the cell: with 4 samples a side, i = 0 gives -1.75 to
    // -1.25 cells from the centre.
    float u = static_cast<float>((i + 0.25 + 0.5 * r1 - half) * lr->cellSize);
    float v = static_cast<float>((j + 0.25 + 0.5 * r2 - half) * lr->cellSize);
    Vec3 dir = lr->centre + lr->axisU * u + lr->axisV * v;
    float len = Length(dir);
    lr->direction = len != 0 ? dir * (1 / len) : dir;
    gTrace.nearest = lr->distance - gRender.minimumDistance;
    ++gTrace.stats.traced;
    Node* occluder = shadow(FirstObject(root), AsRay(*lr));
    shade(*lr, light, occluder, hit, accumulator);
    return occluder;
}

int SampleLight(ShadeFunc shade, ShadowFunc shadow, Node* root, Node* light, const HitInfo& hit, Color* colour)
{
    const int32_t flags = F<int32_t>(light, light::kFlags);
    if (flags & 1)
        return 0;
    if (!(flags & 2))
        return PointLight(shade, shadow, root, light, hit, colour);
    const int32_t samples = F<int32_t>(light, light::kSamples);
    const int32_t n = samples > kMaxLightSamples ? kMaxLightSamples : samples;
    if (n < 2)
        return PointLight(shade, shadow, root, light, hit, colour);
    LightRay lr{};
    lr.samples = n;
    lr.cellSize = F<float>(light, light::kSpacing) * F<float>(light, light::kIntensity) / n;
    lr.origin = hit.point;
    Vec3 w = F<Vec3>(light, light::kPosition) - hit.point;
    float l2 = Dot(w, w);
    if (l2 == 0)
        return 0;
    float d = std::sqrt(l2);
    lr.distance = d;
    w = w * (1 / d);
    lr.centre = w;
    lr.intensity = LightIntensity(light, w, d);
    // Both axes get length 1 / d, which scales offsets measured at the light down to the unit
    // distance of centre.
    float h = std::sqrt(w.x * w.x + w.y * w.y);
    // Straight above or below the hit the horizontal axis is any unit vector
    // perpendicular to W; x serves.
    lr.axisU = h > 0 ? Vec3{-w.y, w.x, 0} * (1 / (d * h)) : Vec3{1 / d, 0, 0};
    lr.axisV = Cross(w, lr.axisU);

    int32_t p = static_cast<int32_t>(2 * RowRandom());
    if (p > 1)
        p = 1;  // RowRandom() of exactly 1 would skip a sample of each pair
    Color acc{0, 0, 0, 0};
    Node* first = nullptr;
    bool uniform = true;
    int32_t taken = 0;
    // A null occluder counts like the others: uniform holds when all samples are lit or all meet
    // the same object.
    auto sample = [&](int32_t i, int32_t j) {
        Node* o = AreaLightSample(shade, shadow, i, j, &lr, root, light, hit, &acc);
        if (taken++ == 0)
            first = o;
        else if (o != first)
            uniform = false;
    };
    // Border pass: every other cell of the border, those of parity p.
    const int32_t ring = 4 * (n - 1);
    for (int32_t r = p; r < ring; r += 2) {
        int32_t i, j;
        RingCell(n, r, &i, &j);
        sample(i, j);
    }
    // The border pass took 2(n - 1) samples, so this weight gives their mean: 1/6 of 6 samples for
    // n = 4.
    if (uniform) {
        float f = 0.5f / (n - 1);
        colour->r += acc.r * f;
        colour->g += acc.g * f;
        colour->b += acc.b * f;
        return 1;
    }
    // Full pass: the rest of the border, then the inner cells; with the
    // border pass every cell once.
    for (int32_t r = 1 - p; r < ring; r += 2) {
        int32_t i, j;
        RingCell(n, r, &i, &j);
        AreaLightSample(shade, shadow, i, j, &lr, root, light, hit, &acc);
    }
    for (int32_t j = 1; j < n - 1; ++j)
        for (int32_t i = 1; i < n - 1; ++i)
            AreaLightSample(shade, shadow, i, j, &lr, root, light, hit, &acc);
    float f = 1.0f / (float(n) * n);
    colour->r += acc.r * f;
    colour->g += acc.g * f;
    colour->b += acc.b * f;
    return 1;
}

// Tries the occluder kept in the current slot first, as neighbouring shadow rays are often blocked
// by the same object, and searches the scene only if that one misses or lies beyond
// gTrace.nearest. A search that finds nothing leaves the slot null.
Node* ShadowTest(Node* first, const Ray& ray)
{
    ++gTrace.stats.intersections;
    Node*& slot = gTrace.shadowCache[gTrace.slot];
    if (Node* s = slot) {
        double t = OccludeByKind(s, ray);
        if (t > 0 && t <= gTrace.nearest) {
            ++gTrace.stats.shapesHit;
            ++gTrace.stats.accepted;
            gTrace.nearest = t;
            return s;
        }
    }
    slot = nullptr;
    Node* r = IntersectAny(first, ray);
    gTrace.shadowCache[gTrace.slot] = r;
    return r;
}

}  // namespace ray
