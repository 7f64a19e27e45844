// What the control classes share: their state behind window word 0, parent
// notification, and the drawing of one coherent look (3D edges, labels with
// mnemonic underlines, focus rectangles). Only platform/ sources include this.
#pragma once

#include <string>

#include "platform/Gdi.h"
#include "platform/Window.h"

namespace platform {

// Every control class keeps a pointer to its state in window word 0.
constexpr int kControlWordBytes = static_cast<int>(sizeof(win::LONG_PTR));

template <typename T>
T* ControlState(win::HWND hwnd);
template <typename T>
T* NewControlState(win::HWND hwnd);
template <typename T>
void FreeControlState(win::HWND hwnd);

// The class record of a control: its procedure, the state word, the name.
win::WNDCLASSA ControlClass(const char* name, win::WNDPROC proc, win::UINT style = 0);

// WM_COMMAND (control id, code) to the parent.
void NotifyParent(win::HWND control, win::WORD code);

enum class Edge { Raised, Sunken, Pressed, Etched };
// An edge's system colours: the outer and the inner frame, top-left and bottom-right.
struct EdgeColors {
    int outerLight, outerDark, innerLight, innerDark;
};
EdgeColors ColorsOf(Edge edge);
// Draws the edge inside rect and returns the rectangle within it.
win::RECT DrawControlEdge(win::HDC dc, win::RECT rect, Edge edge);
void FillSysColor(win::HDC dc, const win::RECT& rect, int colorIndex);
void DrawFocusFrame(win::HDC dc, const win::RECT& rect);
// The check mark of check boxes and menu items, 7 x 7 pixels from x, y.
void DrawCheckMark(win::HDC dc, int x, int y, win::COLORREF color);

enum LabelFlags : unsigned {
    kLabelLeft = 0,
    kLabelCenter = 1,
    kLabelRight = 2,
    kLabelVCenter = 4,
    kLabelNoPrefix = 8,   // '&' is a plain character
    kLabelDisabled = 16,  // grey text with a light shadow
    kLabelWrap = 32,      // break lines at blanks to fit the width
};
// Draws text in the DC's font, transparently, '&x' underlining x. Returns the
// rectangle the text covers.
win::RECT DrawLabel(win::HDC dc, const win::RECT& rect, const std::string& text, unsigned flags, win::COLORREF color);
// The mnemonic character of a label (lower case), 0 for none.
char MnemonicOf(const std::string& text);

// The font a control was given with WM_SETFONT, else the dialog font default.
win::HFONT ControlFont(win::HFONT given);

// Height of a line of the control's font (ControlFont of `font`) on hwnd.
int ControlFontHeight(win::HWND hwnd, win::HFONT font);

// Answers WM_PAINT: paint(dc) between BeginPaint and EndPaint.
template <typename F>
win::LRESULT PaintControl(win::HWND hwnd, F&& paint)
{
    win::PAINTSTRUCT ps;
    win::HDC dc = win::BeginPaint(hwnd, &ps);
    paint(dc);
    win::EndPaint(hwnd, &ps);
    return 0;
}

std::string WindowText(win::HWND hwnd);

// Takes style bits off a control whose frame or bars it draws itself; true when
// any of them was set.
bool TakeStyleBits(win::HWND hwnd, win::DWORD bits);

template <typename T>
T* ControlState(win::HWND hwnd)
{
    return reinterpret_cast<T*>(win::GetWindowLongA(hwnd, 0));
}
template <typename T>
T* NewControlState(win::HWND hwnd)
{
    T* state = new T;
    win::SetWindowLongA(hwnd, 0, reinterpret_cast<win::LONG_PTR>(state));
    return state;
}
template <typename T>
void FreeControlState(win::HWND hwnd)
{
    delete ControlState<T>(hwnd);
    win::SetWindowLongA(hwnd, 0, 0);
}

} // namespace platform
