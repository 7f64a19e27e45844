// Colour in and Textures: one new material in place of all the materials of
// every shape of the active objects.
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Browsers.h"
#include "ZandEdit/ColorPanel.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/TextureFit.h"
#include "model/Constructors.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr int32_t kStringTextureTitle = 603;

// Replaces the materials of every shape of the marked objects of the list
// (and of their sub-objects, marked or not) with one made by make; the shape
// is handed to done afterwards.
template <typename Make, typename Done>
bool ReplaceMaterials(model::ListHead* list, Make&& make, Done&& done)
{
    for (model::ObjectNode* o = FirstObject(*list); o; o = NextObject(o)) {
        if (IsMarked(o->wire))
            for (model::ShapeNode* s = FirstShape(o); s; s = NextShape(s)) {
                model::Node* material = make();
                if (!material) {
                    model::Beep();
                    return false;
                }
                model::Node* old = s->materials.first;
                model::ListInit(&s->materials);
                s->materials.listClass = model::kClassMaterial;
                FreeNodes(&shell.worldPool, old);
                model::ListAddTail(&s->materials, material);
                done(s);
                MarkWorldChanged();
            }
        if (!ReplaceMaterials(&o->subObjects, make, done))
            return false;
    }
    return true;
}

// The surface values both new materials start with.
template <typename T>
T* WithPlainSurface(T* material)
{
    if (material) {
        material->reflection = 0;
        material->transparency = 0;
        material->refraction = 1;
        material->exponent = 200;
    }
    return material;
}

} // namespace

void ColourInShapes(model::ListHead* list, const model::ColorRecord* colour)
{
    ReplaceMaterials(
        list,
        [colour]() -> model::Node* {
            model::Material* m = WithPlainSurface(model::AllocMaterial(&shell.worldPool));
            if (!m)
                return nullptr;
            m->diffuse = *colour;
            m->ambient = {0, colour->red / 2, colour->green / 2, colour->blue / 2};
            m->specular = {0, 0.8f, 0.8f, 0.8f};
            return m;
        },
        [](model::ShapeNode*) {});
}

void TextureInShapes(model::ListHead* list, const char* name)
{
    ReplaceMaterials(
        list,
        [name]() -> model::Node* {
            model::TextureMaterial* t = WithPlainSurface(model::AllocTexture(&shell.worldPool));
            if (!t)
                return nullptr;
            model::CopyText(t->pictureName, name, sizeof t->pictureName);
            return t;
        },
        [](model::ShapeNode* s) { FitTexture(s); });
}

void ColourIn(diag::DisplayInfo* owner)
{
    static model::ColorRecord colour{0, 0.9f, 0.1f, 0.3f};
    if (!shell.world || !SelectColor(owner, &colour, 0))
        return;
    ColourInShapes(&shell.world->objects, &colour);
}

void TexturesIn(diag::DisplayInfo* owner)
{
    static char name[model::kPictureNameSize] = "";
    char title[64];
    model::CopyText(title, diag::LoadText(kStringTextureTitle), sizeof title);
    if (!shell.world || !TextureSelect(owner, name, sizeof name, title))
        return;
    TextureInShapes(&shell.world->objects, name);
}

} // namespace edit
