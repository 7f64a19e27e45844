// The About box with the program's version and its built-in picture.
#include <cmath>
#include <cstdio>

#include "ZandDiag/Display.h"
#include "ZandDiag/Gadgets.h"
#include "ZandDiag/MonoDiag.h"
#include "ZandDiag/WindowInfo.h"
#include "ZandEdit/Quinx.h"
#include "ZandEdit/ShellInternal.h"
#include "platform/Window.h"

namespace edit {

namespace {

constexpr int32_t kAboutDialog = 299, kAboutCaption = 299, kTitleFormat = 300, kProductTitle = 675;
constexpr int32_t kVersionField = 6300, kPictureField = 6304;
constexpr int32_t kPictureWidth = 200, kPictureHeight = 150;

// The palette: 128 blues of the sky, 128 shades of the ball's orange.
uint32_t PaletteColour(int index)
{
    if (index < 128) {
        // t runs from 0 to 1 over the half, from 30, 50, 120 at index 0 to 90, 160, 255 at index
        // 127, packed with red in bits 16 to 23.
        const double t = index / 127.0;
        return static_cast<uint32_t>(30 + 60 * t) << 16 | static_cast<uint32_t>(50 + 110 * t) << 8 |
               static_cast<uint32_t>(120 + 135 * t);
    }
    const double t = (index - 128) / 127.0;
    return static_cast<uint32_t>(40 + 215 * t) << 16 | static_cast<uint32_t>(20 + 150 * t) << 8 |
           static_cast<uint32_t>(10 + 60 * t);
}

// Palette index of a pixel: a lit ball over a chequered floor under a sky.
int PictureIndex(int x, int y)
{
    const double cx = 100, cy = 62, r = 42;
    // Offsets from the ball's centre in units of its radius, so d2 <= 1 means the pixel lies on
    // the ball.
    const double dx = (x - cx) / r, dy = (y - cy) / r, d2 = dx * dx + dy * dy;
    if (d2 <= 1) {
        // The third component of the unit normal (dx, dy, nz) on the sphere facing the viewer.
        const double nz = std::sqrt(1 - d2);
        // Dot product of the normal with a light from the upper left in front; y grows downwards,
        // hence the minus signs. Parts turned away are held at 0 and keep the base shade of 20.
        const double light = std::fmax(0.0, -0.5 * dx - 0.6 * dy + 0.62 * nz);
        return 128 + static_cast<int>(std::fmin(127.0, 20 + 107 * light));
    }
    if (y >= 96) {
        const double depth = (y - 90) / 60.0;
        // Columns widen with depth, from 18 pixels at y = 96 to 71 at y = 149. floor, unlike
        // truncation, keeps the columns on both sides of x = 100 from merging into one. The
        // divisor y - 80 is at least 16 here.
        const int u = static_cast<int>(std::floor((x - 100) / (12 + 60 * depth))), v = (y - 90) * 8 / (y - 80);
        const int shade = ((u + v) & 1) ? 40 : 90;
        // An ellipse around (100, 104), the ball's lowest point (62 + 42), with half axes 50 and
        // 8.
        const double sx = (x - cx) / 50.0, sy = (y - 104) / 8.0;
        const bool shadow = sx * sx + sy * sy < 1;
        return shadow ? shade / 3 : shade;
    }
    // From index 127 at the top down to 2 at y = 95, just above the floor.
    return 127 - y * 127 / 96;
}

} // namespace

uint32_t AboutPicturePixel(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= kPictureWidth || y >= kPictureHeight)
        return 0;
    return PaletteColour(PictureIndex(x, y));
}

void AboutBox()
{
    diag::DiagInfo d{};
    if (!diag::OpenDiag(shell.applicationWindow, &d, kAboutDialog))
        return;
    char title[64], format[64], text[128];
    // Copied out because the next LoadText call overwrites the shared buffer.
    std::snprintf(title, sizeof title, "%s", diag::LoadText(kProductTitle));
    // Both resource texts serve as printf formats: this one must take a single string,
    // kTitleFormat a string and two longs.
    std::snprintf(format, sizeof format, "%s", diag::LoadText(kAboutCaption));
    std::snprintf(text, sizeof text, format, title);
    win::SetWindowTextA(d.window, text);
    std::snprintf(format, sizeof format, "%s", diag::LoadText(kTitleFormat));
    std::snprintf(text, sizeof text, format, title, 1L, 0L);
    diag::BSetText(&d, kVersionField, text);
    if (diag::DisplayInfo* picture = diag::BDisplay(&d, kPictureField)) {
        diag::ResetSegments(picture);
        for (int32_t y = 0; y < picture->height; ++y) {
            // Scales the picture to the control by nearest pixel: in a control 400 wide, x = 399
            // reads column 399 * 200 / 400 = 199, so the source stays in range.
            for (int32_t x = 0; x < picture->width; ++x)
                diag::PutPixel(picture, AboutPicturePixel(x * kPictureWidth / picture->width,
                                                          y * kPictureHeight / picture->height));
            diag::FlushLine(picture);
        }
    }
    RunDialog(&d, nullptr, nullptr);
    diag::CloseDiag(&d);
}

} // namespace edit
