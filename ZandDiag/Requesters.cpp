/*
 * Runs the system's file, font and colour choosers and keeps in file-level state what the next
 * request starts from. FontRequester makes a first font on demand, lets the chooser edit a copy of
 * the stored choice, and after OK replaces that choice and reads the outlines from the font. The
 * outline sets live in fontPool, which FontExit frees as a whole at program exit or on a reset, so
 * no set may be used after that. Accepted colours are written back as fractions and also enter a
 * ring.
 */
#include "ZandDiag/Requesters.h"

#include <cstdlib>
#include <cstring>

#include "model/FileRequest.h"
#include "model/Services.h"
#include "platform/ColorDialog.h"
#include "platform/FontDialog.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace diag {

namespace {

model::Pool fontPool;

struct FontChoice {
    bool made = false;
    win::LOGFONTA logFont{};
    win::HFONT font = nullptr;
};
FontChoice fontChoice;

win::COLORREF customColors[16];
int nextCustomColor = 0;

win::HWND WindowOf(const DisplayInfo* owner) { return owner ? owner->window : nullptr; }

// Serves as exit handler and as reset. Clearing fontChoice also clears made, so the next
// FontRequester goes through MakeFirstFont again.
void FontExit()
{
    if (fontChoice.font)
        win::DeleteObject(fontChoice.font);
    fontChoice = FontChoice{};
    model::MemFreeAll(&fontPool);
}

void MakeFirstFont()
{
    static bool exitHandler = false;
    // The stock font supplies the fields that are not set below.
    win::GetObjectA(win::GetStockObject(win::SYSTEM_FONT), sizeof fontChoice.logFont, &fontChoice.logFont);
    fontChoice.logFont.lfHeight = 100;
    // Width 0 lets GDI pick the width that suits the height.
    fontChoice.logFont.lfWidth = 0;
    std::strcpy(fontChoice.logFont.lfFaceName, "Arial");
    fontChoice.font = win::CreateFontIndirectA(&fontChoice.logFont);
    fontChoice.made = true;
    // The flag is kept apart from fontChoice because a reset makes this function run again;
    // without it each reset would register FontExit once more.
    if (!exitHandler) {
        std::atexit(FontExit);
        exitHandler = true;
    }
}

// Clamping follows the conversion: 0.5 gives 127, while 1.2 gives 306 and is cut to 255.
int Component(double v) { return static_cast<int>(model::ClampValue(model::FloatToInt(255.0 * v), 0, 255)); }

} // namespace

const char* LoadRequester(DisplayInfo* owner, const char* title, char* directory, char* fileName, int split,
                          size_t directorySize, size_t nameSize)
{
    return model::FileRequest(WindowOf(owner), title, directory, fileName, split, 0, directorySize, nameSize);
}

const char* SaveRequester(DisplayInfo* owner, const char* title, char* directory, char* fileName, int split,
                          size_t directorySize, size_t nameSize)
{
    return model::FileRequest(WindowOf(owner), title, directory, fileName, split, 1, directorySize, nameSize);
}

FontOutlineSet* FontRequester(DisplayInfo* owner)
{
    if (!fontChoice.made)
        MakeFirstFont();
    // The chooser writes into this copy, so Cancel leaves the stored choice as it was.
    win::LOGFONTA chosen = fontChoice.logFont;
    win::CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &chosen;
    cf.Flags = win::CF_SCREENFONTS | win::CF_INITTOLOGFONTSTRUCT | win::CF_TTONLY;
    if (!win::ChooseFontA(&cf))
        return nullptr;
    fontChoice.logFont = chosen;
    // The new font is made before the old one is deleted, so a failed creation keeps the previous
    // handle.
    if (win::HFONT font = win::CreateFontIndirectA(&chosen)) {
        if (fontChoice.font)
            win::DeleteObject(fontChoice.font);
        fontChoice.font = font;
    }
    win::HWND window = WindowOf(owner);
    win::PAINTSTRUCT ps;
    win::HDC dc = window ? win::BeginPaint(window, &ps) : win::GetDC(nullptr);
    FontOutlineSet* set = dc ? ReadFontOutlines(dc, fontChoice.font, chosen.lfHeight, &fontPool) : nullptr;
    // Each context goes back the way it came: EndPaint pairs with BeginPaint, ReleaseDC with
    // GetDC.
    if (window)
        win::EndPaint(window, &ps);
    else if (dc)
        win::ReleaseDC(nullptr, dc);
    return set;
}

const win::LOGFONTA& FontChoiceNow() { return fontChoice.logFont; }

model::Pool* FontPool() { return &fontPool; }

int FreeFontOutlineSet(FontOutlineSet* set)
{
    if (!set)
        return 0;
    model::MemFree(&fontPool, set);
    return 1;
}

win::COLORREF RequesterColor(double red, double green, double blue)
{
    return win::RGB(Component(red), Component(green), Component(blue));
}

int ColorRequester(DisplayInfo* owner, const char*, double* red, double* green, double* blue)
{
    win::CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = WindowOf(owner);
    cc.rgbResult = RequesterColor(*red, *green, *blue);
    // The chooser reads this array and may also write it when the user defines custom colours.
    cc.lpCustColors = customColors;
    cc.Flags = win::CC_RGBINIT | win::CC_FULLOPEN;
    const win::BOOL chosen = win::ChooseColorA(&cc);
    if (chosen) {
        *red = win::GetRValue(cc.rgbResult) / 255.0;
        *green = win::GetGValue(cc.rgbResult) / 255.0;
        *blue = win::GetBValue(cc.rgbResult) / 255.0;
        customColors[nextCustomColor] = cc.rgbResult;
        // After slot 15 the index returns to 0, so the next colour replaces the oldest one entered
        // here.
        nextCustomColor = (nextCustomColor + 1) % 16;
    }
    return chosen;
}

const win::COLORREF* CustomColors() { return customColors; }
int CustomColorNext() { return nextCustomColor; }

void ResetFontRequester() { FontExit(); }

void ResetColorRequester()
{
    std::memset(customColors, 0, sizeof customColors);
    nextCustomColor = 0;
}

} // namespace diag
