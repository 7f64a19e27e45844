// The Camera editor window: opening and closing, the camera list, and the
// loop with its drags, handles, keys and commands.
#include "ZandEdit/CameraEditor.h"

#include <cmath>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/Lists.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/EditorViews.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/PositionDialogs.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "platform/Window.h"
#include "views/EditorView.h"
#include "views/Markers.h"
#include "views/ViewTransform.h"

namespace edit {

namespace {

constexpr int32_t kStringNoGraphicMemory = 500, kStringNoWindow = 502;
constexpr int32_t kStringChooseZoom = 619, kStringRendering = 620;
// Limits the pointer array in BuildRows; cameras beyond this number get no row.
constexpr int32_t kMaxCameraRows = 4096;

// The rows are allocated from rowPool, and list refers to them, so pool and list head are always
// reset together. The single instance gWindow also lets CameraMarks reach the marks, since its
// callback is registered with a null user pointer.
struct CameraWindow {
    diag::DiagInfo dialog;
    diag::ListInfo list;
    model::Pool rowPool;
    model::ListHead rows;
    views::MarkList marks;
};
CameraWindow gWindow;

model::GlobalNode* World() { return shell.world; }

void CameraStatus(diag::DiagInfo* d)
{
    const int32_t mode = CameraState().mode;
    SetStatusText(d, mode == kCameraMove ? 621 : mode == kCameraRotateAboutCamera ? 623 : 622);
}

void Draw() { views::DrawView(CameraState().view, World()); }

// Run before a redraw when the view or the camera has changed; moving just the position mark
// redraws without it.
void ResetProjections() { model::ResetWireProjection(FirstObject(World()->objects)); }

// Sets the transform and the index of the view state together, so that both name the camera view.
// It takes either the world camera or the working camera of a running drag.
void SetViewFromCamera(const EditorCamera& c)
{
    const float o[3] = {c.eye.x, c.eye.y, c.eye.z}, z[3] = {c.viewPoint.x, c.viewPoint.y, c.viewPoint.z};
    const float r[3] = {c.right.x, c.right.y, c.right.z}, u[3] = {c.up.x, c.up.y, c.up.z};
    views::SetViewTransform(o, z, r, u, views::kViewCamera);
    views::GetViewState().index = views::kViewCamera;
}

// Zoom box and full view work only in the axis views. Call this after viewKind has been set, since
// it reads it from the state.
void CameraZoomGadgets(diag::DiagInfo* d)
{
    if (CameraState().viewKind == views::kViewCamera) {
        diag::BDisable(d, kZoomInToggle);
        diag::BDisable(d, kFullViewCommand);
    } else {
        diag::BEnable(d, kZoomInToggle);
        diag::BEnable(d, kFullViewCommand);
    }
}

// Markers at the world camera's eye (kind 0) and view point (kind 1) in the
// axis views.
void CameraMarks(views::ViewInfo* view, void*)
{
    // Leaves the marks of the last axis view in the list; MouseButton does not search them while
    // the camera view is shown.
    if (CameraState().viewKind == views::kViewCamera)
        return;
    // The callback fills the list anew for every drawing; without the clearing, old positions
    // would pile up and could still be grabbed.
    views::MarkClear(&gWindow.marks);
    const model::GlobalNode* w = World();
    const float eye[3] = {w->eye.x, w->eye.y, w->eye.z};
    const float at[3] = {w->viewPoint.x, w->viewPoint.y, w->viewPoint.z};
    int32_t p[2];
    double depth = views::ProjectPoint(view, p, eye);
    views::MarkAdd(&gWindow.marks, p, nullptr, 0, depth);
    depth = views::ProjectPoint(view, p, at);
    views::MarkAdd(&gWindow.marks, p, nullptr, 1, depth);
    views::MarkDraw(view, &gWindow.marks);
}

void MoveCameraHandle(const views::MarkEntry& handle, const int32_t pixel[2])
{
    model::GlobalNode* w = World();
    CameraEditorState& s = CameraState();
    // A pixel fixes just two coordinates in an axis view; the handle's parameter supplies what is
    // needed for the third.
    const model::Vec3 p = ViewPixelToWorld(s.view, pixel, handle.parameter);
    if (handle.kind == 0) {
        // The difference has to be taken before the eye is overwritten. The view point moves by
        // the same amount, so direction and distance stay: moving the eye from (0,0,0) to (10,0,0)
        // takes a view point at (0,100,0) to (10,100,0). Dragging the view point instead leaves
        // the eye in place and turns the camera.
        const model::Vec3 d = {p.x - w->eye.x, p.y - w->eye.y, p.z - w->eye.z};
        w->eye = p;
        w->viewPoint = {w->viewPoint.x + d.x, w->viewPoint.y + d.y, w->viewPoint.z + d.z};
    } else {
        w->viewPoint = p;
    }
    // The right and up vectors depend on eye and view point, so they are computed again after
    // either has moved.
    model::SetCameraFrame(&w->eye, &w->viewPoint, &w->cameraRight, &w->cameraUp, s.focal, s.frameWidth,
                          s.frameHeight);
    MarkWorldChanged();
}

void BuildRows(diag::DiagInfo* d)
{
    // Frees all the old rows at once; the list head must then be emptied, as it would still point
    // into the freed pool.
    model::MemFreeAll(&gWindow.rowPool);
    model::ListInit(&gWindow.rows);
    // Static to keep 4096 pointers off the stack; the contents matter only during this call.
    static model::CameraPosition* records[kMaxCameraRows];
    const int32_t n = CameraRecords(World(), records, kMaxCameraRows);
    for (int32_t i = 0; i < n; ++i) {
        char name[model::kCameraNameSize];
        model::CopyText(name, records[i]->name, sizeof name);
        // The row's value is the address of its camera record. CameraEditor compares it with the
        // current camera, so the rows must be rebuilt whenever a record is freed.
        diag::ListAddName(&gWindow.rows, &gWindow.rowPool, reinterpret_cast<uintptr_t>(records[i]), name);
    }
    diag::BSetList(&gWindow.list, reinterpret_cast<diag::NameEntry*>(gWindow.rows.first.get()),
                   reinterpret_cast<uintptr_t>(CameraState().current));
    // The last camera cannot be deleted, so the button is enabled only from two cameras on.
    if (n > 1)
        diag::BEnable(d, kCmdDeleteCamera);
    else
        diag::BDisable(d, kCmdDeleteCamera);
}

// The view again after the world camera changed.
void SetViewAgain(diag::DiagInfo* d)
{
    CameraEditorState& s = CameraState();
    int32_t point[2];
    ResetProjections();
    // The camera view is set from the world camera; an axis view is set up again by SetView for
    // its kind. The point it fills is not used here.
    if (s.viewKind == views::kViewCamera)
        SetViewFromCamera(WorldCamera(World()));
    else
        SetView(d, s.view, point, World(), s.viewKind);
    Draw();
}

// For use after another camera has become the world camera: the editor's values, the scene size
// and the rotation centre are renewed before the view is drawn from them.
void CameraChanged(diag::DiagInfo* d)
{
    UpdateCameraValues(World());
    SceneHalfSize(World());
    SetRotationCentre(World());
    SetViewAgain(d);
}

// Shows the working camera instead of the world camera. MouseMoved calls it for each step of a
// camera drag, and MouseButton commits the result when the button is released.
void ShowWorkingCamera(diag::DiagInfo* d)
{
    CameraEditorState& s = CameraState();
    ResetProjections();
    s.viewKind = views::kViewCamera;
    SetViewFromCamera(s.working);
    diag::BSetRadio(d, kPerspectiveCommand);
    Draw();
}

void DeleteCamera(diag::DiagInfo* d)
{
    CameraEditorState& s = CameraState();
    model::Node* other = nullptr;
    // Looks for the camera to show next, first behind the current one and then before it. The list
    // also holds other kinds of records, so each kind is tested. This must come before the
    // removal, because it follows the links of the current record.
    for (model::Node* n = s.current ? s.current->next.get() : nullptr; n && !other; n = n->next)
        other = n->kind == model::kKindCameraPosition ? n : nullptr;
    for (model::Node* n = s.current ? s.current->previous.get() : nullptr; n && !other; n = n->previous)
        other = n->kind == model::kKindCameraPosition ? n : nullptr;
    // Also reached when there is no current camera, as both loops are then skipped.
    if (!other) {
        model::Beep();
        return;
    }
    // The record is unlinked before its memory is freed, and current is replaced right after, so
    // that it does not keep pointing at the freed record.
    model::ListRemove(&World()->specials, s.current);
    model::MemFree(&shell.worldPool, s.current);
    s.current = static_cast<model::CameraPosition*>(other);
    // Loads the other camera without storing the old one first, since its record no longer exists.
    CameraFromRecord(World(), s.current);
    MarkWorldChanged();
    BuildRows(d);
    CameraChanged(d);
}

// State of the mouse between events. mouse is the raw position and pixel the one clamped to the
// view. dragState is 1 or 2 for a left or right move drag, 5 for a rotation, and 7 plus the view
// kind for dragging the mark; it counts only while dragging is set. holding means a camera handle
// is grabbed, band that a zoom box is being drawn.
struct Loop {
    diag::DiagInfo* d;
    int32_t mouse[2] = {0, 0};
    int32_t pixel[2] = {0, 0};
    int32_t press[2] = {0, 0};
    int32_t dragState = 0;
    bool dragging = false;
    views::MarkEntry handle = {};
    bool holding = false;
    int32_t zoomBoxMode = 0;
    bool band = false;
    int32_t bandStart[2] = {0, 0}, bandEnd[2] = {0, 0};
};

void MouseMoved(Loop& l)
{
    CameraEditorState& s = CameraState();
    int32_t p[2];
    diag::GetMousePos(l.d, p);
    // An event without real movement must not redraw or mark the world as changed.
    if (p[0] == l.mouse[0] && p[1] == l.mouse[1])
        return;
    l.mouse[0] = p[0], l.mouse[1] = p[1];
    views::ViewClamp(s.view, l.mouse, l.pixel);
    if (l.dragging) {
        MarkWorldChanged();
        if (l.dragState == 1 || l.dragState == 2) {
            // Camera drags are given the press point and the raw mouse position, which is not
            // clamped and may lie outside the view.
            MoveDrag(World(), l.dragState, l.press, l.mouse);
            ShowWorkingCamera(l.d);
        } else if (l.dragState == 5) {
            RotateDrag(World(), l.press, l.mouse);
            ShowWorkingCamera(l.d);
        } else if (l.dragState >= 7) {
            views::InvalidateAxisCross();
            // The mark drag: the rotation centre takes the point's two
            // coordinates of the view.
            const model::Vec3 w = ViewPixelToWorld(s.view, l.pixel, 0);
            // Kind 0 sets x and y, kind 1 sets x and z, and the remaining one y and z. The
            // coordinate across the view keeps its value.
            if (s.viewKind == 0)
                s.centre.x = w.x, s.centre.y = w.y;
            else if (s.viewKind == 1)
                s.centre.x = w.x, s.centre.z = w.z;
            else
                s.centre.y = w.y, s.centre.z = w.z;
            if (model::programOptions.gridActive) {
                float c[3] = {s.centre.x, s.centre.y, s.centre.z};
                views::SnapToGrid(c, 1);
                s.centre = {c[0], c[1], c[2]};
            }
            // The mark takes the centre after snapping, so both stay on the same point.
            modelSettings.positionMark = s.centre;
            Draw();
        }
    }
    // Moves the handle grabbed at the press with the clamped pixel, so the camera point cannot be
    // pulled beyond the view's edge.
    if (l.holding) {
        MoveCameraHandle(l.handle, l.pixel);
        ResetProjections();
        Draw();
    }
    if (l.band)
        views::RubberMove(s.view, l.mouse, l.bandStart, l.bandEnd);
    ShowCoordinates(l.d, s.view, s.viewKind, l.pixel);
}

// Returns 0, or a nonzero command when the click asks for a zoom out, which CameraEditor then runs
// through Command.
int32_t MouseButton(Loop& l, int32_t code)
{
    CameraEditorState& s = CameraState();
    const bool inside = views::InView(s.view, l.mouse);
    const bool cameraView = s.viewKind == views::kViewCamera;
    switch (code) {
    case diag::kCodeRightDown:
        UpdateCameraValues(World());
        if (!cameraView) {
            // With the zoom box active, a right click ends that mode and zooms out instead of
            // starting a drag.
            if (l.zoomBoxMode) {
                EndZoomBoxMode(l.d, &l.zoomBoxMode);
                return kZoomOutCommand;
            }
            l.dragState = 7 + s.viewKind;
            l.dragging = true;
        } else {
            // Only the move mode has a right drag. In the rotating modes dragState becomes 0, and
            // so dragging stays off.
            l.dragState = s.mode == kCameraMove ? 2 : 0;
            l.press[0] = l.mouse[0], l.press[1] = l.mouse[1];
            l.dragging = inside && l.dragState;
        }
        return 0;
    case diag::kCodeLeftDown:
        if (cameraView) {
            l.dragState = s.mode == kCameraMove ? 1 : 5;
            if (inside) {
                // Refreshes the editor's camera values from the world, so that the drag starts
                // from the camera as it is now.
                UpdateCameraValues(World());
                l.press[0] = l.mouse[0], l.press[1] = l.mouse[1];
                l.dragging = true;
            }
        } else if (l.zoomBoxMode) {
            // The zoom box takes precedence over the camera handles; band stays false if the
            // rubber band does not start.
            l.band = views::RubberStart(s.view, l.mouse, l.bandStart, l.bandEnd);
        } else if (inside) {
            UpdateCameraValues(World());
            views::ViewClamp(s.view, l.mouse, l.pixel);
            if (views::MarkEntry* e = views::MarkFind(&gWindow.marks, l.pixel)) {
                // Copies the entry instead of keeping the pointer, because every redraw during the
                // drag clears and refills the mark list.
                l.handle = *e;
                l.holding = true;
            }
        }
        return 0;
    case diag::kCodeLeftUp:
        if (l.band) {
            float c1[3], c2[3];
            // Turns the drawn box into two world corners, which become the new view. It is pushed
            // on top of the old one, so that a zoom out can go back.
            views::RubberEnd(s.view, l.mouse, l.bandStart, l.bandEnd, c1, c2, s.viewKind);
            l.band = false;
            EndZoomBoxMode(l.d, &l.zoomBoxMode);
            ResetProjections();
            const float zero[3] = {0, 0, 0};
            views::PushView(c1, c2, zero, zero, s.viewKind, 1);
            Draw();
            CameraStatus(l.d);
            UpdateZoomGadgets(l.d);
        }
        // Applies the release position once more, in case no move event reported it.
        if (l.holding) {
            views::ViewClamp(s.view, l.mouse, l.pixel);
            MoveCameraHandle(l.handle, l.pixel);
            l.holding = false;
            ResetProjections();
            Draw();
        }
        // The left release shares the ending of a drag with the right one.
        [[fallthrough]];
    case diag::kCodeRightUp:
        // Only camera drags need a commit; a mark drag has already written its position in
        // MouseMoved.
        if (l.dragging && (l.dragState == 1 || l.dragState == 2 || l.dragState == 5))
            CommitEditorCamera(l.d, World());
        l.dragging = false;
        l.dragState = 0;
        return 0;
    default: return 0;
    }
}

int32_t Key(Loop& l, int32_t code, int32_t command)
{
    CameraEditorState& s = CameraState();
    float origin[3], size[3];
    // Pan and zoom keys act in the axis views alone, and are tried before the drag test, so they
    // also work during a drag or zoom box.
    if (s.viewKind != views::kViewCamera && views::PanZoomView(origin, size, code)) {
        ResetProjections();
        Draw();
        return command;
    }
    // A view change in the middle of a drag would pull the view from under it, so other keys just
    // beep.
    if (l.dragging || l.band) {
        model::Beep();
        return command;
    }
    if (const int32_t view = ViewKeyCommand(code)) {
        // A key does not press the button by itself: the radio is set here, and the returned
        // command makes Command switch the view.
        diag::BSetRadio(l.d, view);
        return view;
    }
    return command;
}

// After a zoom step: the view drawn again when it changed, else a beep.
void ShowZoomStep(diag::DiagInfo* d, bool changed)
{
    if (changed) {
        ResetProjections();
        Draw();
    } else {
        model::Beep();
    }
    // Runs in both cases, so the zoom buttons agree with the view even after a refused step.
    UpdateZoomGadgets(d);
}

// Carries out a command and returns 0 to keep the editor running; another value ends the loop in
// CameraEditor and becomes its result.
int32_t Command(Loop& l, int32_t command)
{
    CameraEditorState& s = CameraState();
    diag::DiagInfo* d = l.d;
    model::GlobalNode* w = World();
    // View commands are handled ahead of the switch. The kind is stored first, because the zoom
    // buttons and the drawing callback read it.
    if (const int32_t kind = ViewKindOf(command); kind >= 0) {
        views::InvalidateAxisCross();
        s.viewKind = kind;
        if (kind == views::kViewCamera) {
            views::ResetGridSegments();
            ResetProjections();
            SetViewFromCamera(WorldCamera(w));
        } else {
            SetView(d, s.view, l.pixel, w, kind);
        }
        CameraZoomGadgets(d);
        UpdateZoomGadgets(d);
        Draw();
        return 0;
    }
    // The four lens commands are consecutive, so the difference gives the lens number:
    // kCmdLensFirst + 2 selects lens 2.
    if (command >= kCmdLensFirst && command < kCmdLensFirst + 4) {
        SetLens(w, command - kCmdLensFirst);
        if (s.viewKind == views::kViewCamera) {
            ResetProjections();
            SetViewFromCamera(WorldCamera(w));
        }
        UpdateCameraValues(w);
        Draw();
        MarkWorldChanged();
        return 0;
    }
    switch (command) {
    case 0: return 0;
    case kCmdOptions: {
        const int32_t r = MainCommand(shell.applicationWindow, command, kCameraEditorCommand);
        if (r)
            return r;
        ResetProjections();
        Draw();
        return 0;
    }
    case kZoomInToggle:
        // The button is disabled in the camera view, but the command may still arrive; the check
        // is then taken back.
        if (s.viewKind == views::kViewCamera) {
            model::Beep();
            diag::BSetCheck(d, kZoomInToggle, 0);
            return 0;
        }
        l.zoomBoxMode = diag::BGetCheck(d, kZoomInToggle);
        if (l.zoomBoxMode)
            SetStatusText(d, kStringChooseZoom);
        else
            CameraStatus(d);
        return 0;
    case kZoomOutCommand: {
        float o[3], z[3], r[3], u[3];
        int32_t kind = s.viewKind, fit = 0;
        // The values of the popped view are not needed here; only whether there was one decides
        // between redraw and beep.
        ShowZoomStep(d, views::PopView(o, z, r, u, &kind, &fit));
        return 0;
    }
    case kFullViewCommand: {
        float o[3], z[3];
        views::SceneBox(w, o, z);
        // Replaces the present view with one around the whole scene instead of pushing another.
        ShowZoomStep(d, views::ReplaceView(o, z, w, s.viewKind, 1));
        return 0;
    }
    case kPositionMarkCommand:
        PositionMarkDialog(&modelSettings.positionMark);
        SetRotationCentre(w);
        Draw();
        return 0;
    case kCmdViewOnMark: {
        UpdateCameraValues(w);
        // Kept so that a failure can restore it, because the mark is put into the world camera
        // before it is known to be usable.
        const model::Vec3 before = w->viewPoint;
        w->viewPoint = modelSettings.positionMark;
        if (!SetViewDistance(w, s.focal)) {
            // The mark at the eye gives no direction to look in.
            w->viewPoint = before;
            model::Beep();
            return 0;
        }
        // The mark served to give the direction; the view point that stays is the one in the
        // working camera.
        w->viewPoint = s.working.viewPoint;
        // Builds the frame again for the new direction with the roll the camera had.
        FrameWithRoll(w, s.frameWidth, s.frameHeight, s.roll);
        diag::BSetRadio(d, kPerspectiveCommand);
        CommitEditorCamera(d, w);
        s.viewKind = views::kViewCamera;
        ResetProjections();
        SetViewFromCamera(s.working);
        CameraZoomGadgets(d);
        Draw();
        MarkWorldChanged();
        return 0;
    }
    case kCmdNewCamera:
        // The present values go into their own record before the new camera becomes the current
        // one; otherwise they would be lost.
        StoreCurrentCamera(w);
        if (model::CameraPosition* r = NewCamera(w, 1)) {
            s.current = r;
            BuildRows(d);
            MarkWorldChanged();
        }
        return 0;
    case kCmdDeleteCamera: DeleteCamera(d); return 0;
    case kCmdExit: {
        StoreCurrentCamera(w);
        const int32_t r = MainCommand(shell.applicationWindow, command, kCameraEditorCommand);
        // Leaves only when MainCommand confirms the exit or the input has ended; otherwise the
        // editor carries on.
        return r == kCmdExit || InputEnded() ? kCmdExit : 0;
    }
    case kCameraMove:
    case kCameraRotateAboutCamera:
    case kCameraRotateAboutMark:
        s.mode = command;
        SceneHalfSize(w);
        SetRotationCentre(w);
        CameraStatus(d);
        return 0;
    case 0x190320:
    case 0x190321:
    case kCameraEditorCommand:
    case kSceneEditorCommand: {
        StoreCurrentCamera(w);
        const int32_t r = MainCommand(shell.applicationWindow, command, kCameraEditorCommand);
        // Zero means that the switch did not happen, so the radio goes back from the chosen editor
        // to this one.
        if (!r)
            diag::BSetRadio(d, kCameraEditorCommand);
        return r;
    }
    case kCmdNew: case kCmdOpen: case kCmdSaveAs: case kCmdSave: case kCmdHomePageExport: case kCmdSpecial:
    case kCmdAbout: case kCmdPreview: case kCmdDefault: case kCmdSettings: case kCmdPreviewSave:
    case kCmdInternetBrowser: case kCmdHomePageEditor: {
        // The edited camera is written to its record first, so that these commands work on its
        // present values.
        StoreCurrentCamera(w);
        SetStatusText(d, command == kCmdPreview ? kStringRendering : 0);
        const int32_t r = MainCommand(shell.applicationWindow, command, kCameraEditorCommand);
        CameraStatus(d);
        if (r)
            return r;
        // Shown again because a command such as open or save as may have changed the title.
        diag::BSetLabel(d, kCameraDialog, SetWindowTitle());
        return 0;
    }
    default:
        if (command == kObjectEditorCommand) {
            model::Beep();
            diag::BSetRadio(d, kCameraEditorCommand);
        }
        return 0;
    }
}

int OpenCameraEditor(CameraWindow& win)
{
    CameraEditorState& s = CameraState();
    diag::DiagInfo* d = &win.dialog;
    win::RECT r{};
    if (shell.applicationWindow && shell.applicationWindow->window)
        win::GetWindowRect(shell.applicationWindow->window, &r);
    // Takes the size of the application window and falls back to that of the screen when there is
    // no window or its size is not positive.
    s.screen[0] = r.right - r.left, s.screen[1] = r.bottom - r.top;
    if (s.screen[0] <= 0 || s.screen[1] <= 0)
        s.screen[0] = win::GetSystemMetrics(win::SM_CXSCREEN), s.screen[1] = win::GetSystemMetrics(win::SM_CYSCREEN);
    // A dialog that is still open is used again. A new one is opened before the previous editor
    // window is closed.
    if (!IsEditorOpen(d)) {
        diag::ListInfo* lists[] = {&win.list};
        if (!diag::OpenDiag(shell.applicationWindow, d, kCameraDialog, lists, 1)) {
            CloseEditorWindow();
            diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringNoWindow), diag::kReqWarning);
            return 0;
        }
        diag::BSetLabel(d, kCameraDialog, SetWindowTitle());
        CloseEditorWindow();
    }
    s.view = views::OpenView(shell.applicationWindow, d);
    if (!s.view) {
        // The dialog is already open at this point, so it is handed over as the editor window
        // instead of being left without an owner.
        SetEditorWindow(d);
        diag::MonoDiag(shell.applicationWindow, diag::LoadText(kStringNoGraphicMemory), diag::kReqWarning);
        return 0;
    }
    // Must precede BuildRows, which lists the cameras and selects the current one.
    InitCameraList(World());
    BuildRows(d);
    DisableMissingEditors(d);
    diag::BDisable(d, 804);
    diag::BSetRadio(d, kCameraEditorCommand);
    diag::BSetRadio(d, s.mode);
    diag::BSetRadio(d, kPerspectiveCommand);
    diag::BSetCheck(d, kZoomInToggle, 0);
    s.viewKind = views::kViewCamera;
    CameraZoomGadgets(d);
    SceneHalfSize(World());
    SetRotationCentre(World());
    UpdateCameraValues(World());
    // Set before the first Draw, so that the camera marks are available from then on.
    views::SetViewCallback(CameraMarks, nullptr);
    ShowPositionMark();
    ResetProjections();
    float o[3] = {World()->eye.x, World()->eye.y, World()->eye.z};
    float z[3] = {World()->viewPoint.x, World()->viewPoint.y, World()->viewPoint.z};
    float rt[3] = {World()->cameraRight.x, World()->cameraRight.y, World()->cameraRight.z};
    float u[3] = {World()->cameraUp.x, World()->cameraUp.y, World()->cameraUp.z};
    int32_t fit = 0;
    // The arrays are copies, so the world camera stays untouched whatever the call writes; the
    // view is then set from the world camera itself.
    views::CurrentView(o, z, rt, u, &fit, views::kViewCamera);
    SetViewFromCamera(WorldCamera(World()));
    Draw();
    CameraStatus(d);
    UpdateZoomGadgets(d);
    diag::BTrackMouse(d, 1);
    return 1;
}

void CloseCameraEditor(CameraWindow& win)
{
    CameraEditorState& s = CameraState();
    model::GlobalNode* w = World();
    if (w && s.current) {
        // Stores the values while the record is still current, then moves it to the head of the
        // list, ahead of the other special records.
        StoreCurrentCamera(w);
        model::ListRemove(&w->specials, s.current);
        model::ListAddHead(&w->specials, s.current);
    }
    // Taken out before the marks are freed, so that no later drawing calls CameraMarks on them.
    views::SetViewCallback(nullptr, nullptr);
    if (w)
        ResetProjections();
    views::ClearViews();
    views::CloseView(s.view);
    s.view = nullptr;
    // The dialog is not closed here but passed on as the editor window; the next editor can open
    // its own before this one goes.
    SetEditorWindow(&win.dialog);
    views::MarkFree(&win.marks);
    model::MemFreeAll(&win.rowPool);
    // The head would otherwise still point at rows that were freed with the pool.
    model::ListInit(&win.rows);
}

} // namespace

// Runs the window until a command yields a nonzero result and returns that. Without a world, or
// when the window cannot be opened, it returns kCmdExit. The world is tested first, because
// opening already reads its camera.
int32_t CameraEditor()
{
    if (!World() || !OpenCameraEditor(gWindow))
        return kCmdExit;
    Loop l{&gWindow.dialog};
    // Starts from the real position, so that the first move event is compared with something
    // meaningful.
    diag::GetMousePos(l.d, l.mouse);
    int32_t result = 0;
    while (!result) {
        int32_t command = diag::WaitDiag(l.d);
        const int32_t eventClass = diag::GetEventClass(l.d);
        const int32_t code = diag::GetEventCode(l.d);
        diag::BGetList(&gWindow.list, reinterpret_cast<diag::NameEntry*>(gWindow.rows.first.get()), command);
        // The list is read after every event. Only a row for another camera than the current one
        // causes a switch, so ordinary events pass through here without effect.
        if (gWindow.list.value != diag::kEmptyListValue &&
            reinterpret_cast<model::CameraPosition*>(gWindow.list.value) != CameraState().current) {
            // The old camera must be stored before current changes, as StoreCurrentCamera would
            // otherwise write its values into the newly chosen record.
            StoreCurrentCamera(World());
            CameraState().current = reinterpret_cast<model::CameraPosition*>(gWindow.list.value);
            LoadCurrentCamera(World());
            CameraChanged(l.d);
            MarkWorldChanged();
        }
        // Mouse tracking is off while the event is handled and comes back on before the next wait.
        diag::BTrackMouse(l.d, 0);
        if (eventClass == diag::kEventMouseMove)
            MouseMoved(l);
        else if (eventClass == diag::kEventMouseButton)
            command = MouseButton(l, code) ? kZoomOutCommand : command;
        else if (eventClass == diag::kEventKey)
            command = Key(l, code, command);
        diag::BTrackMouse(l.d, 1);
        result = Command(l, command);
        // Any command other than the toggle itself ends the zoom box mode, so it cannot linger
        // after a change of view or mode.
        if (command && command != kZoomInToggle && l.zoomBoxMode) {
            EndZoomBoxMode(l.d, &l.zoomBoxMode);
            CameraStatus(l.d);
        }
    }
    CloseCameraEditor(gWindow);
    return result;
}

void RegisterCameraEditor() { RegisterEditor(kCameraEditorCommand, CameraEditor); }

} // namespace edit
