// Tessellation of shapes into a shared vertex table and a face list, as read by
// the polygon preview and the VRML writer, with the helpers both share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/Node.h"
#include "model/Pool.h"
#include "model/Records.h"

namespace convert {

using model::ListHead;
using model::Node;
using model::ShapeNode;

inline constexpr int32_t kTessBlockCapacity = 128;
inline constexpr int32_t kVertexBuckets = 512;
inline constexpr float kVertexTolerance = 0.0001f;

struct TessVertex {
    float x, y, z;
    float u, v;      // texture coordinates; 0, 0 until VertexSetUV
    int32_t number;  // index in walk order, written by VertexNumber
    int32_t tag;     // caller's value given to VertexAdd (tessellators pass 0)
};
static_assert(sizeof(TessVertex) == 28);

// A bucket's list node: 128 vertex slots, of which fill are used.
struct VertexBlock : Node {
    int32_t capacity;
    int32_t fill;
    TessVertex records[kTessBlockCapacity];
};

// bucketCount: 0 empty, 512 for shared (hashed) vertices, 1 for unshared ones
// (all in bucket 0). A table holds one way of adding only.
struct VertexTable {
    int32_t bucketCount = 0;
    ListHead buckets[kVertexBuckets] = {};
};

inline constexpr int32_t kFaceTriangle = 0;
inline constexpr int32_t kFaceQuad = 1;
inline constexpr int32_t kFaceGrid = 2;
inline constexpr int32_t kGridClosed1 = 0x1;  // closed along the first direction
inline constexpr int32_t kGridClosed2 = 0x2;  // closed along the second direction

// A triangle repeats its third corner as the fourth. A grid face has null
// corners: its vertices are the unshared vertices PolySplineGrid added just
// before it, row by row (rows x columns of them). Never dereference a grid
// face's corners.
struct TessFace {
    TessVertex* corners[4];
    int32_t kind;  // kFaceTriangle, kFaceQuad, kFaceGrid
    int32_t columns, rows;
    int32_t degree1, degree2;
    int32_t steps1, steps2;
    int32_t wrapFlags;  // kGridClosed1 | kGridClosed2
};

struct FaceBlock : Node {
    int32_t capacity;
    int32_t fill;
    TessFace records[kTessBlockCapacity];
};

// Newest block at the head; only the head block can have room.
struct FaceList {
    ListHead blocks = {};
};

using VertexVisit = void (*)(TessVertex* vertex, void* user);
using FaceVisit = void (*)(TessFace* face, void* user);

// Vertex table. The adds return null when no block can be allocated.
// VertexAddHashed shares a vertex only with one of the same tag: the closing
// samples of a full turn of a textured round shape take the seam tags, so the
// texture's last column (or row) keeps its own coordinates instead of
// overwriting those of the first.
inline constexpr int32_t kSeamU = 1, kSeamV = 2;
TessVertex* VertexAddHashed(VertexTable* table, const float point[3], int32_t tag = 0);
TessVertex* VertexAdd(VertexTable* table, const float point[3], int32_t tag);
void VertexSetUV(TessVertex* vertex, double u, double v);
// Buckets 0 .. bucketCount - 1, blocks head to tail, records in order.
void VertexWalk(VertexTable* table, VertexVisit visit, void* user);
int32_t VertexNumber(VertexTable* table);
void VertexFree(VertexTable* table);
void FreeVertexPool();

// Face list. The adds return >= 0 on success, -1 when no slot can be had.
TessFace* FaceNew(FaceList* list);
int32_t FaceAddTri(FaceList* list, TessVertex* a, TessVertex* b, TessVertex* c);
int32_t FaceAddQuad(FaceList* list, TessVertex* a, TessVertex* b, TessVertex* c, TessVertex* d);
int32_t FaceAddGrid(FaceList* list, int32_t columns, int32_t rows, int32_t degree1, int32_t degree2, int32_t steps1,
                    int32_t steps2, int32_t wrapFlags);
int TriValid(const TessVertex* a, const TessVertex* b, const TessVertex* c);
// 0 when nothing is added (degenerate), else the add's result.
int32_t FaceAddTriValid(FaceList* list, TessVertex* a, TessVertex* b, TessVertex* c);
int32_t FaceAddQuadValid(FaceList* list, TessVertex* a, TessVertex* b, TessVertex* c, TessVertex* d);
// In order of creation.
void FaceWalk(FaceList* list, FaceVisit visit, void* user);
int32_t FaceCount(FaceList* list);
void FaceFree(FaceList* list);
void FreeFacePool();

// The scratch pool of per-shape arrays (PolyTriangles' vertex pointers).
model::Pool* TessScratchPool();

// Spline-Rotation and spline surfaces replaced by a Triangle mesh copy in the
// temporary list (pool freed whole by the caller when the list is not empty);
// every other kind, or a failed copy, gives the shape itself.
Node* PolySplineShape(ListHead* temporary, Node* shape, model::Pool* pool);

// Identifier for a VRML file from a name: at most size - 1 characters and a
// zero byte; an identifier that would start with a digit gets a leading '_'.
// A destination of 2 * strlen(name) + 2 bytes always holds the whole result.
char* MakeIdent(char* destination, size_t size, const char* name);
// Cuts a case-insensitive suffix off a name longer than the suffix.
char* CutSuffix(char* name, const char* suffix);
// Diagnostic hook of the converters: the text is discarded, or handed to the
// sink when one is set (null switches it off again).
void ConvMessage(const char* text);
void SetConvMessageSink(void (*sink)(const char* text));
int ConvPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shape tessellators: 1 on success, 0 when the tables ran out of memory (what
// was added stays until the caller frees the tables).
int PolyShape(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolyArea(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolySphere(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolyDisk(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolyCylinder(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolyCone(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolyEllipsoid(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolyTorus(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolyBox(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolyTriangles(VertexTable* vertices, FaceList* faces, ShapeNode* shape);
int PolySplineGrid(VertexTable* vertices, FaceList* faces, ShapeNode* shape);

// The number of angle steps in a full turn: the AngleStep option kept to 4 .. 48.
int32_t TessAngleSteps();

} // namespace convert
