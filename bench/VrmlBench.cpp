// VRML export of a world of 1,000,000 triangles against formatting the same
// numbers with snprintf into a buffer and writing it, side by side.
#include <chrono>
#include <cstdio>
#include <vector>

#include "convert/Vrml.h"
#include "model/Constructors.h"
#include "model/FileStream.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The reference: every vertex line and face line formatted as the file has
// them, into one buffer, written out.
void WriteWithSnprintf(const char* path, const model::TriangleMesh* mesh)
{
    // The triangles are found by stepping over vertexCount vertices, so the count must be the one
    // the mesh was allocated with.
    const auto* v = model::At<const model::MeshVertex>(const_cast<model::TriangleMesh*>(mesh), model::kMeshVerticesOffset);
    const auto* t = reinterpret_cast<const model::MeshTriangle*>(v + mesh->vertexCount);
    // Sized for the longest lines: a vertex line needs at most about 40 characters of its 64, and
    // a face line with six-digit indices 32 of its 48. No line is cut short, so the returned
    // lengths can simply be added up.
    std::vector<char> buffer(static_cast<size_t>(mesh->vertexCount) * 64 + static_cast<size_t>(mesh->triangleCount) * 48);
    size_t n = 0;
    for (int32_t i = 0; i < mesh->vertexCount; ++i) {
        const model::Vec3& p = v[i].position;
        // The axes are turned on the way out: a point (1, 2, 3) is written as 1 3 -2. The length
        // leaves out the closing null, which the next line overwrites.
        n += static_cast<size_t>(std::snprintf(buffer.data() + n, buffer.size() - n, "\t\t\t\t%.4g %.4g %.4g,\n",
                                               double{p.x}, double{p.z}, -double{p.y}));
    }
    for (int32_t i = 0; i < mesh->triangleCount; ++i)
        n += static_cast<size_t>(std::snprintf(buffer.data() + n, buffer.size() - n, "\t\t\t\t%ld, %ld, %ld, -1,\n",
                                               static_cast<long>(t[i].vertex[0]), static_cast<long>(t[i].vertex[1]),
                                               static_cast<long>(t[i].vertex[2])));
    model::FileStream* s = model::FileOpen(path, model::kModeWriteText);
    model::FileWrite(s, buffer.data(), static_cast<int64_t>(n));
    model::FileClose(s);
}

}  // namespace

int main()
{
    const int columns = 1000, rows = 500;  // 1,000,000 triangles
    model::Pool pool;
    model::GlobalNode* world = model::AllocGlobal(&pool);
    model::ObjectNode* object = model::AllocObject(&pool, 1, "Grid");
    model::ListAddTail(&world->objects, object);
    model::TriangleMesh* mesh = model::AllocTriangleMesh(&pool, (columns + 1) * (rows + 1), 2 * columns * rows);
    // The counts are set by hand after the allocation, and vertexCount must be in place before the
    // triangles are located with it below.
    mesh->vertexCount = (columns + 1) * (rows + 1);
    mesh->triangleCount = 2 * columns * rows;
    auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            v[j * (columns + 1) + i].position = {i * 0.37f, j * 0.53f, (i * j % 17) * 0.125f};
    auto* t = reinterpret_cast<model::MeshTriangle*>(v + mesh->vertexCount);
    for (int j = 0, k = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // The corners run round the cell: for the first one a, b, c and d are 0, 1, 1002 and
            // 1001. The triangles 0, 1, 1002 and 0, 1002, 1001 share the diagonal from a to c.
            const int a = j * (columns + 1) + i, b = a + 1, c = a + columns + 2, d = a + columns + 1;
            t[k].vertex[0] = a, t[k].vertex[1] = b, t[k++].vertex[2] = c;
            t[k].vertex[0] = a, t[k].vertex[1] = c, t[k++].vertex[2] = d;
        }
    model::ListAddTail(&object->shapes, mesh);
    const char* path = "/tmp/ombrix-vrml-bench.wrl";
    double best[2] = {1e9, 1e9};
    int ok = 1;
    // Both writers take turns on the same path, so a slow spell of the machine or disk touches
    // both, and the best of five rounds is kept for each.
    for (int round = 0; round < 5; ++round) {
        Clock::time_point t0 = Clock::now();
        WriteWithSnprintf(path, mesh);
        best[0] = std::min(best[0], Seconds(t0));
        t0 = Clock::now();
        // A single round that returns 0 leaves ok at 0 for good, and the program then ends with 1.
        ok &= convert::SaveVRML(world, path);
        best[1] = std::min(best[1], Seconds(t0));
    }
    std::remove(path);
    std::printf("snprintf + write: %.1f ms\n", best[0] * 1e3);
    std::printf("SaveVRML:         %.1f ms (1000000 triangles)\n", best[1] * 1e3);
    std::printf("ratio SaveVRML / snprintf: %.2f (goal <= 1.5)\n", best[1] / best[0]);
    model::MemFreeAll(&pool);
    return ok ? 0 : 1;
}
