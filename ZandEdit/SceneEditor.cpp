// The Scene editor window: opening and closing around the loop, and the loop
// with its mouse drags, bands, keys and commands.
#include "ZandEdit/SceneEditor.h"

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/EditorViews.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/PositionDialogs.h"
#include "ZandEdit/Quinx.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "platform/Window.h"
#include "views/EditorView.h"
#include "views/Markers.h"
#include "views/ViewTransform.h"

namespace edit {

namespace {

// Runs the Scene editor: SceneEditor opens the window and its view, then waits for one event at a
// time until a command ends the loop, and returns that command to RunEditors. Mouse and key
// handlers update the Loop record and may replace the command that came with the event; Command
// then carries it out. View, camera and mode live in SceneState() and outlast a handler, while
// Loop holds the drag, band and zoom state of one run. Handlers that change the objects or the
// selection set Loop::refresh, so that Refresh adjusts the gadgets before the next wait.
// CloseSceneEditor gives up the view but leaves the window open for the next editor to replace.
constexpr int32_t kStringNoGraphicMemory = 500, kStringNoWindow = 502;
constexpr int32_t kStringChooseZoom = 619, kStringRendering = 620;
constexpr int32_t kCmdStepFieldFirst = 1711, kCmdStepFieldLast = 1713;

// Must outlive SceneEditor(): CloseSceneEditor leaves its address in the shell, and the next
// OpenSceneEditor compares that address to reuse the window.
diag::DiagInfo gDialog;

// Needs a world; CloseSceneEditor therefore tests shell.world before it calls this.
model::ObjectNode* Objects() { return FirstObject(shell.world->objects); }

void Redraw()
{
    views::DrawView(SceneState().view, shell.world);
}

// The total box in min and max is dropped; the call is made for its effect on the objects. It
// belongs after each change of the objects' places or number, before anything that reads their
// boxes.
void RefreshBoxes()
{
    float min[3] = {views::kBoxEmpty, views::kBoxEmpty, views::kBoxEmpty};
    float max[3] = {-views::kBoxEmpty, -views::kBoxEmpty, -views::kBoxEmpty};
    views::ObjectBoxes(Objects(), min, max, shell.world->boxMargin);
}

// For changes of the view or of the set of objects, where old projections and the old picture no
// longer hold. The projections are reset before the drawing that needs them; drags and steps use
// the lighter Redraw.
void ResetAndRedraw()
{
    model::ResetWireProjection(Objects());
    views::ClearView(SceneState().view, 7);
    Redraw();
}

// Built from the current options on each call, so a change of the grid or name option takes effect
// once the result goes to SetViewFlags again.
int32_t ViewFlags()
{
    int32_t flags = views::kViewObjects | views::kViewPyramid | views::kViewAxisCross;
    if (model::programOptions.gridActive)
        flags |= views::kViewGrid;
    if (model::programOptions.objectNames)
        flags |= views::kViewNames;
    return flags;
}

void Refresh(diag::DiagInfo* d)
{
    static const int32_t kNeedActive[] = {1700, 1701, 1702, kCmdDelete, kCmdCopy};
    const bool active = CountActiveObjects(shell.world, nullptr, nullptr) > 0;
    // Moving, rotating and scaling need an active object, so losing the last one puts the window
    // back into select mode.
    if (!active && SceneState().mode != kModeSelect) {
        ShowTransformFields(d, kModeSelect);
        SceneStatus(d, 0);
    }
    for (int32_t id : kNeedActive) {
        if (active)
            diag::BEnable(d, id);
        else
            diag::BDisable(d, id);
    }
}

void ScreenSize(int32_t screen[2])
{
    // Zeroed so that a missing application window gives 0 x 0 and falls into the system metrics
    // below, as an empty window rectangle does.
    win::RECT r{};
    if (shell.applicationWindow && shell.applicationWindow->window)
        win::GetWindowRect(shell.applicationWindow->window, &r);
    screen[0] = r.right - r.left, screen[1] = r.bottom - r.top;
    if (screen[0] <= 0 || screen[1] <= 0)
        screen[0] = win::GetSystemMetrics(win::SM_CXSCREEN), screen[1] = win::GetSystemMetrics(win::SM_CYSCREEN);
}

// Returns to the stored camera instead of working out a new one. viewKind and the index of the
// view state have to change together, before CurrentView is called.
void SetPerspective(diag::DiagInfo* d)
{
    SceneEditorState& s = SceneState();
    views::InvalidateAxisCross();
    views::ResetGridSegments();
    s.viewKind = views::kViewCamera;
    views::GetViewState().index = views::kViewCamera;
    float o[3] = {s.camera.eye.x, s.camera.eye.y, s.camera.eye.z};
    float z[3] = {s.camera.viewPoint.x, s.camera.viewPoint.y, s.camera.viewPoint.z};
    float r[3] = {s.camera.right.x, s.camera.right.y, s.camera.right.z};
    float u[3] = {s.camera.up.x, s.camera.up.y, s.camera.up.z};
    int32_t fit = 0;
    // The arrays go in with the stored camera and are read back, so whatever CurrentView leaves in
    // them is the camera that later drags and steps use.
    views::CurrentView(o, z, r, u, &fit, views::kViewCamera);
    s.camera = {{o[0], o[1], o[2]}, {z[0], z[1], z[2]}, {r[0], r[1], r[2]}, {u[0], u[1], u[2]}};
    ShowTransformFields(d, 0);
    UpdateZoomGadgets(d);
    ResetAndRedraw();
}

// Loop-local state of one run of the loop.
struct Loop {
    diag::DiagInfo* d;
    int32_t mouse[2] = {0, 0};    // dialog client point
    int32_t current[2] = {0, 0};  // view pixel
    // Where the drag was pressed; it stays put until the next press while current follows the
    // mouse.
    int32_t anchor[2] = {0, 0};
    bool dragging = false;
    int32_t dragKind = 0;
    // Identity at the press, then handed to ApplyTransform with each move of the same drag.
    model::Mat4 drag = model::kIdentity;
    model::Vec3 length = {1, 1, 1};
    // modifier follows the keys; dragModifier is its value at the press, so a key struck during a
    // drag does not change that drag.
    int32_t modifier = 0, dragModifier = 0;
    int32_t zoomBoxMode = 0;
    int32_t band = 0;  // 0 none, 1 select, 2 deselect, 3 zoom
    int32_t bandStart[2] = {0, 0}, bandEnd[2] = {0, 0};
    // True at the start so that the first pass sets the gadgets before any event arrives.
    bool refresh = true;
    bool showCoordinates = false;
};

// When RubberStart refuses the point, band stays as it was and the later release has no new band
// to finish.
void StartBand(Loop& l, int32_t kind)
{
    if (views::RubberStart(SceneState().view, l.mouse, l.bandStart, l.bandEnd))
        l.band = kind;
}

// A press of a drag: the right button gives kinds 2 and 6-8, the left 1 and 3-5.
int32_t StartDrag(Loop& l, bool left)
{
    SceneEditorState& s = SceneState();
    if (!views::InView(s.view, l.mouse))
        return 0;
    // Brings the boxes up to date before DragLength and the drag are worked out.
    if (left)
        RefreshBoxes();
    views::ViewClamp(s.view, l.mouse, l.anchor);
    l.current[0] = l.anchor[0], l.current[1] = l.anchor[1];
    l.drag = model::kIdentity;
    diag::BEnable(l.d, kCmdUndo);
    // A right press in zoom-box mode cancels that mode and asks for zoom out instead of starting a
    // drag. The nonzero result makes SceneEditor replace the event's command.
    if (!left && l.zoomBoxMode) {
        EndZoomBoxMode(l.d, &l.zoomBoxMode);
        return kZoomOutCommand;
    }
    l.dragging = true;
    l.dragModifier = l.modifier;
    l.length = DragLength(shell.world);
    // The kind fixes both button and view for the whole drag: in view kind 1 the left button gives
    // 3 + 1 = 4 and the right 6 + 1 = 7.
    if (s.viewKind == views::kViewCamera)
        l.dragKind = left ? 1 : 2;
    else
        l.dragKind = (left ? 3 : 6) + s.viewKind;
    return 0;
}

void MouseMoved(Loop& l)
{
    SceneEditorState& s = SceneState();
    int32_t p[2];
    diag::GetMousePos(l.d, p);
    // Repeated events at the same point would otherwise redraw the scene for nothing.
    if (p[0] == l.mouse[0] && p[1] == l.mouse[1])
        return;
    l.mouse[0] = p[0], l.mouse[1] = p[1];
    if (l.dragging) {
        views::ViewClamp(s.view, l.mouse, l.current);
        // Takes the press point and the present point, not the previous one, so each move is
        // judged against the start of the drag.
        DragInput in{l.dragKind, s.mode, l.dragModifier, {l.anchor[0], l.anchor[1]}, {l.current[0], l.current[1]},
                     {s.screen[0], s.screen[1]}, l.length, s.camera, shell.world->minimumLength};
        model::Vec3 v;
        if (DragObjects(in, s.view, &modelSettings.positionMark, &v)) {
            model::Mat4 m;
            ApplyTransform(&l.drag, &m, v);
        }
        // Runs even when DragObjects returns 0, since it was also given the position mark to
        // change.
        Redraw();
    }
    if (l.band)
        views::RubberMove(s.view, l.mouse, l.bandStart, l.bandEnd);
    else
        views::ViewClamp(s.view, l.mouse, l.current);
    l.showCoordinates = true;
}

void ButtonReleased(Loop& l, bool left)
{
    SceneEditorState& s = SceneState();
    // The zoom band ends on the left button alone, while a select or deselect band ends on the
    // release of either. band is cleared here, so the test for kinds 1 and 2 below does not take
    // it up again.
    if (left && l.band == 3) {
        float c1[3], c2[3];
        views::RubberEnd(s.view, l.mouse, l.bandStart, l.bandEnd, c1, c2, s.viewKind);
        l.band = 0;
        // The perspective view zooms by changing the camera; the other kinds push the chosen
        // corners as a new view, with zeros in place of the right and up vectors.
        if (s.viewKind == views::kViewCamera) {
            ZoomBox(&s.camera, c1, c2, s.viewKind);
        } else {
            const float zero[3] = {0, 0, 0};
            views::PushView(c1, c2, zero, zero, s.viewKind, 1);
        }
        UpdateZoomGadgets(l.d);
        EndZoomBoxMode(l.d, &l.zoomBoxMode);
        SceneStatus(l.d, 0);
        ResetAndRedraw();
    }
    if (l.band == 1 || l.band == 2) {
        views::RubberEnd(s.view, l.mouse, l.bandStart, l.bandEnd, nullptr, nullptr, s.viewKind);
        // A band that ends where it began is a click, passed to PickObjects as one point with no
        // second corner.
        const bool click = l.bandStart[0] == l.bandEnd[0] && l.bandStart[1] == l.bandEnd[1];
        PickObjects(s.view, shell.world, l.bandStart, click ? nullptr : l.bandEnd, l.band == 1, l.modifier);
        l.band = 0;
        l.refresh = true;
    }
    // The objects may have moved, so their boxes are renewed once at the end of the drag and not
    // on each move.
    if (l.dragging)
        RefreshBoxes();
    l.dragging = false;
    l.dragKind = 0;
}

// Nonzero just when StartDrag asks for zoom out; a press that starts a band or a drag returns 0.
int32_t MouseButton(Loop& l, int32_t code)
{
    const int32_t mode = SceneState().mode;
    switch (code) {
    case diag::kCodeRightDown:
        if (mode == kModeSelect) {
            StartBand(l, 2);
            return 0;
        }
        return StartDrag(l, false);
    case diag::kCodeLeftDown:
        // Zoom-box mode comes before the edit mode, so a left press draws the zoom band even while
        // rotating or scaling.
        if (l.zoomBoxMode)
            StartBand(l, 3);
        else if (mode == kModeSelect)
            StartBand(l, 1);
        else
            return StartDrag(l, true);
        return 0;
    case diag::kCodeLeftUp: ButtonReleased(l, true); return 0;
    case diag::kCodeRightUp: ButtonReleased(l, false); return 0;
    default: return 0;
    }
}

int32_t Key(Loop& l, int32_t code, int32_t command)
{
    SceneEditorState& s = SceneState();
    float origin[3], size[3];
    // Outside the perspective view the pan and zoom keys are tried first; a key used there does
    // not reach the modifier or the commands below.
    if (s.viewKind != views::kViewCamera && views::PanZoomView(origin, size, code)) {
        ResetAndRedraw();
        return command;
    }
    l.modifier = ModifierAfterKey(code, l.modifier);
    // Compares the low byte alone, so Delete is recognised whatever the higher bits of the code
    // hold.
    if ((code & 0xff) == (diag::kCodeDelete & 0xff))
        return kCmdDelete;
    // A drag kind and a zoom band belong to the view they started in, so view keys are refused
    // with a beep until the button is released.
    if (l.dragging || l.band == 3) {
        model::Beep();
        return command;
    }
    if (const int32_t view = ViewKeyCommand(code)) {
        // The key did not go through the radio, so the radio is set by hand to match the view.
        diag::BSetRadio(l.d, view);
        return view;
    }
    return command;
}

// The file commands and their neighbours; nonzero ends the loop.
int32_t FileCommand(Loop& l, int32_t command)
{
    // Dropped before the command runs, because New or Open can replace the objects an undo would
    // refer to.
    ResetSceneUndo(l.d);
    SceneStatus(l.d, command == kCmdPreview ? kStringRendering : 0);
    const int32_t r = MainCommand(shell.applicationWindow, command, kSceneEditorCommand);
    SceneStatus(l.d, 0);
    if (r)
        return r;
    // SetWindowTitle reaches the window the shell has registered; a freshly opened Scene window is
    // registered when it closes, so its label is set here.
    diag::BSetLabel(l.d, kSceneDialog, SetWindowTitle());
    l.refresh = true;
    ResetAndRedraw();
    return 0;
}

// Carries out a command; nonzero ends the loop with it.
int32_t Command(Loop& l, int32_t command)
{
    SceneEditorState& s = SceneState();
    diag::DiagInfo* d = l.d;
    // ViewKindOf gives a negative number for anything that is not a view command, so kind 0 is a
    // valid view. Views and steps are handled ahead of the switch.
    if (const int32_t kind = ViewKindOf(command); kind >= 0) {
        if (kind == views::kViewCamera) {
            SetPerspective(d);
            return 0;
        }
        views::InvalidateAxisCross();
        s.viewKind = kind;
        SetView(d, s.view, l.current, shell.world, kind);
        ShowTransformFields(d, 0);
        UpdateZoomGadgets(d);
        ResetAndRedraw();
        return 0;
    }
    if (command >= kStepFirst && command <= kStepLast) {
        // Read first so that the step uses the numbers now standing in the fields.
        ReadStepFields(d);
        const model::Vec3 v = StepVector(command, s.mode, s.viewKind, s, s.camera);
        diag::BEnable(d, kCmdUndo);
        model::Mat4 m;
        // A step is complete in itself, so no drag matrix is passed.
        ApplyTransform(nullptr, &m, v);
        Redraw();
        return 0;
    }
    switch (command) {
    case 0: return 0;
    case kCmdOptions: {
        const int32_t r = MainCommand(shell.applicationWindow, command, kSceneEditorCommand);
        if (r)
            return r;
        ShowTransformFields(d, 0);
        // The dialog may have switched the grid or the names, which reach the view through these
        // flags.
        views::SetViewFlags(ViewFlags());
        ResetAndRedraw();
        return 0;
    }
    case kZoomInToggle:
        l.zoomBoxMode = diag::BGetCheck(d, kZoomInToggle);
        UpdateZoomGadgets(d);
        SceneStatus(d, l.zoomBoxMode ? kStringChooseZoom : 0);
        return 0;
    case kZoomOutCommand: {
        float o[3], z[3], r[3], u[3];
        int32_t kind = s.viewKind, fit = 0;
        // kind goes in as the present view and comes back as the restored one. The stored camera
        // is replaced just for a camera view, so stepping back through other views leaves it
        // alone.
        if (views::PopView(o, z, r, u, &kind, &fit)) {
            if (kind == views::kViewCamera)
                s.camera = {{o[0], o[1], o[2]}, {z[0], z[1], z[2]}, {r[0], r[1], r[2]}, {u[0], u[1], u[2]}};
            ResetAndRedraw();
        } else {
            model::Beep();
        }
        UpdateZoomGadgets(d);
        return 0;
    }
    case kFullViewCommand: {
        float o[3], z[3];
        views::SceneBox(shell.world, o, z);
        // The perspective view needs its camera fitted to the world again before the view is
        // replaced.
        if (s.viewKind == views::kViewCamera)
            s.camera = WorldCamera(shell.world);
        if (views::ReplaceView(o, z, shell.world, s.viewKind, 1))
            ResetAndRedraw();
        else
            model::Beep();
        UpdateZoomGadgets(d);
        return 0;
    }
    case kPositionMarkCommand:
        PositionMarkDialog(&modelSettings.positionMark);
        Redraw();
        return 0;
    case kCmdExit: {
        const int32_t r = MainCommand(shell.applicationWindow, command, kSceneEditorCommand);
        // Without any input left to come the program cannot go on.
        return r == kCmdExit || InputEnded() ? kCmdExit : 0;
    }
    case kCmdStepFieldFirst:
    case kCmdStepFieldFirst + 1:
    case kCmdStepFieldLast: ReadStepFields(d); return 0;
    case kCmdCopy:
        CopyObjectsCmd(d);
        RefreshBoxes();
        l.refresh = true;
        ResetAndRedraw();
        return 0;
    case kCmdDelete:
        // A result of 0 means nothing was deleted, so undo and picture stay as they are.
        if (DeleteActiveObjects(shell.applicationWindow, shell.world)) {
            RefreshBoxes();
            ResetSceneUndo(d);
            l.refresh = true;
            model::ClearWireDrawn(Objects());
            ResetAndRedraw();
        }
        return 0;
    case kCmdHierarchy: {
        diag::DiagInfo hierarchy{};
        if (HierarchyDiag(&hierarchy)) {
            // Objects may have changed in the dialog: their boxes are renewed, the drawn state of
            // the wires is cleared, and the undo is dropped.
            RefreshBoxes();
            model::ClearWireDrawn(Objects());
            l.refresh = true;
            ResetSceneUndo(d);
            ResetAndRedraw();
        }
        return 0;
    }
    case kCmdUndo:
        UndoTransform();
        ResetAndRedraw();
        return 0;
    case kCmdNewObject:
        if (model::ObjectNode* o = NewObject(shell.world)) {
            EditObjectShapes(d, &shell.world->objects, o);
            // Puts the radio back to the Scene editor after the shapes have been edited.
            diag::BSetRadio(d, kSceneEditorCommand);
            RefreshBoxes();
            ResetSceneUndo(d);
            l.refresh = true;
            ResetAndRedraw();
        }
        return 0;
    case kModeRotate:
    case kModeScale:
        // Rotating and scaling start with the mark at the centre of the active objects; with none
        // active the mark keeps its place. Move and select enter below and never shift it.
        GetWorldCenter(shell.world, &modelSettings.positionMark);
        views::InvalidateAxisCross();
        Redraw();
        [[fallthrough]];
    case kModeMove:
    case kModeSelect:
        ShowTransformFields(d, command);
        SceneStatus(d, 0);
        return 0;
    case 0x190320:
    case 0x190321:
    case kCameraEditorCommand:
    case kSceneEditorCommand: {
        const int32_t r = MainCommand(shell.applicationWindow, command, kSceneEditorCommand);
        // With 0 the program stays here, but the radio already shows the editor asked for and has
        // to be set back.
        if (!r)
            diag::BSetRadio(d, kSceneEditorCommand);
        return r;
    }
    case kCmdLoadObject: case kCmdSaveObject: case kCmdReplaceObject: case kCmdCreateText:
    case kCmdColourIn: case kCmdTextures: case kObjectEditorCommand: {
        const int32_t after = SceneObjectCommand(d, command);
        // Combined with the old value, so a refresh already due is not lost when this command
        // needs none.
        l.refresh = l.refresh || (after & kRefreshCommands);
        if (after & kRedrawScene)
            ResetAndRedraw();
        return 0;
    }
    case kCmdNew: case kCmdOpen: case kCmdSaveAs: case kCmdSave: case kCmdHomePageExport:
    case kCmdSpecial: case kCmdAbout: case kCmdPreview: case kCmdDefault: case kCmdSettings:
    case kCmdPreviewSave: case kCmdInternetBrowser: case kCmdHomePageEditor:
        return FileCommand(l, command);
    default: return 0;
    }
}

} // namespace

int OpenSceneEditor(diag::DiagInfo* dialog)
{
    SceneEditorState& s = SceneState();
    // The new window is opened before the former editor's window is closed. A window still
    // registered from the last run is reused, as happens when New or Open restarts this editor.
    if (!IsEditorOpen(dialog)) {
        if (!diag::OpenDiag(shell.applicationWindow, dialog, kSceneDialog)) {
            CloseEditorWindow();
            diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringNoWindow), diag::kReqWarning);
            return 0;
        }
        diag::BSetLabel(dialog, kSceneDialog, SetWindowTitle());
        CloseEditorWindow();
    }
    ScreenSize(s.screen);
    ResetSceneUndo(dialog);
    s.view = views::OpenView(shell.applicationWindow, dialog);
    if (!s.view) {
        // The window is open although it has no view; registering it lets CloseEditorWindow close
        // it later.
        SetEditorWindow(dialog);
        diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringNoGraphicMemory), diag::kReqWarning);
        return 0;
    }
    model::ResetWireProjection(Objects());
    // Each opening starts in perspective with a camera worked out from the world; the edit mode in
    // s.mode is carried over from the last run.
    s.camera = WorldCamera(shell.world);
    s.viewKind = views::kViewCamera;
    views::SetViewFlags(ViewFlags());
    ShowPositionMark();
    int32_t point[2];
    SetView(dialog, s.view, point, shell.world, views::kViewCamera);
    Redraw();
    DisableMissingEditors(dialog);
    ShowTransformFields(dialog, s.mode);
    diag::BSetRadio(dialog, kSceneEditorCommand);
    diag::BSetRadio(dialog, kPerspectiveCommand);
    diag::BSetCheck(dialog, kZoomInToggle, 0);
    SceneStatus(dialog, 0);
    UpdateZoomGadgets(dialog);
    diag::BTrackMouse(dialog, 1);
    return 1;
}

// Ends the view, not the window: the window is registered so that the next editor can close it
// once its own is open, or this one can use it again.
void CloseSceneEditor(diag::DiagInfo* dialog)
{
    SceneEditorState& s = SceneState();
    if (shell.world)
        model::ResetWireProjection(Objects());
    views::ClearViews();
    views::CloseView(s.view);
    s.view = nullptr;
    SetEditorWindow(dialog);
}

int32_t SceneEditor()
{
    // Paired with ClearObjectLists on both ways out.
    InitObjectLists();
    if (!shell.world || !OpenSceneEditor(&gDialog)) {
        ClearObjectLists();
        return kCmdExit;
    }
    Loop l{&gDialog};
    diag::GetMousePos(l.d, l.mouse);
    int32_t result = 0;
    while (!result) {
        if (l.refresh) {
            Refresh(l.d);
            l.refresh = false;
        }
        int32_t command = diag::WaitDiag(l.d);
        const int32_t eventClass = diag::GetEventClass(l.d);
        const int32_t code = diag::GetEventCode(l.d);
        // Mouse tracking is off while the event is handled and comes back on before the command
        // runs.
        diag::BTrackMouse(l.d, 0);
        if (eventClass == diag::kEventMouseMove)
            MouseMoved(l);
        else if (eventClass == diag::kEventMouseButton)
            command = MouseButton(l, code) ? kZoomOutCommand : command;
        else if (eventClass == diag::kEventKey)
            command = Key(l, code, command);
        // Shown once after a move, when current already holds the new view point.
        if (l.showCoordinates) {
            ShowCoordinates(l.d, SceneState().view, SceneState().viewKind, l.current);
            l.showCoordinates = false;
        }
        diag::BTrackMouse(l.d, 1);
        result = Command(l, command);
        // A command other than the toggle ends zoom-box mode. Events with command 0 leave it on,
        // so the band can be started and drawn.
        if (command && command != kZoomInToggle && l.zoomBoxMode) {
            EndZoomBoxMode(l.d, &l.zoomBoxMode);
            SceneStatus(l.d, 0);
        }
    }
    CloseSceneEditor(l.d);
    ClearObjectLists();
    return result;
}

// Has to run before RunEditors is asked for the Scene editor; without a loop in the table that
// request ends in Exit.
void RegisterSceneEditor() { RegisterEditor(kSceneEditorCommand, SceneEditor); }

} // namespace edit
