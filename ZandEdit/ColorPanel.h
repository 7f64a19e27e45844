// Colours in the RGB, CYM and HSV models, the colour panel (three sliders,
// three number fields, the model radios and a colour box) and the colour
// requester wrapper.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Records.h"

namespace edit {

inline constexpr int32_t kModelRGB = 1, kModelCYM = 2, kModelHSV = 3;

// Panel controls.
inline constexpr int32_t kPanelSliders = 106;  // 106..108
inline constexpr int32_t kPanelFields = 109;   // 109..111
inline constexpr int32_t kPanelLabels = 658;   // 658..660
inline constexpr int32_t kPanelRadioGroup = 2;
inline constexpr int32_t kPanelRadios = 130;   // 130 RGB, 131 CYM, 132 HSV
inline constexpr int32_t kPanelColorBox = 182;

float MinComponent(const model::ColorRecord* colour);
float MaxComponent(const model::ColorRecord* colour);

// A colour of the model into red, green and blue (the model word copied);
// 0 for a model outside 1..3.
int ToRGB(const model::ColorRecord* colour, model::ColorRecord* out, int32_t colourModel);
// Red, green and blue into the model; 0 for a model outside 1..3. A grey into
// HSV keeps the hue out had (0 when that was not a hue at all).
int FromRGB(const model::ColorRecord* rgb, model::ColorRecord* out, int32_t colourModel);

// Puts value into a number field and its text (a field shows 0 too).
void ShowIntegerField(diag::DiagInfo* dialog, int32_t id, int32_t value);

// Paints box 182 with the colour of the model (value: the box's value word).
void ShowColorBox(diag::DiagInfo* dialog, const model::ColorRecord* colour, int32_t value, int32_t colourModel);
// Labels and radio for the model, the RGB colour converted into out, and
// sliders and fields set to the components.
void SetColorPanel(diag::DiagInfo* dialog, const model::ColorRecord* rgb, model::ColorRecord* out,
                   int32_t colourModel);
// A slider or field command of the panel: the other control follows and the
// component of colour changes. Other commands are ignored.
void ColorPanelEvent(diag::DiagInfo* dialog, model::ColorRecord* colour, int32_t command, int32_t value,
                     int32_t colourModel);
// Takes over a value typed into a field whose command has not come yet.
void ColorPanelCommit(diag::DiagInfo* dialog, model::ColorRecord* colour, int32_t value, int32_t colourModel);

// The colour requester on the record's colour; 1 with the chosen colour stored,
// 0 (record unchanged) on Cancel.
int SelectColor(diag::DisplayInfo* owner, model::ColorRecord* colour, int32_t unused);

} // namespace edit
