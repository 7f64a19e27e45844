// Home Page Export: the world as a VRML file in the export folder, the
// textures it uses copied beside it, and the report of the sizes.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "convert/Vrml.h"
#include "model/Constructors.h"
#include "model/Directory.h"
#include "model/FileRequest.h"
#include "model/FileStream.h"
#include "model/Log.h"
#include "model/OptionTables.h"
#include "model/Services.h"

namespace edit {

ExportCounters exportCounters;

namespace {

constexpr int32_t kExportTitle = 616, kCopyQuestion = 710, kSizeReport = 680;
constexpr int32_t kSavingText = 667, kCopiedText = 670;
constexpr int32_t kInfoFileField = 664, kInfoTextField = 665;
// Any option value other than these two copies no textures and asks nothing.
constexpr int32_t kCopyAlways = 0, kCopyAsk = 1;
constexpr int64_t kMaxTextureBytes = int64_t{1} << 30;

// Both texts keep their values after the export, since ExportFilePath hands out a pointer into
// exportPath; the next export overwrites them.
char exportFileName[model::kPathMax] = "";
char exportPath[model::kPathMax] = "";
// Destinations written by this export, with the source each came from.
std::vector<std::pair<std::string, std::string>> copiedThisExport;

// A name from a scene file, as a path below a data folder: relative and
// without "..".
bool InsideFolder(const char* name, char* relative, size_t size)
{
    // Empty names, names NativePath refuses and absolute paths fail before the parts are looked
    // at.
    if (!name[0] || !model::NativePath(relative, name, size) || relative[0] == '/')
        return false;
    // Compares whole path parts: "a/../b" is refused at its second part, while "a..b" passes
    // because that part has four characters, not two.
    for (const char* p = relative; *p;) {
        const char* end = std::strchr(p, '/');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.')
            return false;
        if (!end)
            break;
        p = end + 1;
    }
    return true;
}

int64_t SizeOfFile(const char* path)
{
    model::FileStream* s = model::FileOpen(path, model::kModeReadBinary);
    if (!s)
        return -1;
    const int64_t size = model::FileSize(s);
    model::FileClose(s);
    return size;
}

// Sums file sizes recursively. Each level keeps its scan open and holds two path buffers, so the
// depth is bounded: folders found at depth 64 add 0, which also ends a cycle of folders.
int64_t FolderSize(const char* folder, int depth)
{
    model::DirScan* scan = model::DirOpen(folder);
    if (!scan)
        return 0;
    int64_t total = 0;
    char name[model::kPathMax], path[model::kPathMax];
    while (const int kind = model::DirNext(scan, name, sizeof name)) {
        if (!model::JoinPath(path, folder, name))
            continue;
        if (kind == 1)
            total += depth < 64 ? FolderSize(path, depth + 1) : 0;
        else if (const int64_t size = SizeOfFile(path); size > 0)
            total += size;
    }
    model::DirClose(scan);
    return total;
}

// box is null when no info window opened; the textures are copied just the same.
struct CopyWalk {
    diag::DiagInfo* box;
};

void CopyOne(const char* name, CopyWalk* walk)
{
    if (!name[0])
        return;
    if (walk->box && walk->box->window) {
        char file[model::kPathMax];
        model::SplitPath(name, nullptr, file, 0, sizeof file);
        diag::BSetText(walk->box, kInfoFileField, file);
        diag::BSetText(walk->box, kInfoTextField, diag::LoadText(kCopiedText));
    }
    if (!CopyTexture(name))
        model::Beep();
}

// Callback of WalkTree; user is the CopyWalk. The two texture kinds are separate record types, so
// each needs its own cast before pictureName is read.
void VisitTextures(model::ListHead*, model::Node* node, void* user)
{
    auto* walk = static_cast<CopyWalk*>(user);
    char name[model::kPictureNameSize];
    if (node->kind == model::kKindTexture) {
        model::CopyText(name, static_cast<model::TextureMaterial*>(node)->pictureName, sizeof name);
        CopyOne(name, walk);
    } else if (node->kind == model::kKindTextureWrap) {
        model::CopyText(name, static_cast<model::TextureWrapMaterial*>(node)->pictureName, sizeof name);
        CopyOne(name, walk);
    }
}

bool BackgroundIsPicture(const model::GlobalNode* w)
{
    const model::KindCode k = w->kind;
    return w->backgroundKind == 1 && (k == model::kKindGlobal || k == model::kKindGlobalIllumination ||
                                      k == model::kKindGlobalPhong2 || k == 0x7ff03002);
}

// Succeeds only with the complete file in data: an empty file, one above kMaxTextureBytes and a
// short read all give false.
bool ReadWhole(const char* path, std::vector<char>* data)
{
    model::FileStream* in = model::FileOpen(path, model::kModeReadBinary);
    if (!in)
        return false;
    const int64_t size = model::FileSize(in);
    bool ok = size > 0 && size <= kMaxTextureBytes;
    if (ok) {
        data->resize(static_cast<size_t>(size));
        ok = model::FileRead(in, data->data(), size) == size;
    }
    model::FileClose(in);
    return ok;
}

// The message of a VRML file that was not written: a folder that is not
// there or cannot be written to cannot take the file; anything else failed
// while writing.
int32_t WriteFailure(const char* folder)
{
    return model::FileKind(folder) == 1 && access(folder, W_OK) == 0 ? model::kChunkWriteError
                                                                       : model::kChunkCannotOpen;
}

} // namespace

const char* ExportFilePath() { return exportPath; }

// Returns 1 when the export folder holds a file for the texture, be it copied now, earlier in this
// export or there before, and 0 otherwise.
int CopyTexture(const char* name)
{
    const model::ProgramOptions& o = model::programOptions;
    char relative[model::kPathMax], file[model::kPathMax], destination[model::kPathMax];
    if (!InsideFolder(name, relative, sizeof relative)) {
        model::PrintOut("texture \"%s\" not copied: not a name inside the Textures or Pictures folder\n", name);
        return 0;
    }
    // Subfolders are dropped: "wood/oak.tga" and "old/oak.tga" both aim at "oak.tga" in the export
    // folder, which is why sources are compared below.
    model::SplitPath(relative, nullptr, file, 0, sizeof file);
    if (!file[0] || !model::JoinPath(destination, o.convertPath, file))
        return 0;
    char source[model::kPathMax] = "";
    const char* folders[] = {o.textures, o.pictures};
    bool found = false;
    for (const char* folder : folders)
        if (!found && folder[0] && model::FindPathNoCase(folder, relative, source, sizeof source))
            found = model::IsFile(source) != 0;
    // The search can leave a path in source that is not a file; clearing it makes an empty source
    // mean not found.
    if (!found)
        source[0] = '\0';
    // Must come before the FileKind test: a file written a moment ago exists on disk too, and a
    // second texture of the same name would then pass as copied.
    for (const auto& [written, from] : copiedThisExport)
        if (written == destination) {
            // Two materials sharing one picture: copied once, counted once.
            if (from == source)
                return 1;
            model::PrintOut("texture \"%s\" not copied: \"%s\" already holds another texture of that name\n", name,
                            destination);
            return 0;
        }
    // Something that stood there before this export is kept, not overwritten, and does not count
    // in copiedBytes.
    if (model::FileKind(destination))
        return 1;
    if (!source[0])
        return 0;
    // The source is read completely before the destination is opened, so an unreadable source
    // creates no file.
    std::vector<char> data;
    if (!ReadWhole(source, &data))
        return 0;
    model::FileStream* out = model::FileOpen(destination, model::kModeWriteBinary);
    if (!out)
        return 0;
    const int64_t length = static_cast<int64_t>(data.size());
    if (model::FileWrite(out, data.data(), length) != length) {
        model::FileAbandon(out);
        return 0;
    }
    // A failed close counts as a failed copy, so the counters and the list below change only after
    // a complete write.
    if (!model::FileClose(out))
        return 0;
    model::SetFileMode(destination, 0644);
    exportCounters.copiedBytes += static_cast<int32_t>(length);
    copiedThisExport.emplace_back(destination, source);
    return 1;
}

// Returns 1 once the file is written and the report shown, 0 without a world, on a cancelled
// requester, an unusable path or a failed save.
int ExportHomePage(diag::DisplayInfo* owner, int ask)
{
    model::GlobalNode* w = shell.world;
    if (!w) {
        model::Beep();
        return 0;
    }
    model::ProgramOptions& o = model::programOptions;
    model::CopyPath(exportFileName, ProjectName());
    model::StripExtension(exportFileName);
    // Room for the 4 characters of ".wrl" and the terminator.
    if (std::strlen(exportFileName) + 5 > sizeof exportFileName)
        return 0;
    std::strcat(exportFileName, ".wrl");
    if (ask) {
        // The requester works on local copies, so cancelling leaves convertPath as it was; a
        // confirmed folder becomes the option itself, where CopyTexture then writes.
        char directory[model::kPathMax], name[model::kPathMax];
        model::CopyPath(directory, o.convertPath);
        model::CopyPath(name, exportFileName);
        UseFileFilter(kVrmlFilter);
        if (!diag::SaveRequester(owner, diag::LoadText(kExportTitle), directory, name, 1) || !name[0])
            return 0;
        model::CopyPath(o.convertPath, directory, sizeof o.convertPath);
        model::CopyPath(exportFileName, name);
    }
    if (!model::JoinPath(exportPath, o.convertPath, exportFileName))
        return 0;

    diag::DiagInfo box{};
    ShowInfoBox(owner, &box, exportPath, kSavingText);
    // CopyTexture adds to both, so they start empty before the first texture.
    exportCounters = {};
    copiedThisExport.clear();
    bool copy = o.copyTexture == kCopyAlways;
    if (o.copyTexture == kCopyAsk) {
        copy = ShowMessage(owner, kCopyQuestion, diag::kReqOkCancel, o.convertPath) == 1;
    }
    if (copy) {
        CopyWalk walk{box.window ? &box : nullptr};
        model::WalkTree(&w->objects, VisitTextures, &walk);
        // The background picture is a field of the world record, not a node among its objects, so
        // the walk does not reach it.
        if (BackgroundIsPicture(w)) {
            char name[model::kPictureNameSize];
            model::CopyText(name, w->backgroundPicture, sizeof name);
            CopyOne(name, &walk);
        }
    }
    if (box.window) {
        diag::BSetText(&box, kInfoFileField, exportFileName);
        diag::BSetText(&box, kInfoTextField, diag::LoadText(kSavingText));
    }
    const int written = convert::SaveVRML(w, exportPath);
    if (box.window)
        diag::CloseDiag(&box);
    if (!written) {
        ReportFileError(exportPath, WriteFailure(o.convertPath), 0);
        return 0;
    }
    const int64_t size = SizeOfFile(exportPath);
    exportCounters.fileSize = static_cast<int32_t>(size > 0 ? size : 0);
    char parent[model::kPathMax];
    model::ParentDir(o.convertPath, parent);
    char folder[model::kPathMax];
    model::CopyPath(folder, o.convertPath);
    model::StripSlash(folder);
    // True for an empty folder text or a file system root, which is its own parent. Walking that
    // would add up a whole disk, so the report then uses the VRML file plus the copied textures.
    const bool ownParent = !folder[0] || std::strcmp(parent, folder) == 0;
    exportCounters.folderSize = ownParent ? exportCounters.fileSize + exportCounters.copiedBytes
                                          : static_cast<int32_t>(FolderSize(folder, 0));
    char format[1024], text[2048];
    // The loaded text is itself the format: it must take three long values, in the order file,
    // file with textures, folder.
    std::snprintf(format, sizeof format, "%s", diag::LoadText(kSizeReport));
    std::snprintf(text, sizeof text, format, static_cast<long>(exportCounters.fileSize),
                  static_cast<long>(exportCounters.fileSize + exportCounters.copiedBytes),
                  static_cast<long>(exportCounters.folderSize));
    diag::MonoDiag(owner, text, diag::kReqInfo);
    return 1;
}

} // namespace edit
