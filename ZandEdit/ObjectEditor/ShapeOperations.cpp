// The shape operations as the Object editor's commands.
#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "ZandEdit/Bumps.h"
#include "ZandEdit/CutOuts.h"
#include "ZandEdit/ObjectEditor/ObjectEditorState.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "ZandEdit/PositionDialogs.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SplineControl.h"
#include "ZandEdit/TextureFit.h"
#include "model/Services.h"

namespace edit {

namespace {

ShapeCommandResult Result(ShapeNode* shape, int changed) { return {shape, changed}; }

ShapeCommandResult RunNew(ObjectNode* o, ShapeNode* c)
{
    // Kind 0 makes NewShape ask for the kind. A cancel or a failed creation gives back c itself,
    // so comparing pointers is enough to tell whether a shape was added.
    ShapeNode* s = NewShape(o, c, 0);
    return Result(s, s != c);
}

ShapeCommandResult RunDelete(ObjectNode* o, ShapeNode* c)
{
    // Cancel returns c. A deletion returns a neighbour, or null for the last shape, and both
    // differ from c.
    ShapeNode* s = AskDeleteShape(o, c);
    return Result(s, s != c);
}

ShapeCommandResult RunModify(ObjectNode*, ShapeNode* c) { return Result(c, EditShape(c)); }

ShapeCommandResult RunDeleteActive(ObjectNode* o, ShapeNode* c) { return Result(DeleteActiveShapes(o, c), 1); }

ShapeCommandResult RunSplit(ObjectNode* o, ShapeNode* c)
{
    // The split moves the inactive shapes to another object, and c may be among them, so the first
    // shape left in this object becomes current.
    if (SplitObject(o))
        return Result(static_cast<ShapeNode*>(o->shapes.first.get()), 1);
    model::Beep();
    return Result(c, 0);
}

ShapeCommandResult RunExtrude(ObjectNode* o, ShapeNode* c)
{
    Vec3 d;
    // The direction found in the active shapes is the dialog's start value. When none is found, d
    // is unset and the dialog must not open.
    if (!ExtrudeDirection(o, &d) || !DirectionDialog(&d))
        return Result(c, 0);
    return Result(ExtrudeActiveShapes(o, d, c), 1);
}

ShapeCommandResult RunChangeType(ObjectNode* o, ShapeNode* c)
{
    ShapeNode* s = ChangeShapeType(o, c, 0);
    ResetFloorGrid(0);
    return Result(s, 1);
}

ShapeCommandResult RunCSGMode(ObjectNode* o, ShapeNode* c)
{
    ShapeNode* s = EditCSGMode(shell.applicationWindow, o);
    // Null means no shape was chosen, so c stays current and nothing counts as changed.
    return s ? Result(s, 1) : Result(c, 0);
}

ShapeCommandResult RunCutOut(ObjectNode* o, ShapeNode* c)
{
    const PerspectiveCamera& cam = EditorState().settings.camera;
    // The cut-out gets the eye, view point and axes of the editor's own camera.
    const ObjectView view{cam.eye, cam.viewPoint, cam.right, cam.up};
    SetEditedShape(c);
    const int changed = CutOutOfShape(shell.applicationWindow, o, c, &view);
    // The texture is fitted again only after a reported change.
    if (changed)
        FitTexture(c);
    return Result(c, changed);
}

// A loaded list replaces records the undo list may name.
template <int (*Load)(ObjectNode*, int), int All>
ShapeCommandResult RunLoad(ObjectNode* o, ShapeNode* c)
{
    ClearUndo();
    return Result(c, Load(o, All));
}

} // namespace

void RegisterShapeOperations()
{
    RegisterShapeCommand(kCmdNewShape, RunNew);
    RegisterShapeCommand(kCmdDeleteShape, RunDelete);
    RegisterShapeCommand(kCmdModify, RunModify);
    RegisterShapeCommand(kCmdDeleteActive, RunDeleteActive);
    RegisterShapeCommand(kCmdSplit, RunSplit);
    RegisterShapeCommand(kCmdExtrude, RunExtrude);
    RegisterShapeCommand(kCmdChangeType, RunChangeType);
    RegisterShapeCommand(kCmdCSGMode, RunCSGMode);
    RegisterShapeCommand(kCmdCutOut, RunCutOut);
    // Loader and flag are template arguments, so each instance is a plain function with the
    // signature the other commands have. The flag reaches the loader as its second argument, 0 for
    // the active shapes and 1 for all.
    RegisterShapeCommand(kCmdCutOutsActive, RunLoad<LoadCutOutsForShapes, 0>);
    RegisterShapeCommand(kCmdCutOutsAll, RunLoad<LoadCutOutsForShapes, 1>);
    RegisterShapeCommand(kCmdBumpsActive, RunLoad<LoadBumpsForShapes, 0>);
    RegisterShapeCommand(kCmdBumpsAll, RunLoad<LoadBumpsForShapes, 1>);
}

// Gives the spline dialog the two-argument form that EditShape calls through a type row, adding
// the address of the shell's unchanged flag.
int32_t EditSplineNet(diag::DisplayInfo* owner, model::Node* shape)
{
    return SplineControl(owner, shape, &shell.unchanged);
}

int32_t EditSplineProfile(diag::DisplayInfo* owner, model::Node* shape)
{
    return EditSplineRotation(owner, shape, &shell.unchanged);
}

} // namespace edit
