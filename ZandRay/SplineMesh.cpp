// Spline shapes become triangle meshes before tracing: a profile rotated about
// an axis, or a control net tessellated in both directions.
#include <cmath>

#include "ZandRay/Prepare.h"
#include "model/Constructors.h"
#include "model/Log.h"
#include "model/Spline.h"
#include "model/VecMath.h"

namespace ray {
namespace {

// Bounds that keep every count and record size far inside 32 bits.
constexpr int32_t kMaxSteps = 4096;
constexpr int64_t kMaxElements = int64_t{1} << 22;

// Switches the shape off in place: the record stays linked in its list and keeps its children. It
// serves unusable curve data and failed tessellation as well as failed allocations.
void ShutUp(Node* s, const char* what)
{
    model::PrintOut("%s %04lx:%04lx of '%s' shut up because of insufficient memory!\n", what, KindHigh(s->kind),
                    KindLow(s->kind), gRender.objectName);
    s->kind = kSwitchedOff;
}

// Control point i of a curve (stride apart from column) lies inside the record.
bool PointsInside(Node* s, uint32_t netOffset, int64_t lastIndex)
{
    // lastIndex counts from 0 and a point takes 12 bytes: four packed points at offset 440 need a
    // record of at least 488 bytes.
    return lastIndex >= 0 && netOffset + 12 * (lastIndex + 1) <= static_cast<int64_t>(s->size);
}

bool CurveUsable(const model::SplineCurve& c)
{
    return model::SplineValid(&c) && c.steps >= 1 && c.steps <= kMaxSteps;
}

// Hands the spline's three child lists to the mesh and puts the mesh in its place.
void Replace(ListHead* list, Node* spline, model::TriangleMesh* mesh, int32_t columns, int32_t rows)
{
    // Copying the three list heads hands the children over to the mesh. The spline is the
    // reference for the insertion, so it must still be linked then; it is removed and freed only
    // afterwards. It must come from gRender.pool, and pointers to it are dead on return.
    Node* m = mesh;
    F<int32_t>(m, mesh::kColumns) = columns;
    F<int32_t>(m, mesh::kRows) = rows;
    F<int32_t>(m, mesh::kFlags) = 1;
    for (uint32_t off : {shape::kBumps, shape::kConditions, shape::kMaterials})
        *HeadAt(m, off) = *HeadAt(spline, off);
    model::ListInsert(list, spline, m);
    model::ListRemove(list, spline);
    model::MemFree(gRender.pool, spline);
}

}  // namespace

// Turns the profile's control points to each of S angles, tessellates every turned copy and stores
// sample r of copy i as vertex r * S + i. Returns the mesh that took the shape's place, the shape
// being freed, or null with the shape switched off and still in the list.
Node* SplineRotationToMesh(ListHead* list, Node* shape, model::Pool* pool)
{
    auto* s = static_cast<model::SplineRotationShape*>(shape);
    model::SplineCurve curve = s->profile;
    curve.knots = s->knotArray;
    const int32_t S = s->segmentCount;
    if (!list || !CurveUsable(curve) || S < 1 || S > kMaxSteps || curve.stride < 1 ||
        !PointsInside(shape, 440, int64_t{curve.count - 1} * curve.stride)) {
        ShutUp(shape, "spline curve");
        return nullptr;
    }
    const int32_t steps = curve.steps;
    // The last sample of a closed profile repeats the first, so it gets no ring of its own. With 8
    // steps and S = 12 a closed profile has 96 vertices, an open one 108, and both have 192
    // triangles.
    const int32_t rings = curve.closed ? steps : steps + 1;
    const int64_t vertices = int64_t{rings} * S, triangles = int64_t{2} * S * steps;
    auto* controls = static_cast<model::Vec3*>(model::MemAlloc(pool, 12u * static_cast<uint32_t>(curve.count)));
    auto* points = static_cast<model::Vec3*>(model::MemAlloc(pool, 12u * static_cast<uint32_t>(steps + 1)));
    model::TriangleMesh* mesh = nullptr;
    // The limit is tested in 64 bits before the counts are narrowed for the allocation.
    if (controls && points && vertices + triangles <= kMaxElements)
        mesh = model::AllocTriangleMesh(pool, static_cast<int32_t>(vertices), static_cast<int32_t>(triangles));
    if (!mesh) {
        model::MemFree(pool, controls);
        model::MemFree(pool, points);
        ShutUp(shape, "spline curve");
        return nullptr;
    }
    const model::Vec3* source = model::At<model::Vec3>(shape, 440);
    const int32_t sourceStride = curve.stride;
    // From here the curve reads the turned points, packed without gaps, from the scratch buffer.
    // The record's own points and stride were saved just before, because each angle starts again
    // from them.
    curve.points = &controls[0].x;
    curve.stride = 1;
    Node* m = mesh;
    mesh::Vertex* vx = mesh::Vertices(m);
    F<int32_t>(m, mesh::kVertices) = static_cast<int32_t>(vertices);
    F<int32_t>(m, mesh::kTriangles) = static_cast<int32_t>(triangles);
    const model::Axis axis{s->axisPoint, s->axisDirection};
    bool ok = true;
    for (int32_t i = 0; i < S && ok; ++i) {
        model::Mat4 rot;
        // The full turn is left out since the faces wrap around: S = 4 gives 0, 90, 180 and 270
        // degrees.
        if (!model::MatRotateAxis(nullptr, &rot, axis, 2 * M_PI * i / S)) {
            ok = false;  // no axis direction
            break;
        }
        for (int32_t k = 0; k < curve.count; ++k)
            model::MatApply(&rot, &source[int64_t{k} * sourceStride], &controls[k], 1);
        // The buffer takes steps + 1 samples even for a closed profile, whose last one is then not
        // copied. Any other count is a failure.
        ok = model::TessellateCurve(&curve, points, 0, steps + 1) == steps + 1;
        for (int32_t r = 0; r < rings && ok; ++r)
            vx[int64_t{r} * S + i].position = Vec3{points[r].x, points[r].y, points[r].z};
    }
    model::MemFree(pool, controls);
    model::MemFree(pool, points);
    if (!ok) {
        model::MemFree(pool, mesh);
        ShutUp(shape, "spline curve");
        return nullptr;
    }
    mesh::Triangle* tri = mesh::Triangles(m);
    int64_t n = 0;
    for (int32_t k = 0; k < steps; ++k) {
        // Wraps only for a closed profile; an open one has steps + 1 rings, so k + 1 stays in
        // range.
        const int32_t k1 = (k + 1) % rings;
        for (int32_t a = 0; a < S; ++a) {
            const int32_t a1 = (a + 1) % S;
            // Both triangles of a quad run along the shared diagonal in opposite directions, which
            // keeps their winding equal. For S = 4, k = 0, a = 3 they are {3, 0, 7} and {4, 7, 0}.
            tri[n++] = mesh::Triangle{{k * S + a, k * S + a1, k1 * S + a}, {}};
            tri[n++] = mesh::Triangle{{k1 * S + a1, k1 * S + a, k * S + a1}, {}};
        }
    }
    Replace(list, shape, mesh, S, steps);
    return m;
}

// Tessellates the net in two passes: curve b down each column of control points into scratch, then
// curve a across those samples, one mesh row at a time. Null means the shape was not replaced: it
// is switched off, or left as it was when scratch memory is lacking.
Node* SplineShapeToMesh(ListHead* list, Node* shape, model::Pool* pool)
{
    auto* s = static_cast<model::SplineSurfaceShape*>(shape);
    model::SplineCurve a = s->curveU, b = s->curveV;
    a.points = b.points = model::At<float>(shape, model::kSplineSurfaceNetOffset);
    a.knots = s->knotsU;
    b.knots = s->knotsV;
    if (!list || !CurveUsable(a) || !CurveUsable(b) || a.stride < 1 || b.stride < 1 ||
        !PointsInside(shape, model::kSplineSurfaceNetOffset,
                      int64_t{a.count - 1} * a.stride + int64_t{b.count - 1} * b.stride)) {
        ShutUp(shape, "spline shape");
        return nullptr;
    }
    const int32_t rowsA = a.steps + (a.closed ? 0 : 1), rowsB = b.steps + (b.closed ? 0 : 1);
    const int64_t vertices = int64_t{rowsA} * rowsB, triangles = int64_t{2} * a.steps * b.steps;
    // Each of the a.count columns holds b.steps + 1 samples: 4 columns at 8 steps take 36 points,
    // with column c starting at 9 * c.
    const int64_t scratchPoints = int64_t{a.count} * (b.steps + 1);
    if (vertices + triangles > kMaxElements || scratchPoints > kMaxElements) {
        ShutUp(shape, "spline shape");
        return nullptr;
    }
    // Without a scratch block the shape stays a spline shape (never hit).
    auto* scratch = static_cast<model::Vec3*>(model::MemAlloc(pool, static_cast<uint32_t>(12 * scratchPoints)));
    auto* row = static_cast<model::Vec3*>(model::MemAlloc(pool, 12u * static_cast<uint32_t>(a.steps + 1)));
    if (!scratch || !row) {
        model::MemFree(pool, scratch);
        model::MemFree(pool, row);
        return nullptr;
    }
    model::TriangleMesh* mesh =
        model::AllocTriangleMesh(pool, static_cast<int32_t>(vertices), static_cast<int32_t>(triangles));
    bool ok = mesh != nullptr;
    for (int32_t c = 0; c < a.count && ok; ++c)
        ok = model::TessellateCurve(&b, &scratch[int64_t{c} * (b.steps + 1)], c * a.stride, b.steps + 1) ==
             b.steps + 1;
    // The samples of one row lie a whole column apart in scratch, hence the stride; the start
    // index j then picks row j.
    model::SplineCurve across = a;
    across.points = &scratch[0].x;
    across.stride = b.steps + 1;
    Node* m = mesh;
    for (int32_t j = 0; j < rowsB && ok; ++j) {
        ok = model::TessellateCurve(&across, row, j, a.steps + 1) == a.steps + 1;
        for (int32_t i = 0; i < rowsA && ok; ++i)
            mesh::Vertices(m)[int64_t{j} * rowsA + i].position = Vec3{row[i].x, row[i].y, row[i].z};
    }
    model::MemFree(pool, scratch);
    model::MemFree(pool, row);
    if (!ok) {
        model::MemFree(pool, mesh);
        ShutUp(shape, "spline shape");
        return nullptr;
    }
    F<int32_t>(m, mesh::kVertices) = static_cast<int32_t>(vertices);
    F<int32_t>(m, mesh::kTriangles) = static_cast<int32_t>(triangles);
    mesh::Triangle* tri = mesh::Triangles(m);
    int64_t n = 0;
    for (int32_t j = 0; j < b.steps; ++j) {
        const int32_t j1 = (j + 1) % rowsB;
        for (int32_t i = 0; i < a.steps; ++i) {
            const int32_t i1 = (i + 1) % rowsA;
            // With rowsA = 3, the quad at i = 0, j = 0 becomes {0, 1, 3} and {4, 3, 1}.
            tri[n++] = mesh::Triangle{{j * rowsA + i, j * rowsA + i1, j1 * rowsA + i}, {}};
            tri[n++] = mesh::Triangle{{j1 * rowsA + i1, j1 * rowsA + i, j * rowsA + i1}, {}};
        }
    }
    // Must come last, because it frees the record that s and the net pointers refer to.
    Replace(list, shape, mesh, a.steps, b.steps);
    return m;
}

}  // namespace ray
