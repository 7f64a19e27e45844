// Every kind of scene record over its stored 32-bit layout. The layouts are a
// file format: sizes, offsets and reserved words are pinned below. Pointer
// slots are 32-bit arena references; "render" fields are filled by the render
// set-up on its private copy and are 0 in editor worlds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Node.h"
#include "model/Spline.h"
#include "model/VecMath.h"

namespace model {

struct Wire;
struct Picture;   // cached picture of a texture, bump map or cut-out
struct MeshCell;  // voxel grid cell list of a triangle mesh (render)

// colorModel tells how the three floats are to be read, so copy all four words together. A colour
// takes 16 bytes, which is why neighbouring colours in a record lie 16 apart.
struct ColorRecord {
    int32_t colorModel;  // 1 RGB, 2 CYM, 3 HSV, 0 not set
    float red, green, blue;
};
static_assert(sizeof(ColorRecord) == 16);

// Kind codes.
inline constexpr KindCode kKindGlobalVarnik = 0x7ff01001;
inline constexpr KindCode kKindGlobal = 0x7ff01002;
inline constexpr KindCode kKindGlobalPhong = 0x7ff02001;
inline constexpr KindCode kKindGlobalPhong2 = 0x7ff02002;
inline constexpr KindCode kKindGlobalIllumination = 0x7ff01006;

// A kind joins a class with a number in the low 16 bits: 0x50000008 is a mesh, 0x60000002 an
// object at depth 2. A number therefore means something only together with its class.
inline constexpr KindCode kClassObject = 0x60000000;
inline constexpr KindCode kClassShape = 0x50000000;
// CSG shapes use the same numbers as plain ones under their own class: 0x50500002 is a CSG sphere.
inline constexpr KindCode kClassCSGShape = 0x50500000;
inline constexpr KindCode kClassMaterial = 0x40000000;
inline constexpr KindCode kClassCondition = 0x30000000;
inline constexpr KindCode kClassBump = 0x28000000;
inline constexpr KindCode kClassLight = 0x72000000;
inline constexpr KindCode kClassSpecial = 0x7f000000;
inline constexpr KindCode kClassTrack = 0x75000000;
inline constexpr KindCode kClassVertexArray = 0x00010000;

// Low word of a shape's kind. These values are stored in files and so must not be renumbered.
inline constexpr int32_t kShapeArea = 0x01;
inline constexpr int32_t kShapeSphere = 0x02;
inline constexpr int32_t kShapeCylinder = 0x03;
inline constexpr int32_t kShapeCone = 0x04;
inline constexpr int32_t kShapeEllipsoid = 0x05;
inline constexpr int32_t kShapeBox = 0x06;
inline constexpr int32_t kShapeTorus = 0x07;
inline constexpr int32_t kShapeMesh = 0x08;
// A shape with this number matches no geometry case in TransformShape, so transforms leave it as
// it is.
inline constexpr int32_t kShapeSwitchedOff = 0x09;
inline constexpr int32_t kShapeDisk = 0x0a;
inline constexpr int32_t kShapeSplineCurve = 0x0b;
inline constexpr int32_t kShapeSplineRotation = 0x0c;
// The three net shapes must stay consecutive: RebaseCurves tests for them as the range 0x0d to
// 0x0f.
inline constexpr int32_t kShapeSplineArea = 0x0d;
inline constexpr int32_t kShapeSplineCylinder = 0x0e;
inline constexpr int32_t kShapeSplineRing = 0x0f;

inline constexpr KindCode kKindMaterial = 0x40000001;
inline constexpr KindCode kKindTexture = 0x40000002;
inline constexpr KindCode kKindChess = 0x40000003;
inline constexpr KindCode kKindTextureWrap = 0x40000004;
inline constexpr KindCode kKindMarmor = 0x40000005;
inline constexpr KindCode kKindSlide = 0x40000006;
inline constexpr KindCode kKindWood = 0x40000007;

// Cut-out combination bits (OR is 0) and shape numbers.
inline constexpr int32_t kConditionAnd = 0x4000;
inline constexpr int32_t kConditionNot = 0x8000;
// Both bits together, 0x4000 | 0x8000. They lie above the shape numbers 1 to 9, so the two parts
// can share a word: 0x4000 | 2 is AND with a circle.
inline constexpr int32_t kConditionAndNot = 0xc000;
inline constexpr int32_t kConditionRectangle = 1;
inline constexpr int32_t kConditionCircle = 2;
inline constexpr int32_t kConditionSegment = 4;
inline constexpr int32_t kConditionTriangle = 5;
inline constexpr int32_t kConditionParallelogram = 6;
inline constexpr int32_t kConditionTexture = 7;
inline constexpr int32_t kConditionTextureWrap = 8;
inline constexpr int32_t kConditionEllipse = 9;

inline constexpr KindCode kKindNoiseBump = 0x28000001;
inline constexpr KindCode kKindMarbleBump = 0x28000002;
inline constexpr KindCode kKindBumpMapping = 0x28000003;
inline constexpr KindCode kKindWaterArea = 0x28000004;

inline constexpr KindCode kKindAreaLight = 0x72000001;
inline constexpr KindCode kKindPointLight = 0x72000002;
// Compared as a whole kind where the spot direction or profile is needed, because the other two
// lights have neither field.
inline constexpr KindCode kKindSpotLight = 0x72000003;

inline constexpr KindCode kKindSuperSampling = 0x7f000001;
inline constexpr KindCode kKindNebular = 0x7f000002;
inline constexpr KindCode kKindCameraPosition = 0x7f000003;
inline constexpr KindCode kKindModelOptions = 0x7f000004;
inline constexpr KindCode kKindAnimation = 0x7f000005;

inline constexpr KindCode kKindTrackMove = 0x75000001;
inline constexpr KindCode kKindTrackRotate = 0x75000002;
inline constexpr KindCode kKindTrackScale = 0x75000003;

inline constexpr KindCode kKindVertexArray3 = 0x00010003;
inline constexpr KindCode kKindVertexArray4 = 0x00010004;

// 65 floats take 260 bytes in each record with knots, for instance from 116 to 376 in
// SplineRotationShape. Another capacity would shift the fields behind it and break the stored
// layout.
inline constexpr int32_t kSplineKnotCapacity = 65;
// Text sizes count the bytes in the record. They are part of the layout: a longer object name
// would move htmlLink from 272 and change the record size.
inline constexpr int32_t kObjectNameSize = 128;
inline constexpr int32_t kLinkSize = 128;
inline constexpr int32_t kLightNameSize = 128;
inline constexpr int32_t kCameraNameSize = 96;
inline constexpr int32_t kPictureNameSize = 96;
inline constexpr int32_t kTrackNameSize = 32;
inline constexpr int32_t kTrackTargetSize = 128;

// Object flags.
inline constexpr int32_t kObjectLinkActive = 0x1;
inline constexpr int32_t kObjectText = 0x2;
inline constexpr int32_t kObjectBold = 0x4;
inline constexpr int32_t kObjectItalic = 0x8;

// The scene root.
struct GlobalNode : Node {
    // Each head takes 12 bytes and the first starts at 20, behind the Node part; the terminator
    // follows the last one. So it lies at 56 here with three heads, at 44 in objects with two, at
    // 32 in tracks with one and at 20 in records with none.
    ListHead objects;   // class 0x60000000
    ListHead lights;    // class 0x72000000
    ListHead specials;  // class 0x7f000000
    int32_t terminator;
    ColorRecord upperBackground;
    ColorRecord lowerBackground;
    // TransformWorldCamera moves eye and viewPoint with the translation and turns cameraRight and
    // cameraUp without it. The same four vectors stand in another order in CameraPosition, so copy
    // them one by one and not as a block.
    Vec3 eye;
    Vec3 viewPoint;
    Vec3 cameraRight;
    Vec3 cameraUp;
    int32_t renderWord;
    float horizontalAngle;  // radians
    float verticalAngle;
    float boxMargin;        // relative enlargement of object boxes in the views
    int32_t backgroundKind; // 1 picture, 2 gradient, 3 procedural sky
    int32_t traceDepth;
    int32_t worldSetting;
    float ambient;
    float minimumLength;
    int32_t pictureWidth;
    int32_t pictureHeight;
    char backgroundPicture[kPictureNameSize];
};

// Kind 0x60000000 | nesting depth (1 at top level).
struct ObjectNode : Node {
    ListHead shapes;      // class 0x50000000, 0x50500000 in a CSG object
    // Sub-objects are records of the same type, so trees are walked by recursion. Moving an object
    // does not move these; each has to be marked or moved itself.
    ListHead subObjects;  // class 0x60000000
    int32_t terminator;
    // The word starts at offset 48, so byte 49 is bits 8 to 15 on a little-endian machine, clear
    // of the flag bits 0x1 to 0x8.
    int32_t objectFlags;  // see kObject*; byte 49 font size, bits 16-18 auto-rotate
    Vec3 boxOrigin;
    Vec3 boxSize;
    // Holds the object's own mark, apart from the marks of its shapes. Without a wire the object
    // cannot be selected, and TransformMarked passes it by, shapes included.
    kernel::Ref<Wire> wire;
    // Use ObjectMatrix to read it, which puts the identity in place of a zero matrix; transforms
    // multiply the stored value itself.
    Mat4 matrix;          // all transforms applied; zero (never set) counts as the identity
    // Compared without regard to case by FindObjectByName, which returns the first match, so a
    // duplicate further on is not reached.
    char name[kObjectNameSize];
    char htmlLink[kLinkSize];
};

// Common part of every shape.
struct ShapeNode : Node {
    ListHead bumps;       // class 0x28000000
    ListHead conditions;  // class 0x30000000
    ListHead materials;   // class 0x40000000
    int32_t terminator;
    float renderFrame[12];
    // Last common word: every kind of shape adds its own fields from offset 112 on.
    kernel::Ref<Wire> wire;
};

// Area and Disk: base + s direction1 + t direction2.
struct FlatShape : ShapeNode {
    Vec3 base;
    Vec3 direction1;
    Vec3 direction2;
    float normalLength;  // render
};

// The geometry is a centre and one vector whose length is the radius, so a matrix that scales also
// resizes the sphere. radiusSquared is filled by the render set-up and is not kept up to date by
// TransformShape.
struct SphereShape : ShapeNode {
    Vec3 centre;
    Vec3 radius;          // radius vector
    float radiusSquared;  // render
};

struct CSGSphereShape : SphereShape {
    int32_t reserved;
    int32_t csgMode;
};

// Cylinder, Cone, Ellipsoid, Box.
struct SolidShape : ShapeNode {
    // 36 bytes in front of the geometry: base lies at 148 here but at 112 in a FlatShape, so the
    // two layouts cannot stand in for each other.
    Vec3 inverseFrame[3];  // render
    Vec3 base;
    Vec3 direction1;
    Vec3 direction2;
    Vec3 direction3;
    int32_t reserved;
    float inverseDeterminant;  // render
    float lengthSquared[3];    // render
};

// Offsets 216 and 220 hold hitSurface and csgMode here, but the two radii in a TorusShape. Tell
// the kinds apart by number before casting.
struct CSGSolidShape : SolidShape {
    int32_t hitSurface;  // render; CSG Cylinder and Cone: 1 when the cap was hit
    int32_t csgMode;
    int32_t render[6];
};

// Shares the SolidShape part, so TransformShape handles it with the other solids. The radii are
// plain lengths and do not change when a matrix scales the directions.
struct TorusShape : SolidShape {
    float ringRadius;
    float tubeRadius;
    int32_t render[2];
};

// csgMode lies at 236 here, at 220 in the other CSG solids and at 144 in a CSG sphere. The numbers
// in the render names are byte offsets.
struct CSGTorusShape : TorusShape {
    int32_t render232;
    int32_t csgMode;
    int32_t render240[6];
};

// Vertices and triangles both take 24 bytes, so the data of a mesh needs 24 * (vertexCount +
// triangleCount) bytes.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};
// The triangles start behind the last vertex, at 176 + 24 * vertexCount: with 100 vertices at
// 2576.
struct MeshTriangle {
    int32_t vertex[3];  // 0-based
    Vec3 normal;        // face normal
};
static_assert(sizeof(MeshVertex) == 24 && sizeof(MeshTriangle) == 24);

inline constexpr int32_t kMeshInterpolateNormals = 0x1;
inline constexpr int32_t kMeshVertexNormals = 0x2;
inline constexpr int32_t kMeshFaceNormals = 0x4;

// Followed by vertexCount MeshVertex, then triangleCount MeshTriangle.
struct TriangleMesh : ShapeNode {
    kernel::Ref<MeshCell> cells;  // render: the voxel grid
    Vec3 gridOrigin;
    Vec3 cellSize;
    int32_t gridResolution;
    // Stored in front of vertexCount although the vertices come first in the data; take care not
    // to swap the two.
    int32_t triangleCount;
    int32_t vertexCount;
    int32_t gridColumns;  // meshes made as grids; 0 otherwise
    int32_t gridRows;
    int32_t meshFlags;
    int32_t render[3];
};
// Equals sizeof(TriangleMesh), as asserted below, so the vertices follow the header without a gap.
inline constexpr uint32_t kMeshVerticesOffset = 176;

// Spline-Curve and Spline-Rotation; n control points follow at offset 440.
struct SplineRotationShape : ShapeNode {
    int32_t segmentCount;  // copies of the profile around the axis
    float knotArray[kSplineKnotCapacity];
    // Its points and knots slots, at 408 and 412, refer to this very record. After a copy they
    // have to be set again by RebaseCurves or RebaseSplineRotation before use.
    SplineCurve profile;
    // The axis is transformed along with the control points: this point with the translation, the
    // direction without it.
    Vec3 axisPoint;
    Vec3 axisDirection;
};
// Knots from 116 to 376, profile to 416, two axis vectors to 440: the points follow directly.
inline constexpr uint32_t kSplineRotationPointsOffset = 440;
inline constexpr uint32_t kSplineRotationKnotsOffset = 116;

// Spline-Area, -Cylinder, -Ring; the n x n net follows at offset 736.
struct SplineSurfaceShape : ShapeNode {
    Vec3 reserved;
    Vec3 uExtent;  // read as the u extent of a Spline-Area
    // curveU steps along a row and curveV from row to row over one shared net. Point i of row j
    // has the index j * curveV.stride + i * curveU.stride: with strides 4 for V and 1 for U, point
    // 3 of row 2 is 2 * 4 + 3 = 11.
    SplineCurve curveU;
    SplineCurve curveV;
    float knotsU[kSplineKnotCapacity];
    float knotsV[kSplineKnotCapacity];
};
// 476 + 260 = 736. A net of 16 points, 12 bytes each, makes a record of 928 bytes.
inline constexpr uint32_t kSplineSurfaceNetOffset = 736;
inline constexpr uint32_t kSplineSurfaceKnotsUOffset = 216;
inline constexpr uint32_t kSplineSurfaceKnotsVOffset = 476;

// Materials: no child lists. Mirror flags 0x4 X-Swap, 0x8 Y-Swap.
inline constexpr int32_t kMirrorXSwap = 0x4;
inline constexpr int32_t kMirrorYSwap = 0x8;

// The three colours sit at 24, 40 and 56, behind the terminator. mirrorFlags can hold both swaps
// at once as 0xc.
struct Material : Node {
    int32_t terminator;
    ColorRecord diffuse;
    ColorRecord ambient;
    ColorRecord specular;
    float reflection;
    float transparency;
    float refraction;
    float exponent;
    int32_t mirrorFlags;
};

// pictureName is the stored way to the picture; the picture slot is 0 in editor worlds, so test it
// before use. This kind has no colour records of its own.
struct TextureMaterial : Node {
    int32_t terminator;
    float reflection;
    float transparency;
    float refraction;
    float exponent;
    float xStart;
    float yStart;
    float xStretch;
    float yStretch;
    int32_t fieldsX;  // picture repetitions
    int32_t fieldsY;
    kernel::Ref<Picture> picture;  // render
    int32_t mirrorFlags;
    char pictureName[kPictureNameSize];
};

// Gives an end point in place of stretch and repetition counts. It is 8 bytes shorter for that,
// with the name at 64 and not 72, so it cannot be read as a TextureMaterial.
struct TextureWrapMaterial : Node {
    int32_t terminator;
    float reflection;
    float transparency;
    float refraction;
    float exponent;
    float xStart;
    float yStart;
    float xEnd;
    float yEnd;
    kernel::Ref<Picture> picture;  // render
    int32_t mirrorFlags;
    char pictureName[kPictureNameSize];
};

// Set A where int(fieldsY (v + 1)) + int(fieldsX (u + 1)) is odd.
struct ChessMaterial : Node {
    int32_t terminator;
    ColorRecord diffuseA;
    ColorRecord ambientA;
    ColorRecord specularA;
    ColorRecord diffuseB;
    ColorRecord ambientB;
    ColorRecord specularB;
    float reflection[2];  // A, B
    float transparency[2];
    float refraction[2];
    float exponent[2];
    int32_t mirrorFlags;
    // With fieldsX = fieldsY = 2, the point u = 0.2, v = -0.5 gives int(2.4) + int(1) = 3, odd, so
    // set A; u = -0.5 gives 1 + 1 = 2, so set B. Between u = -1 and 1 there are 4 columns, twice
    // fieldsX.
    int32_t fieldsX;
    int32_t fieldsY;
};

// Marmor and Wood.
struct MarmorMaterial : Node {
    int32_t terminator;
    ColorRecord diffuse;
    ColorRecord ambient;
    ColorRecord specular;
    Vec3 scale;  // pattern scales
    float reflection;
    float transparency;
    float refraction;
    float exponent;
    int32_t mirrorFlags;
    int32_t reserved[2];
};

// Two complete colour sets, for the start and the end of the range, but only one set of
// reflection, transparency, refraction and exponent for the whole material.
struct SlideMaterial : Node {
    int32_t terminator;
    ColorRecord startDiffuse;
    ColorRecord startAmbient;
    ColorRecord startSpecular;
    ColorRecord endDiffuse;
    ColorRecord endAmbient;
    ColorRecord endSpecular;
    float rangeStart;
    float rangeEnd;
    float reflection;
    float transparency;
    float refraction;
    float exponent;
    int32_t mode;  // also the editor's mirror flags
};

// Cut-out conditions, in the shape's (u, v) square [-1, 1]^2.
inline constexpr int32_t kRectangleTested = 0x1;

struct RectangleCondition : Node {
    int32_t terminator;
    float xStart;
    float yStart;
    float xEnd;
    float yEnd;
    int32_t rectangleFlags;  // absent in 40-byte records of older files
};
// Ends right after yEnd, 36 + 4. Check that a record is larger than this before rectangleFlags is
// read or written.
inline constexpr int32_t kOldRectangleSize = 40;

struct CircleCondition : Node {
    int32_t terminator;
    float xCentre;
    float yCentre;
    float radius;
};

// Bounded by two radii as well as two angles around the centre, so it can be a piece of a ring.
struct SegmentCondition : Node {
    int32_t terminator;
    float xCentre;
    float yCentre;
    float radiusStart;
    float radiusEnd;
    float angleStart;  // degrees
    float angleEnd;
};

// Triangle and Parallelogram.
struct PolygonCondition : Node {
    int32_t terminator;
    // One point and two directions describe both shapes; number 5 or 6 in the kind tells which is
    // meant.
    float x;
    float y;
    float xDirection1;
    float yDirection1;
    float xDirection2;
    float yDirection2;
    float determinant;  // render
};

// The picture slot lies at 24, in front of the placement, while TextureMaterial has it at 64; the
// shared field names do not mean shared offsets.
struct TextureCondition : Node {
    int32_t terminator;
    kernel::Ref<Picture> picture;  // render
    int32_t reserved;
    float xStart;
    float yStart;
    float xStretch;
    float yStretch;
    int32_t fieldsX;  // 0..1000
    int32_t fieldsY;
    char pictureName[kPictureNameSize];
};

struct TextureWrapCondition : Node {
    int32_t terminator;
    kernel::Ref<Picture> picture;  // render
    int32_t reserved;
    float xStart;
    float yStart;
    float xEnd;
    float yEnd;
    char pictureName[kPictureNameSize];
};

struct EllipseCondition : Node {
    int32_t terminator;
    float xCentre;
    float yCentre;
    float xRadius;
    float yRadius;
    float radiusStart;
    float radiusEnd;
    float angleStart;  // degrees
    float angleEnd;
};

// Bumps.
struct NoiseBump : Node {  // Noise Bump and Marble Bump
    int32_t terminator;
    Vec3 stretch;
    float bumpSize;
};

struct BumpMapping : Node {
    int32_t terminator;
    float xStart;
    float yStart;
    float xStretch;
    float yStretch;
    int32_t fieldsX;
    int32_t fieldsY;
    float bumpSize;
    kernel::Ref<Picture> picture;  // render
    int32_t reserved;
    char pictureName[kPictureNameSize];
};

struct WaterArea : Node {
    int32_t terminator;
    int32_t objectReference;
    Vec3 pointScale;
    float stretch;
};

// Lights. Point lights end at their name (offset 60): fields of the larger
// kinds must never be written into a smaller one.
inline constexpr int32_t kLightOff = 0x1;
inline constexpr int32_t kLightAreaSampling = 0x2;

// The part common to all three lights, 60 bytes. TransformLight can move position without knowing
// the kind.
struct LightNode : Node {
    int32_t terminator;
    Vec3 position;
    ColorRecord colour;
    float intensity;
    int32_t lightFlags;
};

struct PointLight : LightNode {
    char name[kLightNameSize];
};

// Puts 8 bytes in front of the name, which a point light does not have. Writing sampleSpacing into
// a point light would overwrite the first bytes of its name at 60.
struct SampledLight : LightNode {
    float sampleSpacing;
    int32_t samplesPerSide;
};

struct AreaLight : SampledLight {
    char name[kLightNameSize];
};

// Unlike the other splines, a spot profile has a fixed point array inside the record: 32 * 12 =
// 384 bytes, from 380 to 764 where the name starts.
inline constexpr int32_t kSpotProfilePoints = 32;
inline constexpr uint32_t kSpotProfileKnotsOffset = 120;
inline constexpr uint32_t kSpotProfilePointsOffset = 380;

struct SpotLight : SampledLight {
    Vec3 spotDirection;
    // Refers to arrays of the same record, so it needs RebaseSpotProfile after a copy or load.
    SplineCurve profile;  // points at 380, knots at 120 of the record
    float profileKnots[kSplineKnotCapacity];
    Vec3 profilePoints[kSpotProfilePoints];
    char name[kLightNameSize];
};

// Specials.
struct SuperSampling : Node {
    int32_t terminator;
    int32_t reserved;
    float redLimit;  // colour difference limits, fractions
    float greenLimit;
    float blueLimit;
};

struct Nebular : Node {
    int32_t terminator;
    ColorRecord fogColour;
    float fogDistance;
};

inline constexpr int32_t kCameraNamed = 0x1;

struct CameraPosition : Node {
    int32_t terminator;
    Vec3 right;
    Vec3 up;
    Vec3 eye;
    Vec3 viewPoint;
    int32_t cameraFlags;
    char name[kCameraNameSize];
};

struct ModelOptions : Node {
    int32_t terminator;
    Vec3 positionMark;
    float gridSpacing;
    float gridAngle;  // degrees
    int32_t aspectFit;
    int32_t objectNames;
    int32_t snapToGrid;
    int32_t marker;  // always 1
    int32_t unitIndex;  // 0 mm .. 5 m
    float unitFactor;
};

struct TrackNode;

struct Animation : Node {
    ListHead tracks;  // class 0x75000000
    int32_t terminator;
    // The number in the name is the byte offset, here and in reserved72.
    int32_t reserved36;
    float animStart;  // seconds
    float animEnd;
    float currentTime;
    float referenceTime;
    int32_t framesPerSecond;
    int32_t animFlags;  // 2 = on
    int32_t frameCount;
    int32_t slotFill;
    int32_t reserved72;
    int32_t currentFrame;
    int32_t trackSetting;
    int32_t frameSetting;
    kernel::Ref<TrackNode> firstTrack;  // run time
};

// Track flags.
inline constexpr int32_t kTrackActive = 0x20;
inline constexpr int32_t kTrackSubordinates = 0x40;
inline constexpr int32_t kTrackObjects = 0x100;
inline constexpr int32_t kTrackLight = 0x200;
inline constexpr int32_t kTrackCamera = 0x400;
inline constexpr int32_t kTrackMark = 0x800;

// Move, Rotate, Scale tracks.
struct TrackNode : Node {
    ListHead paths;  // class 0x00010000: the vertex array of the path's control points
    int32_t terminator;
    // At offset 36, unlike the wires of shapes at 108 and objects at 76; GetWire picks the slot by
    // class.
    kernel::Ref<Wire> wire;  // run time
    Vec3 markPoint;
    Mat4 currentMatrix;
    Mat4 restMatrix;
    int32_t reserved[2];
    float startTime;  // seconds
    float endTime;
    int32_t trackFlags;
    int32_t pathSlot;
    int32_t slotSize;
    // The points lie in another record, the vertex array, so path has to be rebased when either
    // the track or the array moves; the knots depend on the track alone.
    SplineCurve path;  // 4-float points in the path vertex array, knots in knotArray
    float knotArray[kSplineKnotCapacity];
    char name[kTrackNameSize];
    char targetName[kTrackTargetSize];
};

// Vertex arrays: count elements of 3 or 4 floats follow at offset 36.
struct VertexArray : Node {
    int32_t terminator;
    // Gives the step between elements in floats. Ten elements of 4 floats take 160 bytes, so the
    // record ends at 36 + 160 = 196.
    int32_t components;  // 3 or 4
    int32_t reserved;
    int32_t elementCount;
    // 36 is sizeof(VertexArray), asserted below. The pointer goes into the record, so it is stale
    // once the record has moved or been freed.
    float* Elements() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + 36); }
};

// Layout of the records: sizes and offsets of the stored format.
#define OMBRIX_OFFSET(T, field, off)                                                   \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
        static_assert(offsetof(T, field) == (off), #T "." #field);                     \
    _Pragma("GCC diagnostic pop")

// These checks fail the build when a field is added, removed or changes size, before any file
// could be read with the wrong layout. Where only some fields are listed, the size and the
// neighbours hold the rest in place.
static_assert(sizeof(GlobalNode) == 280);
OMBRIX_OFFSET(GlobalNode, objects, 20)
OMBRIX_OFFSET(GlobalNode, lights, 32)
OMBRIX_OFFSET(GlobalNode, specials, 44)
OMBRIX_OFFSET(GlobalNode, terminator, 56)
OMBRIX_OFFSET(GlobalNode, upperBackground, 60)
OMBRIX_OFFSET(GlobalNode, lowerBackground, 76)
OMBRIX_OFFSET(GlobalNode, eye, 92)
OMBRIX_OFFSET(GlobalNode, viewPoint, 104)
OMBRIX_OFFSET(GlobalNode, cameraRight, 116)
OMBRIX_OFFSET(GlobalNode, cameraUp, 128)
OMBRIX_OFFSET(GlobalNode, renderWord, 140)
OMBRIX_OFFSET(GlobalNode, horizontalAngle, 144)
OMBRIX_OFFSET(GlobalNode, verticalAngle, 148)
OMBRIX_OFFSET(GlobalNode, boxMargin, 152)
OMBRIX_OFFSET(GlobalNode, backgroundKind, 156)
OMBRIX_OFFSET(GlobalNode, traceDepth, 160)
OMBRIX_OFFSET(GlobalNode, worldSetting, 164)
OMBRIX_OFFSET(GlobalNode, ambient, 168)
OMBRIX_OFFSET(GlobalNode, minimumLength, 172)
OMBRIX_OFFSET(GlobalNode, pictureWidth, 176)
OMBRIX_OFFSET(GlobalNode, pictureHeight, 180)
OMBRIX_OFFSET(GlobalNode, backgroundPicture, 184)

static_assert(sizeof(ObjectNode) == 400);
OMBRIX_OFFSET(ObjectNode, shapes, 20)
OMBRIX_OFFSET(ObjectNode, subObjects, 32)
OMBRIX_OFFSET(ObjectNode, terminator, 44)
OMBRIX_OFFSET(ObjectNode, objectFlags, 48)
OMBRIX_OFFSET(ObjectNode, boxOrigin, 52)
OMBRIX_OFFSET(ObjectNode, boxSize, 64)
OMBRIX_OFFSET(ObjectNode, wire, 76)
OMBRIX_OFFSET(ObjectNode, matrix, 80)
OMBRIX_OFFSET(ObjectNode, name, 144)
OMBRIX_OFFSET(ObjectNode, htmlLink, 272)

static_assert(sizeof(ShapeNode) == 112);
// The derived shapes lean on these offsets: a change of size here moves the fields of every one of
// them.
OMBRIX_OFFSET(ShapeNode, bumps, 20)
OMBRIX_OFFSET(ShapeNode, conditions, 32)
OMBRIX_OFFSET(ShapeNode, materials, 44)
OMBRIX_OFFSET(ShapeNode, terminator, 56)
OMBRIX_OFFSET(ShapeNode, renderFrame, 60)
OMBRIX_OFFSET(ShapeNode, wire, 108)

static_assert(sizeof(FlatShape) == 152);
OMBRIX_OFFSET(FlatShape, base, 112)
OMBRIX_OFFSET(FlatShape, direction1, 124)
OMBRIX_OFFSET(FlatShape, direction2, 136)
OMBRIX_OFFSET(FlatShape, normalLength, 148)

static_assert(sizeof(SphereShape) == 140);
OMBRIX_OFFSET(SphereShape, centre, 112)
OMBRIX_OFFSET(SphereShape, radius, 124)
OMBRIX_OFFSET(SphereShape, radiusSquared, 136)
static_assert(sizeof(CSGSphereShape) == 148);
OMBRIX_OFFSET(CSGSphereShape, reserved, 140)
OMBRIX_OFFSET(CSGSphereShape, csgMode, 144)

static_assert(sizeof(SolidShape) == 216);
OMBRIX_OFFSET(SolidShape, inverseFrame, 112)
OMBRIX_OFFSET(SolidShape, base, 148)
OMBRIX_OFFSET(SolidShape, direction1, 160)
OMBRIX_OFFSET(SolidShape, direction2, 172)
OMBRIX_OFFSET(SolidShape, direction3, 184)
OMBRIX_OFFSET(SolidShape, reserved, 196)
OMBRIX_OFFSET(SolidShape, inverseDeterminant, 200)
OMBRIX_OFFSET(SolidShape, lengthSquared, 204)
static_assert(sizeof(CSGSolidShape) == 248);
OMBRIX_OFFSET(CSGSolidShape, hitSurface, 216)
OMBRIX_OFFSET(CSGSolidShape, csgMode, 220)
OMBRIX_OFFSET(CSGSolidShape, render, 224)
static_assert(sizeof(TorusShape) == 232);
OMBRIX_OFFSET(TorusShape, ringRadius, 216)
OMBRIX_OFFSET(TorusShape, tubeRadius, 220)
OMBRIX_OFFSET(TorusShape, render, 224)
static_assert(sizeof(CSGTorusShape) == 264);
OMBRIX_OFFSET(CSGTorusShape, render232, 232)
OMBRIX_OFFSET(CSGTorusShape, csgMode, 236)
OMBRIX_OFFSET(CSGTorusShape, render240, 240)

static_assert(sizeof(TriangleMesh) == kMeshVerticesOffset);
OMBRIX_OFFSET(TriangleMesh, cells, 112)
OMBRIX_OFFSET(TriangleMesh, gridOrigin, 116)
OMBRIX_OFFSET(TriangleMesh, cellSize, 128)
OMBRIX_OFFSET(TriangleMesh, gridResolution, 140)
OMBRIX_OFFSET(TriangleMesh, triangleCount, 144)
OMBRIX_OFFSET(TriangleMesh, vertexCount, 148)
OMBRIX_OFFSET(TriangleMesh, gridColumns, 152)
OMBRIX_OFFSET(TriangleMesh, gridRows, 156)
OMBRIX_OFFSET(TriangleMesh, meshFlags, 160)
OMBRIX_OFFSET(TriangleMesh, render, 164)

static_assert(sizeof(SplineRotationShape) == kSplineRotationPointsOffset);
// One word, then the knots at 116; the profile header takes 40 bytes, with points at 32 and knots
// at 36 inside it.
OMBRIX_OFFSET(SplineRotationShape, segmentCount, 112)
OMBRIX_OFFSET(SplineRotationShape, knotArray, kSplineRotationKnotsOffset)
OMBRIX_OFFSET(SplineRotationShape, profile, 376)
OMBRIX_OFFSET(SplineRotationShape, profile.points, 408)
OMBRIX_OFFSET(SplineRotationShape, profile.knots, 412)
OMBRIX_OFFSET(SplineRotationShape, axisPoint, 416)
OMBRIX_OFFSET(SplineRotationShape, axisDirection, 428)

static_assert(sizeof(SplineSurfaceShape) == kSplineSurfaceNetOffset);
OMBRIX_OFFSET(SplineSurfaceShape, reserved, 112)
OMBRIX_OFFSET(SplineSurfaceShape, uExtent, 124)
OMBRIX_OFFSET(SplineSurfaceShape, curveU, 136)
OMBRIX_OFFSET(SplineSurfaceShape, curveU.points, 168)
OMBRIX_OFFSET(SplineSurfaceShape, curveV, 176)
OMBRIX_OFFSET(SplineSurfaceShape, curveV.knots, 212)
OMBRIX_OFFSET(SplineSurfaceShape, knotsU, kSplineSurfaceKnotsUOffset)
OMBRIX_OFFSET(SplineSurfaceShape, knotsV, kSplineSurfaceKnotsVOffset)

static_assert(sizeof(Material) == 92);
OMBRIX_OFFSET(Material, terminator, 20)
OMBRIX_OFFSET(Material, diffuse, 24)
OMBRIX_OFFSET(Material, ambient, 40)
OMBRIX_OFFSET(Material, specular, 56)
OMBRIX_OFFSET(Material, reflection, 72)
OMBRIX_OFFSET(Material, transparency, 76)
OMBRIX_OFFSET(Material, refraction, 80)
OMBRIX_OFFSET(Material, exponent, 84)
OMBRIX_OFFSET(Material, mirrorFlags, 88)

static_assert(sizeof(TextureMaterial) == 168);
OMBRIX_OFFSET(TextureMaterial, reflection, 24)
OMBRIX_OFFSET(TextureMaterial, exponent, 36)
OMBRIX_OFFSET(TextureMaterial, xStart, 40)
OMBRIX_OFFSET(TextureMaterial, yStretch, 52)
OMBRIX_OFFSET(TextureMaterial, fieldsX, 56)
OMBRIX_OFFSET(TextureMaterial, fieldsY, 60)
OMBRIX_OFFSET(TextureMaterial, picture, 64)
OMBRIX_OFFSET(TextureMaterial, mirrorFlags, 68)
OMBRIX_OFFSET(TextureMaterial, pictureName, 72)

static_assert(sizeof(TextureWrapMaterial) == 160);
OMBRIX_OFFSET(TextureWrapMaterial, reflection, 24)
OMBRIX_OFFSET(TextureWrapMaterial, xStart, 40)
OMBRIX_OFFSET(TextureWrapMaterial, yEnd, 52)
OMBRIX_OFFSET(TextureWrapMaterial, picture, 56)
OMBRIX_OFFSET(TextureWrapMaterial, mirrorFlags, 60)
OMBRIX_OFFSET(TextureWrapMaterial, pictureName, 64)

static_assert(sizeof(ChessMaterial) == 164);
OMBRIX_OFFSET(ChessMaterial, diffuseA, 24)
OMBRIX_OFFSET(ChessMaterial, ambientA, 40)
OMBRIX_OFFSET(ChessMaterial, specularA, 56)
OMBRIX_OFFSET(ChessMaterial, diffuseB, 72)
OMBRIX_OFFSET(ChessMaterial, ambientB, 88)
OMBRIX_OFFSET(ChessMaterial, specularB, 104)
OMBRIX_OFFSET(ChessMaterial, reflection, 120)
OMBRIX_OFFSET(ChessMaterial, transparency, 128)
OMBRIX_OFFSET(ChessMaterial, refraction, 136)
OMBRIX_OFFSET(ChessMaterial, exponent, 144)
OMBRIX_OFFSET(ChessMaterial, mirrorFlags, 152)
OMBRIX_OFFSET(ChessMaterial, fieldsX, 156)
OMBRIX_OFFSET(ChessMaterial, fieldsY, 160)

static_assert(sizeof(MarmorMaterial) == 112);
OMBRIX_OFFSET(MarmorMaterial, diffuse, 24)
OMBRIX_OFFSET(MarmorMaterial, specular, 56)
OMBRIX_OFFSET(MarmorMaterial, scale, 72)
OMBRIX_OFFSET(MarmorMaterial, reflection, 84)
OMBRIX_OFFSET(MarmorMaterial, transparency, 88)
OMBRIX_OFFSET(MarmorMaterial, refraction, 92)
OMBRIX_OFFSET(MarmorMaterial, exponent, 96)
OMBRIX_OFFSET(MarmorMaterial, mirrorFlags, 100)
OMBRIX_OFFSET(MarmorMaterial, reserved, 104)

static_assert(sizeof(SlideMaterial) == 148);
OMBRIX_OFFSET(SlideMaterial, startDiffuse, 24)
OMBRIX_OFFSET(SlideMaterial, startAmbient, 40)
OMBRIX_OFFSET(SlideMaterial, startSpecular, 56)
OMBRIX_OFFSET(SlideMaterial, endDiffuse, 72)
OMBRIX_OFFSET(SlideMaterial, endAmbient, 88)
OMBRIX_OFFSET(SlideMaterial, endSpecular, 104)
OMBRIX_OFFSET(SlideMaterial, rangeStart, 120)
OMBRIX_OFFSET(SlideMaterial, rangeEnd, 124)
OMBRIX_OFFSET(SlideMaterial, reflection, 128)
OMBRIX_OFFSET(SlideMaterial, transparency, 132)
OMBRIX_OFFSET(SlideMaterial, refraction, 136)
OMBRIX_OFFSET(SlideMaterial, exponent, 140)
OMBRIX_OFFSET(SlideMaterial, mode, 144)

static_assert(sizeof(RectangleCondition) == 44);
OMBRIX_OFFSET(RectangleCondition, terminator, 20)
OMBRIX_OFFSET(RectangleCondition, xStart, 24)
OMBRIX_OFFSET(RectangleCondition, yEnd, 36)
OMBRIX_OFFSET(RectangleCondition, rectangleFlags, 40)
static_assert(sizeof(CircleCondition) == 36);
OMBRIX_OFFSET(CircleCondition, xCentre, 24)
OMBRIX_OFFSET(CircleCondition, radius, 32)
static_assert(sizeof(SegmentCondition) == 48);
OMBRIX_OFFSET(SegmentCondition, radiusStart, 32)
OMBRIX_OFFSET(SegmentCondition, angleEnd, 44)
static_assert(sizeof(PolygonCondition) == 52);
OMBRIX_OFFSET(PolygonCondition, x, 24)
OMBRIX_OFFSET(PolygonCondition, xDirection1, 32)
OMBRIX_OFFSET(PolygonCondition, xDirection2, 40)
OMBRIX_OFFSET(PolygonCondition, determinant, 48)
static_assert(sizeof(TextureCondition) == 152);
OMBRIX_OFFSET(TextureCondition, picture, 24)
OMBRIX_OFFSET(TextureCondition, reserved, 28)
OMBRIX_OFFSET(TextureCondition, xStart, 32)
OMBRIX_OFFSET(TextureCondition, yStretch, 44)
OMBRIX_OFFSET(TextureCondition, fieldsX, 48)
OMBRIX_OFFSET(TextureCondition, fieldsY, 52)
OMBRIX_OFFSET(TextureCondition, pictureName, 56)
static_assert(sizeof(TextureWrapCondition) == 144);
OMBRIX_OFFSET(TextureWrapCondition, picture, 24)
OMBRIX_OFFSET(TextureWrapCondition, xStart, 32)
OMBRIX_OFFSET(TextureWrapCondition, yEnd, 44)
OMBRIX_OFFSET(TextureWrapCondition, pictureName, 48)
static_assert(sizeof(EllipseCondition) == 56);
OMBRIX_OFFSET(EllipseCondition, xRadius, 32)
OMBRIX_OFFSET(EllipseCondition, radiusStart, 40)
OMBRIX_OFFSET(EllipseCondition, angleStart, 48)
OMBRIX_OFFSET(EllipseCondition, angleEnd, 52)

static_assert(sizeof(NoiseBump) == 40);
OMBRIX_OFFSET(NoiseBump, stretch, 24)
OMBRIX_OFFSET(NoiseBump, bumpSize, 36)
static_assert(sizeof(BumpMapping) == 156);
OMBRIX_OFFSET(BumpMapping, xStart, 24)
OMBRIX_OFFSET(BumpMapping, yStretch, 36)
OMBRIX_OFFSET(BumpMapping, fieldsX, 40)
OMBRIX_OFFSET(BumpMapping, fieldsY, 44)
OMBRIX_OFFSET(BumpMapping, bumpSize, 48)
OMBRIX_OFFSET(BumpMapping, picture, 52)
OMBRIX_OFFSET(BumpMapping, reserved, 56)
OMBRIX_OFFSET(BumpMapping, pictureName, 60)
static_assert(sizeof(WaterArea) == 44);
OMBRIX_OFFSET(WaterArea, objectReference, 24)
OMBRIX_OFFSET(WaterArea, pointScale, 28)
OMBRIX_OFFSET(WaterArea, stretch, 40)

static_assert(sizeof(LightNode) == 60);
OMBRIX_OFFSET(LightNode, terminator, 20)
OMBRIX_OFFSET(LightNode, position, 24)
OMBRIX_OFFSET(LightNode, colour, 36)
OMBRIX_OFFSET(LightNode, intensity, 52)
OMBRIX_OFFSET(LightNode, lightFlags, 56)
static_assert(sizeof(PointLight) == 188);
OMBRIX_OFFSET(PointLight, name, 60)
static_assert(sizeof(AreaLight) == 196);
OMBRIX_OFFSET(AreaLight, sampleSpacing, 60)
OMBRIX_OFFSET(AreaLight, samplesPerSide, 64)
OMBRIX_OFFSET(AreaLight, name, 68)
static_assert(sizeof(SpotLight) == 892);
OMBRIX_OFFSET(SpotLight, spotDirection, 68)
OMBRIX_OFFSET(SpotLight, profile, 80)
OMBRIX_OFFSET(SpotLight, profileKnots, kSpotProfileKnotsOffset)
OMBRIX_OFFSET(SpotLight, profilePoints, kSpotProfilePointsOffset)
OMBRIX_OFFSET(SpotLight, name, 764)

static_assert(sizeof(SuperSampling) == 40);
OMBRIX_OFFSET(SuperSampling, reserved, 24)
OMBRIX_OFFSET(SuperSampling, redLimit, 28)
OMBRIX_OFFSET(SuperSampling, blueLimit, 36)
static_assert(sizeof(Nebular) == 44);
OMBRIX_OFFSET(Nebular, fogColour, 24)
OMBRIX_OFFSET(Nebular, fogDistance, 40)
static_assert(sizeof(CameraPosition) == 172);
OMBRIX_OFFSET(CameraPosition, right, 24)
OMBRIX_OFFSET(CameraPosition, up, 36)
OMBRIX_OFFSET(CameraPosition, eye, 48)
OMBRIX_OFFSET(CameraPosition, viewPoint, 60)
OMBRIX_OFFSET(CameraPosition, cameraFlags, 72)
OMBRIX_OFFSET(CameraPosition, name, 76)
static_assert(sizeof(ModelOptions) == 68);
OMBRIX_OFFSET(ModelOptions, positionMark, 24)
OMBRIX_OFFSET(ModelOptions, gridSpacing, 36)
OMBRIX_OFFSET(ModelOptions, gridAngle, 40)
OMBRIX_OFFSET(ModelOptions, aspectFit, 44)
OMBRIX_OFFSET(ModelOptions, objectNames, 48)
OMBRIX_OFFSET(ModelOptions, snapToGrid, 52)
OMBRIX_OFFSET(ModelOptions, marker, 56)
OMBRIX_OFFSET(ModelOptions, unitIndex, 60)
OMBRIX_OFFSET(ModelOptions, unitFactor, 64)
static_assert(sizeof(Animation) == 92);
// The words at 36 and 72 are reserved and not checked by name; their neighbours pin them.
OMBRIX_OFFSET(Animation, tracks, 20)
OMBRIX_OFFSET(Animation, terminator, 32)
OMBRIX_OFFSET(Animation, animStart, 40)
OMBRIX_OFFSET(Animation, animEnd, 44)
OMBRIX_OFFSET(Animation, currentTime, 48)
OMBRIX_OFFSET(Animation, referenceTime, 52)
OMBRIX_OFFSET(Animation, framesPerSecond, 56)
OMBRIX_OFFSET(Animation, animFlags, 60)
OMBRIX_OFFSET(Animation, frameCount, 64)
OMBRIX_OFFSET(Animation, slotFill, 68)
OMBRIX_OFFSET(Animation, currentFrame, 76)
OMBRIX_OFFSET(Animation, trackSetting, 80)
OMBRIX_OFFSET(Animation, frameSetting, 84)
OMBRIX_OFFSET(Animation, firstTrack, 88)

static_assert(sizeof(TrackNode) == 668);
OMBRIX_OFFSET(TrackNode, paths, 20)
OMBRIX_OFFSET(TrackNode, terminator, 32)
OMBRIX_OFFSET(TrackNode, wire, 36)
OMBRIX_OFFSET(TrackNode, markPoint, 40)
OMBRIX_OFFSET(TrackNode, currentMatrix, 52)
OMBRIX_OFFSET(TrackNode, restMatrix, 116)
OMBRIX_OFFSET(TrackNode, reserved, 180)
OMBRIX_OFFSET(TrackNode, startTime, 188)
OMBRIX_OFFSET(TrackNode, endTime, 192)
OMBRIX_OFFSET(TrackNode, trackFlags, 196)
OMBRIX_OFFSET(TrackNode, pathSlot, 200)
OMBRIX_OFFSET(TrackNode, slotSize, 204)
OMBRIX_OFFSET(TrackNode, path, 208)
OMBRIX_OFFSET(TrackNode, path.points, 240)
OMBRIX_OFFSET(TrackNode, path.knots, 244)
OMBRIX_OFFSET(TrackNode, knotArray, 248)
OMBRIX_OFFSET(TrackNode, name, 508)
OMBRIX_OFFSET(TrackNode, targetName, 540)

static_assert(sizeof(VertexArray) == 36);
OMBRIX_OFFSET(VertexArray, terminator, 20)
OMBRIX_OFFSET(VertexArray, components, 24)
OMBRIX_OFFSET(VertexArray, reserved, 28)
OMBRIX_OFFSET(VertexArray, elementCount, 32)

#undef OMBRIX_OFFSET

// Text offsets of the kinds that have a text area.
inline constexpr int32_t kGlobalTextOffset = 184;
// Each offset is that of the first text field, and the text runs from there to the end of the
// record: here name and htmlLink, 144 to 400. They are written as numbers, so they must be kept
// equal to the offsets asserted above.
inline constexpr int32_t kObjectTextOffset = 144;
inline constexpr int32_t kTextureTextOffset = 72;
inline constexpr int32_t kTextureWrapTextOffset = 64;
inline constexpr int32_t kTextureConditionTextOffset = 56;
inline constexpr int32_t kTextureWrapConditionTextOffset = 48;
inline constexpr int32_t kBumpMappingTextOffset = 60;
// The three lights differ: the name follows the common part directly in a point light, 8 bytes
// later in an area light and behind the whole profile in a spot light.
inline constexpr int32_t kPointLightTextOffset = 60;
inline constexpr int32_t kAreaLightTextOffset = 68;
inline constexpr int32_t kSpotLightTextOffset = 764;
inline constexpr int32_t kCameraTextOffset = 76;
// Covers the track's name and, from 540, the name of its target.
inline constexpr int32_t kTrackTextOffset = 508;

} // namespace model
