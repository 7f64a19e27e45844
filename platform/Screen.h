// The virtual screen: its settings, composition of the top-level windows, the
// presenter that shows it, and the screenshot hooks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct ScreenSettings;
class Presenter;

// Screen size, bits per pixel (8, 15, 16, 32), palette size and DPI. Resizes the
// screen and refits maximised windows; windows get WM_DISPLAYCHANGE.
void SetScreenMode(int width, int height, int bitsPerPixel, int paletteSize = -1, int dpi = 96);
int ScreenWidth();
int ScreenHeight();
int ScreenBitsPerPixel();
int ScreenPaletteSize();
int ScreenDpi();

// Composes the windows onto the screen when something changed and hands the
// result to the presenter.
void PresentScreen();
// Composes without presenting (tests and screenshots).
void ComposeScreen();

// The composed screen (0x00RRGGBB words, row 0 at the top), as the device shows
// it: in 8, 15 and 16-bit modes the colours are those the mode can show.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Image ReadScreen(bool withCursor = false);
// A window's pixels as they appear on screen (its window rectangle; covered parts
// show what covers them). Empty for unknown or hidden windows.
Image ReadWindow(win::HWND hwnd);
// The last presented frame as the presenter shows it (the native window's
// pixels for the screen presenter, the cursor included there).
bool ReadPresented(Image* out);
bool WritePNG(const Image& image, const std::string& path);
bool WritePPM(const Image& image, const std::string& path);

// Presenters: headless (the default) and screen (SDL2 window). Returns false
// when no display can be opened; the headless presenter stays then.
bool UseScreenPresenter(const char* title);
void UseHeadlessPresenter();
bool ScreenPresenterActive();
// True when a native display seems reachable (DISPLAY or WAYLAND_DISPLAY set).
bool DisplayAvailable();

// Frees every window, class and the screen state: tests start from a clean layer.
void ResetWindowSystem();

} // namespace platform
