// Fixture of the object command sessions: the Scene editor's session world
// with an objects and a textures folder, rows of the object dialogs clicked as
// a user does, and the materials of every shape at a glance.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "EditorSession.h"
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectLists.h"
#include "platform/ColorDialog.h"
#include "platform/Controls.h"

namespace edittest {

class ObjectSession : public EditorSession {
protected:
    void SetUp() override
    {
        EditorSession::SetUp();
        objects = dir / "Objects";
        textures = dir / "Textures";
        std::filesystem::create_directories(objects);
        std::filesystem::create_directories(textures);
        std::strcpy(model::programOptions.objectPath, objects.c_str());
        std::strcpy(model::programOptions.textures, textures.c_str());
        std::strcpy(edit::shell.objectFileName, "*.zod");
        model::ClearWireMark(edit::FirstObject(edit::shell.world->objects));
        platform::ResetColorDialogs();
        edit::InitObjectLists();  // as the Scene editor does when it starts
    }

    // Runs the Scene editor until the queued input ends with File > Exit.
    int32_t Run()
    {
        Exit();
        return edit::SceneEditor();
    }
    // A click on row (from 0) of a list of the newest dialog of the template.
    void ClickRow(int dialog, int list, int row)
    {
        ClickAt([=] {
            win::HWND l = win::GetDlgItem(platform::FindDialogByTemplate(dialog), list);
            const int h = static_cast<int>(win::SendMessageA(l, win::LB_GETITEMHEIGHT, 0, 0));
            win::POINT p{4, row * h + h / 2};
            win::ClientToScreen(l, &p);
            return p;
        });
    }
    static std::string Text(int dialog, int id)
    {
        char text[256] = "";
        win::GetDlgItemTextA(platform::FindDialogByTemplate(dialog), id, text, sizeof text);
        return text;
    }

    // Every shape of the world (sub-objects too) gets one Texture named name.
    static void TextureEverything(const char* name)
    {
        edit::ForEachPlaceable(edit::FirstObject(edit::shell.world->objects), [name](model::Node* n, model::Wire*) {
            if (model::KindClass(n->kind) == model::kClassObject)
                return;
            auto* s = static_cast<model::ShapeNode*>(n);
            model::TextureMaterial* t = model::AllocTexture(&edit::shell.worldPool);
            model::CopyText(t->pictureName, name, sizeof t->pictureName);
            model::ListInit(&s->materials);
            model::ListAddTail(&s->materials, t);
        });
    }
    // The kinds of an object's first shape's materials, and the first one.
    static std::vector<model::KindCode> Materials(model::ObjectNode* o)
    {
        std::vector<model::KindCode> kinds;
        for (model::Node* m = edit::FirstShape(o)->materials.first; m; m = m->next)
            kinds.push_back(m->kind);
        return kinds;
    }
    template <typename T>
    static T* FirstMaterial(model::ObjectNode* o)
    {
        return static_cast<T*>(edit::FirstShape(o)->materials.first.get());
    }
    // The base centre of the active objects (centre in x and y, lowest z).
    static model::Vec3 ActiveBase()
    {
        model::Vec3 c{1e30f, 1e30f, 1e30f};
        edit::GetWorldCenter(edit::shell.world, &c);
        return c;
    }
    static std::vector<std::string> Names(model::ListHead* list)
    {
        std::vector<std::string> names;
        for (model::ObjectNode* o = edit::FirstObject(*list); o; o = edit::NextObject(o))
            names.push_back(o->name);
        return names;
    }

    std::filesystem::path objects, textures;
};

} // namespace edittest
