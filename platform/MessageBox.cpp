/*
 * Answers message box requests either from a queue of prepared answers or by building a real
 * dialog and running it modally, and records both kinds in one shared log. For a real box, the
 * dialog is created empty, its text and buttons are measured in its own font, and only then are
 * the controls made and the window sized. The dialog procedure and the function running the box
 * share a small result record, and a nonzero result there ends the modal loop. If the loop ends
 * without one, a fallback answer is chosen from the box type.
 */
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Gdi.h"
#include "platform/ModalLoop.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace platform {
namespace {

using namespace win;

// Answers are used in the order they were queued. The count covers real boxes whose modal loop
// ended without a result.
struct BoxLog {
    std::deque<int> answers;
    std::vector<MessageBoxShown> shown;
    int unanswered = 0;
};

BoxLog& Log()
{
    static BoxLog log;
    return log;
}

struct ButtonSpec {
    int id;
    const char* text;
};

// The order matters: it is the left-to-right order on screen and the one the MB_DEFBUTTON values
// index.
std::vector<ButtonSpec> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

// What Escape and the close box give: Cancel where there is one, OK on a box
// with OK alone, 0 (nothing) otherwise.
int EscapeAnswer(UINT type)
{
    for (const ButtonSpec& b : ButtonsOf(type))
        if (b.id == IDCANCEL)
            return IDCANCEL;
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : 0;
}

// The answer of a box that nobody could answer.
int UnansweredResult(UINT type)
{
    // A yes/no box has no escape answer, so it gives IDNO; abort/retry/ignore gives IDABORT.
    if (int e = EscapeAnswer(type))
        return e;
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDABORT;
}

// Lives on RunBox's stack and is reached by BoxProc through DWLP_USER. A result of 0 means no
// answer yet, so 0 cannot serve as a button id.
struct BoxRun {
    UINT type;
    int result = 0;
};

constexpr int kIcon = 32;
constexpr int kMargin = 12;

void DrawBoxIcon(HDC dc, UINT icon)
{
    if (!icon)
        return;
    COLORREF fill = icon == MB_ICONHAND ? RGB(200, 0, 0) : icon == MB_ICONEXCLAMATION ? RGB(240, 200, 0) : RGB(0, 64, 200);
    COLORREF ink = icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255);
    const char* glyph = icon == MB_ICONHAND ? "X" : icon == MB_ICONQUESTION ? "?" : icon == MB_ICONEXCLAMATION ? "!" : "i";
    HBRUSH brush = CreateSolidBrush(fill);
    HBRUSH edge = CreateSolidBrush(RGB(0, 0, 0));
    int r = kIcon / 2;
    for (int y = 0; y < kIcon; ++y) {
        // Finds the widest half row inside a circle of radius 16. At y = 8, dy is -8 and half
        // stops at 13, since 169 + 64 fits in 256 but 196 + 64 does not; the row then runs from x
        // = 15 to 41.
        int dy = y - r, half = 0;
        while ((half + 1) * (half + 1) + dy * dy <= r * r) ++half;
        RECT row{kMargin + r - half, kMargin + y, kMargin + r + half, kMargin + y + 1};
        FillRect(dc, &row, edge);
        // Shrinking the row by a pixel at each end leaves the black edge showing around the fill.
        InflateRect(&row, -1, 0);
        if (y > 0 && y < kIcon - 1)
            FillRect(dc, &row, brush);
    }
    DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
    DeleteObject(reinterpret_cast<HGDIOBJ>(edge));
    LOGFONTA lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    RECT box{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon};
    DrawLabel(dc, box, glyph, kLabelCenter | kLabelVCenter | kLabelNoPrefix, ink);
    // The old font goes back first, because a GDI object must not be deleted while it is selected
    // into a device context.
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

INT_PTR BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, so messages that arrive earlier must not
    // touch the record.
    auto* run = reinterpret_cast<BoxRun*>(GetWindowLongA(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongA(box, DWLP_USER, lParam);
        return FALSE;  // the caller places the focus once the buttons exist
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The BeginPaint and EndPaint pair runs even without a record, since a window whose update
        // region is not emptied keeps getting WM_PAINT.
        HDC dc = BeginPaint(box, &ps);
        if (run) DrawBoxIcon(dc, run->type & MB_ICONMASK);
        EndPaint(box, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!run || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        int id = LOWORD(wParam);
        // IDCANCEL without a Cancel button comes from Escape or the close box. An OK box turns it
        // into IDOK; a yes/no box gets 0, which leaves the result unset and the box open.
        if (id == IDCANCEL && !GetDlgItem(box, IDCANCEL))
            id = EscapeAnswer(run->type);
        if (id)
            run->result = id;
        return TRUE;
    }
    default: return FALSE;
    }
}

int RunBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    // The template has no controls, and its size is a placeholder that SetWindowPos replaces
    // below. Without WS_VISIBLE the box stays hidden while it is being built.
    ResDialog t{};
    t.caption = caption.c_str();
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 100;
    t.cy = 50;
    t.fontSize = 8;
    t.fontFace = "MS Sans Serif";
    // The dialog keeps this record's address, so it has to outlive the modal loop.
    BoxRun run{type};
    HWND box = CreateDialogIndirectParamA(nullptr, &t, owner, BoxProc, reinterpret_cast<LPARAM>(&run));
    if (!box)
        return 0;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0));

    // Measure the text, wrapped at 400 pixels, and the buttons.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    RECT textRect = DrawLabel(dc, RECT{0, 0, 400, 10000}, text, kLabelNoPrefix | kLabelWrap, 0);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    std::vector<ButtonSpec> buttons = ButtonsOf(type);
    // Buttons share one width, that of the widest text plus 16 but at least 75: a 70 pixel text
    // makes them all 86.
    int buttonW = 75, buttonH = tm.tmHeight + 10, gap = 8;
    for (const ButtonSpec& b : buttons) {
        SIZE size{};
        GetTextExtentPoint32A(dc, b.text, static_cast<int>(std::strlen(b.text)), &size);
        buttonW = std::max<int>(buttonW, size.cx + 16);
    }
    // The font belongs to the dialog and the controls use it later, so it is deselected here but
    // not deleted.
    SelectObject(dc, oldFont);
    DeleteDC(dc);

    bool icon = (type & MB_ICONMASK) != 0;
    int textLeft = kMargin + (icon ? kIcon + kMargin : 0);
    // The minimums keep a box with empty text at least one line high.
    int textW = std::max<int>(textRect.right, 1), textH = std::max<int>(textRect.bottom - textRect.top, tm.tmHeight);
    int rowW = static_cast<int>(buttons.size()) * buttonW + (static_cast<int>(buttons.size()) - 1) * gap;
    // With an icon, a 100 pixel text and three 75 pixel buttons, the text needs 56 + 100 + 12 =
    // 168 and the buttons 241 + 24 = 265, so the client is 265 wide.
    int clientW = std::max(textLeft + textW + kMargin, rowW + 2 * kMargin);
    // Text shorter than the icon is centred on it: a height of 13 gives top = 12 + 19 / 2 = 21,
    // and the buttons start at 44 + 16 = 60. Taller text starts at the margin.
    int top = kMargin + std::max(0, (icon ? kIcon : 0) - textH) / 2;
    int buttonsTop = std::max(top + textH, icon ? kMargin + kIcon : 0) + kMargin + 4;
    int clientH = buttonsTop + buttonH + kMargin;

    // The label's id, 0xFFFF, differs from the button ids, and SS_NOPREFIX shows an ampersand in
    // the text as it is.
    HWND label = CreateWindowExA(0, "Static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, textLeft, top, textW + 2,
                                 textH, box, reinterpret_cast<HMENU>(static_cast<intptr_t>(0xFFFF)), nullptr, nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // MB_DEFBUTTON2 is 0x100 and gives index 1. The limit makes MB_DEFBUTTON3 on a two-button box
    // pick the last button.
    int def = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8), static_cast<int>(buttons.size()) - 1);
    int x = (clientW - rowW) / 2;
    HWND defButton = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i, x += buttonW + gap) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (static_cast<int>(i) == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (i == 0) style |= WS_GROUP;
        HWND b = CreateWindowExA(0, "Button", buttons[i].text, style, x, buttonsTop, buttonW, buttonH, box,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(buttons[i].id)), nullptr, nullptr);
        SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (static_cast<int>(i) == def) defButton = b;
    }
    // The style only marks the button; this message tells the dialog which id Enter should press.
    SendMessageA(box, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(defButton)), 0);
    RECT frame{0, 0, clientW, clientH};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(box, GWL_EXSTYLE)));
    // The adjusted frame usually has a negative left and top, so the window size is the
    // difference, not right and bottom alone.
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    SetWindowPos(box, HWND_TOP, (ScreenWidth() - w) / 2, (ScreenHeight() - h) / 2, w, h, 0);

    // Task modal: every other top-level window of the program waits.
    bool answered = RunModal(box, owner, defButton, [&run] { return run.result != 0; });
    if (!answered) {
        ++Log().unanswered;
        return UnansweredResult(type);
    }
    return run.result;
}

} // namespace

void QueueMessageBoxAnswer(int answer) { Log().answers.push_back(answer); }
size_t PendingMessageBoxAnswers() { return Log().answers.size(); }
const std::vector<MessageBoxShown>& MessageBoxesShown() { return Log().shown; }
int UnansweredMessageBoxes() { return Log().unanswered; }
// Drops queued answers as well as the history and the count, so nothing carries over to the next
// run.
void ResetMessageBoxes() { Log() = BoxLog{}; }

} // namespace platform

namespace win {

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type)
{
    platform::BoxLog& log = platform::Log();
    std::string t = text ? text : "", c = caption ? caption : "Error";
    // The queued flag is read before the answer is popped, as taking the last one empties the
    // queue.
    platform::MessageBoxShown shown{t, c, type, 0, !log.answers.empty()};
    if (shown.queued) {
        shown.answer = log.answers.front();
        log.answers.pop_front();
    } else {
        shown.answer = platform::RunBox(owner, t, c, type);
    }
    // Logged only once the answer is known, so a box opened while this one is running comes before
    // it in the list.
    platform::Log().shown.push_back(shown);
    return shown.answer;
}

} // namespace win
