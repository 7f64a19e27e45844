// Small worlds for the editor tests: spheres in objects, with wires, in the
// shell's world pool, and a plan view of a 100-unit box on a 101-pixel view.
#pragma once

#include <gtest/gtest.h>

#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/Constructors.h"
#include "platform/Resources.h"
#include "resources/Resources.h"
#include "model/Node.h"
#include "model/RecordOps.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"
#include "views/Wires.h"

namespace edittest {

// Objects in the shell's world pool, with wires.
inline void Wire(model::ObjectNode* o)
{
    // ASSERT_TRUE returns only from this function, so after a failed allocation the test is marked
    // failed but the caller still appends the object. The wires must be allocated and sized before
    // the edges and points are made in them.
    ASSERT_TRUE(views::AllocWires(o) && views::SizeWires(o));
    model::ClearWireMark(o);
    views::MakeWireEdges(o);
    views::MakeWirePoints(o);
}
// An object holding one sphere at centre, appended to list (the world's
// objects when null).
inline model::ObjectNode* Sphere(model::Vec3 centre, const char* name, model::ListHead* list = nullptr,
                                 int32_t depth = 1, float radius = 5)
{
    model::ObjectNode* o = model::AllocObject(&edit::shell.worldPool, depth, name);
    model::SphereShape* s = model::AllocSphere(&edit::shell.worldPool, model::kClassShape | model::kShapeSphere);
    s->centre = centre;
    s->radius = {radius, 0, 0};
    model::ListAddTail(&o->shapes, s);
    // The sphere is already in the object, so the wires are made with its shape in place.
    Wire(o);
    model::ListAddTail(list ? list : &edit::shell.world->objects, o);
    return o;
}
inline model::ObjectNode* Empty(const char* name, model::ListHead* list = nullptr, int32_t depth = 1)
{
    model::ObjectNode* o = model::AllocObject(&edit::shell.worldPool, depth, name);
    Wire(o);
    model::ListAddTail(list ? list : &edit::shell.world->objects, o);
    return o;
}
// Marks or unmarks one object and its shapes (not its siblings).
inline void Mark(model::ObjectNode* o, bool on = true)
{
    // Only the mark bit changes; the wire's other flags stay as they were.
    auto set = [on](model::Wire* w) { w->flags = on ? w->flags | model::kWireMarked : w->flags & ~model::kWireMarked; };
    set(o->wire.get());
    for (model::ShapeNode* s = edit::FirstShape(o); s; s = edit::NextShape(s))
        set(s->wire.get());
}
inline model::Vec3 Centre(model::ObjectNode* o)
{
    // The first shape must exist and be a sphere: the cast is unchecked, so an object from Empty
    // does not qualify.
    return static_cast<model::SphereShape*>(edit::FirstShape(o))->centre;
}
inline int Count(model::ListHead* list)
{
    // Counts the nodes of this one list; sub-objects of its members are not included.
    int n = 0;
    for (model::Node* x = list->first; x; x = x->next)
        ++n;
    return n;
}

class EditorWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ClearResourceModules();
        platform::AddResourceModule(resources::ProgramResources());
        // What an earlier test left in the pool goes first; the world is then allocated from the
        // emptied pool. The settings below are global too, so each test sets them anew.
        model::MemFreeAll(&edit::shell.worldPool);
        edit::shell.world = model::AllocGlobal(&edit::shell.worldPool);
        edit::shell.world->eye = {0, -100, 0};
        edit::shell.world->viewPoint = {0, 0, 0};
        // The eye looks along +y from 100 units away, so right lies on x and up on z, both square
        // to the view.
        edit::shell.world->cameraRight = {40, 0, 0};
        edit::shell.world->cameraUp = {0, 0, 30};
        edit::shell.world->minimumLength = 0.001f;
        edit::shell.world->boxMargin = 0.01f;
        edit::modelSettings = {};
        edit::SceneState() = {};
        views::GetViewOptions().gridActive = 0;
        views::SetWireResolution(16);
        views::InitWireRings();
        view.width = view.height = 101;
        const float o[3] = {0, 0, 0}, s[3] = {100, 100, 100}, zero[3] = {0, 0, 0};
        views::SetViewTransform(o, s, zero, zero, views::kViewPlan);
    }
    void TearDown() override
    {
        // The wires go first, because finding them means walking the objects, which MemFreeAll
        // then releases together with the world.
        views::FreeWires(edit::FirstObject(edit::shell.world->objects));
        edit::shell.world = nullptr;
        model::MemFreeAll(&edit::shell.worldPool);
        platform::ClearResourceModules();
    }
    views::ViewInfo view{};
};

} // namespace edittest
