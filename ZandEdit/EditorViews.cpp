/*
 * Translates key codes and view radio commands into view choices, and pointer pixels into world
 * points. For the coordinate display, ShowCoordinates turns the pixel into a point with
 * ViewPixelToWorld and passes it to ShowPointTexts, which fills the three status fields. The
 * position mark is shared with the view state by address.
 */
#include "ZandEdit/EditorViews.h"

#include <cstdio>

#include "ZandDiag/Gadgets.h"
#include "ZandEdit/Quinx.h"
#include "platform/Window.h"
#include "views/EditorView.h"
#include "views/ViewTransform.h"

namespace edit {

int32_t ViewKindOf(int32_t command)
{
    // The four commands are consecutive, so the offset is the kind: 0x1007e - 0x1007c = 2 for the
    // side view.
    return command >= kPlanViewCommand && command <= kPerspectiveCommand ? command - kPlanViewCommand : -1;
}

int32_t ViewKeyCommand(int32_t code)
{
    // A typed character has 255 in the low byte and the character above it: 0x33ff is '3'.
    if ((code & 0xff) != 0xff)
        return 0;
    switch ((code >> 8) & 0xff) {
    case '3': return kPerspectiveCommand;
    case 'X': case 'x': return kSideViewCommand;
    case 'Y': case 'y': return kFrontViewCommand;
    case 'Z': case 'z': return kPlanViewCommand;
    default: return 0;
    }
}

int32_t ModifierAfterKey(int32_t code, int32_t modifier)
{
    switch (code & 0xff) {
    case 1: case 3: return 1;
    case 4: case 6: return 0;
    default: return modifier;
    }
}

model::Vec3 ViewPixelToWorld(const views::ViewInfo* view, const int32_t pixel[2], float depth)
{
    float f[2];
    views::PixelToView(view, pixel, f);
    // Maps 0..1 to -1..1 with y flipped: (0.25, 0.25) becomes (-0.5, 0.5).
    const float v[3] = {f[0] * 2 - 1, -f[1] * 2 + 1, depth};
    float w[3];
    views::ViewToWorld(v, w);
    return {w[0], w[1], w[2]};
}

void ShowPointTexts(diag::DiagInfo* dialog, const model::Vec3& point)
{
    static const char* const kFormats[3] = {"x:% 5.2f", "y:% 5.2f", "z:% 5.2f"};
    const float c[3] = {point.x, point.y, point.z};
    char text[64];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(text, sizeof text, kFormats[i], static_cast<double>(c[i]));
        diag::BSetFillText(dialog, kCoordinateTextFirst + i, text);
    }
}

void ShowCoordinates(diag::DiagInfo* dialog, const views::ViewInfo* view, int32_t viewKind, const int32_t pixel[2])
{
    if (viewKind == views::kViewCamera || !view) {
        for (int i = 0; i < 3; ++i)
            diag::BSetFillText(dialog, kCoordinateTextFirst + i, "<--->");
        return;
    }
    ShowPointTexts(dialog, ViewPixelToWorld(view, pixel, 0.5f));
}

bool InputEnded()
{
    win::MSG msg;
    // PM_NOREMOVE leaves the quit message queued, so later message loops still receive it.
    return win::PeekMessageA(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_NOREMOVE);
}

void ShowPositionMark()
{
    // The view state keeps a pointer, so later changes of the setting reach it without another
    // call.
    views::GetViewState().positionMark = &modelSettings.positionMark;
    views::InvalidateAxisCross();
}

void EndZoomBoxMode(diag::DiagInfo* dialog, int32_t* zoomBoxMode)
{
    *zoomBoxMode = 0;
    diag::BSetCheck(dialog, kZoomInToggle, 0);
}

} // namespace edit
