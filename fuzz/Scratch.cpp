/*
 * Makes one temporary folder for the process on the first request for a path, builds names inside
 * it and writes inputs as whole files. The static folder object's destructor deletes the folder
 * with its contents.
 */
#include "Scratch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzzing {
namespace {

struct Folder {
    std::string path;
    Folder()
    {
        char name[] = "/tmp/ombrix-fuzz-XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    ~Folder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

std::string ScratchPath(const char* name)
{
    static Folder folder;
    return folder.path + "/" + name;
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
    // The file is closed even after a short write, and buffered data may fail only here, so both
    // results count.
    return std::fclose(f) == 0 && ok;
}

} // namespace fuzzing
