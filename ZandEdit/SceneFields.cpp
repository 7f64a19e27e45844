// The Scene editor's step row: the labels and fields of the mode's steps, the
// step buttons' enabling, and the status text by mode.
#include <cstdio>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/DialogFields.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/EditorViews.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/SceneEditor.h"
#include "model/OptionTables.h"

namespace edit {

namespace {

// Links the step row of the Scene editor window to the shared editor state. ShowTransformFields
// puts the current mode's three steps into the row and sets which fields and buttons can be used.
// ReadStepFields goes the other way: it limits what was typed, stores it, then calls
// ShowTransformFields so the row shows the values really kept. Rotation steps are held in radians
// and appear as degrees, so both directions convert.
constexpr int32_t kLabelFirst = 1708, kFieldFirst = 1711;
constexpr int32_t kStringUnitFirst = 2011, kStringDegrees = 4421, kStringFace = 194;
constexpr double kDegrees = 57.29577951308232;

// Points at the first of the mode's three steps, which callers index 0 to 2 as x, y, z. Null means
// Select mode, which has no steps.
float* StepsOf(SceneEditorState& s)
{
    switch (s.mode) {
    case kModeMove: return &s.moveSteps.x;
    case kModeRotate: return &s.rotationSteps.x;
    case kModeScale: return &s.scaleSteps.x;
    default: return nullptr;
    }
}

void EnableIf(diag::DiagInfo* d, int32_t id, bool on)
{
    if (on)
        diag::BEnable(d, id);
    else
        diag::BDisable(d, id);
}

} // namespace

void ShowTransformFields(diag::DiagInfo* dialog, int32_t mode)
{
    SceneEditorState& s = SceneState();
    // Mode 0 leaves the current mode alone and only refreshes the row.
    if (mode)
        s.mode = mode;
    char label[16];
    const char* text = "---";
    int32_t units = model::programOptions.units;
    // An out-of-range unit setting falls back to unit 1, so the text number below stays among the
    // unit names.
    if (units < 0 || units >= kUnitCount)
        units = 1;
    if (s.mode == kModeMove)
        text = diag::LoadText(kStringUnitFirst + units);
    else if (s.mode == kModeRotate)
        text = diag::LoadText(kStringDegrees);
    else if (s.mode == kModeScale)
        text = diag::LoadText(kStringFace);
    // Pads or cuts the text to exactly 8 characters, which fits the 16-byte buffer.
    std::snprintf(label, sizeof label, "%-8.8s", text);
    const float* steps = StepsOf(s);
    const bool select = s.mode == kModeSelect;
    for (int i = 0; i < 3; ++i) {
        diag::BSetLabel(dialog, kLabelFirst + i, label);
        // The default rotation step 0.2617994 shows as 15.
        if (steps)
            ShowNumberField(dialog, kFieldFirst + i, s.mode == kModeRotate ? steps[i] * kDegrees : steps[i]);
        else
            diag::BSetText(dialog, kFieldFirst + i, "");
        EnableIf(dialog, kFieldFirst + i, !select);
    }
    for (int32_t id = kStepFirst; id <= kStepFirst + 3; ++id)
        EnableIf(dialog, id, !select);
    // The last two buttons, 1727 and 1728, work in every view when rotating, but for Move and
    // Scale only in view kind 3.
    const bool third = s.mode == kModeRotate || (!select && s.viewKind == 3);
    EnableIf(dialog, kStepFirst + 4, third);
    EnableIf(dialog, kStepFirst + 5, third);
    diag::BSetRadio(dialog, s.mode);
}

void ReadStepFields(diag::DiagInfo* dialog)
{
    SceneEditorState& s = SceneState();
    float* steps = StepsOf(s);
    if (!steps)
        return;
    for (int i = 0; i < 3; ++i) {
        float v;
        // A field that can't be read keeps its old step.
        if (!ReadNumberField(dialog, kFieldFirst + i, &v))
            continue;
        if (s.mode == kModeMove)
            steps[i] = v < 0 ? 0 : (v > 1000000 ? 1000000 : v);
        else if (s.mode == kModeRotate)
            steps[i] = static_cast<float>((v < -180 ? -180 : (v > 180 ? 180 : v)) / kDegrees);
        else
            steps[i] = v < 0.05f ? 0.05f : (v > 100 ? 100 : v);
    }
    ShowTransformFields(dialog, 0);
}

void SceneStatus(diag::DiagInfo* dialog, int32_t textId)
{
    // Text 0 asks for the mode's own hint; another number is shown as given.
    if (!textId) {
        switch (SceneState().mode) {
        case kModeMove: textId = 625; break;
        case kModeRotate: textId = 626; break;
        case kModeScale: textId = 627; break;
        default: textId = 624; break;
        }
    }
    SetStatusText(dialog, textId);
}

} // namespace edit
