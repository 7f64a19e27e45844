// Wireframes of shapes and text objects: the round-shape resolution, the
// wire records and their arrays, cut-out extents, and the generators of
// points and edges by shape kind.
//
// Sizes and generators share one rule: every round shape samples at most
// n + 1 angles per direction inside its cut-out extent, which RingSteps
// limits to the shape's own parameter range; spline and mesh kinds are sized
// from their validated record counts. No generator writes more points than
// the wire's pointCapacity, and every edge index is below the point count.
#pragma once

#include <cstdint>

#include "model/Pool.h"
#include "model/Records.h"
#include "model/Wire.h"

namespace views {

using model::ListHead;
using model::ObjectNode;
using model::ShapeNode;
using model::Wire;
using model::kMaxWirePoints;

// Passes over wires (building, projecting, clipping) that handle at least
// this many points or edges at once, a world being opened, use every core.
inline constexpr int64_t kParallelWirePoints = 1 << 18;

inline constexpr int32_t kMinWireResolution = 4;
inline constexpr int32_t kMaxWireResolution = 48;

// n limited to 4..48; fills the cos and sin tables. Returns the n used.
int32_t SetWireResolution(int32_t n);
int32_t WireResolution();
// The ladder and fan edge tables of the ring shapes: fixed for the largest
// resolution (step i's edges do not depend on n), so always ready; 1.
int InitWireRings();

// The pool that holds every Wire record.
model::Pool* WirePool();

int AllocWires(ObjectNode* first);
void FreeWires(ObjectNode* first);
// Frees one shape's wire and clears its slot.
void FreeShapeWire(ShapeNode* shape);
void FreeWirePool();

// Points the shape's wire needs at the current resolution (0 for kinds
// without a generator and for records whose counts do not fit the record).
int32_t ShapePointCount(ShapeNode* shape);
int SizeShapeWire(ShapeNode* shape);
int SizeWires(ObjectNode* first);
void MakeWireEdges(ObjectNode* first);
void MakeWirePoints(ObjectNode* first);

// Edges and points of one shape; the wire must be sized (SizeShapeWire).
void MakeShapeEdges(ShapeNode* shape);
void MakeShapePoints(ShapeNode* shape);

// {min u, min v, max u, max v} left by the conditions of the list.
void CutoutExtent(const ListHead* conditions, float extent[4]);
// Limits the wire's extent to lowU/lowV .. 1 and returns the signed number of
// segments around the circle: negative for an open arc, 0 for an empty extent.
int32_t RingSteps(Wire* wire, double lowU, double lowV);

// The profile of a Spline-Curve or Spline-Rotation, and the two curves of a
// spline net, re-based onto the record and checked against its size; null
// (false) when the record's counts do not fit it.
model::SplineCurve* ShapeProfileCurve(ShapeNode* shape);
bool ShapeSurfaceCurves(ShapeNode* shape, model::SplineCurve** u, model::SplineCurve** v);

// Binds a helper wire to fixed buffers (edges not owned): points and edges
// built, not yet projected.
void SetFixedWire(Wire* wire, float* points, float* projected, int32_t count, uint16_t* edges, int32_t edgeCount,
                  int16_t* segments);
// Projects a helper wire again and makes it drawable in this frame.
void ReprojectWire(Wire* wire);

int32_t TextPointCount(const ObjectNode* object);
// Text points are made when the wire lacks its points-built flag.
void MakeTextPoints(ObjectNode* object);
void MakeTextEdges(ObjectNode* object);

} // namespace views
