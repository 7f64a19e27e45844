// Create handlers of the light and special records: each takes a record from
// the world pool with its defaults, or null when the pool has no memory.
#pragma once

#include "model/Records.h"

namespace edit {

model::PointLight* NewPointLight();
model::AreaLight* NewAreaLight();
// Also its spot profile: a cubic curve of 7 points falling to half at the edge.
model::SpotLight* NewSpotLight();
model::Nebular* NewNebular();
model::SuperSampling* NewSuperSampling();

} // namespace edit
