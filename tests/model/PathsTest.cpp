/*
 * Runs the path helpers over drive-letter, backslash and plain inputs and compares the text left
 * in the caller's buffer. Joining, splitting and parent lookup give forward slashes without the
 * drive, while the two strip helpers edit the text in place and keep its style. Some results
 * depend on the disk, so TempDir supplies real directories.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <string>

#include "model/Paths.h"
#include "tests/model/TempDir.h"

using namespace model;
using namespace testing_files;

namespace {

struct JoinCase {
    const char* directory;
    const char* name;
    const char* joined;
};

TEST(PathsTest, JoinPath)
{
    // The drive is dropped from either part, and a name that looks absolute is still put under the
    // directory. Runs of slashes shrink to one and trailing ones go, except for the root itself.
    const JoinCase cases[] = {
        {"C:\\Data\\", "x.zwd", "/Data/x.zwd"},
        {"C:\\Data", nullptr, "/Data"},
        {"/home/u/Data/", "x.zwd", "/home/u/Data/x.zwd"},
        {"/home/u/Data", "", "/home/u/Data"},
        {"Data", "sub\\y.zod", "Data/sub/y.zod"},
        {"/t", "C:\\tex\\a.jpg", "/t/tex/a.jpg"},
        {"/t//u", "v//", "/t/u/v"},
        {nullptr, "name", "name"},
        {"", "\\abs", "/abs"},
        {"/", "x", "/x"},
        {"C:\\", nullptr, "/"},
    };
    for (const JoinCase& c : cases) {
        char out[kPathMax];
        SCOPED_TRACE(std::string(c.directory ? c.directory : "(null)") + " + " + (c.name ? c.name : "(null)"));
        EXPECT_EQ(JoinPath(out, c.directory, c.name), out);
        EXPECT_STREQ(out, c.joined);
    }
    EXPECT_EQ(JoinPath(nullptr, "a", "b"), nullptr);
}

TEST(PathsTest, ResultsThatDoNotFitGiveEmptyOutput)
{
    char out[16];
    // 11 + 1 + 6 characters and the terminator need 19 bytes of 16; with abc it is 15 + 1, an
    // exact fit.
    EXPECT_EQ(JoinPath(out, "/0123456789", "abcdef", sizeof out), nullptr);
    EXPECT_STREQ(out, "");
    EXPECT_NE(JoinPath(out, "/0123456789", "abc", sizeof out), nullptr);
    EXPECT_STREQ(out, "/0123456789/abc");
    std::string huge(5000, 'a');
    char big[kPathMax];
    EXPECT_EQ(JoinPath(big, "/x", huge.c_str()), nullptr);
    EXPECT_EQ(NativePath(big, huge.c_str()), nullptr);
    char dir[8], name[8];
    // The directory /abc would fit in 8 bytes, but the 10-character name does not, so both outputs
    // are emptied.
    SplitPath("/abc/0123456789", dir, name, sizeof dir, sizeof name);
    EXPECT_STREQ(dir, "");
    EXPECT_STREQ(name, "");
}

TEST(PathsTest, SplitPathOfFilesAndDirectories)
{
    TempDir tmp;
    char dir[kPathMax], name[kPathMax];
    SplitPath("C:\\Data\\x.zwd", dir, name);
    EXPECT_STREQ(dir, "/Data");
    EXPECT_STREQ(name, "x.zwd");
    SplitPath("x.zwd", dir, name);
    EXPECT_STREQ(dir, "");
    EXPECT_STREQ(name, "x.zwd");
    SplitPath("/x.zwd", dir, name);
    EXPECT_STREQ(dir, "/");
    EXPECT_STREQ(name, "x.zwd");
    SplitPath((tmp.str() + "/").c_str(), dir, name);  // an existing directory
    EXPECT_EQ(dir, tmp.str());
    EXPECT_STREQ(name, "");
    SplitPath("/a/b.c", nullptr, name);
    EXPECT_STREQ(name, "b.c");
}

TEST(PathsTest, ParentDir)
{
    TempDir tmp;
    // ParentDir looks at the disk: an existing directory loses one component, where a file path
    // loses two, so A has to exist.
    std::filesystem::create_directory(tmp / "A");
    char out[kPathMax];
    EXPECT_STREQ(ParentDir("C:\\A\\B\\file", out), "/A");
    EXPECT_EQ(std::string(ParentDir((tmp / "A").c_str(), out)), tmp.str());  // A is a directory
    EXPECT_STREQ(ParentDir("/A/file", out), "/");
    EXPECT_STREQ(ParentDir("dir/file", out), "");
}

TEST(PathsTest, StripExtensionAndSlash)
{
    // The cut is at the first dot of the last component, so scene.old.zwd becomes scene, while the
    // dot in x.d stays.
    const char* cases[][2] = {
        {"C:\\x\\scene.old.zwd", "C:\\x\\scene"},
        {"/x.d/scene.zwd", "/x.d/scene"},
        {"/x.d/scene", "/x.d/scene"},
        {"C:a.b", "C:a"},
    };
    for (auto& c : cases) {
        char buf[kPathMax];
        std::strcpy(buf, c[0]);
        EXPECT_STREQ(StripExtension(buf), c[1]) << c[0];
    }
    // A path made only of slashes keeps one, so the root does not turn into an empty path.
    const char* slashes[][2] = {{"/a/b//", "/a/b"}, {"C:\\a\\", "C:\\a"}, {"/", "/"}, {"//", "/"}, {"", ""}};
    for (auto& c : slashes) {
        char buf[kPathMax];
        std::strcpy(buf, c[0]);
        EXPECT_STREQ(StripSlash(buf), c[1]) << c[0];
    }
}

} // namespace
