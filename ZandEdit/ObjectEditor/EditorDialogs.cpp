// The Options, Additional Functions and LaTeX dialogs of the Object editor,
// the runner of the Functions commands and the shape helpers they use.
#include "ZandEdit/ObjectEditor/EditorDialogs.h"

#include <cstdio>
#include <cstring>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/ObjectEditor/VisitState.h"
#include "ZandEdit/ObjectEditor/ObjectDrawing.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "ZandEdit/ObjectEditor/Undo.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "convert/Latex.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "preview/Preview.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"

namespace edit {

namespace {

constexpr int32_t kOk = 100, kCancel = 104;
// The mark's y and z fields are this id plus 1 and 2, so the three ids must stay consecutive and
// clear of the next field, 4803.
constexpr int32_t kMarkFields = 4800, kGridMoveField = 4803, kGridRotField = 4804;
constexpr int32_t kSnapCheck = 4805, kPolygonCheck = 4806, kFloorGridCheck = 4813;
constexpr int32_t kClearMark = 119, kMarkToCentre = 4807, kMarkToShape = 4808, kMarkToBase = 4809;
// The id of the first radio; the other two follow by adding 1 and 2, which AxisRadio and
// OptionsEvent rely on.
constexpr int32_t kAxisRadios = 22 << 16 | 4810;  // No axis, Axis, Frame shape
constexpr int32_t kNoCurrentShapeText = 522, kNoBaseText = 523;
constexpr int32_t kDeleteActiveText = 706, kOriginalPositionText = 707;
constexpr int32_t kResolutionField = 5200, kUnitField = 5201;
constexpr int32_t kPreviewWidth = 320, kPreviewHeight = 240;

// Lives as long as the program, so the dialog shows the last values again; EditorLatexSettings
// hands out this same object.
LatexSettings gLatex;

ShapeNode* FirstShape(ObjectNode* o) { return static_cast<ShapeNode*>(o->shapes.first.get()); }
ShapeNode* NextShape(ShapeNode* s) { return static_cast<ShapeNode*>(s->next.get()); }

void ShowMark(diag::DiagInfo* d, const Vec3& p)
{
    ShowNumberField(d, kMarkFields, p.x);
    ShowNumberField(d, kMarkFields + 1, p.y);
    ShowNumberField(d, kMarkFields + 2, p.z);
}

// A value other than none or frame selects the middle radio, which matches the fallback
// ObjectEditorOptions applies to its state.
int32_t AxisRadio(int32_t display)
{
    return kAxisRadios + (display == kAxisNone ? 0 : display == kAxisFrame ? 2 : 1);
}

// Carries the dialog's context to OptionsEvent. axisDisplay is a working copy that reaches the
// settings only after OK, so cancelling leaves them alone.
struct OptionsState {
    ObjectNode* object;
    ShapeNode* current;
    diag::DisplayInfo* window;
    int32_t axisDisplay;
};

// Handles the buttons while the dialog is open. The mark buttons fill only the number fields; the
// settings take the numbers from there after OK.
void OptionsEvent(diag::DiagInfo* d, int32_t command, void* user)
{
    auto* s = static_cast<OptionsState*>(user);
    Vec3 p;
    switch (command) {
    case kMarkToCentre: {
        const Vec3& o = s->object->boxOrigin;
        const Vec3& z = s->object->boxSize;
        ShowMark(d, {o.x + z.x / 2, o.y + z.y / 2, o.z + z.z / 2});
        break;
    }
    case kMarkToShape:
        if (!s->current)
            model::Beep();
        else if (ShapeCentre(s->current, &p))
            ShowMark(d, p);
        else
            diag::MonoDiag(s->window, diag::LoadText(kNoCurrentShapeText), diag::kReqInfo);
        break;
    case kMarkToBase:
        if (s->current && ShapeBase(s->current, &p))
            ShowMark(d, p);
        else
            diag::MonoDiag(s->window, diag::LoadText(kNoBaseText), diag::kReqInfo);
        break;
    case kClearMark: ShowMark(d, {0, 0, 0}); break;
    case kAxisRadios: s->axisDisplay = kAxisNone; break;
    case kAxisRadios + 1: s->axisDisplay = kAxisThree; break;
    case kAxisRadios + 2: s->axisDisplay = kAxisFrame; break;
    default: break;
    }
}

// Starts from the present value and writes only after a successful read, so an unreadable field
// keeps the old number.
void ReadField(diag::DiagInfo* d, int32_t id, float* value)
{
    double v = *value;
    if (ReadNumberField(d, id, &v))
        *value = static_cast<float>(v);
}

// A grid value is kept only when it is positive: the grid divides by it.
void ReadGridField(diag::DiagInfo* d, int32_t id, double* value)
{
    double v = *value;
    if (ReadNumberField(d, id, &v) && v > 0)
        *value = v;
}

void Preview(ObjectNode* object)
{
    diag::DisplayInfo* display = diag::ColorDisplay(kPreviewWidth, kPreviewHeight, object->name);
    if (!display)
        return;
    const PerspectiveCamera& c = EditorState().settings.camera;
    preview::ObjectTest(shell.world, object, &c.eye, &c.viewPoint, &c.right, &c.up, display);
    // The wait comes before the cleanup, and the render is freed before the display it was given
    // is closed.
    diag::WaitColorDisplay(display);
    preview::FreeTestRender(display);
    diag::CloseColorDisplay(display);
}

// Returns 0 when the dialog cannot be opened, otherwise the command that closed it.
// AdditionalFunctions has no case for kOk, so OK ends the dialog without running anything.
int32_t AskFunction()
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(shell.applicationWindow, &d, kFunctionsDialog))
        return 0;
    DisableMissingShapeCommands(&d);
    int32_t command = 0;
    for (;;) {
        command = diag::WaitDiag(&d);
        if (command == kOk || command == kCmdObjectPreview || (command >= kCmdDeleteActive && command <= kCmdBumpsAll) ||
            command == kCmdLatex || command == kCmdHandlesDeactive ||
            (command >= kCmdExtrude && command <= kCmdRelease))
            break;
    }
    diag::CloseDiag(&d);
    return command;
}

// A registered shape operation. Those that replace or free shapes clear the
// undo list first: no record may keep pointing at them.
ShapeNode* RunOperation(ObjectNode* object, ShapeNode* current, int32_t command)
{
    ShapeCommand run = RegisteredShapeCommand(command);
    // This test precedes ClearUndo, so an unregistered command costs no undo history.
    if (!run) {
        model::Beep();
        return current;
    }
    if (command == kCmdDeleteActive || command == kCmdSplit || command == kCmdExtrude || command == kCmdChangeType)
        ClearUndo();
    const ShapeCommandResult r = run(object, current);
    // r.current replaces the caller's pointer, which may be gone after the operation; it is
    // returned even when nothing changed.
    if (r.changed)
        RebuildObjectView(object, r.current);
    return r.current;
}

} // namespace

LatexSettings& EditorLatexSettings() { return gLatex; }

// Averages the wire's points, so closely spaced points pull the result towards them: x values 0, 0
// and 3 give 1, not 1.5. Without a wire or points it returns 0 and leaves the output alone, which
// also avoids dividing by zero.
int ShapeCentre(ShapeNode* shape, Vec3* out)
{
    const model::Wire* w = model::GetWire(shape);
    if (!w || w->pointCount <= 0)
        return 0;
    double sum[3] = {0, 0, 0};
    for (int32_t i = 0; i < w->pointCount; ++i)
        for (int k = 0; k < 3; ++k)
            sum[k] += w->points[3 * i + k];
    *out = {static_cast<float>(sum[0] / w->pointCount), static_cast<float>(sum[1] / w->pointCount),
            static_cast<float>(sum[2] / w->pointCount)};
    return 1;
}

// The class and the low 16 bits of the kind together decide which record type the cast may use.
// The range test relies on the kinds numbered from cylinder to torus being SolidShape records; the
// sphere is tested earlier because its base is its centre. Other kinds return 0 and leave the
// output untouched.
int ShapeBase(ShapeNode* shape, Vec3* out)
{
    const int32_t cls = model::KindClass(shape->kind), n = shape->kind & 0xffff;
    if (cls == model::kClassShape && (n == model::kShapeArea || n == model::kShapeDisk)) {
        *out = static_cast<model::FlatShape*>(shape)->base;
    } else if ((cls == model::kClassShape || cls == model::kClassCSGShape) && n == model::kShapeSphere) {
        *out = static_cast<model::SphereShape*>(shape)->centre;
    } else if ((cls == model::kClassShape || cls == model::kClassCSGShape) && n >= model::kShapeCylinder &&
               n <= model::kShapeTorus) {
        *out = static_cast<model::SolidShape*>(shape)->base;
    } else {
        return 0;
    }
    return 1;
}

// Protects the active shapes and makes the unprotected rest active. Of 5 shapes with 1 protected
// and 2 active, 3 end up protected and 2 active.
void ProtectActive(ObjectNode* object)
{
    int32_t total = 0, isProtected = 0, active = 0;
    for (ShapeNode* s = FirstShape(object); s; s = NextShape(s)) {
        ++total;
        const model::Wire* w = model::GetWire(s);
        const int32_t flags = w ? w->flags : 0;
        if (flags & kShapeProtected)
            ++isProtected;
        else if (flags & kShapeActive)
            ++active;
    }
    // Refuses when no shape would be left to become active; an empty object, where 0 == 0, is
    // refused as well.
    if (active == total || isProtected + active == total) {
        model::Beep();
        return;
    }
    for (ShapeNode* s = FirstShape(object); s; s = NextShape(s)) {
        model::Wire* w = model::GetWire(s);
        if (!w || (w->flags & kShapeProtected))
            continue;
        if (w->flags & kShapeActive)
            w->flags = (w->flags | kShapeProtected) & ~kShapeActive;
        else
            w->flags |= kShapeActive;
    }
}

// Takes away the protection only. ProtectActive cleared the active flag, so the shapes it
// protected stay inactive until they are activated again.
void ReleaseAll(ObjectNode* object)
{
    for (ShapeNode* s = FirstShape(object); s; s = NextShape(s))
        if (model::Wire* w = model::GetWire(s))
            w->flags &= ~kShapeProtected;
}

// Returns nonzero only after OK; a dialog that did not open counts as cancelled. A caller that
// needs the old mark must save it first, because it is overwritten here.
int ObjectEditorOptions(diag::DisplayInfo* window, ObjectNode* object, ShapeNode* current)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(window, &d, kEditorOptionsDialog))
        return 0;
    ObjectEditorSettings& set = EditorState().settings;
    model::ProgramOptions& o = model::programOptions;
    ShowMark(&d, set.mark);
    ShowNumberField(&d, kGridMoveField, o.gridMove);
    ShowNumberField(&d, kGridRotField, o.gridRot);
    diag::BSetCheck(&d, kSnapCheck, o.gridActive != 0);
    diag::BSetCheck(&d, kPolygonCheck, set.controlPolygon != 0);
    diag::BSetCheck(&d, kFloorGridCheck, set.floorGrid != 0);
    OptionsState state{object, current, window, set.axisDisplay == kAxisNone || set.axisDisplay == kAxisFrame
                                                    ? set.axisDisplay
                                                    : kAxisThree};
    diag::BSetRadio(&d, AxisRadio(state.axisDisplay));
    const int result = RunDialog(&d, OptionsEvent, &state);
    if (result) {
        ReadField(&d, kMarkFields, &set.mark.x);
        ReadField(&d, kMarkFields + 1, &set.mark.y);
        ReadField(&d, kMarkFields + 2, &set.mark.z);
        ReadGridField(&d, kGridMoveField, &o.gridMove);
        ReadGridField(&d, kGridRotField, &o.gridRot);
        o.gridActive = diag::BGetCheck(&d, kSnapCheck) ? 1 : 0;
        set.controlPolygon = diag::BGetCheck(&d, kPolygonCheck) ? 1 : 0;
        set.floorGrid = diag::BGetCheck(&d, kFloorGridCheck) ? 1 : 0;
        set.axisDisplay = state.axisDisplay;
        // This call gets no arguments, so the new options must be stored before it. The axis cross
        // and grid segments are reset as well, since they depend on the changed settings.
        ApplyGridOptions();
        views::InvalidateAxisCross();
        views::ResetGridSegments();
    }
    diag::CloseDiag(&d);
    return result;
}

// Returns the shape that should be current afterwards. Command 0 asks in the dialog first; the
// tests below then treat the choice like a direct command.
ShapeNode* AdditionalFunctions(ObjectNode* object, ShapeNode* current, int32_t command)
{
    if (command == 0) {
        command = AskFunction();
        if (command == 0)
            return current;
    }
    // Without a current shape every function is refused, including those that work on the whole
    // object.
    if (!current) {
        model::Beep();
        return nullptr;
    }
    diag::DisplayInfo* window = shell.applicationWindow;
    switch (command) {
    case kCmdDeleteActive:
        // Tested before the question, so nobody confirms a deletion that cannot run; RunOperation
        // makes the same test for the other operations.
        if (!RegisteredShapeCommand(command))
            model::Beep();
        else if (diag::MonoDiag(window, diag::LoadText(kDeleteActiveText), diag::kReqOkCancel))
            return RunOperation(object, current, command);
        return current;
    case kCmdOriginalPosition:
        if (diag::MonoDiag(window, diag::LoadText(kOriginalPositionText), diag::kReqOkCancel)) {
            // Only the object's matrix changes; the shapes' own points stay as they are.
            model::MatIdentity(&object->matrix);
            MarkEditedWorldChanged();
        }
        return current;
    case kCmdLatex: LatexDialog(window, object); return current;
    case kCmdHandlesDeactive: views::MarkDeselectAll(&EditorState().handles); return current;
    case kCmdProtect: ProtectActive(object); return current;
    case kCmdRelease: ReleaseAll(object); return current;
    case kCmdObjectPreview: Preview(object); return current;
    case kCmdSplit: case kCmdMaterialActive: case kCmdMaterialAll: case kCmdCutOutsActive: case kCmdCutOutsAll:
    case kCmdBumpsActive: case kCmdBumpsAll: case kCmdExtrude: case kCmdChangeType: case kCmdCSGMode:
        return RunOperation(object, current, command);
    default: return current;
    }
}

// Builds a file name from the object's name, with an underscore for characters that file systems
// reserve: a/b becomes a_b.tex, and two dots become _..tex.
void LatexFileName(const char* objectName, char* out, size_t size)
{
    if (size == 0)
        return;
    std::snprintf(out, size, "%s.tex", objectName);
    const size_t stem = std::strlen(out) >= 4 ? std::strlen(out) - 4 : 0;
    for (size_t i = 0; i < stem; ++i) {
        // Unsigned, so that bytes from 0x80 up do not count as negative and get replaced as
        // control characters.
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|", c))
            out[i] = '_';
    }
    // A name of dots alone would name a folder.
    if (stem > 0 && std::strspn(out, ".") >= stem)
        out[0] = '_';
}

// Returns 1 once the dialog was opened, also after a cancel or when no file was written. Accepted
// settings are kept even if the file requester is then cancelled.
int LatexDialog(diag::DisplayInfo* window, ObjectNode* object)
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(window, &d, kLatexDialog))
        return 0;
    diag::BSetRange(&d, kResolutionField, 32, 1000, 0);
    diag::BSetPos(&d, kResolutionField, gLatex.resolution);
    ShowNumberField(&d, kUnitField, gLatex.unitLength);
    if (RunDialog(&d, nullptr, nullptr)) {
        gLatex.resolution = diag::BGetPos(&d, kResolutionField);
        ReadField(&d, kUnitField, &gLatex.unitLength);
        char name[model::kPathMax];
        LatexFileName(object->name, name, sizeof name);
        const char* path = diag::SaveRequester(window, "LaTeX-File:", gLatex.folder, name, 1, sizeof gLatex.folder, sizeof name);
        if (path) {
            views::ViewInfo* view = EditorState().context.view;
            if (convert::LatexOutput* out = convert::LatexOpen(path, view, gLatex.resolution, gLatex.unitLength)) {
                const ObjectEditorSettings& s = EditorState().settings;
                GuideWires& g = EditorState().guides;
                views::ProjectScene(object);
                convert::LatexObjects(out, object, 0);
                // The guides follow the shapes. Each needs its option switched on and a wire with
                // points, and the floor grid also needs the camera view.
                if (s.axisDisplay != kAxisNone && g.axisFrame.pointCount > 0)
                    convert::LatexShape(out, &g.axisFrame, kDrawGuide);
                if (s.controlPolygon && g.controlPolygon.pointCount > 0)
                    convert::LatexShape(out, &g.controlPolygon, kDrawControlPolygon);
                if (s.crossHairShown && g.crossHair.pointCount > 0)
                    convert::LatexShape(out, &g.crossHair, kDrawGuide);
                if (s.floorGrid && ViewKind() == views::kViewCamera && g.floorGrid.pointCount > 0)
                    convert::LatexShape(out, &g.floorGrid, kDrawGuide);
                // Reached only when LatexOpen succeeded, so an opened output is closed exactly
                // once.
                convert::LatexClose(out);
            }
        }
    }
    diag::CloseDiag(&d);
    return 1;
}

} // namespace edit
