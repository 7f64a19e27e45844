// The application shell that every editor calls: the current world and its
// project, the editor switch, the file commands, the modelling options and the
// small helpers shared by the editor windows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/ChunkFile.h"
#include "model/FileRequest.h"
#include "model/Paths.h"
#include "model/Pool.h"
#include "model/Records.h"
#include "views/ViewDriver.h"

namespace edit {

// Commands of the editor radios (group 0x19) and of the file commands.
inline constexpr int32_t kCameraEditorCommand = 0x190322;
inline constexpr int32_t kSceneEditorCommand = 0x190323;
inline constexpr int32_t kCmdOptions = 175;
inline constexpr int32_t kCmdNew = 806;
inline constexpr int32_t kCmdOpen = 807;
inline constexpr int32_t kCmdSaveAs = 808;
inline constexpr int32_t kCmdSave = 809;
inline constexpr int32_t kCmdHomePageExport = 810;
inline constexpr int32_t kCmdSpecial = 812;
inline constexpr int32_t kCmdExit = 813;
inline constexpr int32_t kCmdAbout = 823;
inline constexpr int32_t kCmdPreview = 825;
inline constexpr int32_t kCmdDefault = 826;
inline constexpr int32_t kCmdSettings = 827;
inline constexpr int32_t kCmdPreviewSave = 828;
inline constexpr int32_t kCmdInternetBrowser = 1524;
inline constexpr int32_t kCmdHomePageEditor = 1525;
inline constexpr int32_t kCmdHierarchy = 1721;

// Gadgets every editor window has.
inline constexpr int32_t kZoomOutGadget = 179;
inline constexpr int32_t kFullViewGadget = 180;
inline constexpr int32_t kStatusGadget = 193;

// The program's state for the run (start values as the start-up sets them).
struct Shell {
    model::GlobalNode* world = nullptr;  // null only while a world is replaced
    model::Pool worldPool;               // everything of the world
    int32_t unchanged = 1;               // 1 while the world equals its file
    diag::DisplayInfo* applicationWindow = nullptr;  // owner of every dialog
    diag::DiagInfo* editorWindow = nullptr;          // the open editor window
    char windowTitle[model::kPathMax + 64] = "";
    char programPath[model::kPathMax] = "";
    char baseDataFolder[model::kPathMax] = "";  // holds Options, Textures, ..., Data
    // The Objects, Conditions, Materials and Bumps folders are the "Quinx" options
    // ObjectPath, Conditions, Materials and Bumps of model::programOptions.
    char objectFileName[model::kPathMax] = "*.zod";
    char conditionFileName[model::kPathMax] = "*.zcd";
    char materialFileName[model::kPathMax] = "*.zmd";
    char bumpFileName[model::kPathMax] = "*.zbd";
    int32_t projectLoaded = 0;  // 1 when the world came from the project file
};
extern Shell shell;

// The project name ("DefaultName") and the Data folder: the project file is
// <Data folder>/<project name>.
const char* ProjectName();
const char* DataFolder();

// Clears the world's unchanged flag: every edit calls it.
inline void MarkWorldChanged() { shell.unchanged = 0; }

// Modelling options for the run; "GridActive", "GridMove", "GridRot", "Units"
// and "ObjectNames" are the option variables of model::programOptions.
struct ModelSettings {
    int32_t axisFreeze = 0;   // bit 0 x, bit 1 y, bit 2 z
    double unitFactor = 10.0; // millimetres per unit of the unit index
    int32_t aspectFit = 1;
    model::Vec3 positionMark = {0, 0, 0};
};
extern ModelSettings modelSettings;

struct UnitRow {
    int32_t control;  // radio control of dialog 216
    const char* text;
    double factor;    // millimetres
};
inline constexpr int32_t kUnitCount = 6;
extern const UnitRow kUnits[kUnitCount];
// The factor of a unit index; indexes outside the table count as cm.
double UnitFactor(int32_t index);
// Hands the grid settings to the views (after every change of them).
void ApplyGridOptions();

// The editors: a loop runs its window until a command ends it and returns that
// command. The editors register themselves; an editor not registered is not
// offered (its radio is disabled).
using EditorLoop = int32_t (*)();
void RegisterEditor(int32_t command, EditorLoop loop);
EditorLoop RegisteredEditor(int32_t command);
// Disables the editor radios of the editors not registered in the dialog.
void DisableMissingEditors(diag::DiagInfo* dialog);

// Runs the editors from the first command until one ends the program or asks
// for an editor that is not registered; 813.
int32_t RunEditors(diag::DisplayInfo* applicationWindow, int32_t command);

// The file commands and their neighbours shared by every editor. editor is the
// radio command of the asking editor; the other radios of group 0x19 end the
// program as Exit does (with its question). Returns 0 to stay in the editor, else
// 806, 807, 813 or the command of the editor to switch to.
int32_t MainCommand(diag::DisplayInfo* owner, int32_t command, int32_t editor);

// The file requesters' filter tables; descriptions from the string table.
enum FilterTable : int32_t {
    kWorldFilter,
    kObjectLoadFilter,
    kObjectSaveFilter,
    kVrmlFilter,
    kMaterialFilter,
    kConditionFilter,
    kBumpFilter,
    kJpegFilter,
    kProgramFilter,
    kFilterTableCount,
};
void InitFileFilters();
// Sets the table for the next file requester.
void UseFileFilter(int32_t table);
// The rows of a table and their size in bytes (for the browsers' requester).
const model::FileFilter* FileFilterTable(int32_t table, int32_t* size);

// Sets the window title ("Ombrix V1.00 [project]") of the application window
// and the open editor window; returns it.
const char* SetWindowTitle();
void SetEditorWindow(diag::DiagInfo* dialog);
int IsEditorOpen(const diag::DiagInfo* dialog);
void CloseEditorWindow();
void UpdateZoomGadgets(diag::DiagInfo* dialog);
int IsNodeActive(model::ObjectNode* object);
// Centre in x and y and the lowest z of the active objects; out is left alone
// when none is active.
void GetWorldCenter(model::GlobalNode* world, model::Vec3* out);
void SetMarkToFirstObject(model::GlobalNode* world);
// The window point at the depth out->z (view coordinates) to world coordinates.
void ScreenToWorld(views::ViewInfo* view, const int32_t point[2], model::Vec3* out);
// Dialog 208 with the file name part of path and the text of textId; 1 when it
// opened. The caller closes it with CloseDiag.
int ShowInfoBox(diag::DisplayInfo* owner, diag::DiagInfo* box, const char* path, int32_t textId);
void SetStatusText(diag::DiagInfo* dialog, int32_t textId);
void AboutBox();
// The built-in 200 x 150 picture of the About box: 0x00RRGGBB of pixel (x, y).
uint32_t AboutPicturePixel(int32_t x, int32_t y);

// Start-up: the ini file with the first-run set-up (0 when it was cancelled or
// failed), the program's main and the entry that runs both.
int ReadOptions(const char* programPath);
int ProgramMain(int argc, char** argv);
int WinMain(int argc, char** argv, int showCommand);

// Work the other editors' records need when a world goes or comes (camera
// list, object-list states, animation): called by DiscardWorld and, in the
// order registered, at the end of SetupWorld.
using WorldHook = void (*)();
void AddDiscardHook(WorldHook hook);
void AddSetupHook(WorldHook hook);
// Checks SetupWorld runs before the setup hooks: one that fails (0) discards
// the world, and SetupWorld fails.
using WorldCheck = int (*)();
void AddSetupCheck(WorldCheck check);

// Projects and files.
model::GlobalNode* NewWorld();
void DiscardWorld();
int SetupWorld();
int LoadProject(const char* path);
// LoadProject, and the project becomes path when it loaded or does not exist
// yet; a file that exists but failed leaves the project without a name, so that
// no later Save overwrites it.
int OpenProject(const char* path);
model::ObjectNode* LoadObjectFile(const char* path, int32_t firstDepth);
// A trueSpace object file as one object with its wires, marked as the only
// one; null when it could not be read (the caller says so) or memory ran out
// (513 shown). The caller links it into the world.
model::ObjectNode* ImportCOB(const char* path);
model::Node* LoadTypedFile(const char* path, int32_t listClass, model::ChunkLoad* out);
// Frees the records of a subtree from the world pool; parts of a larger block
// stay with it.
void FreeTree(model::Node* node);
int SaveWorld(const char* path);
int SaveNodeFile(const char* path, model::ListHead* list, model::Node* node);
int SaveProject(int withoutAsking);
void ReportFileError(const char* path, int32_t code, int load);
void SetView(diag::DiagInfo* dialog, views::ViewInfo* view, int32_t point[2], model::GlobalNode* world,
             int32_t kind);

// Home Page Export: the VRML world file in the export folder ("ConvertPath")
// with copies of the textures the world uses and a size report; a file that
// could not be written is reported. 1 when the file was written.
int ExportHomePage(diag::DisplayInfo* owner, int ask);
// The path the last export wrote (or would write without asking).
const char* ExportFilePath();
// Copies a texture of the Textures or Pictures folder into the export folder;
// 1 when copied or already there.
int CopyTexture(const char* name);
struct ExportCounters {
    int32_t copiedBytes;
    int32_t fileSize;
    int32_t folderSize;
};
extern ExportCounters exportCounters;

// Modelling options and the settings dialogs.
model::ModelOptions* GetModelOptions(model::GlobalNode* world);
void WriteModelOptions(model::GlobalNode* world);
void ReadModelOptions(model::GlobalNode* world);
int OptionsDialog(diag::DisplayInfo* owner, model::ModelOptions* record);
// Move vector, rotation angles (radians) and number of copies, remembered for
// the run; 1 on OK.
int CopyObjectDialog(diag::DisplayInfo* owner, model::Vec3* move, model::Vec3* rotation, int32_t* copies);
void SettingsDialog(diag::DisplayInfo* owner, model::GlobalNode* world);
// Direction 1: newlines to "\n"; direction 0: "\n" and "\t" (either case) to
// newline and tab. Works in a buffer of size bytes; 0 (text unchanged) when
// the result does not fit.
int EscapeOptionText(char* text, size_t size, int direction);

} // namespace edit
