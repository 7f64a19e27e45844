/*
 * Checks the directory and path functions against real files and links that each test makes in a
 * TempDir of its own. Scan and CountTree both drive the same cycle of DirOpen, DirNext until it
 * gives 0, then DirClose; Scan lists one folder, CountTree descends into what is listed. The
 * remaining tests call the path functions directly and compare their results with what is then on
 * disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "model/Directory.h"
#include "tests/model/TempDir.h"

using namespace model;
using namespace testing_files;

namespace {

// Collects the names in a set because directory order is not fixed. The prefix keeps the kind, so
// a folder reported as a file fails the comparison, and the marker tells a failed open from an
// empty folder.
std::set<std::string> Scan(const std::string& dir)
{
    std::set<std::string> names;
    DirScan* scan = DirOpen(dir.c_str());
    if (!scan)
        return {"(cannot open)"};
    char name[kPathMax];
    while (int kind = DirNext(scan, name))
        names.insert(std::string(kind == 1 ? "d:" : "f:") + name);
    // A scan that has ended must go on answering 0 until it is closed.
    EXPECT_EQ(DirNext(scan, name), 0);
    EXPECT_EQ(DirClose(scan), nullptr);
    return names;
}

TEST(DirectoryTest, ScanListsFilesAndFoldersButNotDots)
{
    TempDir tmp;
    WriteAll(tmp / "a.zwd", "x");
    WriteAll(tmp / ".hidden", "x");
    std::filesystem::create_directory(tmp / "Sub");
    std::filesystem::create_directory(tmp / "empty");
    EXPECT_EQ(Scan(tmp.str()), (std::set<std::string>{"f:a.zwd", "f:.hidden", "d:Sub", "d:empty"}));
    EXPECT_TRUE(Scan(tmp / "empty").empty());
    EXPECT_EQ(DirOpen((tmp / "missing").c_str()), nullptr);
    EXPECT_EQ(DirOpen((tmp / "a.zwd").c_str()), nullptr);
    EXPECT_EQ(DirClose(nullptr), nullptr);
}

TEST(DirectoryTest, NamesThatDoNotFitAreSkipped)
{
    TempDir tmp;
    WriteAll(tmp / "short", "x");
    WriteAll(tmp / "a-rather-long-name", "x");
    DirScan* scan = DirOpen(tmp.str().c_str());
    ASSERT_NE(scan, nullptr);
    // With its terminator "short" takes 6 of the 8 bytes, while the other name needs 19. The long
    // one must be passed over, neither cut short nor taken as the end, whichever entry comes
    // first.
    char name[8];
    EXPECT_EQ(DirNext(scan, name, sizeof name), 2);
    EXPECT_STREQ(name, "short");
    EXPECT_EQ(DirNext(scan, name, sizeof name), 0);
    DirClose(scan);
}

// Walks a tree depth first the way the directory browser does.
int CountTree(const std::string& dir, int depth)
{
    // Ends a runaway descent with a number far above any expected count, so a loop shows up as a
    // failed comparison.
    if (depth > 40)
        return 1000000;  // a loop
    int n = 1;
    DirScan* scan = DirOpen(dir.c_str());
    char name[kPathMax], sub[kPathMax];
    while (int kind = DirNext(scan, name))
        if (kind == 1 && JoinPath(sub, dir.c_str(), name))
            n += CountTree(sub, depth + 1);
    DirClose(scan);
    return n;
}

TEST(DirectoryTest, SymbolicLinksDoNotMakeRecursiveScansLoop)
{
    TempDir tmp;
    std::filesystem::create_directories(tmp / "X/inner");
    std::filesystem::create_directories(tmp / "Y");
    std::filesystem::create_directory_symlink(tmp / "Y", tmp / "X/toY");  // a sibling: listed
    std::filesystem::create_directory_symlink(tmp / "X", tmp / "Y/toX");  // back again: a loop
    std::filesystem::create_directory_symlink(tmp.str(), tmp / "X/inner/up");
    std::filesystem::create_directory_symlink(".", tmp / "Y/self");
    // CountTree hands down only the joined path and no list of visited folders, so DirNext itself
    // has to leave out the links that lead back.
    EXPECT_EQ(Scan(tmp / "X"), (std::set<std::string>{"d:inner", "d:toY"}));
    // tmp; X, X/inner, X/toY; Y, Y/toX, Y/toX/inner: each real directory at
    // most once per path, the links back to a directory on the path skipped.
    EXPECT_EQ(CountTree(tmp.str(), 0), 7);
}

TEST(DirectoryTest, KindsFoldersAndModes)
{
    TempDir tmp;
    WriteAll(tmp / "f", "x");
    EXPECT_EQ(FileKind((tmp / "f").c_str()), 2);
    EXPECT_EQ(IsFile((tmp / "f").c_str()), 1);
    EXPECT_EQ(FileKind(tmp.str().c_str()), 1);
    EXPECT_EQ(FileKind((tmp / "none").c_str()), 0);
    EXPECT_EQ(FileKind(""), 0);
    EXPECT_NE(MakeDir((tmp / "new").c_str()), 0);
    EXPECT_NE(MakeDir((tmp / "new").c_str()), 0);  // already there
    EXPECT_EQ(FileKind((tmp / "new").c_str()), 1);
    EXPECT_EQ(MakeDir((tmp / "f/sub").c_str()), 0);
    // An existing folder counts as success, an existing file of that name does not.
    EXPECT_EQ(MakeDir((tmp / "f").c_str()), 0);
    struct stat st;
    ASSERT_NE(SetFileMode((tmp / "f").c_str(), 0600), 0);
    stat((tmp / "f").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Mode 0 selects 0644 here; it does not take all permissions away.
    ASSERT_NE(SetFileMode((tmp / "f").c_str(), 0), 0);
    stat((tmp / "f").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(SetFileMode((tmp / "none").c_str(), 0), 0);
}

TEST(DirectoryTest, FindPathNoCaseResolvesEachComponent)
{
    TempDir tmp;
    std::filesystem::create_directories(tmp / "Tex/Wood");
    WriteAll(tmp / "Tex/Wood/Oak.JPG", "x");
    char out[kPathMax];
    // Case differs in each component and the separators are backslashes; the result has the
    // spelling on disk.
    ASSERT_NE(FindPathNoCase(tmp.str().c_str(), "tex\\WOOD\\oak.jpg", out), nullptr);
    EXPECT_EQ(std::string(out), tmp / "Tex/Wood/Oak.JPG");
    EXPECT_EQ(FindPathNoCase(tmp.str().c_str(), "tex/pine.jpg", out), nullptr);
}

TEST(DirectoryTest, RotateBackupAndChangeDir)
{
    TempDir tmp;
    WriteAll(tmp / "Zandrova.bak", "oldest");
    WriteAll(tmp / "one", "1");
    WriteAll(tmp / "two", "2");
    // The contents move one place: "2" replaces "oldest" in the backup and "1" takes the name two.
    // The file two has to be moved away first, or "2" would be lost.
    EXPECT_EQ(RotateBackup(tmp.str().c_str(), "one", "two"), 1);
    EXPECT_EQ(ReadAll(tmp / "Zandrova.bak"), "2");
    EXPECT_EQ(ReadAll(tmp / "two"), "1");
    EXPECT_FALSE(std::filesystem::exists(tmp / "one"));
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder goes and other tests run.
    auto cwd = std::filesystem::current_path();
    EXPECT_EQ(ChangeDir(tmp.str().c_str()), 1);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(tmp.str()));
    std::filesystem::current_path(cwd);
    EXPECT_EQ(ChangeDir((tmp / "none").c_str()), 0);
}

} // namespace
