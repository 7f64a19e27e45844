// The questions of New, Open and Exit, and saves that fail.
#include "ShellFixture.h"

namespace {

using edittest::ShellTest;
using testing_files::ReadAll;

constexpr int kNoAnswer = 0;

int32_t Command(int32_t command) { return edit::MainCommand(edit::shell.applicationWindow, command, edit::kSceneEditorCommand); }

// Each command on a changed and an unchanged world, the question answered
// Yes, No or Cancel: what it returns, whether it asked, whether the old world
// was saved and whether it is still the world.
TEST_F(ShellTest, NewOpenExitQuestions)
{
    const struct {
        int32_t command;
        int changed;
        int answer;  // kNoAnswer: no question expected
        int32_t result;
        bool saved;
        bool kept;  // the old world still there
    } rows[] = {
        {edit::kCmdExit, 0, kNoAnswer, edit::kCmdExit, false, true},
        {edit::kCmdExit, 1, win::IDYES, edit::kCmdExit, true, true},
        {edit::kCmdExit, 1, win::IDNO, edit::kCmdExit, false, true},
        {edit::kCmdExit, 1, win::IDCANCEL, 0, false, true},
        {edit::kCmdNew, 0, kNoAnswer, edit::kCmdNew, false, false},
        {edit::kCmdNew, 1, win::IDYES, edit::kCmdNew, true, false},
        {edit::kCmdNew, 1, win::IDNO, edit::kCmdNew, false, false},
        {edit::kCmdNew, 1, win::IDCANCEL, 0, false, true},
        {edit::kCmdOpen, 0, kNoAnswer, edit::kCmdOpen, false, false},
        {edit::kCmdOpen, 1, win::IDYES, edit::kCmdOpen, true, false},
        {edit::kCmdOpen, 1, win::IDNO, edit::kCmdOpen, false, false},
        {edit::kCmdOpen, 1, win::IDCANCEL, 0, false, true},
    };
    // The file Open opens: a world whose object has another name.
    ASSERT_NE(edit::NewWorld(), nullptr);
    std::strcpy(static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get())->name, "Other");
    ASSERT_EQ(edit::SaveWorld(ProjectPath("Other").c_str()), 1);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "command " << row.command << " changed " << row.changed << " answer "
                                        << row.answer);
        ResetAnswers();
        std::strcpy(model::programOptions.data, (dir / "Data").c_str());
        std::strcpy(model::programOptions.defaultName, "Garden");
        std::filesystem::remove(ProjectPath());
        ASSERT_NE(edit::NewWorld(), nullptr);
        model::ObjectNode* old = static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get());
        std::strcpy(old->name, "Changed");
        edit::shell.unchanged = row.changed ? 0 : 1;
        if (row.answer != kNoAnswer)
            platform::QueueMessageBoxAnswer(row.answer);
        if (row.command == edit::kCmdNew)
            kernel::QueueFileDialogAnswer(ProjectPath("Fresh").c_str());
        if (row.command == edit::kCmdOpen)
            kernel::QueueFileDialogAnswer(ProjectPath("Other").c_str());
        EXPECT_EQ(Command(row.command), row.result);
        EXPECT_EQ(platform::MessageBoxesShown().size(), row.answer == kNoAnswer ? 0u : 1u);
        if (row.answer != kNoAnswer) {
            const char* question = row.command == edit::kCmdExit  ? "before exiting?"
                                   : row.command == edit::kCmdNew ? "before a new project is loaded?"
                                                                  : "before a new file is loaded?";
            EXPECT_EQ(platform::MessageBoxesShown()[0].text,
                      std::string("Should the file 'Garden' be saved\n") + question);
        }
        EXPECT_EQ(std::filesystem::exists(ProjectPath()), row.saved);
        auto* now = static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get());
        EXPECT_EQ(std::string(now->name) == "Changed", row.kept);
        if (row.result == edit::kCmdNew) {
            // The new project is written at once under the chosen name.
            EXPECT_STREQ(edit::ProjectName(), "Fresh");
            EXPECT_TRUE(std::filesystem::exists(ProjectPath("Fresh")));
            EXPECT_EQ(edit::shell.unchanged, 1);
            std::filesystem::remove(ProjectPath("Fresh"));
        }
        if (row.result == edit::kCmdOpen) {
            EXPECT_STREQ(now->name, "Other");
            EXPECT_STREQ(edit::ProjectName(), "Other");
            EXPECT_EQ(edit::shell.unchanged, 1);
        }
    }
}

// Yes to the question, then the save fails: the command stops, the world stays
// and the old project file is as it was.
TEST_F(ShellTest, FailedSaveStopsTheCommandAndKeepsTheOldFile)
{
    ASSERT_EQ(edit::SaveWorld(ProjectPath().c_str()), 1);
    const std::string old = ReadAll(ProjectPath());
    for (int32_t command : {edit::kCmdExit, edit::kCmdNew, edit::kCmdOpen}) {
        SCOPED_TRACE(command);
        ResetAnswers();
        auto* object = static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get());
        std::strcpy(object->name, "Changed");
        edit::shell.unchanged = 0;
        platform::QueueMessageBoxAnswer(win::IDYES);
        platform::QueueMessageBoxAnswer(win::IDOK);  // the write error
        if (command == edit::kCmdNew)
            kernel::QueueFileDialogAnswer(ProjectPath("Fresh").c_str());
        model::SetWriteFailAfter(100);
        EXPECT_EQ(Command(command), 0);
        model::SetWriteFailAfter(-1);
        ASSERT_EQ(platform::MessageBoxesShown().size(), 2u);
        EXPECT_EQ(platform::MessageBoxesShown()[1].text, "The file could not\nbe completely written!");
        EXPECT_EQ(ReadAll(ProjectPath()), old);
        EXPECT_EQ(edit::shell.world->objects.first.get(), object);
        EXPECT_EQ(edit::shell.unchanged, 0);
        EXPECT_FALSE(std::filesystem::exists(ProjectPath("Fresh")));
        EXPECT_EQ(kernel::FileDialogsShown().size(), command == edit::kCmdNew ? 1u : 0u);
    }
}

TEST_F(ShellTest, EditorRadios)
{
    edit::RegisterEditor(edit::kCameraEditorCommand, nullptr);
    EXPECT_EQ(Command(edit::kSceneEditorCommand), 0);
    EXPECT_EQ(Command(edit::kCameraEditorCommand), 0);  // not there
    EXPECT_EQ(kernel::BeepCount(), 2);
    edit::RegisterEditor(edit::kCameraEditorCommand, [] { return edit::kCmdExit; });
    EXPECT_EQ(Command(edit::kCameraEditorCommand), edit::kCameraEditorCommand);
    // The switch runs an editor until it asks for one that is not there.
    static int cameraRuns;
    cameraRuns = 0;
    edit::RegisterEditor(edit::kCameraEditorCommand, [] {
        ++cameraRuns;
        return cameraRuns == 1 ? edit::kCmdOpen : edit::kSceneEditorCommand;
    });
    EXPECT_EQ(edit::RunEditors(edit::shell.applicationWindow, edit::kCameraEditorCommand), edit::kCmdExit);
    EXPECT_EQ(cameraRuns, 2);  // Open runs the same editor again
    edit::RegisterEditor(edit::kCameraEditorCommand, nullptr);
    // The radios that end the program ask as Exit does.
    edit::shell.unchanged = 0;
    platform::QueueMessageBoxAnswer(win::IDCANCEL);
    EXPECT_EQ(Command(0x190320), 0);
    platform::QueueMessageBoxAnswer(win::IDNO);
    EXPECT_EQ(Command(0x190321), edit::kCmdExit);
    EXPECT_EQ(platform::MessageBoxesShown().size(), 2u);
}

} // namespace
