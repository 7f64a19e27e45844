// The dispatch on the shape kind and the tessellators of the flat and
// table-driven kinds: area, box, triangle mesh and spline grid.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "convert/Tessellate.h"
#include "model/Spline.h"
#include "views/Wires.h"

namespace convert {
namespace {

using model::Vec3;

double Length(const Vec3& a)
{
    return std::sqrt(double{a.x} * a.x + double{a.y} * a.y + double{a.z} * a.z);
}

// 2 points, one more for each threshold the length exceeds: 2 .. 9.
int32_t AreaPoints(double length)
{
    // A length of 120 exceeds 20, 50 and 100 and gives 5 points. The seven thresholds cap the
    // result at 9, which the fixed grid in PolyArea relies on.
    int32_t n = 2;
    for (double t : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0})
        n += length > t ? 1 : 0;
    return n;
}

}  // namespace

// Covers the cut-out's extent of the plane with a grid of points, finer along longer sides, and
// joins neighbours with quads. Vertices are shared by position and quads without area are dropped,
// so an extent of zero width succeeds without adding a face.
int PolyArea(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    const auto* s = static_cast<model::FlatShape*>(shape);
    float e[4];
    views::CutoutExtent(&shape->conditions, e);
    const double umin = e[0], vmin = e[1], du = double{e[2]} - e[0], dv = double{e[3]} - e[1];
    const int32_t nu = AreaPoints(Length(s->direction1) * du), nv = AreaPoints(Length(s->direction2) * dv);
    TessVertex* grid[9][9];
    for (int32_t j = 0; j < nv; ++j)
        for (int32_t i = 0; i < nu; ++i) {
            // There are at least 2 points each way, so neither divisor is 0. With umin 0, du 1 and
            // 5 points, u runs through 0, 0.25, 0.5, 0.75 and 1.
            const double u = umin + i * du / (nu - 1), v = vmin + j * dv / (nv - 1);
            const Vec3 &p = s->base, &a = s->direction1, &b = s->direction2;
            const float point[3] = {static_cast<float>(p.x + u * a.x + v * b.x),
                                    static_cast<float>(p.y + u * a.y + v * b.y),
                                    static_cast<float>(p.z + u * a.z + v * b.z)};
            TessVertex* vertex = grid[j][i] = VertexAddHashed(vertices, point);
            if (!vertex)
                return 0;
            // An empty extent has no texture span: its coordinates stay 0.
            VertexSetUV(vertex, du != 0 ? (u - umin) / du : 0, dv != 0 ? (v - vmin) / dv : 0);
        }
    for (int32_t j = 0; j + 1 < nv; ++j)
        for (int32_t i = 0; i + 1 < nu; ++i)
            if (FaceAddQuadValid(faces, grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]) < 0)
                return 0;
    return 1;
}

int PolyBox(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    // The bits of a corner number say which directions are added to the base: 1 for direction 1, 2
    // for direction 2, 4 for direction 3. Corner 5 is base + direction1 + direction3. Neighbours
    // in a row differ in one bit, so each row runs around its side and never crosses it.
    static const int kSides[6][4] = {{3, 2, 0, 1}, {0, 1, 5, 4}, {1, 3, 7, 5},
                                     {3, 2, 6, 7}, {2, 0, 4, 6}, {4, 5, 7, 6}};
    const auto* s = static_cast<model::SolidShape*>(shape);
    for (const auto& side : kSides) {
        TessVertex* v[4];
        for (int c = 0; c < 4; ++c) {
            const int k = side[c];
            const Vec3 d[3] = {k & 1 ? s->direction1 : Vec3{}, k & 2 ? s->direction2 : Vec3{},
                               k & 4 ? s->direction3 : Vec3{}};
            const float point[3] = {s->base.x + d[0].x + d[1].x + d[2].x, s->base.y + d[0].y + d[1].y + d[2].y,
                                    s->base.z + d[0].z + d[1].z + d[2].z};
            // VertexAdd does not share, so the six sides make 24 vertices from 8 corners and no
            // side overwrites the texture coordinates of another.
            if (!(v[c] = VertexAdd(vertices, point, 0)))
                return 0;
            VertexSetUV(v[c], k & 1, (k >> 1) & 1);
        }
        if (FaceAddQuadValid(faces, v[0], v[1], v[2], v[3]) < 0)
            return 0;
    }
    return 1;
}

int PolyTriangles(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    auto* mesh = static_cast<model::TriangleMesh*>(shape);
    const int64_t vc = mesh->vertexCount, tc = mesh->triangleCount;
    // Counts that do not fit the record give nothing to draw.
    if (vc < 0 || tc < 0 || int64_t{model::kMeshVerticesOffset} + 24 * (vc + tc) > shape->size)
        return 1;
    const auto* meshVertices = model::At<model::MeshVertex>(shape, model::kMeshVerticesOffset);
    // The triangles start right behind the last vertex, so their place depends on the vertex count
    // checked above.
    const auto* triangles = reinterpret_cast<const model::MeshTriangle*>(meshVertices + vc);
    model::Pool* scratch = TessScratchPool();
    // One pointer for each mesh vertex turns the indices of the triangles into table vertices. The
    // extra entry keeps the size above zero for a mesh without vertices.
    auto** index = static_cast<TessVertex**>(model::MemAlloc(scratch, static_cast<uint32_t>(8 * vc + 8)));
    if (!index)
        return 0;
    int ok = 1;
    for (int64_t i = 0; i < vc && ok; ++i)
        ok = (index[i] = VertexAdd(vertices, &meshVertices[i].position.x, 0)) != nullptr;
    // A mesh made from a grid has two triangles per cell, and its vertex count tells which
    // directions are closed. With 4 columns and 3 rows (24 triangles), 20 vertices mean an open
    // grid of 5 by 4, 16 one that closes across the columns, and 12 one closed both ways. For
    // other counts ni and nj stay 0 and no texture coordinates are set.
    const int64_t columns = mesh->gridColumns, rows = mesh->gridRows;
    if (ok && columns > 0 && rows > 0 && columns * rows * 2 == tc) {
        int64_t ni = 0, nj = 0;
        if ((rows + 1) * (columns + 1) == vc)
            ni = columns + 1, nj = rows + 1;
        else if ((rows + 1) * columns == vc)
            ni = columns, nj = rows + 1;
        else if (rows * columns == vc)
            ni = columns, nj = rows;
        for (int64_t j = 0, k = 0; j < nj; ++j)
            for (int64_t i = 0; i < ni; ++i, ++k)
                VertexSetUV(index[k], static_cast<double>(i) / columns, static_cast<double>(j) / rows);
    }
    for (int64_t t = 0; t < tc && ok; ++t) {
        const int32_t* c = triangles[t].vertex;
        // Indices from files are checked: a triangle outside the vertex table is left out.
        if (c[0] < 0 || c[0] >= vc || c[1] < 0 || c[1] >= vc || c[2] < 0 || c[2] >= vc)
            continue;
        // A triangle without area gives 0 and is passed over; only a failed allocation ends the
        // loop.
        ok = FaceAddTriValid(faces, index[c[0]], index[c[1]], index[c[2]]) >= 0;
    }
    // The failures above clear ok instead of returning, so the array is freed on every way out of
    // the loops.
    model::MemFree(scratch, index);
    return ok;
}

int PolySplineGrid(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    auto* s = static_cast<model::SplineSurfaceShape*>(shape);
    const model::SplineCurve &first = s->curveU, &second = s->curveV;
    // The whole net of indices must lie inside the record.
    const int64_t netPoints = (static_cast<int64_t>(shape->size) - model::kSplineSurfaceNetOffset) / 12;
    // The counts are tested first, so the largest index is never negative, and a record too short
    // for one point is refused as well. With 4 points at stride 1 and 3 at stride 4 the largest
    // index is 2 * 4 + 3 * 1 = 11, so the record must hold at least 12 points.
    if (first.count < 1 || second.count < 1 || first.stride < 0 || second.stride < 0 ||
        int64_t{second.count - 1} * second.stride + int64_t{first.count - 1} * first.stride >= netPoints)
        return 1;
    const auto* net = model::At<Vec3>(shape, model::kSplineSurfaceNetOffset);
    // The second direction is the outer loop, so the vertices go in row by row with first.count in
    // each row. The grid face holds no corners, and its readers depend on this order.
    for (int64_t i = 0; i < second.count; ++i)
        for (int64_t j = 0; j < first.count; ++j)
            if (!VertexAdd(vertices, &net[i * second.stride + j * first.stride].x, 0))
                return 0;
    // A closed direction is only flagged; its first points are not added again at the end.
    const int32_t wrap = (second.closed ? kGridClosed2 : 0) | (first.closed ? kGridClosed1 : 0);
    return FaceAddGrid(faces, first.count, second.count, first.degree, second.degree, first.steps, second.steps,
                       wrap) >= 0;
}

// The tessellators cast the shape to their record type without a check, so the kind chosen here is
// what vouches for the layout. Box, triangle mesh and spline grid add unshared vertices and the
// other kinds shared ones. As a table holds one way of adding only, shapes of the two groups must
// not go into the same table.
int PolyShape(VertexTable* vertices, FaceList* faces, ShapeNode* shape)
{
    switch (static_cast<uint32_t>(shape->kind)) {
    case 0x50000001: return PolyArea(vertices, faces, shape);
    case 0x50000002:
    case 0x50500002: return PolySphere(vertices, faces, shape);
    case 0x50000003: return PolyCylinder(vertices, faces, shape);
    case 0x50000004: return PolyCone(vertices, faces, shape);
    case 0x50000005: return PolyEllipsoid(vertices, faces, shape);
    case 0x50000006:
    case 0x50500006: return PolyBox(vertices, faces, shape);
    case 0x50000007:
    case 0x50500007: return PolyTorus(vertices, faces, shape);
    case 0x50000008: return PolyTriangles(vertices, faces, shape);
    case 0x5000000a: return PolyDisk(vertices, faces, shape);
    case 0x5000000d:
    case 0x5000000e:
    case 0x5000000f: return PolySplineGrid(vertices, faces, shape);
    default:
        // The kind is printed as two 16-bit halves, so 0x50000010 reads 5000:0010. Returning 1
        // lets the caller go on, since 0 stands for lack of memory.
        ConvPrintf(" WARNING: unknown shape %04lx:%04lx!\n", static_cast<unsigned long>(static_cast<uint32_t>(shape->kind) >> 16),
                   static_cast<unsigned long>(static_cast<uint32_t>(shape->kind) & 0xffff));
        return 1;
    }
}

}  // namespace convert
