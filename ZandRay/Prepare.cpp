#include "ZandRay/Prepare.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "ZandRay/CSG.h"
#include "ZandRay/Conditions.h"
#include "ZandRay/IllumCache.h"
#include "ZandRay/Noise.h"
#include "ZandRay/PictureBinding.h"
#include "model/Log.h"
#include "model/Options.h"
#include "model/Services.h"

namespace ray {
namespace {

// PickMeshes: Pick plus meshes (their grids built afresh) and lights.
enum class Walk { Full, Pick, PickMeshes, Conditions };
Walk walkMode = Walk::Full;

void PrepareFlat(Node* s)
{
    Vec3 n = Cross(F<Vec3>(s, shape::kDir1), F<Vec3>(s, shape::kDir2));
    F<Vec3>(s, shape::kNormal) = n;
    F<float>(s, shape::kNormalLength) = Length(n);
}

// Inverse frame rows, inverse determinant and squared lengths of a1, a2, a3.
// False when the frame has no volume.
bool WriteFrame(Node* s, Vec3 a1, Vec3 a2, Vec3 a3)
{
    Vec3 c23 = Cross(a2, a3), c31 = Cross(a3, a1), c12 = Cross(a1, a2);
    double d = Dot(a1, c23);
    Vec3* rows = model::At<Vec3>(s, shape::kInvRows);
    if (!(std::fabs(d) > gRender.minimumDistance)) {
        rows[0] = rows[1] = rows[2] = Vec3{0, 0, 0};
        F<float>(s, shape::kInvDet) = 0;
        return false;
    }
    float inv = static_cast<float>(1 / d);
    rows[0] = c23 * inv;
    rows[1] = c31 * inv;
    rows[2] = c12 * inv;
    F<float>(s, shape::kInvDet) = inv;
    float* sq = model::At<float>(s, shape::kSq);
    sq[0] = Dot(a1, a1);
    sq[1] = Dot(a2, a2);
    sq[2] = Dot(a3, a3);
    return true;
}

void ShutUp(Node* s)
{
    // In the edited world a zero frame makes every test miss instead.
    if (gRender.liveWorld)
        return;
    model::PrintOut("Shape %04lx:%04lx of '%s' shut up because of missing volume!\n", KindHigh(s->kind),
                    KindLow(s->kind), gRender.objectName);
    s->kind = kSwitchedOff;
}

void PrepareFog(Node* n)
{
    if (gRender.fogNode)
        return;
    gRender.fogNode = n;
    gRender.fogColor = F<Color>(n, 24);
    float h = F<float>(n, 40);
    float density = std::log(2.0f) / h;
    // A fog distance of 0 covers everything, hit or missed: the largest
    // density fogs any hit fully (an infinite one would give NaN at distance
    // 0). A damaged distance gives no fog on hits.
    if (h == 0)
        density = FLT_MAX;
    gRender.fogDensity = std::isfinite(density) ? density : 0;
    F<float>(n, 40) = gRender.fogDensity;
}

bool IsGlobal(int32_t k)
{
    return k == 0x7ff01001 || k == 0x7ff02001 || k == 0x7ff01002 || k == 0x7ff01006 || k == 0x7ff02002 ||
           k == 0x7ff03002;
}

void PrepareByKind(ListHead* list, Node*& node)
{
    Node* n = node;
    int32_t k = n->kind;
    if (model::KindClass(k) == kObjectClass) {
        PrepareObject(n);
        return;
    }
    if (model::KindClass(k) == 0x30000000) {
        // Picking too: the hits it tests pass the cut-outs, and a mask's cached
        // picture left by an earlier preview may have been freed since.
        PrepareConditionNode(n);
        return;
    }
    switch (k) {
    case kNoiseBump:
    case kMarbleBump:
    case kWaterArea:
    case kMarmor:
    case kWood:
        if (walkMode == Walk::Full)
            InitNoise();
        return;
    case kBumpMapping: F<uint32_t>(n, 52) = 0; return;
    case kTexture: F<uint32_t>(n, 64) = 0; return;
    case kTextureWrap: F<uint32_t>(n, 56) = 0; return;
    default: break;
    }
    if (walkMode == Walk::Conditions)
        return;
    switch (k) {
    case kArea:
    case kDisk: PrepareFlat(n); return;
    case kSphere:
    case kCSGSphere: {
        Vec3 r = F<Vec3>(n, shape::kRadiusVec);
        F<float>(n, shape::kRadius2) = Dot(r, r);
        return;
    }
    case kTorus:
    case kCSGTorus: PrepareTorus(n); return;
    case kCylinder:
    case kCone:
    case kEllipsoid:
    case kBox:
    case kCSGCylinder:
    case kCSGCone:
    case kCSGEllipsoid:
    case kCSGBox: PrepareQuadric(n); return;
    default: break;
    }
    if (walkMode == Walk::Pick)
        return;
    if (walkMode == Walk::PickMeshes) {
        if (k == kMesh) {
            PrepareMesh(n);
        } else if (k == kAreaLight || k == kPointLight || k == kSpotLight) {
            PrepareLight(n, 1);
        }
        return;
    }
    switch (k) {
    case kMesh: PrepareMesh(n); return;
    case kSplineRotation:
        if (Node* m = SplineRotationToMesh(list, n, gRender.pool)) {
            PrepareMesh(m);
            node = m;
        }
        return;
    case kSplineArea:
    case kSplineCylinder:
    case kSplineRing:
        if (Node* m = SplineShapeToMesh(list, n, gRender.pool)) {
            PrepareMesh(m);
            node = m;
        }
        return;
    case kAreaLight:
    case kPointLight:
    case kSpotLight: PrepareLight(n, 1); return;
    case kNebular: PrepareFog(n); return;
    case 0x7ff01001:
    case 0x7ff02001:
        PrepareCameraAxes(n);
        PrepareGlobal(n);
        return;
    default:
        if (IsGlobal(k))
            PrepareGlobal(n);
        return;
    }
}

// The node's own step, then its child lists in order (pre-order). Returns the
// node the walk goes on from: a spline shape's replacement mesh.
Node* PrepareTree(ListHead* list, Node* n)
{
    PrepareByKind(list, n);
    const int32_t cls = model::KindClass(n->kind);
    // A damaged record too short for a shape keeps its bytes (no test reads it).
    if (walkMode == Walk::Full && (cls == kShapeClass || cls == kCSGClass) &&
        n->size >= static_cast<int32_t>(sizeof(model::ShapeNode)))
        IndexShape(n);
    model::ForEachChildHead(n, [](ListHead* h) { PrepareNode(h); });
    return n;
}

}  // namespace

void ClampGammas(Color* g)
{
    for (float* c : {&g->r, &g->g, &g->b}) {
        if (*c == 0)
            *c = 1.0f;
        else if (!(*c >= 0.01f))
            *c = 0.01f;  // also NaN
        else if (*c > 10.0f)
            *c = 10.0f;
    }
}

void PrepareObject(Node* object)
{
    gRender.objectName = model::At<char>(object, object::kName);
    if (walkMode == Walk::Full && HeadAt(object, object::kShapes)->listClass == kCSGClass)
        AllocCSGHits(object);
}

void PrepareQuadric(Node* s)
{
    if (!WriteFrame(s, F<Vec3>(s, shape::kA1), F<Vec3>(s, shape::kA2), F<Vec3>(s, shape::kA3)))
        ShutUp(s);
}

void PrepareTorus(Node* s)
{
    // The normalised directions and scaled radii go into the render words
    // only; the record's own directions and radii stay as they are.
    Vec3 a[3] = {F<Vec3>(s, shape::kA1), F<Vec3>(s, shape::kA2), F<Vec3>(s, shape::kA3)};
    float len[3];
    for (int i = 0; i < 3; ++i) {
        len[i] = Length(a[i]);
        if (len[i] == 0) {
            if (i < 2)
                len[i] = 1;
        } else {
            a[i] = a[i] * (1 / len[i]);
        }
    }
    float ring = F<float>(s, shape::kRing) * (len[0] + len[1]) * 0.5f;
    float tube = F<float>(s, shape::kTube);
    if (len[2] != 0)
        tube *= len[2];
    F<float>(s, shape::kRing2) = ring * ring;
    F<float>(s, shape::kTube2) = tube * tube;
    if (!WriteFrame(s, a[0], a[1], a[2]))
        ShutUp(s);
}

void PrepareLight(Node* light, int report)
{
    // The light record keeps its values (picking and previews prepare the
    // edited world): the sampling itself bounds the samples and normalises
    // the spot direction. Only area and spot lights carry samples; in a point
    // light offset 64 is part of its name.
    const int32_t flags = F<int32_t>(light, light::kFlags);
    if (flags & 1) {
        if (report) {
            const char* name = light->textOffset > 0 && light->textOffset < light->size
                                   ? model::At<char>(light, static_cast<uint32_t>(light->textOffset))
                                   : "";
            if (name[0])
                model::PrintOut("Light \"%s\" switched off.\n", name);
            else
                model::PrintOut("Light %04lx:%04lx switched off.\n", KindHigh(light->kind), KindLow(light->kind));
        }
        return;
    }
    const bool sampled = (flags & 2) && (light->kind == kAreaLight || light->kind == kSpotLight);
    const int32_t samples = sampled ? F<int32_t>(light, light::kSamples) : 0;
    if (sampled && samples >= 2)
        ++gRender.softLights;
    if (sampled && samples < 2)
        model::PrintOut("Light %04lx:%04lx switched to point light.\n", KindHigh(light->kind), KindLow(light->kind));
    // Every hit shoots up to samples^2 shadow rays, and a render cannot be
    // aborted: a loaded count beyond any soft shadow's need is lowered.
    if (sampled && samples > kMaxLightSamples)
        model::PrintOut("Light %04lx:%04lx: %ld samples per side lowered to %ld.\n", KindHigh(light->kind),
                        KindLow(light->kind), static_cast<long>(samples), static_cast<long>(kMaxLightSamples));
    if (light->kind == kSpotLight) {
        F<Ref<float>>(light, light::kProfile + 32) = model::At<float>(light, light::kProfilePoints);
        F<Ref<float>>(light, light::kProfile + 36) = model::At<float>(light, light::kProfileKnots);
    }
    ++gRender.lightCount;
}

void PrepareCameraAxes(Node* root)
{
    // A view angle of 0 (or a damaged one) would give infinite camera vectors:
    // the vector is left unscaled then.
    double th = std::tan(double(F<float>(root, global::kHAngle)));
    double tv = std::tan(double(F<float>(root, global::kVAngle)));
    Vec3& right = F<Vec3>(root, global::kRight);
    Vec3& up = F<Vec3>(root, global::kUp);
    if (std::isfinite(1 / th))
        right = right * static_cast<float>(1 / th);
    if (std::isfinite(1 / tv))
        up = up * static_cast<float>(1 / tv);
}

void SetBackgroundAxes(Node* root)
{
    Vec3 h = F<Vec3>(root, global::kRight), v = F<Vec3>(root, global::kUp);
    float lh = Length(h), lv = Length(v);
    gRender.axisH = lh > 0 ? h * (1 / lh) : Vec3{0, 0, 0};
    gRender.axisV = lv > 0 ? v * (1 / lv) : Vec3{0, 0, 0};
}

void PrepareGlobal(Node* root)
{
    const Color& up = F<Color>(root, global::kUpperBg);
    const Color& lo = F<Color>(root, global::kLowerBg);
    const float u[3] = {up.r, up.g, up.b}, l[3] = {lo.r, lo.g, lo.b};
    for (int i = 0; i < 3; ++i) {
        gRender.offsets[i] = (u[i] + l[i]) * 0.5f;
        gRender.slopes[i] = u[i] - gRender.offsets[i];
    }
    SetBackgroundAxes(root);
    SetBackgroundSettings(gRender.slopes, gRender.offsets);
    gRender.ambient = F<float>(root, global::kAmbient);
    float minimum = F<float>(root, global::kMinLength);
    if (std::isfinite(minimum))
        gRender.minimumDistance = minimum;
    // Between perfect mirrors only the depth ends the recursion: a loaded depth
    // beyond what the stack holds is cut to kMaxTraceDepth.
    int32_t depth = F<int32_t>(root, global::kTraceDepth);
    gRender.maximumDepth = depth > kMaxTraceDepth ? kMaxTraceDepth : depth;
    if (F<int32_t>(root, global::kBgKind) == 3)
        InitNoise();
    F<uint32_t>(root, global::kRenderWord) = 0;
}

void PrepareNode(ListHead* list)
{
    for (Node* n = list->first; n;) {
        n = PrepareTree(list, n);
        n = n->next;
    }
}

void PrepareScene(Node* root, model::Pool* pool)
{
    const model::OptionEntry table[] = {model::FloatOption("RGamma", &gRenderOptions.gamma[0]),
                                        model::FloatOption("GGamma", &gRenderOptions.gamma[1]),
                                        model::FloatOption("BGamma", &gRenderOptions.gamma[2]),
                                        model::LongOption("Influence", &gRenderOptions.influence),
                                        model::EndOption()};
    model::LoadOptions(nullptr, table);
    gRender.gamma = Color{0, gRenderOptions.gamma[0], gRenderOptions.gamma[1], gRenderOptions.gamma[2]};
    ClampGammas(&gRender.gamma);
    gRender.influence = gRenderOptions.influence > 0 ? gRenderOptions.influence : 256;
    gRender.pool = pool;
    gRender.minimumWeight = 1.0f / gRender.influence;
    gRender.lightCount = 0;
    gRender.fogNode = nullptr;
    gRender.fogDensity = 0;
    walkMode = Walk::Full;
    gRender.liveWorld = false;
    gRender.softLights = 0;
    ResetCSGMessages();
    IndexedShapes().assign(1, nullptr);
    PrepareTree(nullptr, root);
    UseOwnShapeHits();
    ClearShadowCaches();
    if (gRender.lightCount > 0)
        gRender.ambient /= gRender.lightCount;
    if (root->kind == 0x7ff01006)
        BuildIllumCache(root);
}

namespace {

// Prepares node, and with siblings every node after it in its list too.
void SubtreeWalk(model::Pool* pool, Node* node, bool meshes, bool siblings)
{
    gRender.pool = pool;
    walkMode = meshes ? Walk::PickMeshes : Walk::Pick;
    gRender.liveWorld = true;
    for (Node* n = node; n; n = siblings ? n->next.get() : nullptr)
        PrepareTree(nullptr, n);
    walkMode = Walk::Full;
    gRender.liveWorld = false;
    ClearShadowCaches();
}

}  // namespace

void PrepareSubtree(model::Pool* pool, Node* node) { SubtreeWalk(pool, node, false, false); }

void PrepareSubtrees(model::Pool* pool, Node* first) { SubtreeWalk(pool, first, false, true); }

void PrepareSubtreeMeshes(model::Pool* pool, Node* node) { SubtreeWalk(pool, node, true, false); }

void PrepareConditions(Node* node)
{
    walkMode = Walk::Conditions;
    PrepareTree(nullptr, node);
    walkMode = Walk::Full;
}

void FreeRenderData(Node*, model::Pool* pool)
{
    // The mesh grids go with the pool, which the caller frees.
    gRender.pool = pool;
    FreeNoise();
    FreeIllumCache();
    IndexedShapes().assign(1, nullptr);
    UseShapeHits(nullptr);
}

namespace {

// One colour component clamped to [0, 1] (NaN gives 0) and raised to 1 / g.
double GammaComponent(double v, float g)
{
    if (!(v >= 0))
        return 0;  // negative values and NaN
    if (v > 1.0)
        return 1.0;
    if (g != 1.0f && v != 0)
        return std::exp2(std::log2(v) / g);
    return v;
}

}  // namespace

uint32_t GammaColor(const Color& colour, const Color& gamma)
{
    const float c[3] = {colour.r, colour.g, colour.b}, g[3] = {gamma.r, gamma.g, gamma.b};
    uint32_t result = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t byte = static_cast<uint32_t>(model::FloatToInt(GammaComponent(c[i], g[i]) * 255.0)) & 0xff;
        result = result << 8 | byte;
    }
    return result;
}

void GammaColorInPlace(Color* colour, const Color& gamma)
{
    colour->r = static_cast<float>(GammaComponent(colour->r, gamma.r));
    colour->g = static_cast<float>(GammaComponent(colour->g, gamma.g));
    colour->b = static_cast<float>(GammaComponent(colour->b, gamma.b));
}

float TriangleArea(Vec3 a, Vec3 b, Vec3 c) { return 0.5f * Length(Cross(b - a, c - a)); }

}  // namespace ray
