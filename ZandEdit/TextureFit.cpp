/*
 * Relates a shape's surface parameters to its texture. FitTexture takes the default rectangle from
 * TextureDefaults, intersects it with what the cut-outs leave and writes the result into the first
 * material, marking the world changed only if a value differs. The extent functions stand apart:
 * they give the length or angle that a u or v range covers.
 */
#include "ZandEdit/TextureFit.h"

#include <algorithm>
#include <cmath>

#include "ZandEdit/Quinx.h"
#include "views/Wires.h"

namespace edit {

namespace {

// Widened to double before squaring, so large float components do not overflow.
double Length(const model::Vec3& v)
{
    return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                     static_cast<double>(v.z) * v.z);
}

template <typename T>
bool Store(T* field, T value)
{
    const bool changed = *field != value;
    *field = value;
    return changed;
}

struct Extents {
    double u, v;
};

// Round kinds give u as a full turn of 360. A disk's v is the mean of its two direction lengths,
// so lengths 2 and 4 give 3. Kinds not listed, CSG shapes among them, get 1 by 1.
Extents ExtentsOf(const model::ShapeNode* shape)
{
    using namespace model;
    const auto* flat = static_cast<const FlatShape*>(shape);
    const auto* solid = static_cast<const SolidShape*>(shape);
    switch (shape->kind) {
    case kClassShape | kShapeArea: return {Length(flat->direction1), Length(flat->direction2)};
    case kClassShape | kShapeSplineArea: return {Length(static_cast<const SplineSurfaceShape*>(shape)->uExtent), 1};
    case kClassShape | kShapeDisk: return {360, (Length(flat->direction1) + Length(flat->direction2)) / 2};
    case kClassShape | kShapeCylinder:
    case kClassShape | kShapeCone: return {360, Length(solid->direction3)};
    case kClassShape | kShapeEllipsoid: return {360, 90};
    case kClassShape | kShapeBox: return {Length(solid->direction1), Length(solid->direction2)};
    case kClassShape | kShapeTorus:
    case kClassShape | kShapeSplineRing: return {360, 360};
    case kClassShape | kShapeSplineRotation:
    case kClassShape | kShapeSplineCylinder: return {360, 1};
    default: return {1, 1};
    }
}

} // namespace

void TextureDefaults(const model::ShapeNode* shape, TextureRect* out)
{
    using namespace model;
    *out = {0, 1, 1, -1};
    if (!shape)
        return;
    // An area runs from -1 to 1 in both u and v, an ellipsoid from 0 to 1 in u and -1 to 1 in v;
    // the rest use 0 to 1.
    if (shape->kind == (kClassShape | kShapeArea))
        *out = {-1, 2, 1, -2};
    else if (shape->kind == (kClassShape | kShapeEllipsoid) || shape->kind == (kClassCSGShape | kShapeEllipsoid))
        *out = {0, 1, 1, -2};
}

void FitTexture(model::ShapeNode* shape)
{
    using namespace model;
    Node* material = shape ? shape->materials.first.get() : nullptr;
    if (!material || (material->kind != kKindTexture && material->kind != kKindTextureWrap))
        return;
    TextureRect d;
    TextureDefaults(shape, &d);
    float e[4];
    views::CutoutExtent(&shape->conditions, e);
    // e holds the lowest u and v, then the highest. For an area with e = {-0.5, 0, 0.5, 2}, u
    // becomes -0.5 to 0.5 and v 0 to 1.
    const float ua = std::max(e[0], d.uStart), va = std::max(e[1], d.vStart + d.vSize);
    const float ub = std::min(e[2], d.uStart + d.uSize), vb = std::min(e[3], d.vStart);
    // Nothing of the surface is left to map: keep the texture as it is rather
    // than store a zero or inverted stretch.
    if (!(ub > ua && vb > va))
        return;
    bool changed = false;
    if (material->kind == kKindTexture) {
        auto* t = static_cast<TextureMaterial*>(material);
        // The |= evaluates each Store, where || would skip those after the first change. A Texture
        // starts at the top v and has a negative stretch: the example above gives yStart 1 and
        // yStretch -1, while a wrap stores both ends.
        changed |= Store(&t->xStart, ua);
        changed |= Store(&t->yStart, vb);
        changed |= Store(&t->xStretch, ub - ua);
        changed |= Store(&t->yStretch, va - vb);
        changed |= Store(&t->fieldsX, 1);
        changed |= Store(&t->fieldsY, 1);
    } else {
        auto* w = static_cast<TextureWrapMaterial*>(material);
        changed |= Store(&w->xStart, ua);
        changed |= Store(&w->yStart, va);
        changed |= Store(&w->xEnd, ub);
        changed |= Store(&w->yEnd, vb);
    }
    if (changed)
        MarkWorldChanged();
}

double TextureExtentU(const model::ShapeNode* shape, int flag)
{
    return flag && shape ? ExtentsOf(shape).u : 1;
}

double TextureExtentV(const model::ShapeNode* shape, int flag)
{
    return flag && shape ? ExtentsOf(shape).v : 1;
}

} // namespace edit
