/*
 * Runs a modal colour chooser built in memory, or answers at once from a process-wide queue
 * without creating a window. One state record on the caller's stack holds the current colour and a
 * working copy of the custom colours; the dialog procedure reaches it through the dialog's user
 * data. Clicking a swatch sets the colour and fills the number fields, while typing in a field
 * sets the colour from all three. Either way the swatches and preview are redrawn, since their
 * look depends on the current colour. The caller's structure is written only after OK, or by a
 * queued colour.
 */
#include "platform/ColorDialog.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/ModalLoop.h"

namespace platform {
namespace {

using namespace win;

// Queued answers are used in order, one per call, with nullopt standing for Cancel. unanswered
// counts the dialogs whose modal loop reported failure.
struct ColorLog {
    std::deque<std::optional<COLORREF>> answers;
    int unanswered = 0;
};

ColorLog& Log()
{
    // Built on first use and shared by the queue functions and ChooseColorA.
    static ColorLog log;
    return log;
}

// The basic colours: hues across, light to dark down, the last row greys.
COLORREF BasicColor(int i)
{
    static const COLORREF rows[6][8] = {
        {RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128), RGB(128, 255, 255), RGB(0, 128, 255), RGB(255, 128, 192), RGB(255, 128, 255)},
        {RGB(255, 0, 0), RGB(255, 255, 0), RGB(128, 255, 0), RGB(0, 255, 64), RGB(0, 255, 255), RGB(0, 128, 192), RGB(128, 128, 192), RGB(255, 0, 255)},
        {RGB(128, 64, 64), RGB(255, 128, 64), RGB(0, 255, 0), RGB(0, 128, 128), RGB(0, 64, 128), RGB(128, 128, 255), RGB(128, 0, 64), RGB(255, 0, 128)},
        {RGB(128, 0, 0), RGB(255, 128, 0), RGB(0, 128, 0), RGB(0, 128, 64), RGB(0, 0, 255), RGB(0, 0, 160), RGB(128, 0, 128), RGB(128, 0, 255)},
        {RGB(64, 0, 0), RGB(128, 64, 0), RGB(0, 64, 0), RGB(0, 64, 64), RGB(0, 0, 128), RGB(0, 0, 64), RGB(64, 0, 64), RGB(64, 0, 128)},
        {RGB(0, 0, 0), RGB(128, 128, 0), RGB(128, 128, 64), RGB(128, 128, 128), RGB(64, 128, 128), RGB(192, 192, 192), RGB(64, 0, 64), RGB(255, 255, 255)},
    };
    // i must be 0 to 47; there is no check here, SwatchColor tests the id first. For example 19 is
    // row 2, column 3: RGB(0, 128, 128).
    return rows[i / 8][i % 8];
}

// Must outlive the dialog, which keeps only a pointer to it.
struct ColorState {
    CHOOSECOLORA* cc = nullptr;
    COLORREF current = 0;
    COLORREF custom[16] = {};
    // The slot the next added colour goes to; it starts at 0 each time the dialog is opened.
    int nextCustom = 0;
    bool full = false;
    bool updating = false;  // the fields are being set from the colour
    // done ends the modal loop; chosen is set as well for OK, so Cancel is done without chosen.
    bool done = false, chosen = false;
};

COLORREF SwatchColor(ColorState* s, int id)
{
    if (id >= kColorBasicFirst && id < kColorBasicFirst + 48)
        return BasicColor(id - kColorBasicFirst);
    if (id >= kColorCustomFirst && id < kColorCustomFirst + 16)
        return s->custom[id - kColorCustomFirst];
    // Any other id gives the current colour; the preview relies on this.
    return s->current;
}

// The preview and every swatch: the selection frame marks the swatches of the current colour.
void RedrawColor(HWND dialog)
{
    InvalidateRect(GetDlgItem(dialog, kColorPreview), nullptr, FALSE);
    // k runs over both sets: 0 to 47 are the basic swatches, and 48 to 63 the custom ones, so 50
    // is custom swatch 2.
    for (int k = 0; k < 64; ++k)
        InvalidateRect(GetDlgItem(dialog, k < 48 ? kColorBasicFirst + k : kColorCustomFirst + k - 48), nullptr, FALSE);
}

// Setting a field makes the edit control send EN_CHANGE at once. Without updating, going from
// black to (255, 128, 64) would fail at the first field: ReadFields would see 255, 0, 0 and
// overwrite the colour before green and blue were shown.
void ShowColor(HWND dialog, ColorState* s)
{
    s->updating = true;
    SetDlgItemInt(dialog, kColorRed, static_cast<UINT>(GetRValue(s->current)), FALSE);
    SetDlgItemInt(dialog, kColorGreen, static_cast<UINT>(GetGValue(s->current)), FALSE);
    SetDlgItemInt(dialog, kColorBlue, static_cast<UINT>(GetBValue(s->current)), FALSE);
    s->updating = false;
    RedrawColor(dialog);
}

void ReadFields(HWND dialog, ColorState* s)
{
    int v[3];
    const int ids[3] = {kColorRed, kColorGreen, kColorBlue};
    for (int i = 0; i < 3; ++i) {
        BOOL ok = FALSE;
        UINT n = GetDlgItemInt(dialog, ids[i], &ok, FALSE);
        // An empty or unreadable field counts as 0 and larger numbers as 255. The field itself is
        // not corrected, so typing is not disturbed: it may show 300 while the colour uses 255.
        v[i] = ok ? static_cast<int>(std::min<UINT>(n, 255)) : 0;
    }
    s->current = RGB(v[0], v[1], v[2]);
    RedrawColor(dialog);
}

// The full dialog shows the fields on the right; the small one hides them.
void SetFull(HWND dialog, ColorState* s, bool full)
{
    s->full = full;
    // The ids 20 above the fields are their labels, as ColorControls numbers them.
    for (int id : {kColorRed, kColorGreen, kColorBlue, kColorRed + 20, kColorGreen + 20, kColorBlue + 20, kColorPreview,
                   kColorAddCustom})
        if (HWND c = GetDlgItem(dialog, id))
            ShowWindow(c, full ? SW_SHOW : SW_HIDE);
    // Usable only while the dialog is small and the caller has not forbidden opening it.
    EnableWindow(GetDlgItem(dialog, kColorDefine), !full && !(s->cc->Flags & CC_PREVENTFULLOPEN));
    RECT r{0, 0, full ? 300 : 152, 176};
    // The size is in dialog units, so it is turned into pixels first and only then enlarged by
    // caption and borders; the client area ends up exactly as large as the layout needs.
    MapDialogRect(dialog, &r);
    RECT frame = r;
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
}

INT_PTR ColorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* s = reinterpret_cast<ColorState*>(GetWindowLongA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // Stored before ShowColor and SetFull, so that messages they send back to this procedure
        // find the state. Until then it is null, hence the checks in the other cases.
        SetWindowLongA(dialog, DWLP_USER, lParam);
        s = reinterpret_cast<ColorState*>(lParam);
        ShowColor(dialog, s);
        SetFull(dialog, s, (s->cc->Flags & CC_FULLOPEN) != 0);
        return TRUE;
    case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (!s || !di) return FALSE;
        RECT r = di->rcItem;
        FillSysColor(di->hDC, r, COLOR_BTNFACE);
        // The preview is left out because it would match every time. The comparison is by value,
        // so all swatches of the same colour are framed together: RGB(64, 0, 64) occurs twice
        // among the basic colours.
        bool selected = di->CtlID != static_cast<UINT>(kColorPreview) && SwatchColor(s, static_cast<int>(di->CtlID)) == s->current;
        if (selected || (di->itemState & ODS_FOCUS))
            FrameRect(di->hDC, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
        InflateRect(&r, -2, -2);
        RECT inner = DrawControlEdge(di->hDC, r, Edge::Sunken);
        HBRUSH b = CreateSolidBrush(SwatchColor(s, static_cast<int>(di->CtlID)));
        FillRect(di->hDC, &inner, b);
        // A brush is made for each drawing, so it has to be deleted here or every repaint would
        // leak one.
        DeleteObject(reinterpret_cast<HGDIOBJ>(b));
        return TRUE;
    }
    case WM_COMMAND: {
        if (!s) return FALSE;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if ((id == kColorRed || id == kColorGreen || id == kColorBlue) && code == EN_CHANGE) {
            if (!s->updating) ReadFields(dialog, s);
            return TRUE;
        }
        if (code != BN_CLICKED) return FALSE;
        if ((id >= kColorBasicFirst && id < kColorBasicFirst + 48) || (id >= kColorCustomFirst && id < kColorCustomFirst + 16)) {
            s->current = SwatchColor(s, id);
            ShowColor(dialog, s);
        } else if (id == kColorDefine) {
            SetFull(dialog, s, true);
            // SetFull has just disabled the button that was clicked, so the focus moves to the red
            // field, which had to be shown first. TRUE says that wParam is a window handle, not a
            // direction.
            SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kColorRed)), TRUE);
        } else if (id == kColorAddCustom) {
            // Fills the slots in turn and starts over after the sixteenth, replacing what was
            // there. Only this slot needs redrawing, as the current colour has not changed.
            s->custom[s->nextCustom] = s->current;
            InvalidateRect(GetDlgItem(dialog, kColorCustomFirst + s->nextCustom), nullptr, FALSE);
            s->nextCustom = (s->nextCustom + 1) % 16;
        } else if (id == IDOK) {
            s->chosen = s->done = true;
        } else if (id == IDCANCEL) {
            s->done = true;
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

// Positions are in dialog units. Controls without WS_VISIBLE belong to the full dialog and stay
// hidden until SetFull shows them.
std::vector<ResControl> ColorControls()
{
    std::vector<ResControl> c;
    const DWORD swatch = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    c.push_back({"Static", -1, "&Basic colours:", 4, 4, 140, 9, WS_CHILD | WS_VISIBLE, 0});
    // Eight to a row, 18 wide and 14 high: swatch 13 is column 5, row 1, at x = 94, y = 28. Only
    // the first has a tab stop and starts a group, so Tab enters the set once and the arrow keys
    // move within it.
    for (int i = 0; i < 48; ++i)
        c.push_back({"Button", kColorBasicFirst + i, "", static_cast<int16_t>(4 + (i % 8) * 18),
                     static_cast<int16_t>(14 + (i / 8) * 14), 18, 14, swatch | (i == 0 ? WS_TABSTOP | WS_GROUP : 0u), 0});
    c.push_back({"Static", -1, "&Custom colours:", 4, 104, 140, 9, WS_CHILD | WS_VISIBLE, 0});
    for (int i = 0; i < 16; ++i)
        c.push_back({"Button", kColorCustomFirst + i, "", static_cast<int16_t>(4 + (i % 8) * 18),
                     static_cast<int16_t>(114 + (i / 8) * 14), 18, 14, swatch | (i == 0 ? WS_TABSTOP | WS_GROUP : 0u), 0});
    // Its WS_GROUP also ends the group of the custom swatches.
    c.push_back({"Button", kColorDefine, "&Define Custom Colours >>", 4, 144, 144, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0});
    c.push_back({"Button", IDOK, "OK", 4, 160, 44, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0});
    c.push_back({"Button", IDCANCEL, "Cancel", 52, 160, 44, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0});
    // Disabled so that it takes neither clicks nor focus, though it is still drawn through
    // WM_DRAWITEM.
    c.push_back({"Button", kColorPreview, "", 160, 14, 60, 40, WS_CHILD | BS_OWNERDRAW | WS_DISABLED, 0});
    const char* labels[3] = {"&Red:", "&Green:", "Bl&ue:"};
    const int ids[3] = {kColorRed, kColorGreen, kColorBlue};
    for (int i = 0; i < 3; ++i) {
        // Each label comes directly before its field, so its underlined letter leads to that
        // field.
        c.push_back({"Static", ids[i] + 20, labels[i], 230, static_cast<int16_t>(16 + i * 16), 30, 9, WS_CHILD, 0});
        c.push_back({"Edit", ids[i], "", 262, static_cast<int16_t>(14 + i * 16), 30, 13,
                     WS_CHILD | WS_TABSTOP | WS_BORDER | ES_NUMBER, 0});
    }
    c.push_back({"Button", kColorAddCustom, "&Add to Custom Colours", 160, 144, 132, 14, WS_CHILD | WS_TABSTOP, 0});
    return c;
}

} // namespace

void QueueColorAnswer(std::optional<COLORREF> answer) { Log().answers.push_back(answer); }
int UnansweredColorDialogs() { return Log().unanswered; }
void ResetColorDialogs() { Log() = ColorLog{}; }

} // namespace platform

namespace win {

BOOL ChooseColorA(CHOOSECOLORA* cc)
{
    if (!cc)
        return FALSE;
    platform::ColorLog& log = platform::Log();
    // A queued answer leaves the custom colours alone, and a queued Cancel leaves rgbResult alone
    // too.
    if (!log.answers.empty()) {
        std::optional<COLORREF> a = log.answers.front();
        log.answers.pop_front();
        if (a)
            cc->rgbResult = *a;
        return a ? TRUE : FALSE;
    }
    platform::ColorState s;
    s.cc = cc;
    s.current = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
    // Works on a copy, white throughout when the caller passes no custom colours, so that Cancel
    // can drop the changes.
    for (int i = 0; i < 16; ++i)
        s.custom[i] = cc->lpCustColors ? cc->lpCustColors[i] : RGB(255, 255, 255);
    // Kept in a local because the template only points into it.
    std::vector<platform::ResControl> controls = platform::ColorControls();
    platform::ResDialog t{};
    t.id = platform::kColorDialogTemplate;
    t.caption = "Colour";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 300;
    t.cy = 176;
    t.fontSize = 8;
    t.fontFace = "MS Sans Serif";
    t.controls = controls.data();
    t.controlCount = static_cast<int32_t>(controls.size());
    HWND dialog = CreateDialogIndirectParamA(nullptr, &t, cc->hwndOwner, platform::ColorProc, reinterpret_cast<LPARAM>(&s));
    if (!dialog)
        return FALSE;
    // Moves without resizing: SetFull has already chosen the size during WM_INITDIALOG.
    SetWindowPos(dialog, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The loop runs until the dialog procedure sets done; if it fails instead, the call counts as
    // unanswered and reports no colour.
    if (!platform::RunModal(dialog, cc->hwndOwner, GetDlgItem(dialog, IDOK), [&s] { return s.done; })) {
        ++log.unanswered;
        return FALSE;
    }
    if (!s.chosen)
        return FALSE;
    // Reached only after OK, so Cancel also discards colours added to the custom row.
    cc->rgbResult = s.current;
    if (cc->lpCustColors)
        for (int i = 0; i < 16; ++i)
            cc->lpCustColors[i] = s.custom[i];
    return TRUE;
}

} // namespace win
