// The material editor's dialog driven through the real queue: the exponent
// slider and field with their limits, New, Delete and selection with Cancel
// and OK, "On all" and Undo, the colour of a Marmor, the commands without a
// current material, material files, and the test previews.
#include <cmath>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "MaterialFixture.h"
#include "ZandDiag/Gadgets.h"
#include "ZandEdit/ObjectEditor/ObjectEditor.h"
#include "ZandEdit/ObjectEditor/ShapeCommands.h"
#include "model/RecordOps.h"
#include "platform/kernel/CommonDialogs.h"
#include "platform/kernel/Kernel.h"

namespace {

using namespace materialtest;
using model::Node;

// Plays scripted sessions through a modal dialog and compares the shapes' material lists before,
// during and after. A test builds an object, queues its input and its checks, and only then calls
// Run, which blocks until the dialog ends; the queued steps run in order inside that call. Code
// outside a Step therefore runs before the dialog opens or after it has closed. In this dialog
// control 100 is OK and 104 is Cancel. The global edit::shell.unchanged reads 1 while nothing
// differs from the opened state and 0 after a change. Steps still queued at the end fail the
// fixture's TearDown.
constexpr int kDialog = edit::kMaterialDialog;

// Press, ClickRow and Slide only queue input for later. Rows, BoxColour, Enabled, Exponent and the
// preview readers look at the live windows at once, so they belong inside a Step, when the dialog
// exists.
class MaterialDialog : public MaterialFixture {
protected:
    void SetUp() override
    {
        // The base comes first, as it prepares the shell. The file dialog record and the
        // remembered file name are global state, so they are put back here; tests that count or
        // index the shown dialogs rely on starting from none.
        MaterialFixture::SetUp();
        kernel::ResetFileDialogs();
        model::CopyText(edit::shell.materialFileName, "*.zmd", sizeof edit::shell.materialFileName);
        // The process id keeps test processes running side by side out of each other's files.
        folder = ::testing::TempDir() + "materials_" + std::to_string(getpid());
        mkdir(folder.c_str(), 0755);
    }
    void TearDown() override
    {
        // The files go first because rmdir removes only an empty directory. A test that saved
        // nothing has no such files, and the failed remove is ignored. A new file name used in the
        // folder must be added here.
        for (const char* name : {"/list.zmd", "/bumps.zbd"})
            std::remove((folder + name).c_str());
        rmdir(folder.c_str());
        MaterialFixture::TearDown();
    }
    // Blocks until the dialog ends, so whatever should happen in it must be queued before. Cancel
    // gives 1. OK gives 0 after edits, reordering, "On all" or Change, but 1 after New, Delete or
    // Load on the shape's list.
    int Run(model::ObjectNode* o, model::ShapeNode* s)
    {
        model::Vec3 eye{-300, -200, 250}, view{25, 0, 0}, right{}, up{};
        model::SetCameraFrame(&eye, &view, &right, &up, 200, 60, 45);
        return edit::MaterialDialog(owner, o, s, &eye, &view, &right, &up);
    }
    static void Press(int id) { Script("control " + std::to_string(kDialog) + " " + std::to_string(id) + "\n"); }
    static void ClickRow(int list, int row)
    {
        // Captures by value, since the step runs long after ClickRow has returned, and looks the
        // list box up only then. The point is the middle of the row: with rows 16 high, row 2 is
        // clicked at y = 40. The sum takes the list as not scrolled, so the row must be visible
        // from the top.
        Step([=] {
            win::HWND box = Item(kDialog, list);
            const auto h = static_cast<int>(win::SendMessageA(box, win::LB_GETITEMHEIGHT, 0, 0));
            win::POINT p{20, row * h + h / 2};
            win::ClientToScreen(box, &p);
            platform::Click(p.x, p.y);
        });
    }
    // The slider dragged to a position of its range 1 .. 1000.
    static void Slide(int position)
    {
        // Scales the position to the thumb's own range: 1 becomes 0 and 1000 becomes
        // kScrollThumbRange. Rounding to nearest rather than cutting off keeps the dialog's way
        // back to the position as exact as the range allows.
        const auto thumb = static_cast<int>(std::lround((position - 1) * double(diag::kScrollThumbRange) / 999));
        Step([=] {
            // A scroll message carries the thumb position in the high word, the action in the low
            // word and the slider's handle as the last parameter, as a real drag would send it.
            win::PostMessageA(Dialog(kDialog), win::WM_HSCROLL,
                              static_cast<win::WPARAM>(thumb) << 16 | win::SB_THUMBPOSITION,
                              reinterpret_cast<win::LPARAM>(Item(kDialog, edit::kExponentSlider)));
        });
    }
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        win::HWND box = Item(kDialog, edit::kMaterialList);
        // A failed count is -1, which leaves the loop unentered and the result empty. LB_GETTEXT
        // is told no buffer size, so row texts have to stay below 128 characters.
        const auto count = static_cast<int>(win::SendMessageA(box, win::LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[128] = "";
            win::SendMessageA(box, win::LB_GETTEXT, static_cast<win::WPARAM>(i), reinterpret_cast<win::LPARAM>(text));
            out.emplace_back(text);
        }
        return out;
    }
    // The colour as 0xRRGGBB, read from the control's window data rather than from its pixels. The
    // tests expect 0 for a material without that colour.
    static uint32_t BoxColour(int id)
    {
        return static_cast<uint32_t>(win::GetWindowLongA(Item(kDialog, id), diag::WordOffset(diag::kWordKind)));
    }
    static bool Enabled(int id) { return win::IsWindowEnabled(Item(kDialog, id)); }
    static std::string Exponent() { return ControlText(kDialog, edit::kExponentField); }
    static std::vector<uint32_t> Preview()
    {
        // Pixels as drawn at the moment of the call, so two previews can be compared for exact
        // equality.
        return platform::ReadWindow(Item(kDialog, edit::kMaterialDisplay)).pixels;
    }
    // Distinct colours in the preview display.
    static size_t PreviewColours()
    {
        const std::vector<uint32_t> shot = Preview();
        return std::set<uint32_t>(shot.begin(), shot.end()).size();
    }
    std::string folder;
};

TEST_F(MaterialDialog, ExponentSliderAndFieldKeepTheirLimits)
{
    model::ObjectNode* o = Object(1);
    model::ShapeNode* s = ShapeAt(o, 0);
    AddMaterial(s, 200);
    // Reads the record at the head of the list on every call, while Exponent() reads the text of
    // the field. The two can differ until the value is stored.
    auto exponent = [s] { return static_cast<model::Material*>(s->materials.first.get())->exponent; };
    Step([] {
        EXPECT_EQ(Exponent(), " 200.00");
        EXPECT_TRUE(Enabled(edit::kMaterialDelete));
        EXPECT_TRUE(Enabled(edit::kAmbientButton));
        EXPECT_FALSE(Enabled(edit::kXSwapBox));  // a Material has no swaps
        EXPECT_FALSE(Enabled(edit::kMaterialChange));  // nor an edit handler
    });
    // The slider is logarithmic: the expected values fit 10 to the power position / 200. Position
    // 400 gives 100, 1000 gives 100000 and 1 gives about 1.01.
    Slide(400);
    Step([] { EXPECT_EQ(Exponent(), " 100.00"); });
    Slide(1000);
    Step([] { EXPECT_EQ(Exponent(), " 100000.00"); });
    // Typed values are stored within 10 .. 100000; text that is no finite
    // number keeps the value.
    const struct {
        const char* typed;
        const char* shown;
        float stored;
    } typed[] = {{"5", " 10.00", 10}, {"abc", " 10.00", 10}, {"1e9", " 100000.00", 100000},
                 {"nan", " 100000.00", 100000}, {"-inf", " 100000.00", 100000}, {"750", " 750.00", 750}};
    for (const auto& t : typed) {
        TypeInto(kDialog, edit::kExponentField, t.typed);
        Step([=] {
            SCOPED_TRACE(t.typed);
            EXPECT_EQ(Exponent(), t.shown);
            EXPECT_EQ(exponent(), t.stored);
        });
    }
    // The slider's lowest positions lie below the limit: OK stores the limit.
    Slide(1);
    Step([] { EXPECT_EQ(Exponent(), " 1.01"); });
    Press(100);
    EXPECT_EQ(Run(o, s), 0);
    // The field showed 1.01, but every position below 200 means less than 10, so storing raises it
    // to 10.
    EXPECT_FLOAT_EQ(exponent(), 10);
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(MaterialDialog, CancelAfterNewAndDeleteRestoresEveryShapesList)
{
    model::ObjectNode* o = Object(3);
    model::ShapeNode* s = ShapeAt(o, 0);
    AddMaterial(s, 150);
    AddTexture(s, "grain.bmp");
    AddMaterial(ShapeAt(o, 1), 250);
    const Lists opened = Snapshot(o);
    // Only queues the input, so each call must be followed by a closing button and Run. New puts
    // its record at the head: the list becomes new Texture, new Material, old Material, old
    // Texture, and three Deletes from the head leave the old Texture.
    auto session = [&] {
        Press(edit::kMaterialNew);  // a Material: the first kind
        ClickRow(edit::kMaterialKinds, 1);
        Press(edit::kMaterialNew);  // a Texture
        Step([s] {
            EXPECT_EQ(s->materials.first->kind, model::kKindTexture);
            // Rows are sorted by text, not by list order, and ")" sorts before "g", so the unnamed
            // Texture comes first.
            EXPECT_EQ(Rows(), (std::vector<std::string>{"Material", "Material", "Texture ()", "Texture (grain.bmp)"}));
            EXPECT_EQ(edit::shell.unchanged, 0);
        });
        Press(edit::kMaterialDelete);  // the new Texture: the next one becomes current
        Press(edit::kMaterialDelete);  // the new Material
        Press(edit::kMaterialDelete);  // the first Material
        TypeInto(kDialog, edit::kExponentField, "640");  // the Texture left
        Step([s] {
            EXPECT_EQ(Rows(), (std::vector<std::string>{"Texture (grain.bmp)"}));
            EXPECT_FLOAT_EQ(static_cast<model::TextureMaterial*>(s->materials.first.get())->exponent, 640);
        });
    };
    session();
    Press(104);
    EXPECT_EQ(Run(o, s), 1);
    // The snapshot leaves out the links, so restored copies in new records compare equal to the
    // originals.
    EXPECT_EQ(Snapshot(o), opened);
    EXPECT_EQ(edit::shell.unchanged, 1);

    // OK keeps the edited list; the other shapes keep theirs.
    edit::ResetMaterialTemplates();
    session();
    Press(100);
    EXPECT_EQ(Run(o, s), 1);
    Lists expected = opened;
    // Of the first shape's two records only the Texture is left. The reference below is taken
    // after the erase, which shifts the elements.
    expected[0].erase(expected[0].begin());
    std::vector<unsigned char>& texture = expected[0][0];
    const float stored = 640;
    // Content drops the 8 bytes of links, so record offset 36 is index 28 here.
    std::memcpy(texture.data() + 36 - 8, &stored, sizeof stored);  // the exponent at 36
    EXPECT_EQ(Snapshot(o), expected);
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(MaterialDialog, SelectingARowMovesItsMaterialToTheHead)
{
    model::ObjectNode* o = Object(1);
    model::ShapeNode* s = ShapeAt(o, 0);
    model::TextureMaterial* texture = AddTexture(s, "zz.bmp");
    model::Material* plain = AddMaterial(s, 200);
    model::TextureWrapMaterial* wrap = model::AllocTextureWrap(&Pool());
    model::ListAddTail(&s->materials, wrap);
    const std::vector<std::string> rows = {"Material", "Texture (zz.bmp)", "Texture wrap"};
    Step([&] {
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(ListSelection(kDialog, edit::kMaterialList), 1);  // the first of the list
        EXPECT_TRUE(Enabled(edit::kXSwapBox));
        EXPECT_FALSE(Enabled(edit::kAmbientButton));
        EXPECT_EQ(BoxColour(edit::kAmbientBox), 0u);
        EXPECT_EQ(edit::shell.unchanged, 1);
    });
    // Now the list order is wrap, Texture, Material while the rows stay put. The reordering alone
    // already counts as a change.
    ClickRow(edit::kMaterialList, 2);
    Step([&] {
        EXPECT_EQ(s->materials.first->kind, model::kKindTextureWrap);
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(ListSelection(kDialog, edit::kMaterialList), 2);
        EXPECT_EQ(edit::shell.unchanged, 0);
    });
    Press(edit::kXSwapBox);  // on the wrap
    // Moves the Material in front of the wrap, giving Material, wrap, Texture. Leaving the wrap
    // must not lose the swap just set on it.
    ClickRow(edit::kMaterialList, 0);
    Step([&] {
        EXPECT_EQ(s->materials.first->kind, model::kKindMaterial);
        EXPECT_EQ(s->materials.first->next->kind, model::kKindTextureWrap);
        EXPECT_EQ(s->materials.last->kind, model::kKindTexture);
        EXPECT_TRUE(Enabled(edit::kAmbientButton));
        EXPECT_FALSE(Enabled(edit::kXSwapBox));
    });
    Press(100);
    EXPECT_EQ(Run(o, s), 0);
    // Found through the list's links rather than the local pointer, so the check holds for
    // whichever record the shape ends up with.
    auto* keptWrap = static_cast<model::TextureWrapMaterial*>(s->materials.first->next.get());
    EXPECT_EQ(keptWrap->mirrorFlags, edit::kXSwapFlag);
    (void)texture, (void)plain;
}

TEST_F(MaterialDialog, OnAllSkipsProtectedShapesAndUndoGoesBack)
{
    model::ObjectNode* o = Object(3);
    // The box has to enclose the spheres for the object preview: centres at 0, 50 and 100 with
    // radius 20 reach from -20 to 120, and the box runs from -25 to 125.
    o->boxOrigin = {-25, -25, -25};
    o->boxSize = {150, 50, 50};
    model::ShapeNode* s = ShapeAt(o, 0);
    AddMaterial(s, 300);
    AddTexture(ShapeAt(o, 1), "kept.bmp");
    ShapeAt(o, 1)->wire->flags |= model::kWireProtected;
    ListAddTail(&ShapeAt(o, 2)->materials, model::AllocTextureWrap(&Pool()));
    const Lists opened = Snapshot(o);
    std::vector<uint32_t> materialPreview;
    // Taken by reference into a local that a later step reads; this works because Run returns
    // before the locals go.
    Step([&] { materialPreview = Preview(); });
    Press(edit::kMaterialsOnAll);
    Step([&] {
        // The protected middle shape keeps its Texture, while the last shape's wrap is replaced,
        // not added to.
        EXPECT_EQ(Snapshot(o), (Lists{opened[0], opened[1], opened[0]}));
        EXPECT_NE(Preview(), materialPreview);  // the object's own preview
        EXPECT_GT(PreviewColours(), 2u);
    });
    Press(edit::kMaterialUndo);
    Step([&] {
        EXPECT_EQ(Snapshot(o), opened);
        EXPECT_EQ(edit::shell.unchanged, 1);
    });
    Press(edit::kMaterialsOnAll);
    Press(100);
    EXPECT_EQ(Run(o, s), 0);
    EXPECT_EQ(Snapshot(o), (Lists{opened[0], opened[1], opened[0]}));
}

TEST_F(MaterialDialog, MarmorColoursAreShownAndKept)
{
    model::ObjectNode* o = Object(1);
    model::ShapeNode* s = ShapeAt(o, 0);
    model::MarmorMaterial* marmor = model::AllocMarmor(&Pool());
    marmor->ambient = {1, 0.2f, 0.4f, 0.6f};
    marmor->diffuse = {1, 1, 1, 0};
    marmor->exponent = 100;
    model::ListAddTail(&s->materials, marmor);
    model::ListAddTail(&s->materials, model::AllocWood(&Pool()));
    platform::QueueColorAnswer(win::RGB(255, 0, 51));
    Step([] {
        // Components are scaled by 255: 0.2, 0.4 and 0.6 become 51, 102 and 153, which is
        // 0x336699. The record's first number is no part of the colour.
        EXPECT_EQ(BoxColour(edit::kAmbientBox), 0x336699u);
        EXPECT_EQ(BoxColour(edit::kDiffuseBox), 0xffff00u);
        EXPECT_TRUE(Enabled(edit::kAmbientButton));
        EXPECT_FALSE(Enabled(edit::kXSwapBox));
    });
    Press(edit::kAmbientButton);
    // win::RGB keeps red in the lowest byte, the box in the highest, so the chosen 255, 0, 51 must
    // come out as 0xff0033.
    Step([] { EXPECT_EQ(BoxColour(edit::kAmbientBox), 0xff0033u); });
    ClickRow(edit::kMaterialList, 1);  // the Wood: no colour boxes
    Step([] {
        EXPECT_EQ(BoxColour(edit::kAmbientBox), 0u);
        EXPECT_FALSE(Enabled(edit::kAmbientButton));
    });
    ClickRow(edit::kMaterialList, 0);
    // Going to the Wood and back shows that the colour was stored in the record and not only
    // painted. It also puts the Marmor back at the head, where the check after Run looks for it.
    Step([] { EXPECT_EQ(BoxColour(edit::kAmbientBox), 0xff0033u); });
    Press(100);
    EXPECT_EQ(Run(o, s), 0);
    auto* kept = static_cast<model::MarmorMaterial*>(s->materials.first.get());
    ASSERT_EQ(kept->kind, model::kKindMarmor);
    EXPECT_FLOAT_EQ(kept->ambient.red, 1);
    EXPECT_FLOAT_EQ(kept->ambient.green, 0);
    EXPECT_FLOAT_EQ(kept->ambient.blue, 0.2f);
    EXPECT_FLOAT_EQ(kept->diffuse.green, 1);
}

TEST_F(MaterialDialog, WithoutACurrentMaterialKeysAndSaveBeep)
{
    model::ObjectNode* o = Object(1);
    model::ShapeNode* s = ShapeAt(o, 0);
    Step([] {
        EXPECT_FALSE(Enabled(edit::kMaterialList));
        EXPECT_FALSE(Enabled(edit::kMaterialDelete));
        EXPECT_FALSE(Enabled(edit::kMaterialChange));
        EXPECT_EQ(kernel::BeepCount(), 0);
    });
    Script("key DOWN\n");
    Press(edit::kMaterialSave);
    Press(edit::kMaterialDelete);  // greyed: nothing
    // One beep for the key and one for Save; the greyed Delete adds none.
    Step([] { EXPECT_EQ(kernel::BeepCount(), 2); });
    Press(edit::kMaterialNew);
    Step([s] {
        EXPECT_TRUE(Enabled(edit::kMaterialList));
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Material"}));
        EXPECT_EQ(s->materials.first->kind, model::kKindMaterial);
    });
    Script("key DOWN\n");  // a current material now: no beep
    Script("key ESCAPE\n");
    EXPECT_EQ(Run(o, s), 1);
    EXPECT_EQ(kernel::BeepCount(), 2);
    // Cancel takes the new Material away again, so the list is as empty as it was. Save gave up
    // before opening a file dialog.
    EXPECT_EQ(s->materials.first.get(), nullptr);
    EXPECT_EQ(kernel::FileDialogsShown().size(), 0u);
}

TEST_F(MaterialDialog, MaterialFilesSavedAndLoadedOntoShapes)
{
    model::ObjectNode* o = Object(4);
    model::ShapeNode* s = ShapeAt(o, 0);
    AddMaterial(s, 150);
    AddTexture(s, "grain.bmp");
    const std::string list = folder + "/list.zmd";
    kernel::QueueFileDialogAnswer(list.c_str());
    Press(edit::kMaterialSave);
    Press(100);
    Run(o, s);
    const Lists saved = Snapshot(o);
    ASSERT_EQ(kernel::FileDialogsShown().size(), 1u);
    EXPECT_EQ(kernel::FileDialogsShown()[0].title, "Save Material");

    // Onto the active shapes and those without a wire, each its own copy.
    ShapeAt(o, 1)->wire->flags |= model::kWireMarked;
    // Shape 1 is now marked, shape 2 has no wire, and shape 3 has a wire without the mark, so a
    // load with 0 must pass over shape 3 alone among the empty ones. A load with 1 reaches it too.
    ShapeAt(o, 2)->wire = nullptr;
    kernel::QueueFileDialogAnswer(list.c_str());
    EXPECT_EQ(edit::LoadShapeMaterial(o, 0), 1);
    EXPECT_EQ(Snapshot(o), (Lists{saved[0], saved[0], saved[0], {}}));
    EXPECT_NE(ShapeAt(o, 1)->materials.first.get(), ShapeAt(o, 2)->materials.first.get());
    EXPECT_EQ(kernel::FileDialogsShown()[1].title, "Load Material for Shape");
    EXPECT_EQ(edit::shell.unchanged, 0);
    kernel::QueueFileDialogAnswer(list.c_str());
    EXPECT_EQ(edit::LoadShapeMaterial(o, 1), 1);
    EXPECT_EQ(Snapshot(o), (Lists{saved[0], saved[0], saved[0], saved[0]}));
    // A null answer stands for a cancelled file dialog.
    kernel::QueueFileDialogAnswer(nullptr);
    EXPECT_EQ(edit::LoadShapeMaterial(o, 1), 0);

    // A file of another class is refused and changes nothing; a material
    // file replaces the list, its first row current.
    model::ListHead bumps{model::kClassBump, nullptr, nullptr};
    model::ListAddTail(&bumps, model::AllocNoiseBump(&Pool(), model::kKindNoiseBump));
    const std::string other = folder + "/bumps.zbd";
    ASSERT_EQ(edit::SaveNodeFile(other.c_str(), &bumps, nullptr), 1);
    model::ListInit(&ShapeAt(o, 3)->materials);
    model::ShapeNode* target = ShapeAt(o, 3);
    AddMaterial(target, 999);
    // File answers are queued at once, not as steps, and are used up in order: the first Load gets
    // the bump file, the second the material file. The message box answer belongs to the refusal.
    kernel::QueueFileDialogAnswer(other.c_str());
    platform::QueueMessageBoxAnswer(win::IDOK);
    Press(edit::kMaterialLoad);
    Step([target] { EXPECT_EQ(Rows(), (std::vector<std::string>{"Material"})); });
    kernel::QueueFileDialogAnswer(list.c_str());
    Press(edit::kMaterialLoad);
    Step([target] {
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Material", "Texture (grain.bmp)"}));
        EXPECT_EQ(ListSelection(kDialog, edit::kMaterialList), 0);
        EXPECT_EQ(Exponent(), " 150.00");
    });
    Press(100);
    EXPECT_EQ(Run(o, target), 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"The data type does not match!"}));
    EXPECT_EQ(Snapshot(o)[3], saved[0]);
}

TEST_F(MaterialDialog, PreviewsShowTheTexturedSphereAndTheObject)
{
    model::ObjectNode* o = Object(2);
    // Two spheres reach from -20 to 70, within the box's -25 to 75.
    o->boxOrigin = {-25, -25, -25};
    o->boxSize = {100, 50, 50};
    model::ShapeNode* s = ShapeAt(o, 0);
    AddTexture(s, OMBRIX_TEST_DATA "/pictures/bmp24.bmp");
    // The picture's colours on the sphere, the chess floor around it.
    std::vector<uint32_t> material;
    Step([&] {
        material = Preview();
        EXPECT_GT(PreviewColours(), 10u);
        EXPECT_NE(std::count(material.begin(), material.end(), 0xffffffu), 0);
    });
    Script("screenshot " + ::testing::TempDir() + "material_dialog.png\n");
    Press(edit::kTestObject);
    Step([&] { EXPECT_NE(Preview(), material); });
    Press(edit::kTestMaterial);
    // Equality to the pixel requires the preview to draw the same picture each time.
    Step([&] { EXPECT_EQ(Preview(), material); });
    Press(100);
    EXPECT_EQ(Run(o, s), 0);
}

// Change runs the kind's edit handler with the dialog closed: a Texture's
// picture from the texture chooser, shown in its row when the dialog is back.
TEST_F(MaterialDialog, ChangeChoosesTheTexturePicture)
{
    model::ObjectNode* o = Object(1);
    model::ShapeNode* s = ShapeAt(o, 0);
    AddTexture(s, "old.bmp");
    const std::string picture = OMBRIX_TEST_DATA "/pictures/bmp24.bmp";
    // The row shows as much of the name as 96 less the name's and the kind's lengths.
    ASSERT_LT(picture.size(), 89u);
    const std::string row = "Texture (" + picture.substr(0, 96 - picture.size() - 7) + ")";
    Step([] { EXPECT_TRUE(Enabled(edit::kMaterialChange)); });
    // The answer has to stand in the queue before Search asks for a file. Dialog 293 is the
    // texture chooser, where 150 is Search and 104 cancels.
    Script("answer file " + picture + "\n");
    Press(edit::kMaterialChange);
    Script("control 293 150\n");  // Search, answered with the picture
    Step([&] {
        ASSERT_NE(Dialog(kDialog), nullptr);
        EXPECT_EQ(Rows(), (std::vector<std::string>{row}));
        EXPECT_TRUE(Enabled(edit::kXSwapBox));
    });
    Press(edit::kMaterialChange);
    Script("control 293 104\n");  // cancelled: the picture stays
    Step([&] { EXPECT_EQ(Rows(), (std::vector<std::string>{row})); });
    Press(100);
    EXPECT_EQ(Run(o, s), 0);
    EXPECT_EQ(std::string(static_cast<model::TextureMaterial*>(s->materials.first.get())->pictureName), picture);
}

// The Object editor's Material command opens the dialog on the current shape.
TEST_F(MaterialDialog, ObjectEditorCommandsReachTheMaterialEditor)
{
    edit::ResetObjectEditorState();
    edit::RegisterMaterialCommands();
    model::ObjectNode* o = Object(2);
    model::MatIdentity(&o->matrix);
    AddMaterial(ShapeAt(o, 0), 300);
    AddMaterial(ShapeAt(o, 1), 400);
    // Posted, not sent: a sent message would hold this step until the modal dialog had closed, and
    // the following steps could not drive it.
    Step([] { win::PostMessageA(edit::ObjectEditorWindow()->window, win::WM_COMMAND, edit::kCmdMaterial, 0); });
    Step([] {
        ASSERT_NE(Dialog(kDialog), nullptr);
        EXPECT_EQ(Exponent(), " 300.00");
    });
    TypeInto(kDialog, edit::kExponentField, "320");
    Press(100);
    Step([] { EXPECT_EQ(Dialog(kDialog), nullptr); });
    EXPECT_EQ(edit::ObjectEditor(o), o);
    EXPECT_FLOAT_EQ(static_cast<model::Material*>(ShapeAt(o, 0)->materials.first.get())->exponent, 320);
    // The second shape's different value shows that the command touched the current shape only.
    EXPECT_FLOAT_EQ(static_cast<model::Material*>(ShapeAt(o, 1)->materials.first.get())->exponent, 400);
    // Registered commands outlive the test, so each one is taken out again.
    for (int32_t command : {edit::kCmdMaterial, edit::kCmdMaterialActive, edit::kCmdMaterialAll})
        edit::RegisterShapeCommand(command, nullptr);
    views::FreeWires(o);
    edit::ResetObjectEditorState();
}

} // namespace
