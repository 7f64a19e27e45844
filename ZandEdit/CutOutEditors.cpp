// The edit dialogs and create handlers of the cut-out kinds, with one
// remembered template per record layout (Triangle and Parallelogram share one).
#include <cmath>
#include <cstddef>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/CutOutInternal.h"
#include "ZandEdit/CutOuts.h"
#include "ZandEdit/FieldForms.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"

namespace edit {

namespace {

using model::Node;

constexpr int32_t kMeasurementToggle = 3604;
constexpr int32_t kTextureSelectTitle = 605;
// Picture names in the text parts of the Texture and Texture wrap records.
constexpr uint16_t kTextureNameOffset = 56, kTextureWrapNameOffset = 48;

// The order is shared by kDialogs, templates and the shapes table in SetTemplates, which are all
// indexed by it; a new layout needs an entry at the same place in each. kLayoutCount doubles as
// the answer "no layout".
enum Layout { kRectangle, kCircle, kSegment, kPolygon, kTexture, kTextureWrap, kEllipse, kLayoutCount };

// Each entry in these tables joins a dialog control to the byte offset of its value in the record
// and to the factor used for it. The offsets are plain numbers, so a change to a record's layout
// must be repeated here by hand.
constexpr RecordField kRectangleFields[] = {
    {3605, 24, Factor::U}, {3606, 28, Factor::V}, {3607, 32, Factor::U}, {3608, 36, Factor::V}};
constexpr RecordField kCircleFields[] = {{3800, 24, Factor::U}, {3801, 28, Factor::V}, {3802, 32, Factor::Mean}};
constexpr RecordField kSegmentFields[] = {{3900, 24, Factor::U},    {3901, 28, Factor::V},    {3902, 32, Factor::None},
                                          {3903, 36, Factor::None}, {3904, 40, Factor::None}, {3905, 44, Factor::None}};
constexpr RecordField kPolygonFields[] = {{3700, 24, Factor::U}, {3701, 28, Factor::V}, {3702, 32, Factor::U},
                                          {3703, 36, Factor::V}, {3704, 40, Factor::U}, {3705, 44, Factor::V}};
// The values start at 32 here, not at 24 as in the plain shapes. The last one ends at 56, exactly
// where the picture name begins.
constexpr RecordField kTextureFields[] = {{4000, 32, Factor::U}, {4001, 36, Factor::V},       {4002, 40, Factor::U},
                                          {4003, 44, Factor::V}, {4004, 48, Factor::Integer}, {4005, 52, Factor::Integer}};
constexpr RecordField kTextureWrapFields[] = {
    {4100, 32, Factor::U}, {4101, 36, Factor::V}, {4102, 40, Factor::U}, {4103, 44, Factor::V}};
constexpr RecordField kEllipseFields[] = {{3950, 24, Factor::U},    {3951, 28, Factor::V},    {3952, 32, Factor::U},
                                          {3953, 36, Factor::V},    {3954, 40, Factor::None}, {3955, 44, Factor::None},
                                          {3956, 48, Factor::None}, {3957, 52, Factor::None}};

// N is deduced from the array, so the field count follows the table when entries are added or
// removed.
template <size_t N>
constexpr FieldForm Form(const RecordField (&fields)[N], bool clamp = false)
{
    return {fields, static_cast<int32_t>(N), clamp};
}

struct CutOutDialog {
    int32_t dialogId;
    int32_t size;  // of the record layout
    FieldForm form;
    PictureField picture;  // nameId 0: none
};

// Entries stand in Layout order. Only the rectangle asks for clamping, and only the two texture
// layouts have a picture field; the empty ones leave nameId at 0, which the editor tests before it
// touches a picture.
const CutOutDialog kDialogs[kLayoutCount] = {
    {275, sizeof(model::RectangleCondition), Form(kRectangleFields, true), {}},
    {277, sizeof(model::CircleCondition), Form(kCircleFields), {}},
    {278, sizeof(model::SegmentCondition), Form(kSegmentFields), {}},
    {276, sizeof(model::PolygonCondition), Form(kPolygonFields), {}},
    {279, sizeof(model::TextureCondition), Form(kTextureFields),
     {4008, 4006, 4007, kTextureSelectTitle, kTextureNameOffset}},
    {280, sizeof(model::TextureWrapCondition), Form(kTextureWrapFields),
     {4106, 4104, 4105, kTextureSelectTitle, kTextureWrapNameOffset}},
    {281, sizeof(model::EllipseCondition), Form(kEllipseFields), {}},
};

constexpr int32_t kTemplateSize = sizeof(model::TextureCondition);  // the largest layout
// The alignment lets the raw bytes be used as a record of whichever layout the template holds.
struct alignas(8) Template {
    unsigned char bytes[kTemplateSize];
};
Template templates[kLayoutCount];
bool templatesSet = false;

// The shape whose measurements scale the dialog fields, set from outside through SetEditedShape.
// It is only borrowed, so it has to stay valid or be replaced while cut-outs are edited.
model::ShapeNode* editedShape = nullptr;
// Outlives the single dialog: the next cut-out dialog, including Cut Out Of Shape, opens with the
// setting the last one left.
int measurement = 1;

// Gives kLayoutCount for a shape without a dialog. That is one past the end of the tables, so
// callers must check for it before indexing.
Layout LayoutOf(int32_t shape)
{
    switch (shape) {
    case model::kConditionRectangle: return kRectangle;
    case model::kConditionCircle: return kCircle;
    case model::kConditionSegment: return kSegment;
    case model::kConditionTriangle:
    case model::kConditionParallelogram: return kPolygon;
    case model::kConditionTexture: return kTexture;
    case model::kConditionTextureWrap: return kTextureWrap;
    case model::kConditionEllipse: return kEllipse;
    default: return kLayoutCount;
    }
}

// Stores the determinant of the two direction vectors: (2, 0) and (1, 3) give 2 * 3 - 0 * 1 = 6.
// The products are formed in double, but the result can still be too large for a float or not a
// number, and then 0 is stored. Parallel directions give 0 as well.
void StoreDeterminant(Node* record)
{
    auto* p = static_cast<model::PolygonCondition*>(record);
    const double d = static_cast<double>(p->xDirection1) * p->yDirection2 - static_cast<double>(p->yDirection1) * p->xDirection2;
    const float f = static_cast<float>(d);
    p->determinant = std::isfinite(f) ? f : 0;
}

// Each template starts as a record of its layout with the first values.
void SetTemplates()
{
    // Once built, templates hold the values of the last edits, so a second run must not overwrite
    // them.
    if (templatesSet)
        return;
    // Follows the Layout order. Triangle stands for the whole polygon layout, which Parallelogram
    // shares.
    constexpr int32_t shapes[kLayoutCount] = {model::kConditionRectangle,   model::kConditionCircle,
                                              model::kConditionSegment,     model::kConditionTriangle,
                                              model::kConditionTexture,     model::kConditionTextureWrap,
                                              model::kConditionEllipse};
    for (int i = 0; i < kLayoutCount; ++i) {
        // The whole buffer is cleared, not just the record, because most layouts are shorter than
        // the buffer and the rest would otherwise keep old bytes.
        std::memset(templates[i].bytes, 0, sizeof templates[i].bytes);
        auto* record = reinterpret_cast<Node*>(templates[i].bytes);
        model::InitNode(record, model::kClassCondition | shapes[i], kDialogs[i].size);
        model::SetTemplateDefaults(record);
    }
    // Derived from the directions, so it can only be computed after the defaults are in place.
    StoreDeterminant(reinterpret_cast<Node*>(templates[kPolygon].bytes));
    templatesSet = true;
}

// The polygon allocator serves two shapes and therefore gets the complete kind code; the others
// need only the combination bits. An unknown shape gives null.
Node* AllocOfShape(int32_t shape, int32_t combination)
{
    model::Pool* pool = &shell.worldPool;
    switch (shape) {
    case model::kConditionRectangle: return model::AllocRectangleCondition(pool, combination);
    case model::kConditionCircle: return model::AllocCircleCondition(pool, combination);
    case model::kConditionSegment: return model::AllocSegmentCondition(pool, combination);
    case model::kConditionTriangle:
    case model::kConditionParallelogram:
        return model::AllocPolygonCondition(pool, model::kClassCondition | combination | shape);
    case model::kConditionTexture: return model::AllocTextureCondition(pool, combination);
    case model::kConditionTextureWrap: return model::AllocTextureWrapCondition(pool, combination);
    case model::kConditionEllipse: return model::AllocEllipseCondition(pool, combination);
    default: return nullptr;
    }
}

// Travels through RunDialog as the user pointer. The factors are kept here because the measurement
// toggle changes them while the dialog is open, and the final read must use the same ones the
// fields were last shown with.
struct EditState {
    Node* record;
    const CutOutDialog* dialog;
    Factors factors;
};

void HandleCommand(diag::DiagInfo* dialog, int32_t command, void* user)
{
    auto* s = static_cast<EditState*>(user);
    if (command == kMeasurementToggle) {
        measurement = diag::BGetCheck(dialog, kMeasurementToggle);
        // The toggle changes the factors, not the record: the fields are shown again from the
        // stored values in the new measure.
        s->factors = MeasureFactors(editedShape, measurement);
        ShowFields(dialog, s->record, s->dialog->form, s->factors);
        return;
    }
    // A nonzero result means the command belonged to one of the form's fields. Only what is left
    // over can be a picture command.
    if (ReadField(dialog, s->record, s->dialog->form, s->factors, command))
        return;
    if (s->dialog->picture.nameId)
        PictureCommand(dialog, s->record, s->dialog->picture, command);
}

// Edits the record in place, without a copy to fall back on. RunDialog's result isn't used, so the
// fields are read back however the dialog ended, and 1 means that the dialog was opened, not that
// something changed.
int EditCutOut(diag::DisplayInfo* owner, Node* node, int32_t shape)
{
    const Layout layout = LayoutOf(shape);
    // The size check matters as much as the kind: the forms write at fixed byte offsets, which
    // must lie inside the record.
    if (!node || model::KindClass(node->kind) != model::kClassCondition || (node->kind & 0xff) != shape ||
        layout == kLayoutCount || node->size < kDialogs[layout].size)
        return 0;
    SetTemplates();
    const CutOutDialog& d = kDialogs[layout];
    diag::DiagInfo dialog{};
    if (!diag::OpenDiag(owner, &dialog, d.dialogId))
        return 0;
    EditState state{node, &d, MeasureFactors(editedShape, measurement)};
    diag::BSetCheck(&dialog, kMeasurementToggle, measurement);
    ShowFields(&dialog, node, d.form, state.factors);
    if (d.picture.nameId)
        ShowPictureName(&dialog, node, d.picture);
    RunDialog(&dialog, HandleCommand, &state);
    // The controls must be read before CloseDiag, with the factors now in force.
    ReadFields(&dialog, node, d.form, state.factors);
    if (d.picture.nameId)
        ReadPictureName(&dialog, node, d.picture);
    diag::CloseDiag(&dialog);
    // The directions may have changed, so the determinant is brought up to date before
    // StoreTemplate takes the record's values.
    if (layout == kPolygon)
        StoreDeterminant(node);
    MarkWorldChanged();
    // The edited values become the starting values of the next new cut-out of this layout.
    StoreTemplate(templates[layout].bytes, kTemplateSize, node);
    return 1;
}

} // namespace

const FieldForm& RectangleCutOutForm() { return kDialogs[kRectangle].form; }

void SetEditedShape(model::ShapeNode* shape) { editedShape = shape; }
model::ShapeNode* EditedShape() { return editedShape; }
void SetCutOutMeasurement(int on) { measurement = on ? 1 : 0; }
int CutOutMeasurement() { return measurement; }

void ResetCutOutTemplates()
{
    // SetTemplates returns at once while the flag is set, so clearing it is what forces the
    // rebuild from the defaults.
    templatesSet = false;
    SetTemplates();
}

void StoreRectangleTemplate(const model::RectangleCondition* rect)
{
    // Without this, the first later call of SetTemplates would put the defaults over the rectangle
    // stored here.
    SetTemplates();
    StoreTemplate(templates[kRectangle].bytes, kTemplateSize, rect);
}

int EditRectangleCutOut(diag::DisplayInfo* o, Node* n) { return EditCutOut(o, n, model::kConditionRectangle); }
int EditCircleCutOut(diag::DisplayInfo* o, Node* n) { return EditCutOut(o, n, model::kConditionCircle); }
int EditSegmentCutOut(diag::DisplayInfo* o, Node* n) { return EditCutOut(o, n, model::kConditionSegment); }
int EditTextureCutOut(diag::DisplayInfo* o, Node* n) { return EditCutOut(o, n, model::kConditionTexture); }
int EditTextureWrapCutOut(diag::DisplayInfo* o, Node* n) { return EditCutOut(o, n, model::kConditionTextureWrap); }
int EditEllipseCutOut(diag::DisplayInfo* o, Node* n) { return EditCutOut(o, n, model::kConditionEllipse); }

// Two shapes share this dialog, so the shape is taken from the record's low kind byte instead of
// being fixed as in the editors above.
int EditPolygonCutOut(diag::DisplayInfo* o, Node* n)
{
    const int32_t shape = n ? n->kind & 0xff : 0;
    return LayoutOf(shape) == kPolygon ? EditCutOut(o, n, shape) : 0;
}

// The mask lets only the AND and NOT bits through, so other bits in the argument can't alter the
// class or shape of the new record. The templates must be built before their bytes are read, since
// no dialog need have been opened yet.
Node* NewCutOut(int32_t shape, int32_t combination)
{
    const Layout layout = LayoutOf(shape);
    if (layout == kLayoutCount)
        return nullptr;
    SetTemplates();
    return FromTemplate(AllocOfShape(shape, combination & model::kConditionAndNot), templates[layout].bytes,
                        kTemplateSize);
}

Node* NewRectangleCutOut(int32_t c) { return NewCutOut(model::kConditionRectangle, c); }
Node* NewCircleCutOut(int32_t c) { return NewCutOut(model::kConditionCircle, c); }
Node* NewSegmentCutOut(int32_t c) { return NewCutOut(model::kConditionSegment, c); }
Node* NewTriangleCutOut(int32_t c) { return NewCutOut(model::kConditionTriangle, c); }
Node* NewParallelogramCutOut(int32_t c) { return NewCutOut(model::kConditionParallelogram, c); }
Node* NewTextureCutOut(int32_t c) { return NewCutOut(model::kConditionTexture, c); }
Node* NewTextureWrapCutOut(int32_t c) { return NewCutOut(model::kConditionTextureWrap, c); }
Node* NewEllipseCutOut(int32_t c) { return NewCutOut(model::kConditionEllipse, c); }

} // namespace edit
