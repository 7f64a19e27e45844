// The object browser's work on a tree of 10,000 object files in 100 folders
// (the directory tree listed and sorted, every folder's files listed and
// sorted, the first object's thumbnail drawn into the preview) against a
// plain readdir of the same folders with qsort and strcasecmp of all names,
// best of seven, side by side.
#include <dirent.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZandDiag/Display.h"
#include "ZandEdit/Browsers.h"
#include "pictures/PictureCache.h"
#include "platform/Screen.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFolders = 100, kFilesPerFolder = 100, kRounds = 7;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void WriteThumbnail(const std::string& path)
{
    std::ofstream f(path, std::ios::binary);
    const unsigned char head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 0, 120, 0, 24, 0x20};
    f.write(reinterpret_cast<const char*>(head), sizeof head);
    for (int i = 0; i < 120 * 120; ++i)
        f.put(static_cast<char>(i)).put(static_cast<char>(i >> 7)).put(static_cast<char>(90));
}

std::vector<std::string> MakeTree(const std::string& root)
{
    std::vector<std::string> folders;
    for (int f = 0; f < kFolders; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/Folder%03d", root.c_str(), (f * 37) % kFolders);
        std::filesystem::create_directories(name);
        folders.emplace_back(name);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            char file[96];
            // Mixed case so that the comparison has to fold it.
            std::snprintf(file, sizeof file, "%s/%sbject%04d.zod", name, i % 2 ? "O" : "o", (i * 7919) % 10000);
            std::ofstream(file) << "x";
        }
    }
    return folders;
}

int CompareNoCase(const void* a, const void* b)
{
    return strcasecmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}

// readdir of every folder and one qsort of all names.
size_t PlainListing(const std::string& root)
{
    std::vector<char*> names;
    std::vector<std::string> folders;
    if (DIR* d = opendir(root.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                folders.push_back(root + "/" + e->d_name);
        closedir(d);
    }
    for (const std::string& folder : folders)
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    names.push_back(strdup(e->d_name));
            closedir(d);
        }
    std::qsort(names.data(), names.size(), sizeof(char*), CompareNoCase);
    const size_t n = names.size();
    for (char* s : names)
        std::free(s);
    return n;
}

// The browser's rows for the tree and every folder, then the first object's
// thumbnail in the preview.
size_t BrowserListing(const std::string& root, diag::DisplayInfo* preview)
{
    size_t n = 0;
    std::vector<std::string> folders;
    for (diag::NameEntry* e = edit::ListDirTree(root.c_str()); e;
         e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()))
        folders.emplace_back(e->text);
    std::string first;
    for (const std::string& folder : folders)
        for (diag::NameEntry* e = edit::ListFiles(folder.c_str(), ".TGA"); e;
             e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()), ++n)
            if (first.empty())
                first = folder + "/" + e->text;
    char thumbnail[4096];
    edit::ThumbnailPath(thumbnail, first.c_str(), sizeof thumbnail);
    edit::DrawPreviewBright(preview, thumbnail);
    pictures::FreePictures();
    edit::FreeBrowserRows();
    return n;
}

} // namespace

int main()
{
    const std::string root = (std::filesystem::temp_directory_path() / "ombrix-browser-bench").string();
    std::filesystem::remove_all(root);
    const std::vector<std::string> folders = MakeTree(root);
    // The thumbnail of the object the browser shows first: the first name of
    // the first folder in the browser's order.
    WriteThumbnail(root + "/Folder000/object0000.TGA");
    platform::ResetWindowSystem();
    diag::RegisterDisplayClass(nullptr);
    diag::DisplayInfo* preview = diag::ColorDisplay(128, 128, "preview");
    if (!preview) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    if (BrowserListing(root, preview) != size_t(kFolders) * kFilesPerFolder ||
        diag::GetDisplayPixel(preview, 64, 64) == 0) {
        std::fprintf(stderr, "the browser did not list every file or show the thumbnail\n");
        return 1;
    }
    double plain = 1e9, ours = 1e9;
    for (int r = 0; r < kRounds; ++r) {
        Clock::time_point t0 = Clock::now();
        PlainListing(root);
        plain = std::min(plain, Seconds(t0));
        t0 = Clock::now();
        BrowserListing(root, preview);
        ours = std::min(ours, Seconds(t0));
    }
    diag::CloseColorDisplay(preview);
    std::filesystem::remove_all(root);
    std::printf("object browser, %d files in %d folders: browser %.2f ms, readdir + qsort %.2f ms, ratio %.2f (goal <= 2)\n",
                kFolders * kFilesPerFolder, kFolders, ours * 1e3, plain * 1e3, ours / plain);
    return 0;
}
