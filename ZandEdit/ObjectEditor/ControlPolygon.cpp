// The current shape's control polygon: lines from the base point of an
// analytic shape, or the control points of a spline curve or net in order.
// Spline points are drawn where they lie in the record, never copied.
#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/ShapePoints.h"
#include "views/Wires.h"

namespace edit {

namespace {

using model::SplineCurve;
using model::Wire;

float gOwnPoints[4 * 3];  // the analytic kinds' points

// Adds edge (a, b) when there is room; the callers count first, so this
// only guards the buffer.
void AddEdge(Wire* w, int64_t a, int64_t b)
{
    if (w->edgeCount >= kControlPolygonEdges)
        return;
    w->edges[2 * w->edgeCount] = static_cast<uint16_t>(a);
    w->edges[2 * w->edgeCount + 1] = static_cast<uint16_t>(b);
    ++w->edgeCount;
}

// count points stride apart from first, closed back to first when asked.
void AddLine(Wire* w, int64_t first, int32_t count, int32_t stride, bool closed)
{
    for (int32_t j = 1; j < count; ++j)
        AddEdge(w, first + int64_t{j - 1} * stride, first + int64_t{j} * stride);
    if (closed && count > 1)
        AddEdge(w, first + int64_t{count - 1} * stride, first);
}

int64_t LineEdges(const SplineCurve& c) { return c.count - 1 + (c.closed && c.count > 1 ? 1 : 0); }

void UsePoints(Wire* w, float* points, int64_t count)
{
    w->points = points;
    w->pointCount = w->pointCapacity = static_cast<int32_t>(count);
    w->flags = model::kWireEdges | model::kWirePoints;
}

} // namespace

int PrepareControlPolygon(Wire* record)
{
    if (!record->edges) {
        record->edges = static_cast<uint16_t*>(
            model::MemAlloc(&record->pool, kControlPolygonEdges * 2 * sizeof(uint16_t)));
        record->projected =
            static_cast<float*>(model::MemAlloc(&record->pool, kControlPolygonPoints * 3 * sizeof(float)));
        record->segments =
            static_cast<int16_t*>(model::MemAlloc(&record->pool, kControlPolygonEdges * 4 * sizeof(int16_t)));
        record->sharedEdges = 1;  // the record's own block, never a wire generator's
        if (!record->edges || !record->projected || !record->segments) {
            FreeControlPolygon(record);
            return 0;
        }
    }
    record->points = gOwnPoints;
    record->pointCount = record->edgeCount = record->segmentCount = record->flags = 0;
    record->pointCapacity = 4;
    return 1;
}

void ShapeControlPolygon(model::ShapeNode* shape, Wire* record)
{
    AnalyticHandles h;
    if (!GetAnalyticHandles(shape, &h) || !h.controlPolygon)
        return;
    for (int32_t i = 0; i < h.count; ++i)
        gOwnPoints[3 * i] = h.world[i].x, gOwnPoints[3 * i + 1] = h.world[i].y, gOwnPoints[3 * i + 2] = h.world[i].z;
    UsePoints(record, gOwnPoints, h.count);
    for (int32_t i = 1; i < h.count; ++i)
        AddEdge(record, 0, i);
}

void CurveControlPolygon(model::ShapeNode* shape, Wire* record)
{
    SplineCurve* c = views::ShapeProfileCurve(shape);
    if (!c)
        return;
    const int64_t points = int64_t{c->count - 1} * c->stride + 1;
    if (points > kControlPolygonPoints || LineEdges(*c) > kControlPolygonEdges)
        return;
    UsePoints(record, c->points.get(), points);
    AddLine(record, 0, c->count, c->stride, c->closed != 0);
}

void NetControlPolygon(model::ShapeNode* shape, Wire* record)
{
    SplineCurve *u, *v;
    if (!views::ShapeSurfaceCurves(shape, &u, &v))
        return;
    // The net's own extent: its counts and row lengths, whatever its capacity.
    const int64_t points = int64_t{u->count - 1} * u->stride + int64_t{v->count - 1} * v->stride + 1;
    const int64_t edges = int64_t{v->count} * LineEdges(*u) + int64_t{u->count} * LineEdges(*v);
    if (points > kControlPolygonPoints || edges > kControlPolygonEdges)
        return;
    UsePoints(record, u->points.get(), points);
    for (int32_t i = 0; i < v->count; ++i)
        AddLine(record, int64_t{i} * v->stride, u->count, u->stride, u->closed != 0);
    for (int32_t j = 0; j < u->count; ++j)
        AddLine(record, int64_t{j} * u->stride, v->count, v->stride, v->closed != 0);
}

void FreeControlPolygon(Wire* record)
{
    model::MemFreeAll(&record->pool);
    record->points = record->projected = nullptr;
    record->edges = nullptr;
    record->segments = nullptr;
    record->pointCount = record->edgeCount = record->segmentCount = record->flags = record->pointCapacity = 0;
}

} // namespace edit
