// The paint callback of the Object editor's view and the handles of the
// current shape.
#include <algorithm>

#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/ShapePoints.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace edit {

namespace {

using model::Vec3;
using model::Wire;

// BuildHandles indexes these by handle number, so an analytic shape may have at most four handles.
const char* const kLabels[4] = {"b", "1", "2", "3"};

// Projects the world point, records its pixel and depth under group and index, and writes the
// label, if there is one, 5 pixels to the right: a handle at pixel 200 has its text at 205.
void AddHandle(views::ViewInfo* view, views::MarkList* handles, const Vec3& world, Vec3* group, int32_t index,
               const char* label)
{
    int32_t pixel[2];
    const double depth = views::ProjectPoint(view, pixel, &world.x);
    views::MarkAdd(handles, pixel, group, index, depth);
    if (label)
        views::DrawViewText(view, pixel[0] + 5, pixel[1], label, kDrawLabel);
}

// The point is its own group, hence index 0. The entry holds the address of the shape's data, not
// a copy, so it is good only while that data stays in place.
void AddPointHandle(views::ViewInfo* view, views::MarkList* handles, Vec3* p)
{
    AddHandle(view, handles, *p, p, 0, nullptr);
}

void MeshHandles(views::ViewInfo* view, views::MarkList* handles, model::TriangleMesh* mesh)
{
    // Computed in 64 bits, since 24 bytes for each of 100 million vertices is 2.4 billion, past
    // the 32-bit limit. With 1000 vertices and 2000 triangles the record must hold 72000 bytes
    // after the offset, or the mesh gets no handles.
    const int64_t need = int64_t{model::kMeshVerticesOffset} + 24 * (int64_t{mesh->vertexCount} + mesh->triangleCount);
    if (mesh->size < static_cast<int32_t>(sizeof(model::TriangleMesh)) || mesh->vertexCount < 0 ||
        mesh->triangleCount < 0 || need > mesh->size)
        return;
    // A handle for each of up to hundreds of thousands of vertices a frame:
    // projected a run at a time on every core, as AddPointHandle would one by
    // one.
    auto* vertex = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    constexpr ptrdiff_t kStride = sizeof(model::MeshVertex) / sizeof(float);
    // Each call writes only entries 0 to n - 1 of its own range and projects into a local buffer,
    // so calls share nothing they write. entries[0] belongs to vertex first, hence the different
    // indices. A range of 300 goes in runs of 128, 128 and 44.
    views::MarkAddMany(handles, mesh->vertexCount, [&](int32_t first, int32_t n, views::MarkEntry* entries) {
        for (int32_t done = 0; done < n;) {
            constexpr int32_t kRun = 128;
            float q[3 * kRun];
            const int32_t run = std::min(kRun, n - done);
            views::WorldToViewPoints(&vertex[first + done].position.x, kStride, run, q);
            for (int32_t i = 0; i < run; ++i, ++done) {
                views::MarkEntry& e = entries[done];
                int32_t pixel[2];
                views::ViewPointPixel(view, q + 3 * i, pixel);
                e.x = pixel[0], e.y = pixel[1];
                e.kind = 0;
                e.item = &vertex[first + done].position;
                e.parameter = q[3 * i + 2];
            }
        }
    });
}

Vec3* ControlPoint(const model::SplineCurve& c, int64_t index)
{
    return reinterpret_cast<Vec3*>(c.points.get()) + index;
}

void CurveHandles(views::ViewInfo* view, views::MarkList* handles, model::ShapeNode* shape)
{
    model::SplineCurve* c = views::ShapeProfileCurve(shape);
    if (!c)
        return;
    // The axis tip is stored relative to its base: base (10, 0, 0) with direction (0, 0, 100) puts
    // the tip at (10, 0, 100). Both handles name axisPoint as their group and differ by index.
    if ((shape->kind & 0xffff) == model::kShapeSplineRotation) {
        auto* r = static_cast<model::SplineRotationShape*>(shape);
        const Vec3& p = r->axisPoint;
        const Vec3& d = r->axisDirection;
        AddHandle(view, handles, p, &r->axisPoint, 0, nullptr);
        AddHandle(view, handles, {p.x + d.x, p.y + d.y, p.z + d.z}, &r->axisPoint, 1, nullptr);
    }
    for (int32_t i = 0; i < c->count; ++i)
        AddPointHandle(view, handles, ControlPoint(*c, int64_t{i} * c->stride));
}

// Both directions address the one point array of u; v gives only its count and stride. With
// strides 1 and 4, i = 2 and j = 3 reach point 14.
void NetHandles(views::ViewInfo* view, views::MarkList* handles, model::ShapeNode* shape)
{
    model::SplineCurve *u, *v;
    if (!views::ShapeSurfaceCurves(shape, &u, &v))
        return;
    for (int32_t j = 0; j < v->count; ++j)
        for (int32_t i = 0; i < u->count; ++i)
            AddPointHandle(view, handles, ControlPoint(*u, int64_t{j} * v->stride + int64_t{i} * u->stride));
}

// Both ends belong to the range, so equal bounds test for one kind. The class in the kind code
// must say shape as well, not just the low 16 bits match.
bool IsShapeKind(const model::ShapeNode* shape, int32_t first, int32_t last)
{
    const int32_t number = shape->kind & 0xffff;
    return model::KindClass(shape->kind) == model::kClassShape && number >= first && number <= last;
}

// The guide records outlive a paint, so the drawn flag can still be set from the last one.
void DrawGuide(views::ViewInfo* view, Wire* guide, int32_t code)
{
    guide->flags &= ~model::kWireDrawn;
    views::DrawObject(view, guide, code);
}

// Filled anew from the current shape at each paint; without buffers, or when the builder leaves no
// points, nothing is drawn.
void DrawControlPolygon(views::ViewInfo* view, model::ShapeNode* shape)
{
    Wire* polygon = &EditorState().guides.controlPolygon;
    if (!PrepareControlPolygon(polygon))
        return;
    if (IsShapeKind(shape, model::kShapeSplineCurve, model::kShapeSplineRotation))
        CurveControlPolygon(shape, polygon);
    else if (IsShapeKind(shape, model::kShapeSplineArea, model::kShapeSplineRing))
        NetControlPolygon(shape, polygon);
    else
        ShapeControlPolygon(shape, polygon);
    if (polygon->pointCount > 0) {
        views::ProjectWire(polygon);
        views::DrawObject(view, polygon, kDrawControlPolygon);
    }
}

} // namespace

// The order of adding must stay fixed, since a kept selection belongs to a position in the list. A
// kind that fits no branch adds no handles.
void BuildHandles(views::ViewInfo* view, views::MarkList* handles, ObjectNode*, ShapeNode* shape)
{
    views::MarkRewind(handles);
    AnalyticHandles h;
    if (GetAnalyticHandles(shape, &h)) {
        for (int32_t i = 0; i < h.count; ++i)
            AddHandle(view, handles, h.world[i], h.group, i, kLabels[i]);
    } else if (IsShapeKind(shape, model::kShapeMesh, model::kShapeMesh)) {
        MeshHandles(view, handles, static_cast<model::TriangleMesh*>(shape));
    } else if (IsShapeKind(shape, model::kShapeSplineCurve, model::kShapeSplineRotation)) {
        CurveHandles(view, handles, shape);
    } else if (IsShapeKind(shape, model::kShapeSplineArea, model::kShapeSplineRing)) {
        NetHandles(view, handles, shape);
    }
}

// Draws in layers: shapes, then guides, then the handles and the control polygon, which need a
// current shape. The wires are projected and clipped before the first one is drawn.
void PaintObjectView(views::ViewInfo* view, void* argument)
{
    const auto* a = static_cast<const ObjectViewArgument*>(argument);
    ObjectNode* object = a->object;
    ShapeNode* current = a->current;
    ObjectEditorState& st = EditorState();
    const ObjectEditorSettings& set = st.settings;
    const bool perspective = EditorViewKind() == views::kViewCamera;
    views::ProjectScene(object);
    views::ClipScene(object, &view->viewport);
    for (model::Node* n = object->shapes.first; n; n = n->next) {
        auto* shape = static_cast<ShapeNode*>(n);
        Wire* w = shape->wire;
        if (!w)
            continue;
        w->flags &= ~model::kWireDrawn;
        int32_t code = (w->flags & kShapeActive) ? kDrawActive : kDrawInactive;
        // Replaces active or inactive, so the dotted bit for protection is added only afterwards.
        // A protected current shape gets 2 with that bit here, but 0 or 1 with it in the other
        // views.
        if (perspective && shape == current)
            code = kDrawCurrent;
        if (w->flags & kShapeProtected)
            code |= views::kDrawDotted;
        views::DrawObject(view, w, code);
    }
    if (set.crossHairShown) {
        if (perspective)
            SpaceCrossHair(object->boxOrigin, object->boxSize, set.crossHair);
        else
            ViewCrossHair(set.crossHair);
        DrawGuide(view, &st.guides.crossHair, kDrawGuide);
    }
    if ((set.axisDisplay == kAxisThree || set.axisDisplay == kAxisFrame) && object->shapes.first) {
        AxisFrameWire(object->boxOrigin, object->boxSize);
        DrawGuide(view, &st.guides.axisFrame, kDrawGuide);
    }
    if (set.floorGrid && perspective) {
        FloorGridWire(object);
        DrawGuide(view, &st.guides.floorGrid, kDrawGuide);
    }
    if (set.transformGuide) {
        TransformGuideWire(&st.guides.transformGuide, set.transformType);
        DrawGuide(view, &st.guides.transformGuide, kDrawTransformGuide);
    }
    if (!current)
        return;
    // Pick Direct shows no handles; the list then keeps what an earlier paint put there.
    if (set.pickMode != kPickDirect) {
        BuildHandles(view, &st.handles, object, current);
        if (set.pickMode == kPickSingle)
            views::MarkDraw(view, &st.handles);
        else
            views::MarkDrawSel(view, &st.handles);
    }
    if (set.controlPolygon)
        DrawControlPolygon(view, current);
}

} // namespace edit
