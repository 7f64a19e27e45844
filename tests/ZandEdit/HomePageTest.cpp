// Home Page Export: texture copies, the size report and the browser start.
#include <cstdio>
#include <fstream>

#include "ShellFixture.h"
#include "model/Constructors.h"

namespace {

using edittest::ShellTest;
using testing_files::ReadAll;

int writerCalls = 0;
int WriteTestWorld(model::GlobalNode*, const char* path)
{
    ++writerCalls;
    std::ofstream(path) << "#VRML V1.0 ascii\n";
    return 1;
}
int FailWorld(model::GlobalNode*, const char*) { return 0; }

class HomePageTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        model::ProgramOptions& o = model::programOptions;
        std::strcpy(o.textures, (dir / "Textures").c_str());
        std::strcpy(o.pictures, (dir / "Pictures").c_str());
        std::filesystem::create_directories(dir / "Textures/wood");
        std::filesystem::create_directories(dir / "Pictures");
        std::filesystem::create_directories(dir / "Export");
        std::ofstream(dir / "Textures/wood/oak.jpg") << "oak-pixels";
        std::ofstream(dir / "Textures/other.gif") << "GIF89a";
        std::ofstream(dir / "Pictures/oak.jpg") << "a different oak";
        std::ofstream(dir / "Pictures/sky.ppm") << "P6 sky";
        std::ofstream(dir / "Textures/empty.tga");
        std::ofstream(dir / "secret.txt") << "not for the web";
        writerCalls = 0;
        edit::RegisterVrmlWriter(WriteTestWorld);
    }
    void TearDown() override
    {
        edit::RegisterVrmlWriter(nullptr);
        ShellTest::TearDown();
    }
    void AddTexture(const char* name)
    {
        auto* object = static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get());
        auto* shape = static_cast<model::ShapeNode*>(object->shapes.first.get());
        model::TextureMaterial* t = model::AllocTexture(&edit::shell.worldPool);
        model::CopyText(t->pictureName, name, sizeof t->pictureName);
        model::ListAddTail(&shape->materials, t);
    }
};

TEST_F(HomePageTest, CopyTextureTakesOnlyNamesInsideTheDataFolders)
{
    const struct {
        const char* name;
        int result;
        const char* copied;  // file in the export folder afterwards, or null
        const char* content;
    } rows[] = {
        {"wood/oak.jpg", 1, "oak.jpg", "oak-pixels"},
        {"wood\\oak.jpg", 1, "oak.jpg", "oak-pixels"},  // already there from the row above
        {"SKY.ppm", 1, "SKY.ppm", "P6 sky"},              // Pictures, any case
        {"../secret.txt", 0, nullptr, nullptr},
        {(dir / "secret.txt").c_str(), 0, nullptr, nullptr},
        {"C:\\secret.txt", 0, nullptr, nullptr},
        {"empty.tga", 0, nullptr, nullptr},
        {"missing.png", 0, nullptr, nullptr},
    };
    edit::exportCounters = {};
    for (const auto& row : rows) {
        EXPECT_EQ(edit::CopyTexture(row.name), row.result) << row.name;
        if (row.copied) {
            EXPECT_EQ(ReadAll(dir / (std::string("Export/") + row.copied)), row.content) << row.name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Export/secret.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Export/empty.tga"));
    EXPECT_EQ(edit::exportCounters.copiedBytes, 10 + 6);
}

TEST_F(HomePageTest, ExportCopiesReportsSizesAndNamesClashes)
{
    model::programOptions.copyTexture = 0;
    AddTexture("wood/oak.jpg");
    AddTexture("oak.jpg");  // the Pictures one: same file name, another file
    AddTexture("other.gif");
    std::ofstream(dir / "Export/old.txt") << "12345";
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::ExportHomePage(edit::shell.applicationWindow, 0), 1);
    EXPECT_EQ(writerCalls, 1);
    EXPECT_EQ(ReadAll(dir / "Export/oak.jpg"), "oak-pixels");
    EXPECT_EQ(ReadAll(dir / "Export/other.gif"), "GIF89a");
    EXPECT_EQ(kernel::BeepCount(), 1);  // the clash
    EXPECT_NE(ReadAll(dir / "test.out").find("already holds another texture"), std::string::npos);
    const int32_t file = 17, copied = 10 + 6, folder = file + copied + 5;
    EXPECT_EQ(edit::exportCounters.fileSize, file);
    EXPECT_EQ(edit::exportCounters.copiedBytes, copied);
    EXPECT_EQ(edit::exportCounters.folderSize, folder);
    ASSERT_EQ(BoxTexts().size(), 1u);
    char report[256];
    std::snprintf(report, sizeof report,
                  "File Size: %d Bytes\nProject size: %d Bytes\nTotal Directory Size: %d Bytes\n", file,
                  file + copied, folder);
    EXPECT_EQ(BoxTexts()[0], report);
    EXPECT_STREQ(edit::ExportFilePath(), (dir / "Export/Garden.wrl").c_str());

    // Never copying: nothing more is copied and the project is the file.
    model::programOptions.copyTexture = 2;
    std::filesystem::remove(dir / "Export/oak.jpg");
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::ExportHomePage(edit::shell.applicationWindow, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "Export/oak.jpg"));
    EXPECT_EQ(edit::exportCounters.copiedBytes, 0);
}

TEST_F(HomePageTest, BrowserStartsOnlyAfterAnExportWithThePathAsOneArgument)
{
    std::strcpy(model::programOptions.defaultName, "My Garden.zwd");
    std::strcpy(model::programOptions.vrmlBrowser, "true --flag 'a b'");
    model::programOptions.copyTexture = 2;
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::MainCommand(edit::shell.applicationWindow, edit::kCmdInternetBrowser, edit::kSceneEditorCommand), 0);
    const auto& started = kernel::StartedProcesses();
    ASSERT_EQ(started.size(), 1u);
    const std::vector<std::string> argv = {"true", "--flag", "a b", dir / "Export/My Garden.wrl"};
    EXPECT_EQ(started[0], argv);

    kernel::ClearStartedProcesses();
    edit::RegisterVrmlWriter(FailWorld);
    EXPECT_EQ(edit::MainCommand(edit::shell.applicationWindow, edit::kCmdInternetBrowser, edit::kSceneEditorCommand), 0);
    EXPECT_TRUE(kernel::StartedProcesses().empty());
}

} // namespace
