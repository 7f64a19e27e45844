/*
 * Takes new light and special records from the world pool and fills in their starting values. Each
 * creator touches the record only when the allocation gave one, so a null goes straight back to
 * the caller. All lights share one base setup; area and spot lights add sampling values, and the
 * spot light also builds its profile curve. Nothing here links a record into a list.
 */
#include "ZandEdit/NewLights.h"

#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Quinx.h"
#include "ZandRay/Trace.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"

namespace edit {

namespace {

constexpr int32_t kNewText = 187;
constexpr float kSampleSpacing = 0.02f;
constexpr int32_t kSamplesPerSide = 5;

void SetLight(model::LightNode* light, char* name)
{
    light->colour.red = light->colour.green = light->colour.blue = 1;
    light->intensity = 50000;
    light->position = {10000, -10000, 10000};
    // A record whose text offset is 0 gets no default name.
    if (light->textOffset)
        model::CopyText(name, diag::LoadText(kNewText), model::kLightNameSize);
}

void SetSampling(model::SampledLight* light, int32_t flags)
{
    light->lightFlags = flags;
    light->sampleSpacing = kSampleSpacing;
    light->samplesPerSide = kSamplesPerSide;
}

// Full intensity over the cone, falling to half at its edge: points (i / 6, 1)
// and (1, 0.5), knots clamped at 0 and just past 1.
void SetSpotProfile(model::SpotLight* light)
{
    model::RebaseSpotProfile(light);
    model::SplineCurve* c = &light->profile;
    c->stride = 1;
    // Without knots the points below stay unset too. A cubic with 7 points has 7 + 3 + 1 = 11
    // knots; the second loop sets knots 3 to 7, and ClampKnots settles the ends.
    if (!model::UniformKnots(c, 3, 7, 0))
        return;
    for (int i = 0; i < 6; ++i)
        light->profilePoints[i] = {static_cast<float>(i) / 6, 1, 0};
    light->profilePoints[6] = {1, 0.5f, 0};
    // The last value lies just above 1, so a parameter of exactly 1 still falls inside the range.
    const float inner[5] = {0, 0.25f, 0.5f, 0.75f, 1 + ray::gRender.minimumDistance};
    for (int i = 0; i < 5; ++i)
        c->knots[3 + i] = inner[i];
    model::ClampKnots(c);
}

} // namespace

model::PointLight* NewPointLight()
{
    model::PointLight* light = model::AllocPointLight(&shell.worldPool);
    if (light)
        SetLight(light, light->name);
    return light;
}

model::AreaLight* NewAreaLight()
{
    model::AreaLight* light = model::AllocAreaLight(&shell.worldPool);
    if (light) {
        SetLight(light, light->name);
        SetSampling(light, model::kLightAreaSampling);
    }
    return light;
}

model::SpotLight* NewSpotLight()
{
    model::SpotLight* light = model::AllocSpotLight(&shell.worldPool);
    if (light) {
        SetLight(light, light->name);
        SetSampling(light, 0);
        light->spotDirection = {-100, 100, -100};
        SetSpotProfile(light);
    }
    return light;
}

model::Nebular* NewNebular()
{
    model::Nebular* fog = model::AllocNebular(&shell.worldPool);
    if (fog) {
        fog->fogColour.red = fog->fogColour.green = fog->fogColour.blue = 1;
        fog->fogDistance = 10000;
    }
    return fog;
}

model::SuperSampling* NewSuperSampling()
{
    model::SuperSampling* s = model::AllocSuperSampling(&shell.worldPool);
    if (s)
        s->redLimit = s->greenLimit = s->blueLimit = 0.2f;
    return s;
}

} // namespace edit
