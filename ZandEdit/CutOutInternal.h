// What the cut-out editors' files share.
#pragma once

#include "ZandEdit/FieldForms.h"
#include "model/Records.h"

namespace edit {

// The Rectangle dialog's fields 3605-3608 (x0, y0, x1, y1), clamped to [-1, 1].
const FieldForm& RectangleCutOutForm();

// Loads the list file chosen in a requester onto the shapes of the object
// (the active ones, or all) into the list head at offset headOffset of each
// shape; every record must be of listClass. 1, or 0 when cancelled or a load
// fails.
struct ListFile {
    int32_t listClass;
    uint16_t headOffset;
    int32_t titleText;
    int32_t filterTable;
    const char* folder;
    char* lastName;  // a path buffer
};
int LoadListForShapes(model::ObjectNode* object, int all, const ListFile& file);

} // namespace edit
