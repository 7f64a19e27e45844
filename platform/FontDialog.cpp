/*
 * Lets the user pick a TrueType family, style and point size, and writes the result back into the
 * caller's LOGFONTA. ChooseFontA first takes a queued answer if there is one; otherwise it builds
 * a dialog template in memory and runs it modally. A FontState on its stack is shared with
 * FontProc through the dialog's user data and must outlive the window. Initialise turns the
 * caller's font into list selections, and Current turns the selections back into a LOGFONTA, both
 * for the sample and for the final result.
 */
#include "platform/FontDialog.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Gdi.h"
#include "platform/ModalLoop.h"
#include "platform/Screen.h"

namespace platform {
namespace {

using namespace win;

// One log serves the whole process. Answers are used in the order they were queued, and an empty
// optional stands for Cancel.
struct FontLog {
    std::deque<std::optional<LOGFONTA>> answers;
    int unanswered = 0;
};

FontLog& Log()
{
    static FontLog log;
    return log;
}

// The index is a bit pair that Initialise and Current rely on: bit 0 is italic and bit 1 is bold,
// so 3 is Bold Italic. Reordering the names would break both.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The families must keep the order in which they were added to the list box, because a selection
// index is used directly as an index into this vector. The sample font is owned here until
// ChooseFontA deletes it.
struct FontState {
    CHOOSEFONTA* cf = nullptr;
    std::vector<std::string> families;
    HFONT sample = nullptr;
    bool done = false, chosen = false;
};

int Selected(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0)); }

// The LOGFONT of the current choice.
LOGFONTA Current(HWND dialog, FontState* s, int* points)
{
    // Starting from the caller's LOGFONTA keeps the fields the dialog has no control for, such as
    // the character set.
    LOGFONTA lf = s->cf->lpLogFont ? *s->cf->lpLogFont : LOGFONTA{};
    // A list without a selection reports -1, which is raised to the first entry.
    int family = std::max(0, Selected(dialog, kFontFamilies));
    int style = std::max(0, Selected(dialog, kFontStyles));
    int size = kSizes[std::clamp(Selected(dialog, kFontSizes), 0, static_cast<int>(std::size(kSizes)) - 1)];
    // With no families at all, index 0 fails this test and the caller's face name stays.
    if (family < static_cast<int>(s->families.size()))
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", s->families[family].c_str());
    lf.lfWeight = style >= 2 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & 1) ? 1 : 0;
    // Points become a negative em height in pixels, with 36 added to round to nearest. At 96 dpi,
    // 10 points give (960 + 36) / 72 = 13, so the height is -13.
    lf.lfHeight = -((size * ScreenDpi() + 36) / 72);
    lf.lfWidth = 0;
    if (points) *points = size;
    return lf;
}

void UpdateSample(HWND dialog, FontState* s)
{
    LOGFONTA lf = Current(dialog, s, nullptr);
    // The control gets the new font before the old one is deleted, so it is never left holding a
    // deleted handle.
    HFONT font = CreateFontIndirectA(&lf);
    SendDlgItemMessageA(dialog, kFontSample, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (s->sample)
        DeleteObject(reinterpret_cast<HGDIOBJ>(s->sample));
    s->sample = font;
}

void Initialise(HWND dialog, FontState* s)
{
    for (const std::string& f : s->families)
        SendDlgItemMessageA(dialog, kFontFamilies, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    for (const char* st : kStyles)
        SendDlgItemMessageA(dialog, kFontStyles, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(st));
    for (int size : kSizes)
        SendDlgItemMessageA(dialog, kFontSizes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
    // These are list indices, not values: size 2 is the third entry of kSizes.
    int family = 0, style = 0, size = 2;  // 10 points
    const LOGFONTA* lf = s->cf->lpLogFont;
    if (lf && (s->cf->Flags & CF_INITTOLOGFONTSTRUCT)) {
        // The face name is compared without regard to case; a name not in the list leaves the
        // first family selected.
        for (size_t i = 0; i < s->families.size(); ++i)
            if (strcasecmp(s->families[i].c_str(), lf->lfFaceName) == 0)
                family = static_cast<int>(i);
        style = (lf->lfWeight >= 600 ? 2 : 0) + (lf->lfItalic ? 1 : 0);
        if (lf->lfHeight != 0) {
            // This reverses the conversion in Current, ignoring the sign of the height. At 96 dpi,
            // a height of -13 gives (936 + 48) / 96 = 10 points.
            int points = (std::abs(static_cast<int>(lf->lfHeight)) * 72 + ScreenDpi() / 2) / ScreenDpi();
            size = 0;
            // The nearest listed size is selected. The strict comparison lets the smaller size win
            // a tie, so 13 points select 12 rather than 14.
            for (size_t i = 0; i < std::size(kSizes); ++i)
                if (std::abs(kSizes[i] - points) < std::abs(kSizes[size] - points))
                    size = static_cast<int>(i);
        }
    }
    SendDlgItemMessageA(dialog, kFontFamilies, LB_SETCURSEL, static_cast<WPARAM>(family), 0);
    SendDlgItemMessageA(dialog, kFontStyles, LB_SETCURSEL, static_cast<WPARAM>(style), 0);
    SendDlgItemMessageA(dialog, kFontSizes, LB_SETCURSEL, static_cast<WPARAM>(size), 0);
    // Setting a selection by message sends no LBN_SELCHANGE, so the first sample has to be made
    // explicitly, after all three selections are in place.
    UpdateSample(dialog, s);
}

INT_PTR FontProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is null for messages that arrive before WM_INITDIALOG has stored it; the check
    // below turns those away.
    auto* s = reinterpret_cast<FontState*>(GetWindowLongA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongA(dialog, DWLP_USER, lParam);
        // The state comes from lParam here because s was read before the pointer was stored.
        Initialise(dialog, reinterpret_cast<FontState*>(lParam));
        return TRUE;
    }
    if (!s || message != WM_COMMAND)
        return FALSE;
    // The handler only sets flags; the window is not closed here. Done alone means Cancel, done
    // with chosen means OK, and a double click in a list counts as OK.
    int id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kFontFamilies || id == kFontStyles || id == kFontSizes) && code == LBN_SELCHANGE)
        UpdateSample(dialog, s);
    else if ((id == kFontFamilies || id == kFontStyles || id == kFontSizes) && code == LBN_DBLCLK)
        s->chosen = s->done = true;
    else if (id == IDOK && code == BN_CLICKED)
        s->chosen = s->done = true;
    else if (id == IDCANCEL && code == BN_CLICKED)
        s->done = true;
    return TRUE;
}

std::vector<ResControl> FontControls()
{
    // LBS_NOTIFY is needed for the lists to send the LBN_SELCHANGE and LBN_DBLCLK codes that
    // FontProc waits for.
    const DWORD list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    const DWORD label = WS_CHILD | WS_VISIBLE;
    return {
        {"Static", -1, "&Font:", 7, 7, 100, 9, label, 0},
        {"ListBox", kFontFamilies, "", 7, 17, 100, 76, list, 0},
        {"Static", -1, "Font st&yle:", 114, 7, 64, 9, label, 0},
        {"ListBox", kFontStyles, "", 114, 17, 64, 76, list, 0},
        {"Static", -1, "&Size:", 185, 7, 36, 9, label, 0},
        {"ListBox", kFontSizes, "", 185, 17, 36, 76, list, 0},
        {"Button", IDOK, "OK", 228, 17, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {"Button", IDCANCEL, "Cancel", 228, 34, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {"Button", -1, "Sample", 7, 98, 214, 44, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0},
        {"Static", kFontSample, "AaBbYyZz", 13, 108, 202, 30, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, 0},
    };
}

} // namespace

std::vector<std::string> TrueTypeFamilies()
{
    std::vector<std::string> out;
    if (!FontconfigReady())
        return out;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        FcChar8* format = nullptr;
        // The strings belong to the pattern, so the family is copied into f before the set is
        // destroyed.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch)
            continue;
        std::string f = reinterpret_cast<const char*>(family);
        // The size limit leaves room for the terminator in lfFaceName. The search drops repeats,
        // since fontconfig lists a family once for each of its font files.
        if (std::string(reinterpret_cast<const char*>(format)) == "TrueType" && f.size() < LF_FACESIZE &&
            std::find(out.begin(), out.end(), f) == out.end())
            out.push_back(f);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return out;
}

void QueueFontAnswer(std::optional<LOGFONTA> answer) { Log().answers.push_back(answer); }
int UnansweredFontDialogs() { return Log().unanswered; }
// Assigning in place also drops queued answers that were not used.
void ResetFontDialogs() { Log() = FontLog{}; }

} // namespace platform

namespace win {

BOOL ChooseFontA(CHOOSEFONTA* cf)
{
    if (!cf || !cf->lpLogFont)
        return FALSE;
    platform::FontLog& log = platform::Log();
    if (!log.answers.empty()) {
        // The answer is taken off the queue before it is looked at, so a queued Cancel is used up
        // as well.
        std::optional<LOGFONTA> a = log.answers.front();
        log.answers.pop_front();
        if (!a)
            return FALSE;
        *cf->lpLogFont = *a;
        return TRUE;
    }
    platform::FontState s;
    s.cf = cf;
    s.families = platform::TrueTypeFamilies();
    std::vector<platform::ResControl> controls = platform::FontControls();
    platform::ResDialog t{};
    t.id = platform::kFontDialogTemplate;
    t.caption = "Font";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = 285;
    t.cy = 150;
    t.fontSize = 8;
    t.fontFace = "MS Sans Serif";
    // The template only points at the controls vector, which therefore has to stay alive and
    // unchanged while the dialog is created.
    t.controls = controls.data();
    t.controlCount = static_cast<int32_t>(controls.size());
    HWND dialog = CreateDialogIndirectParamA(nullptr, &t, cf->hwndOwner, platform::FontProc, reinterpret_cast<LPARAM>(&s));
    if (!dialog)
        return FALSE;
    int points = 0;
    LOGFONTA chosen{};
    bool answered = platform::RunModal(dialog, cf->hwndOwner, GetDlgItem(dialog, platform::kFontFamilies), [&] {
        // The choice is read from the list boxes here, while the dialog window still exists.
        if (s.done && s.chosen && IsWindow(dialog))
            chosen = platform::Current(dialog, &s, &points);
        return s.done;
    });
    if (s.sample)
        DeleteObject(reinterpret_cast<HGDIOBJ>(s.sample));
    if (!answered) {
        // Counted only when RunModal reports that it ended without an answer; a Cancel by the user
        // is not counted.
        ++log.unanswered;
        return FALSE;
    }
    if (!s.chosen)
        return FALSE;
    *cf->lpLogFont = chosen;
    // The field is in tenths of a point, so 12 points are stored as 120.
    cf->iPointSize = points * 10;
    return TRUE;
}

} // namespace win
