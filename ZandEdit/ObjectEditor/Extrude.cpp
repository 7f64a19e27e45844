// Extrusion of flat shapes and spline nets along a direction: an Area becomes
// a Box, a Disk gets a Cylinder wall and a top, a Spline-Area or
// Spline-Cylinder gets a moved copy as its top and spline walls along its
// open boundaries.
#include <algorithm>
#include <cmath>

#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/ShapeOpsInternal.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "model/Spline.h"
#include "views/Wires.h"

namespace edit {

namespace {

using model::FlatShape;
using model::SplineCurve;
using model::SplineSurfaceShape;

constexpr double kFlatExtrudeLength = 50;
constexpr Vec3 kNetExtrusion = {0, 0, 10};
constexpr int32_t kWallSteps = 4;

ShapeNode* NextShape(ShapeNode* s) { return static_cast<ShapeNode*>(s->next.get()); }
bool IsActive(const ShapeNode* s) { return s->wire && (s->wire->flags & kShapeActive); }
int32_t PlainNumber(const ShapeNode* s)
{
    return model::KindClass(s->kind) == model::kClassShape ? s->kind & 0xffff : 0;
}

// d lies in the plane of the two directions (or one of them is zero): the
// extrusion would have no height.
bool InPlane(const Vec3& d, const Vec3& a, const Vec3& b)
{
    const double scale = model::VecLength(d) * model::VecLength(a) * model::VecLength(b);
    return !(scale > 0) || !(std::fabs(model::Det3(d, a, b)) > kMinDirection * scale);
}

// Appends copies of every record of from (each with its own subtree, in a
// block of its own) to to; false without memory, the copies made so far left
// in to.
bool CopyList(model::Pool* pool, const model::ListHead& from, model::ListHead* to)
{
    for (model::Node* n = from.first.get(); n; n = n->next.get()) {
        const uint32_t size = model::NodeTreeSize(n, 0, 0);
        auto* block = static_cast<char*>(model::MemAlloc(pool, size));
        if (!block)
            return false;
        model::CopyNodeTree(n, block, 0, 0);
        auto* copy = reinterpret_cast<model::Node*>(block);
        copy->next = copy->previous = nullptr;
        if (!model::RelinkTree(copy, from.listClass, size / 4, 1)) {
            model::MemFree(pool, block);
            return false;
        }
        model::ListAddTail(to, copy);
    }
    return true;
}

// A Cylinder under the disk, its radius the disk's times factor, with copies
// of the disk's bumps and materials and no cut-outs; null without memory.
ShapeNode* DiskWall(model::Pool* pool, const FlatShape* disk, double factor, const Vec3& d)
{
    model::SolidShape* c = model::AllocSolidShape(pool, model::kShapeCylinder);
    if (!c)
        return nullptr;
    c->base = disk->base;
    c->direction1 = Scaled(disk->direction1, factor);
    c->direction2 = Scaled(disk->direction2, factor);
    c->direction3 = d;
    if (!CopyList(pool, disk->bumps, &c->bumps) || !CopyList(pool, disk->materials, &c->materials)) {
        FreeShapeTree(pool, c);
        return nullptr;
    }
    return c;
}

struct Boundary {
    bool alongU;    // a row (along the first direction) or a column
    bool last;      // the last row or column, else the first
};

// Makes wall a spline wall between the boundary of net and the same boundary
// of top; false when its curves cannot hold it.
bool MakeWall(SplineSurfaceShape* wall, SplineSurfaceShape* net, SplineSurfaceShape* top, Boundary b, int closed)
{
    SplineCurve *nu, *nv, *tu, *tv, *wu, *wv;
    if (!views::ShapeSurfaceCurves(net, &nu, &nv) || !views::ShapeSurfaceCurves(top, &tu, &tv) ||
        !views::ShapeSurfaceCurves(wall, &wu, &wv))
        return false;
    const SplineCurve* edge = b.alongU ? nu : nv;
    if (!model::UniformKnots(wu, edge->degree, edge->count, closed) || !model::UniformKnots(wv, 1, 2, 0))
        return false;
    wu->steps = edge->steps;
    wv->steps = kWallSteps;
    const int32_t knots = std::min(edge->knotCount, wu->knotCapacity);
    std::copy(edge->knots.get(), edge->knots.get() + knots, wu->knots.get());
    wu->knotCount = knots;
    // Point k of the boundary: along a row the columns of row r, along a
    // column the rows of column c.
    const int32_t line = b.last ? (b.alongU ? nv->count : nu->count) - 1 : 0;
    auto at = [&](SplineCurve* u, SplineCurve* v, int32_t k) {
        auto* points = reinterpret_cast<Vec3*>(u->points.get());
        return b.alongU ? points[line * v->stride + k] : points[k * v->stride + line];
    };
    auto* out = reinterpret_cast<Vec3*>(wu->points.get());
    for (int32_t k = 0; k < edge->count; ++k) {
        out[k] = at(nu, nv, k);
        out[wv->stride + k] = at(tu, tv, k);
    }
    return true;
}

// The top (a copy moved by d) and the walls along the boundaries, inserted
// after net in order; nothing changed (null) when a copy cannot be made.
ShapeNode* ExtrudeNet(model::ListHead* list, SplineSurfaceShape* net, const Vec3& d, const Boundary* walls,
                      int32_t wallCount, int closedWalls)
{
    model::Pool* pool = ShapePool();
    SplineCurve *u, *v;
    if (!views::ShapeSurfaceCurves(net, &u, &v))
        return nullptr;
    ShapeNode* copies[5] = {};
    const int32_t count = wallCount + 1;
    bool ok = true;
    for (int32_t k = 0; k < count && ok; ++k)
        ok = (copies[k] = CopyShapeTree(pool, net)) != nullptr;
    auto* top = static_cast<SplineSurfaceShape*>(copies[0]);
    if (ok) {
        Mat4 m;
        model::MatTranslate(nullptr, &m, d);
        ok = model::TransformShape(top, &m) != 0;
    }
    for (int32_t k = 0; k < wallCount && ok; ++k)
        ok = MakeWall(static_cast<SplineSurfaceShape*>(copies[k + 1]), net, top, walls[k], closedWalls);
    if (!ok) {
        for (ShapeNode* c : copies)
            if (c)
                model::MemFree(pool, c);
        return nullptr;
    }
    ShapeNode* after = net;
    for (int32_t k = 0; k < count; ++k) {
        model::ListInsert(list, after, copies[k]);
        after = copies[k];
    }
    return net;
}

} // namespace

int ExtrudeDirection(ObjectNode* object, Vec3* direction)
{
    for (auto* s = static_cast<ShapeNode*>(object->shapes.first.get()); s; s = NextShape(s)) {
        if (!IsActive(s))
            continue;
        const int32_t n = PlainNumber(s);
        if (IsFlatNumber(n)) {
            const auto* f = static_cast<const FlatShape*>(s);
            const Vec3 normal = Cross(f->direction1, f->direction2);
            const double l = model::VecLength(normal);
            if (!(l >= kMinDirection) || !Finite(normal)) {
                model::Beep();  // parallel directions: the shape has no normal
                return 0;
            }
            *direction = Scaled(normal, kFlatExtrudeLength / l);
            return 1;
        }
        if (n == model::kShapeSplineArea || n == model::kShapeSplineCylinder) {
            *direction = kNetExtrusion;
            return 1;
        }
    }
    return 0;
}

ShapeNode* ExtrudeArea(model::ListHead* list, FlatShape* area, const Vec3& d)
{
    float e[4];
    views::CutoutExtent(&area->conditions, e);
    if (!(e[2] >= e[0]) || !(e[3] >= e[1]))
        return nullptr;
    model::SolidShape* box = model::AllocSolidShape(ShapePool(), model::kShapeBox);
    if (!box)
        return nullptr;
    box->base = Add(area->base, Add(Scaled(area->direction1, e[0]), Scaled(area->direction2, e[1])));
    box->direction1 = Scaled(area->direction1, double{e[2]} - e[0]);
    box->direction2 = Scaled(area->direction2, double{e[3]} - e[1]);
    box->direction3 = d;
    if (!Finite(box->base) || !Finite(box->direction1) || !Finite(box->direction2)) {
        model::MemFree(ShapePool(), box);
        return nullptr;
    }
    box->bumps = area->bumps;
    box->conditions = area->conditions;
    box->materials = area->materials;
    box->wire = area->wire.get();
    model::ListInsert(list, area, box);
    model::ListRemove(list, area);
    model::MemFree(ShapePool(), area);
    ClearUndo();
    return box;
}

ShapeNode* ExtrudeDisk(model::ListHead* list, FlatShape* disk, const Vec3& d)
{
    float e[4];
    views::CutoutExtent(&disk->conditions, e);
    // v is the radius fraction: the outer wall at most the disk's rim.
    const double outer = std::min(double{e[3]}, 1.0), inner = e[1];
    if (!(outer > 0) || !(outer > inner))
        return nullptr;
    model::Pool* pool = ShapePool();
    ShapeNode* outerWall = DiskWall(pool, disk, outer, d);
    ShapeNode* innerWall = inner > 0 && outerWall ? DiskWall(pool, disk, inner, d) : nullptr;
    auto* top = outerWall && (inner <= 0 || innerWall) ? static_cast<FlatShape*>(CopyShapeTree(pool, disk)) : nullptr;
    if (!top) {
        for (ShapeNode* s : {outerWall, innerWall})
            if (s)
                FreeShapeTree(pool, s);
        return nullptr;
    }
    top->base = Add(top->base, d);
    model::ListInsert(list, disk, outerWall);
    ShapeNode* last = outerWall;
    if (innerWall) {
        model::ListInsert(list, disk, innerWall);
        last = innerWall;
    }
    model::ListInsert(list, last, top);
    return disk;
}

ShapeNode* ExtrudeSplineArea(model::ListHead* list, SplineSurfaceShape* net, const Vec3& d)
{
    static constexpr Boundary kWalls[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    return ExtrudeNet(list, net, d, kWalls, 4, 0);
}

ShapeNode* ExtrudeSplineCylinder(model::ListHead* list, SplineSurfaceShape* net, const Vec3& d)
{
    static constexpr Boundary kWalls[] = {{true, false}, {true, true}};
    return ExtrudeNet(list, net, d, kWalls, 2, 1);
}

ShapeNode* ExtrudeShape(ObjectNode* object, ShapeNode* shape, const Vec3& d, int32_t wires)
{
    model::ListHead* list = &object->shapes;
    const int32_t n = PlainNumber(shape);
    ShapeNode* result = shape;
    if (!Finite(d)) {
        result = nullptr;
    } else if (IsFlatNumber(n)) {
        auto* flat = static_cast<FlatShape*>(shape);
        result = InPlane(d, flat->direction1, flat->direction2) ? nullptr
                 : n == model::kShapeArea                       ? ExtrudeArea(list, flat, d)
                                                                : ExtrudeDisk(list, flat, d);
    } else if (n == model::kShapeSplineArea || n == model::kShapeSplineCylinder) {
        auto* net = static_cast<SplineSurfaceShape*>(shape);
        result = !(model::VecLength(d) >= kMinDirection) ? nullptr
                 : n == model::kShapeSplineArea          ? ExtrudeSplineArea(list, net, d)
                                                         : ExtrudeSplineCylinder(list, net, d);
    } else {
        return shape;  // not a kind that is extruded
    }
    if (!result) {
        model::Beep();
        return nullptr;
    }
    MarkEditedWorldChanged();
    if (wires && (!views::AllocWires(object) || !views::SizeWires(object)))
        return nullptr;
    return result;
}

ShapeNode* ExtrudeActiveShapes(ObjectNode* object, const Vec3& d, ShapeNode* current)
{
    for (auto* s = static_cast<ShapeNode*>(object->shapes.first.get()); s;) {
        ShapeNode* next = NextShape(s);
        if (IsActive(s)) {
            ShapeNode* standing = ExtrudeShape(object, s, d, 0);
            if (s == current && standing)
                current = standing;
        }
        s = next;
    }
    if (views::AllocWires(object) && views::SizeWires(object)) {
        views::MakeWireEdges(object);
        views::MakeWirePoints(object);
        FitObjectBox(object);
    }
    return current;
}

} // namespace edit
