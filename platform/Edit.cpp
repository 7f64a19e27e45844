// The "Edit" class: a one-line text field with caret, selection, keyboard
// editing, the program's clipboard and a text limit. The text itself is the
// window text in the program's single-byte character set: positions are byte
// offsets, one a character.
#include <algorithm>
#include <cctype>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/SystemClasses.h"

namespace platform {

namespace {
// The string is shared by the fields and by ClipboardText and SetClipboardText; being a local
// static, it is built on first use.
std::string& Clipboard()
{
    static std::string text;
    return text;
}
} // namespace

const std::string& ClipboardText() { return Clipboard(); }
void SetClipboardText(const std::string& text) { Clipboard() = text; }

namespace {

using namespace win;

constexpr size_t kMaxLimit = 0x7FFFFFFE;
constexpr int kMargin = 2;  // pixels between the edge and the text

// Equal caret and anchor mean there is no selection. The anchor stays where the selection began
// and the caret is the end that moves, so either may be the smaller; code that needs a range takes
// their minimum and maximum.
struct EditState {
    size_t caret = 0, anchor = 0;  // the selection runs between them
    size_t scroll = 0;             // first visible byte
    size_t limit = 30000;
    bool modified = false;
    bool focus = false;
    bool selecting = false;  // mouse drag in progress
    bool framed = false;     // WS_BORDER, drawn as a sunken edge inside the client area
    HFONT font = nullptr;
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
size_t NextPos(const std::string& t, size_t p) { return p >= t.size() ? t.size() : p + 1; }
size_t PrevPos(size_t p) { return p == 0 ? 0 : p - 1; }
// Skips blanks first, then the word before them: in "ab cd", position 5 goes to 3, and 3 goes to
// 0.
size_t WordLeft(const std::string& t, size_t p)
{
    while (p > 0 && t[p - 1] == ' ') --p;
    while (p > 0 && t[p - 1] != ' ') --p;
    return p;
}
// Stops at the start of the next word, past the blanks: in "ab cd", position 0 goes to 3.
size_t WordRight(const std::string& t, size_t p)
{
    while (p < t.size() && t[p] != ' ') ++p;
    while (p < t.size() && t[p] == ' ') ++p;
    return p;
}

// What the field shows: the text, or a star for each character of a password.
std::string Shown(HWND hwnd, const std::string& text)
{
    // One star for each byte keeps offsets into the shown string equal to offsets into the text,
    // which measuring, hit testing and painting rely on.
    return (StyleOf(hwnd) & ES_PASSWORD) ? std::string(text.size(), '*') : text;
}

int TextWidth(HDC dc, const std::string& s, size_t from, size_t to)
{
    if (to <= from) return 0;
    SIZE size{};
    GetTextExtentPoint32A(dc, s.data() + from, static_cast<int>(to - from), &size);
    return size.cx;
}

bool HasFrame(HWND hwnd)
{
    auto* s = ControlState<EditState>(hwnd);
    return s && s->framed;
}

RECT TextArea(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int inset = HasFrame(hwnd) ? 2 : 0;
    // A framed field gives up 2 pixels on each side for the edge, and kMargin more left and right:
    // a client area 100 wide leaves text from 4 to 96.
    return {rc.left + inset + kMargin, rc.top + inset, rc.right - inset - kMargin, rc.bottom - inset};
}

// Runs f with a DC holding the field's font.
template <typename F>
auto WithFont(HWND hwnd, EditState* s, F f)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(s->font)));
    // The result is held until the old font is selected back and the DC released, so f has to
    // return a value even when the caller has no use for it.
    auto r = f(dc);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return r;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// Scrolls so that the caret is inside the text area.
void ShowCaretPos(HWND hwnd, EditState* s)
{
    std::string text = WindowText(hwnd);
    std::string shown = Shown(hwnd, text);
    RECT area = TextArea(hwnd);
    int width = std::max<int>(1, area.right - area.left);
    WithFont(hwnd, s, [&](HDC dc) {
        size_t caret = std::min(s->caret, text.size());
        // A caret left of the view pulls the scroll back to it. Otherwise the loop drops one
        // character at a time from the left until the stretch up to the caret fits, with one pixel
        // kept for the caret bar.
        size_t scroll = std::min(s->scroll, caret);
        while (scroll < caret && TextWidth(dc, shown, scroll, caret) > width - 1)
            ++scroll;
        s->scroll = scroll;
        return 0;
    });
}

// The parent is told last, so a handler of EN_CHANGE that queries the field finds the modified
// flag and the scroll position already up to date.
void Changed(HWND hwnd, EditState* s)
{
    s->modified = true;
    ShowCaretPos(hwnd, s);
    Redraw(hwnd);
    NotifyParent(hwnd, EN_CHANGE);
}

void SetSelection(HWND hwnd, EditState* s, size_t anchor, size_t caret)
{
    std::string text = WindowText(hwnd);
    // Both ends are clamped to the text, so callers may pass offsets beyond it.
    s->anchor = std::min(anchor, text.size());
    s->caret = std::min(caret, text.size());
    ShowCaretPos(hwnd, s);
    Redraw(hwnd);
}

// Goes straight to the default procedure. Sending WM_SETTEXT to the window would run EditProc's
// own case, which resets the caret and clears the modified flag.
void StoreText(HWND hwnd, const std::string& text) { DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }

// Replaces the selection with `insert` as far as the limit allows; false when
// nothing of a non-empty insert fits.
bool ReplaceSelection(HWND hwnd, EditState* s, std::string insert)
{
    std::string text = WindowText(hwnd);
    size_t a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
    // The selected bytes are about to go, so they count as free: with a limit of 10, 8 bytes of
    // text and 3 selected, 5 remain and 5 may be added. The comparison comes first because the
    // unsigned subtraction would wrap when the text is already over the limit.
    size_t room = s->limit > text.size() - (b - a) ? s->limit - (text.size() - (b - a)) : 0;
    bool cut = insert.size() > room;
    if (cut)
        insert.resize(room);
    // With nothing to insert and nothing selected the text stays as it is. An insert that was
    // empty from the start counts as success; one cut down to nothing beeps and reports
    // EN_MAXTEXT. If there is a selection, it is removed even when none of the insert fits.
    if (insert.empty() && a == b) {
        if (cut) {
            MessageBeep(0);
            NotifyParent(hwnd, EN_MAXTEXT);
        }
        return !cut;
    }
    text.replace(a, b - a, insert);
    StoreText(hwnd, text);
    // The selection collapses to a caret just after the inserted text. This must precede Changed,
    // which scrolls to the caret.
    s->caret = s->anchor = a + insert.size();
    Changed(hwnd, s);
    if (cut)
        NotifyParent(hwnd, EN_MAXTEXT);
    return true;
}

std::string SelectedText(HWND hwnd, EditState* s)
{
    std::string text = WindowText(hwnd);
    size_t a = std::min(s->anchor, s->caret), b = std::max(s->anchor, s->caret);
    return text.substr(a, b - a);
}

bool ReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }

void Copy(HWND hwnd, EditState* s)
{
    // An empty selection leaves the clipboard as it was, and a password field gives nothing to it.
    if (s->anchor != s->caret && !(StyleOf(hwnd) & ES_PASSWORD))
        SetClipboardText(SelectedText(hwnd, s));
}

void DeleteSelection(HWND hwnd, EditState* s)
{
    if (s->anchor != s->caret && !ReadOnly(hwnd))
        ReplaceSelection(hwnd, s, "");
}

void Paste(HWND hwnd, EditState* s)
{
    if (ReadOnly(hwnd))
        return;
    std::string text = ClipboardText();
    // The field has one line, so line breaks are removed and not turned into blanks: "a\r\nb" is
    // pasted as "ab".
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }), text.end());
    ReplaceSelection(hwnd, s, text);
}

void TypeChar(HWND hwnd, EditState* s, char c)
{
    if (ReadOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    DWORD style = StyleOf(hwnd);
    // The character functions need a non-negative value, and a plain char above 0x7F may be
    // negative.
    unsigned char u = static_cast<unsigned char>(c);
    if ((style & ES_NUMBER) && !std::isdigit(u)) {
        MessageBeep(0);
        return;
    }
    // Case is changed for ASCII alone; bytes from 0x80 up are inserted as typed.
    if (u < 0x80) {
        if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(u));
        if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(u));
    }
    ReplaceSelection(hwnd, s, std::string(1, c));
}

size_t HitTest(HWND hwnd, EditState* s, int x)
{
    std::string text = WindowText(hwnd);
    std::string shown = Shown(hwnd, text);
    RECT area = TextArea(hwnd);
    return WithFont(hwnd, s, [&](HDC dc) {
        size_t scroll = s->scroll;
        // This is where the first byte of the text would lie, left of the area once the field is
        // scrolled: with the area at 4 and 20 pixels scrolled away, base is -16.
        int base = area.left - TextWidth(dc, shown, 0, scroll);
        size_t best = 0;
        int bestDistance = 1 << 30;
        // Tries each caret position, including the one after the last character, so a click beyond
        // the text lands at its end. On a tie the earlier position wins, because the comparison is
        // strict.
        for (size_t p = 0;; ++p) {
            int px = base + TextWidth(dc, shown, 0, p);
            if (std::abs(px - x) < bestDistance) {
                bestDistance = std::abs(px - x);
                best = p;
            }
            if (p >= text.size()) break;
        }
        return best;
    });
}

void Paint(HWND hwnd, EditState* s, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool enabled = IsWindowEnabled(hwnd);
    int back = enabled && !ReadOnly(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE;
    RECT inner = HasFrame(hwnd) ? DrawControlEdge(dc, rc, Edge::Sunken) : rc;
    FillSysColor(dc, inner, back);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(s->font)));
    std::string text = WindowText(hwnd);
    std::string shown = Shown(hwnd, text);
    RECT area = TextArea(hwnd);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int y = area.top + (area.bottom - area.top - tm.tmHeight) / 2;
    size_t scroll = s->scroll;
    // The whole string is drawn from this point, so the scrolled part falls to the left of the
    // text area. Selection and caret are measured from the same origin and stay aligned with it.
    int x0 = area.left - TextWidth(dc, shown, 0, scroll);
    size_t a = std::min(s->anchor, s->caret);
    size_t b = std::max(s->anchor, s->caret);
    // A field without focus hides its selection unless ES_NOHIDESEL is set; the offsets themselves
    // are kept.
    bool showSelection = a != b && (s->focus || (StyleOf(hwnd) & ES_NOHIDESEL));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    TextOutA(dc, x0, y, shown.data(), static_cast<int>(shown.size()));
    if (showSelection) {
        // The selected part is painted a second time over the plain text, on a highlight bar.
        int sx = x0 + TextWidth(dc, shown, 0, a), ex = x0 + TextWidth(dc, shown, 0, b);
        RECT sel{sx, y, ex, y + tm.tmHeight};
        FillSysColor(dc, sel, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOutA(dc, sx, y, shown.data() + a, static_cast<int>(b - a));
    }
    // The frame is drawn last so that text scrolled under it stays inside.
    if (HasFrame(hwnd)) {
        FillSysColor(dc, {inner.left, inner.top, area.left, inner.bottom}, back);
        FillSysColor(dc, {area.right, inner.top, inner.right, inner.bottom}, back);
    }
    if (s->focus) {
        int cx = x0 + TextWidth(dc, shown, 0, s->caret);
        // The caret is a bar one pixel wide, painted with the field and left out when it falls
        // outside the text area.
        if (cx >= area.left - 1 && cx <= area.right)
            FillSysColor(dc, {cx, y, cx + 1, y + tm.tmHeight}, COLOR_WINDOWTEXT);
    }
}

void KeyDown(HWND hwnd, EditState* s, WPARAM key)
{
    std::string text = WindowText(hwnd);
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    size_t to = s->caret;
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow key first collapses a selection to the edge on its side: with 2
        // to 5 selected, Left goes to 2 and Right to 5, and neither moves any further.
        if (!shift && s->anchor != s->caret) to = std::min(s->anchor, s->caret);
        else to = ctrl ? WordLeft(text, s->caret) : PrevPos(s->caret);
        break;
    case VK_RIGHT:
        if (!shift && s->anchor != s->caret) to = std::max(s->anchor, s->caret);
        else to = ctrl ? WordRight(text, s->caret) : NextPos(text, s->caret);
        break;
    case VK_HOME: to = 0; break;
    case VK_END: to = text.size(); break;
    case VK_DELETE:
        if (ReadOnly(hwnd)) return;
        // Shift+Delete cuts, as Ctrl+X does.
        if (shift) {
            Copy(hwnd, s);
            DeleteSelection(hwnd, s);
        } else if (s->anchor != s->caret) {
            DeleteSelection(hwnd, s);
        } else if (s->caret < text.size()) {
            // Selecting the next character first lets the single deletion take the same path as a
            // selection, with its notifications.
            s->anchor = NextPos(text, s->caret);
            DeleteSelection(hwnd, s);
        }
        return;
    case VK_INSERT:
        if (ctrl) Copy(hwnd, s);
        else if (shift) Paste(hwnd, s);
        return;
    default: return;
    }
    // Shift keeps the anchor and so extends the selection; otherwise both ends move together.
    SetSelection(hwnd, s, shift ? s->anchor : to, to);
}

void Char(HWND hwnd, EditState* s, WPARAM c)
{
    switch (c) {
    case 1: SetSelection(hwnd, s, 0, WindowText(hwnd).size()); return;  // Ctrl+A
    case 3: Copy(hwnd, s); return;                                      // Ctrl+C
    case 0x16: Paste(hwnd, s); return;                                  // Ctrl+V
    case 0x18:                                                          // Ctrl+X
        Copy(hwnd, s);
        DeleteSelection(hwnd, s);
        return;
    case 8:  // Backspace
        if (ReadOnly(hwnd)) return;
        if (s->anchor == s->caret) {
            if (s->caret == 0) return;
            // Turns the character before the caret into the selection that is then deleted.
            s->anchor = PrevPos(s->caret);
        }
        DeleteSelection(hwnd, s);
        return;
    default:
        // Other control codes, and 0x7F, are ignored and not inserted as text.
        if (c >= 0x20 && c <= 0xFF && c != 0x7F)
            TypeChar(hwnd, s, static_cast<char>(c));
        return;
    }
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    EditState* s = ControlState<EditState>(hwnd);
    // Messages that arrive before WM_NCCREATE has made the state, or after WM_NCDESTROY has freed
    // it, get default handling; the cases below may use s freely, except WM_NCCREATE itself.
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE:
        NewControlState<EditState>(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CREATE: s->framed = TakeStyleBits(hwnd, WS_BORDER); return 0;
    case WM_NCDESTROY:
        FreeControlState<EditState>(hwnd);
        return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    // Claims the background as erased, because Paint fills the field itself; a separate erase
    // would just flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) Redraw(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (text.size() > s->limit) text.resize(s->limit);
        // A focused field whose whole text is selected (as the focus arriving
        // from the keyboard leaves it) has the new text selected too: a field
        // filled after its dialog opened is still replaced by typing.
        const bool wholeSelected = s->focus && std::min(s->anchor, s->caret) == 0 &&
                                   std::max(s->anchor, s->caret) == WindowText(hwnd).size();
        // The old selection had to be compared before this call, while the window still held the
        // old text. An empty focused field counts as wholly selected too, since 0 equals its
        // length.
        StoreText(hwnd, text);
        s->caret = s->anchor = s->scroll = 0;
        if (wholeSelected)
            SetSelection(hwnd, s, 0, text.size());
        // Text set by the program is not a user edit, so the flag is cleared, though the parent
        // still gets EN_CHANGE.
        s->modified = false;
        Redraw(hwnd);
        NotifyParent(hwnd, EN_CHANGE);
        return TRUE;
    }
    case WM_ENABLE: Redraw(hwnd); return 0;
    // Without these flags the dialog would take the arrow keys for moving between controls.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        s->focus = true;
        Redraw(hwnd);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focus = false;
        s->selecting = false;
        Redraw(hwnd);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: KeyDown(hwnd, s, wParam); return 0;
    case WM_CHAR: Char(hwnd, s, wParam); return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        size_t p = HitTest(hwnd, s, GET_X_LPARAM(lParam));
        // Shift with a click extends from the existing anchor; a plain click sets both ends and
        // starts a new selection.
        SetSelection(hwnd, s, (wParam & MK_SHIFT) ? s->anchor : p, p);
        s->selecting = true;
        // Capture keeps mouse moves and the button release coming here when the pointer leaves the
        // field.
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        std::string text = WindowText(hwnd);
        size_t p = HitTest(hwnd, s, GET_X_LPARAM(lParam));
        // Grows from the clicked position to the nearest blanks: position 1 in "ab cd" selects 0
        // to 2.
        size_t a = p, b = p;
        while (a > 0 && text[a - 1] != ' ') --a;
        while (b < text.size() && text[b] != ' ') ++b;
        SetSelection(hwnd, s, a, b);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->selecting && GetCapture() == hwnd)
            SetSelection(hwnd, s, s->anchor, HitTest(hwnd, s, GET_X_LPARAM(lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (s->selecting) {
            s->selecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: s->selecting = false; return 0;
    case EM_GETSEL: {
        auto a = static_cast<DWORD>(std::min(s->anchor, s->caret)), b = static_cast<DWORD>(std::max(s->anchor, s->caret));
        // The pointers receive the full offsets, while the return value has just 16 bits for each
        // and caps them: 70000 comes back as 65535.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
        return static_cast<LRESULT>(MAKELPARAM(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF)) & 0xFFFFFFFF);
    }
    case EM_SETSEL: {
        size_t size = WindowText(hwnd).size();
        auto start = static_cast<intptr_t>(wParam), end = static_cast<intptr_t>(lParam);
        // A negative start drops the selection and leaves the caret in place. A negative end
        // stands for the end of the text, so 0 and -1 select everything.
        if (start < 0) {
            SetSelection(hwnd, s, s->caret, s->caret);
            return 0;
        }
        size_t a = static_cast<size_t>(start), b = end < 0 ? size : static_cast<size_t>(end);
        SetSelection(hwnd, s, std::min(a, size), std::min(b, size));
        return 0;
    }
    case EM_REPLACESEL:
        // The read-only style is not consulted, so the program can still change a field that the
        // user cannot.
        if (lParam) ReplaceSelection(hwnd, s, reinterpret_cast<const char*>(lParam));
        return 0;
    // Zero or an oversized value means the largest limit. Text already in the field is not
    // shortened.
    case EM_LIMITTEXT: s->limit = wParam == 0 || wParam > kMaxLimit ? kMaxLimit : wParam; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s->limit);
    case EM_SETREADONLY: {
        LONG_PTR style = GetWindowLongA(hwnd, GWL_STYLE);
        SetWindowLongA(hwnd, GWL_STYLE, wParam ? style | ES_READONLY : style & ~static_cast<LONG_PTR>(ES_READONLY));
        Redraw(hwnd);
        return TRUE;
    }
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case WM_COPY: Copy(hwnd, s); return 0;
    case WM_CUT:
        Copy(hwnd, s);
        DeleteSelection(hwnd, s);
        return 0;
    case WM_PASTE: Paste(hwnd, s); return 0;
    case WM_CLEAR: DeleteSelection(hwnd, s); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA EditClass()
{
    // CS_DBLCLKS is what makes the window receive WM_LBUTTONDBLCLK, on which word selection
    // depends.
    WNDCLASSA wc = ControlClass("Edit", EditProc, CS_DBLCLKS);
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_IBEAM));
    return wc;
}

} // namespace platform
