// Undo of a Move of every triangle of a 100,000-triangle mesh in the Object
// editor (the inverse transform, the shape moved back, its wire points made
// again) against one TransformShape of the mesh. Goal: at most 2 x.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "ZandEdit/ObjectEditor/ObjectEditorState.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "views/Wires.h"

using namespace model;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A grid of 250 x 200 quads split into 100,000 triangles.
TriangleMesh* AddGridMesh(Pool* pool, ObjectNode* object)
{
    constexpr int32_t kColumns = 250, kRows = 200;
    // 251 x 201 = 50,451 vertices and 2 x 250 x 200 = 100,000 triangles. The count in the printed
    // lines is fixed text, so it has to change together with these sizes.
    constexpr int32_t kVertices = (kColumns + 1) * (kRows + 1), kTriangles = 2 * kColumns * kRows;
    TriangleMesh* mesh = AllocTriangleMesh(pool, kVertices, kTriangles);
    if (!mesh)
        return nullptr;
    mesh->vertexCount = kVertices;
    mesh->triangleCount = kTriangles;
    auto* v = At<MeshVertex>(mesh, kMeshVerticesOffset);
    for (int32_t j = 0; j <= kRows; ++j)
        for (int32_t i = 0; i <= kColumns; ++i)
            v[j * (kColumns + 1) + i] = {{static_cast<float>(i), static_cast<float>(j), 0}, {0, 0, 1}};
    // The triangles lie directly behind the vertices in the same record. A vertex is six floats,
    // position and normal, so 24 bytes, and the first triangle starts 24 x 50,451 = 1,210,824
    // bytes after the first vertex.
    auto* t = At<MeshTriangle>(mesh, kMeshVerticesOffset + 24u * kVertices);
    for (int32_t j = 0; j < kRows; ++j)
        for (int32_t i = 0; i < kColumns; ++i) {
            // Corners of one quad, a and b on row j, c and d on the next row. The first quad has a
            // = 0, b = 1, c = 251, d = 252; its two triangles share the diagonal from a to d.
            const int32_t a = j * (kColumns + 1) + i, b = a + 1, c = a + kColumns + 1, d = c + 1;
            *t++ = {{a, b, d}, {0, 0, 1}};
            *t++ = {{a, d, c}, {0, 0, 1}};
        }
    ListAddTail(&object->shapes, mesh);
    return mesh;
}

} // namespace

int main()
{
    views::SetWireResolution(16);
    Pool pool;
    ObjectNode* object = AllocObject(&pool, 1, "Mesh");
    TriangleMesh* mesh = object ? AddGridMesh(&pool, object) : nullptr;
    if (!mesh || !views::AllocWires(object) || !views::SizeWires(object)) {
        std::fprintf(stderr, "object_undo_bench: no memory for the mesh\n");
        return 1;
    }
    views::MakeWireEdges(object);
    views::MakeWirePoints(object);
    edit::EditorState().context.worldPool = &pool;
    Mat4 move;
    MatTranslate(nullptr, &move, {1.5f, -2, 0.25f});

    constexpr int kRounds = 40;
    double transform = 1e30, undo = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        Clock::time_point t0 = Clock::now();
        TransformShape(mesh, &move);
        transform = std::min(transform, Seconds(t0));
    }
    // The Move to be undone is made once, outside the clock, before its record is pushed, so the
    // first Undo starts from a shape that has been moved.
    edit::TransformActive(object, &move, 0);
    views::MakeWirePoints(object);
    if (!edit::PushUndo(object, edit::kUndoTransform, {.matrix = &move})) {
        std::fprintf(stderr, "object_undo_bench: no undo record\n");
        return 1;
    }
    for (int r = 0; r < kRounds; ++r) {
        Clock::time_point t0 = Clock::now();
        const int undone = edit::Undo(object);
        undo = std::min(undo, Seconds(t0));
        // Redo runs after the time has been taken: it puts the Move back so that the next round
        // has one to undo, without adding its cost to the result.
        if (!undone || !edit::Redo(object)) {
            std::fprintf(stderr, "object_undo_bench: undo failed\n");
            return 1;
        }
    }
    std::printf("TransformShape of 100,000 triangles: %.3f ms\n", transform * 1e3);
    std::printf("Undo of their Move:                  %.3f ms\n", undo * 1e3);
    std::printf("ratio Undo / TransformShape: %.2f (goal <= 2)\n", undo / transform);
    edit::ClearUndo();
    // The object lives in the pool, so its wires have to be freed before MemFreeAll takes the
    // object away.
    views::FreeWires(object);
    views::FreeWirePool();
    MemFreeAll(&pool);
    return 0;
}
