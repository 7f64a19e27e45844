// Entering and leaving the Object editor from the world: the edited copy
// written back over the object, New Object opening the editor on itself, and
// Split placing its second object after the edited one in the world.
#include <cstring>

#include "ObjectSession.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectEditor/ShapeOps.h"
#include "ZandEdit/SceneEditor.h"
#include "model/Constructors.h"

namespace edittest {

namespace {

constexpr int kObjectEditorDialog = 238, kSceneRadio = 803;

class ObjectEditorEntry : public ObjectSession {
protected:
    // Leaves the Object editor by its Scene editor button.
    void Leave() { Control(kObjectEditorDialog, kSceneRadio); }
};

TEST_F(ObjectEditorEntry, RoundTripKeepsMatrixLinksAndSubObjects)
{
    struct Case {
        const char* name;
        model::Mat4 matrix, after;
    };
    const Case cases[] = {
        {"moved and scaled", {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 10, -20, 5, 1}},
         {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 10, -20, 5, 1}}},
        // The editor cannot enter a singular frame: the shapes stay as they
        // are and the object gets the identity.
        {"singular (flat in z)", {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
         {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}},
        {"never set (zero)", {}, {}},
    };
    model::ObjectNode* sub = Sphere({1, 2, 3}, "Sub", &left->subObjects, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        left->matrix = c.matrix;
        const model::ObjectNode before = *left;
        const model::Vec3 centre = Centre(left);
        Leave();
        edit::EditObjectCopy(left);
        EXPECT_EQ(platform::PendingInputSteps(), 0u);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(left->matrix.m[k], c.after.m[k]) << k;
        EXPECT_EQ(left->next.get(), before.next.get());
        EXPECT_EQ(left->previous.get(), before.previous.get());
        EXPECT_EQ(left->kind, before.kind);
        EXPECT_EQ(left->size, before.size);
        EXPECT_EQ(left->subObjects.first.get(), sub);
        EXPECT_EQ(left->shapes.first.get(), before.shapes.first.get());
        EXPECT_STREQ(left->name, "Left");
        EXPECT_NEAR(Centre(left).x, centre.x, 1e-3);
        EXPECT_NEAR(Centre(left).y, centre.y, 1e-3);
        EXPECT_NEAR(Centre(left).z, centre.z, 1e-3);
    }
    EXPECT_EQ(edit::NextObject(left), right);
}

TEST_F(ObjectEditorEntry, NewObjectOpensTheObjectEditorOnItAndComesBack)
{
    bool editorOpen = false;
    Menu('O', 'N');
    Step([&] { editorOpen = platform::FindDialogByTemplate(kObjectEditorDialog) != nullptr; });
    Leave();
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_TRUE(editorOpen);
    ASSERT_EQ(Count(&edit::shell.world->objects), 4);
    model::ObjectNode* made = edit::NextObject(right);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name, "New");
    EXPECT_EQ(made->next.get(), nullptr);
}

TEST_F(ObjectEditorEntry, OkInObjectEditPlacesSplitPartsAfterTheEditedObject)
{
    Mark(left);
    Menu('E', 'O');
    Control(231, 1830);  // OK: the Object editor on Left
    model::ObjectNode* part = nullptr;
    int inserted = -1;
    Step([&] {
        part = model::AllocObject(&edit::shell.worldPool, 1, "Part");
        inserted = edit::InsertAfterEdited(part);
    });
    Leave();
    EXPECT_EQ(Run(), edit::kCmdExit);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(edit::NextObject(left), part);
    EXPECT_EQ(edit::NextObject(part), right);
    // Outside the editor there is no edited object.
    model::ObjectNode* stray = model::AllocObject(&edit::shell.worldPool, 1, "Stray");
    EXPECT_EQ(edit::InsertAfterEdited(stray), 0);
    model::MemFree(&edit::shell.worldPool, stray);
}

} // namespace

} // namespace edittest
