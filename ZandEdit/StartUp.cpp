// Start-up and shut-down: the ini file with the first-run set-up of the data
// folder, the options files, the application window, the start-up project and
// the editors.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZandDiag/Display.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Animation.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "convert/Tessellate.h"
#include "model/Directory.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "pictures/PictureCache.h"
#include "platform/CommonControls.h"
#include "platform/Resources.h"
#include "platform/Window.h"
#include "platform/kernel/CommonDialogs.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Profile.h"
#include "views/EditorView.h"
#include "views/Wires.h"

namespace edit {

namespace {

constexpr const char* kSection = "OPTIONS";
constexpr win::DWORD kPathMustExist = 0x00000800;
constexpr int32_t kNoWindowText = 501, kUnknownUser = 637, kNewOptionsText = 638;

// SetBaseName fills both at the head of ReadOptions, before the dialog titles, the log name and
// the ini calls below read them. The 8 extra characters of iniName leave room for ".ini".
char baseName[model::kPathMax] = "";
char iniName[model::kPathMax + 8] = "";

// The program's file name cut at its first '.'.
void SetBaseName(const char* programPath)
{
    model::SplitPath(programPath, nullptr, baseName, 0, sizeof baseName);
    model::StripExtension(baseName);
    // Only the ini name is put into lower case; baseName keeps its case for titles and for the
    // proposed folder. A program /opt/Quinx.exe gives baseName "Quinx" and iniName "quinx.ini".
    std::snprintf(iniName, sizeof iniName, "%s.ini", baseName);
    for (char* p = iniName; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

// The save-file dialog of the first run; the chosen path or false.
bool AskPath(const char* title, const char* initialDir, char* file, win::DWORD flags)
{
    win::OPENFILENAMEA ofn{};
    char fileTitle[model::kPathMax] = "";
    ofn.lStructSize = sizeof ofn;
    // A pair of label and pattern. The literal's own terminator after the last \0 makes the double
    // NUL that ends the list.
    ofn.lpstrFilter = "*.*\0*.*\0";
    ofn.nFilterIndex = 1;
    // Used both ways: file holds the proposed name on entry and the chosen path on return, so the
    // caller's buffer must have kPathMax characters.
    ofn.lpstrFile = file;
    ofn.nMaxFile = model::kPathMax;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = sizeof fileTitle;
    ofn.lpstrInitialDir = initialDir;
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    // Cancelling and a failed dialog both come back as false.
    return win::GetSaveFileNameA(&ofn) != 0;
}

// The first run: the data folder with its five folders and the default options file.
int SetUpDataFolder()
{
    const char* home = std::getenv("HOME");
    char proposal[model::kPathMax], folder[model::kPathMax], title[model::kPathMax + 16];
    if (!model::JoinPath(proposal, home && home[0] ? home : "/", baseName))
        return 0;
    std::snprintf(title, sizeof title, "%s directory", baseName);
    if (!AskPath(title, nullptr, proposal,
                 win::OFN_OVERWRITEPROMPT | win::OFN_HIDEREADONLY | win::OFN_NOCHANGEDIR | kPathMustExist))
        return 0;
    // An existing folder, or a name not there yet, is the data folder itself;
    // an existing file gives its folder.
    if (model::FileKind(proposal) == 2)
        model::SplitPath(proposal, folder, nullptr);
    else if (!model::CopyPath(folder, proposal))
        return 0;
    model::StripSlash(folder);
    if (!model::MakeDir(folder))
        return 0;
    model::ProgramOptions& o = model::programOptions;
    struct {
        const char* name;
        char* variable;
    } rows[] = {{"Options", nullptr}, {"Textures", o.textures}, {"Pictures", o.pictures},
                {"Scripts", o.scriptPath}, {"Data", o.data}};
    char path[model::kPathMax];
    for (const auto& row : rows) {
        if (!model::JoinPath(path, folder, row.name))
            return 0;
        // Unlike the data folder itself, a subfolder that cannot be made does not stop the set-up;
        // its path is still stored in the options.
        model::MakeDir(path);
        if (row.variable)
            model::CopyPath(row.variable, path);
    }
    char optionsFile[model::kPathMax], log[model::kPathMax], logName[model::kPathMax + 8];
    // With the folder /home/me/Quinx the options file is /home/me/Quinx/Options/Default, and the
    // log below is /home/me/Quinx/Quinx.out.
    if (!model::JoinPath(path, folder, "Options") || !model::JoinPath(optionsFile, path, "Default"))
        return 0;
    std::snprintf(logName, sizeof logName, "%s.out", baseName);
    if (!model::JoinPath(log, folder, logName))
        return 0;
    model::SetDefaultOptionsFile(optionsFile);
    model::SetLogPath(log);
    // The entry is written only after the steps above have succeeded. A set-up that was cancelled
    // or failed leaves no entry, so ReadOptions asks again at the next start.
    if (!win::WritePrivateProfileStringA(kSection, "default", optionsFile, iniName))
        return 0;
    model::LoadOptions(nullptr, nullptr);
    return 1;
}

} // namespace

// Returns 0 only when the ini file names no options file and the first-run set-up did not finish.
// Declining the output file is no failure.
int ReadOptions(const char* programPath)
{
    SetBaseName(programPath);
    char value[model::kPathMax] = "";
    win::GetPrivateProfileStringA(kSection, "default", "", value, sizeof value, iniName);
    if (value[0])
        model::SetDefaultOptionsFile(value);
    else if (!SetUpDataFolder())
        return 0;
    // The buffer still holds the options path; emptying it keeps that path from being taken for
    // the log file.
    value[0] = '\0';
    win::GetPrivateProfileStringA(kSection, "output", "", value, sizeof value, iniName);
    if (value[0]) {
        model::SetLogPath(value);
        return 1;
    }
    char directory[model::kPathMax], file[model::kPathMax], title[model::kPathMax + 16];
    // The current log path serves as the proposal: its folder opens the dialog and its file name
    // fills the field.
    model::SplitPath(model::LogPath().c_str(), directory, file);
    std::snprintf(title, sizeof title, "%s output file", baseName);
    // On cancel the current log path stays in use and no entry is written, so the question returns
    // at the next start.
    if (AskPath(title, directory, file, win::OFN_OVERWRITEPROMPT | win::OFN_HIDEREADONLY)) {
        model::SetLogPath(file);
        win::WritePrivateProfileStringA(kSection, "output", file, iniName);
    }
    return 1;
}

namespace {

// When the path cannot be joined, the variable keeps what it held.
void SetFolder(char* variable, size_t size, const char* name)
{
    char path[model::kPathMax];
    if (model::JoinPath(path, shell.baseDataFolder, name))
        model::CopyPath(variable, path, size);
}

// The project named on the command line, else the last one.
void StartUpProjectPath(int argc, char** argv, char* path)
{
    model::ProgramOptions& o = model::programOptions;
    // An existing file is opened from where it is, and the stored default name stays as it was.
    if (argc > 1 && argv[1][0] && model::IsFile(argv[1])) {
        model::CopyPath(path, argv[1]);
        return;
    }
    // Any other argument is taken as a project name in the data folder and replaces the default
    // name. With the data folder /q/Data, the argument "house" gives /q/Data/house.
    if (argc > 1 && argv[1][0])
        model::CopyPath(o.defaultName, argv[1], sizeof o.defaultName);
    if (!model::JoinPath(path, o.data, o.defaultName))
        path[0] = '\0';
}

} // namespace

int ProgramMain(int argc, char** argv)
{
    model::ProgramOptions& o = model::programOptions;
    o.gridActive = 0;
    if (!model::OpenLib())
        return 42;
    model::CopyPath(o.zandrovaUser, diag::LoadText(kUnknownUser), sizeof o.zandrovaUser);
    int32_t appended = model::LoadOptions(nullptr, model::kDefaultTable);
    // The base folder is derived from the Data folder, so the options must be loaded by now, and
    // the SetFolder calls below depend on the result: /q/Data leads to /q/Objects.
    model::ParentDir(o.data, shell.baseDataFolder);
    SetWindowTitle();
    shell.applicationWindow = diag::HDisplay(0, 0, shell.windowTitle);
    if (!shell.applicationWindow) {
        model::PrintOut("%s\n", diag::LoadText(kNoWindowText));
        model::CloseLib();
        return 10;
    }
    InitFileFilters();
    SetFolder(o.objectPath, sizeof o.objectPath, "Objects");
    SetFolder(o.conditions, sizeof o.conditions, "Conditions");
    SetFolder(o.materials, sizeof o.materials, "Materials");
    SetFolder(o.bumps, sizeof o.bumps, "Bumps");
    model::CopyPath(shell.objectFileName, "*.zod");
    model::CopyPath(shell.conditionFileName, "*.zcd");
    model::CopyPath(shell.materialFileName, "*.zmd");
    model::CopyPath(shell.bumpFileName, "*.zbd");
    appended += model::LoadOptions("Quinx", model::kQuinxTable);
    appended += model::LoadOptions("Convert", model::kConvertTable);
    EscapeOptionText(o.vrmlBrowser, sizeof o.vrmlBrowser, 1);
    EscapeOptionText(o.htmlEditor, sizeof o.htmlEditor, 1);
    // A positive sum over the three loads is the sign to make the folders set above and to tell
    // the user about the new options.
    if (appended > 0) {
        model::MakeDir(o.objectPath);
        model::MakeDir(o.materials);
        model::MakeDir(o.conditions);
        model::MakeDir(o.bumps);
        ShowMessage(shell.applicationWindow, kNewOptionsText, diag::kReqInfo);
    }
    // The settings from here on are worked out from option values, so they must follow the last
    // LoadOptions.
    modelSettings.unitFactor = UnitFactor(o.units);
    ApplyGridOptions();
    views::SetWireResolution(o.angleStep);
    // Sized by the whole screen rather than by the present window.
    views::AllocGridSegments(win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN));
    // If this fails, the editors are skipped, but the options are still saved and the windows
    // closed as usual.
    if (views::InitWireRings()) {
        char path[model::kPathMax];
        StartUpProjectPath(argc, argv, path);
        OpenProject(path);
        SetWindowTitle();
        // Set after OpenProject, so a project just opened counts as unchanged whatever the opening
        // did to the flag.
        shell.unchanged = 1;
        pictures::Cache().verbosity = 0;
        RunEditors(shell.applicationWindow, kSceneEditorCommand);
        DiscardWorld();
        convert::FreeVertexPool();
        convert::FreeFacePool();
        views::FreeWirePool();
        FreeTrackPool();
    }
    views::FreeGridSegments();
    model::SaveOptions("Quinx", model::kQuinxIncludeTable);
    // A project without a name (a file that failed to open) is not the start-up project.
    if (o.defaultName[0])
        model::SaveOptions(nullptr, model::kSavedDefaultsTable);
    // Taken down in reverse: the editor window, then the application window, and the library
    // opened first is closed last.
    CloseEditorWindow();
    diag::CloseHDisplay(shell.applicationWindow);
    shell.applicationWindow = nullptr;
    model::CloseLib();
    return 0;
}

int WinMain(int argc, char** argv, int showCommand)
{
    win::InitCommonControls();
    diag::SetDisplayShowCommand(showCommand);
    win::GetModuleFileNameA(nullptr, shell.programPath, sizeof shell.programPath);
    win::DWORD level = 0, flags = 0;
    // The present level is read first because the call below sets level and flags together; only
    // the no-retry flag is meant to be new.
    win::GetProcessShutdownParameters(&level, &flags);
    win::SetProcessShutdownParameters(level, win::SHUTDOWN_NORETRY);
    if (!diag::RegisterDisplayClass(nullptr))
        return 42;
    // A first run that was cancelled ends the program with the ordinary exit code 0, unlike the 42
    // above.
    if (!ReadOptions(shell.programPath))
        return 0;
    diag::SetToolkitResources(nullptr, win::LoadAcceleratorsA(nullptr, "ShortCuts"));
    // argv[0] now points into shell, which outlives the call; argv must have at least one element.
    argv[0] = shell.programPath;
    return ProgramMain(argc, argv);
}

} // namespace edit
