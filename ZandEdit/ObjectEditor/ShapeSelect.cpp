// Choosing a shape kind (dialogs 243 and 244), making a shape of it through
// the node-type table, editing a shape in its kind's dialog, and deleting
// shapes.
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/ShapeOpsInternal.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "ZandEdit/Quinx.h"
#include "model/Services.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr int32_t kOk = 100, kCancel = 104, kEditShapeButton = 2922, kKindField = 2900;
constexpr int32_t kDeleteShapeText = 704;
constexpr model::KindCode kStartKind = model::kClassShape | model::kShapeArea;

struct KindButton {
    int32_t id;
    model::KindCode kind;
};
// Maps the kind buttons of both dialogs to kind codes: 0x5000xxxx are plain shapes, 0x5050xxxx CSG
// shapes. A new button needs a row here, or ShapeSelect ignores it.
constexpr KindButton kButtons[] = {
    {2902, 0x50000001}, {2903, 0x5000000a}, {2904, 0x50000002}, {2905, 0x50000003}, {2906, 0x50000004},
    {2907, 0x50000005}, {2908, 0x50000006}, {2909, 0x50000007}, {2910, 0x50000008}, {2912, 0x5000000c},
    {2913, 0x5000000d}, {2914, 0x5000000e}, {2915, 0x5000000f}, {2916, 0x50500002}, {2917, 0x50500003},
    {2918, 0x50500004}, {2919, 0x50500005}, {2920, 0x50500006}, {2921, 0x50500007},
};

// Shared by creation and, through LastShapeKind, by other callers; DefaultShapeType may overwrite
// it to match a list's class.
model::KindCode gLastKind = kStartKind;

void ShowKind(diag::DiagInfo* d, model::KindCode kind)
{
    const char* name = model::TypeName(kind);
    diag::BSetFillText(d, kKindField, name ? name : "");
}

ShapeNode* NextShape(ShapeNode* s) { return static_cast<ShapeNode*>(s->next.get()); }

} // namespace

model::KindCode& LastShapeKind() { return gLastKind; }

void ResetShapeOperations()
{
    gLastKind = kStartKind;
    LastTriangleGrid() = {10, 10};
    FreeCSGModeRows();
    SetEditedObject(nullptr, nullptr);
}

model::Pool* ShapePool()
{
    // Shapes must be freed into the pool they came from, so the deletions and the rollback below
    // ask here too.
    model::Pool* p = EditorState().context.worldPool;
    return p ? p : &shell.worldPool;
}

// Works depth first: children go before the record that holds their list heads. Nodes are not
// unlinked, since the heads vanish too, but next must be read before its node is freed. The wire
// is not touched here; callers free it first, while shape->wire can still be read.
void FreeShapeTree(model::Pool* pool, model::Node* shape)
{
    model::ForEachChildHead(shape, [&](model::ListHead* head) {
        for (model::Node* n = head->first.get(); n;) {
            model::Node* next = n->next.get();
            FreeShapeTree(pool, n);
            n = next;
        }
    });
    model::MemFree(pool, shape);
}

model::KindCode ShapeSelect(model::KindCode kind, int32_t* edit)
{
    *edit = 0;
    const uint32_t k = static_cast<uint32_t>(kind);
    // 0x50000001 opens the plain dialog and 0x50500002 the CSG one. Any code outside the plain
    // range, 0 included, also gets the CSG dialog.
    const int32_t dialog = k >= 0x50000000u && k <= 0x5000ffffu ? kShapeSelectDialog : kCSGShapeSelectDialog;
    diag::DiagInfo d{};
    if (!diag::OpenDiag(shell.applicationWindow, &d, dialog))
        return kind;
    model::KindCode selected = kind;
    // Stays 0 until OK or Edit Shape ends the loop, which is how Cancel is told from a choice.
    model::KindCode result = 0;
    ShowKind(&d, selected);
    for (;;) {
        const int32_t command = diag::WaitDiag(&d);
        // OK, Cancel and Edit Shape have no row in the table, so they leave the selection as it
        // was.
        for (const KindButton& b : kButtons)
            if (b.id == command)
                selected = b.kind;
        ShowKind(&d, selected);
        if (command == kOk || command == kEditShapeButton) {
            *edit = command == kEditShapeButton;
            result = selected;
            break;
        }
        if (command == kCancel)
            break;
    }
    diag::CloseDiag(&d);
    return result;
}

model::KindCode DefaultShapeType(ObjectNode* object)
{
    const int32_t listClass = model::KindClass(object->shapes.listClass);
    // A last kind of the wrong class is replaced, not translated: after a plain Cylinder, a CSG
    // list gives CSG Sphere, and the Cylinder is forgotten. A list of neither class gives 0, the
    // value that makes NewShape ask.
    if (model::KindClass(gLastKind) != listClass)
        gLastKind = listClass == model::kClassShape      ? kStartKind
                    : listClass == model::kClassCSGShape ? model::kClassCSGShape | model::kShapeSphere
                                                         : 0;
    return gLastKind;
}

ShapeNode* NewShape(ObjectNode* object, ShapeNode* current, model::KindCode kind)
{
    int32_t edit = 0;
    if (kind == 0) {
        kind = ShapeSelect(gLastKind, &edit);
        if (kind == 0)
            return current;
    }
    // Remembered before the creation is tried, so a failed attempt still sets the next default; a
    // cancel does not.
    gLastKind = kind;
    return NewShapeOfType(object, current, kind, edit);
}

ShapeNode* NewShapeOfType(ObjectNode* object, ShapeNode* after, model::KindCode kind, int32_t edit)
{
    // The shape list takes only shapes of its own class.
    model::Node* made = model::KindClass(kind) == model::KindClass(object->shapes.listClass)
                            ? CreateByType(shell.applicationWindow, FindType(kind))
                            : nullptr;
    if (!made || model::KindClass(made->kind) != model::KindClass(object->shapes.listClass)) {
        model::Beep();
        return after;
    }
    auto* shape = static_cast<ShapeNode*>(made);
    if (after)
        model::ListInsert(&object->shapes, after, shape);
    else
        model::ListAddTail(&object->shapes, shape);
    // The shape must already be in the list, because wires are allocated for the object as a
    // whole. On failure the steps are undone in reverse: unlink, free the wire if there is one,
    // then free the records.
    if (!views::AllocWires(object) || !shape->wire || !views::SizeShapeWire(shape)) {
        model::Beep();
        model::ListRemove(&object->shapes, shape);
        if (shape->wire)
            views::FreeShapeWire(shape);
        FreeShapeTree(ShapePool(), shape);
        return after;
    }
    if (edit) {
        // The dialog may show the shape: its wire is complete before it opens.
        views::MakeShapeEdges(shape);
        views::MakeShapePoints(shape);
        // The result is ignored: the new shape stays even when its dialog reports no change.
        EditShape(shape);
    }
    // Rebuilt after the dialog, so that the wires show what was edited.
    views::MakeWireEdges(object);
    views::MakeWirePoints(object);
    MarkEditedWorldChanged();
    return shape;
}

int EditShape(ShapeNode* shape)
{
    const TypeRecord* row = shape ? FindType(shape->kind) : nullptr;
    // A null shape, a kind without a row, a row without an edit handler and a handler returning 0
    // all end in the same beep.
    if (!row || !row->edit || !row->edit(shell.applicationWindow, shape)) {
        model::Beep();
        return 0;
    }
    return 1;
}

ShapeNode* AskDeleteShape(ObjectNode* object, ShapeNode* current)
{
    if (!diag::MonoDiag(shell.applicationWindow, diag::LoadText(kDeleteShapeText), diag::kReqOkCancel))
        return current;
    ClearUndo();
    return DeleteShape(object, current);
}

// Leaves the undo list alone, so callers must clear it themselves, as AskDeleteShape and
// DeleteActiveShapes do.
ShapeNode* DeleteShape(ObjectNode* object, ShapeNode* shape)
{
    if (!shape)
        return nullptr;
    // Picked while the shape is still linked. In A, B, C, deleting B gives C, deleting C gives B,
    // and deleting a lone shape gives null.
    auto* result = static_cast<ShapeNode*>(shape->next ? shape->next.get() : shape->previous.get());
    model::ListRemove(&object->shapes, shape);
    if (shape->wire)
        views::FreeShapeWire(shape);
    FreeShapeTree(ShapePool(), shape);
    MarkEditedWorldChanged();
    return result;
}

ShapeNode* DeleteActiveShapes(ObjectNode* object, ShapeNode* current)
{
    bool deleted = false;
    for (ShapeNode* s = static_cast<ShapeNode*>(object->shapes.first.get()); s;) {
        // Read first, because DeleteShape frees s.
        ShapeNode* next = NextShape(s);
        const model::Wire* w = s->wire.get();
        // The active flag lives in the wire, so a shape without one counts as inactive and is
        // kept.
        if (w && (w->flags & kShapeActive)) {
            if (s == current)
                current = nullptr;
            DeleteShape(object, s);
            deleted = true;
        }
        s = next;
    }
    if (deleted)
        ClearUndo();
    // Current was set to null if it was deleted; the first remaining shape then takes over, or
    // null when the list is empty.
    return current ? current : static_cast<ShapeNode*>(object->shapes.first.get());
}

} // namespace edit
