// Copies and deletes of the active objects.
#include "EditorWorld.h"

namespace edittest {

using SceneObjectsTest = EditorWorldTest;

TEST_F(SceneObjectsTest, ThreeCopiesAtOneTwoAndThreeTimesThePlacement)
{
    model::ObjectNode* a = Sphere({0, 0, 0}, "a");
    Sphere({0, 50, 0}, "b");
    Mark(a);
    model::Mat4 m;
    model::MatTranslate(nullptr, &m, {10, 0, 0});
    EXPECT_EQ(edit::DuplicateActiveObjects(&edit::shell.world->objects, 3, &m), 0);
    ASSERT_EQ(Count(&edit::shell.world->objects), 5);
    model::ObjectNode* o = edit::NextObject(a);
    for (int k = 1; k <= 3; ++k, o = edit::NextObject(o)) {
        EXPECT_FLOAT_EQ(Centre(o).x, 10.0f * k) << k;
        EXPECT_STREQ(o->name, "a");
        EXPECT_NE(o->wire.get(), a->wire.get());
    }
    EXPECT_STREQ(o->name, "b");
    EXPECT_FLOAT_EQ(Centre(a).x, 0);
}

TEST_F(SceneObjectsTest, DeleteFreesOnlyWhatItLeftEmpty)
{
    model::ObjectNode* marked = Sphere({0, 0, 0}, "marked");
    model::ObjectNode* kept = Sphere({10, 0, 0}, "kept");
    model::ObjectNode* fresh = Empty("fresh");  // an empty object the user made
    model::ObjectNode* group = Empty("group");
    model::ObjectNode* child = Sphere({20, 0, 0}, "child", &group->subObjects, 2);
    model::ObjectNode* emptyChild = Empty("empty child", &kept->subObjects, 2);
    Mark(marked);
    Mark(child);
    edit::FreeActiveObjects(&edit::shell.world->objects);
    // marked and child lost their shapes and went; group went with its only
    // child; kept, its empty child and the fresh object stay.
    EXPECT_EQ(Count(&edit::shell.world->objects), 2);
    EXPECT_EQ(edit::FirstObject(edit::shell.world->objects), kept);
    EXPECT_EQ(edit::NextObject(kept), fresh);
    EXPECT_EQ(edit::FirstObject(kept->subObjects), emptyChild);
    EXPECT_EQ(edit::shell.unchanged, 0);
    (void)group;
}

} // namespace edittest
