// Splitting the edited object in two: its inactive shapes go to a new object
// that is placed after the edited one in the world.
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/ShapeOpsInternal.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr int32_t kActiveNameField = 1729, kInactiveNameField = 1730;

// Set together by SetEditedObject and used together: the list must hold the object, since the
// object marks the place of insertion. Neither is owned here, so they have to be set again before
// the object is freed or changes lists.
model::ListHead* gEditedList = nullptr;
ObjectNode* gEditedObject = nullptr;

} // namespace

void SetEditedObject(model::ListHead* list, ObjectNode* object)
{
    gEditedList = list;
    gEditedObject = object;
}

int InsertAfterEdited(ObjectNode* node)
{
    if (!gEditedList || !gEditedObject)
        return 0;
    model::ListInsert(gEditedList, gEditedObject, node);
    return 1;
}

// Returns 1 when the split was made. The exits with 0 come before the first shape changes hands,
// so the edited object is then as it was.
int SplitObject(ObjectNode* object)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(shell.applicationWindow, &d, kSplitDialog))
        return 0;
    diag::BSetText(&d, kActiveNameField, object->name);
    diag::BSetText(&d, kInactiveNameField, object->name);
    const int confirmed = RunDialog(&d, nullptr, nullptr);
    // Both names are cut to the object's name field.
    char activeName[model::kObjectNameSize], inactiveName[model::kObjectNameSize];
    model::CopyText(activeName, diag::BGetText(&d, kActiveNameField, nullptr, 0), model::kObjectNameSize);
    model::CopyText(inactiveName, diag::BGetText(&d, kInactiveNameField, nullptr, 0), model::kObjectNameSize);
    diag::CloseDiag(&d);
    // The new object needs a place in the world: the edited object's list.
    if (!confirmed || !gEditedList || !gEditedObject)
        return 0;
    // The list class of the edited object picks the allocator, so the new object can hold the same
    // shapes; with a class other than these two, part stays null and the split is refused.
    const int32_t listClass = model::KindClass(object->shapes.listClass);
    const int32_t depth = object->kind & 0xffff;
    model::Pool* pool = ShapePool();
    ObjectNode* part = listClass == model::kClassShape      ? model::AllocObject(pool, depth, inactiveName)
                       : listClass == model::kClassCSGShape ? model::AllocCSGObject(pool, depth, inactiveName)
                                                            : nullptr;
    if (!part)
        return 0;
    // Done while the new object is still empty, so that a failure has just its wires and its own
    // block to give back.
    if (!views::AllocWires(part) || !views::SizeWires(part)) {
        views::FreeWires(part);
        model::MemFree(pool, part);
        return 0;
    }
    // Undo records point to shapes of the edited object, and some of these are about to leave it.
    // Cleared after the last failure exit, so a refused split keeps its undo list.
    ClearUndo();
    part->matrix = object->matrix;
    for (model::Node* n = object->shapes.first.get(); n;) {
        // Read before the node is relinked, because ListAddTail puts it into the other list.
        model::Node* next = n->next.get();
        const model::Wire* w = model::GetWire(n);
        // A shape without a wire counts as inactive. With A active, B inactive and C without a
        // wire, A stays and B and C move over in that order.
        if (!w || !(w->flags & kShapeActive)) {
            model::ListRemove(&object->shapes, n);
            model::ListAddTail(&part->shapes, n);
        }
        n = next;
    }
    // The new object's shapes leave the editor's frame for the world's.
    TransformActive(part, model::ObjectMatrix(part), 1);
    model::CopyText(object->name, activeName, model::kObjectNameSize);
    FitObjectBox(object);
    // Without a world the box gets no margin.
    const float margin = shell.world ? shell.world->boxMargin : 0;
    views::ObjectBox(part, &part->boxOrigin.x, &part->boxSize.x, margin);
    model::ResetWirePoints(part);
    // Goes after the object given to SetEditedObject; the result can be ignored because both
    // pointers were tested above.
    InsertAfterEdited(part);
    MarkEditedWorldChanged();
    return 1;
}

} // namespace edit
