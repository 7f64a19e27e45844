/*
 * Keeps one line of recorded changes and steps through it in both directions. PushUndo appends a
 * record and makes it current; for points and handles it stores the old positions at the press,
 * and a finishing call at the release turns them into differences. Undo applies the current record
 * backwards and makes the one before it current, while Redo applies the one after it forwards. A
 * null current record stands before the first one. Records that name shapes are checked against
 * the object first, and a mismatch clears the whole list.
 */
#include "ZandEdit/ObjectEditor/Undo.h"

#include <cstring>

#include "ZandEdit/ObjectEditor/Handles.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "views/Wires.h"

namespace edit {

namespace {

using model::Node;

inline constexpr int32_t kRedrawFlags = model::kWireClipped | model::kWireProjected | model::kWirePoints;

UndoState& Undos() { return EditorState().undo; }

UndoRecord* First() { return static_cast<UndoRecord*>(Undos().list.first.get()); }
UndoRecord* Next(UndoRecord* r) { return static_cast<UndoRecord*>(r->next.get()); }
UndoRecord* Previous(UndoRecord* r) { return static_cast<UndoRecord*>(r->previous.get()); }

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

void Add(Vec3* p, const Vec3& d, float sign)
{
    p->x += sign * d.x, p->y += sign * d.y, p->z += sign * d.z;
}

int32_t CountSelected(views::MarkList* handles)
{
    int32_t n = 0;
    ForEachHandle(handles, [&](views::MarkEntry& e) { n += (e.flags & views::kMarkSelected) ? 1 : 0; });
    return n;
}

// Returns null for a negative count, a block above 1 GB or no memory. The limit also keeps the
// size within the 32-bit types it is cast to. Three entries of 24 bytes add 72 bytes behind the
// record.
UndoRecord* NewRecord(int32_t kind, int32_t entries, size_t entrySize)
{
    const size_t size = sizeof(UndoRecord) + static_cast<size_t>(entries) * entrySize;
    if (entries < 0 || size > (1u << 30))
        return nullptr;
    auto* r = static_cast<UndoRecord*>(model::MemAlloc(&Undos().pool, static_cast<uint32_t>(size)));
    if (!r)
        return nullptr;
    model::InitNode(r, 0, static_cast<int32_t>(size));
    r->recordKind = kind;
    r->entryCount = entries;
    model::MatIdentity(&r->matrix);
    return r;
}

// Frees the records after the current one (all of them without one).
void DropRedo()
{
    UndoState& u = Undos();
    // With records A, B, C and A current, B and C are freed; with no current record everything has
    // been undone and all three go.
    UndoRecord* r = u.current ? Next(u.current) : First();
    while (r) {
        UndoRecord* next = Next(r);
        model::ListRemove(&u.list, r);
        model::MemFree(&u.pool, r);
        r = next;
    }
}

UndoRecord* MakeRecord(ObjectNode* object, int32_t kind, const UndoArgs& a)
{
    UndoRecord* r = nullptr;
    // Each case tests its arguments before it allocates, so r stays null for a missing argument,
    // an unknown kind or lack of memory.
    switch (kind) {
    case kUndoPoint:
        if (a.point && (r = NewRecord(kind, 0, 0)))
            r->point = a.point, r->value = *a.point;
        break;
    case kUndoHandle:
        if (a.points && a.shape && (r = NewRecord(kind, 0, 0)))
            r->shape = a.shape, r->point = a.points + a.index, r->value = *r->point;
        break;
    case kUndoTransform: {
        if (!a.matrix)
            break;
        // The first pass counts the active shapes and the second stores them. Both must use the
        // same test, or the entries would run past the block.
        int32_t n = 0;
        for (Node* s = object->shapes.first; s; s = s->next)
            n += static_cast<ShapeNode*>(s)->wire && (static_cast<ShapeNode*>(s)->wire->flags & kShapeActive);
        if (!(r = NewRecord(kind, n, sizeof(ShapeNode*))))
            break;
        r->matrix = *a.matrix;
        ShapeNode** out = r->Shapes();
        for (Node* s = object->shapes.first; s; s = s->next)
            if (auto* shape = static_cast<ShapeNode*>(s); shape->wire && (shape->wire->flags & kShapeActive))
                *out++ = shape;
        break;
    }
    case kUndoHandles: {
        // CountSelected tests the same flag as the loop below, which keeps out within the
        // allocated entries.
        if (!a.handles || !a.shape || !(r = NewRecord(kind, CountSelected(a.handles), sizeof(UndoEntry))))
            break;
        r->shape = a.shape;
        UndoEntry* out = r->Entries();
        ForEachHandle(a.handles, [&](views::MarkEntry& e) {
            if (e.flags & views::kMarkSelected) {
                out->point = HandlePoint(e);
                out->value = *out->point;
                ++out;
            }
        });
        break;
    }
    default: break;
    }
    return r;
}

// Compares addresses and does not read through shape, so it can be asked about a pointer whose
// shape is already gone.
bool InShapes(const ObjectNode* object, const ShapeNode* shape)
{
    for (Node* s = object->shapes.first; s; s = s->next)
        if (s == shape)
            return true;
    return false;
}

// Reads the shape's size, so InShapes must have found the shape first. The whole point has to lie
// behind the ShapeNode part: with 100 bytes for that part, a size of 160 and a point of 12,
// offsets 100 to 148 pass.
bool InRecord(const ShapeNode* shape, const Vec3* p)
{
    const char* base = reinterpret_cast<const char*>(shape);
    const char* q = reinterpret_cast<const char*>(p);
    return q >= base + sizeof(ShapeNode) && q + sizeof(Vec3) <= base + shape->size;
}

// A record only acts on shapes that are still the object's, in the order
// they were recorded, and on points inside them.
bool StillValid(const ObjectNode* object, UndoRecord* r)
{
    switch (r->recordKind) {
    case kUndoHandle: return InShapes(object, r->shape) && InRecord(r->shape, r->point);
    case kUndoHandles: {
        if (!InShapes(object, r->shape))
            return false;
        for (int32_t i = 0; i < r->entryCount; ++i)
            if (!InRecord(r->shape, r->Entries()[i].point))
                return false;
        return true;
    }
    case kUndoTransform: {
        // Looks for the recorded shapes in list order, with others allowed between them. For
        // recorded A and C, the list A, B, C matches both; the list C, A matches just A and the
        // record is refused.
        int32_t i = 0;
        ShapeNode** shapes = r->Shapes();
        for (Node* s = object->shapes.first; s && i < r->entryCount; s = s->next)
            i += s == shapes[i];
        return i == r->entryCount;
    }
    default: return true;
    }
}

void MarkWires(ObjectNode* object, UndoRecord* r)
{
    if (r->recordKind == kUndoHandle || r->recordKind == kUndoHandles) {
        if (r->shape->wire)
            r->shape->wire->flags &= ~kRedrawFlags;
    } else if (r->recordKind == kUndoTransform) {
        // TransformActive picks its shapes by the active flag, so the selection of the time of
        // recording is put back first: the flag is taken from all wires, then given to the
        // recorded shapes.
        for (Node* s = object->shapes.first; s; s = s->next)
            if (model::Wire* w = static_cast<ShapeNode*>(s)->wire)
                w->flags &= ~(model::kWireDrawn | kShapeActive);
        for (int32_t i = 0; i < r->entryCount; ++i)
            if (model::Wire* w = r->Shapes()[i]->wire)
                w->flags = (w->flags | kShapeActive) & ~kRedrawFlags;
    }
}

// Applies the record's change once backwards (sign 1) or forwards (-1).
bool Apply(ObjectNode* object, UndoRecord* r, float sign)
{
    switch (r->recordKind) {
    case kUndoTransform: {
        // The inverse is worked out before the wires are marked, so a failed inversion returns
        // with nothing changed. Forwards the recorded matrix is used directly and cannot fail
        // here.
        Mat4 inverse;
        const Mat4* m = &r->matrix;
        if (sign > 0 && !(m = model::MatInvert(&r->matrix, &inverse)))
            return false;
        MarkWires(object, r);
        TransformActive(object, m, 0);
        return true;
    }
    case kUndoHandles:
        MarkWires(object, r);
        for (int32_t i = 0; i < r->entryCount; ++i)
            Add(r->Entries()[i].point, r->Entries()[i].value, sign);
        return true;
    default:
        MarkWires(object, r);
        // The value is old minus new. For a move of x from 3 to 5 it is -2: backwards 5 + (-2) =
        // 3, forwards 3 - (-2) = 5.
        Add(r->point, r->value, sign);
        return true;
    }
}

} // namespace

int PushUndo(ObjectNode* object, int32_t kind, const UndoArgs& args)
{
    UndoState& u = Undos();
    if (kind == kUndoFinishPoint || kind == kUndoFinishHandles) {
        // Only the record of the matching press is finished: after a failed
        // push the current record is an older, finished one.
        UndoRecord* r = u.open;
        // Forgotten before the tests, so a second finishing call finds nothing and cannot subtract
        // twice.
        u.open = nullptr;
        if (!r || r != u.current)
            return 0;
        if (kind == kUndoFinishPoint && (r->recordKind == kUndoPoint || r->recordKind == kUndoHandle)) {
            // Until now the value was the position at the press, and the point already has its
            // final one. The order of the subtraction must fit the signs used by Apply.
            r->value = Minus(r->value, *r->point);
            return 1;
        }
        if (kind == kUndoFinishHandles && r->recordKind == kUndoHandles) {
            for (int32_t i = 0; i < r->entryCount; ++i)
                r->Entries()[i].value = Minus(r->Entries()[i].value, *r->Entries()[i].point);
            return 1;
        }
        return 0;
    }
    UndoRecord* r = MakeRecord(object, kind, args);
    // Cleared even if no record was made, so that the release after a failed push does not finish
    // an older record.
    u.open = nullptr;
    if (!r)
        return 0;
    // Runs after the new record exists, so a failed push does not cost the user the changes that
    // could still be repeated.
    DropRedo();
    model::ListAddTail(&u.list, r);
    u.current = r;
    // A transform record is complete with its matrix; the other kinds stay open until the
    // finishing call.
    if (kind != kUndoTransform)
        u.open = r;
    return 1;
}

int Undo(ObjectNode* object)
{
    UndoState& u = Undos();
    UndoRecord* r = u.current;
    if (!r)
        return 0;
    if (!StillValid(object, r)) {
        // Clears the whole list and not just this record, since the others may name shapes that
        // are no longer there either.
        ClearUndo();
        return 0;
    }
    if (!Apply(object, r, 1))
        return 0;
    views::MakeWirePoints(object);
    // Undoing the first record makes this null, and Redo then starts from the head of the list.
    u.current = Previous(r);
    u.open = nullptr;
    return 1;
}

int Redo(ObjectNode* object)
{
    UndoState& u = Undos();
    UndoRecord* r = u.current ? Next(u.current) : First();
    if (!r)
        return 0;
    if (!StillValid(object, r)) {
        ClearUndo();
        return 0;
    }
    // The result is not needed, because Apply can fail just when it has to invert a matrix, which
    // is the undo direction.
    Apply(object, r, -1);
    u.current = r;
    u.open = nullptr;
    views::MakeWirePoints(object);
    return 1;
}

ShapeNode* GetUndoNode(ShapeNode* current)
{
    // When everything is undone, the first record is the one Redo would apply. Point and transform
    // records name no single shape, so the caller's shape is returned for them.
    UndoRecord* r = Undos().current ? Undos().current : First();
    if (r && (r->recordKind == kUndoHandle || r->recordKind == kUndoHandles))
        return r->shape;
    return current;
}

void ClearUndo()
{
    UndoState& u = Undos();
    // The records live in this pool and go with it in one call, without a walk through the list.
    // The list head and both pointers must be reset with it, as they would still lead to freed
    // records.
    model::MemFreeAll(&u.pool);
    model::ListInit(&u.list);
    u.current = u.open = nullptr;
}

} // namespace edit
