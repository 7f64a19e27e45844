// One frame of an editor view and the helper wires it draws: the grid, the
// camera pyramid and the axis cross.
#include <cmath>
#include <cstring>

#include "views/EditorView.h"
#include "views/Wires.h"

namespace views {

namespace {

using model::ObjectNode;
using model::Wire;

// The links hold base node pointers, so both helpers downcast; the lists walked here must hold
// nothing but object nodes.
ObjectNode* Next(ObjectNode* o) { return static_cast<ObjectNode*>(o->next.get()); }
ObjectNode* FirstSub(ObjectNode* o) { return static_cast<ObjectNode*>(o->subObjects.first.get()); }
// A frame without a scene (the Object editor's) draws only the grid, the overlay and the axis cross.
ObjectNode* FirstObject(GlobalNode* scene) { return scene ? static_cast<ObjectNode*>(scene->objects.first.get()) : nullptr; }

// Recursion follows the depth of the object tree, while siblings are taken in the loop. Missing
// wires are skipped here, so f need not test for null.
template <typename F>
void ForEachWire(ObjectNode* first, F&& f)
{
    for (ObjectNode* o = first; o; o = Next(o)) {
        for (model::Node* n = o->shapes.first; n; n = n->next)
            if (Wire* w = static_cast<model::ShapeNode*>(n)->wire)
                f(w);
        if (o->wire)
            f(o->wire.get());
        ForEachWire(FirstSub(o), f);
    }
}

// Static storage of the fixed helper wires.
constexpr int32_t kCrossPoints = 20, kCrossEdges = 13, kPyramidPoints = 10;
float gCrossPoints[kCrossPoints * 3], gCrossProjected[kCrossPoints * 3];
// Index pairs into kCrossTemplate: the first three are the axis lines, the next two the strokes of
// an X, then five for a Y and three for a Z.
uint16_t gCrossEdges[kCrossEdges * 2] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 11,
                                         12, 13, 12, 12, 14, 14, 15, 17, 19, 19, 16, 16, 18};
// Four 16-bit values per edge, the two end pixels of its clipped segment.
int16_t gCrossSegments[kCrossEdges * 4];
// Both pyramid wires use these arrays, so the rectangle and the rays have to be built from the
// same ten points.
float gPyramidPoints[kPyramidPoints * 3], gPyramidProjected[kPyramidPoints * 3];
uint16_t gRectangleEdges[] = {1, 2, 2, 3, 3, 4, 4, 1};
// Point 0 is the eye; 5 is the far point on the view axis and 6 to 9 are the far corners.
uint16_t gRayEdges[] = {0, 5, 0, 6, 0, 7, 0, 8, 0, 9};
int16_t gRectangleSegments[4 * 4], gRaySegments[5 * 4];

// Offsets from the mark before scaling: arms reach 10 either way and the letters sit at 14 to 18
// beyond the positive ends.
const float kCrossTemplate[kCrossPoints][3] = {
    {10, 0, 0},  {-10, 0, 0}, {0, 10, 0},  {0, -10, 0}, {0, 0, 10},  {0, 0, -10}, {14, 0, -2},
    {18, 0, 2},  {14, 0, 2},  {18, 0, -2}, {0, 14, 2},  {0, 14, 0},  {0, 18, 0},  {0, 18, 2},
    {0, 16, -2}, {0, 14, -2}, {-2, 0, 14}, {-2, 0, 18}, {2, 0, 14},  {2, 0, 18}};

// A name goes into the layer of its object's wire, 0 when marked and 1 otherwise. It is drawn just
// when that layer was cleared in this frame, since otherwise its pixels are still there.
void DrawNames(ViewInfo* view, ObjectNode* first, int32_t cleared)
{
    for (ObjectNode* o = first; o; o = Next(o)) {
        const bool text = o->objectFlags & model::kObjectText;
        if (o->wire && (o->shapes.first || text)) {
            const model::Vec3& b = o->boxOrigin;
            const model::Vec3& s = o->boxSize;
            // Centred over the box and a tenth of its height above the top: a box from z = 0 with
            // height 10 puts the name at z = 11.
            const float p[3] = {b.x + s.x * 0.5f, b.y + s.y * 0.5f, b.z + s.z * 1.1f};
            int32_t pixel[2];
            const bool marked = o->wire->flags & model::kWireMarked;
            const int32_t layer = marked ? 0 : 1;
            if (ProjectPoint(view, pixel, p) > kMinViewDepth && (cleared & (1 << layer))) {
                char name[model::kObjectNameSize];
                // The length is bounded because the stored name may fill its field without a
                // terminator; the copy adds one.
                const size_t length = strnlen(o->name, model::kObjectNameSize - 1);
                std::memcpy(name, o->name, length);
                name[length] = 0;
                DrawViewText(view, pixel[0], pixel[1], name, layer);
            }
        }
        DrawNames(view, FirstSub(o), cleared);
    }
}

} // namespace

// Points the wire at arrays that the caller keeps owning and that must outlive it. The flags are
// assigned, not merged, so an earlier projected, clipped or drawn state is dropped and the wire
// will be projected and drawn anew.
void SetFixedWire(Wire* w, float* points, float* projected, int32_t count, uint16_t* edges, int32_t edgeCount,
                  int16_t* segments)
{
    w->points = points;
    w->projected = projected;
    w->pointCount = w->pointCapacity = count;
    w->edges = edges;
    w->sharedEdges = 1;
    w->edgeCount = edgeCount;
    w->segments = segments;
    w->flags = model::kWireEdges | model::kWirePoints;
}

// For a wire whose points have changed. The clipped segments came from the old projection, and
// DrawObject ignores a wire still flagged as drawn, so these flags go together with the projected
// one.
void ReprojectWire(Wire* w)
{
    w->flags &= ~(model::kWireProjected | model::kWireClipped | model::kWireDrawn);
    ProjectWire(w);
}

// Returns the previous flags so that a caller can restore them. Layers holding something switched
// on or off are marked stale, because DrawView otherwise keeps their old pixels.
int32_t SetViewFlags(int32_t flags)
{
    ViewState& s = GetViewState();
    const int32_t previous = s.flags;
    const int32_t changed = previous ^ flags;
    s.flags = flags;
    if (changed & kViewAxisCross)
        InvalidateAxisCross();
    // Objects and their names lie in layers 0 and 1, the grid in layer 1;
    // the pyramid and the cross are in layer 2, which every frame clears.
    if (changed & (kViewObjects | kViewNames))
        s.staleLayers |= 3;
    // Mask 2 is layer 1. Switching the grid off needs this as well, to wipe the lines already
    // drawn.
    if (changed & kViewGrid) {
        ResetGridSegments();
        s.staleLayers |= 2;
    }
    return previous;
}

void SetViewCallback(ViewCallback callback, void* argument)
{
    GetViewState().overlay = callback;
    GetViewState().overlayArgument = argument;
}

// Reserves one line per 8 display pixels in each direction: 1280 x 1024 gives 160 + 128 = 288
// segments and 576 points. On failure the grid is left empty and 0 is returned.
int AllocGridSegments(int32_t displayWidth, int32_t displayHeight)
{
    FreeGridSegments();
    ViewState& s = GetViewState();
    Wire& g = s.grid;
    const int32_t across = displayWidth > 0 ? displayWidth / 8 : 0;
    const int32_t down = displayHeight > 0 ? displayHeight / 8 : 0;
    const int32_t segments = across + down;
    if (segments <= 0 || 2 * segments > kMaxWirePoints)
        return 0;
    const uint32_t n = static_cast<uint32_t>(segments);
    // Per segment: two points of three floats (24 bytes), two 16-bit indices (4) and four 16-bit
    // pixel coordinates (8).
    g.points = static_cast<float*>(model::MemAlloc(&g.pool, n * 24));
    g.projected = static_cast<float*>(model::MemAlloc(&g.pool, n * 24));
    g.edges = static_cast<uint16_t*>(model::MemAlloc(&g.pool, n * 4));
    g.segments = static_cast<int16_t*>(model::MemAlloc(&g.pool, n * 8));
    if (!g.points || !g.projected || !g.edges || !g.segments) {
        FreeGridSegments();
        return 0;
    }
    // Edge i joins points 2i and 2i + 1 whatever the grid shows, so the indices are filled once
    // and later grids change just the counts.
    for (int32_t i = 0; i < 2 * segments; ++i)
        g.edges[i] = static_cast<uint16_t>(i);
    g.pointCapacity = 2 * segments;
    g.sharedEdges = 0;
    // From here on this flag says that the arrays exist: MakeGridSegments refuses to build without
    // it and ResetGridSegments preserves it.
    g.flags = model::kWireEdges;
    s.gridAcross = across;
    s.gridDown = down;
    return 1;
}

void FreeGridSegments()
{
    ViewState& s = GetViewState();
    model::MemFreeAll(&s.grid.pool);
    s.grid.points = s.grid.projected = nullptr;
    s.grid.edges = nullptr;
    s.grid.segments = nullptr;
    s.grid.pointCount = s.grid.pointCapacity = s.grid.edgeCount = s.grid.segmentCount = 0;
    s.grid.flags = 0;
    s.gridAcross = s.gridDown = 0;
}

// Forgets the lines but keeps the arrays and their indices, so the next MakeGridSegments builds
// afresh without allocating.
void ResetGridSegments()
{
    Wire& g = GetViewState().grid;
    g.flags &= model::kWireEdges;
    g.pointCount = g.edgeCount = g.segmentCount = 0;
}

// Returns 1 when the grid has points, at once if they were made earlier; a changed window or step
// therefore needs ResetGridSegments first. The camera view is turned away before its kind could
// index kAxes.
int MakeGridSegments()
{
    ViewState& s = GetViewState();
    Wire& g = s.grid;
    if (g.flags & model::kWirePoints)
        return 1;
    const ViewWindow* w = s.current;
    if (!(s.flags & kViewGrid) || !w || w->kind == kViewCamera || !(g.flags & model::kWireEdges))
        return 0;
    static const int kAxes[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};  // across, up, depth
    const int* axis = kAxes[w->kind];
    const double step = GridStep();
    double first[2], count[2];
    for (int i = 0; i < 2; ++i) {
        // The first multiple of the step inside the window. With origin -13, size 42 and step 5
        // the lines start at -10 and number 9, ending at 30; that last one is past the edge at 29
        // and is left to clipping.
        first[i] = std::ceil(w->origin[axis[i]] / step) * step;
        count[i] = std::trunc(w->size[axis[i]] / step + 1);
    }
    // More segments than the capacity would lie closer than 8 pixels.
    if (!(count[0] <= s.gridAcross) || !(count[1] <= s.gridDown))
        return 0;
    // The lines lie halfway through the window's depth.
    const double depth = w->origin[axis[2]] + w->size[axis[2]] / 2.0;
    int32_t n = 0;
    // Pass 0 makes the lines spaced across and running up, pass 1 the reverse. Points are stored
    // in pairs, as the fixed edge indices expect.
    for (int i = 0; i < 2; ++i) {
        const int along = axis[1 - i];
        for (int32_t k = 0; k < static_cast<int32_t>(count[i]); ++k) {
            for (int end = 0; end < 2; ++end) {
                float* p = g.points + 3 * n++;
                p[axis[i]] = static_cast<float>(first[i] + k * step);
                p[along] = w->origin[along] + (end ? w->size[along] : 0);
                p[axis[2]] = static_cast<float>(depth);
            }
        }
    }
    g.pointCount = n;
    g.edgeCount = n / 2;
    g.flags |= model::kWirePoints;
    ReprojectWire(&g);
    return 1;
}

void InvalidateAxisCross() { GetViewState().axisBuilt = false; }

// Needs a scene. The rectangle lies around the view point, and f is twice as far from the eye, so
// corners at twice right and up fall on the rays through the rectangle's corners. With the eye at
// 0 and the view point at y = 10, f is at y = 20.
void MakeCameraPyramid(const GlobalNode* scene)
{
    ViewState& s = GetViewState();
    const model::Vec3 e = scene->eye, v = scene->viewPoint, r = scene->cameraRight, u = scene->cameraUp;
    const model::Vec3 f = {e.x + 2 * (v.x - e.x), e.y + 2 * (v.y - e.y), e.z + 2 * (v.z - e.z)};
    auto at = [](model::Vec3 c, double a, model::Vec3 p, double b, model::Vec3 q) {
        return model::Vec3{static_cast<float>(c.x + a * p.x + b * q.x), static_cast<float>(c.y + a * p.y + b * q.y),
                           static_cast<float>(c.z + a * p.z + b * q.z)};
    };
    const model::Vec3 points[kPyramidPoints] = {e,
                                                at(v, 1, r, 1, u),
                                                at(v, -1, r, 1, u),
                                                at(v, -1, r, -1, u),
                                                at(v, 1, r, -1, u),
                                                f,
                                                at(f, 2, r, 2, u),
                                                at(f, -2, r, -2, u),
                                                at(f, -2, r, 2, u),
                                                at(f, 2, r, -2, u)};
    for (int32_t i = 0; i < kPyramidPoints; ++i)
        gPyramidPoints[3 * i] = points[i].x, gPyramidPoints[3 * i + 1] = points[i].y,
                           gPyramidPoints[3 * i + 2] = points[i].z;
    // Two wires over the same points, because DrawView draws the rectangle solid and the rays
    // dotted.
    SetFixedWire(&s.pyramidRectangle, gPyramidPoints, gPyramidProjected, kPyramidPoints, gRectangleEdges, 4,
                 gRectangleSegments);
    SetFixedWire(&s.pyramidRays, gPyramidPoints, gPyramidProjected, kPyramidPoints, gRayEdges, 5, gRaySegments);
    ReprojectWire(&s.pyramidRectangle);
    ReprojectWire(&s.pyramidRays);
}

// Position and scale are kept until InvalidateAxisCross is called, so moving the mark has no
// effect before that. Without a mark nothing is built.
void MakeAxisCross()
{
    ViewState& s = GetViewState();
    if (!s.positionMark)
        return;
    const float p[3] = {s.positionMark->x, s.positionMark->y, s.positionMark->z};
    if (!s.axisBuilt) {
        float q[3];
        const int front = WorldToView(p, q);
        const bool camera = CurrentViewTransform().kind == kViewCamera;
        // A mark on or before the viewer's side of an axis view gets the
        // plain scale instead of dividing by its depth.
        if (!front || (!camera && !(q[2] > kMinViewDepth)))
            s.axisScale = 1;
        else
            s.axisScale = camera ? 2.0 * q[2] : 5.0 / q[2];
        // In a camera view the size grows with depth: depth 4 gives scale 8 and arms of 80 units.
        for (int32_t i = 0; i < kCrossPoints; ++i)
            for (int a = 0; a < 3; ++a)
                gCrossPoints[3 * i + a] = static_cast<float>(p[a] + s.axisScale * kCrossTemplate[i][a]);
        SetFixedWire(&s.axisCross, gCrossPoints, gCrossProjected, kCrossPoints, gCrossEdges, kCrossEdges,
                     gCrossSegments);
        s.axisBuilt = true;
    }
    // A rebuilt cross lacks the flag because SetFixedWire assigned new ones; a kept cross is
    // projected again once its flag has been dropped.
    if (!(s.axisCross.flags & model::kWireProjected))
        ProjectWire(&s.axisCross);
}

// Redraws just the layers that need it: the set is collected in cleared, bit n for layer n, then
// wiped, and everything belonging to those layers is drawn again before the result is shown.
void DrawView(ViewInfo* view, GlobalNode* scene)
{
    ViewState& s = GetViewState();
    ObjectNode* objects = FirstObject(scene);
    if (view->resized) {
        // New, empty layers of another size: every wire is clipped and drawn again.
        view->resized = 0;
        s.staleLayers = 7;
        ForEachWire(objects, [](Wire* w) { w->flags &= ~model::kWireClipped; });
        ResetGridSegments();
        InvalidateAxisCross();
    }
    int32_t cleared = 7;
    if (s.flags & kViewObjects) {
        // Layer 2 and the stale layers, plus the layer of each wire not yet drawn. If a single
        // marked wire changed, the mask is 4 | 1 = 5 and layer 1 keeps its pixels.
        cleared = 4 | s.staleLayers;
        ForEachWire(objects, [&](Wire* w) {
            if (!(w->flags & model::kWireDrawn))
                cleared |= (w->flags & model::kWireMarked) ? 1 : 2;
        });
        // The grid shares layer 1 with the unmarked wires, so redrawing it means clearing them
        // too.
        if ((s.flags & kViewGrid) && !(s.grid.flags & model::kWireDrawn))
            cleared |= 2;
        // Every wire of a cleared layer is drawn again, also the unchanged ones.
        ForEachWire(objects, [&](Wire* w) {
            if (cleared & ((w->flags & model::kWireMarked) ? 1 : 2))
                w->flags &= ~model::kWireDrawn;
        });
        // Each step works on the result of the one before, and the drawing below takes the clipped
        // segments.
        MakeWireEdges(objects);
        MakeWirePoints(objects);
        ProjectScene(objects);
        ClipScene(objects, &view->viewport);
        ClearView(view, cleared);
        // Code 0 lets DrawHierarchy choose the layer by mark. Wires in layers left alone still
        // carry the drawn flag and are skipped.
        DrawHierarchy(view, objects, 0);
        if (s.flags & kViewNames)
            DrawNames(view, objects, cleared);
    } else {
        // The wires keep their drawn flags here; when objects are switched on again, SetViewFlags
        // marks layers 0 and 1 stale, which brings them back.
        ClearView(view, 7);
    }
    s.staleLayers = 0;
    if (cleared & 2) {
        s.grid.flags &= ~model::kWireDrawn;
        if (MakeGridSegments())
            DrawObject(view, &s.grid, kDrawDotted | 1);
    }
    // Layer 2 is wiped in each frame, so what the overlay draws there vanishes by itself; in
    // layers 0 and 1 it would stay until they are cleared.
    if (s.overlay)
        s.overlay(view, s.overlayArgument);
    if ((s.flags & kViewPyramid) && s.index != 3) {
        MakeCameraPyramid(scene);
        DrawObject(view, &s.pyramidRectangle, 2);
        DrawObject(view, &s.pyramidRays, kDrawDotted | 2);
    }
    if (s.flags & kViewAxisCross) {
        MakeAxisCross();
        // The cross keeps its flags between frames while its layer was just wiped, so DrawObject
        // would otherwise skip it.
        s.axisCross.flags &= ~model::kWireDrawn;
        if (s.positionMark)
            DrawObject(view, &s.axisCross, 2);
    }
    ShowView(view);
}

} // namespace views
