// Walks over the world's object tree for the editors.
#pragma once

#include "model/Records.h"
#include "model/Wire.h"

namespace edit {

inline model::ObjectNode* FirstObject(const model::ListHead& list)
{
    return static_cast<model::ObjectNode*>(list.first.get());
}
inline model::ObjectNode* NextObject(const model::ObjectNode* object)
{
    return static_cast<model::ObjectNode*>(object->next.get());
}
inline model::ShapeNode* FirstShape(const model::ObjectNode* object)
{
    return static_cast<model::ShapeNode*>(object->shapes.first.get());
}
inline model::ShapeNode* NextShape(const model::ShapeNode* shape)
{
    return static_cast<model::ShapeNode*>(shape->next.get());
}

// f(node, wire) for every object of the chain and its sub-objects, and for each
// of their shapes, in pre-order (an object before its shapes); wire may be null.
template <typename F>
void ForEachPlaceable(model::ObjectNode* first, F&& f)
{
    for (model::ObjectNode* o = first; o; o = NextObject(o)) {
        f(static_cast<model::Node*>(o), o->wire.get());
        for (model::ShapeNode* s = FirstShape(o); s; s = NextShape(s))
            f(static_cast<model::Node*>(s), s->wire.get());
        ForEachPlaceable(FirstObject(o->subObjects), f);
    }
}

inline bool IsMarked(const model::Wire* wire) { return wire && (wire->flags & model::kWireMarked); }

} // namespace edit
