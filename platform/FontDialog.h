// ChooseFontA: the TrueType families fontconfig knows, their style and size,
// with a sample. Tests answer it from a queue.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace win {

struct CHOOSEFONTA {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONTA* lpLogFont;  // in with CF_INITTOLOGFONTSTRUCT: the starting font; out: the chosen one
    int iPointSize;       // out: tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
};

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_TTONLY = 0x00040000;

// Nonzero when a font was chosen (OK); the LOGFONT is then updated.
BOOL ChooseFontA(CHOOSEFONTA* cf);

} // namespace win

namespace platform {

constexpr int kFontDialogTemplate = 30003;
constexpr int kFontFamilies = 1136, kFontStyles = 1137, kFontSizes = 1138, kFontSample = 1092;

// The TrueType families installed, sorted without regard to case.
std::vector<std::string> TrueTypeFamilies();

void QueueFontAnswer(std::optional<win::LOGFONTA> answer);
int UnansweredFontDialogs();
void ResetFontDialogs();

} // namespace platform
