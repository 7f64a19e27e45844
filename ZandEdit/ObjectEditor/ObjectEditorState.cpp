/*
 * Holds the program's single editor state and returns it to its start values: lists and buffers
 * are freed first, then the plain records are overwritten with fresh defaults.
 */
#include "ZandEdit/ObjectEditor/ObjectEditorState.h"

#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "views/ViewTransform.h"

namespace edit {

namespace {

ObjectEditorState gState;

} // namespace

ObjectEditorState& EditorState() { return gState; }

void ResetObjectEditorState()
{
    ClearUndo();
    views::MarkFree(&gState.handles);
    FreeControlPolygon(&gState.guides.controlPolygon);
    gState.settings = ObjectEditorSettings{};
    gState.transform = TransformSettings{};
    gState.drag = DragState{};
    // Only counts and flags are zeroed; the wires stay bound to their fixed buffers.
    for (model::Wire* w : {&gState.guides.crossHair, &gState.guides.axisFrame, &gState.guides.floorGrid})
        w->pointCount = w->edgeCount = w->segmentCount = w->flags = 0;
    gState.context = ObjectEditorContext{};
    InitTransformWire();
}

void MarkEditedWorldChanged()
{
    // Null until an editor sets its context, and again after a reset.
    if (gState.context.unchanged)
        *gState.context.unchanged = 0;
}

int32_t EditorViewKind() { return views::CurrentViewTransform().kind; }

} // namespace edit
