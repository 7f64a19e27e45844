// The node-type table: its rows and classes, look-ups, names, type lists and
// the generic create and edit with their messages.
#include <map>
#include <set>
#include <vector>

#include "TypesFixture.h"
#include "ZandEdit/TypeTable.h"

namespace {

using typestest::TypesTest;
using edit::TypeRecord;

// Walks the chain by casting each node.next back to NameEntry, which works only while node is the
// first member of NameEntry. A null list, which is how an empty result arrives, gives an empty
// vector.
std::vector<std::string> Texts(diag::NameEntry* e)
{
    std::vector<std::string> out;
    for (; e; e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()))
        out.push_back(e->text);
    return out;
}

TEST_F(TypesTest, TableHoldsEveryEditableKindWithClassesTogether)
{
    TypeRecord* rows = edit::TypeRows();
    // A class may open just one run of rows. The insert happens only when the class changes, so
    // rows of classes A, A, B pass, while A, B, A fails on the second A.
    std::set<int32_t> classesSeen;
    int32_t previousClass = -1;
    for (int i = 0; i < edit::kTypeRowCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(rows[i].kind, 0);
        const int32_t cls = model::KindClass(rows[i].kind);
        if (cls != previousClass) {
            EXPECT_TRUE(classesSeen.insert(cls).second) << std::hex << cls << " stands in two places";
            previousClass = cls;
        }
        // Every row's kind has a name; the look-up finds the first row of it.
        EXPECT_NE(model::TypeName(rows[i].kind), nullptr);
        // Kind and name are compared here rather than the row address, because a kind may stand in
        // more than one row and the look-up then returns an earlier row than rows[i].
        TypeRecord* found = edit::FindType(rows[i].kind);
        EXPECT_EQ(found->kind, rows[i].kind);
        EXPECT_STREQ(found->name, model::TypeName(rows[i].kind));
    }
    // The row just past the counted ones has kind 0 and ends the table. A failed look-up returns
    // this row and not null, so callers can read its name without a check but must test the kind
    // to notice the miss.
    EXPECT_EQ(rows[edit::kTypeRowCount].kind, 0);
    EXPECT_EQ(edit::FindType(0x00010001)->name, std::string("Node"));
    // The second Varnik row is never found: the first one is.
    EXPECT_EQ(edit::FindType(0x7ff01002), &rows[77]);
    // Rows 77 and 80 carry the same kind, so the address check on row 77 proves that the search
    // runs from the front.
    EXPECT_EQ(rows[80].kind, 0x7ff01002);

    TypeRecord* none = edit::FindType(0x12345678);
    EXPECT_EQ(none, &rows[edit::kTypeRowCount]);
    EXPECT_STREQ(none->name, "<unknown>");
    EXPECT_STREQ(edit::TypeRecordName(none), "<unknown>");
    // A null record and the end row are told apart: null reads "<empty>", an unknown kind reads
    // "<unknown>".
    EXPECT_STREQ(edit::TypeRecordName(nullptr), "<empty>");
}

TEST_F(TypesTest, FindTypeClassTakesTheFirstRowNotBelowTheClass)
{
    // The key is the class asked for and the value the kind of the row returned. The match is "not
    // below", not "equal": 0x20000000 yields a row of class 0x28000000. Nothing reaches
    // 0x7ff10000, so that case ends on the closing row with kind 0, while class 0 accepts the very
    // first row.
    const std::map<int32_t, int32_t> cases = {
        {0x72000000, 0x72000002}, {0x50000000, 0x50000001}, {0x50500000, 0x50500002},
        {0x30000000, 0x30000001}, {0x7f000000, 0x7f000001}, {0x7ff00000, 0x7ff01001},
        {0x20000000, 0x28000001},  // pictures: the bump rows come first in the table
        {static_cast<int32_t>(0xfff00000), 0x7ff01001},  // the sign bit is not compared
        {0x7ff10000, 0}, {0x00000000, 0x00010001},
    };
    for (auto [cls, kind] : cases) {
        SCOPED_TRACE(std::to_string(cls));
        EXPECT_EQ(edit::FindTypeClass(cls)->kind, kind);
    }
}

TEST_F(TypesTest, TypeListsHoldTheRowsOfOneClassInTableOrder)
{
    // Unlike the class look-up above, a list takes exact matches of the class: 0x20000000 gives no
    // names here although the look-up answers it with a bump row.
    const std::map<int32_t, std::vector<std::string>> cases = {
        {0x72000000, {"Point light", "Area light", "Spot light"}},
        {0x7f000000, {"Super Sampling (4)", "Nebular", "Camera position", "Model options", "Animation"}},
        {0x50500000, {"CSG Sphere", "CSG Cylinder", "CSG Cone", "CSG Ellipsoid", "CSG Box", "CSG Torus"}},
        {0x40000000, {"Material", "Texture", "Texture wrap"}},
        {0x28000000, {"Noise Bump", "Marble Bump", "Bump Mapping", "Water area"}},
        {0x75000000, {"Move", "Rotate", "Scale"}},
        {0x60000000, {"Object"}},
        {0x20000000, {}},
        {0x12340000, {}},
    };
    diag::NameEntry* list = nullptr;
    for (const auto& [cls, names] : cases) {
        SCOPED_TRACE(std::to_string(cls));
        // The previous list is handed in and replaced by the result, so the old pointer must not
        // be used afterwards. The map runs in ascending key order, so the two classes without
        // names come first and null is also passed in as the old list.
        list = edit::ListTypeRecords(cls, list);
        EXPECT_EQ(Texts(list), names);
        EXPECT_EQ(list == nullptr, names.empty());
        // In a type list the value of an entry is the address of its table row stored as an
        // integer, hence the cast back to TypeRecord.
        for (diag::NameEntry* e = list; e; e = reinterpret_cast<diag::NameEntry*>(e->node.next.get()))
            EXPECT_EQ(model::KindClass(reinterpret_cast<TypeRecord*>(e->value)->kind), cls);
    }
    list = edit::ListTypeRecords(0x30000000, list);
    const std::vector<std::string> conditions = Texts(list);
    // Rectangle stands at index 0 and again at index 8 under the next prefix, so one prefix spans
    // eight rows and 32 rows leave room for four prefixes.
    ASSERT_EQ(conditions.size(), 32u);
    EXPECT_EQ(conditions.front(), " O Rectangle");
    EXPECT_EQ(conditions[8], " A Rectangle");
    EXPECT_EQ(conditions.back(), "NA Ellipse");
    list = edit::ListTypeRecords(0x50000000, list);
    const std::vector<std::string> shapes = Texts(list);
    ASSERT_EQ(shapes.size(), 15u);
    EXPECT_EQ(shapes.front(), "Area");
    EXPECT_EQ(shapes.back(), "Switched off!");
    edit::FreeTypeList(list);
}

TEST_F(TypesTest, NodeListsNameEveryNodeByItsKind)
{
    auto* fog = model::AllocNebular(&edit::shell.worldPool);
    auto* camera = model::AllocCameraPosition(&edit::shell.worldPool, "cam");
    // A bare 24-byte node whose kind has no name, so that the fall-back text shows up beside known
    // names. It comes from the world pool like the other nodes, and TearDown releases that pool as
    // a whole.
    model::Node* odd = static_cast<model::Node*>(model::MemAlloc(&edit::shell.worldPool, 24));
    model::InitNode(odd, 0x7f0000ee, 24);
    model::ListAddTail(&world->specials, fog);
    model::ListAddTail(&world->specials, camera);
    model::ListAddTail(&world->specials, odd);
    diag::NameEntry* list = edit::ListNodes(&world->specials, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Nebular", "Camera position", "<unknown>"}));
    // A kind without a row of the table still has its name.
    model::ShapeNode* sphere = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
    model::ListAddTail(&sphere->materials, model::AllocChess(&edit::shell.worldPool));
    model::ListAddTail(&sphere->materials, model::AllocTexture(&edit::shell.worldPool));
    // Null is passed as the old list so that the first list stays valid; its first entry is still
    // read below.
    diag::NameEntry* materials = edit::ListNodes(&sphere->materials, nullptr);
    EXPECT_EQ(Texts(materials), (std::vector<std::string>{"Chess", "Texture"}));
    edit::FreeTypeList(materials);
    // In a node list the value is the address of the node itself, not of a table row. The cast to
    // Node* comes first so that the base address is what gets compared.
    EXPECT_EQ(list->value, reinterpret_cast<uintptr_t>(static_cast<model::Node*>(fog)));
    model::ListHead empty{model::kClassSpecial, nullptr, nullptr};
    // An empty head gives a null list. The old list is handed over in the same call, so it is
    // neither read nor freed after this.
    EXPECT_EQ(edit::ListNodes(&empty, list), nullptr);

    EXPECT_STREQ(edit::NodeTypeName(fog), "Nebular");
    EXPECT_STREQ(edit::NodeTypeName(odd), "<unknown>");
    EXPECT_STREQ(edit::NodeTypeName(nullptr), "<empty>");
}

TEST_F(TypesTest, GenericCreateAndEditRunTheHandlersOrSayTheyCannot)
{
    // Creation goes through the row: the look-up finds the record and its create handler builds
    // the node with its defaults, here a fog distance of 10000.
    model::Node* fog = edit::CreateByType(owner, edit::FindType(model::kKindNebular));
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->kind, model::kKindNebular);
    EXPECT_FLOAT_EQ(static_cast<model::Nebular*>(fog)->fogDistance, 10000);
    model::Node* spot = edit::CreateByType(owner, edit::FindType(model::kKindSpotLight));
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->kind, model::kKindSpotLight);
    EXPECT_TRUE(platform::MessageBoxesShown().empty());

    // One answer for each of the three refusals below, queued before the calls because each
    // refusal opens a message box.
    for (int i = 0; i < 3; ++i)
        platform::QueueMessageBoxAnswer(win::IDOK);
    EXPECT_EQ(edit::CreateByType(owner, edit::FindType(model::kClassObject)), nullptr);
    // The refusal comes from the row, which has no edit handler, so it makes no difference that
    // the node passed is a spot light.
    EXPECT_EQ(edit::EditByType(owner, edit::FindType(model::kKindPointLight), spot), 0);
    // An unknown kind arrives as the closing row, which has no create handler either, so it gives
    // the same message as Object.
    EXPECT_EQ(edit::CreateByType(owner, edit::FindType(0x12345678)), nullptr);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"This data type can not be laid out!",
                                                     "This data type can not be modified!",
                                                     "This data type can not be laid out!"}));
    // The type also carries bits other than the icon, so it is masked before the comparison.
    for (const platform::MessageBoxShown& b : platform::MessageBoxesShown())
        EXPECT_EQ(b.type & win::MB_ICONMASK, win::MB_ICONINFORMATION);
}

TEST_F(TypesTest, ShapeRowsOpenTheirGeometryDialogs)
{
    model::SphereShape* sphere = model::AllocCSGSphere(&edit::shell.worldPool, model::kClassCSGShape | model::kShapeSphere);
    sphere->radius = {5, 0, 0};
    bool shown = false;
    // The step is queued before the Escape key, so it runs while the dialog is still open; in the
    // other order the dialog would already be gone. Cancelling makes the edit return 0 and leaves
    // the radius as it was.
    Step([&] { shown = typestest::Dialog(245) != nullptr; });
    Script("key ESCAPE\n");
    EXPECT_EQ(edit::EditByType(owner, edit::FindType(sphere->kind), sphere), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(sphere->radius.x, 5);
    EXPECT_TRUE(platform::MessageBoxesShown().empty());
}

} // namespace

namespace {

// Every row has its edit and create handler except these kinds, which the
// program cannot edit or create.
TEST(TypeTableHandlers, EveryRowHasItsHandlersWhereItHasAnEditor)
{
    // The sets hold kinds, not row numbers, so one entry covers every row that repeats a kind. The
    // check works both ways: a listed kind that gains a handler fails just like an unlisted one
    // that lacks it.
    const std::set<int32_t> noEdit = {
        0x00010001, 0x00020001, 0x00020002,              // points and triangles of meshes
        0x20000001,                                      // picture
        0x40000001,                                      // Material: edited in the material editor
        0x50000008,                                      // Triangle: made by the grid only
        0x5000000b, 0x50000009, 0x60000000,              // Spline-Curve, Switched off, Object
        0x72000001, 0x72000002, 0x72000003,              // lights: created only
        0x7f000003,                                      // Camera position
        0x7ff01001, 0x7ff01002, 0x7ff02001, 0x7ff02002,  // world roots
    };
    // The two sets differ on purpose: lights can be created but not edited, while 0x7f000004 and
    // 0x7f000005 can be edited but not created.
    const std::set<int32_t> noCreate = {
        0x00010001, 0x00020001, 0x00020002, 0x20000001, 0x5000000b, 0x50000009, 0x60000000,
        0x7f000003, 0x7f000004, 0x7f000005,  // Model options and Animation: one per world
        0x7ff01001, 0x7ff01002, 0x7ff02001, 0x7ff02002,
    };
    const TypeRecord* rows = edit::TypeRows();
    for (int i = 0; i < edit::kTypeRowCount; ++i) {
        const int32_t kind = rows[i].kind;
        // std::hex is streamed after the row number, so the row prints in decimal and the kind in
        // hexadecimal.
        SCOPED_TRACE(testing::Message() << "row " << i << " kind 0x" << std::hex << kind);
        EXPECT_EQ(rows[i].edit != nullptr, !noEdit.count(kind));
        EXPECT_EQ(rows[i].create != nullptr, !noCreate.count(kind));
    }
}

} // namespace
