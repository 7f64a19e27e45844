// Writes the generated seeds of the fuzz targets into FOLDER/<target>: the
// every-kind world of the chunk tests in both byte orders, a single object of
// it and a file of the root alone, an options file with every key, a profile file and an input script
// with a line of each kind. The picture and resource seeds are files of the
// repository (tools/fuzz.sh copies them).
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "AllOptions.h"
#include "DamagedWorld.h"
#include "TempDir.h"
#include "model/ChunkFile.h"
#include "model/Options.h"

namespace fs = std::filesystem;
using namespace model;

namespace {

bool Chunks(const fs::path& dir)
{
    Pool pool;
    testing_chunks::ChunkWorld world = testing_chunks::WorldBuilder(&pool).Build();
    std::mt19937 gen(5);
    testing_chunks::Scramble(world, gen);
    const fs::path native = dir / "world.zwd";
    const fs::path object = dir / "object.zod";
    const fs::path rootOnly = dir / "root.zwd";
    ListHead empty{KindClass(world.global->kind), nullptr, nullptr};
    const bool ok = SaveChunkFile(native.c_str(), nullptr, world.global) == kChunkOk &&
                    SaveChunkFile(object.c_str(), nullptr, world.global->objects.first.get()) == kChunkOk &&
                    SaveChunkFile(rootOnly.c_str(), &empty, nullptr) == kChunkOk;
    if (ok)
        testing_files::WriteAll(dir / "world_be.zwd", testing_chunks::ToBigEndian(testing_files::ReadAll(native)));
    MemFreeAll(&pool);
    return ok;
}

bool Options(const fs::path& dir)
{
    SetDefaultOptionsFile((dir / "default.opt").c_str());
    const bool ok = LoadOptions("Quinx", fuzzing::kAllOptionTables) > 0;  // a missing file gets every key
    SetDefaultOptionsFile(nullptr);
    std::error_code ignored;
    fs::remove(dir / "default.opt", ignored);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* target : {"chunk", "options", "profile", "script"})
        fs::create_directories(root / target);
    testing_files::WriteAll(root / "profile" / "seed.ini",
                            "; a comment\n[Ombrix]\ndefault = \"/home/user/default.opt\"\noutput=log.txt\n\n[Views]\nGrid=1\n");
    testing_files::WriteAll(root / "script" / "seed.txt",
                            "# every kind of line\nmove 10 20\ndown left\nup right\nclick 5 5 middle\nkey RETURN\n"
                            "keydown VK_SHIFT\nkeyup 0x10\ntype Hello, world\ncontrol 100 1\nanswer box IDYES\n"
                            "answer file /tmp/x.zwd\nanswer file cancel\nscreenshot /tmp/shot.png\n");
    const bool ok = Chunks(root / "chunk") && Options(root / "options");
    if (!ok)
        std::fprintf(stderr, "fuzz_seeds: cannot write the seeds into %s\n", argv[1]);
    return ok ? 0 : 1;
}
