// Transform settings, moving and copying the active shapes.
#include "ZandEdit/ObjectEditor/Transforms.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "ZandDiag/MonoDiag.h"
#include "model/Log.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"
#include "views/Wires.h"

namespace edit {

namespace {

using model::Node;
using model::Wire;

inline constexpr int32_t kCopyFailedText = 519;

ShapeNode* NextShape(ShapeNode* s) { return static_cast<ShapeNode*>(s->next.get()); }

// A shape without a wire counts as inactive here and is not copied, although TransformActive does
// transform it.
bool IsActive(const ShapeNode* s) { return s->wire && (s->wire->flags & kShapeActive); }

// Bytes of the shape with every record of its child lists.
uint32_t ShapeTreeSize(ShapeNode* shape)
{
    // Starts with the shape's own bytes and lets the non-empty child lists add theirs.
    // CopyShapeTree places the records in the same walk, so both must visit the same lists or the
    // block would not fit.
    uint32_t size = static_cast<uint32_t>(shape->size);
    model::ForEachChildHead(shape, [&](model::ListHead* head) {
        if (head->first)
            size = model::NodeTreeSize(head->first, size, 1);
    });
    return size;
}

} // namespace

void TransformDefaults()
{
    ObjectEditorState& s = EditorState();
    TransformSettings& t = s.transform;
    // A count of 0 or less marks settings that were not set up yet. Finish keeps the count at 1 or
    // more, so later calls leave typed values alone and renew just the axis base.
    if (t.copies <= 0) {
        t = TransformSettings{};
        t.copies = 1;
        t.axisAngle = views::GetViewOptions().gridRot;
    }
    t.axisBase = s.settings.mark;
}

int MoveCopyObjects(ObjectNode* object, Mat4* m, int32_t type)
{
    switch (TransformDiag(EditorState().context.applicationWindow, m, type)) {
    case kTransformCopy: CopyActiveN(object, m, EditorState().transform.copies); return 0;
    case kTransformMove:
        // Transforming first clears the wire flags tied to the old positions; MakeWirePoints then
        // works from the new ones.
        TransformActive(object, m, 0);
        views::MakeWirePoints(object);
        MarkEditedWorldChanged();
        return 1;
    default: return 0;
    }
}

void TransformActive(ObjectNode* object, const Mat4* m, int all)
{
    for (Node* n = object->shapes.first; n; n = n->next) {
        auto* shape = static_cast<ShapeNode*>(n);
        if (Wire* w = shape->wire) {
            if (!all && !(w->flags & kShapeActive))
                continue;
            w->flags &= kMovedShapeFlags;
        }
        model::TransformShape(shape, m);
    }
}

ShapeNode* CopyShapeTree(model::Pool* pool, ShapeNode* shape)
{
    const uint32_t size = ShapeTreeSize(shape);
    auto* buffer = pool ? static_cast<char*>(model::MemAlloc(pool, size)) : nullptr;
    if (!buffer)
        return nullptr;
    const uint32_t own = static_cast<uint32_t>(shape->size);
    std::memcpy(buffer, shape, own);
    auto* copy = reinterpret_cast<ShapeNode*>(buffer);
    // The bytes were copied whole, links and wire pointer included. They are cleared because they
    // still belong to the source.
    copy->next = copy->previous = nullptr;
    copy->wire = nullptr;
    // Child records follow the shape without a gap in the running offset: for a shape of 200 bytes
    // the first one goes to offset 200.
    uint32_t offset = own;
    model::ForEachChildHead(shape, [&](model::ListHead* head) {
        if (head->first)
            offset = model::CopyNodeTree(head->first, buffer, offset, 1);
    });
    // The copied list heads still name the source's records until relinked.
    if (!model::RelinkTree(copy, model::KindClass(copy->kind), size / 4, 0)) {
        model::MemFree(pool, buffer);
        return nullptr;
    }
    model::RebaseCurves(copy);
    return copy;
}

ShapeNode* CopyShape(ObjectNode* object, ShapeNode* shape, const Mat4* m)
{
    model::Pool* pool = EditorState().context.worldPool;
    ShapeNode* copy = CopyShapeTree(pool, shape);
    if (!copy)
        return nullptr;
    model::ListInsert(&object->shapes, shape, copy);
    // The copy is already in the list, because AllocWires works on the object's shapes. A wire
    // that cannot be sized is accepted when the shape has no points. On failure the steps are
    // taken back: unlink, free the wire, free the block.
    if (!views::AllocWires(object) || !copy->wire ||
        (!views::SizeShapeWire(copy) && views::ShapePointCount(copy) > 0)) {
        model::ListRemove(&object->shapes, copy);
        if (copy->wire)
            views::FreeShapeWire(copy);
        model::MemFree(pool, copy);
        return nullptr;
    }
    MarkEditedWorldChanged();
    model::TransformShape(copy, m);
    return copy;
}

int32_t CopyActive(ObjectNode* object, const Mat4* m, int32_t count)
{
    int32_t failed = 0;
    for (ShapeNode* s = static_cast<ShapeNode*>(object->shapes.first.get()); s; s = NextShape(s)) {
        if (!IsActive(s))
            continue;
        // With a move of 10 and a count of 3, the copies of A land at 10, 20 and 30 and the list
        // reads A, A1, A2, A3. As s ends on A3, the outer loop goes on after the copies and does
        // not copy them again.
        for (int32_t k = 0; k < count; ++k) {
            ShapeNode* copy = CopyShape(object, s, m);
            if (!copy) {
                // Later copies would start from the missing one, so they count as failed too: a
                // failure at k = 1 of 3 adds 2. Copies already made stay.
                failed += count - k;
                break;
            }
            s = copy;  // the next copy is made from this one, after it
        }
    }
    return failed;
}

int CopyActiveN(ObjectNode* object, const Mat4* m, int32_t count)
{
    if (count <= 0)
        return 1;
    const int32_t failed = CopyActive(object, m, count);
    // Done before the failure test, because the copies that succeeded need their wires even if
    // others failed.
    views::MakeWireEdges(object);
    views::MakeWirePoints(object);
    if (failed == 0)
        return 1;
    model::PrintOut("%ld shape copies failed\n", static_cast<long>(failed));
    diag::MonoDiag(EditorState().context.applicationWindow, diag::LoadText(kCopyFailedText), diag::kReqWarning);
    return 0;
}

double PointAngle(double x, double y)
{
    // atan covers just the right half plane, so pi is added for negative x, and a negative result
    // is raised by a full turn. (-1, 1) gives -pi/4 + pi = 3 pi/4, and (1, -1) gives -pi/4 + 2 pi
    // = 7 pi/4. The origin gives pi/2.
    double a;
    if (x == 0)
        a = y >= 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    else
        a = std::atan(y / x) + (x < 0 ? std::numbers::pi : 0);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

double MirrorSign(double x) { return x < 0 ? 1.0 : -1.0; }

} // namespace edit
