// Decode time of a 4000 x 3000 picture per format, ours (file read and
// decode through the cache) against an established decoder of the same file
// (netpbm's converter, djpeg for JPEG) writing to /dev/null, best of five.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pictures/PictureCache.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 4000, kHeight = 3000, kRounds = 5;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Runs argv with stdin from input and stdout to output; true on exit status 0.
bool Run(const std::vector<std::string>& argv, const std::string& input, const std::string& output)
{
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the spawn. The list must end with a
    // null pointer, and argv needs at least the program name, as args[0] is what gets started.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: pid is set only if the spawn succeeded, and the exit status means
    // something only after a normal exit. A child ended by a signal counts as failed. Waiting here
    // makes a caller's timing cover the whole life of the process.
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Bands of 64 colours with runs of random length and single noisy pixels: a
// palette picture (GIF and 8-bit PCX need at most 256 colours) that neither
// compresses to nothing nor defeats run-length coding.
void WriteSource(const std::string& path)
{
    std::vector<uint8_t> body(size_t(kWidth) * kHeight * 3);
    // The fixed seed gives the same picture on each run, so results can be compared.
    std::mt19937 rng(7);
    // The mask keeps 3 bits of red, 3 of green and 2 of blue, so no more than 8 x 8 x 4 = 256
    // colours can occur. Index 1 gives 0x9e3779, masked to 0x802040.
    auto colour = [](uint32_t i) { return uint32_t((i * 0x9e3779b1u) >> 8) & 0xe0e0c0; };
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = body.data() + size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth;) {
            int run = 1 + int(rng() % 24);
            // Each band of 16 rows moves its window of 64 indices on by 7: rows 0 to 15 draw from
            // 0 to 63, rows 16 to 31 from 7 to 70. The mask wraps later bands, so the last one,
            // 187, draws from 29 to 92.
            uint32_t c = colour(uint32_t((y / 16) * 7 + rng() % 64) & 0xff);
            for (int k = 0; k < run && x < kWidth; ++k, ++x) {
                // About one pixel in eight leaves the run for a colour from all 256 indices, not
                // just those of its band.
                uint32_t v = (rng() % 8 == 0) ? colour(rng() & 0xff) : c;
                row[3 * x] = uint8_t(v >> 16), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v);
            }
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
}

struct Format {
    const char* name;
    const char* file;
    std::vector<std::string> make;     // writes the file from the source on stdin
    std::vector<std::string> theirs;   // decodes the file on stdin
    // Highest ratio of our time to theirs that still passes; 1.2 lets ours take a fifth longer.
    double limit;
};

} // namespace

int main()
{
    std::string dir = std::filesystem::temp_directory_path() / ("ombrix-picture-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string source = dir + "/source.ppm";
    WriteSource(source);
    // Both commands of a row are run as filters without file names, because Run connects their
    // stdin and stdout.
    const Format formats[] = {
        {"JPEG", "p.jpg", {"cjpeg", "-quality", "90"}, {"djpeg", "-pnm"}, 1.2},
        {"Targa RLE", "p.tga", {"pamtotga", "-rgb"}, {"tgatoppm"}, 1.0},
        {"BMP", "p.bmp", {"ppmtobmp", "-bpp", "24"}, {"bmptopnm"}, 1.0},
        {"GIF", "p.gif", {"pamtogif"}, {"giftopnm"}, 1.0},
        {"TIFF", "p.tif", {"pnmtotiff", "-none", "-truecolor"}, {"tifftopnm", "-byrow"}, 1.0},
        {"PCX", "p.pcx", {"ppmtopcx", "-8bit"}, {"pcxtoppm"}, 1.0},
        {"PPM", "p.ppm", {"ppmtoppm"}, {"ppmtoppm"}, 1.0},
        {"SGI", "p.sgi", {"pnmtosgi", "-rle"}, {"sgitopnm"}, 1.0},
    };
    pictures::Cache().verbosity = 0;
    std::printf("Decode of a %d x %d picture, best of %d (ours: read + decode; theirs: converter to /dev/null):\n",
                kWidth, kHeight, kRounds);
    std::printf("  %-10s %9s %9s %7s %7s\n", "format", "ours s", "theirs s", "ratio", "limit");
    bool allWithin = true;
    for (const Format& f : formats) {
        std::string file = dir + "/" + f.file;
        // A format whose file cannot be made is skipped and leaves allWithin as it was, so the
        // verdict covers only the formats measured.
        if (!Run(f.make, source, file)) {
            std::printf("  %-10s could not be made (%s missing?)\n", f.name, f.make[0].c_str());
            continue;
        }
        double ours = 1e9, theirs = 1e9;
        bool decoded = true;
        for (int round = 0; round < kRounds; ++round) {
            auto t0 = Clock::now();
            pictures::Picture* p = pictures::GetPicture(file.c_str());
            ours = std::min(ours, Seconds(t0));
            decoded = decoded && p && p->pixels && p->width == kWidth && p->height == kHeight;
            // Emptying the cache makes the next round read and decode again instead of finding the
            // picture ready. It comes after the checks on p and outside both timings.
            pictures::FreePictures();
            t0 = Clock::now();
            if (!Run(f.theirs, file, "/dev/null"))
                decoded = false;
            // Their time includes starting the converter and waiting for it to exit.
            theirs = std::min(theirs, Seconds(t0));
        }
        double ratio = ours / theirs;
        allWithin = allWithin && decoded && ratio <= f.limit;
        std::printf("  %-10s %9.3f %9.3f %7.2f %7.2f%s\n", f.name, ours, theirs, ratio, f.limit,
                    !decoded ? "  DECODE FAILED" : ratio > f.limit ? "  OVER" : "");
    }
    std::printf("  %s\n", allWithin ? "all within their limits" : "some formats over their limits");
    std::filesystem::remove_all(dir);
    return 0;
}
