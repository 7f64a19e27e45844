/*
 * Builds window class records, paints edges, focus frames, check marks and labels, and reads or
 * adjusts a control's text, font and style. Label text goes from DrawLabel through BreakLines,
 * which splits it into lines, and StripPrefix, which removes the '&' marks; Width measures the
 * results. MnemonicOf uses the same StripPrefix, so the key a control answers to follows the rule
 * behind the underline. Measuring depends on the font selected in the DC, so callers select it
 * before DrawLabel.
 */
#include "platform/ControlKit.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/Controls.h"
#include "platform/Gdi.h"

namespace platform {

using namespace win;

WNDCLASSA ControlClass(const char* name, WNDPROC proc, UINT style)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    // Reserves the bytes at offset 0 that NewControlState and ControlState use for the state
    // pointer; a class without them has no place to keep it.
    wc.cbWndExtra = kControlWordBytes;
    wc.lpszClassName = name;
    return wc;
}

// Sends rather than posts, so the parent's handler has finished when this returns and may already
// have changed the control. Without a parent the notification is dropped.
void NotifyParent(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

void FillSysColor(HDC dc, const RECT& rect, int colorIndex) { FillRect(dc, &rect, GetSysColorBrush(colorIndex)); }

namespace {

// One-pixel frame: top and left in `light`, bottom and right in `dark`.
void Frame(HDC dc, const RECT& r, int light, int dark)
{
    // The light strips stop one pixel short, leaving the top-right and bottom-left corners to the
    // dark ones. For {0, 0, 10, 10} the top strip covers x 0 to 8, and the right strip takes x 9
    // from top to bottom.
    FillSysColor(dc, {r.left, r.top, r.right - 1, r.top + 1}, light);
    FillSysColor(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, light);
    FillSysColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
    FillSysColor(dc, {r.right - 1, r.top, r.right, r.bottom}, dark);
}

} // namespace

EdgeColors ColorsOf(Edge edge)
{
    switch (edge) {
    case Edge::Raised: return {COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_3DSHADOW};
    case Edge::Sunken: return {COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    case Edge::Pressed: return {COLOR_3DDKSHADOW, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DSHADOW};
    // The inner pair is the outer pair swapped, which makes the two frames read as a groove.
    default: return {COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DHILIGHT, COLOR_3DSHADOW};  // etched
    }
}

// Nests two one-pixel frames, so the inside shrinks by 2 on each side: {0, 0, 75, 23} returns {2,
// 2, 73, 21}.
RECT DrawControlEdge(HDC dc, RECT r, Edge edge)
{
    EdgeColors c = ColorsOf(edge);
    Frame(dc, r, c.outerLight, c.outerDark);
    Frame(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, c.innerLight, c.innerDark);
    return {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
}

} // namespace platform

namespace win {

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    using platform::Edge;
    // Apart from BF_ADJUST the flags must equal BF_RECT exactly; single sides or extra flags
    // return FALSE with nothing drawn.
    if (!rect || (flags & ~BF_ADJUST) != BF_RECT)
        return FALSE;
    Edge look;
    switch (edge) {
    case EDGE_RAISED: look = Edge::Raised; break;
    case EDGE_SUNKEN: look = Edge::Sunken; break;
    case EDGE_ETCHED: look = Edge::Etched; break;
    default: return FALSE;
    }
    const RECT inner = platform::DrawControlEdge(dc, *rect, look);
    if (flags & BF_ADJUST)
        *rect = inner;
    return TRUE;
}

} // namespace win

namespace platform {

// Sets every second pixel in a plain colour instead of inverting, so drawing it again does not
// erase it; the control has to repaint what lies beneath.
void DrawFocusFrame(HDC dc, const RECT& r)
{
    COLORREF c = GetSysColor(COLOR_BTNTEXT);
    for (int x = r.left; x < r.right; x += 2) {
        SetPixelV(dc, x, r.top, c);
        SetPixelV(dc, x, r.bottom - 1, c);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixelV(dc, r.left, y, c);
        SetPixelV(dc, r.right - 1, y, c);
    }
}

// Two strokes three pixels thick.
void DrawCheckMark(HDC dc, int x, int y, COLORREF c)
{
    // The tops run y+2, y+3, y+4 down the short stroke, then y+3 up to y for the long one. With
    // three pixels per column the mark fills rows y to y+6.
    for (int i = 0; i < 7; ++i) {
        int top = i < 3 ? y + 2 + i : y + 4 - (i - 2);
        for (int k = 0; k < 3; ++k)
            SetPixelV(dc, x + i, top + k, c);
    }
}

namespace {

struct Line {
    std::string text;  // prefix characters removed
    int underline = -1;  // index in text of the mnemonic
};

// "Save && &Exit" becomes "Save & Exit" with underline 7. The first mnemonic wins; later marks are
// removed without an underline, and a lone '&' at the very end stays as text.
Line StripPrefix(const std::string& s, bool noPrefix)
{
    Line line;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!noPrefix && s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&' && line.underline < 0)
                line.underline = static_cast<int>(line.text.size());
        }
        line.text += s[i];
    }
    return line;
}

int Width(HDC dc, const std::string& s)
{
    SIZE size{};
    GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
}

// Strips each '\n' paragraph separately, so each may have its own mnemonic. Unwrapped, "a\n" gives
// two lines, the second empty, because the loop also runs with start equal to the size.
std::vector<Line> BreakLines(HDC dc, const std::string& text, int width, unsigned flags)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        Line whole = StripPrefix(para, flags & kLabelNoPrefix);
        if (!(flags & kLabelWrap) || Width(dc, whole.text) <= width) {
            lines.push_back(whole);
        } else {
            // Greedy breaking at blanks; the mnemonic stays with its line.
            Line rest = whole;
            while (!rest.text.empty()) {
                // With room for 10 equal-width characters, "alpha beta gamma" tries ends 5, 10 and
                // 16 and keeps 10.
                size_t end = 0, lastFit = 0;
                while (end < rest.text.size()) {
                    size_t next = rest.text.find(' ', end + 1);
                    if (next == std::string::npos) next = rest.text.size();
                    // The lastFit test accepts the first word even when it is too wide. It then
                    // overhangs the width unsplit, and the outer loop still advances.
                    if (Width(dc, rest.text.substr(0, next)) > width && lastFit)
                        break;
                    lastFit = end = next;
                }
                if (!lastFit) lastFit = rest.text.size();
                Line piece{rest.text.substr(0, lastFit), rest.underline < static_cast<int>(lastFit) ? rest.underline : -1};
                lines.push_back(piece);
                // Drops the one blank at the break; further blanks begin the next line.
                size_t skip = lastFit < rest.text.size() && rest.text[lastFit] == ' ' ? lastFit + 1 : lastFit;
                // Rebases the mnemonic to the shortened text: index 12 with 11 characters skipped
                // becomes 1. One that has already gone out with a piece becomes -1.
                rest.underline = rest.underline >= static_cast<int>(skip) ? rest.underline - static_cast<int>(skip) : -1;
                rest.text.erase(0, skip);
            }
        }
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

} // namespace

int ControlFontHeight(HWND hwnd, HFONT font)
{
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(font)));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The font must leave the DC before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return tm.tmHeight;
}

// Restores the background mode but leaves the text colour changed. With kLabelDisabled the color
// argument is ignored.
RECT DrawLabel(HDC dc, const RECT& rect, const std::string& text, unsigned flags, COLORREF color)
{
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The fallback keeps lines from landing on top of each other when the metrics report no
    // height.
    int lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 13;
    std::vector<Line> lines = BreakLines(dc, text, rect.right - rect.left, flags);
    int total = lineHeight * static_cast<int>(lines.size());
    // One 13-pixel line in a height of 23 starts 5 below the top; a block taller than the
    // rectangle starts above it.
    int y = (flags & kLabelVCenter) ? rect.top + (rect.bottom - rect.top - total) / 2 : rect.top;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    // Left and right start swapped so that the first line's extent replaces both.
    RECT covered{rect.right, y, rect.left, y + total};
    for (const Line& line : lines) {
        int w = Width(dc, line.text);
        int x = rect.left;
        if (flags & kLabelCenter) x = rect.left + (rect.right - rect.left - w) / 2;
        else if (flags & kLabelRight) x = rect.right - w;
        auto draw = [&](int dx, int dy, COLORREF c) {
            SetTextColor(dc, c);
            TextOutA(dc, x + dx, y + dy, line.text.data(), static_cast<int>(line.text.size()));
            if (line.underline >= 0) {
                // Finds the underline by measuring the text before the mnemonic, so it fits
                // proportional fonts.
                int ux = x + dx + Width(dc, line.text.substr(0, line.underline));
                int uw = Width(dc, line.text.substr(line.underline, 1));
                RECT u{ux, y + dy + tm.tmAscent + 1, ux + uw, y + dy + tm.tmAscent + 2};
                HBRUSH b = CreateSolidBrush(c);
                FillRect(dc, &u, b);
                DeleteObject(reinterpret_cast<HGDIOBJ>(b));
            }
        };
        if (flags & kLabelDisabled) {
            // The highlight goes first, one pixel right and down; in the other order it would
            // cover the grey text.
            draw(1, 1, GetSysColor(COLOR_3DHILIGHT));
            draw(0, 0, GetSysColor(COLOR_GRAYTEXT));
        } else {
            draw(0, 0, color);
        }
        covered.left = std::min<LONG>(covered.left, x);
        covered.right = std::max<LONG>(covered.right, x + w);
        y += lineHeight;
    }
    SetBkMode(dc, oldMode);
    return covered;
}

char MnemonicOf(const std::string& text)
{
    Line line = StripPrefix(text, false);
    if (line.underline < 0)
        return 0;
    // The cast matters because tolower is undefined for negative char values, which letters above
    // 127 can have.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(line.text[line.underline])));
}

HFONT ControlFont(HFONT given)
{
    return given ? given : reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

std::string WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthA(hwnd);
    // One byte more than the length, for the terminating zero that GetWindowTextA writes; the
    // resize below removes it.
    std::string s(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    int got = GetWindowTextA(hwnd, s.data(), static_cast<int>(s.size()));
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return s;
}

// A second call for the same bits returns false since they are gone, so the caller must remember
// the first answer.
bool TakeStyleBits(HWND hwnd, DWORD bits)
{
    auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    if (!(style & bits))
        return false;
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~bits));
    // A changed frame style takes effect once SWP_FRAMECHANGED has the frame recalculated; the
    // other flags keep position, size, order and activation, so the zeros are ignored.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return true;
}

} // namespace platform
