// The file requesters over the queued answers of the file dialogs.
#include <cstring>

#include "DiagFixture.h"
#include "ZandDiag/Requesters.h"
#include "platform/kernel/CommonDialogs.h"

namespace {

using diagtest::DiagTest;

class RequesterTest : public DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        kernel::ResetFileDialogs();
    }
    void TearDown() override
    {
        kernel::ResetFileDialogs();
        DiagTest::TearDown();
    }
};

TEST_F(RequesterTest, LoadAndSaveOpenTheirDialogsAndSplitTheChoice)
{
    diag::DisplayInfo* app = diag::HDisplay(0, 0, nullptr);
    ASSERT_NE(app, nullptr);
    char directory[model::kPathMax] = "/tmp/scenes";
    char name[model::kPathMax] = "old.zwd";
    kernel::QueueFileDialogAnswer("/tmp/other/new.zwd");
    const char* path = diag::LoadRequester(app, "Load Scene", directory, name, 1);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/tmp/other/new.zwd");
    EXPECT_STREQ(name, "new.zwd");
    EXPECT_EQ(std::string(directory).rfind("/tmp/other", 0), 0u) << directory;

    kernel::QueueFileDialogAnswer(nullptr);
    std::strcpy(name, "keep.zwd");
    EXPECT_EQ(diag::SaveRequester(app, "Save Scene", directory, name, 1), nullptr);
    EXPECT_STREQ(name, "keep.zwd");

    const auto& shown = kernel::FileDialogsShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_EQ(shown[0].title, "Load Scene");
    EXPECT_EQ(shown[0].fileTitle, "old.zwd");
    EXPECT_TRUE(shown[1].save);
    EXPECT_EQ(shown[1].title, "Save Scene");
    diag::CloseHDisplay(app);
}

} // namespace
