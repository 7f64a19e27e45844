// Points and edges of triangle meshes and spline shapes. Their counts come
// from the records, so each is checked against the record's size before it
// sizes an array or indexes the record.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/RecordOps.h"
#include "model/Spline.h"
#include "views/WireInternal.h"

namespace views {

namespace {

using model::SplineCurve;
using model::SplineRotationShape;
using model::SplineSurfaceShape;
using model::TriangleMesh;

struct MeshView {
    int32_t vertices = 0;  // usable vertices (at most kMaxWirePoints)
    int32_t triangles = 0;
    model::MeshVertex* vertex = nullptr;
    model::MeshTriangle* triangle = nullptr;
};

MeshView TakeMesh(ShapeNode* shape)
{
    auto* m = static_cast<TriangleMesh*>(shape);
    MeshView v;
    const int64_t need = int64_t{model::kMeshVerticesOffset} + 24 * (int64_t{m->vertexCount} + m->triangleCount);
    if (m->vertexCount < 0 || m->triangleCount < 0 || need > m->size)
        return v;
    v.vertices = m->vertexCount < kMaxWirePoints ? m->vertexCount : kMaxWirePoints;
    v.triangles = m->triangleCount;
    v.vertex = model::At<model::MeshVertex>(m, model::kMeshVerticesOffset);
    v.triangle = model::At<model::MeshTriangle>(m, model::kMeshVerticesOffset + 24u * m->vertexCount);
    return v;
}

// Curve headers re-based onto the record and checked: usable for
// evaluation, knots inside the record's 65, every control point inside the
// record's point area, and a step count that a wire can index.
bool CurveFits(const SplineCurve& c, int64_t recordPoints, int64_t otherSpan)
{
    return model::SplineValid(&c) && c.knotCapacity <= model::kSplineKnotCapacity && c.steps >= 0 &&
           c.steps < kMaxWirePoints && int64_t{c.count - 1} * c.stride + otherSpan < recordPoints;
}

SplineCurve* TakeProfile(ShapeNode* shape)
{
    auto* s = static_cast<SplineRotationShape*>(shape);
    model::RebaseSplineRotation(s);
    const int64_t points = (int64_t{s->size} - model::kSplineRotationPointsOffset) / 12;
    return CurveFits(s->profile, points, 0) ? &s->profile : nullptr;
}

bool TakeSurface(ShapeNode* shape, SplineCurve** u, SplineCurve** v)
{
    auto* s = static_cast<SplineSurfaceShape*>(shape);
    model::RebaseSplineSurface(s);
    const int64_t points = (int64_t{s->size} - model::kSplineSurfaceNetOffset) / 12;
    *u = &s->curveU, *v = &s->curveV;
    // The highest point index is the sum of both directions' spans.
    return model::SplineValid(&s->curveU) && model::SplineValid(&s->curveV) &&
           CurveFits(s->curveU, points, int64_t{s->curveV.count - 1} * s->curveV.stride) &&
           CurveFits(s->curveV, points, int64_t{s->curveU.count - 1} * s->curveU.stride);
}

int64_t SurfacePoints(const SplineCurve& u, const SplineCurve& v)
{
    return int64_t{v.count} * (u.steps + 1) + int64_t{u.count} * (v.steps + 1);
}

// The generated count, or at least the kind's table size; 0 when it cannot
// be indexed by a wire.
int32_t AtLeast(int64_t table, int64_t actual)
{
    const int64_t n = actual > table ? actual : table;
    return actual > kMaxWirePoints ? 0 : static_cast<int32_t>(n);
}

void MeshEdges(ShapeNode* shape, EdgeSink* sink)
{
    const MeshView m = TakeMesh(shape);
    // Triangles with a corner beyond the usable vertices are left out. Corners
    // below the sink's point limit as well need no test per edge; the edges of
    // a triangle reaching past the limit (a wire sized for fewer vertices) are
    // tested one by one.
    const auto vertices = static_cast<uint32_t>(m.vertices);
    const auto limit = std::min(vertices, static_cast<uint32_t>(sink->PointLimit()));
    // A local sink keeps its counters in registers (the edge stores might alias them).
    EdgeSink local = *sink;
    for (int32_t t = 0; t < m.triangles; ++t) {
        const int32_t* v = m.triangle[t].vertex;
        const auto a = static_cast<uint32_t>(v[0]), b = static_cast<uint32_t>(v[1]), c = static_cast<uint32_t>(v[2]);
        if (a < limit && b < limit && c < limit)
            local.AddTriangle(static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c));
        else if (a < vertices && b < vertices && c < vertices)
            local.Add(v[0], v[1]), local.Add(v[1], v[2]), local.Add(v[2], v[0]);
    }
    *sink = local;
}

void CurveEdges(ShapeNode* shape, EdgeSink* sink)
{
    if (const SplineCurve* c = TakeProfile(shape))
        PolylineEdges(sink, 0, c->steps, c->closed != 0);
}

void RotationEdges(ShapeNode* shape, EdgeSink* sink)
{
    const SplineCurve* c = TakeProfile(shape);
    if (!c)
        return;
    const int32_t n = WireResolution(), steps = c->steps, per = steps + 1;
    for (int32_t i = 0; i < n; ++i)
        PolylineEdges(sink, i * per, steps, c->closed != 0);
    const int32_t k = steps < n ? steps : n;
    if (k == 0)
        return;
    const int32_t crossings = k + (c->closed ? 0 : 1);
    for (int32_t j = 0; j < crossings; ++j) {
        const int32_t p = static_cast<int32_t>(int64_t{j} * steps / k);
        for (int32_t i = 0; i < n; ++i)
            sink->Add(i * per + p, ((i + 1) % n) * per + p);
    }
}

void SurfaceEdges(ShapeNode* shape, EdgeSink* sink)
{
    SplineCurve *u, *v;
    if (!TakeSurface(shape, &u, &v))
        return;
    int32_t base = 0;
    for (int32_t j = 0; j < v->count; ++j, base += u->steps + 1)
        PolylineEdges(sink, base, u->steps, u->closed != 0);
    for (int32_t i = 0; i < u->count; ++i, base += v->steps + 1)
        PolylineEdges(sink, base, v->steps, v->closed != 0);
}

// Appends one tessellated curve to the wire's points; false when it does not fit.
bool AppendCurve(Wire* wire, int32_t* count, const SplineCurve* c, int32_t column)
{
    auto* out = reinterpret_cast<model::Vec3*>(wire->points + 3 * *count);
    const int32_t written = model::TessellateCurve(c, out, column, wire->pointCapacity - *count);
    *count += written;
    return written > 0;
}

void RotationPoints(ShapeNode* shape, const SplineCurve* c, int32_t* count)
{
    Wire* wire = shape->wire;
    const int32_t n = WireResolution(), per = c->steps + 1;
    if (int64_t{n} * per > wire->pointCapacity || !AppendCurve(wire, count, c, 0))
        return;
    auto* s = static_cast<SplineRotationShape*>(shape);
    const model::Axis axis = {s->axisPoint, s->axisDirection};
    auto* p = reinterpret_cast<model::Vec3*>(wire->points);
    for (int32_t i = 1; i < n; ++i) {
        model::Mat4 m;
        const bool turned = model::MatRotateAxis(nullptr, &m, axis, 2 * std::numbers::pi * i / n) != nullptr;
        for (int32_t t = 0; t < per; ++t)
            p[i * per + t] = turned ? *model::MatApply(&m, &p[t], &p[i * per + t], 1) : p[t];
    }
    *count = n * per;
}

} // namespace

SplineCurve* ShapeProfileCurve(ShapeNode* shape) { return TakeProfile(shape); }

bool ShapeSurfaceCurves(ShapeNode* shape, SplineCurve** u, SplineCurve** v) { return TakeSurface(shape, u, v); }

int32_t NetPointCount(ShapeNode* shape, int32_t number)
{
    const int32_t n = WireResolution();
    switch (number) {
    case model::kShapeMesh: return TakeMesh(shape).vertices;
    case model::kShapeSplineCurve: {
        const SplineCurve* c = TakeProfile(shape);
        return c ? AtLeast(65, int64_t{c->steps} + 1) : 0;
    }
    case model::kShapeSplineRotation: {
        const SplineCurve* c = TakeProfile(shape);
        return c ? AtLeast(65 * n, (int64_t{c->steps} + 1) * n) : 0;
    }
    default: {
        SplineCurve *u, *v;
        return TakeSurface(shape, &u, &v) ? AtLeast(4160, SurfacePoints(*u, *v)) : 0;
    }
    }
}

void NetEdges(ShapeNode* shape, int32_t number)
{
    switch (number) {
    case model::kShapeMesh: BuildOwnedEdges(shape, MeshEdges, 3 * int64_t{TakeMesh(shape).triangles}); break;
    case model::kShapeSplineCurve: BuildOwnedEdges(shape, CurveEdges); break;
    case model::kShapeSplineRotation: BuildOwnedEdges(shape, RotationEdges); break;
    default: BuildOwnedEdges(shape, SurfaceEdges); break;
    }
}

void NetPoints(ShapeNode* shape, int32_t number)
{
    Wire* wire = shape->wire;
    int32_t count = 0, columns = 0, rows = 0;
    if (number == model::kShapeMesh) {
        const MeshView m = TakeMesh(shape);
        PointSink out(wire);
        out.AddPositions(m.vertex, m.vertices);
        auto* mesh = static_cast<TriangleMesh*>(shape);
        out.Finish(mesh->gridColumns, mesh->gridRows);
        return;
    }
    if (number == model::kShapeSplineCurve || number == model::kShapeSplineRotation) {
        if (const SplineCurve* c = TakeProfile(shape)) {
            if (number == model::kShapeSplineCurve)
                AppendCurve(wire, &count, c, 0);
            else
                RotationPoints(shape, c, &count);
            columns = number == model::kShapeSplineCurve ? c->steps : c->steps + 1;
            rows = number == model::kShapeSplineCurve ? 1 : WireResolution();
        }
    } else {
        SplineCurve *u, *v;
        if (TakeSurface(shape, &u, &v) && SurfacePoints(*u, *v) <= wire->pointCapacity) {
            bool ok = true;
            for (int32_t j = 0; j < v->count && ok; ++j)
                ok = AppendCurve(wire, &count, u, j * v->stride);
            for (int32_t i = 0; i < u->count && ok; ++i)
                ok = AppendCurve(wire, &count, v, i * u->stride);
            columns = u->count, rows = v->count;
        }
    }
    wire->pointCount = count;
    wire->columns = columns;
    wire->rows = rows;
    wire->flags |= model::kWirePoints;
}

} // namespace views
