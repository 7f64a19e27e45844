// The modelling options: the variables every editor reads, the world's Model
// options record that carries them with the scene, and the escape form of
// option texts.
#include <cstring>

#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/Quinx.h"
#include "model/Constructors.h"
#include "model/OptionTables.h"
#include "views/EditorView.h"

namespace edit {

ModelSettings modelSettings;

// Factors are millimetres per unit. The row number is what unitIndex stores in a scene, so a new
// order would change the units of saved scenes.
const UnitRow kUnits[kUnitCount] = {
    {2011, "mm", 1.0},   {2012, "cm", 10.0},    {2013, "inch", 25.4},
    {2014, "dm", 100.0}, {2015, "feet", 304.8}, {2016, "m", 1000.0},
};

// An index outside the table counts as row 1, cm with factor 10.
double UnitFactor(int32_t index) { return kUnits[index >= 0 && index < kUnitCount ? index : 1].factor; }

void ApplyGridOptions()
{
    views::ViewOptions& v = views::GetViewOptions();
    const model::ProgramOptions& o = model::programOptions;
    v.gridActive = o.gridActive;
    v.gridMove = o.gridMove;
    v.gridRot = o.gridRot;
    v.aspectRatio = o.aspectRatio;
    views::ResetGridSegments();
}

namespace {

constexpr int32_t kOnlyFirstOptionsText = 649;

model::ModelOptions* NewModelOptions()
{
    model::ModelOptions* m = model::AllocModelOptions(&shell.worldPool);
    if (!m)
        return nullptr;
    m->gridSpacing = 10;
    m->gridAngle = 15;
    m->aspectFit = 1;
    m->objectNames = 1;
    m->snapToGrid = 1;
    m->marker = 1;
    m->unitIndex = 1;
    m->unitFactor = static_cast<float>(UnitFactor(model::programOptions.units));
    return m;
}

} // namespace

// Leaves the world with a single options record: the first one found, or a new one at the head of
// the list. Null means no world or a failed allocation, so callers test it.
model::ModelOptions* GetModelOptions(model::GlobalNode* world)
{
    if (!world)
        return nullptr;
    model::ListHead* specials = &world->specials;
    model::ModelOptions* found = nullptr;
    for (model::Node* n = specials->first.get(); n;) {
        // Read before n may be freed below.
        model::Node* next = n->next.get();
        if (n->kind == model::kKindModelOptions) {
            if (!found) {
                found = static_cast<model::ModelOptions*>(n);
            } else {
                model::ListRemove(specials, n);
                model::MemFree(&shell.worldPool, n);
                diag::MonoDiag(shell.applicationWindow, diag::LoadText(kOnlyFirstOptionsText), diag::kReqInfo);
            }
        }
        n = next;
    }
    if (found && found->size != static_cast<int32_t>(sizeof(model::ModelOptions))) {
        // Written by another version: its values as far as they go, in a record of our size.
        model::ModelOptions* fresh = model::AllocModelOptions(&shell.worldPool);
        if (!fresh)
            return nullptr;
        // The Node header is skipped so that fresh keeps its own size and links. A record 8 bytes
        // shorter than ours fills all but the last 8 bytes, which stay as AllocModelOptions set
        // them; a longer one is cut.
        const size_t header = sizeof(model::Node);
        const size_t have = static_cast<size_t>(found->size) > header ? found->size - header : 0;
        const size_t n = have < sizeof *fresh - header ? have : sizeof *fresh - header;
        std::memcpy(reinterpret_cast<char*>(fresh) + header, reinterpret_cast<char*>(found) + header, n);
        // Inserted behind the old record before that is removed, so the new one takes its place in
        // the list.
        model::ListInsert(specials, found, fresh);
        model::ListRemove(specials, found);
        return fresh;
    }
    if (!found) {
        found = NewModelOptions();
        if (found)
            model::ListAddHead(specials, found);
    }
    return found;
}

void WriteModelOptions(model::GlobalNode* world)
{
    model::ModelOptions* m = GetModelOptions(world);
    if (!m)
        return;
    const model::ProgramOptions& o = model::programOptions;
    m->positionMark = modelSettings.positionMark;
    m->gridSpacing = static_cast<float>(o.gridMove);
    m->gridAngle = static_cast<float>(o.gridRot);
    m->aspectFit = modelSettings.aspectFit;
    m->objectNames = o.objectNames;
    m->snapToGrid = o.gridActive;
    m->marker = 1;
    m->unitIndex = o.units;
    m->unitFactor = static_cast<float>(modelSettings.unitFactor);
}

void ReadModelOptions(model::GlobalNode* world)
{
    model::ModelOptions* m = GetModelOptions(world);
    if (!m)
        return;
    model::ProgramOptions& o = model::programOptions;
    // Values from a file: only finite ones, and units inside the table.
    auto finite = [](float v) { return v == v && v - v == 0; };
    // NaN fails v == v, and an infinity fails because subtracting it from itself gives NaN. One
    // bad coordinate drops the whole mark.
    if (finite(m->positionMark.x) && finite(m->positionMark.y) && finite(m->positionMark.z))
        modelSettings.positionMark = m->positionMark;
    // Zero or negative steps are ignored and the present setting stays.
    if (finite(m->gridSpacing) && m->gridSpacing > 0)
        o.gridMove = m->gridSpacing;
    if (finite(m->gridAngle) && m->gridAngle > 0)
        o.gridRot = m->gridAngle;
    modelSettings.aspectFit = m->aspectFit;
    o.objectNames = m->objectNames;
    o.gridActive = m->snapToGrid;
    if (m->unitIndex >= 0 && m->unitIndex < kUnitCount)
        o.units = m->unitIndex;
    // Taken from the table by the unit now in force; the factor stored in the record is not used.
    modelSettings.unitFactor = UnitFactor(o.units);
    ApplyGridOptions();
}

// direction 1 turns line breaks into backslash and n, other values turn the escapes back. Returns
// 0 with the text untouched when the longer form does not fit in size.
int EscapeOptionText(char* text, size_t size, int direction)
{
    const size_t length = std::strlen(text);
    if (direction == 1) {
        size_t grown = length;
        for (size_t i = 0; i < length; ++i)
            grown += text[i] == '\n';
        if (grown + 1 > size)
            return 0;
        // Runs from the terminator backwards, because the text grows in place and a forward pass
        // would overwrite unread characters. For a, line break, b the length grows from 3 to 4,
        // and 5 bytes are needed.
        for (size_t i = length + 1, j = grown + 1; i-- > 0;) {
            if (text[i] == '\n') {
                text[--j] = 'n';
                text[--j] = '\\';
            } else {
                text[--j] = text[i];
            }
        }
        return 1;
    }
    // The text only shrinks here, so j never passes i. A backslash at the end or before another
    // letter is kept.
    size_t j = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = i + 1 < length ? text[i + 1] : '\0';
        if (text[i] == '\\' && (c == 'n' || c == 'N' || c == 't' || c == 'T')) {
            text[j++] = c == 'n' || c == 'N' ? '\n' : '\t';
            ++i;
        } else {
            text[j++] = text[i];
        }
    }
    text[j] = '\0';
    return 1;
}

} // namespace edit
