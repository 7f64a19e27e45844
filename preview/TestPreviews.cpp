// The material and object test previews: a private world around what an
// editor is editing, drawn with the preview driver.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ZandRay/Render.h"
#include "model/RecordOps.h"
#include "model/Services.h"
#include "model/VecMath.h"
#include "preview/Preview.h"
#include "preview/PreviewState.h"

namespace preview {

namespace {

// The class words of the world's lists, then the world copied over the test
// root (never more than the world record holds) with its lists emptied.
model::GlobalNode* TestWorld(model::GlobalNode* world, const DisplayInfo* display)
{
    world->objects.listClass = model::kClassObject;
    world->lights.listClass = model::kClassLight;
    world->specials.listClass = model::kClassSpecial;
    model::GlobalNode* test = ray::TestRoot();
    if (!test)
        return nullptr;
    const size_t bytes = std::min<size_t>(size_t(std::max(world->size, 0)), sizeof(model::GlobalNode));
    std::memcpy(static_cast<void*>(test), world, bytes);
    test->next = test->previous = nullptr;
    test->size = sizeof(model::GlobalNode);
    model::ListInit(&test->objects);
    model::ListInit(&test->lights);
    model::ListInit(&test->specials);
    test->pictureWidth = display ? display->width : 320;
    test->pictureHeight = display ? display->height : 240;
    test->worldSetting = 2;
    return test;
}

// The object record of the object preview, kept for the run.
model::ObjectNode* TestObject()
{
    static model::ObjectNode* object = nullptr;
    if (!object)
        object = static_cast<model::ObjectNode*>(model::MemAlloc(&Preview().pool, sizeof(model::ObjectNode)));
    return object;
}

} // namespace

int MaterialTest(model::GlobalNode* world, const model::ListHead* materials, DisplayInfo* display)
{
    model::GlobalNode* test = TestWorld(world, display);
    if (!test)
        return 0;
    ray::InitTestObjects();
    ray::InitTestLight(nullptr, 0);
    ray::InitTestShapes();
    ray::InitTestFloorMaterial();
    Node* floor = test->objects.first;
    Node* sphereObject = floor ? floor->next.get() : nullptr;
    auto* sphere = sphereObject ? static_cast<model::ShapeNode*>(
                                      static_cast<model::ObjectNode*>(sphereObject)->shapes.first.get())
                                : nullptr;
    if (sphere)
        sphere->materials = *materials;
    test->eye = model::Vec3{-150, -150, 222};
    test->viewPoint = model::Vec3{0, 0, 0};
    model::SetObjectDepths(static_cast<model::ObjectNode*>(floor), 1);
    model::SetCameraFrame(&test->eye, &test->viewPoint, &test->cameraRight, &test->cameraUp, 200, 60, 45);
    const int result = RenderPreview(test, "Material Test", display);
    // The test sphere shares the caller's material records only while drawn.
    if (sphere)
        model::ListInit(&sphere->materials);
    return result;
}

void ObjectTest(model::GlobalNode* world, model::ObjectNode* object, const model::Vec3* eye,
                const model::Vec3* viewPoint, const model::Vec3* right, const model::Vec3* up, DisplayInfo* display)
{
    model::GlobalNode* test = TestWorld(world, display);
    model::ObjectNode* copy = TestObject();
    if (!test || !copy)
        return;
    test->eye = *eye;
    test->viewPoint = *viewPoint;
    test->cameraRight = *right;
    test->cameraUp = *up;
    const model::Vec3 o = object->boxOrigin, s = object->boxSize;
    const double d = model::VecLength(s);
    if (!(d >= 0.001)) {
        model::Beep();
        return;
    }
    const model::Vec3 light{float(o.x + 0.5 * s.x + 10 * d), float(o.y - 0.5 * s.y - 10 * d),
                            float(o.z + 0.5 * s.z + 10 * d)};
    ray::InitTestLight(&light, 40 * d);
    // The object record as far as it goes, without its lists.
    std::memset(static_cast<void*>(copy), 0, sizeof *copy);
    std::memcpy(static_cast<void*>(copy), object,
                std::min<size_t>(size_t(std::max(object->size, 0)), sizeof(model::ObjectNode)));
    copy->next = copy->previous = nullptr;
    copy->size = sizeof(model::ObjectNode);
    copy->wire = nullptr;
    model::ListInit(&copy->shapes);
    model::ListInit(&copy->subObjects);
    model::ListAddTail(&test->objects, copy);
    // Each shape with its materials, conditions and bumps into the render
    // pool; a shape without memory is left out.
    std::vector<Node*> shapes;
    for (Node* shape = object->shapes.first; shape; shape = shape->next) {
        Node* c = ray::CopyWorldTree(shape, &ray::RenderPool());
        if (!c)
            continue;
        static_cast<model::ShapeNode*>(c)->wire = nullptr;
        model::ListAddTail(&copy->shapes, c);
        shapes.push_back(c);
    }
    char name[model::kObjectNameSize + 1];
    std::memcpy(name, object->name, sizeof object->name);
    name[sizeof object->name] = 0;
    RenderPreview(test, name, display);
    // The copies are done with: freed at once, so repeated previews do not
    // fill the render pool, and nothing is left pointing at them.
    model::ListInit(&copy->shapes);
    model::ListInit(&test->objects);
    for (Node* c : shapes)
        model::MemFree(&ray::RenderPool(), c);
}

} // namespace preview
