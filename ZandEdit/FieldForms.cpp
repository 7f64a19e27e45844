// Record fields in dialog edit fields, measured by the shape's extents.
#include "ZandEdit/FieldForms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/TextureFit.h"
#include "ZandEdit/Browsers.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"
#include "model/Services.h"

namespace edit {

namespace {

// With u = 2 and v = 4, Mean gives 3. None and Integer fall to the default of 1.
double FactorOf(Factor factor, Factors f)
{
    switch (factor) {
    case Factor::U: return f.u;
    case Factor::V: return f.v;
    case Factor::Mean: return (f.u + f.v) / 2;
    default: return 1;
    }
}

const RecordField* Find(const FieldForm& form, int32_t id)
{
    for (int32_t i = 0; i < form.count; ++i)
        if (form.fields[i].id == id)
            return &form.fields[i];
    return nullptr;
}

// Both field types, float and int32, take 4 bytes, so a field at offset 60 needs a record of at
// least 64. A shorter record simply lacks the field, and showing or reading it does nothing.
bool Fits(const model::Node* record, const RecordField& field) { return field.offset + 4 <= record->size; }

void ShowField(diag::DiagInfo* dialog, model::Node* record, const RecordField& field, Factors f)
{
    if (!Fits(record, field))
        return;
    if (field.factor == Factor::Integer) {
        diag::BSetRange(dialog, field.id, 0, 1000, 0);
        diag::BSetPos(dialog, field.id, *model::At<int32_t>(record, field.offset));
        return;
    }
    // The record holds a fraction of the extent: 0.5 with a factor of 4 is shown as 2.00.
    ShowNumberField(dialog, field.id, *model::At<float>(record, field.offset) * FactorOf(field.factor, f));
}

// The typed value over the factor as a finite float, or false.
bool Measured(diag::DiagInfo* dialog, const RecordField& field, Factors f, bool clamp, float* out)
{
    double typed = 0;
    if (!ReadNumberField(dialog, field.id, &typed))
        return false;
    const double factor = FactorOf(field.factor, f);
    // Checked before the division, since a zero factor would give an infinity or a NaN, and an
    // infinite one would turn every typed value into 0.
    if (factor == 0 || !std::isfinite(factor))
        return false;
    // The inverse of ShowField: 2 typed with a factor of 4 stores 0.5. In a clamped form, 6 gives
    // 1.5 and is stored as 1.
    double v = typed / factor;
    if (clamp)
        v = std::clamp(v, -1.0, 1.0);
    // Tested while still a double, because converting a double beyond the float range is
    // undefined. In an unclamped form 1e10 over a factor of 1e-30 is refused here.
    if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
        return false;
    *out = static_cast<float>(v);
    return true;
}

// Moves one field from the dialog into the record. Integer fields take the gadget's position
// directly, with no factor, clamp or beep. For floats, a refused text beeps and keeps the old
// value.
void ReadOne(diag::DiagInfo* dialog, model::Node* record, const FieldForm& form, Factors f, const RecordField& field)
{
    if (!Fits(record, field))
        return;
    if (field.factor == Factor::Integer) {
        *model::At<int32_t>(record, field.offset) = diag::BGetPos(dialog, field.id);
        return;
    }
    float v;
    if (Measured(dialog, field, f, form.clamp, &v)) {
        *model::At<float>(record, field.offset) = v;
        // An accepted value of an unclamped form leaves the typed text as it stands. A clamped
        // form is redrawn each time, because the stored value may differ: 6 typed with a factor of
        // 4 comes back as 4.00.
        if (!form.clamp)
            return;
    } else {
        model::Beep();
    }
    // Refused texts and clamped values show what the record holds.
    ShowField(dialog, record, field, f);
}

} // namespace

Factors MeasureFactors(model::ShapeNode* shape, int on)
{
    return {TextureExtentU(shape, on), TextureExtentV(shape, on)};
}

void ShowFields(diag::DiagInfo* dialog, model::Node* record, const FieldForm& form, Factors f)
{
    for (int32_t i = 0; i < form.count; ++i)
        ShowField(dialog, record, form.fields[i], f);
}

// True says that the id belongs to the form, not that the value was accepted; a refused text also
// returns true.
bool ReadField(diag::DiagInfo* dialog, model::Node* record, const FieldForm& form, Factors f, int32_t id)
{
    const RecordField* field = Find(form, id);
    if (field)
        ReadOne(dialog, record, form, f, *field);
    return field != nullptr;
}

void ReadFields(diag::DiagInfo* dialog, model::Node* record, const FieldForm& form, Factors f)
{
    for (int32_t i = 0; i < form.count; ++i)
        ReadOne(dialog, record, form, f, form.fields[i]);
}

void ShowPictureName(diag::DiagInfo* dialog, model::Node* record, const PictureField& p)
{
    // The whole name buffer must lie inside the record, not just its first character.
    if (p.offset + model::kPictureNameSize <= record->size)
        diag::BSetText(dialog, p.nameId, model::At<char>(record, p.offset));
}

void ReadPictureName(diag::DiagInfo* dialog, model::Node* record, const PictureField& p)
{
    if (p.offset + model::kPictureNameSize <= record->size)
        model::CopyText(model::At<char>(record, p.offset), diag::BGetText(dialog, p.nameId, nullptr, 0),
                        model::kPictureNameSize);
}

// A record too short for the name returns false even for the form's own three controls. Show works
// on the name stored in the record, so typed text counts once the name field's command has been
// handled.
bool PictureCommand(diag::DiagInfo* dialog, model::Node* record, const PictureField& p, int32_t command)
{
    if (p.offset + model::kPictureNameSize > record->size)
        return false;
    char* name = model::At<char>(record, p.offset);
    if (command == p.nameId) {
        ReadPictureName(dialog, record, p);
    } else if (command == p.showId) {
        if (ShowPicture(name) <= 0)
            model::Beep();
    } else if (command == p.loadId) {
        // The chooser works on a scratch copy, so a cancelled choice leaves the record's name
        // alone. The field is redrawn either way, which replaces typed text that was not yet read.
        char chosen[model::kPictureNameSize];
        std::memcpy(chosen, name, sizeof chosen);
        if (TextureSelect(dialog->owner, chosen, sizeof chosen, diag::LoadText(p.titleText)))
            model::CopyText(name, chosen, model::kPictureNameSize);
        ShowPictureName(dialog, record, p);
    } else {
        return false;
    }
    return true;
}

// The record's header is copied too, with whatever links it holds at that moment. FromTemplate
// overwrites that part before the template is used.
void StoreTemplate(void* area, int32_t areaSize, const model::Node* record)
{
    std::memcpy(area, record, static_cast<size_t>(std::min(areaSize, record->size)));
}

model::Node* FromTemplate(model::Node* record, void* area, int32_t areaSize)
{
    if (!record)
        return nullptr;
    // The new record's header, with its size, goes into the template and is never taken from it,
    // so the record keeps its own links.
    std::memcpy(area, record, sizeof(model::Node));
    // Copies the values behind the header, limited by the smaller of the two sizes. Both sizes
    // must be at least sizeof(model::Node), since the subtraction is unsigned and would wrap below
    // that.
    std::memcpy(reinterpret_cast<char*>(record) + sizeof(model::Node), static_cast<char*>(area) + sizeof(model::Node),
                static_cast<size_t>(std::min(areaSize, record->size)) - sizeof(model::Node));
    return record;
}

} // namespace edit
