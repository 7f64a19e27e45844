// MainCommand: the File menu and its neighbours, shared by every editor.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "ZandEdit/TypeTable.h"
#include "ZandRay/Render.h"
#include "model/Directory.h"
#include "model/OptionTables.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "platform/kernel/Kernel.h"
#include "preview/Preview.h"

namespace edit {

namespace {

constexpr int32_t kExitQuestion = 700, kNewQuestion = 702, kOpenQuestion = 708;
constexpr int32_t kOpenTitle = 600, kNewTitle = 618, kPreviewSaveTitle = 682, kNameExistsText = 521;
constexpr int32_t kPreviewTitle = 685, kTextureMissingText = 526;
constexpr int32_t kPreviewWidth = 400, kPreviewHeight = 300;
constexpr int32_t kEditorRadioGroup = 0x19;



// The world drawn by the polygon renderer in a display of its own, shown
// until the user closes it.
void Preview()
{
    if (!shell.world)
        return;
    diag::DisplayInfo* display = diag::ColorDisplay(kPreviewWidth, kPreviewHeight, diag::LoadText(kPreviewTitle));
    if (!display) {
        model::Beep();
        return;
    }
    // A missing texture gives a warning and the picture is still shown. The wait blocks until the
    // user is done; then the renderer's data is released, before the display it drew into is
    // closed. After a failed render there is just the display to close.
    if (preview::RenderPreview(shell.world, ProjectName(), display)) {
        if (const char* missing = preview::MissingTextureName(); missing[0])
            ShowMessage(shell.applicationWindow, kTextureMissingText, diag::kReqWarning, missing);
        diag::WaitColorDisplay(display);
        preview::FreePreviewRender(display);
    }
    diag::CloseColorDisplay(display);
}

// The question id formatted with the project name: 2 Yes, 1 No, 0 Cancel.
int32_t AskSave(diag::DisplayInfo* owner, int32_t id)
{
    return ShowMessage(owner, id, diag::kReqYesNoCancel, ProjectName());
}

// The save question before the world goes: false when the user cancels or the
// save fails, so the world stays.
bool SaveBeforeDiscard(diag::DisplayInfo* owner, int32_t question)
{
    // An unchanged world goes without a question. Otherwise No (1) lets it go, Cancel (0) keeps
    // it, and Yes (2) lets it go if SaveProject reports success.
    if (shell.unchanged)
        return true;
    const int32_t answer = AskSave(owner, question);
    return answer == 1 || (answer == 2 && SaveProject(1));
}

void SetProject(const char* directory, const char* name)
{
    model::ProgramOptions& o = model::programOptions;
    model::CopyPath(o.data, directory, sizeof o.data);
    model::CopyPath(o.defaultName, name, sizeof o.defaultName);
}

int32_t NewProject(diag::DisplayInfo* owner)
{
    // An unchanged world counts as the answer No, which skips the question and the later save. A
    // Yes is remembered here and carried out after the file requester, so cancelling there leaves
    // the old project's file unwritten.
    const int32_t answer = shell.unchanged ? 1 : AskSave(owner, kNewQuestion);
    if (answer == 0)
        return 0;
    char directory[model::kPathMax], name[model::kPathMax] = "New.zwd";
    model::CopyPath(directory, DataFolder());
    UseFileFilter(kWorldFilter);
    const char* chosen = diag::SaveRequester(owner, diag::LoadText(kNewTitle), directory, name, 1);
    if (!chosen)
        return 0;
    // A path of FileKind 1 and an empty name are refused with the same message, before anything is
    // saved or switched.
    if (model::FileKind(chosen) == 1 || !name[0]) {
        ShowMessage(owner, kNameExistsText, diag::kReqInfo, chosen);
        return 0;
    }
    // Must run before SetProject, while the options still name the old project. A failed save
    // stops here with the old world and name in place.
    if (answer == 2 && !SaveProject(1))
        return 0;
    SetProject(directory, name);
    SetWindowTitle();
    if (NewWorld()) {
        // The new project's file is written at once; until it is, the world counts as changed.
        shell.unchanged = 0;
        SaveProject(1);
    }
    return kCmdNew;
}

} // namespace

// Returns 0 when the command is finished here, cancelled, refused or unknown. A nonzero result is
// a command the caller still has to act on: kCmdNew, kCmdOpen, kCmdExit or the command of another
// editor.
int32_t MainCommand(diag::DisplayInfo* owner, int32_t command, int32_t editor)
{
    switch (command) {
    case kCmdOptions: {
        OptionsDialog(owner, GetModelOptions(shell.world));
        // Runs after the options dialog however it was closed, starting from the first object of
        // the world's list.
        if (shell.world)
            model::ResetWirePoints(static_cast<model::ObjectNode*>(shell.world->objects.first.get()));
        return 0;
    }
    case kCmdNew: return NewProject(owner);
    case kCmdOpen: {
        if (!SaveBeforeDiscard(owner, kOpenQuestion))
            return 0;
        char directory[model::kPathMax], name[model::kPathMax];
        model::CopyPath(directory, DataFolder());
        model::CopyPath(name, ProjectName());
        // The filter is set before the requester opens, as the requester call itself takes no
        // filter.
        UseFileFilter(kWorldFilter);
        const char* chosen = diag::LoadRequester(owner, diag::LoadText(kOpenTitle), directory, name, 1);
        if (!chosen)
            return 0;
        // The chosen path is copied first, so OpenProject does not depend on the memory behind the
        // requester's result.
        char path[model::kPathMax];
        model::CopyPath(path, chosen);
        OpenProject(path);
        SetWindowTitle();
        // Set after loading, so leaving this world asks no save question until something clears
        // the flag.
        shell.unchanged = 1;
        return kCmdOpen;
    }
    case kCmdSaveAs:
        SaveProject(0);
        SetWindowTitle();
        return 0;
    case kCmdSave: SaveProject(1); return 0;
    case kCmdHomePageExport: ExportHomePage(owner, 1); return 0;
    case kCmdExit:
        return SaveBeforeDiscard(owner, kExitQuestion) ? kCmdExit : 0;
    case kCmdAbout: AboutBox(); return 0;
    case kCmdPreview: Preview(); return 0;
    case kCmdSpecial:
        if (shell.world)
            ListEditor(owner, &shell.world->specials);
        return 0;
    case kCmdDefault: model::SaveOptions(nullptr, model::kSavedDefaultsTable); return 0;
    case kCmdSettings: SettingsDialog(owner, shell.world); return 0;
    case kCmdHierarchy: {
        diag::DiagInfo d{};
        HierarchyDiag(&d);
        return 0;
    }
    case kCmdPreviewSave: {
        if (!shell.world)
            return 0;
        char directory[model::kPathMax], name[model::kPathMax];
        model::CopyPath(directory, model::programOptions.convertPath);
        model::CopyPath(name, ProjectName());
        model::StripExtension(name);
        // The 5 covers ".JPG" and the terminating zero: "New" has 3 characters and becomes
        // "New.JPG" in 8 bytes. A name without that room ends the command silently.
        if (std::strlen(name) + 5 > sizeof name)
            return 0;
        std::strcat(name, ".JPG");
        UseFileFilter(kJpegFilter);
        const char* chosen = diag::SaveRequester(owner, diag::LoadText(kPreviewSaveTitle), directory, name, 0);
        // A cancelled requester stays silent; a render that ends with anything but kRenderDone
        // beeps.
        if (chosen && ray::PreviewSave(shell.world, chosen) != ray::kRenderDone)
            model::Beep();
        return 0;
    }
    case kCmdInternetBrowser: {
        if (!ExportHomePage(owner, 0))
            return 0;
        // The browser option may carry arguments of its own, so it is split into words. The
        // exported file is appended as one element afterwards, which keeps a path with spaces
        // whole.
        std::vector<std::string> argv = kernel::SplitCommandLine(model::programOptions.vrmlBrowser);
        argv.emplace_back(ExportFilePath());
        // An option without any words leaves just the file path, a size of 1, and there is no
        // program to start.
        if (argv.size() < 2 || !kernel::StartProcess(argv, false))
            model::Beep();
        return 0;
    }
    case kCmdHomePageEditor:
        if (model::programOptions.htmlEditor[0])
            model::RunProgram(model::programOptions.htmlEditor, 1);
        else
            model::Beep();
        return 0;
    default: break;
    }
    if (command == kCameraEditorCommand || command == kSceneEditorCommand) {
        // Switching to the editor that is already running, or to one that was never registered, is
        // refused. Otherwise the command goes back to the caller, which does the switch; no save
        // question is needed because the world stays.
        if (command == editor || !RegisteredEditor(command)) {
            model::Beep();
            return 0;
        }
        return command;
    }
    // The upper half of a command is its group: 0x190324 >> 16 is 0x19. Commands of this group
    // that were not caught above are treated like Exit, including the save question.
    if ((command >> 16) == kEditorRadioGroup)
        return SaveBeforeDiscard(owner, kExitQuestion) ? kCmdExit : 0;
    return 0;
}

} // namespace edit
