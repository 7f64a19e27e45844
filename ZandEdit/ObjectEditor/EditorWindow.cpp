// One visit of the Object editor: the window opened over the Scene editor,
// the shapes taken into the object's own frame, the loop, and the way back.
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ObjectEditor/VisitState.h"
#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "ZandEdit/Quinx.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"
#include "views/Wires.h"

namespace edit {

namespace {

// Runs one visit of the Object editor from opening its window to handing the object back.
// ObjectEditor opens window and view, StartVisit moves the shapes into the object's own frame and
// sets up gadgets and camera, and the loop passes events to the input handlers and then the
// resulting command to RunCommand. EndVisit undoes the frame change and releases the view, handles
// and undo records. The state lives in a single static Visit and window, so visits cannot be
// nested.
constexpr int32_t kNoGraphicMemoryText = 500, kNoWindowText = 502;
constexpr float kEmptyBoxOrigin = -120, kEmptyBoxSize = 240;

Visit gVisit;
diag::DiagInfo gWindow;

int32_t ViewFlags() { return model::programOptions.gridActive ? views::kViewGrid | views::kViewAxisCross : views::kViewAxisCross; }

// Opens the window and its view; 0 (after the message) when either fails.
int OpenWindow(Visit& l, ObjectNode* object)
{
    diag::DiagInfo* d = &gWindow;
    if (!IsEditorOpen(d)) {
        if (!diag::OpenDiag(shell.applicationWindow, d, kObjectEditorDialog)) {
            CloseEditorWindow();
            diag::MonoDiag(shell.applicationWindow, diag::LoadText(kNoWindowText), diag::kReqWarning);
            return 0;
        }
        diag::BSetLabel(d, kObjectEditorDialog, SetWindowTitle());
        CloseEditorWindow();
    }
    // A CSG list cannot use the cut-out command, and other lists cannot use CSG mode, so one of
    // the two is greyed.
    diag::BDisable(d, model::KindClass(object->shapes.listClass) == model::kClassCSGShape ? kCmdCutOut : kCmdCSGMode);
    DisableMissingShapeCommands(d);
    ObjectEditorContext& c = EditorState().context;
    c.view = views::OpenView(shell.applicationWindow, d);
    if (!c.view) {
        SetEditorWindow(d);
        diag::MonoDiag(shell.applicationWindow, diag::LoadText(kNoGraphicMemoryText), diag::kReqWarning);
        return 0;
    }
    c.worldPool = &shell.worldPool;
    c.unchanged = &shell.unchanged;
    c.applicationWindow = shell.applicationWindow;
    // Clears what an earlier visit left behind, including the leave flag that would end the loop
    // at once.
    l = Visit{};
    l.dialog = d;
    l.object = object;
    return 1;
}

// The shapes into the object's own frame; a singular matrix becomes the identity.
void EnterObjectFrame(ObjectNode* object)
{
    Mat4 inverse;
    // EndVisit applies the object's matrix again, which restores the shapes. With a shift of 10 in
    // x, a point at 12 is edited at 2 and returns to 12. When there is no inverse the shapes stay
    // put, and the identity matrix makes the way back change nothing.
    if (model::MatInvert(model::ObjectMatrix(object), &inverse))
        TransformActive(object, &inverse, 1);
    else
        model::MatIdentity(&object->matrix);
}

void StartVisit(Visit& l)
{
    ObjectEditorSettings& s = EditorState().settings;
    ObjectNode* object = l.object;
    diag::DiagInfo* d = l.dialog;
    views::SetViewFlags(ViewFlags());
    InitTransformWire();
    EnterObjectFrame(object);
    // The order matters from here: wire points from the shapes in their new frame, the box from
    // those points, then the mark at the box's centre. For an empty object that is -120 + 240 / 2
    // = 0 on each axis.
    views::MakeWirePoints(object);
    FitObjectBox(object);
    const Vec3& o = object->boxOrigin;
    const Vec3& z = object->boxSize;
    s.mark = {o.x + z.x / 2, o.y + z.y / 2, o.z + z.z / 2};
    s.crossHairShown = 0;
    views::InvalidateAxisCross();
    diag::BDisable(d, kCmdPositionHandles);
    diag::BSetCheck(d, kCmdZoomBox, 0);
    diag::BSetCheck(d, kCmdRubberBand, 0);
    diag::BSetRadio(d, kObjectEditorRadio);
    diag::BSetRadio(d, kPerspectiveRadio);
    diag::BSetRadio(d, s.pickMode);
    diag::BTrackMouse(d, 1);
    DefaultShapeType(object);
    // Passing 0 as the new type sets the radio button and leaves the type unchanged.
    s.transformType = SetTransformType(d, object, s.transformType, 0);
    SetPerspective(object, s.azimuth, s.elevation);
    SetViewKind(views::kViewCamera);
    PerspectiveCamera& c = s.camera;
    int32_t fit = 0;
    // Copies the view just set up into the stored camera, so it has to follow SetPerspective and
    // SetViewKind.
    views::CurrentView(&c.eye.x, &c.viewPoint.x, &c.right.x, &c.up.x, &fit, views::kViewCamera);
    ResetFloorGrid(0);
    UpdateZoomButtons(d);
    // kStepNearest begins with the first shape itself if it is unprotected, and clears the handles
    // in either case.
    l.current = StepShape(d, object, static_cast<ShapeNode*>(object->shapes.first.get()), kStepNearest);
    UpdateZoomGadgets(d);
    // Gives the first MouseMoved a real previous position to compare with.
    diag::GetMousePos(d, l.mouse);
}

void EndVisit(Visit& l)
{
    ObjectNode* object = l.object;
    if (const model::Wire* ow = model::GetWire(object)) {
        // Inside the editor the flag marks single shapes; on leaving, all shapes with a wire take
        // over the object's own active state.
        const int32_t active = ow->flags & kShapeActive;
        for (model::Node* n = object->shapes.first.get(); n; n = n->next.get())
            if (model::Wire* w = model::GetWire(n))
                w->flags = (w->flags & ~kShapeActive) | active;
    }
    // Removed first, because the callback's argument still points at this object and its current
    // shape.
    views::SetViewCallback(nullptr, nullptr);
    TransformActive(object, model::ObjectMatrix(object), 1);
    views::ClearViews();
    views::InvalidateAxisCross();
    ObjectEditorState& st = EditorState();
    views::CloseView(st.context.view);
    views::MarkFree(&st.handles);
    FreeControlPolygon(&st.guides.controlPolygon);
    st.settings.crossHairShown = 0;
    SetEditorWindow(l.dialog);
    st.context.view = nullptr;
    // The wire points still describe the object's own frame, so they are dropped and rebuilt after
    // the shapes have been moved back, and the box is then fitted to them.
    model::ResetWirePoints(object);
    views::MakeWirePoints(object);
    views::ObjectBox(object, &object->boxOrigin.x, &object->boxSize.x, shell.world ? shell.world->boxMargin : 0);
    ClearUndo();
    // Comes last, since the dialog pointer in the Visit is used above. It also drops the pointers
    // to handles freed by MarkFree.
    l = Visit{};
}

} // namespace

Visit& CurrentVisit() { return gVisit; }

void FitObjectBox(ObjectNode* object)
{
    if (object->shapes.first.get()) {
        views::ObjectBox(object, &object->boxOrigin.x, &object->boxSize.x, shell.world ? shell.world->boxMargin : 0);
    } else {
        // An empty object gets a cube from -120 to 120 on each axis, so that the view has an
        // extent to show.
        object->boxOrigin = {kEmptyBoxOrigin, kEmptyBoxOrigin, kEmptyBoxOrigin};
        object->boxSize = {kEmptyBoxSize, kEmptyBoxSize, kEmptyBoxSize};
    }
}

diag::DiagInfo* ObjectEditorWindow() { return &gWindow; }

// Must follow whatever clears the handle list, since dragged and lastPicked point into it.
void ForgetHandles(Visit& l)
{
    l.dragged = nullptr;
    l.lastPicked = nullptr;
    if (l.dialog)
        diag::BDisable(l.dialog, kCmdPositionHandles);
}

void Redraw(Visit& l) { RedrawObjectView(l.object, l.current); }

void RedrawObjectView(ObjectNode* object, ShapeNode* current)
{
    views::ViewInfo* view = EditorState().context.view;
    if (!view)
        return;
    // Static because the view keeps the callback and this address after the method has returned.
    static ObjectViewArgument argument;
    argument = {object, current};
    views::ViewState& vs = views::GetViewState();
    const Vec3* worldMark = vs.positionMark;
    // The view state is shared, so the editor's mark is lent to it for this one drawing and the
    // former pointer is put back afterwards.
    vs.positionMark = &EditorState().settings.mark;
    views::SetViewCallback(PaintObjectView, &argument);
    views::DrawView(view, nullptr);
    vs.positionMark = worldMark;
}

void RebuildObjectView(ObjectNode* object, ShapeNode* current)
{
    // For changes to the shapes' structure: edges and points are both made anew, and the box is
    // fitted before the redraw.
    views::MakeWireEdges(object);
    views::MakeWirePoints(object);
    ResetFloorGrid(0);
    FitObjectBox(object);
    RedrawObjectView(object, current);
}

ObjectNode* ObjectEditor(ObjectNode* object)
{
    Visit& l = gVisit;
    if (!OpenWindow(l, object))
        return object;
    StartVisit(l);
    while (!l.leave) {
        // The command starts as the dialog's own answer. MouseButton and KeyEvent may replace it
        // through the pointer before RunCommand sees it.
        int32_t command = diag::WaitDiag(l.dialog);
        const int32_t eventClass = diag::GetEventClass(l.dialog);
        const int32_t code = diag::GetEventCode(l.dialog);
        // Mouse tracking is off while the event is handled and on again before the command runs.
        diag::BTrackMouse(l.dialog, 0);
        if (eventClass == diag::kEventMouseMove) {
            int32_t position[2];
            diag::GetMousePos(l.dialog, position);
            MouseMoved(l, position);
        } else if (eventClass == diag::kEventMouseButton) {
            MouseButton(l, code, &command);
        } else if (eventClass == diag::kEventKey) {
            KeyEvent(l, code, &command);
        }
        if (l.refreshStatus)
            ShowPointer(l);
        diag::BTrackMouse(l.dialog, 1);
        // Closing the window is treated as the Leave command, so both take the same way out
        // through EndVisit.
        if (command == l.dialog->closeId)
            command = kCmdLeave;
        RunCommand(l, command);
        // Another command disarms the zoom box. Command 0, as plain mouse moves give, leaves it
        // armed so that the box can still be drawn.
        if (command != 0 && command != kCmdZoomBox && l.zoomArmed) {
            l.zoomArmed = 0;
            diag::BSetCheck(l.dialog, kCmdZoomBox, 0);
        }
    }
    EndVisit(l);
    return object;
}

} // namespace edit
