// The Scene editor's object commands with what each needs of the window
// afterwards, and the Object editor run on one object of the world.
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/CutOuts.h"
#include "ZandEdit/EditorViews.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"
#include "views/Wires.h"

namespace edit {

namespace {

// Runs the commands that load, save, create or edit whole objects, and answers each with flags for
// what the window must redo, 0 meaning nothing. Commands that may alter geometry recompute the
// object boxes before returning. Editing one object's shapes closes the Scene window, runs the
// Object editor and opens the window again.
void RefreshBoxes()
{
    float min[3] = {views::kBoxEmpty, views::kBoxEmpty, views::kBoxEmpty};
    float max[3] = {-views::kBoxEmpty, -views::kBoxEmpty, -views::kBoxEmpty};
    views::ObjectBoxes(FirstObject(shell.world->objects), min, max, shell.world->boxMargin);
}

} // namespace

int EditObjectShapes(diag::DiagInfo* dialog, model::ListHead* list, model::ObjectNode* object)
{
    // The window is closed even for a null object, which then simply reopens it.
    CloseSceneEditor(dialog);
    if (object) {
        // Split places its new object after the edited one in this list.
        SetEditedObject(list, object);
        EditObjectCopy(object);
        // The edited object and shape are cleared before the window returns, so no pointer to them
        // outlives the edit.
        SetEditedObject(nullptr, nullptr);
        SetEditedShape(nullptr);
    }
    return OpenSceneEditor(dialog);
}

int32_t SceneObjectCommand(diag::DiagInfo* dialog, int32_t command)
{
    if (!shell.world)
        return 0;
    switch (command) {
    case kCmdLoadObject:
    case kCmdReplaceObject:
        // A load or replace that returns 0 leaves the boxes and the undo state as they were.
        if (!(command == kCmdLoadObject ? LoadObject(dialog) : ReplaceObject(dialog)))
            return 0;
        RefreshBoxes();
        // The undo state holds plain node pointers, so it is reset once the objects have changed.
        ResetSceneUndo(dialog);
        return kRedrawScene | kRefreshCommands;
    case kCmdSaveObject:
        RefreshBoxes();
        if (!SaveObject(dialog))
            return 0;
        RefreshBoxes();
        model::ClearWireDrawn(FirstObject(shell.world->objects));
        return kRedrawScene;
    case kCmdCreateText:
        if (!TextObjectEdit(shell.applicationWindow))
            return 0;
        RefreshBoxes();
        // The new text has no drawable wires until its edges and then its points are made.
        views::MakeWireEdges(FirstObject(shell.world->objects));
        views::MakeWirePoints(FirstObject(shell.world->objects));
        MarkWorldChanged();
        return kRedrawScene | kRefreshCommands;
    case kCmdColourIn: ColourIn(shell.applicationWindow); return 0;
    case kCmdTextures: TexturesIn(shell.applicationWindow); return 0;
    case kObjectEditorCommand:
        // ObjectEdit receives EditObjectShapes as the callback that does the window switching.
        ObjectEdit(dialog, EditObjectShapes);
        // Puts the editor radio group back on the Scene editor after the Object editor has run.
        diag::BSetRadio(dialog, kSceneEditorCommand);
        RefreshBoxes();
        return kRedrawScene | kRefreshCommands;
    default: return 0;
    }
}

} // namespace edit
