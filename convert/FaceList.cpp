/*
 * Collects triangles, quads and spline grids in blocks taken from one pool. The adders claim a
 * slot through FaceNew and fill it, while the checked adders first drop or reduce faces without
 * area. New blocks go in at the head and the walk starts at the tail, so faces come back in the
 * order they were made. A face points at its vertices without owning them, so the vertex table
 * must outlive every reading of the faces.
 */
#include "convert/Tessellate.h"

namespace convert {
namespace {

model::Pool facePool;

// Records filled so far: the head block is the only one that can have room.
template <typename F>
void ForEachFace(FaceList* list, F&& f)
{
    for (Node* n = list->blocks.last; n; n = n->previous) {
        auto* block = static_cast<FaceBlock*>(n);
        for (int32_t i = 0; i < block->fill; ++i)
            f(&block->records[i]);
    }
}

}  // namespace

TessFace* FaceNew(FaceList* list)
{
    auto* head = static_cast<FaceBlock*>(list->blocks.first.get());
    if (!head || head->fill >= head->capacity) {
        head = static_cast<FaceBlock*>(model::MemAlloc(&facePool, sizeof(FaceBlock)));
        if (!head)
            return nullptr;
        model::InitNode(head, 0, sizeof(FaceBlock));
        head->capacity = kTessBlockCapacity;
        model::ListAddHead(&list->blocks, head);
    }
    // The slot counts as filled from here on, so the caller must write the whole record before the
    // next walk.
    return &head->records[head->fill++];
}

int32_t FaceAddTri(FaceList* list, TessVertex* a, TessVertex* b, TessVertex* c)
{
    TessFace* f = FaceNew(list);
    if (!f)
        return -1;
    *f = TessFace{{a, b, c, c}, kFaceTriangle, 0, 0, 0, 0, 0, 0, 0};
    return 0;
}

int32_t FaceAddQuad(FaceList* list, TessVertex* a, TessVertex* b, TessVertex* c, TessVertex* d)
{
    TessFace* f = FaceNew(list);
    if (!f)
        return -1;
    *f = TessFace{{a, b, c, d}, kFaceQuad, 0, 0, 0, 0, 0, 0, 0};
    return 0;
}

int32_t FaceAddGrid(FaceList* list, int32_t columns, int32_t rows, int32_t degree1, int32_t degree2, int32_t steps1,
                    int32_t steps2, int32_t wrapFlags)
{
    TessFace* f = FaceNew(list);
    if (!f)
        return -1;
    *f = TessFace{{}, kFaceGrid, columns, rows, degree1, degree2, steps1, steps2, wrapFlags};
    return 0;
}

// Tests the squared length of the cross product of edges a-b and a-c. Corners (0,0,0), (1,0,0),
// (2,0,0) give 0 and fail; with (0,1,0) as the third corner the result is 1 and the triangle
// passes.
int TriValid(const TessVertex* a, const TessVertex* b, const TessVertex* c)
{
    const float ux = b->x - a->x, uy = b->y - a->y, uz = b->z - a->z;
    const float vx = c->x - a->x, vy = c->y - a->y, vz = c->z - a->z;
    const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return nx * nx + ny * ny + nz * nz > 0.0f ? 1 : 0;
}

int32_t FaceAddTriValid(FaceList* list, TessVertex* a, TessVertex* b, TessVertex* c)
{
    return TriValid(a, b, c) ? FaceAddTri(list, a, b, c) : 0;
}

int32_t FaceAddQuadValid(FaceList* list, TessVertex* a, TessVertex* b, TessVertex* c, TessVertex* d)
{
    // The quad is cut along its a-c diagonal, and c, d, a keeps its turning direction. If a and d
    // coincide, as at a pole, only a, b, c is left.
    const int first = TriValid(a, b, c), second = TriValid(c, d, a);
    if (first && second)
        return FaceAddQuad(list, a, b, c, d);
    if (first)
        return FaceAddTri(list, a, b, c);
    if (second)
        return FaceAddTri(list, c, d, a);
    return 0;
}

void FaceWalk(FaceList* list, FaceVisit visit, void* user)
{
    ForEachFace(list, [&](TessFace* f) { visit(f, user); });
}

int32_t FaceCount(FaceList* list)
{
    int32_t n = 0;
    ForEachFace(list, [&](TessFace*) { ++n; });
    return n;
}

void FaceFree(FaceList* list)
{
    while (Node* n = list->blocks.first) {
        // The loop reads the head again each round, so the block has to leave the list before it
        // is freed.
        model::ListRemove(&list->blocks, n);
        model::MemFree(&facePool, n);
    }
}

void FreeFacePool()
{
    model::MemFreeAll(&facePool);
}

}  // namespace convert
