// The type chooser and the list editor driven through the real queue: moves
// at the ends, deleting the only node, New, Change and the arrow keys.
#include <vector>

#include "TypesFixture.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/TypeTable.h"

namespace {

using namespace typestest;
using model::Node;

constexpr int kEditor = 202, kChooser = 207, kList = 1150;

class ListEditorTest : public TypesTest {
protected:
    Node* Add(model::KindCode kind)
    {
        Node* n = kind == model::kKindNebular ? static_cast<Node*>(model::AllocNebular(&edit::shell.worldPool))
                : kind == model::kKindSuperSampling
                    ? static_cast<Node*>(model::AllocSuperSampling(&edit::shell.worldPool))
                    : static_cast<Node*>(model::AllocCameraPosition(&edit::shell.worldPool, "c"));
        model::ListAddTail(&world->specials, n);
        return n;
    }
    std::vector<Node*> Order() const
    {
        std::vector<Node*> out;
        for (Node* n = world->specials.first; n; n = n->next)
            out.push_back(n);
        return out;
    }
    static void Click(int dialog, int id)
    {
        Script("control " + std::to_string(dialog) + " " + std::to_string(id) + "\n");
    }
    // Checks the flag and the list box's selection at this point of the session.
    void Expect(int32_t unchanged, int selection)
    {
        Step([=] {
            EXPECT_EQ(edit::shell.unchanged, unchanged);
            EXPECT_EQ(ListSelection(kEditor, kList), selection);
        });
    }
};

TEST_F(ListEditorTest, MovesAtTheEndsChangeNothing)
{
    Node* a = Add(model::kKindNebular);
    Node* b = Add(model::kKindSuperSampling);
    Node* c = Add(model::kKindCameraPosition);
    edit::currentAnimation = reinterpret_cast<model::Animation*>(a);
    Expect(1, 0);
    Click(kEditor, 1101);  // Up on the first
    Expect(1, 0);
    Click(kEditor, 1103);  // End
    Expect(0, 2);
    Step([] { edit::shell.unchanged = 1; });
    Click(kEditor, 1102);  // Down on the last
    Expect(1, 2);
    Click(kEditor, 1103);  // End on the last
    Expect(1, 2);
    Click(kEditor, 1101);  // Up: b, a, c
    Expect(0, 1);
    Click(kEditor, 1100);  // Start: a, b, c
    Expect(0, 0);
    Click(kEditor, 1102);  // Down: b, a, c
    Expect(0, 1);
    // The arrow keys move the selection only, one row a press, whoever has the focus.
    Step([] { edit::shell.unchanged = 1; });
    Script("key DOWN\n");
    Expect(1, 2);
    Step([] { win::SetFocus(Item(kEditor, kList)); });
    Script("key UP\n");
    Expect(1, 1);
    Script("key UP\n");
    Expect(1, 0);
    Script("key UP\n");
    Expect(1, 0);
    Click(kEditor, 100);
    EXPECT_EQ(edit::ListEditor(owner, &world->specials), 1);
    EXPECT_EQ(Order(), (std::vector<Node*>{b, a, c}));
    EXPECT_EQ(edit::shell.unchanged, 1);
    EXPECT_EQ(edit::currentAnimation, nullptr);
    EXPECT_EQ(Dialog(kEditor), nullptr);
}

// The Special command of the editors' menus opens the list editor on the
// world's specials.
TEST_F(ListEditorTest, SpecialCommandEditsTheWorldsSpecials)
{
    Add(model::kKindNebular);
    Node* b = Add(model::kKindSuperSampling);
    Step([] { EXPECT_EQ(ListCount(kEditor, kList), 2); });
    Click(kEditor, 1105);  // Delete the selected first node
    Click(kEditor, 100);
    EXPECT_EQ(edit::MainCommand(owner, edit::kCmdSpecial, 0x190323), 0);
    EXPECT_EQ(Order(), (std::vector<Node*>{b}));
    EXPECT_EQ(Dialog(kEditor), nullptr);
}

TEST_F(ListEditorTest, DeleteOnTheOnlyNodeLeavesAnEmptyListAndNoSelection)
{
    Add(model::kKindNebular);
    Click(kEditor, 1105);
    Step([] {
        EXPECT_EQ(ListCount(kEditor, kList), 0);
        EXPECT_EQ(ListSelection(kEditor, kList), -1);
        EXPECT_FALSE(win::IsWindowEnabled(Item(kEditor, kList)));
        edit::shell.unchanged = 1;
    });
    Click(kEditor, 1105);  // nothing selected: nothing happens
    Click(kEditor, 1101);
    Step([] { EXPECT_EQ(edit::shell.unchanged, 1); });
    Script("key ESCAPE\n");
    EXPECT_EQ(edit::ListEditor(owner, &world->specials), 1);
    EXPECT_EQ(world->specials.first.get(), nullptr);
    EXPECT_EQ(world->specials.last.get(), nullptr);
}

TEST_F(ListEditorTest, DeleteSelectsThePreviousNodeOrTheNextForTheFirst)
{
    Node* a = Add(model::kKindNebular);
    Node* b = Add(model::kKindSuperSampling);
    Node* c = Add(model::kKindCameraPosition);
    Script("key DOWN\nkey DOWN\n");
    Click(kEditor, 1105);  // c goes, b is selected
    Expect(0, 1);
    Script("key UP\n");
    Click(kEditor, 1105);  // a goes, b (now first) is selected
    Expect(0, 0);
    Click(kEditor, 100);
    EXPECT_EQ(edit::ListEditor(owner, &world->specials), 1);
    EXPECT_EQ(Order(), (std::vector<Node*>{b}));
    EXPECT_EQ(a->next.get(), nullptr);
    EXPECT_EQ(c->previous.get(), nullptr);
}

TEST_F(ListEditorTest, NewInsertsTheChosenKindBehindTheSelection)
{
    Node* a = Add(model::kKindSuperSampling);
    Node* b = Add(model::kKindCameraPosition);
    Click(kEditor, 1106);
    Step([] {
        // The chooser lists the special kinds with the first one selected.
        EXPECT_EQ(ListCount(kChooser, kList), 5);
        EXPECT_EQ(ListSelection(kChooser, kList), 0);
        win::SetFocus(Item(kChooser, kList));
    });
    Script("key DOWN\n");  // Nebular
    Click(kChooser, 100);
    Expect(0, 1);
    // Cancel in the chooser creates nothing.
    Click(kEditor, 1106);
    Click(kChooser, 104);
    // A kind without a create handler says so and creates nothing.
    Click(kEditor, 1106);
    Step([] { win::SetFocus(Item(kChooser, kList)); });
    Script("key DOWN\nkey DOWN\nanswer box IDOK\n");
    Click(kChooser, 100);
    Click(kEditor, 100);
    EXPECT_EQ(edit::ListEditor(owner, &world->specials), 1);
    const std::vector<Node*> order = Order();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], a);
    EXPECT_EQ(order[1]->kind, model::kKindNebular);
    EXPECT_EQ(static_cast<model::Nebular*>(order[1])->fogDistance, 10000);
    EXPECT_EQ(order[2], b);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"This data type can not be laid out!"}));
}

TEST_F(ListEditorTest, ChangeRunsTheEditHandlerAndReopensOnTheNode)
{
    Add(model::kKindCameraPosition);
    auto* fog = static_cast<model::Nebular*>(Add(model::kKindNebular));
    fog->fogDistance = 5;
    Script("key DOWN\n");
    Click(kEditor, 1104);
    TypeInto(212, 1300, "75");
    Click(212, 100);
    Step([] {
        EXPECT_NE(Dialog(kEditor), nullptr);
        EXPECT_EQ(ListSelection(kEditor, kList), 1);
    });
    // Return changes too; a kind without an edit handler says so.
    Script("key UP\nanswer box IDOK\nkey RETURN\n");
    Click(kEditor, 100);
    EXPECT_EQ(edit::ListEditor(owner, &world->specials), 1);
    EXPECT_FLOAT_EQ(fog->fogDistance, 75);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"This data type can not be modified!"}));
}

TEST_F(ListEditorTest, ChooserOnAClassWithoutRowsSaysSo)
{
    platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::ChooseAndCreate(owner, 0x20000000), nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Data type not supported!"}));
    // Double-click on a row chooses it.
    Step([] {
        win::HWND list = Item(kChooser, kList);
        const auto h = static_cast<int>(win::SendMessageA(list, win::LB_GETITEMHEIGHT, 0, 0));
        win::POINT p{20, h + h / 2};  // the second row
        win::ClientToScreen(list, &p);
        platform::Click(p.x, p.y);
        platform::Click(p.x, p.y);
    });
    Node* light = edit::ChooseAndCreate(owner, model::kClassLight);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->kind, model::kKindAreaLight);
}

} // namespace
