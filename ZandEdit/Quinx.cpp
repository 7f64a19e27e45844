// The shell's state and the small helpers every editor window uses: the window
// title, the remembered editor window, zoom gadgets, active objects and their
// centre, the position mark, screen points in 3D, the information box and the
// status line; the editor registry and the editor switch.
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"

#include <cstdio>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "platform/Window.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"

namespace edit {

// Keeps the shell state shared by the editor windows and switches between the editors.
// RegisterEditor puts an editor's loop in a small table; RunEditors looks the loop up, runs it and
// takes its return value as the next command, until that leads to Exit. The window helpers meet in
// shell.editorWindow, the window that SetWindowTitle labels and CloseEditorWindow closes. The
// selection helpers build on IsNodeActive: ActiveObjectsBox gathers the box of the active objects,
// and GetWorldCenter reduces it to a point.
Shell shell;

namespace {

constexpr int32_t kProductTitle = 675, kTitleFormat = 300, kStatusPrefix = 192, kNoDataText = 508;
constexpr int32_t kInfoDialog = 208, kInfoFileField = 664, kInfoTextField = 665;
constexpr int32_t kMarkedWire = 0x20;
constexpr int32_t kObjectTextFlag = 0x2;

struct EditorRow {
    int32_t command;
    EditorLoop loop;
};
// The rows are fixed and start without a loop. A further editor needs a row here and a place in
// the command test of RunEditors.
EditorRow editors[] = {{kSceneEditorCommand, nullptr}, {kCameraEditorCommand, nullptr}};

} // namespace

const char* ProjectName() { return model::programOptions.defaultName; }
const char* DataFolder() { return model::programOptions.data; }

// A command without a row is ignored, and registering a command again replaces its loop.
void RegisterEditor(int32_t command, EditorLoop loop)
{
    for (EditorRow& row : editors)
        if (row.command == command)
            row.loop = loop;
}

EditorLoop RegisteredEditor(int32_t command)
{
    for (const EditorRow& row : editors)
        if (row.command == command)
            return row.loop;
    return nullptr;
}

void DisableMissingEditors(diag::DiagInfo* dialog)
{
    for (const EditorRow& row : editors)
        if (!row.loop)
            diag::BDisable(dialog, row.command);
}

int32_t RunEditors(diag::DisplayInfo*, int32_t c)
{
    // p remembers the editor that ran last. When the scene loop returns 807, the title is renewed
    // and c goes back to the scene command, so the same editor opens on the new world. A first
    // command of 806 or 807 has no editor to go back to and ends in Exit.
    int32_t p = c;
    for (;;) {
        // Tested on each pass, since the loop that just ended may have left no world.
        if (!shell.world) {
            diag::MonoDiag(shell.applicationWindow, diag::LoadText(kNoDataText), diag::kReqInfo);
            return kCmdExit;
        }
        if (c == kCmdNew || c == kCmdOpen) {
            SetWindowTitle();
            c = p;
        }
        if (c != kSceneEditorCommand && c != kCameraEditorCommand)
            return kCmdExit;
        const EditorLoop loop = RegisteredEditor(c);
        if (!loop)
            return kCmdExit;
        p = c;
        c = loop();
    }
}

const char* SetWindowTitle()
{
    char format[64], title[64];
    std::snprintf(format, sizeof format, "%s", diag::LoadText(kTitleFormat));
    std::snprintf(title, sizeof title, "%s", diag::LoadText(kProductTitle));
    // The format must take a string and then two longs, in that order. snprintf returns the full
    // length even when it cut the text, so n is compared with the buffer size before the project
    // name is added at offset n.
    int n = std::snprintf(shell.windowTitle, sizeof shell.windowTitle, format, title, 1L, 0L);
    if (n > 0 && ProjectName()[0] && static_cast<size_t>(n) < sizeof shell.windowTitle)
        std::snprintf(shell.windowTitle + n, sizeof shell.windowTitle - static_cast<size_t>(n), " [%s]", ProjectName());
    if (shell.applicationWindow && shell.applicationWindow->window)
        win::SetWindowTextA(shell.applicationWindow->window, shell.windowTitle);
    if (shell.editorWindow && shell.editorWindow->window)
        win::SetWindowTextA(shell.editorWindow->window, shell.windowTitle);
    return shell.windowTitle;
}

void SetEditorWindow(diag::DiagInfo* dialog) { shell.editorWindow = dialog; }

// Compares addresses; a null dialog counts as not open even while no editor window is set.
int IsEditorOpen(const diag::DiagInfo* dialog) { return dialog && dialog == shell.editorWindow; }

void CloseEditorWindow()
{
    if (shell.editorWindow)
        diag::CloseDiag(shell.editorWindow);
    // Cleared so that SetWindowTitle and IsEditorOpen no longer meet the closed window.
    shell.editorWindow = nullptr;
}

// Zoom out needs an earlier view to return to. Full view is disabled just for the camera view
// without an earlier view; other view kinds keep it enabled.
void UpdateZoomGadgets(diag::DiagInfo* dialog)
{
    if (views::NoPreviousView()) {
        diag::BDisable(dialog, kZoomOutGadget);
        if (views::CurrentViewTransform().kind == views::kViewCamera) {
            diag::BDisable(dialog, kFullViewGadget);
            return;
        }
    } else {
        diag::BEnable(dialog, kZoomOutGadget);
    }
    diag::BEnable(dialog, kFullViewGadget);
}

// A marked wire is required but not enough: a marked object with sub-objects and no shapes is
// inactive unless bit 0x2 of objectFlags is set.
int IsNodeActive(model::ObjectNode* object)
{
    model::Wire* wire = object->wire.get();
    if (!wire || !(wire->flags & kMarkedWire))
        return 0;
    return object->shapes.first.get() || !object->subObjects.first.get() || (object->objectFlags & kObjectTextFlag);
}

namespace {

// Descends into the sub-objects of active and inactive objects alike, so a marked child under an
// unmarked parent still counts. A null list returns 0 and ends the recursion.
int GrowActiveBox(model::ObjectNode* first, float min[3], float max[3])
{
    int counted = 0;
    for (model::ObjectNode* o = first; o; o = static_cast<model::ObjectNode*>(o->next.get())) {
        if (IsNodeActive(o)) {
            views::AddPointsBox(o->wire.get(), min, max);
            for (model::Node* s = o->shapes.first.get(); s; s = s->next.get())
                views::AddPointsBox(model::GetWire(s), min, max);
            counted = 1;
        }
        counted |= GrowActiveBox(static_cast<model::ObjectNode*>(o->subObjects.first.get()), min, max);
    }
    return counted;
}

} // namespace

// The box starts inverted, min at kBoxEmpty and max at its negative, until points widen it. After
// a return of 0 it holds no usable extent.
int ActiveObjectsBox(model::GlobalNode* world, float min[3], float max[3])
{
    for (int i = 0; i < 3; ++i)
        min[i] = views::kBoxEmpty, max[i] = -views::kBoxEmpty;
    return world ? GrowActiveBox(static_cast<model::ObjectNode*>(world->objects.first.get()), min, max) : 0;
}

void GetWorldCenter(model::GlobalNode* world, model::Vec3* out)
{
    float min[3], max[3];
    if (!ActiveObjectsBox(world, min, max))
        return;
    // A box from (0, 0, 2) to (4, 6, 8) gives (2, 3, 2).
    out->x = (min[0] + max[0]) / 2;
    out->y = (min[1] + max[1]) / 2;
    out->z = min[2];
}

// Takes the first object of the list whether it is active or not, and the middle of its stored box
// in z too, unlike GetWorldCenter. An empty world leaves the mark as it was.
void SetMarkToFirstObject(model::GlobalNode* world)
{
    auto* first = world ? static_cast<model::ObjectNode*>(world->objects.first.get()) : nullptr;
    if (!first)
        return;
    modelSettings.positionMark = {first->boxOrigin.x + first->boxSize.x / 2, first->boxOrigin.y + first->boxSize.y / 2,
                                  first->boxOrigin.z + first->boxSize.z / 2};
}

void ScreenToWorld(views::ViewInfo* view, const int32_t point[2], model::Vec3* out)
{
    float v[2];
    views::PixelToView(view, point, v);
    // Maps 0..1 to -1..1 and turns y round: v = (0.25, 0.25) becomes (-0.5, 0.5). out->z is read
    // here before the result overwrites it, so the caller must set it first.
    const float p[3] = {2 * v[0] - 1, 1 - 2 * v[1], out->z};
    float w[3];
    views::ViewToWorld(p, w);
    *out = {w[0], w[1], w[2]};
}

int ShowInfoBox(diag::DisplayInfo* owner, diag::DiagInfo* box, const char* path, int32_t textId)
{
    if (!diag::OpenDiag(owner, box, kInfoDialog))
        return 0;
    char name[model::kPathMax];
    model::SplitPath(path ? path : "", nullptr, name, 0, sizeof name);
    diag::BSetText(box, kInfoFileField, name);
    diag::BSetText(box, kInfoTextField, diag::LoadText(textId));
    // Paints the box at once, so its texts show even if the caller goes on working without
    // handling messages.
    win::UpdateWindow(box->window);
    return 1;
}

void SetStatusText(diag::DiagInfo* dialog, int32_t textId)
{
    char text[300] = "";
    // Id 0 skips the prefix as well as the text.
    if (textId) {
        std::snprintf(text, sizeof text, "%s", diag::LoadText(kStatusPrefix));
        const size_t n = std::strlen(text);
        std::snprintf(text + n, sizeof text - n, "%s", diag::LoadText(textId));
    }
    if (diag::FindControl(dialog, kStatusGadget, diag::infoFillText))
        diag::BSetFillText(dialog, kStatusGadget, text);
    else
        diag::BSetText(dialog, kStatusGadget, text);
}

} // namespace edit
