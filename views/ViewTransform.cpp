#include "views/ViewTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/kernel/Parallel.h"
#include "views/Wires.h"

namespace views {

namespace {

ViewTransform gTransform = {kViewPlan, model::kIdentity, model::kIdentity};

// The top three rows of a matrix in doubles, converted once for many points.
struct Rows {
    double m[12];
    explicit Rows(const Mat4& a)
    {
        for (int i = 0; i < 12; ++i)
            m[i] = a.m[i];
    }
};

// W in doubles, kept with gTransform.
Rows gWorldToView(model::kIdentity);

void Apply(const Mat4& m, const double in[3], double out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m.m[4 * r] * in[0] + m.m[4 * r + 1] * in[1] + m.m[4 * r + 2] * in[2] + m.m[4 * r + 3];
}

// W applied to a world point in doubles; in the camera view u and v are
// divided by the depth, and a point at or behind the eye becomes (0, 0, -1).
inline int ToView(const Rows& w, bool camera, const float world[3], float view[3])
{
    const double x = world[0], y = world[1], z = world[2];
    const double* m = w.m;
    double u = m[0] * x + m[1] * y + m[2] * z + m[3];
    double v = m[4] * x + m[5] * y + m[6] * z + m[7];
    const double d = m[8] * x + m[9] * y + m[10] * z + m[11];
    if (camera) {
        // Depths are floats: one stored as 0.001f is at the limit, not past it.
        if (!(static_cast<float>(d) > static_cast<float>(kMinViewDepth))) {
            view[0] = view[1] = 0, view[2] = -1;
            return 0;
        }
        u /= d;
        v /= d;
    }
    view[0] = static_cast<float>(u), view[1] = static_cast<float>(v), view[2] = static_cast<float>(d);
    return 1;
}

void SetRow(Mat4* m, int row, double a, double b, double c, double d)
{
    m->m[4 * row] = static_cast<float>(a);
    m->m[4 * row + 1] = static_cast<float>(b);
    m->m[4 * row + 2] = static_cast<float>(c);
    m->m[4 * row + 3] = static_cast<float>(d);
}

// V must be finite and invertible with a finite inverse before it is kept.
bool StoreTransform(const Mat4& v, int32_t kind)
{
    Mat4 w;
    if (!model::MatIsFinite(&v) || !model::MatInvert(&v, &w))
        return false;
    gTransform.kind = kind;
    gTransform.viewToWorld = v;
    gTransform.worldToView = w;
    gWorldToView = Rows(w);
    return true;
}

// Outcode bits of a pixel against 0..width-1 x 0..height-1.
int PixelCode(int64_t x, int64_t y, int32_t width, int32_t height)
{
    return (x < 0 ? 1 : 0) | (x > width - 1 ? 2 : 0) | (y < 0 ? 4 : 0) | (y > height - 1 ? 8 : 0);
}

// Moves (x, y) of the segment to (x, y)-(ox, oy) onto the violated vertical
// edge, then, when still outside, onto the violated horizontal edge.
void MoveInside(int64_t* x, int64_t* y, int64_t ox, int64_t oy, int32_t width, int32_t height)
{
    int code = PixelCode(*x, *y, width, height);
    if (code & 3) {
        int64_t edge = (code & 1) ? 0 : width - 1;
        if (ox != *x)
            *y += (edge - *x) * (oy - *y) / (ox - *x);
        *x = edge;
        code = PixelCode(*x, *y, width, height);
    }
    if (code & 12) {
        int64_t edge = (code & 4) ? 0 : height - 1;
        if (oy != *y)
            *x += (edge - *y) * (ox - *x) / (oy - *y);
        *y = edge;
    }
}

} // namespace

void SetViewport(Viewport* viewport, int32_t width, int32_t height)
{
    viewport->width = width;
    viewport->height = height;
    viewport->halfWidth = width >> 1;
    viewport->halfHeight = height >> 1;
    viewport->halfWidthF = static_cast<float>(width / 2.0);
    viewport->halfHeightF = static_cast<float>(height / 2.0);
}

const ViewTransform& CurrentViewTransform() { return gTransform; }

int SetViewTransform(const float o[3], const float s[3], const float r[3], const float t[3], int32_t kind)
{
    Mat4 v = model::kIdentity;
    const double ox = o[0], oy = o[1], oz = o[2], sx = s[0], sy = s[1], sz = s[2];
    switch (kind) {
    case kViewPlan:
        SetRow(&v, 0, sx / 2, 0, 0, ox + sx / 2);
        SetRow(&v, 1, 0, sy / 2, 0, oy + sy / 2);
        SetRow(&v, 2, 0, 0, -sz, oz + sz);
        break;
    case kViewFront:
        SetRow(&v, 0, sx / 2, 0, 0, ox + sx / 2);
        SetRow(&v, 1, 0, 0, sy, oy);
        SetRow(&v, 2, 0, sz / 2, 0, oz + sz / 2);
        break;
    case kViewSide:
        SetRow(&v, 0, 0, 0, -sx, ox + sx);
        SetRow(&v, 1, sy / 2, 0, 0, oy + sy / 2);
        SetRow(&v, 2, 0, sz / 2, 0, oz + sz / 2);
        break;
    case kViewCamera:
        for (int i = 0; i < 3; ++i)
            SetRow(&v, i, r[i], t[i], static_cast<double>(s[i]) - o[i], o[i]);
        break;
    default:
        return 0;
    }
    return StoreTransform(v, kind) ? 1 : 0;
}

double FitViewAspect(double a, float origin[3], float size[3])
{
    const int32_t kind = gTransform.kind;
    if (kind == kViewCamera)
        return 0;
    if (kind < kViewPlan || kind > kViewCamera)
        return a;
    if (!(a > 0) || !std::isfinite(a))
        return 0;
    Mat4 v = gTransform.viewToWorld;
    float* m = v.m;
    // The half extents across (w) and up (h) the view and where V keeps them.
    const int wi = kind == kViewSide ? 4 : 0;
    const int hi = kind == kViewPlan ? 5 : 9;
    double w = m[wi], h = m[hi];
    const double r = h / w;
    if (r > a)
        w = h / a;
    else
        h = w * a;
    m[wi] = static_cast<float>(w);
    m[hi] = static_cast<float>(h);
    if (!StoreTransform(v, kind))
        return 0;
    switch (kind) {
    case kViewPlan:
        size[0] = static_cast<float>(2 * w), size[1] = static_cast<float>(2 * h), size[2] = -m[10];
        origin[0] = static_cast<float>(m[3] - w), origin[1] = static_cast<float>(m[7] - h);
        origin[2] = m[10] + m[11];
        break;
    case kViewFront:
        size[0] = static_cast<float>(2 * w), size[1] = m[6], size[2] = static_cast<float>(2 * h);
        origin[0] = static_cast<float>(m[3] - w), origin[1] = m[7];
        origin[2] = static_cast<float>(m[11] - h);
        break;
    default:
        size[0] = -m[2], size[1] = static_cast<float>(2 * w), size[2] = static_cast<float>(2 * h);
        origin[0] = m[2] + m[3], origin[1] = static_cast<float>(m[7] - w);
        origin[2] = static_cast<float>(m[11] - h);
        break;
    }
    return r;
}

int WorldToView(const float world[3], float view[3])
{
    return ToView(gWorldToView, gTransform.kind == kViewCamera, world, view);
}

void WorldToViewPoints(const float* world, ptrdiff_t stride, int32_t count, float* view)
{
    const Rows m = gWorldToView;  // a copy the stores cannot alias
    const bool camera = gTransform.kind == kViewCamera;
    for (int32_t i = 0; i < count; ++i)
        ToView(m, camera, world + i * stride, view + 3 * i);
}

int ViewToWorld(const float view[3], float world[3])
{
    double p[3] = {view[0], view[1], view[2]};
    if (gTransform.kind == kViewCamera)
        p[0] *= p[2], p[1] *= p[2];
    double q[3];
    Apply(gTransform.viewToWorld, p, q);
    for (int i = 0; i < 3; ++i)
        world[i] = static_cast<float>(q[i]);
    return 1;
}

namespace {

int32_t PointsOf(const Wire* wire)
{
    return wire->pointCount < wire->pointCapacity ? wire->pointCount : wire->pointCapacity;
}

// Projects the wire's points first..end - 1.
void ProjectPoints(Wire* wire, int32_t first, int32_t end)
{
    const Rows m = gWorldToView;
    const bool camera = gTransform.kind == kViewCamera;
    if (wire->points && wire->projected)
        for (int32_t i = first; i < end; ++i)
            ToView(m, camera, wire->points + 3 * i, wire->projected + 3 * i);
}

void SetProjected(Wire* wire)
{
    wire->flags |= model::kWireProjected;
    wire->flags &= ~(model::kWireClipped | model::kWireDrawn);
}

} // namespace

void ProjectWire(Wire* wire)
{
    if (!wire || (wire->flags & model::kWireProjected))
        return;
    ProjectPoints(wire, 0, PointsOf(wire));
    SetProjected(wire);
}

int ClassifyBox(const ObjectNode* object, int state)
{
    if (state == 1)
        return 1;
    const Vec3& o = object->boxOrigin;
    const Vec3& s = object->boxSize;
    int all = ~0, any = 0;
    for (int c = 0; c < 8; ++c) {
        const float corner[3] = {o.x + ((c & 1) ? s.x : 0), o.y + ((c & 2) ? s.y : 0), o.z + ((c & 4) ? s.z : 0)};
        float q[3];
        WorldToView(corner, q);
        int code = (q[0] < -1 ? 1 : 0) | (q[0] > 1 ? 2 : 0) | (q[1] < -1 ? 4 : 0) | (q[1] > 1 ? 8 : 0);
        if (gTransform.kind == kViewCamera && q[2] < kMinViewDepth)
            code |= 16;
        all &= code;
        any |= code;
    }
    if (all)
        return 0;
    return any ? 2 : 1;
}

namespace {

// From this many points or edges a wire on its own, or a scene's wires, are
// projected or clipped on every core (a large wire in pieces of kWirePiece):
// each point or edge costs about as much as a pixel, and an editor redraws
// them on every step of a drag.
constexpr int64_t kLargeWire = 1 << 15;
constexpr int32_t kWirePiece = 1 << 12;

// f(k, from, end) for each piece k of kWirePiece items (from..end - 1) of
// 0..count - 1, on every core.
template <typename F>
void ForPieces(int32_t count, F&& f)
{
    kernel::ParallelFor(static_cast<size_t>(count / kWirePiece + 1), 1, [&](size_t k) {
        const auto from = static_cast<int32_t>(k) * kWirePiece;
        f(k, from, std::min(count, from + kWirePiece));
    });
}

// Wires still to be projected or clipped, and their points or edges.
struct WireBatch {
    std::vector<Wire*> wires, large;
    int64_t work = 0;
    void Add(Wire* w, int64_t n)
    {
        (n >= kLargeWire ? large : wires).push_back(w);
        work += n;
    }
    // From kLargeWire points or edges on every core (a large wire in pieces,
    // the others a wire a core); fewer on this thread.
    void Run(void (*each)(Wire*, const Viewport*), void (*inPieces)(Wire*, const Viewport*),
             const Viewport* vp) const
    {
        for (Wire* w : large)
            inPieces(w, vp);
        if (work < kLargeWire) {
            for (Wire* w : wires)
                each(w, vp);
            return;
        }
        kernel::ParallelFor(wires.size(), 1, [&](size_t i) { each(wires[i], vp); });
    }
};

void AddUnprojected(Wire* w, WireBatch* batch)
{
    if (w && !(w->flags & model::kWireProjected))
        batch->Add(w, w->pointCount);
}

void CollectProjection(ObjectNode* first, int state, WireBatch* batch)
{
    for (ObjectNode* object = first; object; object = static_cast<ObjectNode*>(object->next.get())) {
        const int c = ClassifyBox(object, state);
        if (c) {
            for (model::Node* n = object->shapes.first; n; n = n->next)
                AddUnprojected(static_cast<model::ShapeNode*>(n)->wire, batch);
            CollectProjection(static_cast<ObjectNode*>(object->subObjects.first.get()), c, batch);
        }
        AddUnprojected(object->wire, batch);
    }
}

void CollectClipping(ObjectNode* first, WireBatch* batch)
{
    constexpr int32_t ready = model::kWireProjected | model::kWireEdges;
    auto add = [&](Wire* w) {
        if (w && (w->flags & (ready | model::kWireClipped | model::kWireDrawn)) == ready)
            batch->Add(w, w->edgeCount);
    };
    for (ObjectNode* object = first; object; object = static_cast<ObjectNode*>(object->next.get())) {
        for (model::Node* n = object->shapes.first; n; n = n->next)
            add(static_cast<model::ShapeNode*>(n)->wire);
        add(object->wire);
        CollectClipping(static_cast<ObjectNode*>(object->subObjects.first.get()), batch);
    }
}

} // namespace

void ProjectScene(ObjectNode* first)
{
    WireBatch batch;
    CollectProjection(first, 2, &batch);
    auto inPieces = [](Wire* w, const Viewport*) {
        ForPieces(PointsOf(w), [w](size_t, int32_t from, int32_t end) { ProjectPoints(w, from, end); });
        SetProjected(w);
    };
    batch.Run([](Wire* w, const Viewport*) { ProjectWire(w); }, inPieces, nullptr);
}

void ClipScene(ObjectNode* first, const Viewport* viewport)
{
    WireBatch batch;
    CollectClipping(first, &batch);
    if (batch.work >= kLargeWire)
        batch.Run(ClipWireSegments, ClipWireInPieces, viewport);
}

int ClipSegment(int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1, int32_t width, int32_t height)
{
    const int c0 = PixelCode(*x0, *y0, width, height);
    const int c1 = PixelCode(*x1, *y1, width, height);
    if (!(c0 | c1))
        return 1;
    if (c0 & c1)
        return 0;
    if (c0)
        MoveInside(x0, y0, *x1, *y1, width, height);
    if (c1)
        MoveInside(x1, y1, *x0, *y0, width, height);
    return !(PixelCode(*x0, *y0, width, height) | PixelCode(*x1, *y1, width, height));
}

namespace {

// A projected point as a pixel, its outcode, and the pixel packed as the two
// 16-bit integers of a segment end. kNoPixel marks a point no edge may use:
// behind the eye in the camera view, or beyond the wire's points.
struct PointPixel {
    int32_t x, y;
    uint32_t packed;
    int32_t code;
};
constexpr int kNoPixel = 16;
constexpr int32_t kPointIndices = 1 << 16;

// Pixels of the wire being clipped, indexed by any 16-bit point index:
// entries from valid on have kNoPixel.
struct PixelTable {
    PointPixel entry[kPointIndices];
    int32_t valid = 0;
    PixelTable()
    {
        for (PointPixel& p : entry)
            p = {0, 0, 0, kNoPixel};
    }
};

uint32_t Packed(int32_t x, int32_t y)
{
    return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

} // namespace

namespace {

bool Clippable(const Wire* wire)
{
    return (wire->flags & (model::kWireProjected | model::kWireEdges)) ==
               (model::kWireProjected | model::kWireEdges) &&
           wire->edges && wire->segments && wire->projected;
}

// One table a thread (whole scenes are clipped on every core, ClipScene),
// made by the first clip on that thread.
PixelTable& ThreadTable()
{
    static thread_local std::unique_ptr<PixelTable> own;
    if (!own)
        own = std::make_unique<PixelTable>();
    return *own;
}

int32_t TablePoints(const Wire* wire)
{
    const int32_t points = PointsOf(wire);
    return points < kPointIndices ? points : kPointIndices;
}

// The pixels and outcodes of the wire's points first..end - 1.
void FillPixels(PixelTable& table, const Wire* wire, const Viewport* vp, int32_t first, int32_t end)
{
    const bool camera = gTransform.kind == kViewCamera;
    PointPixel* pixel = table.entry;
    const double hw = vp->halfWidthF, hh = vp->halfHeightF;
    const int32_t right = vp->width - 1, bottom = vp->height - 1;
    for (int32_t i = first; i < end; ++i) {
        const float* p = wire->projected + 3 * i;
        PointPixel& q = pixel[i];
        q.x = ViewPixel(hw * (p[0] + 1.0));
        q.y = ViewPixel(hh * (1.0 - p[1]));
        q.packed = Packed(q.x, q.y);
        // The bits of PixelCode.
        q.code = (q.x < 0) | (q.x > right) << 1 | (q.y < 0) << 2 | (q.y > bottom) << 3 |
                 (camera && !(p[2] > 0) ? kNoPixel : 0);
    }
}

// Points from the wire's count on are no pixels for its edges.
void EndPixels(PixelTable& table, int32_t points)
{
    for (int32_t i = points; i < table.valid; ++i)
        table.entry[i].code = kNoPixel;
    table.valid = points;
}

// The segments of edges first..end - 1 from out on; returns their end.
int16_t* ClipEdges(const PixelTable& table, const Wire* wire, const Viewport* vp, int32_t first, int32_t end,
                   int16_t* out)
{
    const PointPixel* pixel = table.entry;
    const uint16_t* edge = wire->edges;
    for (int32_t e = first; e < end; ++e) {
        const PointPixel& p = pixel[edge[2 * e]];
        const PointPixel& q = pixel[edge[2 * e + 1]];
        if (!(p.code | q.code)) {
            std::memcpy(out, &p.packed, 4);
            std::memcpy(out + 2, &q.packed, 4);
            out += 4;
            continue;
        }
        // Both outside one side, or an unusable point: dropped without clipping.
        if ((p.code & q.code) || ((p.code | q.code) & kNoPixel))
            continue;
        int64_t x0 = p.x, y0 = p.y, x1 = q.x, y1 = q.y;
        if (!ClipSegment(&x0, &y0, &x1, &y1, vp->width, vp->height))
            continue;
        out[0] = static_cast<int16_t>(x0), out[1] = static_cast<int16_t>(y0);
        out[2] = static_cast<int16_t>(x1), out[3] = static_cast<int16_t>(y1);
        out += 4;
    }
    return out;
}

void SetClipped(Wire* wire, int32_t segments)
{
    wire->segmentCount = segments;
    wire->flags |= model::kWireClipped;
    wire->flags &= ~model::kWireDrawn;
}

} // namespace

void ClipWireSegments(Wire* wire, const Viewport* vp)
{
    wire->segmentCount = 0;
    if (!Clippable(wire))
        return;
    PixelTable& table = ThreadTable();
    // Edges share their points: each point becomes a pixel once.
    const int32_t points = TablePoints(wire);
    FillPixels(table, wire, vp, 0, points);
    EndPixels(table, points);
    const int16_t* end = ClipEdges(table, wire, vp, 0, wire->edgeCount, wire->segments);
    SetClipped(wire, static_cast<int32_t>((end - wire->segments) / 4));
}

void ClipWireInPieces(Wire* wire, const Viewport* vp)
{
    wire->segmentCount = 0;
    if (!Clippable(wire))
        return;
    // The pixels filled on every core into this thread's table, then each
    // piece of edges clipped into a scratch array at its own offset and
    // copied after the pieces before it: the segments of ClipWireSegments.
    PixelTable& table = ThreadTable();
    const int32_t points = TablePoints(wire);
    ForPieces(points, [&](size_t, int32_t from, int32_t end) { FillPixels(table, wire, vp, from, end); });
    EndPixels(table, points);
    static thread_local std::vector<int16_t> own;
    const int32_t edges = wire->edgeCount;
    own.resize(4 * static_cast<size_t>(edges));
    int16_t* const scratch = own.data();  // this thread's, for the workers too
    const auto pieces = static_cast<size_t>(edges / kWirePiece + 1);
    std::vector<int32_t> made(pieces + 1, 0);
    ForPieces(edges, [&](size_t k, int32_t from, int32_t end) {
        int16_t* start = scratch + 4 * static_cast<size_t>(from);
        made[k + 1] = static_cast<int32_t>((ClipEdges(table, wire, vp, from, end, start) - start) / 4);
    });
    for (size_t k = 0; k < pieces; ++k)
        made[k + 1] += made[k];
    kernel::ParallelFor(pieces, 1, [&](size_t k) {
        std::memcpy(wire->segments + 4 * static_cast<size_t>(made[k]),
                    scratch + 4 * k * static_cast<size_t>(kWirePiece),
                    8 * static_cast<size_t>(made[k + 1] - made[k]));
    });
    SetClipped(wire, made[pieces]);
}

} // namespace views
