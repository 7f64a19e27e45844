/*
 * Finds the colour of a ray by recursion: Hit takes the nearest surface with its material and
 * splits the ray, Secondary follows the reflected and refracted parts, and the caller mixes their
 * colours with the light at the surface before it applies fog. PTraceRay has its own mix, while
 * VTraceRay and TraceIllumRay share VarnikTrace and differ in the source of the surface light. A
 * result of 0 leaves the background to the caller, as Secondary shows. Deeper rays overwrite
 * gTrace, so what is needed after the recursion is copied out first.
 */
#include "ZandRay/Tracer.h"

#include <cmath>

#include "ZandRay/Hierarchy.h"
#include "ZandRay/IllumCache.h"
#include "ZandRay/Lights.h"
#include "ZandRay/Materials.h"
#include "ZandRay/Normals.h"
#include "ZandRay/PictureBinding.h"

namespace ray {
namespace {

void Black(Color* c) { c->r = c->g = c->b = 0; }

void Scale(Color* c, double f)
{
    c->r = static_cast<float>(c->r * f);
    c->g = static_cast<float>(c->g * f);
    c->b = static_cast<float>(c->b * f);
}

void AddScaled(Color* c, const Color& a, double f)
{
    c->r = static_cast<float>(c->r + a.r * f);
    c->g = static_cast<float>(c->g + a.g * f);
    c->b = static_cast<float>(c->b + a.b * f);
}

Node* FirstObject(Node* root) { return HeadAt(root, global::kObjects)->first; }

// Normalises the direction; false when it is zero.
bool Normalise(Vec3* d)
{
    float l2 = Dot(*d, *d);
    if (l2 == 0)
        return false;
    if (l2 != 1)
        *d = *d * (1 / std::sqrt(l2));
    return true;
}

// Illum: the Varnik model with the surface light gathered from the illumination cache.
enum class Model { Phong, Varnik, Illum };

// Entry steps 4 and 6-8 shared by both models: the nearest hit, its material,
// normal and the reflected and refracted directions. Returns the shape or null.
Node* Hit(Ray* ray, Node* root, int* inside, int depth, Model model, HitInfo* hit, double* t, int* transmitted)
{
    ++gTrace.stats.traced;
    // Each ray starts with the farthest distance; the result is copied to t at once because
    // secondary and shadow rays reuse this field.
    gTrace.nearest = kFar;
    SetTraceDepth(depth);
    Node* s = IntersectScene(FirstObject(root), *ray);
    *t = gTrace.nearest;
    if (!s)
        return nullptr;
    hit->point = ray->origin + ray->direction * static_cast<float>(*t);
    hit->reflected.origin = hit->point;
    hit->refracted.origin = hit->point;
    BoxCoordinates(s, gTrace.hitObject, hit->point);
    Node* m = model == Model::Phong ? MaterialColors(s, &hit->ambient, &hit->diffuse, &hit->specular)
                                    : MaterialColor(s, &hit->diffuse);
    hit->reflection = MaterialReflection(s, m);
    hit->transparency = MaterialTransparency(s, m);
    hit->refraction = MaterialRefraction(s, m);
    hit->exponent = MaterialExponent(s, m);
    ShapeNormal(s, &hit->normal, hit->point, ray->direction);
    double n = hit->refraction;
    // The ratio is that of the side the ray comes from to the side it enters: with a refraction of
    // 1.5 it is 0.667 on the way in and 1.5 on the way out.
    double ratio = *inside ? n : 1 / n;
    *transmitted = ReflectRefract(ray->direction, &hit->refracted.direction, &hit->reflected.direction,
                                  &hit->normal, hit->transparency != 0, ratio);
    // A surface that does not bend light has no inside. Clearing the flag lets the callers trace
    // its reflection, which they skip for a ray that leaves a solid.
    if (n == 1.0 && *transmitted)
        *inside = 0;
    // Opaque surfaces and total reflection pass no light, so no share may be kept for it in the
    // mix.
    if (!*transmitted)
        hit->transparency = 0;
    return s;
}

void Lights(Node* root, const HitInfo& hit, Color* colour, ShadeFunc shade, ShadowFunc shadow)
{
    for (Node* l = HeadAt(root, global::kLights)->first; l; l = l->next) {
        if (l->kind == kAreaLight || l->kind == kSpotLight)
            SampleLight(shade, shadow, root, l, hit, colour);
        else if (l->kind == kPointLight)
            PointLight(shade, shadow, root, l, hit, colour);
    }
}

// Traces a secondary ray and takes the background when it misses; true on a hit.
bool Secondary(Ray* r, Node* root, int inside, int depth, double weight, Model model)
{
    int got = model == Model::Phong    ? PTraceRay(r, root, inside, depth, weight)
              : model == Model::Varnik ? VTraceRay(r, root, inside, depth, weight)
                                       : TraceIllumRay(r, root, inside, depth, weight);
    if (!got)
        BackgroundOfRay(r, root);
    return got != 0;
}

}  // namespace

void ApplyFog(Color* c, double t)
{
    if (!gRender.fogNode)
        return;
    // The share of the surface colour that is left after the distance t; the fog supplies the
    // rest. A density of 0.1 and a distance of 10 keep 0.368 of the surface and add 0.632 of the
    // fog.
    double e = std::exp(-gRender.fogDensity * t);
    const Color& f = gRender.fogColor;
    c->r = static_cast<float>(c->r * e + f.r * (1 - e));
    c->g = static_cast<float>(c->g * e + f.g * (1 - e));
    c->b = static_cast<float>(c->b * e + f.b * (1 - e));
}

int ReflectRefract(Vec3 I, Vec3* refracted, Vec3* reflected, Vec3* N, int transparent, double eta)
{
    double c = Dot(*N, I);
    Vec3 r = I - *N * static_cast<float>(2 * c);
    float lr = Length(r);
    *reflected = lr > 0 ? r * (1 / lr) : r;
    if (c >= 0) {
        VecNegate(&N->x);
        c = -c;
    }
    if (!transparent)
        return 0;
    if (std::fabs(c) >= 1.0) {
        *refracted = I;
        return 1;
    }
    // Square of the cosine behind the surface by Snell's law; below 0 means total reflection. For
    // a ratio of 1.5, c = -0.8 gives 0.19 and the ray passes, while c = -0.6 gives -0.44 and it
    // does not.
    double k = 1 + eta * eta * (c * c - 1);
    if (k < 0)
        return 0;
    double a = eta * c + std::sqrt(k);
    Vec3 t{static_cast<float>(eta * I.x - a * N->x), static_cast<float>(eta * I.y - a * N->y),
           static_cast<float>(eta * I.z - a * N->z)};
    float lt = Length(t);
    *refracted = lt > 0 ? t * (1 / lt) : t;
    return 1;
}

void BackgroundOfRay(Ray* ray, Node* root)
{
    double x = Dot(ray->direction, gRender.axisH), y = Dot(ray->direction, gRender.axisV);
    ray->color.model = 0;
    BackgroundColor(x, y, ray, root, &ray->color);
}

// Stores the point relative to the object's box in the shape's hit record, 0 at the origin and 1
// at the far side: origin 2, size 4 and point 3 give 0.25. Without an object the old values stay.
void BoxCoordinates(Node* shape, Node* object, Vec3 point)
{
    if (!object)
        return;
    const float* o = &F<Vec3>(object, object::kBoxOrigin).x;
    const float* s = &F<Vec3>(object, object::kBoxSize).x;
    const float* p = &point.x;
    float* out = &HitOf(shape).solid.x;
    for (int i = 0; i < 3; ++i)
        out[i] = s[i] != 0 ? (p[i] - o[i]) / s[i] : 0;  // a flat box gives 0, not NaN
}

int PTraceRay(Ray* ray, Node* root, int inside, int depth, double weight)
{
    // The ray is cut off in black, but the 0 makes Secondary replace that with the background.
    if (depth > gRender.maximumDepth || weight < gRender.minimumWeight) {
        Black(&ray->color);
        return 0;
    }
    if (!Normalise(&ray->direction))
        return 0;
    HitInfo hit;
    double t;
    int C;
    Node* s = Hit(ray, root, &inside, depth, Model::Phong, &hit, &t, &C);
    if (!s) {
        if (!gRender.fogNode)
            return 0;
        // With fog a miss counts as a hit at endless distance: pure fog colour, and 1 so that no
        // background is put over it.
        ray->color = gRender.fogColor;
        return 1;
    }
    // The flag for the refracted ray, which changes sides at this surface.
    int g = inside ? 0 : 1;
    if (hit.refraction == 1.0)
        g = 0;
    ray->color = hit.ambient;
    bool refracted = false, reflected = false;
    if (C) {
        Secondary(&hit.refracted, root, g, depth + 1, weight * hit.transparency, Model::Phong);
        Scale(&hit.refracted.color, hit.transparency);
        refracted = true;
    }
    double reflection = hit.reflection;
    if (reflection > 0 && (!inside || !C)) {
        // A reflection that only meets the background counts half, and the surface keeps the
        // difference: 0.4 becomes 0.2. With a transparency of 0.5 the ambient colour is then
        // scaled by 0.3 instead of 0.1.
        if (!Secondary(&hit.reflected, root, inside, depth + 1, weight * reflection, Model::Phong))
            reflection *= 0.5;
        Scale(&hit.reflected.color, reflection);
        reflected = true;
    }
    if (refracted && reflected) {
        Scale(&ray->color, 1 - reflection - hit.transparency);
        AddScaled(&ray->color, hit.refracted.color, 1);
        AddScaled(&ray->color, hit.reflected.color, 1);
    } else if (refracted) {
        Scale(&ray->color, 1 - hit.transparency);
        AddScaled(&ray->color, hit.refracted.color, 1);
    } else if (reflected) {
        Scale(&ray->color, 1 - reflection);
        AddScaled(&ray->color, hit.reflected.color, 1);
    }
    SetTraceDepth(depth);
    // Comes after the mix, so the shares above scale the ambient colour but not the light added
    // here.
    Lights(root, hit, &ray->color, PShade, ShadowTest);
    ApplyFog(&ray->color, t);
    return 1;
}

namespace {

int VarnikTrace(Ray* ray, Node* root, int inside, int depth, double weight, Model model)
{
    Black(&ray->color);
    if (weight < gRender.minimumWeight)
        return 0;
    if (!Normalise(&ray->direction))
        return 1;
    HitInfo hit;
    double t;
    int C;
    Node* s = Hit(ray, root, &inside, depth, model, &hit, &t, &C);
    if (!s) {
        if (!gRender.fogNode)
            return 0;
        ray->color = gRender.fogColor;
        return 1;
    }
    const Vec3 uv = HitOf(s).params;  // before the secondary rays move them
    int g = inside ? 0 : 1;
    if (hit.refraction == 1.0)
        g = 0;
    if (depth < gRender.maximumDepth) {
        // Inside a solid a reflection is followed only when nothing passes through the surface.
        // Otherwise its share is set to 0, which keeps the colour of an untraced ray out of the
        // sum below.
        if ((!inside || !C) && hit.reflection > 0)
            Secondary(&hit.reflected, root, inside, depth + 1, weight * hit.reflection, model);
        else
            hit.reflection = 0;
        if (C)
            Secondary(&hit.refracted, root, g, depth + 1, weight * hit.transparency, model);
        else
            hit.transparency = 0;
    } else {
        hit.reflection = 0;
        hit.transparency = 0;
    }
    SetTraceDepth(depth);
    if (model == Model::Varnik) {
        Lights(root, hit, &ray->color, VShade, IntersectScene);
    } else {
        Color light;
        GatherIllum(s, uv.x, uv.y, &light);
        ray->color.r = light.r * hit.diffuse.r;
        ray->color.g = light.g * hit.diffuse.g;
        ray->color.b = light.b * hit.diffuse.b;
    }
    // Only the surface's own light is halved; the secondary colours are added by their full
    // shares. Light of 0.8 and a reflected 0.6 at a reflection of 0.5 give 0.4 + 0.3 = 0.7.
    Scale(&ray->color, 0.5);
    if (hit.reflection > 0)
        AddScaled(&ray->color, hit.reflected.color, hit.reflection);
    if (hit.transparency > 0)
        AddScaled(&ray->color, hit.refracted.color, hit.transparency);
    ApplyFog(&ray->color, t);
    return 1;
}

}  // namespace

int VTraceRay(Ray* ray, Node* root, int inside, int depth, double weight)
{
    return VarnikTrace(ray, root, inside, depth, weight, Model::Varnik);
}

int TraceIllumRay(Ray* ray, Node* root, int inside, int depth, double weight)
{
    return VarnikTrace(ray, root, inside, depth, weight, Model::Illum);
}

}  // namespace ray
