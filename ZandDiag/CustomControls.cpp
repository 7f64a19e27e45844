// The toolkit's own control classes and their painters: "colorbox",
// "filltext", "propbox", and the template markers "keycode" and "tbicon".
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ZandDiag/Gadgets.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace diag {

namespace {

// Implements five small control classes whose instances keep their state in extra window words,
// reached through Word and SetWord. Most of the procedures turn the control's window text into
// those words at WM_CREATE; at WM_PAINT the visible controls read the words back and hand them to
// painters that take a device context, rectangles and plain values. RegisterControlClasses has to
// succeed before a dialog with such controls is created, so OpenDiag calls it ahead of the
// creation.
win::LONG_PTR Word(win::HWND hwnd, int index) { return win::GetWindowLongA(hwnd, WordOffset(index)); }
void SetWord(win::HWND hwnd, int index, win::LONG_PTR value) { win::SetWindowLongA(hwnd, WordOffset(index), value); }

// The input is 0xRRGGBB while a COLORREF holds red in its low byte, so 0xFF8000 becomes RGB(255,
// 128, 0), stored as 0x0080FF. Bits above the low 24 are dropped.
win::COLORREF ToColorRef(uint32_t colour) { return win::RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF); }

void Fill(win::HDC dc, const win::RECT* r, win::COLORREF colour)
{
    win::HBRUSH brush = win::CreateSolidBrush(colour);
    win::FillRect(dc, r, brush);
    win::DeleteObject(brush);
}

// One-pixel sunken edge: shadow from the bottom-left corner up and along the
// top, window colour down the right side and back along the bottom.
void SunkenEdge(win::HDC dc, const win::RECT& r)
{
    win::HPEN shadow = win::CreatePen(win::PS_SOLID, 1, win::GetSysColor(win::COLOR_BTNSHADOW));
    win::HPEN light = win::CreatePen(win::PS_SOLID, 1, win::GetSysColor(win::COLOR_WINDOW));
    win::HGDIOBJ old = win::SelectObject(dc, shadow);
    // LineTo leaves out its end point, so the top-right corner gets the light pen and the
    // bottom-left keeps the shadow it started with. The lines run on r.right and r.bottom
    // themselves, so callers pass a rectangle one pixel short of the window.
    win::MoveToEx(dc, r.left, r.bottom, nullptr);
    win::LineTo(dc, r.left, r.top);
    win::LineTo(dc, r.right, r.top);
    win::SelectObject(dc, light);
    win::LineTo(dc, r.right, r.bottom);
    win::LineTo(dc, r.left, r.bottom);
    // The pens can be deleted only once neither is selected in the device context.
    win::SelectObject(dc, old);
    win::DeleteObject(shadow);
    win::DeleteObject(light);
}

// The kind of a keycode or tbicon control from its text.
win::LONG_PTR MarkerKind(win::HWND hwnd)
{
    char text[12] = "";
    win::GetWindowTextA(hwnd, text, sizeof text);
    const char* names[] = {"escape", "return", "help", "close"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(text, names[i]) == 0)
            return i + 1;
    return 0;
}

// BeginPaint validates the update region; without it the window would keep getting WM_PAINT.
template <typename PaintFn>
win::LRESULT Painted(win::HWND hwnd, PaintFn paint)
{
    win::PAINTSTRUCT ps;
    win::HDC dc = win::BeginPaint(hwnd, &ps);
    paint(dc);
    win::EndPaint(hwnd, &ps);
    return 0;
}

win::LRESULT MarkerProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (message == win::WM_CREATE) {
        SetWord(hwnd, kWordKind, MarkerKind(hwnd));
        SetWord(hwnd, kWordSecond, win::GetDlgCtrlID(hwnd));
        return 0;
    }
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

// With no WM_CREATE case the extra words stay zero, so the box is black until a colour is stored
// in the kind word.
win::LRESULT ColorBoxProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (message == win::WM_PAINT)
        return Painted(hwnd, [&](win::HDC dc) {
            win::RECT r;
            GetWindowSize(hwnd, &r, 1);
            PaintColorBox(dc, &r, static_cast<uint32_t>(Word(hwnd, kWordKind)));
        });
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

// The words hold the column count, the character buffer and a flag that the window owns that
// buffer.
win::LRESULT FillTextProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    switch (message) {
    case win::WM_CREATE: {
        char text[16] = "";
        win::GetWindowTextA(hwnd, text, sizeof text);
        long width = 0;
        // Widths from 2 to 1024 are taken: "40" gives 40 columns, while "1", "2000" or a text
        // without a leading number gives 0 and no buffer.
        if (std::sscanf(text, "%ld", &width) != 1 || width < 2 || width > 1024)
            width = 0;
        char* buffer = width ? static_cast<char*>(std::calloc(static_cast<size_t>(width) + 1, 1)) : nullptr;
        if (buffer)
            std::memset(buffer, ' ', static_cast<size_t>(width));
        // A failed allocation also stores a count of 0, so painting then fills just the
        // background.
        SetWord(hwnd, kWordKind, buffer ? width : 0);
        SetWord(hwnd, kWordSecond, reinterpret_cast<win::LONG_PTR>(buffer));
        SetWord(hwnd, kWordThird, buffer != nullptr);
        return 0;
    }
    case win::WM_DESTROY:
        // The flag, not the pointer, decides whether the buffer is freed here.
        if (Word(hwnd, kWordThird))
            std::free(reinterpret_cast<char*>(Word(hwnd, kWordSecond)));
        SetWord(hwnd, kWordKind, 0);
        SetWord(hwnd, kWordSecond, 0);
        SetWord(hwnd, kWordThird, 0);
        return 0;
    case win::WM_PAINT:
        return Painted(hwnd, [&](win::HDC dc) {
            win::RECT r;
            GetWindowSize(hwnd, &r, 0);
            DrawFillText(dc, &r, reinterpret_cast<const char*>(Word(hwnd, kWordSecond)),
                         static_cast<int32_t>(Word(hwnd, kWordKind)));
        });
    default: return win::DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// The words hold the direction (1 right, 2 up, 3 left, 4 down; 1 for an unknown text), the value
// in thousandths and the filled extent in pixels at the last paint.
win::LRESULT PropBoxProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    switch (message) {
    case win::WM_CREATE: {
        char text[16] = "", word[6] = "";
        win::GetWindowTextA(hwnd, text, sizeof text);
        int direction = 1;
        if (std::sscanf(text, "%5s", word) == 1) {
            const char* names[] = {"right", "up", "left", "down"};
            for (int i = 0; i < 4; ++i)
                if (std::strcmp(word, names[i]) == 0)
                    direction = i + 1;
        }
        SetWord(hwnd, kWordKind, direction);
        SetWord(hwnd, kWordSecond, 0);
        SetWord(hwnd, kWordThird, 0);
        return 0;
    }
    case win::WM_PAINT:
        return Painted(hwnd, [&](win::HDC dc) {
            win::RECT r;
            GetWindowSize(hwnd, &r, 1);
            SunkenEdge(dc, r);
            // FillRect leaves out the right column and bottom row, so just the left and top need
            // moving in to spare the edge. A 102 by 22 window gives r = {0, 0, 101, 21} and an
            // inner area of 100 by 20.
            const win::RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
            win::RECT filled, rest;
            const int32_t value = static_cast<int32_t>(Word(hwnd, kWordSecond));
            SetWord(hwnd, kWordThird, SplitPropBox(static_cast<int32_t>(Word(hwnd, kWordKind)), value, &inner, &filled, &rest));
            FillPropBox(dc, value, &filled, &rest);
        });
    default: return win::DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

// Registration happens again only after a reset of the window system.
int RegisterControlClasses()
{
    const struct {
        const char* name;
        win::WNDPROC proc;
        int words;
    } classes[] = {{"colorbox", ColorBoxProc, 2}, {"filltext", FillTextProc, 3}, {"propbox", PropBoxProc, 3},
                   {"keycode", MarkerProc, 2}, {"tbicon", MarkerProc, 2}};
    for (const auto& c : classes) {
        win::WNDCLASSA existing;
        // OpenDiag comes here for each dialog, and registering a known name again would fail.
        // After a partial failure the next call also resumes with the classes still missing.
        if (win::GetClassInfoA(nullptr, c.name, &existing))
            continue;
        win::WNDCLASSA wc{};
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = c.words * static_cast<int>(sizeof(win::LONG_PTR));
        wc.hCursor = win::LoadCursorA(nullptr, win::MAKEINTRESOURCEA(win::IDC_ARROW));
        wc.lpszClassName = c.name;
        if (!win::RegisterClassA(&wc))
            return 0;
    }
    return 1;
}

// Moves the window's rectangle to the origin. A nonzero flag takes one pixel off, so that lines
// drawn at right and bottom hit the last column and row: 50 by 20 gives {0, 0, 49, 19}.
void GetWindowSize(win::HWND hwnd, win::RECT* rect, int flag)
{
    win::RECT r{};
    win::GetWindowRect(hwnd, &r);
    *rect = {0, 0, r.right - r.left - (flag ? 1 : 0), r.bottom - r.top - (flag ? 1 : 0)};
}

void PaintColorBox(win::HDC dc, const win::RECT* rect, uint32_t colour)
{
    // The fill must come first, as the edge is drawn over its left and top pixels.
    Fill(dc, rect, ToColorRef(colour));
    SunkenEdge(dc, *rect);
}

void DrawFillText(win::HDC dc, const win::RECT* rect, const char* text, int32_t count)
{
    const win::COLORREF face = win::GetSysColor(win::COLOR_BTNFACE);
    Fill(dc, rect, face);
    if (!text || count <= 0)
        return;
    win::HGDIOBJ old = win::SelectObject(dc, win::GetStockObject(win::ANSI_VAR_FONT));
    win::SetBkMode(dc, win::OPAQUE);
    win::SetBkColor(dc, face);
    win::SetTextColor(dc, win::GetSysColor(win::COLOR_BTNTEXT));
    win::TextOutA(dc, 0, 0, text, count);
    win::SelectObject(dc, old);
}

// Both parts start as the whole rectangle and only their shared side moves, so they meet without a
// gap. For direction 1, a width of 200 and a value of 250, extent is 50: filled covers 0 to 50,
// rest 50 to 200. The value isn't clamped here, and the division drops fractions of a pixel.
int32_t SplitPropBox(int32_t direction, int32_t value, const win::RECT* rect, win::RECT* filled, win::RECT* rest)
{
    const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
    *filled = *rest = *rect;
    int32_t extent;
    switch (direction) {
    case 2:  // from the bottom
        extent = value * height / 1000;
        filled->top = rest->bottom = rect->bottom - extent;
        break;
    case 3:  // from the right
        extent = value * width / 1000;
        filled->left = rest->right = rect->right - extent;
        break;
    case 4:  // from the top
        extent = value * height / 1000;
        filled->bottom = rest->top = rect->top + extent;
        break;
    default:  // from the left
        extent = value * width / 1000;
        filled->right = rest->left = rect->left + extent;
        break;
    }
    return extent;
}

void FillPropBox(win::HDC dc, int32_t value, const win::RECT* filled, const win::RECT* rest)
{
    // At 0 only the rest is painted and at 1000 only the filled part; in between both are.
    if (value > 0)
        Fill(dc, filled, win::GetSysColor(win::COLOR_HIGHLIGHT));
    if (value < 1000)
        Fill(dc, rest, win::GetSysColor(win::COLOR_BTNFACE));
}

} // namespace diag
