/*
 * Checks how FileRequest turns a folder, a name and the current filter into a dialog, and how it
 * hands the choice back through the caller's buffers. No real dialog appears: a test queues its
 * answers first, each request takes the next one, and the parameters the dialog received are read
 * back from a record. The filter and the queue are state shared between tests, so the fixture
 * resets both on either side of a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/FileRequest.h"
#include "platform/kernel/CommonDialogs.h"

using namespace model;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const FileFilter kWorldFilter[] = {{"*.zwd", "Scene (*.zwd)"}, {"*.*", "All Files (*.*)"}};

class FileRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel::ResetFileDialogs();
        ResetFileFilter();
    }
    void TearDown() override
    {
        // Queued answers and dialogs must match one to one: a dialog without an answer or an
        // answer left over fails the test here.
        EXPECT_EQ(kernel::UnansweredFileDialogs(), 0);
        EXPECT_EQ(kernel::PendingFileDialogAnswers(), 0u);
        kernel::ResetFileDialogs();
        ResetFileFilter();
    }
};

TEST_F(FileRequestTest, OpensTheDialogWithTheFilterAndSplitsTheChoiceBack)
{
    char dir[kPathMax] = "C:\\Zandrova\\Data";
    char name[kPathMax] = "*.zwd";
    // The size is passed in bytes, not as a number of entries.
    SetFileFilter(kWorldFilter, sizeof kWorldFilter);
    kernel::QueueFileDialogAnswer("/home/u/Data/Intro.zwd");
    const char* path = FileRequest(nullptr, "Open", dir, name, 1, 0);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/home/u/Data/Intro.zwd");
    EXPECT_STREQ(dir, "/home/u/Data");
    EXPECT_STREQ(name, "Intro.zwd");
    const auto& shown = kernel::FileDialogsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_EQ(shown[0].title, "Open");
    // The drive letter is dropped and backslashes become slashes: "C:\Zandrova\Data" reaches the
    // dialog as "/Zandrova/Data".
    EXPECT_EQ(shown[0].initialDir, "/Zandrova/Data");
    EXPECT_EQ(shown[0].file, "/Zandrova/Data/*.zwd");
    EXPECT_EQ(shown[0].fileTitle, "*.zwd");
    // The dialog's pairs hold the description first, the reverse of the order in kWorldFilter.
    EXPECT_EQ(shown[0].filter, (Pairs{{"Scene (*.zwd)", "*.zwd"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(shown[0].filterIndex, 1u);
    EXPECT_EQ(shown[0].flags, win::OFN_OVERWRITEPROMPT | win::OFN_HIDEREADONLY | win::OFN_NOCHANGEDIR);
}

TEST_F(FileRequestTest, WithoutSplitTheCallersBuffersStayAndTheFilterStaysSet)
{
    char dir[kPathMax] = "/d";
    char name[kPathMax] = "x.zwd";
    SetFileFilter(kWorldFilter, sizeof kWorldFilter);
    kernel::QueueFileDialogAnswer("/e/y.zwd");
    kernel::QueueFileDialogAnswer("/e/z.zwd");
    // The 0 leaves dir and name untouched, so the choice comes back only as the return value; the
    // 1 asks for a save dialog.
    EXPECT_STREQ(FileRequest(nullptr, "Save", dir, name, 0, 1), "/e/y.zwd");
    EXPECT_STREQ(dir, "/d");
    EXPECT_STREQ(name, "x.zwd");
    EXPECT_STREQ(FileRequest(nullptr, "Save", dir, name, 0, 1), "/e/z.zwd");
    const auto& shown = kernel::FileDialogsShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].save);
    EXPECT_EQ(shown[1].filter.size(), 2u);
}

TEST_F(FileRequestTest, CancelReturnsNullAndTheNextRequestShowsAllFiles)
{
    char dir[kPathMax] = "/d";
    char name[kPathMax] = "x.zwd";
    SetFileFilter(kWorldFilter, sizeof kWorldFilter);
    kernel::QueueFileDialogAnswer(nullptr);
    kernel::QueueFileDialogAnswer("/d/x.zwd");
    EXPECT_EQ(FileRequest(nullptr, "Open", dir, name, 1, 0), nullptr);
    EXPECT_STREQ(name, "x.zwd");
    EXPECT_NE(FileRequest(nullptr, "Open", dir, name, 1, 0), nullptr);
    const auto& shown = kernel::FileDialogsShown();
    ASSERT_EQ(shown.size(), 2u);
    // The cancelled request dropped the filter, so this one falls back to the bare "*.*" pair.
    EXPECT_EQ(shown[1].filter, (Pairs{{"*.*", "*.*"}}));
}

TEST_F(FileRequestTest, OverlongNamesStayBounded)
{
    std::string longName(3 * kPathMax, 'n');
    char dir[kPathMax] = "/d";
    char name[8] = "short";
    kernel::QueueFileDialogAnswer("/a-folder/a-long-file-name.zwd");
    EXPECT_NE(FileRequest(nullptr, "Open", dir, longName.data(), 0, 0), nullptr);
    EXPECT_EQ(kernel::FileDialogsShown()[0].fileTitle, "");
    kernel::QueueFileDialogAnswer("/a-folder/a-long-file-name.zwd");
    // The chosen name needs 21 bytes with its terminator and the buffer has 8. It comes back
    // empty, not cut short.
    EXPECT_NE(FileRequest(nullptr, "Open", dir, name, 1, 0, sizeof dir, sizeof name), nullptr);
    EXPECT_STREQ(name, "");  // did not fit its buffer
}

} // namespace
