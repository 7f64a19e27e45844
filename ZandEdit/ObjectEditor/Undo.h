// The undo list of one visit of the Object editor: records of changed
// points, handle groups and transforms of the active shapes, undone and
// repeated in order. Records name shapes and points inside them, so the list
// is cleared whenever shapes are replaced, moved to another object or freed.
#pragma once

#include <cstdint>

#include "ZandEdit/ObjectEditor/ObjectEditorState.h"

namespace edit {

// Record kinds, and the two finishing calls of PushUndo.
inline constexpr int32_t kUndoPoint = 0;      // the mark, or another point outside the shapes
inline constexpr int32_t kUndoHandle = 1;     // one point of a shape
inline constexpr int32_t kUndoTransform = 2;  // a transform of the active shapes
inline constexpr int32_t kUndoHandles = 3;    // the selected handles of a shape
inline constexpr int32_t kUndoFinishPoint = 4;    // the point's change at the release of a kind 0 or 1 press
inline constexpr int32_t kUndoFinishHandles = 5;  // the handles' changes at the release of a kind 3 press

struct UndoEntry {
    Vec3* point;
    Vec3 value;  // the point when recorded, then the change (old minus new)
};

// An arena block of the undo pool, linked in the undo list; entries follow:
// kind 2 the shapes (ShapeNode*), kind 3 UndoEntry.
struct UndoRecord : model::Node {
    int32_t recordKind;
    int32_t entryCount;
    Mat4 matrix;  // kind 2: the transform applied
    ShapeNode* shape;  // kinds 1 and 3
    Vec3* point;       // kinds 0 and 1
    Vec3 value;        // kinds 0 and 1: as UndoEntry::value
    ShapeNode** Shapes() { return reinterpret_cast<ShapeNode**>(this + 1); }
    UndoEntry* Entries() { return reinterpret_cast<UndoEntry*>(this + 1); }
};

// What PushUndo records, by kind: 0 point; 1 points (the first point of the
// group), index and shape; 2 matrix; 3 and 5 handles and shape.
struct UndoArgs {
    Vec3* point = nullptr;
    Vec3* points = nullptr;
    int32_t index = 0;
    ShapeNode* shape = nullptr;
    const Mat4* matrix = nullptr;
    views::MarkList* handles = nullptr;
};

// Kinds 0-3 discard the records after the current one and append a new
// current record; kinds 4 and 5 finish the record the matching press made.
// 0 when the record cannot be made (the list is left as it was) or there is
// nothing to finish.
int PushUndo(ObjectNode* object, int32_t kind, const UndoArgs& args = {});
// 1 when a record was undone / repeated.
int Undo(ObjectNode* object);
int Redo(ObjectNode* object);
// The shape the next undo or redo changes, else current.
ShapeNode* GetUndoNode(ShapeNode* current);
void ClearUndo();

} // namespace edit
