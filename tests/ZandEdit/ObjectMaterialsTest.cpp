// Colour in and Textures from the Scene editor's menu: only the shapes of
// marked objects (their sub-objects reached whether marked or not) get the
// new material, and Cancel in the chooser or the selection changes nothing.
#include <fstream>

#include "ObjectSession.h"
#include "ZandEdit/TextureFit.h"

namespace edittest {

namespace {

using ObjectMaterials = ObjectSession;

TEST_F(ObjectMaterials, ColourInAndTexturesOnMarkedObjectsOnlyAndCancelInEach)
{
    model::ObjectNode* floor = edit::FirstObject(edit::shell.world->objects);
    model::ObjectNode* child = Sphere({300, 650, 200}, "Child", &right->subObjects, 2);
    model::ObjectNode* inner = Sphere({-300, 650, 200}, "Inner", &left->subObjects, 2);  // unmarked, under Left
    TextureEverything("keep.jpg");
    Mark(left);
    Mark(child);  // under the unmarked Right
    std::ofstream(textures / "grain.gif") << "not a picture";
    edit::shell.unchanged = 1;

    // Cancel in the colour chooser, then a colour.
    platform::QueueColorAnswer(std::nullopt);
    platform::QueueColorAnswer(win::RGB(255, 0, 51));
    Menu('O', 'I');
    Step([&] {
        EXPECT_EQ(platform::UnansweredColorDialogs(), 0);
        EXPECT_EQ(Materials(left), std::vector<model::KindCode>{model::kKindTexture});
        EXPECT_EQ(edit::shell.unchanged, 1);
    });
    Menu('O', 'I');
    Step([&] {
        for (model::ObjectNode* o : {left, child}) {
            SCOPED_TRACE(o->name);
            ASSERT_EQ(Materials(o), std::vector<model::KindCode>{model::kKindMaterial});
            const auto* m = FirstMaterial<model::Material>(o);
            EXPECT_EQ(m->diffuse.colorModel, 0);  // the kept colour's model word
            EXPECT_FLOAT_EQ(m->diffuse.red, 1);
            EXPECT_FLOAT_EQ(m->diffuse.green, 0);
            EXPECT_NEAR(m->diffuse.blue, 0.2, 1e-6);
            EXPECT_EQ(m->ambient.colorModel, 0);
            EXPECT_FLOAT_EQ(m->ambient.red, 0.5f);
            EXPECT_NEAR(m->ambient.blue, 0.1, 1e-6);
            EXPECT_FLOAT_EQ(m->specular.green, 0.8f);
            EXPECT_EQ(m->reflection, 0);
            EXPECT_EQ(m->transparency, 0);
            EXPECT_EQ(m->refraction, 1);
            EXPECT_EQ(m->exponent, 200);
        }
        for (model::ObjectNode* o : {floor, right, inner}) {
            SCOPED_TRACE(o->name);
            EXPECT_EQ(Materials(o), std::vector<model::KindCode>{model::kKindTexture});
            EXPECT_STREQ(FirstMaterial<model::TextureMaterial>(o)->pictureName, "keep.jpg");
        }
        EXPECT_EQ(edit::shell.unchanged, 0);
        edit::shell.unchanged = 1;
    });

    // Cancel in the texture selection, then OK on the file it shows.
    Menu('O', 'X');
    Control(293, 104);
    Step([&] {
        EXPECT_EQ(Materials(left), std::vector<model::KindCode>{model::kKindMaterial});
        EXPECT_EQ(edit::shell.unchanged, 1);
    });
    Menu('O', 'X');
    Control(293, 100);
    Step([&] {
        for (model::ObjectNode* o : {left, child}) {
            SCOPED_TRACE(o->name);
            ASSERT_EQ(Materials(o), std::vector<model::KindCode>{model::kKindTexture});
            const auto* t = FirstMaterial<model::TextureMaterial>(o);
            EXPECT_STREQ(t->pictureName, "grain.gif");  // inside the Textures folder: relative
            EXPECT_EQ(t->refraction, 1);
            EXPECT_EQ(t->exponent, 200);
            // Fitted to the sphere's default rectangle.
            EXPECT_EQ(t->xStart, 0);
            EXPECT_EQ(t->yStart, 1);
            EXPECT_EQ(t->xStretch, 1);
            EXPECT_EQ(t->yStretch, -1);
            EXPECT_EQ(t->fieldsX, 1);
            EXPECT_EQ(t->fieldsY, 1);
        }
        EXPECT_STREQ(FirstMaterial<model::TextureMaterial>(right)->pictureName, "keep.jpg");
        EXPECT_STREQ(FirstMaterial<model::TextureMaterial>(inner)->pictureName, "keep.jpg");
        EXPECT_EQ(edit::shell.unchanged, 0);
    });
    EXPECT_EQ(Run(), edit::kCmdExit);
}

// Without an active object nothing is coloured, and every shape of a marked
// object loses all of its materials for the one new material.
TEST_F(ObjectMaterials, ColourInShapesReplacesEveryMaterialOfMarkedShapesOnly)
{
    TextureEverything("keep.jpg");
    const model::ColorRecord colour{1, 0.2f, 0.4f, 0.6f};
    edit::ColourInShapes(&edit::shell.world->objects, &colour);
    EXPECT_EQ(Materials(left), std::vector<model::KindCode>{model::kKindTexture});
    EXPECT_EQ(edit::shell.unchanged, 1);

    auto* second = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
    model::ListAddTail(&left->shapes, second);
    Wire(left);
    model::ListAddTail(&second->materials, model::AllocMaterial(&edit::shell.worldPool));
    model::ListAddTail(&second->materials, model::AllocTexture(&edit::shell.worldPool));
    Mark(left);
    edit::ColourInShapes(&edit::shell.world->objects, &colour);
    for (model::ShapeNode* s = edit::FirstShape(left); s; s = edit::NextShape(s)) {
        ASSERT_NE(s->materials.first.get(), nullptr);
        EXPECT_EQ(s->materials.first.get(), s->materials.last.get());
        EXPECT_EQ(s->materials.first->kind, model::kKindMaterial);
    }
    EXPECT_EQ(Materials(right), std::vector<model::KindCode>{model::kKindTexture});
}

} // namespace

} // namespace edittest
