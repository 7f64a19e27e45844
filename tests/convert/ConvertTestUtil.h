// Helpers of the converter tests: running the independent readers, golden
// files, and small text utilities.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/model/TempDir.h"

namespace converttest {

using testing_files::ReadAll;
using testing_files::TempDir;
using testing_files::WriteAll;

inline std::string DataPath(const std::string& name) { return std::string(OMBRIX_TEST_DATA) + "/convert/" + name; }

struct ToolRun {
    int status = -1;  // exit code; 127 when the tool is not installed
    std::string out, err;
};

// Runs a shell command with its standard output and error kept apart.
inline ToolRun RunTool(const std::string& command, const TempDir& dir)
{
    ToolRun r;
    const std::string out = dir / "tool.out", err = dir / "tool.err";
    const int status = std::system(("(" + command + ") >'" + out + "' 2>'" + err + "'").c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// Compares a written file with its golden copy; OMBRIX_UPDATE_GOLDEN=1
// rewrites the golden copy instead (review the diff).
inline void ExpectGolden(const std::string& text, const std::string& golden)
{
    const std::string path = DataPath(golden);
    if (std::getenv("OMBRIX_UPDATE_GOLDEN")) {
        WriteAll(path, text);
        return;
    }
    EXPECT_EQ(text, ReadAll(path)) << "differs from " << path;
}

// The pixels of a binary PPM file (P6, 8 bits) as r, g, b bytes; empty when
// the file is not one.
struct Rgb8 {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};
inline Rgb8 ReadPpm(const std::string& path)
{
    const std::string ppm = ReadAll(path);
    Rgb8 image;
    int maxValue = 0, header = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue, &header) != 3 ||
        maxValue != 255 || image.width <= 0 || image.height <= 0 ||
        ppm.size() < static_cast<size_t>(header + 1) + 3u * image.width * image.height)
        return Rgb8{};
    image.pixels.assign(ppm.begin() + header + 1, ppm.begin() + header + 1 + 3 * image.width * image.height);
    return image;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace converttest
