// Helpers the shape operations share: the world pool, kind tests, freeing a
// shape's records, and the vector arithmetic of the conversions.
#pragma once

#include <cmath>
#include <cstdint>

#include "ZandEdit/ObjectEditor/ObjectEditorState.h"
#include "model/Pool.h"
#include "model/Records.h"

namespace edit {

// The pool new shapes come from: the editor's world pool, else the shell's.
model::Pool* ShapePool();

// The shape number (low 16 bits) of a plain or CSG shape kind; 0 otherwise.
inline int32_t ShapeNumberOf(model::KindCode kind)
{
    const int32_t cls = model::KindClass(kind);
    return cls == model::kClassShape || cls == model::kClassCSGShape ? kind & 0xffff : 0;
}
inline bool IsCSGKind(model::KindCode kind) { return model::KindClass(kind) == model::kClassCSGShape; }
inline bool IsKind(const model::Node* n, model::KindCode kind) { return n && n->kind == kind; }
inline bool IsFlatNumber(int32_t n) { return n == model::kShapeArea || n == model::kShapeDisk; }
inline bool IsSolidNumber(int32_t n) { return n >= model::kShapeCylinder && n <= model::kShapeBox; }

// Frees the record with every record of its child lists into pool.
void FreeShapeTree(model::Pool* pool, model::Node* shape);

inline Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Scaled(const Vec3& a, double s)
{
    return {static_cast<float>(a.x * s), static_cast<float>(a.y * s), static_cast<float>(a.z * s)};
}
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    const double x = double{a.y} * b.z - double{a.z} * b.y, y = double{a.z} * b.x - double{a.x} * b.z,
                 z = double{a.x} * b.y - double{a.y} * b.x;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}
inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Vectors shorter than this count as zero: no direction to scale or divide by.
inline constexpr double kMinDirection = 1e-6;

} // namespace edit
