// Interim forms of scene-command services the cut-out and bump editors need;
// the scene commands' own versions replace this file when they land.
#include "ZandEdit/SceneServices.h"

#include <cmath>
#include <cstring>

#include "ZandDiag/Requesters.h"
#include "model/Options.h"
#include "model/OptionTables.h"
#include "model/Paths.h"
#include "pictures/PictureCache.h"

namespace edit {

namespace {

// Helpers for texture editing and record lists: measuring a shape's texture range, freeing node
// chains, and loading or choosing pictures. The two extent functions share one lookup by shape
// kind, which measures edge vectors with this length or returns a fixed angle in degrees.
float Length(const model::Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float Extent(model::ShapeNode* shape, bool u)
{
    if (model::KindClass(shape->kind) != model::kClassShape)
        return 1;
    // The low 16 bits of the kind are the shape number.
    const int32_t number = shape->kind & 0xffff;
    auto* flat = static_cast<model::FlatShape*>(shape);
    auto* solid = static_cast<model::SolidShape*>(shape);
    // Guards each read of the larger record types: a record shorter than the type yields 1 instead
    // of a read past its end.
    auto fits = [shape](size_t size) { return shape->size >= static_cast<int32_t>(size); };
    switch (number) {
    case model::kShapeArea:
        return fits(sizeof(model::FlatShape)) ? Length(u ? flat->direction1 : flat->direction2) : 1;
    case model::kShapeDisk:
        if (u)
            return 360;
        // The mean of both direction lengths: 10 and 20 give 15.
        return fits(sizeof(model::FlatShape)) ? (Length(flat->direction1) + Length(flat->direction2)) / 2 : 1;
    case model::kShapeCylinder:
    case model::kShapeCone:
        if (u)
            return 360;
        return fits(sizeof(model::SolidShape)) ? Length(solid->direction3) : 1;
    case model::kShapeEllipsoid: return u ? 360 : 90;
    case model::kShapeBox:
        return fits(sizeof(model::SolidShape)) ? Length(u ? solid->direction1 : solid->direction2) : 1;
    case model::kShapeTorus:
    case model::kShapeSplineRing: return 360;
    case model::kShapeSplineRotation:
    case model::kShapeSplineCylinder: return u ? 360 : 1;
    case model::kShapeSplineArea:
        // The vector occupies bytes 124 to 135, hence the minimum size of 136. Only u is measured;
        // v is 1.
        return u && shape->size >= 136 ? Length(*model::At<model::Vec3>(shape, 124)) : 1;
    default: return 1;
    }
}

} // namespace

float TextureExtentU(model::ShapeNode* shape, int32_t flag) { return flag && shape ? Extent(shape, true) : 1; }
float TextureExtentV(model::ShapeNode* shape, int32_t flag) { return flag && shape ? Extent(shape, false) : 1; }

// The next link and the child lists are inside the node, so both are used before it is freed. A
// null first does nothing. The caller's own pointer to the chain isn't cleared and must not be
// used afterwards.
void FreeNodes(model::Pool* pool, model::Node* first)
{
    while (first) {
        model::Node* next = first->next;
        model::ForEachChildHead(first, [pool](model::ListHead* head) { FreeNodes(pool, head->first.get()); });
        model::MemFree(pool, first);
        first = next;
    }
}

int32_t ShowPicture(const char* path)
{
    model::Picture* picture = path && path[0] ? pictures::GetPicture(path) : nullptr;
    if (!picture || !pictures::PictureHasPixels(picture))
        return -1;
    return 1;
}

int TextureSelect(diag::DisplayInfo* owner, char* name, size_t size, const char* title)
{
    char directory[model::kPathMax], file[model::kPathMax] = "";
    // The requester starts in the texture directory from the options, with no file name filled in.
    model::CopyPath(directory, model::programOptions.textures);
    const char* chosen = diag::LoadRequester(owner, title, directory, file, 1);
    // Without a choice, name keeps its old content.
    if (!chosen)
        return 0;
    // strncpy adds no terminator when the name fills the space, so the last byte is set by hand: a
    // size of 32 keeps at most 31 characters. The size must be at least 1.
    std::strncpy(name, chosen, size - 1);
    name[size - 1] = '\0';
    return 1;
}

} // namespace edit
