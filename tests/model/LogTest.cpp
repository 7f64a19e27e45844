/*
 * Checks where log messages end up: the first one after a reset empties the log file, later ones
 * append, and a log that cannot be opened sends its text to standard error. The log path is
 * global, so the fixture saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/Log.h"

using namespace model;

namespace {

std::string Read(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("ombrix-log-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        saved = LogPath();
    }
    void TearDown() override
    {
        SetLogPath(saved);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string saved;
};

TEST_F(LogTest, FirstMessageStartsAFreshFileLaterOnesAppend)
{
    std::string path = (dir / "run.out").string();
    std::ofstream(path) << "left from an earlier run\n";
    SetLogPath(path);
    ResetLog();
    PrintOut("%04lx:%04lx\n", 0x5000ul, 0x2ul);
    EXPECT_EQ(Read(path), "5000:0002\n");
    PrintOut("%s %ld\n", "second", 42L);
    EXPECT_EQ(Read(path), "5000:0002\nsecond 42\n");
    // Opening and closing twice must not start the file afresh: the next message still appends.
    OpenLib();
    OpenLib();
    CloseLib();
    CloseLib();
    PrintOut("after close\n");
    EXPECT_EQ(Read(path), "5000:0002\nsecond 42\nafter close\n");
}

TEST_F(LogTest, FreshLogKeepsALinkedLogPath)
{
    std::string target = (dir / "real.out").string();
    std::string link = (dir / "link.out").string();
    std::ofstream(target) << "old\n";
    std::filesystem::create_symlink(target, link);
    SetLogPath(link);
    ResetLog();
    PrintOut("new\n");
    // The old text has to be emptied through the link; deleting and recreating the path would lose
    // it.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(target), "new\n");
}

TEST_F(LogTest, UnopenableLogGoesToStandardError)
{
    // The parent folder does not exist, so the file cannot be created.
    SetLogPath((dir / "no-such-folder" / "x.out").string());
    ResetLog();
    testing::internal::CaptureStderr();
    PrintOut("to stderr %d\n", 7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr 7\n");
}

} // namespace
