// The working record of the material editor: how each material kind maps
// onto the Material layout, the per-kind templates, and the create handlers
// that start new records from them.
#include <cmath>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Browsers.h"
#include "ZandEdit/DialogFields.h"
#include "ZandEdit/ObjectEditor/MaterialEditor.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Constructors.h"
#include "model/Node.h"
#include "model/Services.h"

namespace edit {

namespace {

using model::ColorRecord;
using model::KindCode;

// Offsets in the working record (the Material layout, pinned in Records.h).
constexpr uint32_t kWorkColours = 24, kWorkValues = 72, kWorkFlags = 88;
constexpr uint32_t kColoursSize = 3 * sizeof(ColorRecord);
constexpr uint32_t kNoColours = 0;
constexpr uint32_t kLargestMaterial = 168;
constexpr int32_t kTextureTitle = 603;

// One material kind: where its colours (diffuse, ambient, specular; 0 when the
// editor does not carry them), its reflection, transparency, refraction and
// exponent, and its mirror flags lie; which controls it enables.
struct KindMap {
    KindCode kind;
    uint32_t size;
    uint32_t colours;
    uint32_t values[4];
    uint32_t flags;
    int32_t mask;
};

// Chess maps its set A only. Marmor carries its colours at 24, 40 and 56 like
// the others: its colour boxes are enabled, so they must show and keep them.
constexpr KindMap kKinds[] = {
    {model::kKindMaterial, 92, 24, {72, 76, 80, 84}, 88, 0x7f},
    {model::kKindTexture, 168, kNoColours, {24, 28, 32, 36}, 68, 0x10f},
    {model::kKindTextureWrap, 160, kNoColours, {24, 28, 32, 36}, 60, 0x10f},
    {model::kKindChess, 164, 24, {120, 128, 136, 144}, 152, 0xff},
    {model::kKindSlide, 148, 24, {128, 132, 136, 140}, 144, 0xff},
    {model::kKindMarmor, 112, 24, {84, 88, 92, 96}, 100, 0x7f},
    {model::kKindWood, 112, kNoColours, {84, 88, 92, 96}, 100, 0x0f},
};
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

// Whole record images, one per kind of kKinds.
struct Template {
    alignas(8) unsigned char bytes[kLargestMaterial];
};
Template templates[kKindCount];
bool templatesReady = false;

void InitTemplates()
{
    for (int i = 0; i < kKindCount; ++i) {
        std::memset(templates[i].bytes, 0, sizeof templates[i].bytes);
        auto* header = reinterpret_cast<model::Node*>(templates[i].bytes);
        model::InitNode(header, kKinds[i].kind, static_cast<int32_t>(kKinds[i].size));
        model::SetTemplateDefaults(header);
    }
    templatesReady = true;
}

Template& TemplateOf(int index)
{
    if (!templatesReady)
        InitTemplates();
    return templates[index];
}

int KindIndex(const model::Node* material)
{
    if (!material)
        return -1;
    for (int i = 0; i < kKindCount; ++i)
        if (kKinds[i].kind == material->kind && static_cast<uint32_t>(material->size) >= kKinds[i].size)
            return i;
    return -1;
}

unsigned char* Bytes(model::Node* n) { return reinterpret_cast<unsigned char*>(n); }
const unsigned char* Bytes(const model::Node* n) { return reinterpret_cast<const unsigned char*>(n); }

// Copies the mapped fields from one layout to the other.
void Transfer(const KindMap& k, unsigned char* work, unsigned char* material, bool intoWork)
{
    auto move = [intoWork](unsigned char* w, unsigned char* m, size_t size) {
        if (intoWork)
            std::memcpy(w, m, size);
        else
            std::memcpy(m, w, size);
    };
    if (k.colours != kNoColours)
        move(work + kWorkColours, material + k.colours, kColoursSize);
    for (int v = 0; v < 4; ++v)
        move(work + kWorkValues + 4 * v, material + k.values[v], sizeof(float));
    move(work + kWorkFlags, material + k.flags, sizeof(int32_t));
}

// The exponent within its limits; a value that is not finite becomes the
// nearer limit (NaN the lower), so nothing non-finite reaches a record.
float ClampExponent(float exponent)
{
    if (std::isnan(exponent))
        return static_cast<float>(kMinExponent);
    return static_cast<float>(model::ClampValue(exponent, kMinExponent, kMaxExponent));
}

uint32_t BoxColour(const ColorRecord& c)
{
    auto channel = [](float v) {
        return static_cast<uint32_t>(model::FloatToInt(model::ClampValue(std::isnan(v) ? 0.0 : v, 0.0, 1.0) * 255));
    };
    return channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

void ShowColour(diag::DiagInfo* d, int32_t box, int32_t button, const ColorRecord& c, bool enabled)
{
    diag::BSetColor(d, box, 0, enabled ? BoxColour(c) : 0);
    if (enabled) {
        diag::BEnable(d, box);
        diag::BEnable(d, button);
    } else {
        diag::BDisable(d, box);
        diag::BDisable(d, button);
    }
}

void Enable(diag::DiagInfo* d, int32_t id, bool on)
{
    if (on)
        diag::BEnable(d, id);
    else
        diag::BDisable(d, id);
}

// A new record of the kind: the constructor's header goes into the template,
// then the whole template into the record.
model::Node* FromTemplate(model::Node* record)
{
    const int i = KindIndex(record);
    if (i < 0)
        return record;
    Template& t = TemplateOf(i);
    std::memcpy(t.bytes, record, sizeof(model::Node));
    std::memcpy(record, t.bytes, kKinds[i].size);
    return record;
}

} // namespace

int32_t LoadWorking(model::Material* work, const model::Node* material)
{
    work->kind = material ? material->kind : 0;
    const int i = KindIndex(material);
    if (i < 0)
        return 0;
    Transfer(kKinds[i], Bytes(work), const_cast<unsigned char*>(Bytes(material)), true);
    return kKinds[i].mask;
}

void StoreWorking(model::Material* work, model::Node* material)
{
    const int i = KindIndex(material);
    if (i < 0)
        return;
    work->exponent = ClampExponent(work->exponent);
    Transfer(kKinds[i], Bytes(work), Bytes(material), false);
    std::memcpy(TemplateOf(i).bytes, material, kKinds[i].size);
}

void ShowWorking(diag::DiagInfo* d, const model::Material* work, int32_t mask)
{
    if (!work->kind)
        mask = 0;
    const double exponent = ClampExponent(work->exponent);
    diag::BSetCheck(d, kXSwapBox, (work->mirrorFlags & kXSwapFlag) != 0);
    diag::BSetCheck(d, kYSwapBox, (work->mirrorFlags & kYSwapFlag) != 0);
    diag::BSetRange(d, kExponentSlider, 1, 1050, 50);
    diag::BSetPos(d, kExponentSlider, model::FloatToInt(200 * std::log10(exponent)));
    ShowNumberField(d, kExponentField, exponent);
    const TypeRecord* row = work->kind ? FindType(work->kind) : nullptr;
    Enable(d, kMaterialChange, row && row->edit);
    ShowColour(d, kAmbientBox, kAmbientButton, work->ambient, mask & kEnableAmbient);
    ShowColour(d, kDiffuseBox, kDiffuseButton, work->diffuse, mask & kEnableDiffuse);
    ShowColour(d, kSpecularBox, kSpecularButton, work->specular, mask & kEnableSpecular);
    Enable(d, kXSwapBox, mask & kEnableSwaps);
    Enable(d, kYSwapBox, mask & kEnableSwaps);
    Enable(d, kMaterialDelete, mask != 0);
}

model::Node* NewMaterial(diag::DisplayInfo*, const TypeRecord*)
{
    model::Material* m = model::AllocMaterial(&shell.worldPool);
    return m ? FromTemplate(m) : nullptr;
}

model::Node* NewTexture(diag::DisplayInfo*, const TypeRecord*)
{
    model::TextureMaterial* t = model::AllocTexture(&shell.worldPool);
    return t ? FromTemplate(t) : nullptr;
}

model::Node* NewTextureWrap(diag::DisplayInfo*, const TypeRecord*)
{
    model::TextureWrapMaterial* t = model::AllocTextureWrap(&shell.worldPool);
    return t ? FromTemplate(t) : nullptr;
}

int32_t EditTexture(diag::DisplayInfo* owner, model::Node* record)
{
    auto* t = static_cast<model::TextureMaterial*>(record);
    TextureSelect(owner, t->pictureName, sizeof t->pictureName, diag::LoadText(kTextureTitle));
    return 1;
}

int32_t EditTextureWrap(diag::DisplayInfo* owner, model::Node* record)
{
    auto* t = static_cast<model::TextureWrapMaterial*>(record);
    TextureSelect(owner, t->pictureName, sizeof t->pictureName, diag::LoadText(kTextureTitle));
    return 1;
}

void ResetMaterialTemplates() { InitTemplates(); }

} // namespace edit
