// The object browser (dialogs 233 and 234) and the Texture Selection dialog
// 293: a directory tree, the files of the chosen directory and a preview, with
// the file requester behind "Search".
#include <cstdio>
#include <cstring>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/Lists.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/Browsers.h"
#include "ZandRay/save/ImageSave.h"
#include "model/Constructors.h"
#include "model/Directory.h"
#include "model/OptionTables.h"
#include "model/Services.h"
#include "pictures/PictureCache.h"

namespace edit {

namespace {

constexpr int32_t kTextureDialog = 293;
constexpr int32_t kPreviewControl = 5849, kOk = 100, kCancel = 104, kSearch = 150;
constexpr int kPictureFilterCount = 4;

// Borrowed, not copied: the table has to outlive the browser run that uses it.
const model::FileFilter* gBrowserFilter = nullptr;
int32_t gBrowserFilterSize = 0;
char gPicturePatterns[kPictureFilterCount][32];
char gPictureDescriptions[kPictureFilterCount][64];
model::FileFilter gPictureFilters[kPictureFilterCount];
// ObjectBrowser returns a pointer to this buffer, so the next call overwrites the result.
char gBrowserPath[model::kPathMax];

// A list value is the address of the row's text held as an integer. Zero and the empty-list marker
// both become "", so callers need only test the first character.
const char* RowText(uintptr_t value) { return value && value != diag::kEmptyListValue ? reinterpret_cast<const char*>(value) : ""; }

// One run of a browser dialog: the rows, the current directory and file and
// the preview.
struct Browser {
    diag::DiagInfo d{};
    diag::ListInfo directories{}, files{};
    diag::NameEntry* directoryRows = nullptr;
    diag::NameEntry* fileRows = nullptr;
    const char* excluded = nullptr;  // suffix hidden from the file rows
    bool thumbnail = false;          // preview the object file's thumbnail
    // Only the pointer is kept, so the text must stay in place while the dialog runs.
    const char* wantedFile = "";     // made current whenever it is listed

    const char* Directory() const { return RowText(directories.value); }
    const char* File() const { return RowText(files.value); }

    // On failure the dialog is already closed again, so Close is called only after a successful
    // Open.
    int Open(diag::DisplayInfo* owner, int32_t dialogId)
    {
        diag::ListInfo* lists[] = {&directories, &files};
        if (!diag::OpenDiag(owner, &d, dialogId, lists, 2)) {
            model::Beep();
            return 0;
        }
        if (!diag::BDisplay(&d, kPreviewControl)) {
            diag::CloseDiag(&d);
            return 0;
        }
        return 1;
    }
    // Lists the tree under root; the row equal to current (else the first) is
    // current.
    void ShowDirectories(const char* root, const char* current)
    {
        directoryRows = ListDirTree(root);
        const uintptr_t wanted = FindPathRow(directoryRows, current);
        // A tree without rows gets the value 0, which Directory() reads as "".
        diag::BSetList(&directories, directoryRows, wanted ? wanted : directoryRows ? directoryRows->value : 0);
    }
    // Depends on the current directory, so ShowDirectories has to come first.
    void ShowFiles()
    {
        fileRows = ListFiles(Directory(), excluded);
        const uintptr_t wanted = FindPathRow(fileRows, wantedFile);
        diag::BSetList(&files, fileRows, wanted ? wanted : fileRows ? fileRows->value : 0);
        ShowPreview();
    }
    void ShowPreview()
    {
        char path[model::kPathMax] = "", picture[model::kPathMax] = "";
        // The path is joined before thumbnail is tested, so both modes have it. With no current
        // file both buffers stay empty and the preview control is given an empty path.
        if (File()[0] && model::JoinPath(path, Directory(), File()) && thumbnail)
            ThumbnailPath(picture, path);
        PreviewInControl(&d, kPreviewControl, thumbnail ? picture : path);
    }
    // Runs the loop: 1 with the chosen path in out, 0 when cancelled.
    int Run(diag::DisplayInfo* owner, const char* title, const model::FileFilter* filter, int32_t filterSize,
            char* out, size_t size)
    {
        for (;;) {
            const int32_t command = diag::WaitDiag(&d);
            // The values before the lists are updated are kept, since comparing them afterwards is
            // how a new selection is noticed.
            const uintptr_t directory = directories.value, file = files.value;
            diag::BGetList(&directories, directoryRows, command);
            diag::BGetList(&files, fileRows, command);
            // A new directory reloads the files, which also renews the preview; hence the else for
            // a mere change of file.
            if (directories.value != directory)
                ShowFiles();
            else if (files.value != file)
                ShowPreview();
            // OK without a current file does nothing and the loop goes on. A path that cannot be
            // joined into out ends the run with 0, just like Cancel.
            if (command == kOk && File()[0])
                return model::JoinPath(out, Directory(), File(), size) != nullptr;
            if (command == kCancel)
                return 0;
            if (command == kSearch) {
                char folder[model::kPathMax], name[model::kPathMax];
                model::CopyPath(folder, Directory());
                model::CopyPath(name, File());
                model::SetFileFilter(filter, filterSize);
                // A file picked in the requester ends the browser at once, wherever it lies.
                // Leaving the requester without a choice returns to the dialog.
                if (const char* chosen = diag::LoadRequester(owner, title, folder, name, 0))
                    return model::CopyPath(out, chosen, size);
            }
        }
    }
    // The rows go here, so the texts behind Directory() and File() must not be used afterwards;
    // Run has copied the chosen path by then. The filter is cleared too and has to be set again
    // before each object browser run.
    void Close()
    {
        diag::CloseDiag(&d);
        pictures::FreePictures();
        FreeBrowserRows();
        SetBrowserFilter(nullptr, 0);
    }
};

// A native path without trailing separators.
bool Normalised(char* out, const char* path)
{
    if (!model::NativePath(out, path))
        return false;
    model::StripSlash(out);
    return true;
}

// The part of path behind the folder and its separator into out; false when
// path does not lie inside the folder (any case).
bool InsideFolder(const char* path, const char* folder, char* out)
{
    char f[model::kPathMax], p[model::kPathMax];
    // An empty folder is refused, as its zero length would match any path that starts with a
    // separator.
    if (!Normalised(f, folder) || !f[0] || !Normalised(p, path))
        return false;
    const size_t n = std::strlen(f);
    if (model::StrNCmpNoCase(p, f, static_cast<int>(n)) != 0 || p[n] != '/' || !p[n + 1])
        return false;
    std::memcpy(out, p + n + 1, std::strlen(p + n + 1) + 1);
    return true;
}

} // namespace

// The size is in bytes, as in the sizeof that TextureSelect hands to Run for its own table.
void SetBrowserFilter(const model::FileFilter* table, int32_t size)
{
    gBrowserFilter = table;
    gBrowserFilterSize = table ? size : 0;
}

// Builds entries such as "*.gif" with the description "(*.gif)". The table points into the static
// buffers, so it stays valid after the call, and repeated calls write the same content.
void InitPictureFilters()
{
    static const char* const kPatterns[kPictureFilterCount] = {"*.*", "*.gif", "*.bmp", "*.jpg"};
    for (int i = 0; i < kPictureFilterCount; ++i) {
        std::snprintf(gPicturePatterns[i], sizeof gPicturePatterns[i], "%s", kPatterns[i]);
        std::snprintf(gPictureDescriptions[i], sizeof gPictureDescriptions[i], "(%s)", kPatterns[i]);
        gPictureFilters[i] = {gPicturePatterns[i], gPictureDescriptions[i]};
    }
}

// The thumbnail lies in the object's folder under the object's name with the Targa extension. On
// failure out is made empty, so ShowPreview can pass it on without looking at the result.
char* ThumbnailPath(char* out, const char* objectPath, size_t size)
{
    char folder[model::kPathMax], name[model::kPathMax];
    model::SplitPath(objectPath, folder, name);
    if (!name[0] || imagesave::AddImageExtension(name, imagesave::kImageTarga, sizeof name) != 0 ||
        !model::JoinPath(out, folder, name, size)) {
        if (size)
            out[0] = '\0';
        return nullptr;
    }
    return out;
}

const char* ObjectBrowser(diag::DisplayInfo* owner, const char* title, char* directory, char* fileName,
                          ObjectListState*, int32_t dialogId, int split, size_t directorySize, size_t nameSize)
{
    const model::FileFilter* filter = gBrowserFilter;
    const int32_t filterSize = gBrowserFilterSize;
    Browser b;
    if (!b.Open(owner, dialogId)) {
        SetBrowserFilter(nullptr, 0);
        return nullptr;
    }
    // Targa files are kept out of the rows because they serve as the previews of the objects
    // listed.
    b.excluded = ".TGA";
    b.thumbnail = true;
    b.wantedFile = fileName ? fileName : "";
    b.ShowDirectories(directory, "");
    b.ShowFiles();
    gBrowserPath[0] = '\0';
    const int chosen = b.Run(owner, title, filter, filterSize, gBrowserPath, sizeof gBrowserPath);
    b.Close();
    if (!chosen || !gBrowserPath[0])
        return nullptr;
    // The caller's directory and name change only after a choice; a cancelled run leaves them as
    // they were.
    if (split && directory && fileName)
        model::SplitPath(gBrowserPath, directory, fileName, directorySize, nameSize);
    return gBrowserPath;
}

// The name is both the starting selection and the result, and is written only when 1 is returned.
int TextureSelect(diag::DisplayInfo* owner, char* name, size_t size, const char* title)
{
    InitPictureFilters();
    Browser b;
    if (!name || !size || !b.Open(owner, kTextureDialog)) {
        SetBrowserFilter(nullptr, 0);
        return 0;
    }
    char textures[model::kPathMax] = "";
    Normalised(textures, model::programOptions.textures);
    char given[model::kPathMax] = "", folder[model::kPathMax] = "", file[model::kPathMax] = "";
    model::CopyText(given, name, static_cast<int32_t>(sizeof given < size ? sizeof given : size));
    char joined[model::kPathMax];
    // A name that is a file as it stands preselects only its file part. Otherwise it is taken as
    // relative to the Textures folder: "wood/oak.bmp" makes "wood" the current directory and
    // "oak.bmp" the wanted file.
    if (given[0] && model::IsFile(given))
        model::SplitPath(given, nullptr, file);
    else if (given[0] && model::JoinPath(joined, textures, given))
        model::SplitPath(joined, folder, file);
    b.wantedFile = file;
    b.ShowDirectories(textures, folder);
    b.ShowFiles();
    char chosen[model::kPathMax] = "";
    const int result = b.Run(owner, title, gPictureFilters, static_cast<int32_t>(sizeof gPictureFilters), chosen,
                             sizeof chosen);
    b.Close();
    if (!result)
        return 0;
    // Names inside the Textures folder are stored relative to it.
    char relative[model::kPathMax];
    const char* stored = InsideFolder(chosen, textures, relative) ? relative : chosen;
    // The closing NUL needs a place as well: with size 16, a name of 15 characters fits and one of
    // 16 is refused.
    if (std::strlen(stored) >= size) {
        model::Beep();  // a cut name would name another file
        return 0;
    }
    std::memcpy(name, stored, std::strlen(stored) + 1);
    return 1;
}

} // namespace edit
