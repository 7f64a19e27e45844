// The handle points of the analytic shape kinds: the point group stored in
// the record (a position, then vectors relative to it) and the world
// positions the handles show.
#pragma once

#include <cstdint>

#include "model/Records.h"

namespace edit {

struct AnalyticHandles {
    model::Vec3* group = nullptr;  // point 0 of the record's group
    int32_t count = 0;
    model::Vec3 world[4] = {};
    bool controlPolygon = false;  // the kind shows base-to-point lines
};

// The handles of Area, Disk, Sphere, Cylinder, Cone, Ellipsoid, Box, Torus
// and the CSG kinds but CSG Torus; false for other kinds and short records.
bool GetAnalyticHandles(model::ShapeNode* shape, AnalyticHandles* out);

} // namespace edit
