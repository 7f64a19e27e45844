// The default world, loading and saving projects and the messages of failed
// file operations.
#include <cmath>
#include <fstream>

#include "ShellFixture.h"
#include "ZandRay/Trace.h"
#include "model/ChunkFile.h"
#include "model/Node.h"

namespace {

using edittest::ShellTest;
using testing_files::ReadAll;

// Checks the world that a new project starts with, the way projects go to disk and come back, and
// what the user is told when that fails. The tests share the fixture's shell, its folder and the
// queues of prepared answers: an answer for a message box or file dialog has to be queued before
// the call that shows it. Opening reports success even when the file can not be used, because a
// default world takes its place; the tests tell the cases apart by the message and by the project
// name that is left.
TEST_F(ShellTest, DefaultWorldFieldByField)
{
    model::GlobalNode* w = edit::shell.world;
    EXPECT_EQ(w->kind, model::kKindGlobal);
    EXPECT_FLOAT_EQ(w->eye.x, 0);
    EXPECT_FLOAT_EQ(w->eye.y, -1130);
    EXPECT_FLOAT_EQ(w->eye.z, 770);
    // The view point lies 100 in front of the eye on the line to (0, -150, 0).
    const double dy = -150 + 1130, dz = -770, l = std::hypot(dy, dz);
    // With dy = 980 and dz = -770 the distance l is about 1246.3, so the view point comes out near
    // y = -1051.4 and z = 708.2.
    EXPECT_NEAR(w->viewPoint.y, -1130 + 100 * dy / l, 1e-3);
    EXPECT_NEAR(w->viewPoint.z, 770 + 100 * dz / l, 1e-3);
    EXPECT_NEAR(std::hypot(w->cameraRight.x, w->cameraRight.y), 40, 1e-3);
    EXPECT_FLOAT_EQ(w->upperBackground.red, 0.5f);
    EXPECT_FLOAT_EQ(w->upperBackground.blue, 1);
    EXPECT_FLOAT_EQ(w->lowerBackground.red + w->lowerBackground.green + w->lowerBackground.blue, 0);
    EXPECT_FLOAT_EQ(w->minimumLength, 0.001f);
    EXPECT_FLOAT_EQ(w->boxMargin, 0.01f);
    EXPECT_EQ(w->traceDepth, 5);
    EXPECT_EQ(w->worldSetting, 2);
    EXPECT_FLOAT_EQ(w->ambient, 0.5f);
    EXPECT_EQ(w->pictureWidth, 208);
    EXPECT_EQ(w->pictureHeight, 156);

    auto* object = static_cast<model::ObjectNode*>(w->objects.first.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->next.get(), nullptr);
    EXPECT_EQ(object->kind, model::kClassObject | 1);
    EXPECT_STREQ(object->name, "New Project");
    auto* mesh = static_cast<model::TriangleMesh*>(object->shapes.first.get());
    ASSERT_NE(mesh, nullptr);
    // A grid of 4 x 4 cells has 5 x 5 = 25 corners and two triangles a cell, 32 together.
    EXPECT_EQ(mesh->vertexCount, 25);
    EXPECT_EQ(mesh->triangleCount, 32);
    EXPECT_EQ(mesh->gridColumns, 4);
    EXPECT_EQ(mesh->gridRows, 4);
    auto* v = model::At<model::MeshVertex>(mesh, model::kMeshVerticesOffset);
    // The triangles lie directly behind the vertices in the mesh's own memory, so their table
    // starts at v + 25 and moves if the vertex count changes.
    auto* t = reinterpret_cast<model::MeshTriangle*>(v + 25);
    for (int k = 0; k < 25; ++k) {
        // Vertices run row by row with x fastest: k = 7 is column 2 of row 1, at (0, -250).
        EXPECT_FLOAT_EQ(v[k].position.x, -500 + 250 * (k % 5)) << k;
        EXPECT_FLOAT_EQ(v[k].position.y, -500 + 250 * (k / 5)) << k;
        EXPECT_FLOAT_EQ(v[k].position.z, 0) << k;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // n is the cell's lower left vertex and i its first triangle. For r = 1, c = 2 they
            // are 7 and 12: triangle 12 is (7, 8, 12) and triangle 13 is (13, 12, 8). Both share
            // the diagonal 8-12 and turn the same way round.
            const int n = 5 * r + c, i = 2 * (4 * r + c);
            EXPECT_EQ(t[i].vertex[0], n);
            EXPECT_EQ(t[i].vertex[1], n + 1);
            EXPECT_EQ(t[i].vertex[2], n + 5);
            EXPECT_EQ(t[i + 1].vertex[0], n + 6);
            EXPECT_EQ(t[i + 1].vertex[1], n + 5);
            EXPECT_EQ(t[i + 1].vertex[2], n + 1);
        }
    auto* m = static_cast<model::Material*>(mesh->materials.first.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, model::kKindMaterial);
    EXPECT_EQ(m->next.get(), nullptr);
    EXPECT_FLOAT_EQ(m->diffuse.red, 0.8f);
    EXPECT_FLOAT_EQ(m->ambient.green, 0.4f);
    EXPECT_FLOAT_EQ(m->specular.blue, 0.5f);
    EXPECT_FLOAT_EQ(m->refraction, 1);
    EXPECT_FLOAT_EQ(m->exponent, 200);
    EXPECT_FLOAT_EQ(m->reflection + m->transparency, 0);
    EXPECT_EQ(m->mirrorFlags, 0);
    // The floor's box spans -500..500 in x and y.
    EXPECT_NEAR(object->boxOrigin.x, -500, 11);
    EXPECT_NEAR(object->boxOrigin.x + object->boxSize.x, 500, 11);
    // The editor state record is there at the head of the specials.
    EXPECT_EQ(w->specials.first.get()->kind, model::kKindModelOptions);
}

TEST_F(ShellTest, ReportFileErrorTexts)
{
    // The load flag changes the text only in the rows with unknown codes: 99 with 1 speaks of
    // load, -3 with 0 of save.
    const struct {
        int32_t code;
        int load;
        const char* text;
    } rows[] = {
        {1, 1, "The file\n'/x/a.zwd'\ncan not be opened!"},
        {2, 1, "This file is not the correct format!"},
        {3, 1, "The file couldd not\nbe read completely!"},
        {4, 0, "The file could not\nbe completely written!"},
        {5, 1, "Not enough memory to load file!"},
        {6, 1, "The file is empty!"},
        {7, 0, "There is no data."},
        {99, 1, "Unknown error during load:\n\nerror no: 99"},
        {-3, 0, "Unknown error during save:\n\nerror no: -3"},
    };
    for (const auto& row : rows) {
        // The list of shown boxes is emptied for each row, so that the count of 1 and index 0
        // below belong to this row alone.
        platform::ResetMessageBoxes();
        platform::QueueMessageBoxAnswer(win::IDOK);
        edit::ReportFileError("/x/a.zwd", row.code, row.load);
        ASSERT_EQ(platform::MessageBoxesShown().size(), 1u) << row.code;
        EXPECT_EQ(platform::MessageBoxesShown()[0].text, row.text);
        EXPECT_EQ(platform::MessageBoxesShown()[0].type & win::MB_ICONMASK, win::MB_ICONWARNING) << row.code;
    }
}

TEST_F(ShellTest, SavedProjectLoadsBackByteForByte)
{
    ASSERT_EQ(edit::SaveWorld(ProjectPath().c_str()), 1);
    const std::string saved = ReadAll(ProjectPath());
    ASSERT_EQ(saved.substr(0, 4), "RDNZ");
    EXPECT_EQ(edit::OpenProject(ProjectPath().c_str()), 1);
    EXPECT_EQ(edit::shell.projectLoaded, 1);
    // The loaded world is written to a second file. A value that loading drops, changes or
    // reorders would make the two files differ.
    ASSERT_EQ(edit::SaveWorld((dir / "again").c_str()), 1);
    EXPECT_EQ(ReadAll(dir / "again"), saved);
}

// Files that fail to load: each gives a default world and its message, and the
// project loses its name so that no Save without a question overwrites the file.
TEST_F(ShellTest, FailedOpenLeavesDefaultWorldWithoutTheFailedName)
{
    ASSERT_EQ(edit::SaveWorld(ProjectPath().c_str()), 1);
    const std::string good = ReadAll(ProjectPath());
    // This is a well-formed file with an object as its root instead of a world, so it gets past
    // the format check and fails on the data type.
    ASSERT_EQ(edit::SaveNodeFile((dir / "object.zod").c_str(), nullptr, edit::shell.world->objects.first.get()), 1);
    const struct {
        std::string name;
        std::string content;
        std::string message;
    } rows[] = {
        {"cut.zwd", good.substr(0, good.size() / 2), "This file is not the correct format!"},
        {"object.zod", "", "The data type does not match!"},
        {"empty.zwd", "", "The file is empty!"},
    };
    // An empty content means that the file is not written from the row: object.zod is already on
    // disk, and empty.zwd is put together in the loop.
    for (const auto& row : rows) {
        const std::string path = dir / row.name;
        // The length 4 is needed because the size word contains zero bytes, at which a plain
        // literal would end. 0x24 with the low byte first is 36, the number of bytes taken from
        // offset 8, so the file has 44 bytes.
        if (row.name == "empty.zwd") {
            // The header and the root alone: the size word says 36.
            std::ofstream(path, std::ios::binary) << good.substr(0, 4) << std::string("\x24\0\0\0", 4)
                                                  << good.substr(8, 36);
        } else if (!row.content.empty()) {
            std::ofstream(path, std::ios::binary) << row.content;
        }
        const std::string before = ReadAll(path);
        platform::ResetMessageBoxes();
        platform::QueueMessageBoxAnswer(win::IDOK);
        EXPECT_EQ(edit::OpenProject(path.c_str()), 1) << row.name;
        ASSERT_EQ(platform::MessageBoxesShown().size(), 1u) << row.name;
        EXPECT_EQ(platform::MessageBoxesShown()[0].text, row.message) << row.name;
        EXPECT_STREQ(static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get())->name, "New Project");
        // The empty name is what sends the Save command below to the Save As dialog instead of
        // straight to the file.
        EXPECT_STREQ(edit::ProjectName(), "") << row.name;
        // Save asks where to save; cancelled, the file is untouched.
        kernel::QueueFileDialogAnswer(nullptr);
        EXPECT_EQ(edit::MainCommand(edit::shell.applicationWindow, edit::kCmdSave, edit::kSceneEditorCommand), 0);
        EXPECT_EQ(kernel::FileDialogsShown().back().title, "Save As") << row.name;
        EXPECT_EQ(ReadAll(path), before) << row.name;
    }
}

TEST_F(ShellTest, MissingProjectStartsNewProjectOfThatName)
{
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::OpenProject(ProjectPath("Fresh").c_str()), 1);
    EXPECT_EQ(BoxTexts().at(0), "The file\n'" + ProjectPath("Fresh") + "'\ncan not be opened!");
    // Unlike a file that fails to load, a missing one leaves its name to the project.
    // SaveProject(1) can then write without a file dialog, and no answer is queued for one.
    EXPECT_STREQ(edit::ProjectName(), "Fresh");
    EXPECT_EQ(edit::SaveProject(1), 1);
    EXPECT_TRUE(std::filesystem::exists(ProjectPath("Fresh")));
}

TEST_F(ShellTest, LoadedMinimumLengthMustBePositiveAndFinite)
{
    // NAN and INFINITY are in the list because a test for values <= 0 alone lets both through.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        // Each round starts from a new world, so the bad value is the only thing wrong in the
        // saved file.
        ASSERT_NE(edit::NewWorld(), nullptr);
        edit::shell.world->minimumLength = bad;
        ASSERT_EQ(edit::SaveWorld(ProjectPath().c_str()), 1);
        ASSERT_EQ(edit::OpenProject(ProjectPath().c_str()), 1);
        EXPECT_FLOAT_EQ(edit::shell.world->minimumLength, 0.001f) << bad;
        // The renderer has its own copy of the limit, which must receive the corrected value too.
        EXPECT_FLOAT_EQ(ray::gRender.minimumDistance, 0.001f) << bad;
    }
}

TEST_F(ShellTest, SaveAsOntoAFolderIsRefusedBeforeAnythingChanges)
{
    std::filesystem::create_directories(dir / "Data/Folder");
    kernel::QueueFileDialogAnswer((dir / "Data/Folder").c_str());
    platform::QueueMessageBoxAnswer(win::IDOK);
    // The argument 0 makes the save ask for a name. The refusal has to come before the name and
    // the data folder are taken over, or the project would point at the folder.
    EXPECT_EQ(edit::SaveProject(0), 0);
    EXPECT_EQ(BoxTexts().at(0), "The name '" + (dir / "Data/Folder") + "' already exists!");
    EXPECT_STREQ(edit::ProjectName(), "Garden");
    EXPECT_STREQ(edit::DataFolder(), (dir / "Data").c_str());
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Data/Folder"));

    kernel::QueueFileDialogAnswer((dir / "Other/Park.zwd").c_str());
    std::filesystem::create_directories(dir / "Other");
    EXPECT_EQ(edit::SaveProject(0), 1);
    // An accepted path is split in two: the last part with its extension becomes the project name,
    // the rest the data folder.
    EXPECT_STREQ(edit::ProjectName(), "Park.zwd");
    EXPECT_STREQ(edit::DataFolder(), (dir / "Other").c_str());
    EXPECT_EQ(edit::shell.unchanged, 1);
}

TEST_F(ShellTest, SaveWithoutObjectsOrWorldSaysSo)
{
    // Initialising the list again leaves a world without objects; saving it must fail before a
    // file is created.
    model::ListInit(&edit::shell.world->objects);
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::SaveWorld(ProjectPath().c_str()), 0);
    EXPECT_EQ(BoxTexts().at(0), "There is nothing to save!");
    EXPECT_FALSE(std::filesystem::exists(ProjectPath()));
}

} // namespace
