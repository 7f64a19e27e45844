// Helpers of the converter tests: running the independent readers, golden
// files, and small text utilities.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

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

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace converttest
