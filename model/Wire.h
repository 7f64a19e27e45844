// The wireframe work record of a shape, object or track: 3D points, edges as
// index pairs, projected points and clipped 2D segments. Reached from records
// through their wire slot (GetWire); run-time only, never stored in files. It
// lives in the arena (record slots point at it) but its fields are native.
#pragma once

#include <cstdint>

#include "model/Pool.h"

namespace model {

inline constexpr int32_t kWireClipped = 0x01;    // segments clipped
inline constexpr int32_t kWireProjected = 0x02;  // points projected
inline constexpr int32_t kWireEdges = 0x04;      // edges built
inline constexpr int32_t kWirePoints = 0x08;     // points built
inline constexpr int32_t kWireDrawn = 0x10;      // drawn in this frame
inline constexpr int32_t kWireMarked = 0x20;     // selected
inline constexpr int32_t kWireProtected = 0x40;  // protected shape in the Object editor

struct Wire {
    float* points;     // pointCount x 3 floats, world coordinates
    uint16_t* edges;   // edgeCount x 2 point indices (may be a shared table, not owned)
    float* projected;  // pointCount x 3 floats, view coordinates
    int16_t* segments; // edgeCount x 4: clipped pixel segments
    Pool pool;         // memory of the arrays
    float cutoutExtent[4];  // min u, min v, max u, max v in the shape's parameter space
    int32_t pointCount;
    int32_t edgeCount;
    int32_t segmentCount;
    int32_t flags;
    int32_t columns;  // point grid along u
    int32_t rows;     // point grid along v
};

} // namespace model
