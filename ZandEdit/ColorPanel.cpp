/*
 * Converts colours between RGB, CYM and HSV and keeps the sliders, number fields and colour box of
 * a panel in step with one colour record. The three components always sit in red, green and blue
 * as fractions of 1, whatever the model, so in HSV red holds the hue, green the saturation and
 * blue the value. The functions go by the colourModel argument, which must match what the record
 * holds. SetColorPanel fills the controls first; ColorPanelEvent then carries each change into the
 * record and the box, and ColorPanelCommit collects typed values still waiting.
 */
#include "ZandEdit/ColorPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/Requesters.h"
#include "ZandEdit/Quinx.h"
#include "model/Services.h"

namespace edit {

namespace {

// Slider positions 0..255 (range 0..271 with page 16).
constexpr int32_t kSliderMax = 271, kSliderPage = 16, kComponentMax = 255;
// Labels of the three components by model.
constexpr int32_t kLabelTexts[3][3] = {{106, 107, 108}, {112, 113, 114}, {115, 116, 117}};

// The result is indexed 0 to 2, so green and blue must follow red directly in the record.
float* Components(model::ColorRecord* c) { return &c->red; }

int32_t Position(float component)
{
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128. A position divided by 255 comes back
    // as the same position.
    return model::FloatToInt(std::lround(model::ClampValue(component, 0, 1) * kComponentMax));
}

void SetHSV(model::ColorRecord* out, double h6, double s, double v)
{
    int32_t k = static_cast<int32_t>(h6);
    // k is the sixth of the colour circle and f the way through it; p is the lowest component, q
    // falls and t rises across the sector. For h6 = 1.5 with s = v = 1, k is 1 and q is 0.5,
    // giving red 0.5, green 1, blue 0.
    const double f = h6 - k, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (k) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: r = v, g = t, b = p; break;  // sectors 0 and 6
    }
    out->red = static_cast<float>(r);
    out->green = static_cast<float>(g);
    out->blue = static_cast<float>(b);
}

} // namespace

float MinComponent(const model::ColorRecord* c) { return std::min({c->red, c->green, c->blue}); }
float MaxComponent(const model::ColorRecord* c) { return std::max({c->red, c->green, c->blue}); }

int ToRGB(const model::ColorRecord* colour, model::ColorRecord* out, int32_t colourModel)
{
    // Works from a copy, so colour and out may be the same record.
    const model::ColorRecord c = *colour;
    switch (colourModel) {
    case kModelRGB: *out = c; return 1;
    case kModelCYM:
        out->colorModel = c.colorModel;
        // The components are in the order cyan, yellow, magenta, so yellow in the green slot pairs
        // with blue. Cyan 0, yellow 1, magenta 0 gives red 1, green 1, blue 0. FromRGB makes the
        // same swap.
        out->red = 1 - c.red;
        out->green = 1 - c.blue;
        out->blue = 1 - c.green;
        return 1;
    case kModelHSV: {
        out->colorModel = c.colorModel;
        const double s = c.green, v = c.blue;
        if (s == 0) {
            out->red = out->green = out->blue = c.blue;
            return 1;
        }
        // A hue outside one turn (only from a damaged record) is kept to it.
        const double hue = std::isfinite(c.red) ? std::clamp(static_cast<double>(c.red), 0.0, 1.0) : 0.0;
        SetHSV(out, hue * 6, s, v);
        return 1;
    }
    default: return 0;
    }
}

int FromRGB(const model::ColorRecord* rgb, model::ColorRecord* out, int32_t colourModel)
{
    const model::ColorRecord c = *rgb;
    switch (colourModel) {
    case kModelRGB:
        out->red = c.red, out->green = c.green, out->blue = c.blue;
        return 1;
    case kModelCYM:
        out->red = 1 - c.red;
        out->green = 1 - c.blue;
        out->blue = 1 - c.green;
        return 1;
    case kModelHSV: {
        const float max = MaxComponent(&c), min = MinComponent(&c), d = max - min;
        // The limit lies just below one step of 1/255, so the darkest colour the panel can set
        // still has a saturation, while black avoids a division by zero.
        const float s = max > 0.0038f ? d / max : 0;
        out->blue = max;
        out->green = s;
        if (s > 0) {
            // The hue is counted in sixths from the largest component: around 0 for red, 2 for
            // green, 4 for blue. Red 1, green 0, blue 0.5 gives -0.5, then -0.083, and wraps to
            // 0.917.
            float h = c.red == max ? (c.green - c.blue) / d : c.green == max ? 2 + (c.blue - c.red) / d
                                                                             : 4 + (c.red - c.green) / d;
            h /= 6;
            out->red = h < 0 ? h + 1 : h;
        } else if (!(out->red >= 0 && out->red <= 1)) {
            out->red = 0;  // a grey has no hue of its own: keep the one before, if there was one
        }
        return 1;
    }
    default: return 0;
    }
}

void ShowIntegerField(diag::DiagInfo* dialog, int32_t id, int32_t value)
{
    diag::BSetPos(dialog, id, value);
    char text[16];
    // Reads the position back instead of printing value, so the text shows what the control
    // accepted.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(diag::BGetPos(dialog, id)));
    diag::BSetText(dialog, id, text);
}

void ShowColorBox(diag::DiagInfo* dialog, const model::ColorRecord* colour, int32_t value, int32_t colourModel)
{
    model::ColorRecord rgb{};
    if (!ToRGB(colour, &rgb, colourModel))
        return;
    const float* c = Components(&rgb);
    uint32_t packed = 0;
    // Red ends up in the highest of the three bytes: 1, 0.5, 0 becomes 0xFF8000.
    for (int i = 0; i < 3; ++i)
        packed = packed << 8 | static_cast<uint32_t>(Position(c[i]));
    diag::BSetColor(dialog, kPanelColorBox, value, packed);
}

void SetColorPanel(diag::DiagInfo* dialog, const model::ColorRecord* rgb, model::ColorRecord* out,
                   int32_t colourModel)
{
    // The model indexes the label table below, so it has to be checked first.
    if (colourModel < kModelRGB || colourModel > kModelHSV)
        return;
    for (int i = 0; i < 3; ++i)
        diag::BSetFillText(dialog, kPanelLabels + i, diag::LoadText(kLabelTexts[colourModel - 1][i]));
    // The group goes in the high word and the control in the low one; HSV gives group 2, control
    // 132.
    diag::BSetRadio(dialog, kPanelRadioGroup << 16 | (kPanelRadios + colourModel - 1));
    // out keeps its earlier hue when the colour is grey, so it must hold a valid record on entry.
    // The colour box is not painted here.
    FromRGB(rgb, out, colourModel);
    const float* c = Components(out);
    for (int i = 0; i < 3; ++i) {
        // The ranges come first because a field limits its position to them.
        diag::BSetRange(dialog, kPanelSliders + i, 0, kSliderMax, kSliderPage);
        diag::BSetRange(dialog, kPanelFields + i, 0, kComponentMax, 0);
        diag::BSetPos(dialog, kPanelSliders + i, Position(c[i]));
        ShowIntegerField(dialog, kPanelFields + i, Position(c[i]));
    }
}

void ColorPanelEvent(diag::DiagInfo* dialog, model::ColorRecord* colour, int32_t command, int32_t value,
                     int32_t colourModel)
{
    int32_t i, position;
    if (command >= kPanelSliders && command < kPanelSliders + 3) {
        i = command - kPanelSliders;
        position = diag::BGetPos(dialog, command);
        ShowIntegerField(dialog, kPanelFields + i, position);
    } else if (command >= kPanelFields && command < kPanelFields + 3) {
        i = command - kPanelFields;
        position = diag::BGetPos(dialog, command);
        ShowIntegerField(dialog, command, position);  // a value beyond the range shows as its limit
        diag::BSetPos(dialog, kPanelSliders + i, position);
    } else {
        return;
    }
    // Reached only for a slider or field, so other commands neither change the colour nor mark the
    // world.
    Components(colour)[i] = static_cast<float>(position) / kComponentMax;
    colour->colorModel = 0;
    MarkWorldChanged();
    ShowColorBox(dialog, colour, value, colourModel);
}

void ColorPanelCommit(diag::DiagInfo* dialog, model::ColorRecord* colour, int32_t value, int32_t colourModel)
{
    // Each event leaves field and slider equal, so a difference means typed input not yet handled.
    // It is replayed as a field command, which makes them equal again.
    for (int i = 0; i < 3; ++i)
        if (diag::BGetPos(dialog, kPanelFields + i) != diag::BGetPos(dialog, kPanelSliders + i))
            ColorPanelEvent(dialog, colour, kPanelFields + i, value, colourModel);
}

int SelectColor(diag::DisplayInfo* owner, model::ColorRecord* colour, int32_t)
{
    // The requester works on local doubles, so nothing reaches the record before it is accepted.
    // The components are passed as they are, so the record must be in RGB.
    double r = colour->red, g = colour->green, b = colour->blue;
    if (!diag::ColorRequester(owner, "", &r, &g, &b))
        return 0;
    colour->red = static_cast<float>(r);
    colour->green = static_cast<float>(g);
    colour->blue = static_cast<float>(b);
    return 1;
}

} // namespace edit
