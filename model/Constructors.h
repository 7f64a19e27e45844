// Record constructors. Each takes the pool first and returns a zero-filled
// record with kind, size, text offset, the class words of its child lists and
// the defaults named per constructor, or null when the pool has no memory or
// the arguments give no valid record. Nothing is linked.
#pragma once

#include <cstdint>

#include "model/Pool.h"
#include "model/Records.h"

namespace model {

GlobalNode* AllocGlobal(Pool* pool);
// Kind 0x60000000 | depth, identity matrix, name cut to 127 characters.
ObjectNode* AllocObject(Pool* pool, int32_t depth, const char* name);
// As AllocObject with shape list class 0x50500000; the matrix stays zero.
ObjectNode* AllocCSGObject(Pool* pool, int32_t depth, const char* name);

SphereShape* AllocSphere(Pool* pool, KindCode kind);
FlatShape* AllocFlatShape(Pool* pool, int32_t shapeNumber);
SolidShape* AllocSolidShape(Pool* pool, int32_t shapeNumber);
TorusShape* AllocTorus(Pool* pool, int32_t shapeNumber);
// 176 + 24 (vertices + triangles) bytes; the counts are left to the caller.
TriangleMesh* AllocTriangleMesh(Pool* pool, int32_t vertexCount, int32_t triangleCount);
SplineRotationShape* AllocSplineRotation(Pool* pool, int32_t pointCount, KindCode kind);
SplineSurfaceShape* AllocSplineSurface(Pool* pool, int32_t pointsPerDirection, KindCode kind);
CSGSphereShape* AllocCSGSphere(Pool* pool, KindCode kind);
CSGSolidShape* AllocCSGSolid(Pool* pool, KindCode kind);
CSGTorusShape* AllocCSGTorus(Pool* pool, KindCode kind);

Material* AllocMaterial(Pool* pool);
TextureMaterial* AllocTexture(Pool* pool);
TextureWrapMaterial* AllocTextureWrap(Pool* pool);
ChessMaterial* AllocChess(Pool* pool);
MarmorMaterial* AllocMarmor(Pool* pool);
MarmorMaterial* AllocWood(Pool* pool);
SlideMaterial* AllocSlide(Pool* pool, KindCode kind);

// combination: 0 (OR), kConditionAnd, kConditionNot or kConditionAndNot.
RectangleCondition* AllocRectangleCondition(Pool* pool, int32_t combination);
CircleCondition* AllocCircleCondition(Pool* pool, int32_t combination);
SegmentCondition* AllocSegmentCondition(Pool* pool, int32_t combination);
TextureCondition* AllocTextureCondition(Pool* pool, int32_t combination);
TextureWrapCondition* AllocTextureWrapCondition(Pool* pool, int32_t combination);
EllipseCondition* AllocEllipseCondition(Pool* pool, int32_t combination);
// Triangle or Parallelogram, by the full kind code.
PolygonCondition* AllocPolygonCondition(Pool* pool, KindCode kind);

NoiseBump* AllocNoiseBump(Pool* pool, KindCode kind);
BumpMapping* AllocBumpMapping(Pool* pool);
WaterArea* AllocWaterArea(Pool* pool);

PointLight* AllocPointLight(Pool* pool);
AreaLight* AllocAreaLight(Pool* pool);
// Profile capacities 32 points and 65 knots, pointers into the record.
SpotLight* AllocSpotLight(Pool* pool);

SuperSampling* AllocSuperSampling(Pool* pool);
Nebular* AllocNebular(Pool* pool);
ModelOptions* AllocModelOptions(Pool* pool);
Animation* AllocAnimation(Pool* pool);
// With a name: camera flag bit 0 and the name cut to 95 characters.
CameraPosition* AllocCameraPosition(Pool* pool, const char* name);

// Identity currentMatrix and its copy in restMatrix.
TrackNode* AllocAnimationTrack(Pool* pool, KindCode kind);
// components 3 or 4; null otherwise.
VertexArray* AllocVertexArray(Pool* pool, int32_t components, int32_t count);

// Writes the first values of the editors' per-kind templates (materials,
// cut-out conditions, bumps) into a record of that kind; other kinds are left
// alone. Returns 1 when the kind has template values.
int SetTemplateDefaults(Node* record);

// Copies text into a text area of size bytes, cut to fit and NUL-terminated.
void CopyText(char* area, const char* text, int32_t size);

} // namespace model
