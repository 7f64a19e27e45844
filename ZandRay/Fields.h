// Field offsets of the scene records read and written by the tracer, and the
// small float vector the tracer computes with. Offsets are those of the record
// layouts (a file format), so they hold for the records' own structs as well.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "model/Node.h"

namespace ray {

using kernel::Ref;
using model::ListHead;
using model::Node;

// The floats lie side by side without padding, which BoxRay and HitsBox rely on when they index
// from x on to y and z. Record fields hold the same 12 bytes, so F<Vec3> can overlay them
// directly.
struct Vec3 {
    float x, y, z;
};
static_assert(sizeof(Vec3) == 12);

// The size matches the stored colours: kUpperBg (60) and kLowerBg (76) lie 16 bytes apart. The
// model word has to stay first so that r, g and b land on their stored floats.
struct Color {
    int32_t model;  // colour-model word, carried along, never read
    float r, g, b;
};
static_assert(sizeof(Color) == 16);

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

// Gives a reference into the record itself, so assigning through it changes the record, as
// BuildIllumCache does with the wire slot. The offset counts bytes and T has to match the stored
// type. The node's kind is not checked here, so the caller must know it beforehand.
template <typename T>
inline T& F(Node* n, uint32_t offset)
{
    return *model::At<T>(n, offset);
}
inline ListHead* HeadAt(Node* n, uint32_t offset) { return model::At<ListHead>(n, offset); }

// Kinds.
enum : int32_t {
    // The low digits number the kind and the digits above them give the class. A CSG kind is its
    // plain kind plus 0x00500000: kSphere 0x50000002 becomes kCSGSphere 0x50500002.
    kArea = 0x50000001,
    kSphere = 0x50000002,
    kCylinder = 0x50000003,
    kCone = 0x50000004,
    kEllipsoid = 0x50000005,
    kBox = 0x50000006,
    kTorus = 0x50000007,
    kMesh = 0x50000008,
    kSwitchedOff = 0x50000009,
    kDisk = 0x5000000a,
    kSplineCurve = 0x5000000b,
    // Collect tests kSplineRotation to kSplineRing as one range, so these four values have to stay
    // consecutive.
    kSplineRotation = 0x5000000c,
    kSplineArea = 0x5000000d,
    kSplineCylinder = 0x5000000e,
    kSplineRing = 0x5000000f,
    kCSGSphere = 0x50500002,
    kCSGCylinder = 0x50500003,
    kCSGCone = 0x50500004,
    kCSGEllipsoid = 0x50500005,
    kCSGBox = 0x50500006,
    kCSGTorus = 0x50500007,
    kShapeClass = 0x50000000,
    kCSGClass = 0x50500000,
    kObjectClass = 0x60000000,
    // BuildIllumCache selects lights by the range kAreaLight to kSpotLight, so these three have to
    // stay consecutive too.
    kAreaLight = 0x72000001,
    kPointLight = 0x72000002,
    kSpotLight = 0x72000003,
    kNebular = 0x7f000002,
    kMaterial = 0x40000001,
    kTexture = 0x40000002,
    kChess = 0x40000003,
    kTextureWrap = 0x40000004,
    kMarmor = 0x40000005,
    kSlide = 0x40000006,
    kWood = 0x40000007,
    kNoiseBump = 0x28000001,
    kMarbleBump = 0x28000002,
    kBumpMapping = 0x28000003,
    kWaterArea = 0x28000004,
};

// GlobalNode.
namespace global {
inline constexpr uint32_t kObjects = 20, kLights = 32, kSpecials = 44, kUpperBg = 60, kLowerBg = 76, kEye = 92,
                          kView = 104, kRight = 116, kUp = 128, kRenderWord = 140, kHAngle = 144, kVAngle = 148,
                          kBgKind = 156, kTraceDepth = 160, kSetting = 164, kAmbient = 168, kMinLength = 172,
                          kWidth = 176, kHeight = 180, kBgName = 184, kSize = 280;
}

// ObjectNode. The object wire slot is stale in a render copy; the copy keeps its
// CSG hit buffers there (a 32-bit reference, never inside a text area).
namespace object {
// The box is stored as origin and size, not as two corners; HitsBox adds the two to get the far
// side.
inline constexpr uint32_t kShapes = 20, kSubObjects = 32, kFlags = 48, kBoxOrigin = 52, kBoxSize = 64, kWire = 76,
                          kMatrix = 80, kName = 144, kSize = 400;
}

// Shape common part and render frame.
namespace shape {
inline constexpr uint32_t kBumps = 20, kConditions = 32, kMaterials = 44;
inline constexpr uint32_t kNormal = 60;   // Area/Disk plane normal; Box face normal
inline constexpr uint32_t kParams = 72;   // surface parameters u, v, w
inline constexpr uint32_t kLocal = 84;    // local hit point
inline constexpr uint32_t kSolid = 96;    // solid-texture point (hit relative to the object box)
// While an illumination cache exists, kWire holds the arena offset of the shape's cache entry.
// kBase names the same byte as kInvRows below, so the kind decides which of them is valid.
inline constexpr uint32_t kWire = 108, kBase = 112;
// Area, Disk
inline constexpr uint32_t kDir1 = 124, kDir2 = 136, kNormalLength = 148;
// Sphere
inline constexpr uint32_t kRadiusVec = 124, kRadius2 = 136, kSphereMode = 144;
// Cylinder, Cone, Ellipsoid, Box, Torus and their CSG kinds
inline constexpr uint32_t kInvRows = 112, kQBase = 148, kA1 = 160, kA2 = 172, kA3 = 184, kInvDet = 200, kSq = 204;
inline constexpr uint32_t kHitSurface = 216, kQuadricMode = 220, kQuadricLocalRay = 224;
// These share bytes with the line above: 216 is the ring radius in a torus but the hit surface in
// a CSG solid of another kind. Settle the kind before reading.
inline constexpr uint32_t kRing = 216, kTube = 220, kRing2 = 224, kTube2 = 228, kTorusMode = 236,
                          kTorusLocalRay = 240;
}  // namespace shape

// Triangle mesh.
namespace mesh {
inline constexpr uint32_t kCells = 112, kGridOrigin = 116, kCellSize = 128, kResolution = 140, kTriangles = 144,
                          kVertices = 148, kColumns = 152, kRows = 156, kFlags = 160, kHitTriangle = 164,
                          kB1 = 168, kB2 = 172, kData = 176, kElement = 24;
struct Vertex {
    Vec3 position;
    Vec3 normal;
};
struct Triangle {
    int32_t v[3];
    Vec3 normal;
};
// Both element types must be kElement bytes long, because Triangles steps over the vertices with
// that one stride.
static_assert(sizeof(Vertex) == 24 && sizeof(Triangle) == 24);
inline Vertex* Vertices(Node* m) { return model::At<Vertex>(m, kData); }

// The triangles follow the last vertex, so their address depends on the vertex count: with 8
// vertices they start at 176 + 24 * 8 = 368.
inline Triangle* Triangles(Node* m) { return model::At<Triangle>(m, kData + kElement * F<int32_t>(m, kVertices)); }
}  // namespace mesh

// Lights.
namespace light {
inline constexpr uint32_t kPosition = 24, kColor = 36, kIntensity = 52, kFlags = 56, kSpacing = 60, kSamples = 64,
                          kSpotDir = 68, kProfile = 80, kProfileKnots = 120, kProfilePoints = 380;
}

}  // namespace ray

// The offsets above are those of the records' own layouts.
#include "model/Records.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace ray {
// Compares an offset constant with the struct member while compiling, so a changed record layout
// stops the build instead of shifting the tracer's reads. A new constant needs its own line here
// to be covered.
#define RAY_AT(type, field, offset) static_assert(offsetof(model::type, field) == (offset))
RAY_AT(GlobalNode, objects, global::kObjects);
RAY_AT(GlobalNode, upperBackground, global::kUpperBg);
RAY_AT(GlobalNode, cameraRight, global::kRight);
RAY_AT(GlobalNode, renderWord, global::kRenderWord);
RAY_AT(GlobalNode, backgroundKind, global::kBgKind);
RAY_AT(GlobalNode, minimumLength, global::kMinLength);
RAY_AT(GlobalNode, pictureHeight, global::kHeight);
RAY_AT(ObjectNode, subObjects, object::kSubObjects);
RAY_AT(ObjectNode, objectFlags, object::kFlags);
RAY_AT(ObjectNode, boxSize, object::kBoxSize);
RAY_AT(ObjectNode, wire, object::kWire);
RAY_AT(ObjectNode, name, object::kName);
RAY_AT(ShapeNode, materials, shape::kMaterials);
// The render frame begins with the normal at 60; kParams, kLocal and kSolid follow at steps of 12
// bytes, one Vec3 each.
RAY_AT(ShapeNode, renderFrame, shape::kNormal);
RAY_AT(ShapeNode, wire, shape::kWire);
RAY_AT(FlatShape, direction2, shape::kDir2);
RAY_AT(FlatShape, normalLength, shape::kNormalLength);
RAY_AT(SphereShape, radiusSquared, shape::kRadius2);
RAY_AT(CSGSphereShape, csgMode, shape::kSphereMode);
RAY_AT(SolidShape, base, shape::kQBase);
RAY_AT(SolidShape, direction1, shape::kA1);
RAY_AT(SolidShape, direction3, shape::kA3);
RAY_AT(SolidShape, inverseDeterminant, shape::kInvDet);
RAY_AT(SolidShape, lengthSquared, shape::kSq);
RAY_AT(CSGSolidShape, hitSurface, shape::kHitSurface);
RAY_AT(CSGSolidShape, csgMode, shape::kQuadricMode);
RAY_AT(CSGSolidShape, render, shape::kQuadricLocalRay);
RAY_AT(TorusShape, ringRadius, shape::kRing);
RAY_AT(TorusShape, render, shape::kRing2);
RAY_AT(CSGTorusShape, csgMode, shape::kTorusMode);
RAY_AT(CSGTorusShape, render240, shape::kTorusLocalRay);
RAY_AT(TriangleMesh, cells, mesh::kCells);
RAY_AT(TriangleMesh, gridOrigin, mesh::kGridOrigin);
RAY_AT(TriangleMesh, gridResolution, mesh::kResolution);
RAY_AT(TriangleMesh, vertexCount, mesh::kVertices);
RAY_AT(TriangleMesh, meshFlags, mesh::kFlags);
RAY_AT(TriangleMesh, render, mesh::kHitTriangle);
RAY_AT(LightNode, colour, light::kColor);
RAY_AT(LightNode, lightFlags, light::kFlags);
RAY_AT(SampledLight, samplesPerSide, light::kSamples);
RAY_AT(SpotLight, spotDirection, light::kSpotDir);
RAY_AT(SpotLight, profile, light::kProfile);
RAY_AT(SpotLight, profileKnots, light::kProfileKnots);
RAY_AT(SpotLight, profilePoints, light::kProfilePoints);
// The material offsets have no named constants in this header, so they stand as plain numbers.
RAY_AT(ChessMaterial, fieldsX, 156);
RAY_AT(SlideMaterial, startDiffuse, 24);
RAY_AT(MarmorMaterial, reflection, 84);
RAY_AT(TextureMaterial, picture, 64);
RAY_AT(TextureWrapMaterial, picture, 56);
RAY_AT(Nebular, fogDistance, 40);
#undef RAY_AT
}  // namespace ray
#pragma GCC diagnostic pop
