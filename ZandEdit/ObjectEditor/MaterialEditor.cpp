// The material editor's dialog (263), its test previews, the loading of
// material files onto shapes and the registration of its commands.
#include "ZandEdit/ObjectEditor/MaterialEditor.h"

#include <cmath>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/ColorPanel.h"
#include "ZandEdit/DialogFields.h"
#include "ZandEdit/ObjectEditor/MaterialInternal.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "ZandEdit/TextureFit.h"
#include "model/Node.h"
#include "model/OptionTables.h"
#include "model/Services.h"
#include "pictures/PictureCache.h"
#include "preview/Preview.h"

namespace edit {

namespace {

constexpr int32_t kOk = 100, kCancel = 104;
constexpr int32_t kLoadTitle = 609, kSaveTitle = 610;

// The material file to load or save, asked in the Materials folder; null when
// cancelled. The name chosen is kept for the next request.
const char* AskMaterialFile(diag::DisplayInfo* owner, bool save)
{
    UseFileFilter(kMaterialFilter);
    const char* title = diag::LoadText(save ? kSaveTitle : kLoadTitle);
    // The requester works on a local copy of the folder, so the program option stays as it is,
    // while the name buffer belongs to the shell and carries the choice over to the next request.
    char folder[model::kPathMax];
    model::CopyPath(folder, model::programOptions.materials);
    char* name = shell.materialFileName;
    return save ? diag::SaveRequester(owner, title, folder, name, 1, sizeof folder, sizeof shell.materialFileName)
                : diag::LoadRequester(owner, title, folder, name, 1, sizeof folder, sizeof shell.materialFileName);
}

// The shape's materials replaced by a copy of the file's list; the loaded
// block is freed again. False (shape unchanged) when the load fails.
bool LoadMaterialsOnto(model::ShapeNode* shape, const char* path)
{
    model::ChunkLoad load{};
    if (!LoadTypedFile(path, model::kClassMaterial, &load))
        return false;
    // The list head lies directly behind the root's Node header. ReplaceMaterials copies from it,
    // so the loaded block can be freed whether or not the copy succeeded.
    const bool ok = ReplaceMaterials(shape, model::At<model::ListHead>(load.root, sizeof(model::Node)));
    model::MemFree(&shell.worldPool, load.root);
    return ok;
}

// List rows carry record addresses as their values; the empty marker becomes null. The kinds list
// uses this too, and New casts the result to a TypeRecord.
model::Node* Value(const diag::ListInfo& info)
{
    return info.value == diag::kEmptyListValue ? nullptr : reinterpret_cast<model::Node*>(info.value);
}

// State of one run of the dialog. Edits go into work and reach the record current only through
// Store, so whatever reads the shape's list or changes current must store first if the edits are
// to count.
struct MaterialSession {
    diag::DisplayInfo* owner;
    model::ObjectNode* object;
    model::ShapeNode* shape;
    const model::Vec3 *eye, *viewPoint, *right, *up;

    diag::DiagInfo dialog{};
    diag::ListInfo rowsInfo{}, kindsInfo{};
    diag::NameEntry* rows = nullptr;
    diag::NameEntry* kinds = nullptr;
    model::Material work{};
    model::Node* current = nullptr;
    // Tells which fields the current material offers for editing; LoadWorking sets it on each
    // Select, and PickColour and Swap ignore commands whose bit is missing.
    int32_t mask = 0;
    // The materials of all shapes as they were at the start. Undo and Cancel restore from it and
    // Finish frees it, so it stays usable for several restores in one session.
    model::ListHead* backup = nullptr;
    int32_t rememberedUnchanged = 1;
    // The dialog's result, set when records are added, deleted or loaded.
    int changed = 0;

    // Also called by Change to bring the dialog back, hence the cleared DiagInfo.
    bool Open()
    {
        diag::ListInfo* lists[] = {&rowsInfo, &kindsInfo};
        dialog = {};
        return diag::OpenDiag(owner, &dialog, kMaterialDialog, lists, 2) != 0;
    }
    void ShowLists()
    {
        diag::BSetList(&rowsInfo, rows, reinterpret_cast<uintptr_t>(current));
        diag::BSetList(&kindsInfo, kinds, kindsInfo.value);
    }
    // Overwrites work without storing it; callers that want to keep the edits call Store
    // beforehand.
    void Select(model::Node* material)
    {
        current = material;
        mask = LoadWorking(&work, material);
        ShowWorking(&dialog, &work, mask);
    }
    void Store()
    {
        if (current)
            StoreWorking(&work, current);
    }
    // The rows are rebuilt first because they hold record addresses, and Select comes before
    // ShowLists because the latter marks current as the chosen row.
    void Rebuild(model::Node* select)
    {
        rows = MaterialRows(&shape->materials, rows);
        Select(select);
        ShowLists();
    }
    void FreeRender() { preview::FreeTestRender(dialog.embeddedDisplay); }
    void Preview() { MaterialTestPreview(&dialog, &shape->materials, shape); }
    void ObjectPreview()
    {
        // Both previews use the same display, so the earlier render is released before a new one
        // is made.
        FreeRender();
        diag::DisplayInfo* display = diag::BDisplay(&dialog, kMaterialDisplay);
        if (display && shell.world)
            preview::ObjectTest(shell.world, object, eye, viewPoint, right, up, display);
    }
    void ListChanged()
    {
        shell.unchanged = 0;
        changed = 1;
    }
    // The dialog's end; ok tells OK from Cancel.
    int Finish(bool ok)
    {
        // The render belongs to the dialog's embedded display and has to go while the dialog is
        // still there.
        FreeRender();
        // After Cancel the records have already been replaced by the backup, so work must not be
        // written back.
        if (ok)
            Store();
        rows = MaterialRows(nullptr, rows);
        FreeTypeList(kinds);
        diag::CloseDiag(&dialog);
        FreeMaterialBackup(backup, object);
        pictures::FreePictures();
        return changed;
    }

    void Selected()
    {
        model::Node* chosen = Value(rowsInfo);
        if (chosen == current)
            return;
        // Must precede Select, which replaces both work and current.
        Store();
        Select(chosen);
        if (!chosen)
            return;
        // The chosen material moves to the head of the shape's list. The rows are not rebuilt:
        // they keep their displayed order, and their addresses stay valid because the record is
        // only relinked.
        model::ListRemove(&shape->materials, chosen);
        model::ListAddHead(&shape->materials, chosen);
        Preview();
        shell.unchanged = 0;
    }
    void StoreAndPreview()
    {
        // The preview reads the shape's list, not work, so the edit has to be in the record first.
        Store();
        ShowWorking(&dialog, &work, mask);
        Preview();
    }
    void PickColour(model::ColorRecord* colour, int32_t enableBit)
    {
        if (!(mask & enableBit))
            return;
        SelectColor(owner, colour, 0);
        StoreAndPreview();
    }
    void Swap(int32_t box, int32_t flag)
    {
        if (!(mask & kEnableSwaps))
            return;
        work.mirrorFlags = diag::BGetCheck(&dialog, box) ? work.mirrorFlags | flag : work.mirrorFlags & ~flag;
        StoreAndPreview();
    }
    // The kind's edit handler runs with the dialog closed; false when the
    // dialog cannot open again.
    bool Change()
    {
        // The handler edits the record itself, so pending edits are stored before it runs and
        // Rebuild reads the record back into work afterwards.
        Store();
        FreeRender();
        diag::CloseDiag(&dialog);
        EditByType(owner, FindType(current->kind), current);
        if (!Open())
            return false;
        Rebuild(current);
        Store();
        Preview();
        return true;
    }
    void Delete()
    {
        // Found before the record is unlinked and freed. In a list A, B, C, deleting B selects A
        // and deleting A selects B; deleting the last one left gives null.
        model::Node* next = current->previous ? current->previous.get() : current->next.get();
        model::ListRemove(&shape->materials, current);
        // Cancel and Undo restore from the backup, which never shares records
        // with the shape.
        model::MemFree(&shell.worldPool, current);
        // The record is gone, so no later Store may reach it.
        current = nullptr;
        Rebuild(next);
        ListChanged();
    }
    void New()
    {
        const auto* row = reinterpret_cast<const TypeRecord*>(Value(kindsInfo));
        model::Node* made = row ? CreateByType(owner, row) : nullptr;
        if (!made)
            return;
        // A type handler may hand back a record of another class; that one is freed and the
        // shape's list stays untouched.
        if (model::KindClass(made->kind) != model::kClassMaterial) {
            model::MemFree(&shell.worldPool, made);
            return;
        }
        // Saves the edits of the material selected so far, since Rebuild is about to load the new
        // one into work.
        Store();
        model::ListAddHead(&shape->materials, made);
        Rebuild(made);
        ListChanged();
    }
    void Load()
    {
        const char* path = AskMaterialFile(owner, false);
        if (!path)
            return;
        char file[model::kPathMax];
        model::CopyPath(file, path);
        // On success the old records are replaced and current no longer refers to the list, so no
        // Store may come before the Select below. On failure list and selection stay as they were.
        if (!LoadMaterialsOnto(shape, file))
            return;
        rows = MaterialRows(&shape->materials, rows);
        Select(rows ? reinterpret_cast<model::Node*>(rows->value) : nullptr);
        ShowLists();
        ListChanged();
    }
    void Save()
    {
        if (!current) {
            model::Beep();
            return;
        }
        const char* path = AskMaterialFile(owner, true);
        if (!path)
            return;
        char file[model::kPathMax];
        model::CopyPath(file, path);
        // The whole list is written, not just the selected material, and it should include the
        // edits still in work.
        Store();
        SaveNodeFile(file, &shape->materials, nullptr);
    }
    void Undo()
    {
        // Restoring replaces the records, so the selection is dropped first and then set to the
        // first material of the restored list. The backup covers the whole object, which also
        // takes back materials spread to other shapes.
        current = nullptr;
        if (!RestoreAllMaterials(backup, object))
            model::Beep();
        Rebuild(shape->materials.first);
        shell.unchanged = rememberedUnchanged;
        Preview();
    }
    void Exponent(int32_t command)
    {
        if (command == kExponentSlider) {
            // The slider is logarithmic: position 0 gives 1, 200 gives 10 and 400 gives 100.
            // Moving it changes only work and the number field; the preview waits for another
            // command.
            work.exponent = static_cast<float>(std::pow(10.0, diag::BGetPos(&dialog, kExponentSlider) * 0.005));
            ShowNumberField(&dialog, kExponentField, work.exponent);
            return;
        }
        // Starts from the present value, and work changes only when the field can be read.
        double typed = work.exponent;
        if (ReadNumberField(&dialog, kExponentField, &typed))
            work.exponent = static_cast<float>(typed);
        StoreAndPreview();
    }

    // One command; false when the dialog ends (ok tells how).
    bool Command(int32_t command, bool* ok)
    {
        switch (command) {
        case kMaterialList: Selected(); break;
        case kExponentSlider:
        case kExponentField: Exponent(command); break;
        case kAmbientButton: PickColour(&work.ambient, kEnableAmbient); break;
        case kDiffuseButton: PickColour(&work.diffuse, kEnableDiffuse); break;
        case kSpecularButton: PickColour(&work.specular, kEnableSpecular); break;
        case kXSwapBox: Swap(kXSwapBox, kXSwapFlag); break;
        case kYSwapBox: Swap(kYSwapBox, kYSwapFlag); break;
        case kMaterialChange:
            // When the dialog cannot open again the session ends as if by OK, so the edited
            // material is kept.
            if (current && !Change()) {
                *ok = true;
                return false;
            }
            break;
        case kMaterialDelete:
            if (current)
                Delete();
            break;
        case kMaterialNew: New(); break;
        case kMaterialLoad: Load(); break;
        case kMaterialSave: Save(); break;
        case kMaterialsOnAll:
            // MaterialsToAll starts from the shape's list, so the edits have to be in it first.
            Store();
            if (!MaterialsToAll(shape, object))
                model::Beep();
            ObjectPreview();
            break;
        case kMaterialUndo: Undo(); break;
        case kTestMaterial:
            Store();
            Preview();
            break;
        case kTestObject:
            Store();
            ObjectPreview();
            break;
        case kOk: {
            // Reads the field once more, so a number typed just before OK counts; Finish then
            // stores work.
            double typed = work.exponent;
            if (ReadNumberField(&dialog, kExponentField, &typed))
                work.exponent = static_cast<float>(typed);
            shell.unchanged = 0;
            *ok = true;
            return false;
        }
        case kCancel:
            // Puts back the lists and the unchanged mark from the start. The selection is cleared
            // because its record belonged to the replaced list.
            RestoreAllMaterials(backup, object);
            current = nullptr;
            shell.unchanged = rememberedUnchanged;
            *ok = false;
            return false;
        default: break;
        }
        return true;
    }
};

} // namespace

// Fits the shape's texture, then replaces the previous render. Without a display or a world the
// old render is still freed and none takes its place.
void MaterialTestPreview(diag::DiagInfo* dialog, const model::ListHead* materials, model::ShapeNode* shape)
{
    FitTexture(shape);
    preview::FreeTestRender(dialog->embeddedDisplay);
    diag::DisplayInfo* display = diag::BDisplay(dialog, kMaterialDisplay);
    if (display && shell.world)
        preview::MaterialTest(shell.world, materials, display);
}

int MaterialDialog(diag::DisplayInfo* owner, model::ObjectNode* object, model::ShapeNode* shape,
                   const model::Vec3* eye, const model::Vec3* viewPoint, const model::Vec3* right,
                   const model::Vec3* up)
{
    // The seven values fill the first members in the order of their declaration, so reordering
    // those members changes what each one receives.
    MaterialSession s{owner, object, shape, eye, viewPoint, right, up};
    s.rememberedUnchanged = shell.unchanged;
    // Taken before the rows are built, because afterwards the shapes hold copies and the rows must
    // carry the addresses of those.
    s.backup = SaveAllMaterials(object);
    if (!s.backup)
        return 0;
    s.rows = MaterialRows(&shape->materials, nullptr);
    s.kinds = ListTypeRecords(model::kClassMaterial, nullptr);
    if (!s.Open()) {
        // The shapes keep their copies, equal to the lists they had.
        FreeTypeList(s.kinds);
        FreeMaterialBackup(s.backup, object);
        return 0;
    }
    s.Select(shape->materials.first);
    s.ShowLists();
    s.Preview();
    bool ok = false;
    for (;;) {
        const int32_t command = diag::WaitDiag(&s.dialog);
        const int32_t eventClass = diag::GetEventClass(&s.dialog);
        // Both lists are read for each command, so that rowsInfo and kindsInfo hold the present
        // choice by the time Command runs.
        diag::BGetList(&s.rowsInfo, s.rows, command);
        diag::BGetList(&s.kindsInfo, s.kinds, command);
        // The beep only warns that no material is selected; the command still goes on to Command.
        if (eventClass == diag::kEventKey && !s.current && command != kOk && command != kCancel)
            model::Beep();
        if (!s.Command(command, &ok))
            break;
    }
    return s.Finish(ok);
}

int LoadShapeMaterial(model::ObjectNode* object, int all)
{
    const char* chosen = AskMaterialFile(shell.applicationWindow, false);
    if (!chosen)
        return 0;
    char path[model::kPathMax];
    model::CopyPath(path, chosen);
    // The file is asked for once but loaded again for each shape, so that every shape gets records
    // of its own.
    for (model::Node* n = object->shapes.first; n; n = n->next) {
        auto* shape = static_cast<model::ShapeNode*>(n);
        // A shape without a wire cannot be marked and is not skipped here.
        if (!all && shape->wire && !IsMarked(shape->wire))
            continue;
        // A failed load ends the walk; shapes handled before it keep their new materials even
        // though the result is 0.
        if (!LoadMaterialsOnto(shape, path))
            return 0;
        shell.unchanged = 0;
    }
    return 1;
}

namespace {

ShapeCommandResult MaterialCommand(model::ObjectNode* object, model::ShapeNode* current)
{
    // The dialog keeps pointers to these camera vectors while it runs; they lie in the editor
    // state, which outlives it.
    const PerspectiveCamera& c = EditorState().settings.camera;
    const int changed = MaterialDialog(shell.applicationWindow, object, current, &c.eye, &c.viewPoint, &c.right, &c.up);
    return {current, changed};
}

ShapeCommandResult LoadOntoActive(model::ObjectNode* object, model::ShapeNode* current)
{
    // The load clears shell.unchanged itself, so the command result reports no change.
    LoadShapeMaterial(object, 0);
    return {current, 0};
}

ShapeCommandResult LoadOntoAll(model::ObjectNode* object, model::ShapeNode* current)
{
    LoadShapeMaterial(object, 1);
    return {current, 0};
}

} // namespace

void RegisterMaterialCommands()
{
    RegisterShapeCommand(kCmdMaterial, MaterialCommand);
    RegisterShapeCommand(kCmdMaterialActive, LoadOntoActive);
    RegisterShapeCommand(kCmdMaterialAll, LoadOntoAll);
}

} // namespace edit
