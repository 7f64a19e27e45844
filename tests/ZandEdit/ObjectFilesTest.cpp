// Object files from the Scene editor's menu: Load Object of native and
// trueSpace files placed on the position mark, Save Object with its thumbnail
// (and none for a failed save), Replace Object in the replaced object's place.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ObjectSession.h"
#include "ZandEdit/ShellInternal.h"
#include "model/ChunkFile.h"
#include "model/FileStream.h"

namespace edittest {

namespace {

// Drives the object commands through queued menu picks, dialog buttons and message box answers,
// then checks the world and the files they leave. Menu, Control and Step queue their work, and Run
// adds File > Exit and lets the editor process it in order. A check inside a Step therefore sees
// the state between the inputs around it, while plain statements act before the session starts or
// after it ends. Locals captured by reference must live until Run returns. Commands and checks
// share edit::shell, above all its world, objectFileName and unchanged.
constexpr int kLoadBrowser = 233, kReplaceBrowser = 234, kSaveDialog = 229, kReplaceDialog = 230;

std::string CobFixture(const char* name) { return std::string(OMBRIX_TEST_DATA) + "/convert/cob/" + name; }

class ObjectFiles : public ObjectSession {
protected:
    // An object file holding one ball of radius 5 at centre.
    void WriteBall(const char* file, model::Vec3 centre)
    {
        // The object comes from the world's pool but is not linked into the world's list, so a
        // Ball found there later can only have come from the file.
        model::ObjectNode* o = model::AllocObject(&edit::shell.worldPool, 1, "Ball");
        model::SphereShape* s = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
        s->centre = centre;
        s->radius = {5, 0, 0};
        model::ListAddTail(&o->shapes, s);
        ASSERT_EQ(model::SaveChunkFile((objects / file).c_str(), nullptr, o), model::kChunkOk);
    }
    // Loaded objects are appended, so the tail of the world's list is the newest one. The list
    // must not be empty.
    static model::ObjectNode* Last() { return static_cast<model::ObjectNode*>(edit::shell.world->objects.last.get()); }
    static void ExpectNear(model::Vec3 a, model::Vec3 b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
        EXPECT_NEAR(a.z, b.z, 1e-3);
    }
    // The x extent of the active objects' wires.
    static float ActiveWidth()
    {
        float min[3], max[3];
        // Without a box the width is 0, which the caller's check for a positive width turns into a
        // failure.
        return edit::ActiveObjectsBox(edit::shell.world, min, max) ? max[0] - min[0] : 0;
    }
};

TEST_F(ObjectFiles, LoadObjectPlacesANativeAndATrueSpaceFileOnTheMark)
{
    WriteBall("ball.zod", {10, 20, 30});
    // The upper-case extension makes the load recognise a trueSpace file whatever the case; the
    // unreadable file in the next test has it in lower case.
    std::filesystem::copy_file(CobFixture("scene_lf.cob"), objects / "HOUSE.COB");
    // The trueSpace object as the reader gives it, for its size.
    model::ObjectNode* raw = edit::ImportCOB((objects / "HOUSE.COB").c_str());
    ASSERT_NE(raw, nullptr);
    // The box covers active objects of the world, so the object is linked in just to be measured.
    // This has to come before Mark(left), or Left would widen the box.
    model::ListAddTail(&edit::shell.world->objects, raw);
    const float rawWidth = ActiveWidth();
    ASSERT_GT(rawWidth, 0);
    // Taken out again with its wires, so that the session starts without this copy.
    model::ListRemove(&edit::shell.world->objects, raw);
    views::FreeWires(raw);
    Mark(left);
    edit::modelSettings.positionMark = {100, -50, 7};
    // Set to 1 so that the 0 checked after the load shows that the command cleared it.
    edit::shell.unchanged = 1;

    std::strcpy(edit::shell.objectFileName, "ball.zod");
    Menu('O', 'L');
    Control(kLoadBrowser, 100);
    Step([&] {
        model::ObjectNode* ball = Last();
        ASSERT_STREQ(ball->name, "Ball");
        EXPECT_TRUE(Marked(ball));
        EXPECT_FALSE(Marked(left));  // the loaded objects are the only active ones
        // The ball's base centre is its centre lowered by the radius, (10, 20, 25). The move is
        // (90, -70, -18), which takes the centre's z from 30 to 12.
        ExpectNear(ActiveBase(), {100, -50, 7});
        // The ball moved by mark - (10, 20, 25).
        ExpectNear(Centre(ball), {100, -50, 12});
        EXPECT_EQ(edit::shell.unchanged, 0);
        // The second name is set here because a plain statement would run before the session and
        // overwrite ball.zod ahead of the first load.
        std::strcpy(edit::shell.objectFileName, "HOUSE.COB");
    });
    Menu('O', 'L');
    Control(kLoadBrowser, 100);
    Step([&] {
        model::ObjectNode* house = Last();
        EXPECT_TRUE(Marked(house));
        EXPECT_STRNE(house->name, "Ball");
        // Scaled by 50 about the mark, where its base centre landed.
        ExpectNear(ActiveBase(), {100, -50, 7});
        // The tolerance is a thousandth of the expected width, since rounding errors grow with the
        // scale.
        EXPECT_NEAR(ActiveWidth(), 50 * rawWidth, 1e-3 * 50 * rawWidth);
        EXPECT_TRUE(BoxTexts().empty());
    });
    EXPECT_EQ(Run(), edit::kCmdExit);
}

TEST_F(ObjectFiles, ATrueSpaceFileThatCannotBeReadIsReportedInOneLine)
{
    std::filesystem::copy_file(CobFixture("truncated.cob"), objects / "broken.cob");
    std::strcpy(edit::shell.objectFileName, "broken.cob");
    const std::vector<std::string> before = Names(&edit::shell.world->objects);
    Menu('O', 'L');
    // The answer must be waiting before the browser's button is pressed, as the failed load raises
    // its message box in response.
    Step([] { platform::QueueMessageBoxAnswer(win::IDOK); });
    Control(kLoadBrowser, 100);
    Step([&] {
        ASSERT_EQ(BoxTexts().size(), 1u);
        EXPECT_EQ(BoxTexts()[0], "The Truespace-Object can not be loaded.");
        EXPECT_EQ(Names(&edit::shell.world->objects), before);
    });
    EXPECT_EQ(Run(), edit::kCmdExit);
}

TEST_F(ObjectFiles, SaveObjectWritesTheFileAndItsThumbnailButNoneForAFailedSave)
{
    Mark(left);
    const std::string saved = (objects / "Left.zod").string(), failed = (objects / "Fail.zod").string();
    kernel::QueueFileDialogAnswer(saved.c_str());
    Menu('O', 'S');
    Step([] { EXPECT_EQ(Text(kSaveDialog, edit::kObjectPathField), "World"); });
    Control(kSaveDialog, edit::kCmdSaveObjectButton);
    Step([&] {
        ASSERT_TRUE(std::filesystem::exists(saved));
        model::ChunkLoad load{};
        ASSERT_TRUE(model::LoadChunkFile(&edit::shell.worldPool, saved.c_str(), &load));
        auto* o = static_cast<model::ObjectNode*>(model::At<model::ListHead>(load.root, 20)->first.get());
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->name, "Left");
        EXPECT_EQ(o->next.get(), nullptr);  // the object alone, not its list
        ASSERT_FALSE(kernel::FileDialogsShown().empty());
        const std::string asked = kernel::FileDialogsShown().back().file;
        // Five characters take in the slash, so the whole proposed file name is Left, without an
        // extension.
        EXPECT_EQ(asked.substr(asked.size() - 5), "/Left");  // the object's name
        // Write failures from the first byte on.
        model::SetWriteFailAfter(0);
        kernel::QueueFileDialogAnswer(failed.c_str());
        platform::QueueMessageBoxAnswer(win::IDOK);
    });
    Menu('O', 'S');
    Control(kSaveDialog, edit::kCmdSaveObjectButton);
    Step([&] {
        // Undone at once, because the setting would otherwise outlast this save.
        model::SetWriteFailAfter(-1);
        EXPECT_FALSE(std::filesystem::exists(failed));
        EXPECT_FALSE(std::filesystem::exists(objects / "Fail.TGA"));
        // One box in the whole session also shows that the successful save raised none.
        EXPECT_EQ(BoxTexts().size(), 1u);  // the failure is reported
    });
    EXPECT_EQ(Run(), edit::kCmdExit);
    // The thumbnail as an independent reader sees it.
    const std::string command = "identify -format '%w %h %m' '" + (objects / "Left.TGA").string() + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char out[128] = "";
    const size_t n = std::fread(out, 1, sizeof out - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(out, n), "120 120 TGA");
}

TEST_F(ObjectFiles, SaveObjectWithoutAMarkedObjectSaysSo)
{
    platform::QueueMessageBoxAnswer(win::IDOK);
    Menu('O', 'S');
    Step([] { EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No object selected!"}); });
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_EQ(kernel::FileDialogsShown().size(), 0u);
}

TEST_F(ObjectFiles, ReplaceKeepsTheListPositionAndTheBaseCentre)
{
    WriteBall("ball.zod", {0, 0, 0});
    Mark(right);
    // Marked after Right on purpose: the dialog's rows follow the order of the world's list, not
    // the order of marking, so Left is still row 0.
    Mark(left);
    const model::Vec3 leftCentre = Centre(left);
    const std::string floor = edit::FirstObject(edit::shell.world->objects)->name;
    Menu('O', 'R');
    ClickRow(kReplaceDialog, edit::kObjectList, 0);  // Left, the first active row
    Control(kReplaceDialog, edit::kCmdReplaceButton);
    Step([] { EXPECT_STREQ(edit::shell.objectFileName, "Left"); });
    Control(kReplaceBrowser, 100);
    Step([&] {
        // Ball stands between the floor and Right, in Left's old place, whereas Load Object would
        // append it.
        EXPECT_EQ(Names(&edit::shell.world->objects), (std::vector<std::string>{floor, "Ball", "Right"}));
        model::ObjectNode* ball = edit::NextObject(edit::FirstObject(edit::shell.world->objects));
        // Left's base centre: its centre 50 lower; the new ball's centre 5 above that.
        ExpectNear(Centre(ball), {leftCentre.x, leftCentre.y, leftCentre.z - 50 + 5});
        EXPECT_TRUE(Marked(ball));
        EXPECT_EQ(edit::shell.unchanged, 0);
    });
    EXPECT_EQ(Run(), edit::kCmdExit);
}

TEST_F(ObjectFiles, ReplaceInsideAGroupKeepsTheGroupAndItsDepth)
{
    WriteBall("ball.zod", {0, 0, 0});
    model::ObjectNode* first = Sphere({300, 650, 300}, "First", &right->subObjects, 2);
    model::ObjectNode* inner = Sphere({300, 650, 400}, "Inner", &right->subObjects, 2);
    Sphere({300, 650, 500}, "Last", &right->subObjects, 2);
    Mark(inner);
    Menu('O', 'R');
    Control(kReplaceDialog, edit::kCmdReplaceButton);  // Inner, the only active row
    Control(kReplaceBrowser, 100);
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_EQ(Names(&right->subObjects), (std::vector<std::string>{"First", "Ball", "Last"}));
    model::ObjectNode* ball = edit::NextObject(first);
    // The low 16 bits hold the depth. The ball was saved with 1, so 2 shows that it was adapted to
    // the group.
    EXPECT_EQ(ball->kind & 0xffff, 2);
    ExpectNear(Centre(ball), {300, 650, 400 - 5 + 5});
    // The floor, Left and Right: the ball went into the group and was not added to the top level
    // as well.
    EXPECT_EQ(Names(&edit::shell.world->objects).size(), 3u);
}

} // namespace

} // namespace edittest
