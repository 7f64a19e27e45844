// Changing the kind of a shape. Kinds of one group with records of one size
// are retyped in place; any other change makes a record of the new kind, fills
// its geometry from the old one and hands it the old record's child lists and
// wire. The old record is then freed alone: its children now belong to the
// new one.
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/ShapeOpsInternal.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"
#include "model/Services.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr int32_t kChangeShapeText = 705;

using model::FlatShape;
using model::KindCode;
using model::SolidShape;
using model::SphereShape;
using model::TorusShape;

// The group decides which record type a shape is read as and which case of the fill functions
// applies.
enum class Group { None, Flat, Sphere, Solid, Torus };

// The conversion group of a kind; CSG Torus has none (it cannot be a source).
Group GroupOf(KindCode kind)
{
    const int32_t n = ShapeNumberOf(kind);
    if (IsFlatNumber(n) && !IsCSGKind(kind))
        return Group::Flat;
    // Spheres and solids belong to their group whether plain or CSG, so the fill functions read
    // both forms through the plain record type.
    if (n == model::kShapeSphere)
        return Group::Sphere;
    if (IsSolidNumber(n))
        return Group::Solid;
    if (n == model::kShapeTorus && !IsCSGKind(kind))
        return Group::Torus;
    return Group::None;
}

// An empty record of the kind from its constructor.
ShapeNode* MakeRecord(KindCode kind)
{
    // Returns null for a kind that no branch takes; Convert treats that like any other refusal.
    // The casts give both arms of each conditional one pointer type.
    model::Pool* pool = ShapePool();
    const int32_t n = ShapeNumberOf(kind);
    const bool csg = IsCSGKind(kind);
    if (IsFlatNumber(n) && !csg)
        return model::AllocFlatShape(pool, n);
    if (n == model::kShapeSphere)
        return csg ? static_cast<ShapeNode*>(model::AllocCSGSphere(pool, kind)) : model::AllocSphere(pool, kind);
    if (IsSolidNumber(n))
        return csg ? static_cast<ShapeNode*>(model::AllocCSGSolid(pool, kind)) : model::AllocSolidShape(pool, n);
    if (n == model::kShapeTorus)
        return csg ? static_cast<ShapeNode*>(model::AllocCSGTorus(pool, kind)) : model::AllocTorus(pool, n);
    return nullptr;
}

double Length(const Vec3& v) { return model::VecLength(v); }

// v scaled to unit length; false for a vector too short to have a direction.
bool Normalise(Vec3* v)
{
    const double l = Length(*v);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(l >= kMinDirection))
        return false;
    *v = Scaled(*v, 1 / l);
    return true;
}

// The geometry of the source in the terms of each target group.
struct Source {
    // Comes from the shape's own kind. The accessors below cast without a check, so only the one
    // that matches this group may be used.
    Group group;
    ShapeNode* shape;
    const FlatShape* flat() const { return static_cast<const FlatShape*>(shape); }
    const SphereShape* sphere() const { return static_cast<const SphereShape*>(shape); }
    const SolidShape* solid() const { return static_cast<const SolidShape*>(shape); }
    const TorusShape* torus() const { return static_cast<const TorusShape*>(shape); }
};

// The fill functions write only to the target and return false for a source they cannot use. A
// flat source has no case here: Convert retypes it when the record sizes agree and refuses it
// otherwise.
bool FillFlat(FlatShape* t, const Source& s)
{
    switch (s.group) {
    case Group::Sphere: {
        // The radius is a vector and only its length counts: (3, 4, 0) gives 5, and the flat shape
        // gets the directions (5, 0, 0) and (0, 5, 0), parallel to the xy plane.
        const float r = static_cast<float>(Length(s.sphere()->radius));
        t->base = s.sphere()->centre;
        t->direction1 = {r, 0, 0};
        t->direction2 = {0, r, 0};
        return true;
    }
    case Group::Solid:
        t->base = s.solid()->base;
        t->direction1 = s.solid()->direction1;
        t->direction2 = s.solid()->direction2;
        return true;
    case Group::Torus:
        t->base = s.torus()->base;
        // Torus directions made here have unit length and the size is in ringRadius, so the two
        // are multiplied: (1, 0, 0) with ring radius 40 becomes (40, 0, 0).
        t->direction1 = Scaled(s.torus()->direction1, s.torus()->ringRadius);
        t->direction2 = Scaled(s.torus()->direction2, s.torus()->ringRadius);
        return true;
    default: return false;
    }
}

bool FillSphere(SphereShape* t, const Source& s)
{
    switch (s.group) {
    case Group::Sphere:  // Sphere and CSG Sphere records differ in size
        t->centre = s.sphere()->centre;
        t->radius = s.sphere()->radius;
        return true;
    // Only the first direction sets the radius: directions of length 30 and 50 give a sphere of
    // radius 30. The solid case below does the same.
    case Group::Flat:
        t->centre = s.flat()->base;
        t->radius = {static_cast<float>(Length(s.flat()->direction1)), 0, 0};
        return true;
    case Group::Solid:
        t->centre = s.solid()->base;
        t->radius = {static_cast<float>(Length(s.solid()->direction1)), 0, 0};
        return true;
    case Group::Torus:
        t->centre = s.torus()->base;
        t->radius = {s.torus()->ringRadius, 0, 0};
        return true;
    default: return false;
    }
}

bool FillSolid(SolidShape* t, const Source& s)
{
    switch (s.group) {
    case Group::Solid:  // plain and CSG solids differ in size
        t->base = s.solid()->base;
        t->direction1 = s.solid()->direction1;
        t->direction2 = s.solid()->direction2;
        t->direction3 = s.solid()->direction3;
        return true;
    case Group::Flat: {
        const FlatShape* f = s.flat();
        const Vec3 normal = Cross(f->direction1, f->direction2);
        const double l = Length(normal);
        if (!(l >= kMinDirection))
            return false;  // parallel directions: no height direction
        t->base = f->base;
        t->direction1 = f->direction1;
        t->direction2 = f->direction2;
        // The height is the mean length of the two directions. For (30, 0, 0) and (0, 50, 0) the
        // normal is (0, 0, 1500) with l = 1500, so scaling by 40 / 1500 gives (0, 0, 40).
        t->direction3 = Scaled(normal, (Length(f->direction1) + Length(f->direction2)) / 2 / l);
        return true;
    }
    case Group::Sphere: {
        const float r = static_cast<float>(Length(s.sphere()->radius));
        t->base = s.sphere()->centre;
        t->direction1 = {r, 0, 0};
        t->direction2 = {0, r, 0};
        t->direction3 = {0, 0, r};
        return true;
    }
    case Group::Torus: {
        const TorusShape* r = s.torus();
        t->base = r->base;
        t->direction1 = Scaled(r->direction1, r->ringRadius);
        t->direction2 = Scaled(r->direction2, r->ringRadius);
        // The tube radius becomes the height, so the solid reaches as far along the third
        // direction as the tube does on one side.
        t->direction3 = Scaled(r->direction3, r->tubeRadius);
        return true;
    }
    default: return false;
    }
}

// Cases that end in break leave directions of any length and go on to the normalising step at the
// end; those that return already have their final directions.
bool FillTorus(TorusShape* t, const Source& s)
{
    switch (s.group) {
    case Group::Torus:  // Torus and CSG Torus records differ in size
        t->base = s.torus()->base;
        t->direction1 = s.torus()->direction1;
        t->direction2 = s.torus()->direction2;
        t->direction3 = s.torus()->direction3;
        t->ringRadius = s.torus()->ringRadius;
        t->tubeRadius = s.torus()->tubeRadius;
        return true;
    case Group::Flat: {
        const FlatShape* f = s.flat();
        t->base = f->base;
        t->direction1 = f->direction1;
        t->direction2 = f->direction2;
        t->direction3 = Cross(f->direction1, f->direction2);
        // Taken from the source's lengths, which the target loses when its directions are
        // normalised. Lengths 30 and 50 give a ring radius of 40 and a tube radius of 20.
        t->ringRadius = static_cast<float>((Length(f->direction1) + Length(f->direction2)) / 2);
        t->tubeRadius = t->ringRadius / 2;
        break;
    }
    case Group::Sphere:
        t->base = s.sphere()->centre;
        t->direction1 = {1, 0, 0};
        t->direction2 = {0, 1, 0};
        t->direction3 = {0, 0, 1};
        t->ringRadius = static_cast<float>(Length(s.sphere()->radius));
        t->tubeRadius = t->ringRadius / 2;
        return true;
    case Group::Solid: {
        const SolidShape* b = s.solid();
        t->base = b->base;
        t->direction1 = b->direction1;
        t->direction2 = b->direction2;
        t->direction3 = b->direction3;
        // A solid with directions of length 30, 50 and 10 becomes a torus of ring radius 40 and
        // tube radius 10.
        t->ringRadius = static_cast<float>((Length(b->direction1) + Length(b->direction2)) / 2);
        t->tubeRadius = static_cast<float>(Length(b->direction3));
        break;
    }
    default: return false;
    }
    // Parallel or zero directions have no axis frame to normalise.
    return Normalise(&t->direction1) && Normalise(&t->direction2) && Normalise(&t->direction3);
}

// Looks at the values as stored, because finite input can still overflow a float on the way: the
// cross product of two perpendicular directions of length 1e20 would be 1e40, beyond the float
// limit of about 3.4e38.
bool StoredFinite(const ShapeNode* t, Group target)
{
    switch (target) {
    case Group::Flat: {
        auto* f = static_cast<const FlatShape*>(t);
        return Finite(f->base) && Finite(f->direction1) && Finite(f->direction2);
    }
    case Group::Sphere: {
        auto* p = static_cast<const SphereShape*>(t);
        return Finite(p->centre) && Finite(p->radius);
    }
    case Group::Torus: {
        auto* r = static_cast<const TorusShape*>(t);
        if (!std::isfinite(r->ringRadius) || !std::isfinite(r->tubeRadius))
            return false;
        // Base and directions of the torus are read through SolidShape below, so the two records
        // must keep these fields in the same places.
        [[fallthrough]];
    }
    case Group::Solid: {
        auto* b = static_cast<const SolidShape*>(t);
        return Finite(b->base) && Finite(b->direction1) && Finite(b->direction2) &&
               Finite(b->direction3);
    }
    default: return false;
    }
}

// The common steps of the four converters: target of the group, source kinds
// the group takes, retype or fill.
ShapeNode* Convert(ShapeNode* shape, KindCode kind, Group target, bool (*fill)(ShapeNode*, const Source&))
{
    const Source source{GroupOf(shape->kind), shape};
    // CSG Torus needs the extra test because GroupOf gives it no group, although it is allowed as
    // a target. The record is made even when a retype will do, since its size is what shows
    // whether the old record can be kept.
    ShapeNode* made = GroupOf(kind) == target || (target == Group::Torus && ShapeNumberOf(kind) == model::kShapeTorus)
                          ? MakeRecord(kind)
                          : nullptr;
    if (!made || source.group == Group::None) {
        if (made)
            model::MemFree(ShapePool(), made);
        model::Beep();
        return nullptr;
    }
    // The new record was needed only for its size; the shape keeps its address, geometry, children
    // and wire.
    if (source.group == target && made->size == shape->size) {
        model::MemFree(ShapePool(), made);
        shape->kind = kind;
        return shape;
    }
    // The source has not been touched yet, so freeing the new record is all it takes to back out.
    if (!fill(made, source) || !StoredFinite(made, target)) {
        model::MemFree(ShapePool(), made);
        model::Beep();
        return nullptr;
    }
    // From here both records refer to the same children and wire. The caller must drop one of them
    // with a plain MemFree, never together with its children.
    made->bumps = shape->bumps;
    made->conditions = shape->conditions;
    made->materials = shape->materials;
    made->wire = shape->wire.get();
    return made;
}

// Gives the typed fill functions the one signature Convert takes. The cast holds because Convert
// has made the record for the same target group.
template <typename T, bool (*Fill)(T*, const Source&)>
bool FillAs(ShapeNode* t, const Source& s)
{
    return Fill(static_cast<T*>(t), s);
}

// The shape's wire built again for its own kind (after the wire was sized for
// another record).
void RebuildWire(ShapeNode* shape)
{
    if (views::SizeShapeWire(shape)) {
        views::MakeShapeEdges(shape);
        views::MakeShapePoints(shape);
    }
}

} // namespace

// The four converters return the shape itself when it was retyped, a new record that is not yet in
// any list when it was replaced, or null after a beep when the change was refused.
ShapeNode* ConvertToFlat(ShapeNode* shape, KindCode kind)
{
    return Convert(shape, kind, Group::Flat, FillAs<FlatShape, FillFlat>);
}

ShapeNode* ConvertToSphere(ShapeNode* shape, KindCode kind)
{
    return Convert(shape, kind, Group::Sphere, FillAs<SphereShape, FillSphere>);
}

ShapeNode* ConvertToSolid(ShapeNode* shape, KindCode kind)
{
    return Convert(shape, kind, Group::Solid, FillAs<SolidShape, FillSolid>);
}

ShapeNode* ConvertToTorus(ShapeNode* shape, KindCode kind)
{
    return Convert(shape, kind, Group::Torus, FillAs<TorusShape, FillTorus>);
}

// Returns the shape that now stands in the object, which is the old one after any refusal. The
// shape must be in the object's list, as a new record is inserted at its place.
ShapeNode* ConvertShape(ObjectNode* object, ShapeNode* shape, KindCode kind)
{
    const int32_t n = ShapeNumberOf(kind);
    ShapeNode* (*converter)(ShapeNode*, KindCode) = nullptr;
    if (IsFlatNumber(n) && !IsCSGKind(kind))
        converter = ConvertToFlat;
    else if (n == model::kShapeSphere)
        converter = ConvertToSphere;
    else if (IsSolidNumber(n))
        converter = ConvertToSolid;
    else if (n == model::kShapeTorus)
        converter = ConvertToTorus;
    if (!converter) {
        model::Beep();
        return shape;
    }
    // A retype overwrites the kind in place, so it is saved in case the wire cannot be sized.
    const KindCode before = shape->kind;
    ShapeNode* result = converter(shape, kind);
    // No beep here, since Convert has already given one.
    if (!result)
        return shape;
    if (!views::SizeShapeWire(result)) {
        // The shared wire was sized for the other record: give it back its own.
        if (result == shape)
            shape->kind = before;
        else
            model::MemFree(ShapePool(), result);
        // The old kind must be back in place by now, because the wire is sized and filled by the
        // shape's kind.
        RebuildWire(shape);
        model::Beep();
        return shape;
    }
    if (result != shape) {
        // The old shape marks the place for the new one, so it can leave the list only after the
        // insertion. The undo list is cleared only on this path; a retype keeps the record's
        // address and the list with it.
        model::ListInsert(&object->shapes, shape, result);
        model::ListRemove(&object->shapes, shape);
        model::MemFree(ShapePool(), shape);
        ClearUndo();
    }
    views::MakeWireEdges(object);
    views::MakeWirePoints(object);
    // Reached only after a successful change, so a refused one leaves the world's unchanged flag
    // alone.
    MarkEditedWorldChanged();
    return result;
}

// Kind 0 asks the user for one, and a dialog that returns 0 leaves the shape as it was. Any other
// value goes straight to the confirmation.
ShapeNode* ChangeShapeType(ObjectNode* object, ShapeNode* current, KindCode kind)
{
    if (!current) {
        model::Beep();
        return current;
    }
    int32_t edit = 0;
    if (kind == 0) {
        kind = ShapeSelect(LastShapeKind(), &edit);
        if (kind == 0)
            return current;
    }
    // Stored before the confirmation, so the choice is offered next time even if the user cancels
    // there.
    LastShapeKind() = kind;
    const char* name = model::TypeName(kind);
    if (!ShowMessage(shell.applicationWindow, kChangeShapeText, diag::kReqOkCancel, name ? name : ""))
        return current;
    // After a refusal this is the old shape, and the steps below still run on it. The box is
    // fitted last so that it takes in what EditShape may have changed.
    ShapeNode* result = ConvertShape(object, current, kind);
    if (edit)
        EditShape(result);
    FitObjectBox(object);
    return result;
}

} // namespace edit
