/*
 * Runs two modal dialogs that edit the world's fog and super sampling limits. Each opens through
 * the same warning helper, fills its controls from the record, handles commands until OK and then
 * writes the record back, marking the world changed when a stored value differs. The fog colour is
 * held in a working copy expressed in fogModel, which outlives the dialog, so the next one opens
 * in the model last chosen.
 */
#include "ZandEdit/SceneSettings.h"

#include <cmath>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandEdit/ColorPanel.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "model/Services.h"

namespace edit {

namespace {

constexpr int32_t kFogDialog = 212, kSuperSampleDialog = 213;
constexpr int32_t kNoWindowText = 502;
constexpr int32_t kFogDistance = 1300;
constexpr int32_t kOk = 100;
// Limits in percent: sliders 0..100 (range 0..116 with page 16).
constexpr int32_t kPercentSliderMax = 116, kPercentPage = 16, kPercentMax = 100;

int32_t fogModel = kModelRGB;

bool OpenOrWarn(diag::DisplayInfo* owner, diag::DiagInfo* dialog, int32_t id)
{
    if (diag::OpenDiag(owner, dialog, id))
        return true;
    ShowMessage(owner, kNoWindowText, diag::kReqWarning);
    return false;
}

// Maps a radio command to its model number: the group sits in the upper 16 bits, the button in the
// lower, so the second button gives 2. 0 means the command is no model button.
int32_t RadioModel(int32_t command)
{
    if ((command >> 16) != kPanelRadioGroup)
        return 0;
    const int32_t id = command & 0xffff;
    return id >= kPanelRadios && id < kPanelRadios + 3 ? id - kPanelRadios + 1 : 0;
}

// The distance field: a value that reads replaces the distance; the field
// shows the (absolute) distance kept.
void ReadDistance(diag::DiagInfo* dialog, double* distance)
{
    double typed;
    if (ReadNumberField(dialog, kFogDistance, &typed))
        *distance = std::fabs(typed);
    ShowNumberField(dialog, kFogDistance, *distance);
}

// A limit 0..1 as percent, cut to an integer; the small lift keeps a stored
// 0.29 (28.99999 in float) at 29 instead of losing a percent each time.
int32_t Percent(float limit) { return model::FloatToInt(static_cast<double>(limit) * kPercentMax + 1e-4); }

} // namespace

int32_t FogColorModel() { return fogModel; }
void ResetSceneSettings() { fogModel = kModelRGB; }

int FogDialog(diag::DisplayInfo* owner, model::Nebular* fog)
{
    diag::DiagInfo d{};
    if (!OpenOrWarn(owner, &d, kFogDialog))
        return 0;
    model::ColorRecord local{};
    SetColorPanel(&d, &fog->fogColour, &local, fogModel);
    ShowColorBox(&d, &local, 0, fogModel);
    double distance = std::fabs(fog->fogDistance);
    ShowNumberField(&d, kFogDistance, distance);
    for (;;) {
        const int32_t command = diag::WaitDiag(&d);
        if (!command)
            continue;
        if (command == kOk)
            break;
        ColorPanelEvent(&d, &local, command, 0, fogModel);
        if (command == kFogDistance) {
            ReadDistance(&d, &distance);
            MarkWorldChanged();
        } else if (const int32_t m = RadioModel(command)) {
            model::ColorRecord rgb{};
            // The colour goes through RGB: local must be read with the old model before fogModel
            // changes, then the panel is filled in the new one.
            ToRGB(&local, &rgb, fogModel);
            fogModel = m;
            SetColorPanel(&d, &rgb, &local, fogModel);
            ShowColorBox(&d, &local, 0, fogModel);
        }
    }
    ColorPanelCommit(&d, &local, 0, fogModel);
    // Picks up a distance typed but not yet reported as a command.
    ReadDistance(&d, &distance);
    const model::Nebular before = *fog;
    ToRGB(&local, &fog->fogColour, fogModel);
    fog->fogDistance = static_cast<float>(distance);
    // A byte comparison, so a stored distance of -5, written back as 5, counts as a change.
    if (std::memcmp(&before, fog, sizeof before) != 0)
        MarkWorldChanged();
    diag::CloseDiag(&d);
    return 1;
}

int SuperSampleDialog(diag::DisplayInfo* owner, model::SuperSampling* record)
{
    diag::DiagInfo d{};
    if (!OpenOrWarn(owner, &d, kSuperSampleDialog))
        return 0;
    // The three limits are reached as an array, so they must stay adjacent floats starting at
    // redLimit.
    float* limits = &record->redLimit;
    for (int i = 0; i < 3; ++i) {
        diag::BSetRange(&d, kPanelSliders + i, 0, kPercentSliderMax, kPercentPage);
        diag::BSetRange(&d, kPanelFields + i, 0, kPercentMax, 0);
        diag::BSetPos(&d, kPanelSliders + i, Percent(limits[i]));
        ShowIntegerField(&d, kPanelFields + i, Percent(limits[i]));
    }
    for (;;) {
        const int32_t command = diag::WaitDiag(&d);
        if (command == kOk)
            break;
        // Fields are numbered three above their sliders; a change in one of the pair is copied to
        // the other.
        if (command >= kPanelSliders && command < kPanelSliders + 3)
            ShowIntegerField(&d, command + 3, diag::BGetPos(&d, command));
        else if (command >= kPanelFields && command < kPanelFields + 3) {
            const int32_t position = diag::BGetPos(&d, command);
            ShowIntegerField(&d, command, position);
            diag::BSetPos(&d, command - 3, position);
        }
    }
    // The fields show what is stored, a value typed last included.
    for (int i = 0; i < 3; ++i) {
        // A stored 0.295 shows as 29 and comes back as 0.29, so OK then marks the world changed.
        const auto limit = static_cast<float>(diag::BGetPos(&d, kPanelFields + i) * 0.01);
        if (limit != limits[i])
            MarkWorldChanged();
        limits[i] = limit;
    }
    diag::CloseDiag(&d);
    return 1;
}

} // namespace edit
