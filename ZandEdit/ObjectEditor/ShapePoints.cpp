/*
 * Computes where the handles of an analytic shape stand in the world. The kind's class and number
 * select a record layout, the record's size is checked against it, and the stored vectors are then
 * added to the base point. The result also points at the point group inside the record itself, so
 * it is valid only as long as the shape is.
 */
#include "ZandEdit/ObjectEditor/ShapePoints.h"

namespace edit {

namespace {

using model::Vec3;

Vec3 Along(const Vec3& base, const Vec3& d, float scale)
{
    return {base.x + scale * d.x, base.y + scale * d.y, base.z + scale * d.z};
}

template <typename T>
T* Fitting(model::ShapeNode* shape)
{
    // The size stored in the record decides, so a record too short for T gives null and is not
    // read past its end.
    return shape->size >= static_cast<int32_t>(sizeof(T)) ? static_cast<T*>(shape) : nullptr;
}

} // namespace

bool GetAnalyticHandles(model::ShapeNode* shape, AnalyticHandles* out)
{
    // Plain and CSG kinds share the low 16 bits, so one switch serves both; the flat kinds and the
    // torus refuse the CSG class below.
    const int32_t number = shape->kind & 0xffff;
    const bool csg = model::KindClass(shape->kind) == model::kClassCSGShape;
    if (!csg && model::KindClass(shape->kind) != model::kClassShape)
        return false;
    switch (number) {
    case model::kShapeArea:
    case model::kShapeDisk: {
        auto* f = csg ? nullptr : Fitting<model::FlatShape>(shape);
        if (!f)
            return false;
        *out = {&f->base, 3, {f->base, Along(f->base, f->direction1, 1), Along(f->base, f->direction2, 1)}, true};
        return true;
    }
    case model::kShapeSphere: {
        auto* s = Fitting<model::SphereShape>(shape);
        if (!s)
            return false;
        *out = {&s->centre, 2, {s->centre, Along(s->centre, s->radius, 1)}, true};
        return true;
    }
    case model::kShapeCylinder:
    case model::kShapeCone:
    case model::kShapeEllipsoid:
    case model::kShapeBox: {
        auto* s = Fitting<model::SolidShape>(shape);
        if (!s)
            return false;
        *out = {&s->base,
                4,
                {s->base, Along(s->base, s->direction1, 1), Along(s->base, s->direction2, 1),
                 Along(s->base, s->direction3, 1)},
                number != model::kShapeBox};
        return true;
    }
    // Torus directions are scaled by the radii: with the base at the origin, direction1 (1,0,0)
    // and ring radius 50, the handle stands at (50,0,0). World minus base is therefore not the
    // stored vector.
    case model::kShapeTorus: {
        auto* t = csg ? nullptr : Fitting<model::TorusShape>(shape);
        if (!t)
            return false;
        *out = {&t->base,
                4,
                {t->base, Along(t->base, t->direction1, t->ringRadius), Along(t->base, t->direction2, t->ringRadius),
                 Along(t->base, t->direction3, t->tubeRadius)},
                true};
        return true;
    }
    default: return false;
    }
}

} // namespace edit
