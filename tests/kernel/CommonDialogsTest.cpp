/*
 * Drives the file dialogs without a window: a call takes the next queued answer, else asks the
 * handler, and with neither counts as cancelled. The queue, the handler and the record of dialogs
 * shown are shared by the process, so the fixture resets them before and after each test. The
 * tests then look at the return value, at the caller's buffers and at that record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/CommonDialogs.h"

namespace {

class CommonDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel::ResetFileDialogs();
        kernel::SetFileDialogHandler({});
        std::strcpy(file, "*.zwd");
        std::strcpy(title, "*.zwd");
        // The filter is a run of name and pattern strings ended by an empty one; the literal's own
        // terminator supplies the second zero at the end.
        ofn = {sizeof ofn, nullptr, "Scene (*.zwd)\0*.zwd\0All Files (*.*)\0*.*\0", 1, file, sizeof file,
               title, sizeof title, "/data", "Open", win::OFN_HIDEREADONLY, ""};
    }
    void TearDown() override
    {
        kernel::ResetFileDialogs();
        kernel::SetFileDialogHandler({});
    }
    char file[64];
    char title[16];
    win::OPENFILENAMEA ofn;
};

TEST_F(CommonDialogsTest, QueuedAnswersAreTakenInOrderAndDialogsRecorded)
{
    kernel::QueueFileDialogAnswer("/data/scenes/a.zwd");
    kernel::QueueFileDialogAnswer(nullptr);
    EXPECT_EQ(kernel::PendingFileDialogAnswers(), 2u);
    ASSERT_NE(win::GetOpenFileNameA(&ofn), 0);
    EXPECT_STREQ(file, "/data/scenes/a.zwd");
    EXPECT_STREQ(title, "a.zwd");
    EXPECT_EQ(win::GetSaveFileNameA(&ofn), 0);  // the queued cancel
    EXPECT_EQ(kernel::UnansweredFileDialogs(), 0);
    const auto& shown = kernel::FileDialogsShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_TRUE(shown[1].save);
    EXPECT_EQ(shown[0].title, "Open");
    EXPECT_EQ(shown[0].initialDir, "/data");
    // The record keeps the name as it stood when the dialog opened, although the answer has since
    // overwritten the buffer.
    EXPECT_EQ(shown[0].file, "*.zwd");
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(shown[0].filter, (Pairs{{"Scene (*.zwd)", "*.zwd"}, {"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(shown[0].flags, win::OFN_HIDEREADONLY);
}

TEST_F(CommonDialogsTest, WithoutAnswerOrHandlerTheDialogIsCancelledAndCounted)
{
    EXPECT_EQ(win::GetOpenFileNameA(&ofn), 0);
    EXPECT_EQ(kernel::UnansweredFileDialogs(), 1);
    EXPECT_STREQ(file, "*.zwd");
}

TEST_F(CommonDialogsTest, PathsThatDoNotFitFail)
{
    // 71 characters and the terminator need 72 bytes, and the buffer has 64.
    kernel::QueueFileDialogAnswer(("/" + std::string(70, 'p')).c_str());
    EXPECT_EQ(win::GetOpenFileNameA(&ofn), 0);
    kernel::QueueFileDialogAnswer("/d/a-name-longer-than-16.zwd");  // fits the path, not the title
    EXPECT_EQ(win::GetOpenFileNameA(&ofn), 0);
}

TEST_F(CommonDialogsTest, HandlerAnswersWhenTheQueueIsEmpty)
{
    int calls = 0;
    // The handler refers to a local of this test, so it must not outlive it; TearDown replaces it.
    kernel::SetFileDialogHandler([&](const win::OPENFILENAMEA& o, bool save, std::string& path) {
        ++calls;
        path = std::string(o.lpstrInitialDir) + (save ? "/saved.zwd" : "/opened.zwd");
        return true;
    });
    kernel::QueueFileDialogAnswer("/q/first.zwd");
    ASSERT_NE(win::GetOpenFileNameA(&ofn), 0);
    EXPECT_STREQ(file, "/q/first.zwd");
    EXPECT_EQ(calls, 0);
    ASSERT_NE(win::GetSaveFileNameA(&ofn), 0);
    EXPECT_STREQ(file, "/data/saved.zwd");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(kernel::UnansweredFileDialogs(), 0);
}

} // namespace
