// Functions on whole records: wires, name look-up, transforms, object depths.
#pragma once

#include <cstdint>

#include "model/Records.h"
#include "model/Wire.h"

namespace model {

// The shape, object or track wire; null for other kinds and a null node.
Wire* GetWire(Node* node);

// Wire-flag walks over an object chain: for each object the wires of its
// shapes, its own wire, then its sub-objects. Null wires are skipped.
void ForgetWires(ObjectNode* first);
void ClearWireMark(ObjectNode* first);
void ClearWireDrawn(ObjectNode* first);
void SelectTree(ObjectNode* first, int on);
void ResetWireProjection(ObjectNode* first);
void ResetWirePoints(ObjectNode* first);

int StrCaseCmp(const char* a, const char* b);
// First object of the chain in pre-order whose name equals name, ignoring case.
ObjectNode* FindObjectByName(ObjectNode* first, const char* name);
ObjectNode* MarkObjectByName(ObjectNode* first, const char* name, int on);

// Spline headers point into their owner: these set the points and knots
// pointers again from the record's current address (after any copy or load).
// RebaseCurves does it for whatever kind the record is (spline shapes, spot
// lights, animation tracks; other kinds are left alone). A track's points are
// the elements of its first path vertex array (null when it has none).
void RebaseSplineRotation(SplineRotationShape* shape);
void RebaseSplineSurface(SplineSurfaceShape* shape);
void RebaseSpotProfile(SpotLight* light);
void RebaseTrackPath(TrackNode* track);
void RebaseCurves(Node* record);

// The matrix to apply for an object: its own, or the identity while it is zero.
const Mat4* ObjectMatrix(const ObjectNode* object);

// Applies m to one shape's geometry in place (points with translation,
// directions without). Spline control-point pointers are re-based from the
// shape's own address first. Returns 0 and changes nothing for a non-finite
// matrix or a shape whose counts do not fit its record.
int TransformShape(ShapeNode* shape, const Mat4* m);
// Applies m to every marked object (its matrix) and marked shape of the chain.
// Object matrices are composed as stored: a zero matrix stays zero.
void TransformMarked(ObjectNode* first, const Mat4* m);
// Applies m to one object as TransformMarked does to a marked object whose
// shapes are all marked: its matrix and every shape; sub-objects stay.
void TransformObject(ObjectNode* object, const Mat4* m);

void SetObjectDepths(ObjectNode* first, int32_t depth);
void NestByDepth(ListHead* source, ListHead* destination, int32_t depth, int32_t level);
// Re-nests the flat object list of node's first child list by object depths.
void RebuildHierarchy(Node* node);

// Camera: eye and view point as points, right and up as directions.
void TransformCamera(CameraPosition* camera, const Mat4* m);
void TransformWorldCamera(GlobalNode* world, const Mat4* m);
// Light position as a point; a spot light's direction as a direction.
void TransformLight(LightNode* light, const Mat4* m);

} // namespace model
