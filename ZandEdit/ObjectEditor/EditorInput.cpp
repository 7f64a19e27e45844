// The mouse and the keys in the Object editor's view: handle, shape and mark
// drags, the camera turn, the zoom box and both bands, the view keys and the
// pointer's coordinates in the status line.
#include <cstdio>
#include <numbers>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/EditorViews.h"
#include "ZandEdit/ObjectEditor/VisitState.h"
#include "ZandEdit/ObjectEditor/Handles.h"
#include "ZandEdit/ObjectEditor/Transforms.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "ZandEdit/Quinx.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace edit {

namespace {

// Turns mouse and key events into edits of one object's shapes, changes of its view and commands
// for the editor's loop. A press notes a gesture in the Visit: a drag of a handle, shapes or the
// mark, a camera turn, or a band. MouseMoved advances that gesture, and the release applies it and
// closes an undo record that is still open. Since the Visit carries the gesture and the last
// pointer position between calls, press, moves and release must reach the same Visit in that
// order. Keys pan, zoom, turn the camera or hand back a command.
constexpr double kTurnStep = std::numbers::pi / 8;
constexpr int32_t kCodeUp = 35, kCodeDown = 36, kCodeLeft = 37, kCodeRight = 38, kCodeF4 = 52;
constexpr int32_t kBandLeft = 1, kBandRight = 2;

views::ViewInfo* View() { return EditorState().context.view; }

bool Perspective() { return ViewKind() == views::kViewCamera; }

// Keeps just the wire flags named in kMovedShapeFlags; a shape without a wire, or no shape, is
// left alone.
void CutShapeFlags(ShapeNode* shape)
{
    if (model::Wire* w = model::GetWire(shape))
        w->flags &= kMovedShapeFlags;
}

void ShapesChanged(Visit& l)
{
    views::MakeWirePoints(l.object);
    Redraw(l);
    MarkEditedWorldChanged();
}

void RefitBox(Visit& l)
{
    views::ObjectBox(l.object, &l.object->boxOrigin.x, &l.object->boxSize.x, shell.world ? shell.world->boxMargin : 0);
}

// The left press inside the view, by pick mode.
void PickPress(Visit& l, const int32_t pixel[2])
{
    ObjectEditorState& st = EditorState();
    switch (st.settings.pickMode) {
    case kPickSingle:
        if (views::MarkEntry* h = views::MarkFind(&st.handles, pixel)) {
            // dragged ends with the button release, while lastPicked outlives it and gives
            // ShowPointer its depth in the camera view.
            l.dragged = l.lastPicked = h;
            UndoArgs a;
            a.points = static_cast<Vec3*>(h->item);
            a.index = h->kind;
            a.shape = l.current;
            // Pushed before MoveHandle overwrites the same points, so the record can still take
            // the old position. LeftRelease completes it with kUndoFinishPoint.
            PushUndo(l.object, kUndoHandle, a);
            MoveHandle(h, pixel, l.current);
            views::MakeWirePoints(l.object);
            Redraw(l);
            diag::BEnable(l.dialog, kCmdPositionHandles);
        } else {
            diag::BDisable(l.dialog, kCmdPositionHandles);
        }
        break;
    case kPickMulti: {
        views::MarkEntry* h = views::MarkToggle(&st.handles, pixel);
        l.lastPicked = h;
        if (h) {
            Redraw(l);
        } else {
            // A press that hits no handle starts a drag of the handles already picked. Their undo
            // record is opened here and finished in LeftRelease.
            BeginDrag(st.context.applicationWindow, l.object->boxOrigin, l.object->boxSize, pixel);
            UndoArgs a;
            a.handles = &st.handles;
            a.shape = l.current;
            PushUndo(l.object, kUndoHandles, a);
            l.multiDrag = 1;
        }
        diag::BDisable(l.dialog, kCmdPositionHandles);
        break;
    }
    case kPickGroup:
        l.lastPicked = views::MarkToggle(&st.handles, pixel);
        if (l.lastPicked)
            Redraw(l);
        break;
    case kPickDirect:
        BeginDrag(st.context.applicationWindow, l.object->boxOrigin, l.object->boxSize, pixel);
        l.directDrag = 1;
        break;
    default: break;
    }
}

void EndBand(Visit& l)
{
    views::RubberEnd(View(), l.mouse, l.bandStart, l.bandEnd, nullptr, nullptr, ViewKind());
    diag::BSetCheck(l.dialog, kCmdRubberBand, 0);
    // The button that started the band decides, not the one released: a left band activates the
    // shapes it touches, a right band deactivates them.
    RubberSelect(l.object, l.bandStart, l.bandEnd, l.band == kBandLeft, l.keep);
    l.band = 0;
    Redraw(l);
}

void EndGroupBand(Visit& l, bool select)
{
    views::RubberEnd(View(), l.mouse, l.bandStart, l.bandEnd, nullptr, nullptr, ViewKind());
    if (select)
        views::MarkSelectRect(&EditorState().handles, l.bandStart, l.bandEnd);
    else
        views::MarkDeselectRect(&EditorState().handles, l.bandStart, l.bandEnd);
    l.groupBand = 0;
    Redraw(l);
}

// The zoom box's rectangle becomes a view window of its own: the object's box
// fields keep the object's box.
void EndZoomBox(Visit& l)
{
    l.zoomArmed = l.zoomBand = 0;
    diag::BSetCheck(l.dialog, kCmdZoomBox, 0);
    float origin[3], size[3];
    views::RubberEnd(View(), l.mouse, l.bandStart, l.bandEnd, origin, size, ViewKind());
    const float none[3] = {0, 0, 0};
    views::PushView(origin, size, none, none, ViewKind(), 1);
    // The wires were projected for the previous view window, so their projection is dropped before
    // the redraw.
    model::ResetWireProjection(l.object);
    Redraw(l);
    UpdateZoomGadgets(l.dialog);
}

void RightPress(Visit& l, int32_t* command)
{
    // Group mode comes first, so a right press there starts a deselecting band even when bandArmed
    // is set.
    if (EditorState().settings.pickMode == kPickGroup && !l.dragged && !l.zoomBand) {
        l.groupBand = views::RubberStart(View(), l.mouse, l.bandStart, l.bandEnd);
    } else if (l.bandArmed) {
        if (views::RubberStart(View(), l.mouse, l.bandStart, l.bandEnd))
            l.band = kBandRight;
        l.bandArmed = 0;
    } else if (views::InView(View(), l.mouse)) {
        int32_t pixel[2];
        views::ViewClamp(View(), l.mouse, pixel);
        // The depth is fixed at the press. MouseMoved turns later pixels into mark positions at
        // this same depth, so the mark moves parallel to the view plane.
        l.depth = static_cast<float>(views::ProjectPoint(View(), pixel, &EditorState().settings.mark.x));
        l.rightHeld = 1;
        if (!Perspective()) {
            UndoArgs a;
            a.point = &EditorState().settings.mark;
            // Recorded before the mark moves; markRecorded tells RightRelease whether there is a
            // record to finish.
            l.markRecorded = PushUndo(l.object, kUndoPoint, a);
            // With the zoom box armed, a right press outside the camera view means zoom out. The
            // command goes back to the loop, and the box is disarmed here.
            if (l.zoomArmed) {
                l.zoomArmed = 0;
                diag::BSetCheck(l.dialog, kCmdZoomBox, 0);
                *command = kCmdZoomOut;
            }
        }
    }
}

void LeftPress(Visit& l)
{
    if (l.zoomArmed) {
        l.zoomBand = views::RubberStart(View(), l.mouse, l.bandStart, l.bandEnd);
    } else if (l.bandArmed) {
        if (views::RubberStart(View(), l.mouse, l.bandStart, l.bandEnd))
            l.band = kBandLeft;
        l.bandArmed = 0;
    } else if (views::InView(View(), l.mouse)) {
        int32_t pixel[2];
        views::ViewClamp(View(), l.mouse, pixel);
        PickPress(l, pixel);
        // PickPress sets no drag in group mode, so one press can both toggle the handle under the
        // pointer and start a selecting band.
        if (EditorState().settings.pickMode == kPickGroup && !l.dragged && !l.zoomBand)
            l.groupBand = views::RubberStart(View(), l.mouse, l.bandStart, l.bandEnd);
    }
}

void RightRelease(Visit& l)
{
    if (l.band)
        EndBand(l);
    if (l.groupBand)
        EndGroupBand(l, false);
    else if (l.markRecorded && !Perspective())
        PushUndo(l.object, kUndoFinishPoint);
}

void LeftRelease(Visit& l)
{
    ObjectEditorState& st = EditorState();
    if (l.band)
        EndBand(l);
    st.settings.crossHairShown = 0;
    if (l.zoomBand)
        EndZoomBox(l);
    else if (l.groupBand)
        EndGroupBand(l, true);
    if (l.dragged) {
        // The box is left alone during the drag and refitted once here, after the undo record has
        // been finished.
        PushUndo(l.object, kUndoFinishPoint);
        RefitBox(l);
        Redraw(l);
    }
    if (l.directDrag || l.multiDrag) {
        Mat4 m;
        EndDrag(&m);
        // A shape drag gets its one undo record here, from the whole matrix that EndDrag returns.
        // A handle drag already has a record from the press, which is now finished.
        if (l.directDrag) {
            UndoArgs a;
            a.matrix = &m;
            PushUndo(l.object, kUndoTransform, a);
        } else {
            UndoArgs a;
            a.handles = &st.handles;
            PushUndo(l.object, kUndoFinishHandles, a);
        }
        RefitBox(l);
        Redraw(l);
    }
}

} // namespace

void MouseMoved(Visit& l, const int32_t position[2])
{
    if (position[0] == l.mouse[0] && position[1] == l.mouse[1])
        return;
    ObjectEditorState& st = EditorState();
    int32_t pixel[2];
    // Bands take the raw position, while the drags below use the pixel that ViewClamp returns.
    if (l.zoomBand || l.band || l.groupBand)
        views::RubberMove(View(), position, l.bandStart, l.bandEnd);
    views::ViewClamp(View(), position, pixel);
    if (l.dragged) {
        MoveHandle(l.dragged, pixel, l.current);
        CutShapeFlags(l.current);
        ShapesChanged(l);
    } else if (l.directDrag) {
        if (TransformShapes(l.object, pixel, st.settings.transformType))
            ShapesChanged(l);
    } else if (l.multiDrag) {
        if (TransformPoints(l.object, &st.handles, pixel, l.current, st.settings.transformType))
            ShapesChanged(l);
    }
    if (l.rightHeld) {
        if (Perspective()) {
            // Needs both the previous and the new position, which is why l.mouse is updated only
            // at the end of this method.
            DragPerspective(l.object, l.mouse, position, st.context.applicationWindow);
            model::ResetWireProjection(l.object);
        } else {
            Vec3 p = ViewPixelToWorld(View(), pixel, l.depth);
            if (model::programOptions.gridActive)
                views::SnapToGrid(&p.x, 1);
            st.settings.mark = p;
            views::InvalidateAxisCross();
        }
        Redraw(l);
    }
    l.mouse[0] = position[0];
    l.mouse[1] = position[1];
    l.refreshStatus = 1;
}

void MouseButton(Visit& l, int32_t code, int32_t* command)
{
    diag::GetMousePos(l.dialog, l.mouse);
    switch (code) {
    case diag::kCodeRightDown: RightPress(l, command); return;
    case diag::kCodeLeftDown: LeftPress(l); return;
    case diag::kCodeRightUp: RightRelease(l); break;
    case diag::kCodeLeftUp: LeftRelease(l); break;
    default: return;
    }
    // Reached on releases only, since the presses return above. The drag flags must last until
    // LeftRelease and RightRelease have read them; the bands are reset by their own End methods.
    l.rightHeld = l.markRecorded = 0;
    l.dragged = nullptr;
    l.directDrag = l.multiDrag = 0;
}

void KeyEvent(Visit& l, int32_t code, int32_t* command)
{
    float origin[3], size[3];
    // A key that pans or zooms is used up here and reaches neither the modifier state nor the
    // commands.
    if (views::PanZoomView(origin, size, code)) {
        model::ResetWireProjection(l.object);
        Redraw(l);
        l.refreshStatus = 1;
        return;
    }
    l.keep = ModifierAfterKey(code, l.keep);
    if (code == diag::kCodeDelete)
        *command = kCmdDeleteShape;
    else if (code == kCodeF4)
        *command = kCmdMarkDialog;
    if (code >= kCodeUp && code <= kCodeRight && Perspective()) {
        // Indexed by code - kCodeUp, so the four codes must stay consecutive. Code 37 gives entry
        // 2, {-pi/8, 0}: the first angle turns back by 22.5 degrees.
        static constexpr double kTurns[4][2] = {{0, kTurnStep}, {0, -kTurnStep}, {-kTurnStep, 0}, {kTurnStep, 0}};
        TurnPerspective(l.object, kTurns[code - kCodeUp][0], kTurns[code - kCodeUp][1]);
        model::ResetWireProjection(l.object);
        Redraw(l);
        l.refreshStatus = 1;
    }
    // Changing the view now would pull the projection away from under a drag or band that is still
    // running, so the key is refused with a beep.
    if (l.rightHeld || l.zoomBand || l.groupBand) {
        model::Beep();
        return;
    }
    if (const int32_t view = ViewKeyCommand(code)) {
        // The command comes from a key and not from the radio button, so the button has to be set
        // by hand.
        diag::BSetRadio(l.dialog, view);
        *command = view;
    }
}

void ShowPointer(Visit& l)
{
    l.refreshStatus = 0;
    views::ViewInfo* view = View();
    if (!view)
        return;
    int32_t pixel[2];
    views::ViewClamp(view, l.mouse, pixel);
    // A camera view has no fixed depth: the last picked handle's parameter is used, as MoveHandle
    // does, or 1 when none is picked. Other views use the depth of the last right press.
    const float depth = Perspective() ? (l.lastPicked ? l.lastPicked->parameter : 1.0f) : l.depth;
    const Vec3 p = ViewPixelToWorld(view, pixel, depth);
    ShowPointTexts(l.dialog, p);
}

} // namespace edit
