// The Object Edit dialog from the Scene editor's Object editor radio: names
// and links cut to their areas, auto-rotation over its whole range, the VRML
// text switch, Original Position; combining objects; and the name storing
// that moves a short record into a full one.
#include <cstring>
#include <vector>

#include "ObjectSession.h"
#include "TypesFixture.h"
#include "model/Constructors.h"

namespace edittest {

namespace {

constexpr int kEdit = 231;

class ObjectEdit : public ObjectSession {
protected:
    // The Object editor radio of the editor switch (Ctrl+H).
    void OpenObjectEdit() { Menu('E', 'O'); }
    static void ScrollLeft() { typestest::ScrollBar(kEdit, edit::kAutoRotateBar, win::SB_LINELEFT); }
};

TEST_F(ObjectEdit, NameAndLinkAreCutToTheirAreas)
{
    Mark(left);
    const std::string longName(200, 'n'), longLink(200, 'l');
    OpenObjectEdit();
    Step([] { EXPECT_EQ(Text(kEdit, edit::kObjectNameField), "Left"); });
    Retype(kEdit, edit::kObjectNameField, longName);
    Control(kEdit, edit::kLinkActiveBox);
    Retype(kEdit, edit::kLinkField, longLink);
    Control(kEdit, 104);
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_EQ(std::string(left->name), std::string(127, 'n'));
    EXPECT_EQ(std::string(left->htmlLink), std::string(127, 'l'));
    EXPECT_TRUE(left->objectFlags & model::kObjectLinkActive);
    EXPECT_EQ(edit::shell.unchanged, 0);
}

TEST_F(ObjectEdit, ANameInsideTheExportFolderLosesTheFolder)
{
    Mark(left);
    struct Case {
        const char* folder;
        std::string typed, stored;
    };
    static const Case cases[] = {
        {"/site", "/site/house.wrl", "house.wrl"},
        {"/site/", "/site/house.wrl", "house.wrl"},
        {"/site", "/site2/house.wrl", "/site2/house.wrl"},  // a sibling whose name starts like the folder's
        {"/site", "/site", "/site"},
        {"", "/site/house.wrl", "/site/house.wrl"},
    };
    const std::string kept = model::programOptions.convertPath;
    for (const Case& c : cases) {
        Step([&c] { model::CopyPath(model::programOptions.convertPath, c.folder); });
        OpenObjectEdit();
        Retype(kEdit, edit::kObjectNameField, c.typed);
        Control(kEdit, 104);
        Step([&c, this] { EXPECT_EQ(std::string(left->name), c.stored) << c.folder << " " << c.typed; });
    }
    EXPECT_EQ(Run(), edit::kCmdExit);
    model::CopyPath(model::programOptions.convertPath, kept.c_str());
}

TEST_F(ObjectEdit, AutoRotateCoversMinusFourToThreeAndVrmlTextGetsAFontSize)
{
    Mark(left);
    left->objectFlags = 0x00ff0000 | 0x0000ff00 | model::kObjectBold;  // bits above 18 and the font byte
    left->objectFlags &= ~(0xff << 8);                                  // font size 0
    OpenObjectEdit();
    Step([] { EXPECT_EQ(Text(kEdit, edit::kAutoRotateField), "Auto Rotate: -1"); });
    for (int k = 0; k < 4; ++k)
        ScrollLeft();  // -1 .. -4, and no further
    Step([&] {
        EXPECT_EQ(Text(kEdit, edit::kAutoRotateField), "Auto Rotate: -4");
        EXPECT_EQ(left->objectFlags & 0x70000, 0x40000);           // pattern 100
        EXPECT_EQ(left->objectFlags & ~0x70000, 0x00f80000 | model::kObjectBold);  // nothing else changed
    });
    for (int k = 0; k < 8; ++k)
        typestest::ScrollBar(kEdit, edit::kAutoRotateBar, win::SB_LINERIGHT);
    Step([&] {
        EXPECT_EQ(Text(kEdit, edit::kAutoRotateField), "Auto Rotate: 3");
        EXPECT_EQ(edit::AutoRotate(left->objectFlags), 3);
    });
    Control(kEdit, edit::kVrmlTextBox);
    Step([&] { EXPECT_EQ((left->objectFlags >> 8) & 0xff, 100); });
    Control(kEdit, 104);
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_TRUE(left->objectFlags & model::kObjectText);
    EXPECT_EQ(edit::AutoRotate(left->objectFlags), 3);
}

TEST_F(ObjectEdit, AutoRotateBitsAsATwosComplementNumber)
{
    const struct {
        int32_t value, bits;
    } cases[] = {{-4, 4}, {-1, 7}, {0, 0}, {3, 3}};
    for (const auto& c : cases) {
        const int32_t flags = edit::WithAutoRotate(0x7ff8ffff, c.value);
        EXPECT_EQ((flags >> 16) & 7, c.bits) << c.value;
        EXPECT_EQ(flags & ~0x70000, 0x7ff8ffff & ~0x70000) << c.value;
        EXPECT_EQ(edit::AutoRotate(flags), c.value);
    }
}

TEST_F(ObjectEdit, NewObjectAndOriginalPositionOnTheShownObject)
{
    Mark(left);
    model::MatTranslate(nullptr, &left->matrix, {5, 6, 7});
    OpenObjectEdit();
    Step([] { platform::QueueMessageBoxAnswer(win::IDCANCEL); });
    Control(kEdit, edit::kCmdPlaceOriginal);
    Step([&] {
        EXPECT_EQ(left->matrix.m[3], 5);
        platform::QueueMessageBoxAnswer(win::IDOK);
    });
    Control(kEdit, edit::kCmdPlaceOriginal);
    Step([&] {
        EXPECT_EQ(left->matrix.m[3], 0);
        EXPECT_EQ(left->matrix.m[0], 1);
        EXPECT_EQ(BoxTexts().back(), "Should the Object be placed\nat its original position?");
    });
    Control(kEdit, edit::kCmdNewObjectButton);
    Step([] {
        EXPECT_EQ(Text(kEdit, edit::kObjectNameField), "New");
        EXPECT_FALSE(ControlEnabled(kEdit, edit::kCmdColourInButton));
    });
    Control(kEdit, 104);
    EXPECT_EQ(Run(), edit::kCmdExit);
    model::ObjectNode* made = edit::NextObject(left);
    ASSERT_STREQ(made->name, "New");
    EXPECT_EQ((made->objectFlags >> 8) & 0xff, 100);
    EXPECT_TRUE(Marked(made));
    EXPECT_STREQ(edit::NextObject(made)->name, "Right");
}

// OK hands the shown object, with its fields stored, to the Object editor.
TEST_F(ObjectEdit, OkRunsTheObjectEditorOnTheStoredObject)
{
    static model::ObjectNode* edited;
    static model::ListHead* editedList;
    edited = nullptr, editedList = nullptr;
    model::ObjectNode* inner = Sphere({0, 0, 0}, "Inner", &right->subObjects, 2);
    Mark(inner);
    Retype(kEdit, edit::kObjectNameField, "Renamed");
    Control(kEdit, edit::kCmdEditShapes);
    diag::DiagInfo scene{};
    const int32_t changed = edit::ObjectEdit(&scene, [](diag::DiagInfo*, model::ListHead* list, model::ObjectNode* o) {
        edited = o;
        editedList = list;
        return 1;
    });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(edited, inner);
    EXPECT_EQ(editedList, &right->subObjects);
    EXPECT_STREQ(inner->name, "Renamed");
}

// A record shorter than a full object (an older file's) is moved into a full
// one in its list place when the link is switched on; name and link are cut.
TEST_F(ObjectEdit, AShortRecordMovesIntoAFullOneWithNameAndLinkCut)
{
    model::ObjectNode* full = model::AllocObject(&edit::shell.worldPool, 1, "Short");
    auto* shortRecord = static_cast<model::ObjectNode*>(model::MemAlloc(&edit::shell.worldPool, 300));
    std::memcpy(static_cast<void*>(shortRecord), full, 300);
    shortRecord->size = 300;
    model::ListInsert(&edit::shell.world->objects, left, shortRecord);
    diag::DiagInfo d{};
    diag::ListInfo list{};
    diag::ListInfo* lists[] = {&list};
    ASSERT_TRUE(diag::OpenDiag(edit::shell.applicationWindow, &d, kEdit, lists, 1));
    diag::BSetText(&d, edit::kObjectNameField, std::string(200, 'a').c_str());
    diag::BSetText(&d, edit::kLinkField, std::string(200, 'b').c_str());
    diag::BSetCheck(&d, edit::kLinkActiveBox, 1);
    int32_t changed = 0;
    // The Scene editor's last placement moved both objects: its Undo follows
    // the object into the new record.
    edit::SceneState().undoNodes = {left, shortRecord};
    model::ObjectNode* stored =
        edit::ApplyObjectName(&d, &edit::shell.world->objects, shortRecord, &changed, edit::kObjectNameField, 1);
    diag::CloseDiag(&d);
    ASSERT_NE(stored, shortRecord);
    EXPECT_EQ(edit::SceneState().undoNodes, (std::vector<model::Node*>{left, stored}));
    EXPECT_EQ(stored->size, 400);
    EXPECT_EQ(stored->kind, model::kClassObject | 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(std::string(stored->name), std::string(127, 'a'));
    EXPECT_EQ(std::string(stored->htmlLink), std::string(127, 'b'));
    EXPECT_EQ(Names(&edit::shell.world->objects)[2], std::string(127, 'a'));
    EXPECT_EQ(edit::NextObject(left), stored);
    EXPECT_EQ(edit::NextObject(stored), right);
}

// Combine gathers the shapes of a whole subtree by class; an object left
// without shapes goes, and the result is never a freed object.
TEST_F(ObjectEdit, CombineGathersShapesByClassAndKeepsAValidResult)
{
    auto csgBall = [](model::ObjectNode* o) {
        auto* s = model::AllocCSGSphere(&edit::shell.worldPool, model::kClassCSGShape | model::kShapeSphere);
        model::ObjectNode* holder = model::AllocCSGObject(&edit::shell.worldPool, 2, "csg");
        model::ListAddTail(&holder->shapes, s);
        Wire(holder);
        model::ListAddTail(&o->subObjects, holder);
    };
    model::ListHead* world = &edit::shell.world->objects;
    // A shape object whose sub-objects hold only constructive shapes.
    {
        SCOPED_TRACE("shapes and CSG shapes");
        model::ObjectNode* o = Sphere({0, 0, 0}, "Mixed");
        csgBall(o);
        csgBall(o);
        model::ObjectNode* r = edit::CombineObject(1, world, o);
        EXPECT_EQ(r, o);
        EXPECT_EQ(o->subObjects.first.get(), nullptr);
        model::ObjectNode* csg = edit::NextObject(o);
        ASSERT_NE(csg, nullptr);
        EXPECT_EQ(csg->shapes.listClass, model::kClassCSGShape);
        EXPECT_STREQ(csg->name, "Mixed");
        EXPECT_EQ(Count(&csg->shapes), 2);
        EXPECT_EQ(Count(&o->shapes), 1);
        EXPECT_NE(csg->wire.get(), nullptr);
    }
    // A shape object with nothing but plain shapes below it: no CSG object stays.
    {
        SCOPED_TRACE("plain shapes only");
        model::ObjectNode* o = Empty("Group");
        model::ObjectNode* a = Sphere({1, 0, 0}, "a", &o->subObjects, 2);
        Sphere({2, 0, 0}, "b", &o->subObjects, 2);
        const int before = Count(world);
        // The Scene editor's last placement moved the group with a: the freed
        // a leaves its Undo, so no record made in its place later is moved.
        edit::SceneState().undoNodes = {o, a};
        EXPECT_EQ(edit::CombineObject(1, world, o), o);
        EXPECT_EQ(Count(world), before);
        EXPECT_EQ(Count(&o->shapes), 2);
        EXPECT_EQ(edit::SceneState().undoNodes, std::vector<model::Node*>{o});
    }
    // No shapes anywhere in the subtree: the object itself stays, flat.
    {
        SCOPED_TRACE("no shapes");
        model::ObjectNode* o = Empty("Hollow");
        Empty("x", &o->subObjects, 2);
        const int before = Count(world);
        EXPECT_EQ(edit::CombineObject(1, world, o), o);
        EXPECT_EQ(Count(world), before);
        EXPECT_EQ(o->subObjects.first.get(), nullptr);
        EXPECT_STREQ(o->name, "Hollow");
        EXPECT_NE(o->wire.get(), nullptr);
    }
    // A CSG object over plain shapes only: the new shape object is the result
    // and the empty CSG object has left the list.
    {
        SCOPED_TRACE("CSG object over plain shapes");
        model::ObjectNode* o = model::AllocCSGObject(&edit::shell.worldPool, 1, "Csg");
        Wire(o);
        model::ListAddTail(world, o);
        Sphere({3, 0, 0}, "c", &o->subObjects, 2);
        const int before = Count(world);
        model::ObjectNode* r = edit::CombineObject(1, world, o);
        ASSERT_NE(r, o);
        EXPECT_EQ(r->shapes.listClass, model::kClassShape);
        EXPECT_EQ(Count(&r->shapes), 1);
        EXPECT_EQ(Count(world), before);
        for (model::ObjectNode* x = edit::FirstObject(*world); x; x = edit::NextObject(x))
            EXPECT_NE(x, o);
        EXPECT_EQ(static_cast<model::ObjectNode*>(world->last.get()), r);
    }
}

TEST_F(ObjectEdit, CombineFromTheDialogShowsTheResult)
{
    model::ObjectNode* group = Sphere({0, 0, 0}, "Group");  // active: it has shapes of its own
    Sphere({1, 0, 0}, "a", &group->subObjects, 2);
    Mark(group);
    OpenObjectEdit();
    Control(kEdit, edit::kCmdCombine);
    Step([] {
        EXPECT_EQ(Text(kEdit, edit::kObjectNameField), "Group");
        EXPECT_TRUE(ControlEnabled(kEdit, edit::kCmdColourInButton));
    });
    Control(kEdit, 104);
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_EQ(Count(&group->shapes), 2);
    EXPECT_EQ(group->subObjects.first.get(), nullptr);
}

} // namespace

} // namespace edittest
