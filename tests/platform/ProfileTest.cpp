// Profile files, module path, the arena behind GlobalAlloc, directory scans and
// the Direct3D probe.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "Damaged.h"
#include "platform/Direct3DRM.h"
#include "platform/kernel/FindFile.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Profile.h"

using namespace win;

namespace {

// Tests the kernel-style services against real files in temporary folders. The fixture points
// XDG_CONFIG_HOME at a new folder for each test, so the profile calls write there, and Read
// returns the raw file for comparison with what the calls report. KernelServices runs without the
// fixture and makes its own folder for the directory scans. The last test reads damaged files,
// then writes to them and reads the value back.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/ombrix-profile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        unsetenv("XDG_CONFIG_HOME");
    }
    // A missing file and an empty one both give an empty string.
    std::string Read(const char* name)
    {
        std::ifstream in(dir_ + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

} // namespace

TEST_F(ProfileTest, ValuesRoundTripThroughTheConfigFolder)
{
    char buf[64];
    EXPECT_EQ(GetPrivateProfileStringA("OPTIONS", "default", "  none  ", buf, sizeof buf, "ombrix.ini"), 4u);
    EXPECT_STREQ(buf, "none");  // the default without its blanks; no file yet
    ASSERT_TRUE(WritePrivateProfileStringA("OPTIONS", "default", "/home/u/zw", "ombrix.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("OPTIONS", "output", "log.txt", "ombrix.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("Other", "n", "42", "ombrix.ini"));
    // Replaces the value in the existing entry; the file keeps the spelling of the first write, as
    // the full text below shows.
    ASSERT_TRUE(WritePrivateProfileStringA("options", "DEFAULT", "/data", "ombrix.ini"));  // names without case
    EXPECT_EQ(GetPrivateProfileStringA("Options", "Default", "", buf, sizeof buf, "ombrix.ini"), 5u);
    EXPECT_STREQ(buf, "/data");
    EXPECT_EQ(GetPrivateProfileIntA("Other", "n", 0, "ombrix.ini"), 42);
    EXPECT_EQ(GetPrivateProfileIntA("Other", "missing", 7, "ombrix.ini"), 7);
    EXPECT_EQ(Read("ombrix.ini"), "[OPTIONS]\ndefault=/data\noutput=log.txt\n[Other]\nn=42\n");
    // Cut to the buffer, always terminated.
    char small[4];
    // The buffer of 4 holds three characters of "log.txt" and the terminator; the count leaves the
    // terminator out.
    EXPECT_EQ(GetPrivateProfileStringA("OPTIONS", "output", "", small, sizeof small, "ombrix.ini"), 3u);
    EXPECT_STREQ(small, "log");
    // Lists of sections and keys.
    char list[64];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, "ombrix.ini");
    // Each name counts with its own null, but the extra null that ends the list does not: 8 for
    // OPTIONS and 6 for Other make 14. The length is given explicitly because the text holds
    // nulls.
    EXPECT_EQ(std::string(list, n), std::string("OPTIONS\0Other\0", 14));
    n = GetPrivateProfileStringA("OPTIONS", nullptr, "", list, sizeof list, "ombrix.ini");
    EXPECT_EQ(std::string(list, n), std::string("default\0output\0", 15));
}

TEST_F(ProfileTest, DeletionsLineBreaksAndForeignFiles)
{
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", "v", "x.ini"));
    ASSERT_TRUE(WritePrivateProfileStringA("A", "evil", "a\n[B]\nk=injected", "x.ini"));
    char buf[64];
    GetPrivateProfileStringA("B", "k", "none", buf, sizeof buf, "x.ini");
    EXPECT_STREQ(buf, "none");  // a value cannot start a section
    // A null value deletes the key; a null key, further down, deletes the whole section with
    // whatever it still holds.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "k", nullptr, "x.ini"));
    GetPrivateProfileStringA("A", "k", "gone", buf, sizeof buf, "x.ini");
    EXPECT_STREQ(buf, "gone");
    ASSERT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, "x.ini"));
    EXPECT_EQ(Read("x.ini"), "");
    // A file written elsewhere with CR LF, comments and quotes.
    {
        std::ofstream out(dir_ + "/y.ini", std::ios::binary);
        out << "stray=1\r\n; comment\r\n[S]\r\n  key = \"quoted value\" \r\nbroken line\r\n";
    }
    GetPrivateProfileStringA("S", "key", "", buf, sizeof buf, "y.ini");
    EXPECT_STREQ(buf, "quoted value");
    // The stray key stands before the first section header, so it belongs to no section and the
    // default comes back.
    GetPrivateProfileStringA("S", "stray", "no", buf, sizeof buf, "y.ini");
    EXPECT_STREQ(buf, "no");
}

TEST(KernelServices, ModulePathGlobalMemoryScansAndDirect3D)
{
    char path[4096];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(access(path, X_OK), 0);
    char cut[5];
    // When the path does not fit, the result is the buffer size, 5, not the 4 characters stored
    // before the terminator.
    EXPECT_EQ(GetModuleFileNameA(nullptr, cut, sizeof cut), 5u);
    EXPECT_EQ(std::strlen(cut), 4u);

    auto* block = static_cast<uint8_t*>(GlobalAlloc(GPTR, 1000));
    ASSERT_NE(block, nullptr);
    // GPTR asks for zeroed memory; the last of the 1000 bytes is checked.
    EXPECT_EQ(block[999], 0);
    int local = 0;
    // GlobalFree returns null on success and hands the pointer back when it refuses it.
    EXPECT_EQ(GlobalFree(&local), &local);  // not an arena block
    EXPECT_EQ(GlobalFree(block), nullptr);

    char tmpl[] = "/tmp/ombrix-scan-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string d = tmpl;
    std::ofstream(d + "/a.zwd") << "x";
    std::ofstream(d + "/B.TXT") << "yy";
    mkdir((d + "/sub").c_str(), 0755);
    WIN32_FIND_DATAA fd;
    std::set<std::string> names;
    // Covers a backslash as separator, and "*.*" matching names without a dot such as "sub".
    HANDLE h = FindFirstFileA((d + "\\*.*").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // FindFirstFileA has already filled in the first entry, so it is used before asking for the
    // next. A set is compared because the scan order is not fixed.
    do {
        names.insert(fd.cFileName);
        if (std::string(fd.cFileName) == "sub") {
            EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
        }
        if (std::string(fd.cFileName) == "B.TXT") {
            EXPECT_EQ(fd.nFileSizeLow, 2u);
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "a.zwd", "B.TXT", "sub"}));
    // The lower-case pattern has to find B.TXT, and nothing else matches it.
    h = FindFirstFileA((d + "/*.txt").c_str(), &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(fd.cFileName, "B.TXT");
    EXPECT_FALSE(FindNextFileA(h, &fd));
    FindClose(h);
    EXPECT_EQ(FindFirstFileA((d + "/missing/*.*").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::system(("rm -rf '" + d + "'").c_str()), 0);

    IDirect3DRM* rm = nullptr;
    EXPECT_EQ(Direct3DRMCreate(&rm), D3DRM_OK);
    EXPECT_NE(rm, nullptr);
    EXPECT_NE(Direct3DRMCreate(nullptr), D3DRM_OK);
}

TEST_F(ProfileTest, DamagedFilesAreReadWithoutHarmAndRepairedByWrites)
{
    // Mixes line endings and adds an empty section, a header without its closing bracket and a
    // line without a key.
    const std::string sample = "[OPTIONS]\r\ndefault=/home/u/zw\r\noutput = log.txt\n[Empty]\n[x\nkey=v\n=nokey\n";
    std::vector<std::string> inputs = layertest::PrefixesAndMutations(sample, 200, 3, 12345);
    for (const std::string& in : inputs) {
        {
            // The inner block closes the stream, so the data is on disk before the profile call
            // reads it. Opening it also empties the file, which removes the previous round's
            // write.
            std::ofstream out(dir_ + "/d.ini", std::ios::binary);
            out << in;
        }
        char buf[32], list[64];
        GetPrivateProfileStringA("OPTIONS", "default", "dflt", buf, sizeof buf, "d.ini");
        ASSERT_LT(std::strlen(buf), sizeof buf);
        DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, "d.ini");
        // A list ends in two nulls, so at most 62 of the 64 bytes can be counted.
        ASSERT_LE(n, sizeof list - 2);
        ASSERT_EQ(list[n], 0);
        // Whatever the damage, a write must succeed and the next read must find the new value,
        // even when an old entry was cut short.
        ASSERT_TRUE(WritePrivateProfileStringA("OPTIONS", "default", "fixed", "d.ini"));
        GetPrivateProfileStringA("OPTIONS", "default", "", buf, sizeof buf, "d.ini");
        ASSERT_STREQ(buf, "fixed");
    }
}
