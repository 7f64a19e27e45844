// The object-list rows and the Hierarchy dialog, its sessions driven through
// the message queue.
#include <cstring>

#include "ShellFixture.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ObjectWalk.h"
#include "model/Constructors.h"
#include "model/RecordOps.h"
#include "platform/kernel/Kernel.h"

namespace {

using edit::FirstObject;
using edit::NextObject;
using model::ObjectNode;

class HierarchyTest : public edittest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Each test builds its world from no objects.
        views::FreeWires(FirstObject(edit::shell.world->objects));
        model::ListInit(&edit::shell.world->objects);
    }
    // An object appended to list (the world's objects when null), with one
    // sphere when shaped, and its wires.
    ObjectNode* Object(const char* name, model::ListHead* list = nullptr, bool shaped = true)
    {
        ObjectNode* o = model::AllocObject(&edit::shell.worldPool, 1, name);
        if (shaped) {
            auto* s = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
            s->radius = {5, 0, 0};
            model::ListAddTail(&o->shapes, s);
        }
        EXPECT_TRUE(views::AllocWires(o) && views::SizeWires(o));
        model::ClearWireMark(o);
        model::ListAddTail(list ? list : &edit::shell.world->objects, o);
        return o;
    }
    static bool Marked(ObjectNode* o) { return edit::IsMarked(o->wire.get()); }
    static std::vector<std::string> Names(const model::ListHead& list)
    {
        std::vector<std::string> names;
        for (ObjectNode* o = FirstObject(list); o; o = NextObject(o))
            names.emplace_back(o->name);
        return names;
    }
    // Selects row index of list control id of dialog 235 by keys.
    static std::string Select(int list, int index)
    {
        std::string s = "control 235 " + std::to_string(list) + "\nkey HOME\n";
        for (int i = 0; i < index; ++i)
            s += "key DOWN\n";
        return s;
    }
    int Run(const std::string& script)
    {
        RunScript(script + "control 235 100\n");
        diag::DiagInfo d{};
        const int r = edit::HierarchyDiag(&d);
        EXPECT_TRUE(platform::InputScriptFailures().empty());
        return r;
    }
    static int WireBlocks()
    {
        int n = 0;
        for (model::BlockHeader* b = views::WirePool()->next; b; b = b->next)
            ++n;
        return n;
    }
    static std::string Texts(diag::NameEntry* rows)
    {
        std::string out;
        for (diag::NameEntry* e = rows; e; e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()))
            out += std::string(e->text) + "|";
        return out;
    }
};

TEST_F(HierarchyTest, RowTextsShowShapesCsgAndSubObjects)
{
    ObjectNode* shaped = Object("car");
    ObjectNode* group = Object("group", nullptr, false);
    Object("wheel", &group->subObjects);
    ObjectNode* csg = model::AllocCSGObject(&edit::shell.worldPool, 1, "hole");
    model::ListAddTail(&csg->shapes, model::AllocSphere(&edit::shell.worldPool, model::kClassCSGShape | 1));
    ObjectNode* odd = Object("odd");
    odd->shapes.listClass = 0x50700000;
    struct Case {
        ObjectNode* object;
        const char* text;
    };
    ObjectNode* both = Object("both");
    Object("part", &both->subObjects);
    const Case cases[] = {{shaped, " S    car"}, {group, "  O   group"}, {csg, " C    hole"}, {odd, " ?    odd"},
                          {both, " SO   both"}};
    for (const Case& c : cases) {
        char text[160];
        edit::ObjectRowText(c.object, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(HierarchyTest, ShortenGroupPathKeepsATailBehindASlash)
{
    struct Case {
        std::string in, out;
    };
    const std::string s29 = "Garden/aaaaaaaaaa/bbbbbbbbbbbb";  // 29 characters
    const Case cases[] = {
        {s29.substr(0, 29), s29.substr(0, 29)},
        {"Garden/aaaaaaaaaa/bbbbbbbbbbbbb", "../aaaaaaaaaa/bbbbbbbbbbbbb"},  // 30: the first '/' leaves 23 behind it
        {"Garden/" + std::string(40, 'x') + "/tail", "../tail"},          // only the last '/' leaves fewer than 30
        {std::string(35, 'y'), std::string(35, 'y')},                     // no '/'
        {"G/" + std::string(33, 'z'), "G/" + std::string(33, 'z')},        // a '/' before position 2 does not count
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.in.begin(), c.in.end());
        buffer.push_back('\0');
        EXPECT_EQ(edit::ShortenGroupPath(buffer.data()), std::string(c.out)) << c.in;
    }
}

TEST_F(HierarchyTest, GroupAndMemberRows)
{
    ObjectNode* a = Object("a", nullptr, false);
    ObjectNode* b = Object("b", &a->subObjects, false);
    Object("c", &b->subObjects);
    ObjectNode* empty = Object("empty");
    model::SelectTree(b, 1);
    model::ListHead rows{0, nullptr, nullptr};
    model::Pool pool;
    EXPECT_EQ(Texts(edit::BuildGroupRows(&rows, &pool, edit::shell.world, nullptr, nullptr)),
              "Garden|Garden/a|Garden/a/b|");
    // An empty group stays listed while a side shows it.
    EXPECT_EQ(Texts(edit::BuildGroupRows(&rows, &pool, edit::shell.world, &empty->subObjects, nullptr)),
              "Garden|Garden/a|Garden/a/b|Garden/empty|");
    EXPECT_EQ(edit::FindGroupRow(reinterpret_cast<diag::NameEntry*>(rows.first.get()), &b->subObjects)->text,
              std::string("Garden/a/b"));
    EXPECT_EQ(Texts(edit::BuildMemberRows(&rows, &pool, &a->subObjects)), "A   b|");
    EXPECT_EQ(Texts(edit::BuildMemberRows(&rows, &pool, &edit::shell.world->objects)), "-   a|-   empty|");
    model::MemFreeAll(&pool);
}

TEST_F(HierarchyTest, ObjectListRowsByTypeAndCounts)
{
    Object("a");
    ObjectNode* group = Object("group", nullptr, false);
    ObjectNode* inner = Object("inner", &group->subObjects);
    ObjectNode* text = Object("text", nullptr, false);
    text->objectFlags |= model::kObjectText;
    edit::SetObjectActive(group, 1);  // group and inner
    edit::SetObjectActive(text, 1);
    int32_t marked = 0, withContent = 0;
    EXPECT_EQ(edit::CountActiveObjects(edit::shell.world, &marked, &withContent), 3);
    EXPECT_EQ(withContent, 2);  // inner has shapes, text is a text object
    edit::InitObjectLists();
    edit::ObjectListState& s = edit::ListState(2);
    s.rowType = edit::kRowsActive;
    EXPECT_EQ(edit::ListRefresh(nullptr, &s), inner);  // a is not among the rows
    EXPECT_EQ(Texts(s.rows), " S    inner|      text|");
    s.rowType = edit::kRowsMarked;
    edit::ListRefresh(nullptr, &s);
    EXPECT_EQ(Texts(s.rows), "  O   group| S    inner|      text|");
    s.rowType = edit::kRowsText;
    EXPECT_EQ(edit::ListRefresh(nullptr, &s), text);
    EXPECT_EQ(edit::SelectInTree(&s, &edit::shell.world->objects, inner), 1);
    EXPECT_EQ(s.currentList, &group->subObjects);
    EXPECT_EQ(edit::SelectInTree(&s, &edit::shell.world->objects, nullptr), 0);
    char path[64];
    EXPECT_STREQ(edit::ListPathText(&s, path, sizeof path), "World");
    edit::PushListLevel(&s, group);
    EXPECT_STREQ(edit::ListPathText(&s, path, sizeof path), "World/group");
    edit::ClearObjectLists();
}

TEST_F(HierarchyTest, RefreshAfterAnEditRenumbersTheLevelAndTakesTheFirstRow)
{
    ObjectNode* group = Object("group", nullptr, false);
    ObjectNode* inner = Object("inner", &group->subObjects);
    ObjectNode* next = Object("next", &group->subObjects);
    edit::SetObjectActive(group, 1);
    edit::InitObjectLists();
    edit::ObjectListState& s = edit::ListState(2);
    s.rowType = edit::kRowsMarked;
    ASSERT_EQ(edit::SelectInTree(&s, &edit::shell.world->objects, next), 1);  // the depth as it was stored
    EXPECT_EQ(s.currentList, &group->subObjects);
    s.depth = 2;
    s.currentObject = nullptr;
    edit::ListRefreshLevel(nullptr, &s);
    EXPECT_EQ(group->kind & 0xffff, 1);
    EXPECT_EQ(inner->kind & 0xffff, 2);
    EXPECT_EQ(next->kind & 0xffff, 2);
    EXPECT_EQ(Texts(s.rows), "  O   group| S    inner| S    next|");
    EXPECT_EQ(s.currentObject, group);
    edit::ClearObjectLists();
}

TEST_F(HierarchyTest, OpensOnTheActiveObjectInsideItsSubGroup)
{
    ObjectNode* group = Object("group", nullptr, false);
    Object("first", &group->subObjects);
    ObjectNode* active = Object("active", &group->subObjects);
    Object("after", &group->subObjects);
    edit::SetObjectActive(active, 1);
    // Deactivate acts on the left member: the active object, found in its group.
    EXPECT_EQ(Run("control 235 1826\n"), 1);
    EXPECT_FALSE(Marked(active));
    EXPECT_EQ(kernel::BeepCount(), 0);
}

TEST_F(HierarchyTest, MovesIntoTheObjectsOwnSubtreeAreRefused)
{
    ObjectNode* a = Object("a", nullptr, false);
    ObjectNode* b = Object("b", &a->subObjects, false);
    Object("c", &b->subObjects);
    ObjectNode* d = Object("d");
    edit::SetObjectActive(a, 1);  // left member: a in the world's group
    // Right group rows: Garden, Garden/a, Garden/a/b.
    Run(Select(1885, 1) + "control 235 1812\n" + Select(1885, 2) + "control 235 1812\n");
    EXPECT_EQ(kernel::BeepCount(), 2);
    EXPECT_EQ(Names(edit::shell.world->objects), (std::vector<std::string>{"a", "d"}));
    // The same group with a itself as the right member: refused as well.
    kernel::ResetBeepCount();
    Run("control 235 1812\n");
    EXPECT_EQ(kernel::BeepCount(), 1);
    EXPECT_EQ(Names(edit::shell.world->objects), (std::vector<std::string>{"a", "d"}));
    // d moves into a's group after its right member b.
    kernel::ResetBeepCount();
    Run(Select(1846, 1) + Select(1885, 1) + "control 235 1812\n");
    EXPECT_EQ(kernel::BeepCount(), 0);
    EXPECT_EQ(Names(edit::shell.world->objects), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Names(a->subObjects), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(d->kind & 0xffff, 2) << "depths renumbered when the dialog closes";
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(HierarchyTest, MoveLeftInsertsAfterTheLeftMember)
{
    ObjectNode* a = Object("a", nullptr, false);
    Object("b", &a->subObjects);
    Object("c", &a->subObjects);
    Object("d");
    // Right: a's group, member c; left: the world, member a.
    Run(Select(1885, 1) + Select(1858, 1) + "control 235 1813\n");
    EXPECT_EQ(Names(edit::shell.world->objects), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(Names(a->subObjects), (std::vector<std::string>{"b"}));
}

TEST_F(HierarchyTest, DeleteWhileTheRightGroupIsInsideTheDeletedSubtree)
{
    ObjectNode* a = Object("a", nullptr, false);
    ObjectNode* b = Object("b", &a->subObjects, false);
    ObjectNode* c = Object("c", &b->subObjects);
    Object("d");
    edit::InitObjectLists();
    edit::ObjectListState& s = edit::ListState(2);
    s.rowType = edit::kRowsMarked;
    edit::SetObjectActive(c, 1);
    edit::SelectInTree(&s, &edit::shell.world->objects, c);
    edit::ListRefresh(nullptr, &s);
    edit::SetObjectActive(c, 0);
    const int wiresBefore = WireBlocks();
    platform::QueueMessageBoxAnswer(win::IDOK);
    // Right: group a/b with member c; delete a on the left, then New on the
    // right, which must land in a group that still exists.
    Run(Select(1885, 2) + "control 235 1814\ncontrol 235 1829\n");
    EXPECT_EQ(Names(edit::shell.world->objects), (std::vector<std::string>{"d", "New"}));
    EXPECT_EQ(WireBlocks(), wiresBefore - 4 + 1) << "the wires of a, b, c and c's sphere go; New gets one";
    EXPECT_NE(s.currentObject, c);
    EXPECT_EQ(s.currentList, &edit::shell.world->objects);
    EXPECT_EQ(s.rows, nullptr) << "no row of the list points at the freed objects";
    edit::ClearObjectLists();
}

TEST_F(HierarchyTest, CombineWhileTheRightSideShowsTheCombinedSubObjects)
{
    ObjectNode* g = Object("g", nullptr, false);
    Object("s1", &g->subObjects);
    Object("s2", &g->subObjects);
    // Right: g's group with s1; combine g on the left, then New on the right.
    Run(Select(1885, 1) + "control 235 1834\ncontrol 235 1829\n");
    EXPECT_EQ(Names(edit::shell.world->objects), (std::vector<std::string>{"g", "New"}));
    EXPECT_EQ(g->subObjects.first.get(), nullptr);
    int shapes = 0;
    for (model::ShapeNode* s = edit::FirstShape(g); s; s = edit::NextShape(s))
        ++shapes;
    EXPECT_EQ(shapes, 2);
}

TEST_F(HierarchyTest, DeleteCancelledKeepsTheObject)
{
    Object("a");
    platform::QueueMessageBoxAnswer(win::IDCANCEL);
    Run("control 235 1814\n");
    EXPECT_EQ(Names(edit::shell.world->objects), (std::vector<std::string>{"a"}));
    EXPECT_EQ(edit::shell.unchanged, 1);
}

TEST_F(HierarchyTest, ActivationCommands)
{
    ObjectNode* a = Object("a");
    ObjectNode* b = Object("b");
    ObjectNode* c = Object("c");
    ObjectNode* sub = Object("sub", &c->subObjects);
    edit::SetObjectActive(b, 1);
    // Deactivate All leaves exactly the left member (b) active.
    edit::SetObjectActive(a, 1);
    Run(Select(1846, 1) + "control 235 1822\n");
    EXPECT_FALSE(Marked(a));
    EXPECT_TRUE(Marked(b));
    EXPECT_FALSE(Marked(c));
    Run("control 235 1840\n");
    EXPECT_TRUE(Marked(a) && Marked(b) && Marked(c) && Marked(sub));
    // Deactivate moves the selection on: two presses clear the first two.
    Run(Select(1846, 0) + "control 235 1826\ncontrol 235 1826\n");
    EXPECT_FALSE(Marked(a));
    EXPECT_FALSE(Marked(b));
    EXPECT_TRUE(Marked(c));
}

TEST_F(HierarchyTest, NewOnEachSideAndSubGroups)
{
    ObjectNode* a = Object("a", nullptr, false);
    Object("b", &a->subObjects);
    Object("z");
    // Right: a's sub-group via Sub-group with a selected, New after b; left:
    // New after the left member a.
    Run(Select(1858, 0) + "control 235 1811\ncontrol 235 1829\ncontrol 235 1828\n");
    EXPECT_EQ(Names(a->subObjects), (std::vector<std::string>{"b", "New"}));
    EXPECT_EQ(Names(edit::shell.world->objects), (std::vector<std::string>{"a", "New", "z"}));
    ObjectNode* fresh = NextObject(FirstObject(a->subObjects));
    EXPECT_TRUE(Marked(fresh));
    EXPECT_EQ(fresh->kind & 0xffff, 2);
    // The name field renames the left member; the dialog opens on the first
    // active object, the new one in a's group.
    Run(Select(1846, 1) + "control 235 1802\nkey HOME\nkeydown SHIFT\nkey END\nkeyup SHIFT\ntype lamp\nkey TAB\n");
    EXPECT_STREQ(fresh->name, "lamp");
    EXPECT_STREQ(NextObject(a)->name, "New");
}

TEST_F(HierarchyTest, ANameLongerThanTheRecordIsCut)
{
    ObjectNode* a = Object("a");
    Run("control 235 1802\nkey HOME\nkeydown SHIFT\nkey END\nkeyup SHIFT\ntype " + std::string(200, 'n') + "\n");
    EXPECT_EQ(std::strlen(a->name), 127u);
}

} // namespace
