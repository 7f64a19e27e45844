// Record fields shown in dialog edit fields: floats at fixed offsets shown as
// value x factor ("% 3.2f") and read back divided by it, integer fields with a
// range, and the picture name with its Show and Load buttons. Shared by the
// cut-out and bump dialogs.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"

namespace edit {

enum class Factor : uint8_t {
    None,     // shown as stored
    U,        // x the shape's u extent
    V,        // x the shape's v extent
    Mean,     // x (U + V) / 2
    Integer,  // an int32 of 0..1000
};

struct RecordField {
    int32_t id;
    uint16_t offset;
    Factor factor;
};

struct FieldForm {
    const RecordField* fields;
    int32_t count;
    bool clamp;  // typed values limited to [-1, 1]
};

// Measurement factors of a shape: its texture extents, or 1 and 1 when off or
// without a shape.
struct Factors {
    double u = 1, v = 1;
};
Factors MeasureFactors(model::ShapeNode* shape, int on);

void ShowFields(diag::DiagInfo* dialog, model::Node* record, const FieldForm& form, Factors f);
// Reads one field into the record (nothing for an id not in the form). A text
// that does not read as a number, a zero factor and a result that is not a
// finite float keep the old value; the field then shows the stored value again.
// Returns true when id is a field of the form.
bool ReadField(diag::DiagInfo* dialog, model::Node* record, const FieldForm& form, Factors f, int32_t id);
void ReadFields(diag::DiagInfo* dialog, model::Node* record, const FieldForm& form, Factors f);

// A picture name of the record's text area with its edit field and buttons.
struct PictureField {
    int32_t nameId, showId, loadId;
    int32_t titleText;  // string id of the chooser's title
    uint16_t offset;    // of the name in the record (kPictureNameSize bytes)
};
// Handles the name field and the two buttons; true when command was theirs.
// Show beeps when the picture cannot be shown.
bool PictureCommand(diag::DiagInfo* dialog, model::Node* record, const PictureField& p, int32_t command);
void ShowPictureName(diag::DiagInfo* dialog, model::Node* record, const PictureField& p);
void ReadPictureName(diag::DiagInfo* dialog, model::Node* record, const PictureField& p);

// Copies the record into a template of size bytes at most: the record's
// bytes, never more than the template holds.
void StoreTemplate(void* area, int32_t areaSize, const model::Node* record);
// A new record of the world pool from a template image: alloc makes the
// record, whose header then goes into the template before the whole template
// is copied back. Null when the pool is exhausted.
model::Node* FromTemplate(model::Node* record, void* area, int32_t areaSize);

} // namespace edit
