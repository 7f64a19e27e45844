// Home Page Export: the VRML file checked by an independent reader, texture
// copies, the size report, failed exports and the browser start.
#include <cstdio>
#include <fstream>

#include "EditorWorld.h"
#include "ShellFixture.h"
#include "model/Constructors.h"
#include "tests/convert/ConvertTestUtil.h"

namespace {

using edittest::ShellTest;
using testing_files::ReadAll;

// The independent reader's only complaint about a spinning object.
const char kSpinWarning[] = "tovrmlx3d: Warning: VRML/X3D: Unknown node of type \"SpinGroup\" (named \"\")\n";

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
    }
    static model::ObjectNode* Floor() { return static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get()); }
    // A texture in front of the floor's materials.
    void AddTexture(const char* name)
    {
        auto* shape = static_cast<model::ShapeNode*>(Floor()->shapes.first.get());
        model::TextureMaterial* t = model::AllocTexture(&edit::shell.worldPool);
        model::CopyText(t->pictureName, name, sizeof t->pictureName);
        model::ListAddHead(&shape->materials, t);
    }
    // The bytes of every file below folder, counted apart from the program.
    static int64_t FolderBytes(const std::filesystem::path& folder)
    {
        int64_t total = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                total += static_cast<int64_t>(e.file_size());
        return total;
    }
    static std::string SizeReport(int64_t file, int64_t project, int64_t folder)
    {
        char report[256];
        std::snprintf(report, sizeof report,
                      "File Size: %lld Bytes\nProject size: %lld Bytes\nTotal Directory Size: %lld Bytes\n",
                      static_cast<long long>(file), static_cast<long long>(project), static_cast<long long>(folder));
        return report;
    }
};

TEST_F(HomePageTest, CopyTextureTakesOnlyNamesInsideTheDataFolders)
{
    const std::string secret = dir / "secret.txt";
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
        {secret.c_str(), 0, nullptr, nullptr},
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

// Through the File menu's command: the requester chooses the file, the world
// is written as VRML that an independent reader takes, the textures lie
// beside it, and the report gives the sizes as they are on disk.
TEST_F(HomePageTest, ExportWritesVrmlWithTexturesAndReportsTheSizes)
{
    model::programOptions.copyTexture = 0;
    edittest::Sphere({0, 0, 100}, "Ball", nullptr, 1, 50)->objectFlags |= 1 << 16;  // spins
    AddTexture("other.gif");
    AddTexture("oak.jpg");  // the Pictures one: same file name as the first, another file
    AddTexture("wood/oak.jpg");
    std::filesystem::create_directories(dir / "Site");
    std::ofstream(dir / "Site/old.txt") << "12345";
    const std::string wrl = dir / "Site/garden.wrl";
    kernel::QueueFileDialogAnswer(wrl.c_str());
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::MainCommand(edit::shell.applicationWindow, edit::kCmdHomePageExport, edit::kSceneEditorCommand), 0);
    ASSERT_EQ(kernel::FileDialogsShown().size(), 1u);
    EXPECT_EQ(kernel::FileDialogsShown()[0].title, "Home Page export");
    EXPECT_STREQ(edit::ExportFilePath(), wrl.c_str());
    EXPECT_STREQ(model::programOptions.convertPath, (dir / "Site").c_str());

    const converttest::ToolRun r = converttest::RunTool("tovrmlx3d '" + wrl + "'", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, kSpinWarning);
    // The floor's mesh wearing its first texture.
    EXPECT_TRUE(converttest::Contains(r.out, "IndexedFaceSet")) << r.out;
    EXPECT_TRUE(converttest::Contains(r.out, "oak.jpg")) << r.out;
    EXPECT_EQ(ReadAll(dir / "Site/oak.jpg"), "oak-pixels");
    EXPECT_EQ(ReadAll(dir / "Site/other.gif"), "GIF89a");
    EXPECT_EQ(kernel::BeepCount(), 1);  // the clash
    EXPECT_NE(ReadAll(dir / "test.out").find("already holds another texture"), std::string::npos);

    const int64_t file = static_cast<int64_t>(std::filesystem::file_size(wrl)), copied = 10 + 6;
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], SizeReport(file, file + copied, FolderBytes(dir / "Site")));
    EXPECT_EQ(FolderBytes(dir / "Site"), file + copied + 5);
    EXPECT_EQ(edit::exportCounters.copiedBytes, copied);

    // Never copying, without the requester: the project's name in the same
    // folder; nothing is copied and the project is the file.
    model::programOptions.copyTexture = 2;
    std::filesystem::remove(dir / "Site/oak.jpg");
    platform::ResetMessageBoxes();
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::ExportHomePage(edit::shell.applicationWindow, 0), 1);
    EXPECT_STREQ(edit::ExportFilePath(), (dir / "Site/Garden.wrl").c_str());
    EXPECT_FALSE(std::filesystem::exists(dir / "Site/oak.jpg"));
    EXPECT_EQ(edit::exportCounters.copiedBytes, 0);
    const int64_t second = static_cast<int64_t>(std::filesystem::file_size(dir / "Site/Garden.wrl"));
    EXPECT_EQ(BoxTexts().at(0), SizeReport(second, second, FolderBytes(dir / "Site")));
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
    const std::string wrl = dir / "Export/My Garden.wrl";
    const std::vector<std::string> argv = {"true", "--flag", "a b", wrl};
    EXPECT_EQ(started[0], argv);
    EXPECT_TRUE(kernel::FileDialogsShown().empty());
    const std::string written = ReadAll(wrl);
    ASSERT_FALSE(written.empty());

    // A failed export says why, keeps the file it did not replace and starts
    // no browser: a write that fails, a close that fails, a folder not there.
    const struct {
        const char* what;
        const char* folder;
        int64_t failAfter;
        bool closeFails;
        std::string message;
    } rows[] = {
        {"write", "Export", 100, false, "The file could not\nbe completely written!"},
        {"close", "Export", -1, true, "The file could not\nbe completely written!"},
        {"folder", "Gone", -1, false, "The file\n'" + std::string(dir / "Gone/My Garden.wrl") + "'\ncan not be opened!"},
    };
    for (const auto& row : rows) {
        kernel::ClearStartedProcesses();
        platform::ResetMessageBoxes();
        std::strcpy(model::programOptions.convertPath, (dir / row.folder).c_str());
        model::SetWriteFailAfter(row.failAfter);
        model::SetCloseFails(row.closeFails);
        platform::QueueMessageBoxAnswer(win::IDOK);
        EXPECT_EQ(edit::MainCommand(edit::shell.applicationWindow, edit::kCmdInternetBrowser,
                                    edit::kSceneEditorCommand), 0) << row.what;
        model::SetWriteFailAfter(-1);
        model::SetCloseFails(false);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{row.message}) << row.what;
        EXPECT_TRUE(kernel::StartedProcesses().empty()) << row.what;
        EXPECT_EQ(ReadAll(wrl), written) << row.what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Gone"));
}

} // namespace
