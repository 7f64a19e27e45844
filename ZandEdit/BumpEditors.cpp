// The bump dialogs and create handlers with their remembered templates.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/Bumps.h"
#include "ZandEdit/CutOutInternal.h"
#include "ZandEdit/CutOuts.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "model/Services.h"

namespace edit {

namespace {

using model::Node;

// Indexes templates as well as the kinds and sizes lists in SetTemplates, so the order here and in
// those lists must match. Noise and Marble Bumps both use kNoise because they share one record
// layout.
enum Layout { kNoise, kTexture, kWater, kLayoutCount };

// Each row ties a dialog control to a byte offset in the record, so a change to the record's
// layout must be followed here. The rows need not follow the order of the control numbers: 3400
// comes last, with offset 36.
constexpr RecordField kBumpFields[] = {
    {3401, 24, Factor::None}, {3402, 28, Factor::None}, {3403, 32, Factor::None}, {3400, 36, Factor::None}};
constexpr RecordField kTextureFields[] = {{3501, 24, Factor::U},       {3502, 28, Factor::V},
                                          {3503, 32, Factor::U},       {3504, 36, Factor::V},
                                          {3505, 40, Factor::Integer}, {3506, 44, Factor::Integer},
                                          {3500, 48, Factor::None}};
constexpr uint16_t kBumpNameOffset = 60;  // the picture name, in the text part
constexpr FieldForm kBumpForm = {kBumpFields, 4, false};
// The 7 repeats the number of rows in kTextureFields, as the 4 above does for kBumpFields; adding
// a row means changing the count too.
constexpr FieldForm kTextureForm = {kTextureFields, 7, false};
constexpr PictureField kTexturePicture = {3509, 3507, 3508, 604, kBumpNameOffset};
constexpr int32_t kTextureMeasurement = 3511;
constexpr int32_t kWaterScales[3] = {5100, 5101, 5102};
constexpr int32_t kWaterStretch = 5103, kWaterObjectReference = 5104;

constexpr int32_t kTemplateSize = sizeof(model::BumpMapping);  // the largest layout
// The bytes are reinterpreted as a Node, hence the alignment to 8.
struct alignas(8) Template {
    unsigned char bytes[kTemplateSize];
};
Template templates[kLayoutCount];
// Stays false until SetTemplates has filled all the layouts; ResetBumpTemplates clears it to force
// a refill.
bool templatesSet = false;
int measurement = 0;

void SetTemplates()
{
    // Without this test each create or edit would put the defaults back over the remembered
    // values.
    if (templatesSet)
        return;
    constexpr model::KindCode kinds[kLayoutCount] = {model::kKindNoiseBump, model::kKindBumpMapping, model::kKindWaterArea};
    constexpr int32_t sizes[kLayoutCount] = {sizeof(model::NoiseBump), sizeof(model::BumpMapping),
                                             sizeof(model::WaterArea)};
    for (int i = 0; i < kLayoutCount; ++i) {
        // Clears the whole buffer, so the bytes beyond a smaller layout are zero as well.
        std::memset(templates[i].bytes, 0, sizeof templates[i].bytes);
        auto* record = reinterpret_cast<Node*>(templates[i].bytes);
        model::InitNode(record, kinds[i], sizes[i]);
        model::SetTemplateDefaults(record);
    }
    templatesSet = true;
}

Node* FromLayout(Node* record, Layout layout)
{
    SetTemplates();
    return FromTemplate(record, templates[layout].bytes, kTemplateSize);
}

void Remember(Node* record, Layout layout)
{
    // The templates must be filled before one is stored. Otherwise the next FromLayout would find
    // templatesSet false and overwrite the remembered record with defaults.
    SetTemplates();
    StoreTemplate(templates[layout].bytes, kTemplateSize, record);
}

// Accepts records longer than the layout, but not null, another kind or a shorter record. The cast
// keeps the comparison signed; an unsigned one would turn a negative size into a huge value that
// passes.
bool Fits(const Node* node, model::KindCode kind, size_t size)
{
    return node && node->kind == kind && node->size >= static_cast<int32_t>(size);
}

struct TextureState {
    Node* record;
    Factors factors;
};

void TextureCommand(diag::DiagInfo* dialog, int32_t command, void* user)
{
    auto* s = static_cast<TextureState*>(user);
    // A change of the Measurement box only changes the scaling: the new factors are stored first
    // and the fields are then shown again from the record. EditBumpTexture reads the fields back
    // with these same factors at the end.
    if (command == kTextureMeasurement) {
        measurement = diag::BGetCheck(dialog, kTextureMeasurement);
        s->factors = MeasureFactors(EditedShape(), measurement);
        ShowFields(dialog, s->record, kTextureForm, s->factors);
        return;
    }
    // A command that belongs to no number field is offered to the picture controls.
    if (!ReadField(dialog, s->record, kTextureForm, s->factors, command))
        PictureCommand(dialog, s->record, kTexturePicture, command);
}

// The water dialog shows the inverse of the stored scale: 0.25 appears as 4.
void ShowReciprocal(diag::DiagInfo* dialog, int32_t id, float scale) { ShowNumberField(dialog, id, 1.0 / scale); }

// The scale of a typed reciprocal; a zero, a text that does not read and a
// scale that is no finite float keep the old one.
void ReadReciprocal(diag::DiagInfo* dialog, int32_t id, float* scale)
{
    double typed = 0;
    // Zero stands for "no usable value" here: typing 4 gives 0.25, while 0 or unreadable text
    // gives 0.
    const double s = ReadNumberField(dialog, id, &typed) && typed != 0 ? 1.0 / typed : 0;
    // Checks the value as a double before narrowing it. Typing 1e-50 gives 1e50, which is beyond
    // float; typing 1e50 gives 1e-50, which becomes 0 as a float; both are refused.
    if (s != 0 && std::fabs(s) <= std::numeric_limits<float>::max() && static_cast<float>(s) != 0) {
        *scale = static_cast<float>(s);
        return;
    }
    model::Beep();
    ShowReciprocal(dialog, id, *scale);
}

} // namespace

void SetBumpMeasurement(int on) { measurement = on ? 1 : 0; }

void ResetBumpTemplates()
{
    // Clearing the flag makes SetTemplates refill all the layouts, which discards what earlier
    // edits left there.
    templatesSet = false;
    SetTemplates();
}

int EditBump(diag::DisplayInfo* owner, Node* node)
{
    if (!node || (node->kind != model::kKindNoiseBump && node->kind != model::kKindMarbleBump) ||
        node->size < static_cast<int32_t>(sizeof(model::NoiseBump)))
        return 0;
    diag::DiagInfo dialog{};
    if (!diag::OpenDiag(owner, &dialog, 271))
        return 0;
    ShowFields(&dialog, node, kBumpForm, {});
    RunDialog(&dialog, nullptr, nullptr);
    // Reads the controls while the dialog still exists, and does so whatever RunDialog returned.
    ReadFields(&dialog, node, kBumpForm, {});
    diag::CloseDiag(&dialog);
    MarkWorldChanged();
    // A Marble Bump lands in the kNoise template too, so its values seed the next Noise Bump.
    Remember(node, kNoise);
    return 1;
}

int EditBumpTexture(diag::DisplayInfo* owner, Node* node)
{
    if (!Fits(node, model::kKindBumpMapping, sizeof(model::BumpMapping)))
        return 0;
    diag::DiagInfo dialog{};
    if (!diag::OpenDiag(owner, &dialog, 272))
        return 0;
    // The factors live in the state because TextureCommand may replace them while the dialog runs.
    TextureState s{node, MeasureFactors(EditedShape(), measurement)};
    diag::BSetCheck(&dialog, kTextureMeasurement, measurement);
    ShowPictureName(&dialog, node, kTexturePicture);
    ShowFields(&dialog, node, kTextureForm, s.factors);
    RunDialog(&dialog, TextureCommand, &s);
    ReadPictureName(&dialog, node, kTexturePicture);
    ReadFields(&dialog, node, kTextureForm, s.factors);
    diag::CloseDiag(&dialog);
    MarkWorldChanged();
    Remember(node, kTexture);
    return 1;
}

int EditWaterSurface(diag::DisplayInfo* owner, Node* node)
{
    if (!Fits(node, model::kKindWaterArea, sizeof(model::WaterArea)))
        return 0;
    auto* water = static_cast<model::WaterArea*>(node);
    diag::DiagInfo dialog{};
    if (!diag::OpenDiag(owner, &dialog, 273))
        return 0;
    // Pointers into the record let the same loop form show the scales and later write them back in
    // place.
    float* scales[3] = {&water->pointScale.x, &water->pointScale.y, &water->pointScale.z};
    for (int i = 0; i < 3; ++i)
        ShowReciprocal(&dialog, kWaterScales[i], *scales[i]);
    ShowNumberField(&dialog, kWaterStretch, water->stretch);
    // The box has the opposite sense of the record: it is ticked when bit 0 is clear, and ticking
    // it stores 0.
    diag::BSetCheck(&dialog, kWaterObjectReference, !(water->objectReference & 1));
    if (RunDialog(&dialog, nullptr, nullptr)) {
        for (int i = 0; i < 3; ++i)
            ReadReciprocal(&dialog, kWaterScales[i], scales[i]);
        // Starts from the current value and is stored only when the field reads, so bad text
        // leaves the stretch as it was.
        double stretch = water->stretch;
        if (ReadNumberField(&dialog, kWaterStretch, &stretch))
            water->stretch = static_cast<float>(stretch);
        water->objectReference = diag::BGetCheck(&dialog, kWaterObjectReference) ? 0 : 1;
        MarkWorldChanged();
    }
    diag::CloseDiag(&dialog);
    Remember(node, kWater);
    return 1;
}

Node* NewNoiseBump(diag::DisplayInfo*, const TypeRecord*)
{
    return FromLayout(model::AllocNoiseBump(&shell.worldPool, model::kKindNoiseBump), kNoise);
}

Node* NewMarbleBump(diag::DisplayInfo*, const TypeRecord*)
{
    // The record is allocated with the marble kind but filled from the template it shares with
    // Noise Bumps.
    return FromLayout(model::AllocNoiseBump(&shell.worldPool, model::kKindMarbleBump), kNoise);
}

Node* NewBumpMapping(diag::DisplayInfo*, const TypeRecord*)
{
    return FromLayout(model::AllocBumpMapping(&shell.worldPool), kTexture);
}

Node* NewWaterArea(diag::DisplayInfo*, const TypeRecord*)
{
    return FromLayout(model::AllocWaterArea(&shell.worldPool), kWater);
}

constexpr uint16_t kShapeBumpsOffset = 20;

int LoadBumpsForShapes(model::ObjectNode* object, int all)
{
    return LoadListForShapes(object, all,
                             {model::kClassBump, kShapeBumpsOffset, 613, kBumpFilter,
                              model::programOptions.bumps, shell.bumpFileName});
}

} // namespace edit
