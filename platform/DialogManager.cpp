/*
 * Builds dialogs from templates, moves the focus among their controls and turns keys into
 * commands. DialogWindowProc sets up a dialog's DialogInfo on WM_NCCREATE and frees it on
 * WM_NCDESTROY; in between, messages go to the dialog procedure first and to DefDlgProcA when that
 * returns 0. The class described by DialogClass must be registered before a dialog is created. A
 * message loop hands its messages to IsDialogMessageA, which handles or dispatches those of the
 * dialog. The saved focus and the default button id in DialogInfo link that key handling to later
 * activation.
 */
#include "platform/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <strings.h>
#include <vector>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/Menus.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace platform {

using namespace win;

const char kDialogClass[] = "#32770";

namespace {

// State kept for each dialog besides its window. It owns font and menu, which DialogWindowProc
// frees on WM_NCDESTROY.
struct DialogInfo {
    HFONT font = nullptr;  // created for the template's font line
    int baseX = 0, baseY = 0;  // dialog base units of the dialog's font
    // Id of the default button; 0 means that there is none.
    int defId = 0;
    // Where the focus goes on the next activation: a control, one of its descendants, or the
    // dialog itself.
    HWND savedFocus = nullptr;
    HMENU menu = nullptr;  // loaded from the template's menu line
    int templateId = 0;
};

// The map's nodes stay in place, so a DialogInfo pointer remains valid while other dialogs come
// and go. It ends when its own dialog is destroyed.
std::map<HWND, DialogInfo>& Dialogs()
{
    static std::map<HWND, DialogInfo> dialogs;
    return dialogs;
}

DialogInfo* InfoOf(HWND dialog)
{
    auto it = Dialogs().find(dialog);
    return it == Dialogs().end() ? nullptr : &it->second;
}

// v * base / divisor rounded to the nearest pixel, halves away from zero.
LONG DialogUnitsToPixels(LONG v, int base, int divisor)
{
    // The product is formed in 64 bits so that it can't overflow. For v = 7, base 6 and divisor 4,
    // it is 42 and (42 + 2) / 4 gives 11; for v = -7 the sign is taken out first and the result is
    // -11.
    int64_t p = static_cast<int64_t>(v) * base;
    return static_cast<LONG>(p >= 0 ? (p + divisor / 2) / divisor : -((-p + divisor / 2) / divisor));
}

// Carries the dialog procedure through lpCreateParams. It lives on the creator's stack and may be
// read just while CreateWindowExA runs.
struct Creation {
    DLGPROC proc;
};

// Base units of a font: the average width of the letters (rounded) and the cell height.
void BaseUnitsOf(HFONT font, int& x, int& y)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32A(dc, letters, 52, &size);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
    // rounds it. A total of 338 gives 13 and then 7 for an average of 6.5.
    x = (size.cx / 26 + 1) / 2;
    y = tm.tmHeight;
    // Stand in when the font could not be measured, so that the units are positive.
    if (x <= 0) x = 8;
    if (y <= 0) y = 16;
}

// Asks a control which keys it wants. With a message the control can answer for that very key;
// with null it describes itself in general.
LRESULT DlgCode(HWND hwnd, const MSG* msg)
{
    return SendMessageA(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// Visible by its own style (the dialog itself may still be hidden) and enabled.
bool Usable(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(hwnd); }

// The dialog's own controls in creation order.
std::vector<HWND> ControlsInOrder(HWND dialog)
{
    std::vector<HWND> all;
    EnumChildWindows(
        dialog,
        [](HWND c, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(c);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    // The enumeration also reaches windows nested inside controls, such as the edit field of a
    // combo box, so those with another parent are dropped.
    std::vector<HWND> direct;
    for (HWND c : all)
        if (GetParent(c) == dialog)
            direct.push_back(c);
    return direct;
}

bool SameClass(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// An owner-drawn button keeps its type whatever it answers: restyling it to a
// push button would end its owner drawing.
void SetButtonDefault(HWND button, bool isDefault)
{
    LRESULT code = DlgCode(button, nullptr);
    bool ownerDrawn = (static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
    // A button that already has the wanted look is left alone, which saves a needless restyle and
    // redraw.
    if (!IsPushButton(code) || ownerDrawn || ((code & DLGC_DEFPUSHBUTTON) != 0) == isDefault)
        return;
    SendMessageA(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// Focus moved by the dialog manager: a push button with the focus looks like the
// default button; elsewhere the dialog's default button does.
void FocusControl(HWND dialog, HWND control)
{
    if (!control)
        return;
    DialogInfo* info = InfoOf(dialog);
    HWND defButton = info && info->defId ? GetDlgItem(dialog, info->defId) : nullptr;
    bool push = IsPushButton(DlgCode(control, nullptr));
    // The others lose the default look before the new control gets it, so two buttons don't show
    // it at once. When the focus goes to an edit field, the button with defId gets the look back;
    // defId itself does not change here.
    for (HWND c : ControlsInOrder(dialog))
        if (c != control)
            SetButtonDefault(c, !push && c == defButton);
    if (push)
        SetButtonDefault(control, true);
    SetFocus(control);
    if (info)
        info->savedFocus = control;
    // Controls that accept a selection, such as edit fields, get their whole text selected, so
    // typing replaces it.
    if (DlgCode(control, nullptr) & DLGC_HASSETSEL)
        SendMessageA(control, EM_SETSEL, 0, -1);
}

// Climbs from a nested window to the direct child of the dialog that contains it. The dialog
// itself, null and windows outside the dialog give null.
HWND ControlOf(HWND dialog, HWND hwnd)
{
    while (hwnd && GetParent(hwnd) != dialog)
        hwnd = GetParent(hwnd);
    return hwnd;
}

// A mnemonic chooses its control: buttons are clicked, a label passes the focus
// to the next control that can take it.
bool DoMnemonic(HWND dialog, char c)
{
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<HWND> controls = ControlsInOrder(dialog);
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND ctl = controls[i];
        // The SS_NOPREFIX bit has this meaning for static controls alone; other classes use the
        // same bit for their own styles. The control is therefore asked for its kind as well.
        if (!Usable(ctl) || (GetWindowLongA(ctl, GWL_STYLE) & SS_NOPREFIX && (DlgCode(ctl, nullptr) & DLGC_STATIC)))
            continue;
        if (MnemonicOf(WindowText(ctl)) != c)
            continue;
        LRESULT code = DlgCode(ctl, nullptr);
        if (code & DLGC_STATIC) {
            // The search runs forward from the label and does not wrap around. If nothing after it
            // can take the focus, the key still counts as used.
            for (size_t k = i + 1; k < controls.size(); ++k)
                if (Usable(controls[k]) && !(DlgCode(controls[k], nullptr) & DLGC_STATIC)) {
                    FocusControl(dialog, controls[k]);
                    break;
                }
        } else {
            FocusControl(dialog, ctl);
            if (code & DLGC_BUTTON)
                SendMessageA(ctl, BM_CLICK, 0, 0);
        }
        // The first match in creation order wins; a later control with the same letter isn't
        // reached.
        return true;
    }
    return false;
}

void SendCommand(HWND dialog, int id)
{
    HWND ctl = GetDlgItem(dialog, id);
    // A disabled control blocks its command with a beep. A missing one does not: the command is
    // sent with a null control handle, so Escape still works in a dialog without a Cancel button.
    if (ctl && !IsWindowEnabled(ctl)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // The dialog procedure is moved into the window's extra bytes because the Creation record
        // is gone after creation. Messages that come earlier find no procedure and get the default
        // handling.
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* creation = static_cast<Creation*>(cs->lpCreateParams);
        SetWindowLongA(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(creation ? creation->proc : nullptr));
        Dialogs()[hwnd] = DialogInfo{};
    }
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongA(hwnd, DWLP_DLGPROC));
    LRESULT result = 0;
    bool handled = false;
    if (proc) {
        // Cleared before each call, so a procedure that returns TRUE without setting a result
        // yields 0 and not a value left by an earlier message.
        SetWindowLongA(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(hwnd, message, wParam, lParam);
        if (r) {
            handled = true;
            // For most messages the return value just says that the message was handled and the
            // result lies in DWLP_MSGRESULT. WM_INITDIALOG answers with the return value itself.
            result = message == WM_INITDIALOG ? r : GetWindowLongA(hwnd, DWLP_MSGRESULT);
        }
    }
    if (!handled)
        result = DefDlgProcA(hwnd, message, wParam, lParam);
    // Runs after the dialog procedure has seen the message, so it can still use the font and the
    // menu there.
    if (message == WM_NCDESTROY) {
        if (DialogInfo* info = InfoOf(hwnd)) {
            if (info->font)
                DeleteObject(reinterpret_cast<HGDIOBJ>(info->font));
            if (info->menu)
                DestroyMenu(info->menu);
        }
        Dialogs().erase(hwnd);
    }
    return result;
}

} // namespace

HWND FindDialogByTemplate(int templateId)
{
    HWND found = nullptr;
    // Hidden dialogs are passed over. If several visible ones share the template, the one with the
    // greatest handle value is chosen.
    for (const auto& [hwnd, info] : Dialogs())
        if (info.templateId == templateId && IsWindowVisible(hwnd) && (!found || hwnd > found))
            found = hwnd;
    return found;
}

WNDCLASSA DialogClass()
{
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DialogWindowProc;
    // Room for the three pointer-sized slots of a dialog: the message result, the dialog procedure
    // and the user data.
    wc.cbWndExtra = 3 * static_cast<int>(sizeof(LONG_PTR));
    // A colour index plus one, the form that ClassBrush turns back into a system brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kDialogClass;
    return wc;
}

} // namespace platform

namespace win {

using platform::DialogInfo;
using platform::InfoOf;

LONG GetDialogBaseUnits()
{
    int x = 0, y = 0;
    platform::BaseUnitsOf(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)), x, y);
    return static_cast<LONG>(MAKELPARAM(x, y));
}

BOOL MapDialogRect(HWND dialog, RECT* rect)
{
    DialogInfo* info = InfoOf(dialog);
    if (!info || !rect)
        return FALSE;
    // Four horizontal units make one average character width and eight vertical units one
    // character height. With base units of 8 and 16, the point (50, 14) becomes (100, 28).
    auto mapX = [&](LONG v) { return platform::DialogUnitsToPixels(v, info->baseX, 4); };
    auto mapY = [&](LONG v) { return platform::DialogUnitsToPixels(v, info->baseY, 8); };
    *rect = {mapX(rect->left), mapY(rect->top), mapX(rect->right), mapY(rect->bottom)};
    return TRUE;
}

HWND CreateDialogParamA(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    const platform::ResDialog* t = platform::FindDialogTemplate(instance, templateName);
    return t ? CreateDialogIndirectParamA(instance, t, parent, proc, param) : nullptr;
}

// The font comes first, since its base units determine all positions and sizes. Then follow the
// hidden window, its controls, WM_INITDIALOG and at last the showing. The result is null when
// creation fails or when a handler destroys the dialog on the way.
HWND CreateDialogIndirectParamA(HINSTANCE instance, const platform::ResDialog* t, HWND parent, DLGPROC proc,
                                LPARAM param)
{
    if (!t)
        return nullptr;
    HFONT font = nullptr;
    if (t->fontSize > 0) {
        LOGFONTA lf{};
        // Converts points to pixels with rounding: 8 points at 96 dpi give (768 + 36) / 72 = 11.
        // The negative sign asks for a character height without the internal leading.
        lf.lfHeight = -((t->fontSize * platform::ScreenDpi() + 36) / 72);
        lf.lfWeight = FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t->fontFace ? t->fontFace : "");
        font = CreateFontIndirectA(&lf);
    }
    HFONT dialogFont = font ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    int baseX = 0, baseY = 0;
    platform::BaseUnitsOf(dialogFont, baseX, baseY);
    auto px = [&](int v) { return platform::DialogUnitsToPixels(v, baseX, 4); };
    auto py = [&](int v) { return platform::DialogUnitsToPixels(v, baseY, 8); };

    HMENU menu = t->menuId ? LoadMenuA(instance, MAKEINTRESOURCEA(t->menuId)) : nullptr;
    // Visibility is held back until the controls exist and WM_INITDIALOG has run, so the dialog
    // does not appear half built.
    DWORD style = t->style & ~WS_VISIBLE;
    bool child = (style & WS_CHILD) != 0;
    // The template gives the size of the client area; the frame, caption and menu are added around
    // it.
    RECT r{0, 0, px(t->cx), py(t->cy)};
    AdjustWindowRectEx(&r, style, menu != nullptr, t->exStyle);
    POINT origin{px(t->x), py(t->y)};
    // The template's position is relative to the parent's client area. A child window keeps it so,
    // while a popup needs screen coordinates.
    if (parent && !child)
        ClientToScreen(parent, &origin);
    // Replaces the template's position. A dialog 300 wide on a screen of 800 starts at 250.
    if (t->style & DS_CENTER) {
        origin.x = (platform::ScreenWidth() - (r.right - r.left)) / 2;
        origin.y = (platform::ScreenHeight() - (r.bottom - r.top)) / 2;
    }
    platform::Creation creation{proc};
    HWND dialog = CreateWindowExA(t->exStyle, platform::kDialogClass, t->caption, style, origin.x, origin.y,
                                  r.right - r.left, r.bottom - r.top, parent, child ? nullptr : menu, instance,
                                  &creation);
    // The font and menu have not been handed to a DialogInfo yet, so they are freed here.
    if (!dialog) {
        if (font) DeleteObject(reinterpret_cast<HGDIOBJ>(font));
        if (menu) DestroyMenu(menu);
        return nullptr;
    }
    DialogInfo* info = InfoOf(dialog);
    info->font = font;
    // From here on WM_NCDESTROY frees the font and menu. For a child window the menu argument of
    // CreateWindowExA means an id, so a child gets no menu and a loaded one is destroyed at once.
    info->menu = child ? nullptr : menu;
    if (child && menu)
        DestroyMenu(menu);
    info->baseX = baseX;
    info->baseY = baseY;
    info->templateId = t->id;
    for (int32_t i = 0; i < t->controlCount; ++i) {
        const platform::ResControl& c = t->controls[i];
        HWND ctl = CreateWindowExA(c.exStyle, c.className, c.text, (c.style | WS_CHILD) & ~WS_POPUP, px(c.x), py(c.y),
                                   px(c.cx), py(c.cy), dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)),
                                   instance, nullptr);
        if (!ctl) {
            if (t->style & DS_NOFAILCREATE)
                continue;
            // Also frees the font and the menu, through WM_NCDESTROY.
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageA(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont), FALSE);
        // The first control that reports itself as a default push button supplies the id; later
        // ones do not replace it.
        if (!info->defId && (platform::DlgCode(ctl, nullptr) & DLGC_DEFPUSHBUTTON))
            info->defId = c.id;
    }
    // Group boxes lie beneath the controls they frame, so that those get the clicks.
    for (HWND ctl : platform::ControlsInOrder(dialog)) {
        // The loop walks a copy of the control list, so moving a window to the bottom does not
        // disturb it. A class name cut to fit the buffer is too long to equal "Button".
        char cls[16];
        GetClassNameA(ctl, cls, sizeof cls);
        if (platform::SameClass(cls, "Button") && (GetWindowLongA(ctl, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX)
            SetWindowPos(ctl, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The focus goes to the first tab stop when WM_INITDIALOG asks for it; a
    // hidden dialog takes it when it is shown and activated.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // The dialog procedure may have destroyed the dialog, hence the IsWindow test. It may also
    // have hidden or disabled controls, so the first tab stop is looked up again and not taken
    // from first.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog)) {
        info = InfoOf(dialog);
        info->savedFocus = GetNextDlgTabItem(dialog, nullptr, FALSE);
        platform::FocusControl(dialog, info->savedFocus);
    }
    if (IsWindow(dialog) && (t->style & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND ctl = GetDlgItem(dialog, id);
    return ctl ? SendMessageA(ctl, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text)
{
    HWND ctl = GetDlgItem(dialog, id);
    return ctl ? SetWindowTextA(ctl, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size)
{
    HWND ctl = GetDlgItem(dialog, id);
    if (!ctl) {
        // A missing control leaves an empty string, so the caller doesn't read an uninitialised
        // buffer.
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(ctl, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    // Set to FALSE first, so that each early return reports failure. The caller needs this flag to
    // tell a real 0 from an error.
    if (translated)
        *translated = FALSE;
    HWND ctl = GetDlgItem(dialog, id);
    if (!ctl)
        return 0;
    std::string text = platform::WindowText(ctl);
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos)
        return 0;
    // Spaces at both ends are ignored, so "  42 " is read as 42, while "4 2" fails the digit check
    // below.
    text = text.substr(b, e - b + 1);
    if (text.empty() || (!isSigned && text[0] == '-'))
        return 0;
    for (size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return 0;
    // Rejects a sign that stands alone, which the loop above lets through.
    if (text.size() == 1 && !std::isdigit(static_cast<unsigned char>(text[0])))
        return 0;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like an error.
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    long long min = isSigned ? INT32_MIN : 0, max = isSigned ? INT32_MAX : UINT32_MAX;
    if (errno == ERANGE || v < min || v > max)
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative number comes back as its unsigned bit pattern: -5 as 4294967291. The caller casts
    // it to int.
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND ctl = GetDlgItem(dialog, id);
    if (!ctl)
        return FALSE;
    SendMessageA(ctl, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND ctl = GetDlgItem(dialog, id);
    return ctl ? static_cast<UINT>(SendMessageA(ctl, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    // Both ends of the id range belong to it. The result tells whether a control lay in the range,
    // not whether checkId was among them.
    bool any = false;
    for (HWND ctl : platform::ControlsInOrder(dialog)) {
        int id = GetDlgCtrlID(ctl);
        if (id < firstId || id > lastId)
            continue;
        SendMessageA(ctl, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
        any = true;
    }
    return any ? TRUE : FALSE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all = platform::ControlsInOrder(dialog);
    std::vector<HWND> stops;
    for (HWND c : all)
        if (platform::Usable(c) && (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP))
            stops.push_back(c);
    if (stops.empty())
        return nullptr;
    control = platform::ControlOf(dialog, control);
    auto at = std::find(all.begin(), all.end(), control);
    // Without a starting control the search begins at the matching end: the last stop backwards,
    // the first one forwards.
    if (at == all.end())
        return previous ? stops.back() : stops.front();
    // Walk the creation order from the control, so that a control without a
    // tab stop still has a place in the cycle.
    size_t n = all.size(), i = static_cast<size_t>(at - all.begin());
    for (size_t step = 1; step <= n; ++step) {
        // Adding n keeps the unsigned index from going below zero: with n = 5 and i = 1, going
        // back visits 0, 4, 3, 2 and then 1. The last step returns to the start, so a sole tab
        // stop finds itself.
        HWND c = all[(previous ? i + n - step : i + step) % n];
        if (platform::Usable(c) && (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP))
            return c;
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> all = platform::ControlsInOrder(dialog);
    control = platform::ControlOf(dialog, control);
    auto at = std::find(all.begin(), all.end(), control);
    if (at == all.end())
        return nullptr;
    size_t i = static_cast<size_t>(at - all.begin());
    size_t first = i;
    // A group starts at a control with WS_GROUP and ends before the next one. If groups start at 0
    // and 3 among six controls, control 4 lies in the group from 3 up to, but not including, 6.
    while (first > 0 && !(GetWindowLongA(all[first], GWL_STYLE) & WS_GROUP))
        --first;
    size_t end = i + 1;
    while (end < all.size() && !(GetWindowLongA(all[end], GWL_STYLE) & WS_GROUP))
        ++end;
    size_t n = end - first;
    for (size_t step = 1; step <= n; ++step) {
        // Wraps inside the group. For control 4 in the group of 3, 4 and 5, the next ones are 5
        // and then 3, and the previous one is 3.
        size_t k = first + (previous ? (i - first + n - step) : (i - first + step)) % n;
        if (platform::Usable(all[k]))
            return all[k];
    }
    return control;
}

// Returns TRUE when the message was used up or already dispatched, so the caller must not dispatch
// it again. FALSE means that it does not belong to this dialog and is left untouched.
BOOL IsDialogMessageA(HWND dialog, MSG* msg)
{
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    HWND focus = GetFocus();
    // A focus outside the dialog counts as none, so that its wishes do not affect the keys here.
    if (focus && focus != dialog && !IsChild(dialog, focus))
        focus = nullptr;
    LRESULT code = focus ? platform::DlgCode(focus, msg) : 0;
    bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrlAlt = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    if (msg->message == WM_KEYDOWN && !wantsAll) {
        switch (msg->wParam) {
        case VK_TAB:
            // The control wants the key itself: leaving the switch takes the message on to the
            // normal dispatch.
            if (code & DLGC_WANTTAB)
                break;
            platform::FocusControl(dialog, GetNextDlgTabItem(dialog, focus, shift));
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if ((code & DLGC_WANTARROWS) || !focus)
                break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            // With no other usable control in the group the focus stays, but the key is still used
            // up.
            if (next && next != platform::ControlOf(dialog, focus)) {
                platform::FocusControl(dialog, next);
                // An arrow key also selects the radio button it moves to, by clicking it.
                if (platform::DlgCode(next, nullptr) & DLGC_RADIOBUTTON)
                    SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            // A focused push button takes Enter for itself. Otherwise the dialog is asked for its
            // default id, which a dialog procedure can answer too, and IDOK is the last resort.
            int id = IDOK;
            if (focus && platform::IsPushButton(code)) {
                id = GetDlgCtrlID(platform::ControlOf(dialog, focus));
            } else {
                LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                if (HIWORD(def) == DC_HASDEFID)
                    id = LOWORD(def);
            }
            platform::SendCommand(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE:
            platform::SendCommand(dialog, IDCANCEL);
            return TRUE;
        default: break;
        }
    }
    // A plain letter works as a mnemonic when the focused control does not take characters. Space
    // is left out because it presses the focused button.
    if (msg->message == WM_CHAR && !wantsAll && !(code & DLGC_WANTCHARS) && msg->wParam > ' ' && !ctrlAlt) {
        if (platform::DoMnemonic(dialog, static_cast<char>(msg->wParam)))
            return TRUE;
    }
    // With Alt held the letter is tried as a mnemonic whatever the focused control wants, so it
    // also works from an edit field.
    if (msg->message == WM_SYSCHAR && msg->wParam > ' ' && platform::DoMnemonic(dialog, static_cast<char>(msg->wParam)))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessageA(msg);
    // The control that has the focus now (or the dialog itself) gets it back
    // when the dialog is activated again.
    HWND now = GetFocus();
    // The dispatched message may have moved the focus or destroyed the dialog, so both the focus
    // and the DialogInfo are looked up afresh.
    if (now && (now == dialog || IsChild(dialog, now)))
        if (DialogInfo* info = InfoOf(dialog))
            info->savedFocus = now;
    return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogInfo* info = InfoOf(dialog);
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: {
        // Closing is turned into the Cancel command and does not destroy the dialog here; that is
        // up to the dialog procedure. While the Cancel button is disabled, closing just beeps.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            MessageBeep(0);
        else
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ACTIVATE:
        if (!info)
            break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && (focus == dialog || IsChild(dialog, focus)))
                info->savedFocus = focus;
            return 0;
        }
        // A dialog that kept the keyboard itself (for a view it shows) gets it back.
        if (info->savedFocus == dialog) {
            SetFocus(dialog);
            return 0;
        }
        [[fallthrough]];
    case WM_SETFOCUS: {
        if (!info)
            break;
        // The remembered control may have been destroyed or moved out of the dialog since; then
        // the first tab stop takes its place.
        HWND target = info->savedFocus && IsWindow(info->savedFocus) && IsChild(dialog, info->savedFocus)
                          ? info->savedFocus
                          : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (!target)
            break;
        platform::FocusControl(dialog, target);
        return 0;
    }
    case DM_GETDEFID:
        // The id is in the low word and DC_HASDEFID in the high word marks it as valid. Without
        // that mark IsDialogMessageA falls back to IDOK.
        return info && info->defId ? static_cast<LRESULT>(MAKELPARAM(info->defId, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
        if (info)
            info->defId = static_cast<int>(wParam);
        return TRUE;
    case WM_NEXTDLGCTL: {
        // lParam selects the meaning of wParam: nonzero makes it the handle of the control to
        // focus, zero makes it a flag for going backwards from the current focus.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        platform::FocusControl(dialog, target);
        return 0;
    }
    case WM_GETFONT:
        return info && info->font ? reinterpret_cast<LRESULT>(info->font) : reinterpret_cast<LRESULT>(GetStockObject(SYSTEM_FONT));
    default: break;
    }
    return DefWindowProcA(dialog, message, wParam, lParam);
}

} // namespace win
