// The command table of the Object editor's loop.
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/EditorViews.h"
#include "ZandEdit/ObjectEditor/EditorDialogs.h"
#include "ZandEdit/ObjectEditor/VisitState.h"
#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "ZandEdit/PositionDialogs.h"
#include "ZandEdit/Quinx.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace edit {

namespace {

// Measures the box anew from the shapes, with the world's margin or 0 without a world. The camera
// and the fitted views are built from this box, so it must run before them.
void RefitBox(ObjectNode* object)
{
    views::ObjectBox(object, &object->boxOrigin.x, &object->boxSize.x, shell.world ? shell.world->boxMargin : 0);
}

void Step(Visit& l, int32_t mode)
{
    // The handles belong to the shape being left, so they go before current changes.
    ForgetHandles(l);
    l.current = StepShape(l.dialog, l.object, l.current, mode);
}

void SetActive(ShapeNode* shape, bool on)
{
    // A shape without a wire has nowhere to hold the flag and stays as it is.
    if (model::Wire* w = model::GetWire(shape))
        w->flags = on ? w->flags | kShapeActive : w->flags & ~kShapeActive;
}

void ActivateAll(Visit& l, bool onlyCurrent)
{
    // With onlyCurrent the flag is set on the current shape and cleared on the others; without a
    // current shape that clears it on all of them.
    for (model::Node* n = l.object->shapes.first.get(); n; n = n->next.get())
        SetActive(static_cast<ShapeNode*>(n), !onlyCurrent || n == l.current);
    Redraw(l);
}

void AxisView(Visit& l, int32_t kind)
{
    views::InvalidateAxisCross();
    RefitBox(l.object);
    SetViewKind(kind);
    // CurrentView works on copies, so whatever it writes into its arguments cannot reach the
    // object's box.
    float origin[3] = {l.object->boxOrigin.x, l.object->boxOrigin.y, l.object->boxOrigin.z};
    float size[3] = {l.object->boxSize.x, l.object->boxSize.y, l.object->boxSize.z};
    float d1[3] = {0, 0, 0}, d2[3] = {0, 0, 0};
    int32_t fit = 1;
    views::CurrentView(origin, size, d1, d2, &fit, kind);
    ResetFloorGrid(0);
    model::ResetWireProjection(l.object);
    // The gadgets depend on the view, so they are updated after it is in place.
    UpdateZoomButtons(l.dialog);
    UpdateZoomGadgets(l.dialog);
    Redraw(l);
}

void PerspectiveView(Visit& l)
{
    views::InvalidateAxisCross();
    views::ResetGridSegments();
    SetViewKind(views::kViewCamera);
    RefitBox(l.object);
    PerspectiveCamera& c = EditorState().settings.camera;
    int32_t fit = 0;
    views::CurrentView(&c.eye.x, &c.viewPoint.x, &c.right.x, &c.up.x, &fit, views::kViewCamera);
    // A turn by zero places the camera anew from the refitted box and the stored angles and
    // installs it as the view transform.
    TurnPerspective(l.object, 0, 0);
    ResetFloorGrid(0);
    model::ResetWireProjection(l.object);
    UpdateZoomButtons(l.dialog);
    UpdateZoomGadgets(l.dialog);
    Redraw(l);
}

void ZoomOut(Visit& l)
{
    float origin[3], size[3], d1[3], d2[3];
    int32_t kind = 0, fit = 0;
    if (views::PopView(origin, size, d1, d2, &kind, &fit)) {
        model::ResetWireProjection(l.object);
        Redraw(l);
    } else {
        model::Beep();
    }
    UpdateZoomGadgets(l.dialog);
}

void FullView(Visit& l)
{
    RefitBox(l.object);
    // The kind is tested first, so a camera view never reaches ReplaceView and only beeps.
    if (ViewKind() != views::kViewCamera &&
        views::ReplaceView(&l.object->boxOrigin.x, &l.object->boxSize.x, nullptr, ViewKind(), 1)) {
        ResetFloorGrid(0);
        model::ResetWireProjection(l.object);
        Redraw(l);
    } else {
        model::Beep();
    }
    UpdateZoomGadgets(l.dialog);
}

void PositionHandles(Visit& l)
{
    views::MarkEntry* h = l.lastPicked;
    if (!h || !l.current) {
        model::Beep();
        return;
    }
    MarkEditedWorldChanged();
    // item is the start of a group of vectors and kind the index in it. The dialog edits that
    // vector in place, so its old value is kept first.
    auto* group = static_cast<Vec3*>(h->item);
    const int32_t index = h->kind;
    const Vec3 before = group[index];
    if (PositionHandle(group, index)) {
        if (model::Wire* w = model::GetWire(l.current))
            w->flags &= kMovedShapeFlags;
        // A Torus axis is kept a unit vector with its radius apart; a typed
        // position on the base point leaves the handle where it was.
        if ((l.current->kind & 0xffff) == model::kShapeTorus && index >= 1 && index <= 3) {
            const Vec3 offset = group[index];
            group[index] = before;
            // The old vector must be back before this call, because SetTorusHandle writes nothing
            // when the offset is too short. A typed (0, 0, 2) for index 3 gives direction (0, 0,
            // 1) and tube radius 2.
            SetTorusHandle(static_cast<model::TorusShape*>(l.current), index, offset);
        }
    }
    RebuildObjectView(l.object, l.current);
}

void Options(Visit& l)
{
    ObjectEditorSettings& s = EditorState().settings;
    // The dialog writes the mark directly into the settings, so the old one must be taken before
    // it opens.
    const Vec3 before = s.mark;
    if (!ObjectEditorOptions(shell.applicationWindow, l.object, l.current))
        return;
    if (ViewKind() != views::kViewCamera) {
        // The record keeps the mark as it was; finishing it takes the change.
        const Vec3 after = s.mark;
        s.mark = before;
        UndoArgs a;
        a.point = &s.mark;
        // The finishing record is pushed only when this one was taken, as the two form a pair.
        const int pushed = PushUndo(l.object, kUndoPoint, a);
        s.mark = after;
        if (pushed)
            PushUndo(l.object, kUndoFinishPoint);
    }
    views::ResetGridSegments();
    views::SetViewFlags(model::programOptions.gridActive ? views::kViewGrid | views::kViewAxisCross
                                                          : views::kViewAxisCross);
    Redraw(l);
}

void UndoRedo(Visit& l, bool undo)
{
    // Read before Undo or Redo runs, since those may change which shapes the object holds; the
    // step below starts from it.
    ShapeNode* shown = GetUndoNode(l.current);
    if (undo ? Undo(l.object) : Redo(l.object)) {
        // Undo may step to another shape and clear the handles: none is kept.
        ForgetHandles(l);
        l.current = StepShape(l.dialog, l.object, shown, kStepNearest);
    } else {
        model::Beep();
    }
}

void ShapeOperation(Visit& l, int32_t command)
{
    ShapeCommand run = RegisteredShapeCommand(command);
    // A new shape is the one operation that can start without a current shape, as in an empty
    // object.
    if (!run || (!l.current && command != kCmdNewShape)) {
        model::Beep();
        return;
    }
    // The operation may free or replace the shape that the handles point into, so they are dropped
    // before it runs.
    ForgetHandles(l);
    const ShapeCommandResult r = run(l.object, l.current);
    switch (command) {
    case kCmdNewShape:
    case kCmdDeleteShape:
        // Both commands change the set of shapes: the box is measured again and current comes from
        // the result, since the old pointer may be gone after a deletion.
        RefitBox(l.object);
        l.current = StepShape(l.dialog, l.object, r.current, kStepNearest);
        break;
    case kCmdCutOut: RebuildObjectView(l.object, l.current); break;
    default:
        if (r.changed)
            RebuildObjectView(l.object, l.current);
        break;
    }
}

void MoveCopy(Visit& l)
{
    Mat4 m;
    // Only a successful move is recorded, with the matrix it filled in; the refit and redraw
    // happen either way.
    if (MoveCopyObjects(l.object, &m, EditorState().settings.transformType)) {
        UndoArgs a;
        a.matrix = &m;
        PushUndo(l.object, kUndoTransform, a);
    }
    RefitBox(l.object);
    model::ResetWireProjection(l.object);
    Redraw(l);
}

} // namespace

void RunCommand(Visit& l, int32_t command)
{
    ObjectEditorSettings& s = EditorState().settings;
    diag::DiagInfo* d = l.dialog;
    switch (command) {
    case 0: return;
    case kCmdZoomBox:
        if (ViewKind() == views::kViewCamera)
            model::Beep();
        else
            l.zoomArmed = diag::BGetCheck(d, kCmdZoomBox);
        return;
    case kCmdZoomOut: ZoomOut(l); return;
    case kCmdFullView: FullView(l); return;
    case kCmdMarkDialog:
        PositionMarkDialog(&s.mark);
        RebuildObjectView(l.object, l.current);
        return;
    case kCmdAbout: MainCommand(shell.applicationWindow, kCmdAbout, kObjectEditorRadio); return;
    case kCmdActivateCurrent:
    case kCmdDeactivateCurrent:
        // After setting the flag the command moves on, so repeated use walks through the shapes
        // one by one.
        SetActive(l.current, command == kCmdActivateCurrent);
        Step(l, kStepNext);
        return;
    case kCmdActivateAll: ActivateAll(l, false); return;
    case kCmdOnlyCurrent: ActivateAll(l, true); return;
    case kCmdFirstShape: Step(l, kStepFirst); return;
    case kCmdLastShape: Step(l, kStepLast); return;
    case kCmdNextShape: Step(l, kStepNext); return;
    case kCmdPreviousShape: Step(l, kStepPrevious); return;
    case kCmdFunctions:
    case kCmdObjectPreview: case kCmdDeleteActive: case kCmdSplit: case kCmdOriginalPosition:
    case kCmdMaterialActive: case kCmdMaterialAll: case kCmdCutOutsActive: case kCmdCutOutsAll:
    case kCmdBumpsActive: case kCmdBumpsAll: case kCmdLatex: case kCmdHandlesDeactive: case kCmdExtrude:
    case kCmdChangeType: case kCmdCSGMode: case kCmdProtect: case kCmdRelease:
        ForgetHandles(l);
        // The Functions button passes 0, which opens the dialog to choose; the other commands run
        // directly. The returned shape may differ from the current one, hence the step.
        l.current = StepShape(d, l.object, AdditionalFunctions(l.object, l.current, command == kCmdFunctions ? 0 : command),
                              kStepNearest);
        return;
    case kCmdPositionHandles: PositionHandles(l); return;
    // The check state is copied rather than toggled, so the flag cannot run apart from the button.
    case kCmdRubberBand: l.bandArmed = diag::BGetCheck(d, kCmdRubberBand); return;
    case kCmdEditorOptions: Options(l); return;
    case kCmdUndo: UndoRedo(l, true); return;
    case kCmdRedo: UndoRedo(l, false); return;
    case kCmdLeave:
    case kSceneEditorRadio: l.leave = 1; return;
    case kCmdMaterial: case kCmdCutOut: case kCmdNewShape: case kCmdDeleteShape: case kCmdModify:
        ShapeOperation(l, command);
        return;
    case kCmdMoveCopy: MoveCopy(l); return;
    case kPlanRadio: case kFrontRadio: case kSideRadio: AxisView(l, ViewKindOf(command)); return;
    case kPerspectiveRadio: PerspectiveView(l); return;
    case kPickSingle: case kPickGroup:
        // Group picking is a flag besides the mode. Multi and direct picking clear it and also
        // drop the handles, while these two modes keep them.
        s.pickMode = command;
        s.pickGroup = command == kPickGroup;
        Redraw(l);
        return;
    case kPickMulti: case kPickDirect:
        s.pickMode = command;
        s.pickGroup = 0;
        ForgetHandles(l);
        Redraw(l);
        return;
    case kObjectEditorRadio: return;
    default:
        if (command >= kTransformRadioBase && command <= kTransformRadioBase + 6) {
            // The table follows the order of the radio buttons, with move before scale. The range
            // test above matches its seven entries, so offset 5 gives kMove.
            static constexpr int32_t kTypeOfRadio[7] = {kMirrorPoint, kMirrorAxis, kMirrorPlane, kRotatePoint,
                                                        kRotateAxis,  kMove,       kScale};
            s.transformType = SetTransformType(d, l.object, s.transformType, kTypeOfRadio[command - kTransformRadioBase]);
            Redraw(l);
            return;
        }
        model::Beep();
        return;
    }
}

} // namespace edit
