// What the material editor's files share: material lists copied, replaced
// and freed record by record in the world pool.
#pragma once

#include "model/Records.h"

namespace edit {

// Frees every record of the list into the world pool and empties it.
void FreeMaterials(model::ListHead* list);
// A copy of the list, each record its own world-pool block; false (to
// unchanged) when out of memory.
bool CopyMaterials(const model::ListHead* from, model::ListHead* to);
// The shape's materials freed and replaced by a copy of source; false (the
// shape's list unchanged) when the copy cannot be made.
bool ReplaceMaterials(model::ShapeNode* shape, const model::ListHead* source);

} // namespace edit
