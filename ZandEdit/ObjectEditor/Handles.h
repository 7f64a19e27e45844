// Walks over the handle list of the current shape. A handle's item is the
// first point of its point group (float triples); its kind is the index of
// its point in the group: 0 a position, above 0 a vector relative to point 0.
#pragma once

#include "model/Node.h"
#include "model/VecMath.h"
#include "views/Markers.h"

namespace edit {

// The point a handle moves.
inline model::Vec3* HandlePoint(const views::MarkEntry& handle)
{
    return static_cast<model::Vec3*>(handle.item) + handle.kind;
}

// Calls f(entry) for every handle of the list in list order.
template <typename F>
void ForEachHandle(views::MarkList* list, F&& f)
{
    for (model::Node* n = list->blocks.first; n; n = n->next) {
        auto* block = static_cast<views::MarkBlock*>(n);
        for (int32_t i = 0; i < block->used && i < block->capacity; ++i)
            f(block->entries[i]);
    }
}

} // namespace edit
