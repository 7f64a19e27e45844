// The project window: the File and Help menus over the world, shown while no
// editor window is registered, so that projects can be opened, saved,
// previewed and exported.
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "platform/Window.h"

namespace edit {

namespace {

constexpr int32_t kProjectDialog = 225, kNoWindowText = 502, kProjectField = 1;
diag::DiagInfo projectWindow{};

void ShowProject(diag::DiagInfo* d)
{
    diag::BSetText(d, kProjectField, ProjectName());
    SetWindowTitle();
}

} // namespace

int32_t ProjectWindow()
{
    if (!IsEditorOpen(&projectWindow)) {
        projectWindow = {};
        if (!diag::OpenDiag(shell.applicationWindow, &projectWindow, kProjectDialog)) {
            ShowMessage(shell.applicationWindow, kNoWindowText, diag::kReqWarning);
            return kCmdExit;
        }
        CloseEditorWindow();
        SetEditorWindow(&projectWindow);
        DisableMissingCommands(&projectWindow);
    }
    ShowProject(&projectWindow);
    for (;;) {
        int32_t command = diag::WaitDiag(&projectWindow);
        if (!command)
            continue;
        if (command == projectWindow.closeId || command == projectWindow.cancelId)
            command = kCmdExit;
        const int32_t result = MainCommand(shell.applicationWindow, command, 0);
        if (result)
            return result;
        ShowProject(&projectWindow);
    }
}

} // namespace edit
