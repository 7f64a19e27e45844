// Fixture of the material editor tests: an object of spheres with wires in
// the world pool, materials added to its shapes, and the contents of every
// shape's material list for exact comparisons.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TypesFixture.h"
#include "ZandEdit/ObjectEditor/MaterialEditor.h"
#include "model/Node.h"
#include "platform/kernel/Kernel.h"
#include "views/Wires.h"

namespace materialtest {

using namespace typestest;
using model::Node;

// The record's bytes, for exact comparisons.
inline std::vector<unsigned char> Bytes(const void* record, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(record);
    return {p, p + size};
}

// A record's bytes behind its links, which copies do not share.
inline std::vector<unsigned char> Content(const Node* n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(n);
    return {p + 8, p + n->size};
}

// Every shape's materials, as contents in list order.
using Lists = std::vector<std::vector<std::vector<unsigned char>>>;

class MaterialFixture : public TypesTest {
protected:
    void SetUp() override
    {
        TypesTest::SetUp();
        kernel::ResetBeepCount();
        edit::ResetMaterialTemplates();
    }
    void TearDown() override
    {
        EXPECT_EQ(platform::PendingInputSteps(), 0u) << "steps left over: the dialog ended early";
        views::FreeWirePool();
        TypesTest::TearDown();
    }
    model::Pool& Pool() { return edit::shell.worldPool; }
    // A pattern in every byte behind the header, with a usable exponent.
    template <typename T>
    T* Patterned(T* record, size_t exponentOffset)
    {
        auto* bytes = reinterpret_cast<unsigned char*>(record);
        for (size_t i = 24; i < sizeof(T); ++i)
            bytes[i] = static_cast<unsigned char>(i * 7 + 3);
        const float exponent = 300;
        std::memcpy(bytes + exponentOffset, &exponent, sizeof exponent);
        return record;
    }
    model::ObjectNode* Object(int shapes)
    {
        model::ObjectNode* o = model::AllocObject(&Pool(), 1, "thing");
        for (int i = 0; i < shapes; ++i) {
            model::SphereShape* s = model::AllocSphere(&Pool(), model::kClassShape | model::kShapeSphere);
            s->centre = {i * 50.0f, 0, 0};
            s->radius = {20, 0, 0};
            model::ListAddTail(&o->shapes, s);
        }
        views::SetWireResolution(16);
        views::InitWireRings();
        EXPECT_TRUE(views::AllocWires(o));
        // New wires come selected; the tests choose the active shapes.
        for (Node* s = o->shapes.first; s; s = s->next)
            static_cast<model::ShapeNode*>(s)->wire->flags &= ~model::kWireMarked;
        return o;
    }
    static model::ShapeNode* ShapeAt(model::ObjectNode* o, int index)
    {
        Node* n = o->shapes.first;
        while (index--)
            n = n->next;
        return static_cast<model::ShapeNode*>(n);
    }
    model::Material* AddMaterial(model::ShapeNode* shape, float exponent)
    {
        model::Material* m = model::AllocMaterial(&Pool());
        model::SetTemplateDefaults(m);
        m->exponent = exponent;
        model::ListAddTail(&shape->materials, m);
        return m;
    }
    model::TextureMaterial* AddTexture(model::ShapeNode* shape, const std::string& picture)
    {
        model::TextureMaterial* t = model::AllocTexture(&Pool());
        model::SetTemplateDefaults(t);  // the mapping a sphere's texture is fitted to
        model::CopyText(t->pictureName, picture.c_str(), model::kPictureNameSize);
        model::ListAddTail(&shape->materials, t);
        return t;
    }
    static Lists Snapshot(model::ObjectNode* o)
    {
        Lists out;
        for (Node* s = o->shapes.first; s; s = s->next) {
            out.emplace_back();
            for (Node* m = static_cast<model::ShapeNode*>(s)->materials.first; m; m = m->next)
                out.back().push_back(Content(m));
        }
        return out;
    }
    static std::vector<Node*> Nodes(const model::ListHead& list)
    {
        std::vector<Node*> out;
        for (Node* n = list.first; n; n = n->next)
            out.push_back(n);
        return out;
    }
};

} // namespace materialtest
