// Combine: the shapes of an object's whole subtree gathered into at most one
// shape object and one CSG object; and new object records.
#include "ZandEdit/ObjectCommands.h"
#include "ZandEdit/ObjectLists.h"
#include "ZandEdit/ObjectWalk.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "views/Wires.h"

namespace edit {

namespace {

// Unlinks an object without sub-objects from the list and frees it with its
// wires.
void RemoveObject(model::ListHead* list, model::ObjectNode* object)
{
    ForgetObjectLists(object);
    model::ListRemove(list, object);  // clears its links, so the frees stop at it
    views::FreeWires(object);
    FreeNodes(&shell.worldPool, object);
}

} // namespace

model::ObjectNode* NewObjectNode(int32_t depth, const char* name)
{
    return model::AllocObject(&shell.worldPool, depth, name);
}

void MoveShapesByClass(model::ListHead* subObjects, model::ObjectNode* shapeObject, model::ObjectNode* csgObject)
{
    for (model::ObjectNode* o = FirstObject(*subObjects); o; o = NextObject(o)) {
        MoveShapesByClass(&o->subObjects, shapeObject, csgObject);
        for (model::ShapeNode* s = FirstShape(o); s;) {
            model::ShapeNode* next = NextShape(s);
            const int32_t shapeClass = model::KindClass(s->kind);
            model::ObjectNode* target = shapeClass == model::kClassShape      ? shapeObject
                                        : shapeClass == model::kClassCSGShape ? csgObject
                                                                              : nullptr;
            if (target) {
                model::ListRemove(&o->shapes, s);
                model::ListAddTail(&target->shapes, s);
            }
            s = next;
        }
    }
}

model::ObjectNode* CombineObject(int32_t depth, model::ListHead* list, model::ObjectNode* object)
{
    if (!object)
        return nullptr;
    const bool csg = object->shapes.listClass == model::kClassCSGShape;
    model::ObjectNode* other = csg ? model::AllocObject(&shell.worldPool, depth, object->name)
                                   : model::AllocCSGObject(&shell.worldPool, depth, object->name);
    if (!other)
        return object;
    if (!views::AllocWires(other)) {
        views::FreeWires(other);
        FreeNodes(&shell.worldPool, other);
        return object;
    }
    model::ListInsert(list, object, other);
    model::ObjectNode* shapeObject = csg ? other : object;
    model::ObjectNode* csgObject = csg ? object : other;
    MoveShapesByClass(&object->subObjects, shapeObject, csgObject);

    for (model::ObjectNode* o = FirstObject(object->subObjects); o; o = NextObject(o))
        ForgetObjectLists(o);
    model::ObjectNode* subObjects = FirstObject(object->subObjects);
    model::ListInit(&object->subObjects);
    views::FreeWires(subObjects);
    FreeNodes(&shell.worldPool, subObjects);
    MarkWorldChanged();

    const bool withShapes = shapeObject->shapes.first, withCsg = csgObject->shapes.first;
    if (!withShapes && !withCsg) {
        // Nothing to gather: the object stays as the (now flat) current one.
        RemoveObject(list, other);
        return object;
    }
    if (!withCsg) {
        RemoveObject(list, csgObject);
        return shapeObject;
    }
    if (!withShapes) {
        RemoveObject(list, shapeObject);
        return csgObject;
    }
    return shapeObject;
}

} // namespace edit
