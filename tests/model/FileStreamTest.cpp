/*
 * Exercises buffered file streams on real files in a temporary folder. A writing stream fills a
 * temporary file beside its target, and only a successful close puts it in the target's place, so
 * the tests look at the folder and the old contents as well as at return values. Disk failures are
 * simulated by a byte budget and a failing close, both global switches that the fixture turns off
 * afterwards. The number of open streams must also return to its starting value, so each test has
 * to close or abandon what it opens.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/FileStream.h"
#include "tests/model/TempDir.h"

using namespace model;
using namespace testing_files;

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetWriteFailAfter(-1);
        SetCloseFails(false);
        EXPECT_EQ(OpenStreamCount(), openBefore);
    }
    // Size of the temporary file a writing stream fills beside its target.
    int64_t TempSize(const std::string& target)
    {
        // The temporary's name starts with the target's file name and ".tmp"; whatever follows is
        // ignored. The result is -1 when there is no such file, which differs from 0 for one that
        // is still empty.
        std::string prefix = std::filesystem::path(target).filename().string() + ".tmp";
        for (auto& e : std::filesystem::directory_iterator(dir.str()))
            if (e.path().filename().string().rfind(prefix, 0) == 0)
                return static_cast<int64_t>(e.file_size());
        return -1;
    }
    TempDir dir;
    // Taken when the fixture is built, so the check in TearDown is relative and does not depend on
    // streams opened elsewhere.
    int openBefore = OpenStreamCount();
};

// The bytes step by 7 modulo 256, so seed 1 gives 1, 8, 15 and so on. The sequence repeats after
// 256 bytes, and different seeds make neighbouring pieces distinguishable.
std::string Pattern(size_t n, int seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + seed) & 0xff);
    return s;
}

TEST_F(FileStreamTest, ModesPackTwoCharacters)
{
    // The first character sits in the low byte: 'r' is 0x72 and 'b' is 0x62, which gives 0x6272.
    EXPECT_EQ(kModeReadBinary, 0x6272);
    EXPECT_EQ(kModeReadText, 0x7472);
    EXPECT_EQ(kModeWriteBinary, 0x6277);
    EXPECT_EQ(kModeWriteText, 0x7477);
    // Unsupported modes must be refused before anything is created on disk.
    EXPECT_EQ(FileOpen((dir / "x").c_str(), PackMode("ab")), nullptr);
    EXPECT_EQ(FileOpen((dir / "x").c_str(), PackMode("wr")), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST_F(FileStreamTest, SmallPieceIsWrittenWhenABigOneArrivesAndTheBigOneDirectly)
{
    const std::string path = dir / "out.bin";
    const std::string a = Pattern(10, 1), b = Pattern(70000, 2);
    FileStream* s = FileOpen(path.c_str(), kModeWriteBinary);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(OpenStreamCount(), openBefore + 1);
    EXPECT_EQ(FileWrite(s, a.data(), 10), 10);
    EXPECT_EQ(TempSize(path), 0);  // still buffered
    EXPECT_FALSE(std::filesystem::exists(path));
    // The ten waiting bytes have to go out before the large piece, or the file would have them in
    // the wrong order. 70010 bytes on disk right after this call show that both have left the
    // buffer.
    EXPECT_EQ(FileWrite(s, b.data(), 70000), 70000);
    EXPECT_EQ(TempSize(path), 70010);  // nothing left in the buffer
    EXPECT_EQ(FileClose(s), 1);
    EXPECT_EQ(ReadAll(path), a + b);
    EXPECT_EQ(EntryCount(dir.str()), 1);  // the temporary is gone
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The group and other write bits are masked out on both sides, so the check also holds under a
    // umask that leaves group write on.
    EXPECT_EQ(st.st_mode & 0777 & ~0022u, 0644u & ~0022u);
}

TEST_F(FileStreamTest, SizeOfAWritingStreamCountsBufferedBytesAndKeepsThePosition)
{
    FileStream* s = FileOpen((dir / "f").c_str(), kModeWriteText);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(FileWrite(s, "0123456789", 10), 10);
    EXPECT_EQ(FileSize(s), 10);
    // A seek by zero from the current position only reports it. The 10 shows that FileSize put the
    // position back.
    EXPECT_EQ(FileSeek(s, 0, 1), 10);
    EXPECT_EQ(FileSeek(s, 2, 0), 10);  // position before the seek
    EXPECT_EQ(FileWrite(s, "ab", 2), 2);
    EXPECT_EQ(FileSeek(s, 0, 7), -1);  // no such origin
    EXPECT_EQ(FileClose(s), 1);
    // The two bytes written at offset 2 replace "23" and leave the length at ten.
    EXPECT_EQ(ReadAll(dir / "f"), "01ab456789");
}

TEST_F(FileStreamTest, ReadStreamReadsWholeFileAndReportsItsSize)
{
    const std::string data = Pattern(200000, 3);
    WriteAll(dir / "in", data);
    FileStream* s = FileOpen((dir / "in").c_str(), kModeReadBinary);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FileSize(s), 200000);
    std::string got(300000, '\0');
    // Asking for more than the file holds is not an error; the count tells how much arrived.
    EXPECT_EQ(FileRead(s, got.data(), 300000), 200000);
    got.resize(200000);
    EXPECT_EQ(got, data);
    // The result is the old position, here the end of the file, and not the new offset 5.
    EXPECT_EQ(FileSeek(s, 5, 0), 200000);
    char c;
    EXPECT_EQ(FileRead(s, &c, 1), 1);
    EXPECT_EQ(c, data[5]);
    // A reading stream takes no bytes, and the refused write does not make the close fail.
    EXPECT_EQ(FileWrite(s, "x", 1), 0);
    EXPECT_EQ(FileClose(s), 1);
}

// Reads of 16 MiB and more come in pieces on several threads: the same bytes,
// the count of what the file still holds, and the position after them.
TEST_F(FileStreamTest, LargeReadsGiveTheBytesAndPositionOfOneRead)
{
    // The odd remainder keeps the length from dividing evenly into pieces, and reading three bytes
    // first makes the large read start at an unaligned offset.
    const size_t n = (37u << 20) + 12345;
    const std::string data = Pattern(n, 11);
    WriteAll(dir / "big", data);
    FileStream* s = FileOpen((dir / "big").c_str(), kModeReadBinary);
    ASSERT_NE(s, nullptr);
    char head[3];
    ASSERT_EQ(FileRead(s, head, 3), 3);
    // The buffer is 5 MiB larger than the file, so the read has to stop at the end and count only
    // the n - 3 bytes that remain.
    std::string got(n + (5u << 20), '\0');
    EXPECT_EQ(FileRead(s, got.data(), static_cast<int64_t>(got.size())), static_cast<int64_t>(n - 3));
    got.resize(n - 3);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge strings on a mismatch.
    EXPECT_TRUE(got == data.substr(3)) << "the bytes after the first three";
    char c;
    EXPECT_EQ(FileRead(s, &c, 1), 0) << "at the end";
    EXPECT_EQ(FileSeek(s, 0, 0), static_cast<int64_t>(n));
    // 20 MiB is still a large read but ends well inside the file, so the next single byte reveals
    // whether the position was moved correctly.
    std::string again(20u << 20, '\0');
    EXPECT_EQ(FileRead(s, again.data(), static_cast<int64_t>(again.size())), static_cast<int64_t>(again.size()));
    EXPECT_TRUE(again == data.substr(0, again.size()));
    ASSERT_EQ(FileRead(s, &c, 1), 1);
    EXPECT_EQ(c, data[again.size()]) << "the position follows the read";
    EXPECT_EQ(FileClose(s), 1);
}

TEST_F(FileStreamTest, OpenFailures)
{
    WriteAll(dir / "plain", "x");
    std::filesystem::create_directory(dir / "sub");
    EXPECT_EQ(FileOpen((dir / "missing").c_str(), kModeReadBinary), nullptr);
    // POSIX lets a directory be opened for reading, so a plain open would not be enough to reject
    // it.
    EXPECT_EQ(FileOpen((dir / "sub").c_str(), kModeReadBinary), nullptr);
    // A parent that is a regular file cannot hold the new file (also as root).
    EXPECT_EQ(FileOpen((dir / "plain/new").c_str(), kModeWriteBinary), nullptr);
    EXPECT_EQ(FileOpen((dir / "nodir/new").c_str(), kModeWriteBinary), nullptr);
    EXPECT_EQ(FileOpen((dir / "sub").c_str(), kModeWriteBinary), nullptr);
    EXPECT_EQ(FileOpen("", kModeReadBinary), nullptr);
    EXPECT_EQ(ReadAll(dir / "plain"), "x");
}

// Every kind of write failure is reported and leaves the old file as it was.
struct Failure {
    // Becomes the suffix of the test's name, so it may contain only letters and digits.
    const char* name;
    int64_t budget;     // bytes the disk accepts, -1 unlimited
    bool closeFails;
    int64_t writeSize;  // one write of this many bytes
    // What FileWrite itself returns. It can equal writeSize even in a failing case, because
    // buffered bytes meet the disk only at the close.
    int64_t expectWrite;
};

class FileStreamFailure : public FileStreamTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FileStreamFailure, OldFileSurvives)
{
    const Failure& f = GetParam();
    const std::string path = dir / "keep";
    WriteAll(path, "old contents");
    FileStream* s = FileOpen(path.c_str(), kModeWriteBinary);
    ASSERT_NE(s, nullptr);
    // Set only after the open, so the old file is in place and the stream exists before anything
    // can fail.
    SetWriteFailAfter(f.budget);
    SetCloseFails(f.closeFails);
    const std::string data = Pattern(static_cast<size_t>(f.writeSize), 4);
    EXPECT_EQ(FileWrite(s, data.data(), f.writeSize), f.expectWrite);
    EXPECT_EQ(FileClose(s), 0);
    EXPECT_EQ(ReadAll(path), "old contents");
    EXPECT_EQ(EntryCount(dir.str()), 1);
}

// FinalFlush: 100 bytes fit the buffer, so the write reports 100 and the close runs into the
// 50-byte budget. DirectWrite: 100000 bytes bypass the buffer and 1000 get through. NothingFits:
// the first byte is already refused. Close: the bytes are accepted, but closing fails.
INSTANTIATE_TEST_SUITE_P(Cases, FileStreamFailure,
                         ::testing::Values(Failure{"FinalFlush", 50, false, 100, 100},
                                           Failure{"DirectWrite", 1000, false, 100000, 1000},
                                           Failure{"NothingFits", 0, false, 70000, 0},
                                           Failure{"Close", -1, true, 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStreamTest, FailedFlushBeforeSeekDoesNotMoveAndKeepsTheRest)
{
    FileStream* s = FileOpen((dir / "f").c_str(), kModeWriteBinary);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(FileWrite(s, "0123456789", 10), 10);
    // Four of the ten buffered bytes reach the disk, then the budget is used up. The seek must
    // fail without moving, since the other six still belong at the old position.
    SetWriteFailAfter(4);
    EXPECT_EQ(FileSeek(s, 0, 0), -1);
    EXPECT_EQ(FileFlush(s), 0);
    SetWriteFailAfter(-1);
    EXPECT_EQ(FileFlush(s), 1);  // the unwritten six bytes were kept
    EXPECT_EQ(FileSeek(s, 0, 1), 10);
    EXPECT_EQ(FileClose(s), 0);  // an earlier failure still forbids replacing the file
    EXPECT_FALSE(std::filesystem::exists(dir / "f"));
}

TEST_F(FileStreamTest, BufferFollowsTheRequestedSize)
{
    FileStream* s = FileOpen((dir / "f").c_str(), kModeWriteBinary);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(FileWrite(s, "abc", 3), 3);
    // 32 bytes of the requested size are not usable: 40 leaves 8, and 32 leaves nothing, which
    // gives the result 0 further down.
    EXPECT_NE(SetFileBuffer(s, 40), 0);  // flushes, then 8 usable bytes
    EXPECT_EQ(FileWrite(s, "12345678", 8), 8);
    EXPECT_EQ(FileWrite(s, "9", 1), 1);  // the full buffer goes out first
    EXPECT_EQ(SetFileBuffer(s, 32), 0);  // no buffer: writes go straight out
    EXPECT_EQ(FileWrite(s, "xy", 2), 2);
    EXPECT_EQ(FileClose(s), 1);
    EXPECT_EQ(ReadAll(dir / "f"), "abc123456789xy");
}

TEST_F(FileStreamTest, WritingThroughASymbolicLinkKeepsTheLink)
{
    WriteAll(dir / "real", "old");
    // Renaming the temporary over the link would turn the link into a regular file, so the
    // replacement must happen at its target.
    std::filesystem::create_symlink(dir / "real", dir / "link");
    FileStream* s = FileOpen((dir / "link").c_str(), kModeWriteBinary);
    ASSERT_NE(s, nullptr);
    FileWrite(s, "new", 3);
    EXPECT_EQ(FileClose(s), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(ReadAll(dir / "real"), "new");
}

TEST_F(FileStreamTest, AbandonKeepsTheOldFile)
{
    WriteAll(dir / "f", "old");
    FileStream* s = FileOpen((dir / "f").c_str(), kModeWriteBinary);
    ASSERT_NE(s, nullptr);
    FileWrite(s, "new", 3);
    // Ends the stream like a close, so s must not be used afterwards, but discards the temporary
    // instead of moving it into place.
    FileAbandon(s);
    EXPECT_EQ(ReadAll(dir / "f"), "old");
    EXPECT_EQ(EntryCount(dir.str()), 1);
}

TEST_F(FileStreamTest, BackslashPathsOpen)
{
    WriteAll(dir / "w.txt", "hello");
    // Builds a path such as "C:\tmp\x\w.txt" from the real one. Opening it works only if the drive
    // is dropped and the backslashes become slashes.
    std::string windows = "C:" + dir.str() + "\\w.txt";
    for (char& c : windows)
        if (c == '/')
            c = '\\';
    FileStream* s = FileOpen(windows.c_str(), kModeReadText);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FileSize(s), 5);
    EXPECT_EQ(FileClose(s), 1);
}

} // namespace
