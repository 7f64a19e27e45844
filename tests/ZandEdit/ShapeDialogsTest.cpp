// Sessions of the shape operation dialogs through the real input queue: the
// kind choice, a conversion followed by the Shapes menu's steps and Split run
// from the Object editor's menus, the CSG mode editor and the triangle grid
// dialog.
#include "ShapeOpsFixture.h"

#include <cstring>

namespace {

using namespace model;
using edittest::ExpectVec;
using edittest::ShapeOpsTest;

constexpr int kList = 4750;

// Menu commands of the Object editor's window, chosen from the keyboard.
const char* const kNewShapeMenu = "keydown MENU\nkey E\nkeyup MENU\ntype n\n";
const char* const kSplitMenu = "keydown MENU\nkey U\nkeyup MENU\ntype s\n";
const char* const kCSGModeMenu = "keydown MENU\nkey U\nkeyup MENU\ntype c\n";
const char* const kLeaveEditor = "keydown MENU\nkey F\nkeyup MENU\ntype b\n";

class ShapeDialogsTest : public ShapeOpsTest {
protected:
    static std::string Row(int index)
    {
        win::HWND list = win::GetDlgItem(platform::FindDialogByTemplate(edit::kCSGModeDialog), kList);
        char text[128] = "";
        win::SendMessageA(list, win::LB_GETTEXT, static_cast<win::WPARAM>(index), reinterpret_cast<win::LPARAM>(text));
        return text;
    }
    static int Selection()
    {
        win::HWND list = win::GetDlgItem(platform::FindDialogByTemplate(edit::kCSGModeDialog), kList);
        return static_cast<int>(win::SendMessageA(list, win::LB_GETCURSEL, 0, 0));
    }
};

TEST_F(ShapeDialogsTest, NewShapeChoosesTheKindInShapeSelect)
{
    kernel::ResetBeepCount();
    RunScript(kNewShapeMenu);
    Step([] { EXPECT_EQ(FillText(edit::kShapeSelectDialog, 2900), "Area"); });
    RunScript("control 243 2905\n");
    Step([] { EXPECT_EQ(FillText(edit::kShapeSelectDialog, 2900), "Cylinder"); });
    // "Edit Shape" makes the shape and opens its dialog; Cancel leaves it unchanged.
    RunScript("control 243 2922\n");
    Step([] { EXPECT_NE(platform::FindDialogByTemplate(247), nullptr); });
    RunScript("control 247 104\n");
    RunScript(kLeaveEditor);
    EXPECT_EQ(edit::ObjectEditor(object), object);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
    ASSERT_EQ(Count(), 1);
    auto* cylinder = static_cast<SolidShape*>(Shape(0));
    EXPECT_EQ(cylinder->kind, kClassShape | kShapeCylinder);
    ExpectVec(cylinder->direction1, 50, 0, 0);
    ExpectVec(cylinder->direction3, 0, 0, 50);
    EXPECT_EQ(edit::LastShapeKind(), kClassShape | kShapeCylinder);
    EXPECT_EQ(kernel::BeepCount(), 1);  // the cancelled edit
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(ShapeDialogsTest, EditShapeOpensTheSplineControlOfANewNet)
{
    RunScript("control 243 2913\ncontrol 243 2922\n");
    Step([] { EXPECT_NE(platform::FindDialogByTemplate(251), nullptr); });
    RunScript("control 251 100\n");
    ShapeNode* net = edit::NewShape(object, nullptr, 0);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->kind, kClassShape | kShapeSplineArea);
    EXPECT_GT(net->wire->pointCount, 0);
}

TEST_F(ShapeDialogsTest, CancelInShapeSelectMakesNothing)
{
    RunScript("control 243 2908\ncontrol 243 104\n");
    EXPECT_EQ(edit::NewShape(object, nullptr, 0), nullptr);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(edit::LastShapeKind(), kClassShape | kShapeArea);
}

TEST_F(ShapeDialogsTest, CSGObjectsChooseFromTheCSGKindsAndEditTheirModes)
{
    object = NewObject(true, "Solid");
    auto* box = Add<CSGSolidShape>(edit::CreateByType(nullptr, edit::FindType(kClassCSGShape | kShapeBox)));
    Wire();
    RunScript(kNewShapeMenu);
    Step([] { EXPECT_EQ(FillText(edit::kCSGShapeSelectDialog, 2900), "CSG Sphere"); });
    RunScript("control 244 2919\ncontrol 244 100\n");
    RunScript(kCSGModeMenu);
    Step([] { EXPECT_EQ(Row(0), " 1 Or  CSG Box"); });
    RunScript("control 240 4704\n");  // Up on the first shape beeps
    RunScript("control 240 4705\n");  // Down: the box goes last and stays selected
    Step([] {
        EXPECT_EQ(Row(0), " 1 Or  CSG Ellipsoid");
        EXPECT_EQ(Selection(), 1);
    });
    RunScript("control 240 4702\n");  // Remove
    Step([] { EXPECT_EQ(Row(1), " 2 Sub CSG Box"); });
    // A list without a selection reports the empty sentinel: the shape
    // selected last stays the one the buttons move.
    Step([] {
        win::SendMessageA(win::GetDlgItem(platform::FindDialogByTemplate(edit::kCSGModeDialog), kList),
                          win::LB_SETCURSEL, static_cast<win::WPARAM>(-1), 0);
    });
    RunScript("control 240 4703\ncontrol 240 100\n");
    RunScript(kLeaveEditor);
    kernel::ResetBeepCount();
    edit::ObjectEditor(object);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Shape(0), box);
    EXPECT_EQ(Shape(1)->kind, kClassCSGShape | kShapeEllipsoid);
    EXPECT_EQ(box->csgMode, edit::kCSGAndNot);
    EXPECT_EQ(kernel::BeepCount(), 1);
}

// Shapes > Last, Previous, First and Next (each by the first letter of its
// name) step the current shape, named in the editor's status field, after the
// current shape got another kind (Functions > Transform, confirmed): a new
// record at the head, in the middle and at the end, and one retyped in place.
TEST_F(ShapeDialogsTest, ShapeStepsByTheirLettersGoOnAfterAConversion)
{
    struct Case {
        int index;           // of the converted shape in sphere, cylinder, box, area
        int button;          // the new kind in Shape Select
        const char* kind;    // its name
    };
    const Case cases[] = {{1, 2904, "Sphere"}, {1, 2906, "Cone"}, {3, 2905, "Cylinder"}, {0, 2908, "Box"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        object = NewObject(false, "Steps");
        for (KindCode kind : {kShapeSphere, kShapeCylinder, kShapeBox, kShapeArea})
            Add<ShapeNode>(edit::CreateByType(nullptr, edit::FindType(kClassShape | kind)));
        Wire();
        std::vector<std::string> names = {"Sphere", "Cylinder", "Box", "Area"}, shown;
        names[c.index] = c.kind;
        auto step = [&](char item) {
            RunScript(std::string("keydown MENU\nkey S\nkeyup MENU\ntype ") + item + "\n");
            Step([&shown] {
                auto* g = static_cast<diag::FillTextGadget*>(
                    diag::FindControl(edit::ObjectEditorWindow(), edit::kShapeKindField, diag::infoFillText));
                std::string text = g && g->buffer ? g->buffer : "";
                shown.push_back(text.erase(text.find_last_not_of(' ') + 1));
            });
        };
        for (int i = 0; i < c.index; ++i)
            step('n');
        RunScript("keydown MENU\nkey U\nkeyup MENU\ntype t\ncontrol 243 " + std::to_string(c.button) +
                  "\ncontrol 243 100\nkey RETURN\n");
        Step([&shown] { shown.clear(); });
        for (char item : {'l', 'p', 'f', 'n'})
            step(item);
        RunScript(kLeaveEditor);
        edit::ObjectEditor(object);
        EXPECT_EQ(shown, (std::vector<std::string>{names[3], names[2], names[0], names[1]}));
        EXPECT_EQ(model::TypeName(Shape(c.index)->kind), std::string(c.kind));
    }
}

TEST_F(ShapeDialogsTest, CSGModeNeedsACSGObjectWithShapes)
{
    EXPECT_EQ(edit::EditCSGMode(edit::shell.applicationWindow, object), nullptr);
    model::ObjectNode* empty = NewObject(true, "Empty");
    EXPECT_EQ(edit::EditCSGMode(edit::shell.applicationWindow, empty), nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Dieses Object kann keine CSG-Shape beinhalten",
                                                    "This object is empty!"}));
}

TEST_F(ShapeDialogsTest, SplitMovesTheInactiveShapesToANewObjectAfterTheEditedOne)
{
    auto* a = Add<SphereShape>(edit::CreateByType(nullptr, edit::FindType(kClassShape | kShapeSphere)));
    auto* b = Add<SphereShape>(edit::CreateByType(nullptr, edit::FindType(kClassShape | kShapeSphere)));
    a->centre = {110, 0, 0};
    b->centre = {120, 0, 0};
    model::MatTranslate(nullptr, &object->matrix, {100, 0, 0});
    model::ObjectNode* next = NewObject(false, "Pot");
    Wire();
    SetActive(b, false);
    edit::SetEditedObject(&world->objects, object);
    const std::string longName = "Spout" + std::string(150, 'x');
    RunScript(kSplitMenu);
    Step([] { EXPECT_EQ(FieldText(edit::kSplitDialog, 1729), "Teapot"); });
    TypeField(edit::kSplitDialog, 1729, longName);
    TypeField(edit::kSplitDialog, 1730, std::string(140, 'y'));
    RunScript("control 254 100\n");
    RunScript(kLeaveEditor);
    edit::ObjectEditor(object);
    EXPECT_TRUE(platform::InputScriptFailures().empty());
    auto* part = static_cast<ObjectNode*>(object->next.get());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->next.get(), next);
    EXPECT_EQ(std::string(object->name), longName.substr(0, 127));
    EXPECT_EQ(std::string(part->name), std::string(127, 'y'));
    ASSERT_EQ(Count(), 1);
    ASSERT_EQ(Count(part), 1);
    EXPECT_EQ(Shape(0), a);
    EXPECT_EQ(Shape(0, part), b);
    // Both keep their world places; the new object carries the same matrix.
    ExpectVec(a->centre, 110, 0, 0);
    ExpectVec(b->centre, 120, 0, 0);
    EXPECT_EQ(std::memcmp(&part->matrix, &object->matrix, sizeof(Mat4)), 0);
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(ShapeDialogsTest, AFailedOrCancelledSplitKeepsTheName)
{
    Add<ShapeNode>(edit::CreateByType(nullptr, edit::FindType(kClassShape | kShapeBox)));
    Wire();
    // Nowhere to put the second object: the split fails.
    TypeField(edit::kSplitDialog, 1729, "Other");
    RunScript("control 254 100\n");
    EXPECT_EQ(edit::SplitObject(object), 0);
    edit::SetEditedObject(&world->objects, object);
    TypeField(edit::kSplitDialog, 1729, "Other");
    RunScript("control 254 104\n");
    EXPECT_EQ(edit::SplitObject(object), 0);
    EXPECT_STREQ(object->name, "Teapot");
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(object->next.get(), nullptr);
}

TEST_F(ShapeDialogsTest, TriangleEditSizesTheGridWithinItsLimits)
{
    TypeField(edit::kTriangleGridDialog, 5505, "1");
    TypeField(edit::kTriangleGridDialog, 5506, "0");
    RunScript("control 291 100\n");
    auto* mesh = static_cast<TriangleMesh*>(edit::NewShapeOfType(object, nullptr, kClassShape | kShapeMesh, 0));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->kind, kClassShape | kShapeMesh);
    EXPECT_EQ(mesh->vertexCount, 4);
    EXPECT_EQ(mesh->triangleCount, 2);
    EXPECT_EQ(mesh->wire->pointCount, 4);
    EXPECT_EQ(edit::LastTriangleGrid().width, 1);
    EXPECT_EQ(edit::LastTriangleGrid().height, 1);
    // The next dialog shows the last size; Cancel makes nothing.
    Step([] { EXPECT_EQ(FieldText(edit::kTriangleGridDialog, 5505), "1"); });
    RunScript("control 291 104\n");
    kernel::ResetBeepCount();
    EXPECT_EQ(edit::NewShapeOfType(object, mesh, kClassShape | kShapeMesh, 0), mesh);
    EXPECT_EQ(kernel::BeepCount(), 1);
    EXPECT_EQ(Count(), 1);
}

} // namespace
