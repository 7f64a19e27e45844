// ChooseColorA: 48 basic colours, 16 custom colours, and (opened fully) the
// red, green and blue fields with a preview. Tests answer it from a queue.
#pragma once

#include <optional>
#include <vector>

#include "platform/WinTypes.h"

namespace win {

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    COLORREF rgbResult;        // in with CC_RGBINIT: the starting colour; out: the chosen one
    COLORREF* lpCustColors;    // 16 custom colours, kept by the caller
    DWORD Flags;
    LPARAM lCustData;
};

constexpr DWORD CC_RGBINIT = 0x0001;
constexpr DWORD CC_FULLOPEN = 0x0002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x0004;

// Nonzero when a colour was chosen (OK).
BOOL ChooseColorA(CHOOSECOLORA* cc);

} // namespace win

namespace platform {

// Control ids and the template id the dialog is found by.
constexpr int kColorDialogTemplate = 30002;
constexpr int kColorBasicFirst = 1100;   // 48 swatches, row by row
constexpr int kColorCustomFirst = 1200;  // 16 swatches
constexpr int kColorRed = 1301, kColorGreen = 1302, kColorBlue = 1303;
constexpr int kColorDefine = 1310, kColorAddCustom = 1311, kColorPreview = 1312;

// The next ChooseColorA answers this colour (nullopt: Cancel) without showing itself.
void QueueColorAnswer(std::optional<win::COLORREF> answer);
int UnansweredColorDialogs();
void ResetColorDialogs();

} // namespace platform
