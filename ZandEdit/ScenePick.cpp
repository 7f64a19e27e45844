// Selecting objects in the Scene editor: by a ray through a clicked pixel, or
// by a band over the objects' drawn wires.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ZandEdit/EditorViews.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "ZandRay/Hierarchy.h"
#include "ZandRay/Prepare.h"
#include "ZandRay/Trace.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"

namespace edit {

using model::ObjectNode;

namespace {

// Turns a click or a band in a view into a list of objects, then marks or unmarks those objects
// together with their shapes. A click becomes a ray in world space that is tested against the
// objects, while a band is compared with the clipped wire segments in pixels. PickObjects chooses
// between the two, updates the wire flags, and redraws. Rectangle edges count as inside.
bool Inside(int32_t x, int32_t y, const int32_t lo[2], const int32_t hi[2])
{
    return x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1];
}

// An end point of one of the wire's clipped segments inside the rectangle.
bool WireInRect(const model::Wire* w, const int32_t lo[2], const int32_t hi[2])
{
    if (!w || !(w->flags & model::kWireClipped) || !w->segments)
        return false;
    for (int32_t i = 0; i < w->segmentCount; ++i) {
        // Each segment is four 16-bit numbers, x and y of both ends. With a band from (10,10) to
        // (50,50), a segment from (0,30) to (60,30) crosses it but doesn't count, as neither end
        // is inside.
        const int16_t* s = w->segments + 4 * i;
        if (Inside(s[0], s[1], lo, hi) || Inside(s[2], s[3], lo, hi))
            return true;
    }
    return false;
}

// An object is hit through its own wire or that of any of its shapes, and is listed once.
// Sub-objects are tested on their own, whether or not the parent was hit.
void CollectInRect(ObjectNode* first, const int32_t lo[2], const int32_t hi[2], std::vector<ObjectNode*>* out)
{
    for (ObjectNode* o = first; o; o = NextObject(o)) {
        bool hit = WireInRect(o->wire, lo, hi);
        for (model::ShapeNode* s = FirstShape(o); s && !hit; s = NextShape(s))
            hit = WireInRect(s->wire, lo, hi);
        if (hit)
            out->push_back(o);
        CollectInRect(FirstObject(o->subObjects), lo, hi, out);
    }
}

void CollectByRay(ObjectNode* first, const views::ViewInfo* view, const int32_t pixel[2], std::vector<ObjectNode*>* out)
{
    float f[2];
    views::PixelToView(view, pixel, f);
    // Maps the view fractions to -1..1 and turns y upwards: (0.75, 0.25) becomes u = 0.5, v = 0.5.
    const float u = f[0] * 2 - 1, v = -f[1] * 2 + 1;
    model::Vec3 from, to;
    if (SceneState().viewKind == views::kViewCamera) {
        // The camera the view shows, so the ray passes through the clicked pixel.
        const EditorCamera& c = SceneState().camera;
        from = c.eye;
        // u and v scale the camera's right and up vectors, so the centre of the view, u = v = 0,
        // aims exactly at the view point.
        to = {c.viewPoint.x + u * c.right.x + v * c.up.x, c.viewPoint.y + u * c.right.y + v * c.up.y,
              c.viewPoint.z + u * c.right.z + v * c.up.z};
    } else {
        // Elsewhere the ray joins the world points at depths 0 and 1 under the same pixel.
        const float nearPoint[3] = {u, v, 0}, farPoint[3] = {u, v, 1};
        float a[3], b[3];
        views::ViewToWorld(nearPoint, a);
        views::ViewToWorld(farPoint, b);
        from = {a[0], a[1], a[2]};
        to = {b[0], b[1], b[2]};
    }
    const model::Vec3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
    const double l = model::VecLength(d);
    // Written as a negation so that NaN is refused along with zero, before the division below.
    if (!(l > 0) || !std::isfinite(l))
        return;
    ray::Ray r{};
    r.origin = {from.x, from.y, from.z};
    r.direction = {static_cast<float>(d.x / l), static_cast<float>(d.y / l), static_cast<float>(d.z / l)};
    model::Pool pool;
    ray::PickBlock* chain = nullptr;
    // PickBoundings prepares the first object's subtree only, but tests the
    // shapes of its siblings too: they are prepared first.
    for (ObjectNode* o = NextObject(first); o; o = NextObject(o))
        ray::PrepareSubtree(&pool, o);
    // The nearest distance is global and may hold an earlier trace's result, so it starts again
    // from the far limit.
    ray::gTrace.nearest = ray::kFar;
    ray::PickBoundings(first, r, &chain, &pool, 0);
    // The objects are copied out before the pool used for the pick is released.
    for (ray::PickBlock* b = chain; b; b = b->next)
        for (int32_t i = 0; i < b->used; ++i)
            out->push_back(static_cast<ObjectNode*>(b->objects[i]));
    model::MemFreeAll(&pool);
}

} // namespace

void PickObjects(views::ViewInfo* view, model::GlobalNode* world, const int32_t start[2], const int32_t* end,
                 int select, int modifier)
{
    ObjectNode* first = FirstObject(world->objects);
    std::vector<ObjectNode*> picked;
    bool changed = false;
    if (!end) {
        // A click outside the view does nothing, not even a redraw.
        if (start[0] < 0 || start[1] < 0 || start[0] >= view->width || start[1] >= view->height)
            return;
        // A plain selecting click replaces the selection, so old marks go first. With a modifier,
        // or with a band, they stay.
        if (select && !modifier) {
            ForEachPlaceable(first, [&](model::Node*, model::Wire* w) {
                if (IsMarked(w)) {
                    w->flags &= ~model::kWireMarked;
                    changed = true;
                }
            });
        }
        CollectByRay(first, view, start, &picked);
    } else {
        // The band may be dragged in any direction: (80,60) to (20,90) gives the corners (20,60)
        // and (80,90).
        const int32_t lo[2] = {std::min(start[0], end[0]), std::min(start[1], end[1])};
        const int32_t hi[2] = {std::max(start[0], end[0]), std::max(start[1], end[1])};
        CollectInRect(first, lo, hi, &picked);
    }
    for (ObjectNode* o : picked) {
        auto set = [&](model::Wire* w) {
            if (!w)
                return;
            const int32_t flags = select ? w->flags | model::kWireMarked : w->flags & ~model::kWireMarked;
            // Wires already in the wanted state don't count as a change.
            changed |= flags != w->flags;
            w->flags = flags;
        };
        set(o->wire);
        for (model::ShapeNode* s = FirstShape(o); s; s = NextShape(s))
            set(s->wire);
    }
    // Wires must lose their drawn state to appear with their new marking; without a change the
    // view is drawn without clearing.
    if (changed) {
        views::ClearView(view, 7);
        model::ClearWireDrawn(first);
    }
    views::DrawView(view, world);
}

} // namespace edit
