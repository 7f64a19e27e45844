// Importing trueSpace object files into the world.
#include "ShellFixture.h"
#include "model/Constructors.h"
#include "model/Node.h"
#include "model/RecordOps.h"

namespace {

using edittest::ShellTest;

std::string Fixture(const char* name) { return std::string(OMBRIX_TEST_DATA) + "/convert/cob/" + name; }

model::ObjectNode* Floor() { return static_cast<model::ObjectNode*>(edit::shell.world->objects.first.get()); }

size_t PoolBlocks()
{
    size_t n = 0;
    for (const model::BlockHeader* b = edit::shell.worldPool.next; b; b = b->next)
        ++n;
    return n;
}

TEST_F(ShellTest, ImportCobGivesOneMarkedObjectWithItsWires)
{
    Floor()->kind = model::kClassObject | 4;  // the world's depths are renumbered from 1
    model::SelectTree(Floor(), 1);
    model::ObjectNode* o = edit::ImportCOB(Fixture("scene_lf.cob").c_str());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Floor()->kind & 0xffff, 1);
    EXPECT_EQ(o->kind & 0xffff, 1);
    EXPECT_EQ(Floor()->next.get(), nullptr);  // the caller links it in
    EXPECT_TRUE(edit::IsNodeActive(o));
    EXPECT_FALSE(edit::IsNodeActive(Floor()));
    int32_t meshes = 0, vertices = 0, triangles = 0;
    ASSERT_NE(model::GetWire(o), nullptr);
    for (model::Node* s = o->shapes.first.get(); s; s = s->next.get()) {
        ASSERT_EQ(s->kind, model::kClassShape | model::kShapeMesh);
        auto* mesh = static_cast<model::TriangleMesh*>(s);
        ++meshes;
        vertices += mesh->vertexCount;
        triangles += mesh->triangleCount;
        ASSERT_NE(model::GetWire(mesh), nullptr);
        EXPECT_GT(model::GetWire(mesh)->pointCount, 0);
        EXPECT_GT(model::GetWire(mesh)->edgeCount, 0);
    }
    EXPECT_EQ(meshes, 2);
    EXPECT_EQ(vertices, 12);
    EXPECT_EQ(triangles, 16);
    EXPECT_TRUE(BoxTexts().empty());
    model::ListAddTail(&edit::shell.world->objects, o);
}

// A file that cannot be read or is damaged gives nothing: no record stays in
// the world's pool, the marks stay, and no message (the caller gives its own).
TEST_F(ShellTest, ImportCobOfADamagedOrMissingFileLeavesTheWorld)
{
    model::SelectTree(Floor(), 1);
    const size_t blocks = PoolBlocks();
    for (const char* name : {"truncated.cob", "vertex_nan.cob", "corner_out_of_range.cob", "orphan.cob.missing"}) {
        EXPECT_EQ(edit::ImportCOB(Fixture(name).c_str()), nullptr) << name;
        EXPECT_EQ(PoolBlocks(), blocks) << name;
        EXPECT_TRUE(edit::IsNodeActive(Floor())) << name;
    }
    EXPECT_TRUE(BoxTexts().empty());
}

} // namespace
