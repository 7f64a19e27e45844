// The display windows' messages: their window procedure, the progress of a
// render with its nested message pump, and the wait for the user's close.
#include <cstdio>

#include "ZandDiag/Display.h"
#include "ZandDiag/WindowInfo.h"
#include "model/Services.h"
#include "platform/CommonControls.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace diag {

namespace {

// Turns window messages into changes of a display's record. DisplayProc looks the record up by
// window handle, keeps scrolling within its limits and paints through the ProcInfo callback. A
// request to close only sets the closed flag; the window stays until its owner destroys it.
// DisplayProgress and WaitColorDisplay take messages through DispatchOne, so DisplayProc can run
// inside them and they read the flag afterwards.
constexpr int32_t kProgressHeight = 20;
constexpr int32_t kLineStep = 16;
constexpr int32_t kPageStep = 128;

DisplayInfo* DisplayOf(win::HWND hwnd)
{
    ProcInfo* info = FindWindowInfo(hwnd);
    return info ? info->display : nullptr;
}

void SetStatusText(win::HWND bar, win::WPARAM part, const char* text)
{
    win::SendMessageA(bar, win::SB_SETTEXTA, part, reinterpret_cast<win::LPARAM>(text));
}

void MakeBars(DisplayInfo* d)
{
    // Each bar is tested by itself, so later calls create only what is missing. The range of 1000
    // matches progress in thousandths; an 800 x 600 picture gets the scale 1/480000.
    if (!d->progressBar) {
        d->progressBar = win::CreateWindowExA(0, win::PROGRESS_CLASSA, "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, d->width,
                                              kProgressHeight, d->window, nullptr, nullptr, nullptr);
        if (d->progressBar)
            win::SendMessageA(d->progressBar, win::PBM_SETRANGE, 0, win::MAKELPARAM(0, 1000));
        d->progressScale = 1.0 / (static_cast<double>(d->width) * d->height);
    }
    if (!d->statusBar) {
        d->statusBar = win::CreateStatusWindowA(win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER, "", d->window, 0);
        if (d->statusBar) {
            int edges[4] = {20, 80, 140, 200};
            win::SendMessageA(d->statusBar, win::SB_SETPARTS, 4, reinterpret_cast<win::LPARAM>(edges));
        }
    }
}

void ShowProgress(DisplayInfo* d, int32_t p, int32_t x, int32_t y)
{
    if (d->progressBar)
        win::SendMessageA(d->progressBar, win::PBM_SETPOS, static_cast<win::WPARAM>(p), 0);
    if (d->statusBar) {
        char text[32];
        SetStatusText(d->statusBar, 0 | win::SBT_NOBORDERS, "");
        // Thousandths become a percentage with one decimal: 437 prints as 43.7%.
        std::snprintf(text, sizeof text, "%3ld.%1ld%%", static_cast<long>(p / 10), static_cast<long>(p % 10));
        SetStatusText(d->statusBar, 1, text);
        std::snprintf(text, sizeof text, "x: %5ld", static_cast<long>(x));
        SetStatusText(d->statusBar, 2, text);
        std::snprintf(text, sizeof text, "y: %5ld", static_cast<long>(y));
        SetStatusText(d->statusBar, 3, text);
    }
    d->lastProgress = p;
}

// Takes and dispatches one message; false at a quit, which is posted again so
// that the caller's own loop ends too.
bool DispatchOne()
{
    win::MSG msg;
    const win::BOOL got = win::GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA waits for a message and returns 0 at a quit, -1 at an error. An error also ends
    // the loops, with exit code 0.
    if (got <= 0) {
        win::PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
        return false;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessageA(&msg);
    return true;
}

void Repaint(DisplayInfo* d)
{
    ProcInfo* info = d->procInfo;
    if (!info || !info->paint)
        return;
    if (win::HDC dc = win::GetDC(d->window)) {
        info->paint(d, dc);
        win::ReleaseDC(d->window, dc);
    }
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void Resized(DisplayInfo* d, int32_t width, int32_t height)
{
    d->clientWidth = width;
    d->clientHeight = height;
    d->scrollLimitX = d->width > width ? d->width - width : 0;
    d->scrollLimitY = d->height > height ? d->height - height : 0;
    // A larger client can shrink the limit below the position: a 1000-pixel picture at scrollX 350
    // in a client grown to 800 has limit 200, so scrollX becomes 200.
    d->scrollX = Clamp(d->scrollX, 0, d->scrollLimitX);
    d->scrollY = Clamp(d->scrollY, 0, d->scrollLimitY);
    win::SetScrollRange(d->window, win::SB_HORZ, 0, d->scrollLimitX, win::FALSE);
    win::SetScrollRange(d->window, win::SB_VERT, 0, d->scrollLimitY, win::FALSE);
    win::SetScrollPos(d->window, win::SB_HORZ, d->scrollX, win::TRUE);
    win::SetScrollPos(d->window, win::SB_VERT, d->scrollY, win::TRUE);
    if (d->progressBar)
        win::MoveWindow(d->progressBar, 0, 0, width, kProgressHeight, win::TRUE);
}

void Scrolled(DisplayInfo* d, int bar, win::WPARAM wParam)
{
    int32_t& position = bar == win::SB_HORZ ? d->scrollX : d->scrollY;
    const int32_t limit = bar == win::SB_HORZ ? d->scrollLimitX : d->scrollLimitY;
    int32_t v = position;
    switch (win::LOWORD(wParam)) {
    case win::SB_LINEUP: v -= kLineStep; break;
    case win::SB_LINEDOWN: v += kLineStep; break;
    case win::SB_PAGEUP: v -= kPageStep; break;
    case win::SB_PAGEDOWN: v += kPageStep; break;
    case win::SB_THUMBPOSITION:
    case win::SB_THUMBTRACK: v = win::HIWORD(wParam); break;
    default: break;
    }
    v = Clamp(v, 0, limit);
    // At either end the clamp gives the old position back, and codes not handled above leave v
    // alone; neither needs a repaint.
    if (v == position)
        return;
    position = v;
    win::SetScrollPos(d->window, bar, v, win::TRUE);
    Repaint(d);
}

} // namespace

int32_t DisplayProgress(DisplayInfo* display, int32_t x, int32_t y)
{
    if (!display)
        return 0;
    if (display->kind == kDisplayColor)
        MakeBars(display);
    // With 800 x 600, pixel (400, 300) gives (400 + 240000) / 480000 * 1000 = 500.8, cut to 500.
    // The bars are updated only when this whole number changes.
    const int32_t p = static_cast<int32_t>((x + static_cast<double>(y) * display->width) * display->progressScale * 1000);
    if (p != display->lastProgress)
        ShowProgress(display, p, x, y);
    // The counter is tested before its increment, so 256 calls return here on values 0 to 255 and
    // the next one pumps.
    if (display->pumpCounter++ < 256)
        return display->closed;
    display->pumpCounter = 0;
    win::MSG msg;
    // Peeking first keeps DispatchOne from blocking on an empty queue. Its false result must end
    // the loop, because the reposted quit would be found again and again.
    while (win::PeekMessageA(&msg, nullptr, 0, 0, win::PM_NOREMOVE) && DispatchOne()) {
    }
    return display->closed;
}

void WaitColorDisplay(DisplayInfo* display)
{
    if (!display)
        return;
    if (display->progressBar)
        win::DestroyWindow(display->progressBar);
    if (display->statusBar)
        win::DestroyWindow(display->statusBar);
    // Cleared so that a later DisplayProgress builds new bars and Resized does not move a
    // destroyed one.
    display->progressBar = display->statusBar = nullptr;
    if (!display->procInfo)
        return;
    model::Beep();
    SetDisplayCursor(display, win::IDC_ARROW);
    while (!display->closed && DispatchOne()) {
    }
}

void SetDisplayCursor(DisplayInfo*, int cursorId)
{
    win::SetCursor(win::LoadCursorA(nullptr, win::MAKEINTRESOURCEA(cursorId)));
}

win::LRESULT DisplayProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    DisplayInfo* d = DisplayOf(hwnd);
    if (!d)
        return win::DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case win::WM_DESTROY: d->closed = 1; return 0;
    // A minimised window reports 0 x 0; the limits then equal the picture size, so the scroll
    // position survives until the window is restored.
    case win::WM_SIZE: Resized(d, win::LOWORD(lParam), win::HIWORD(lParam)); return 0;
    case win::WM_PAINT:
        if (d->procInfo && d->procInfo->paint) {
            win::PAINTSTRUCT ps;
            // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
            // The context is valid only until EndPaint, hence the reset to null.
            d->deviceContext = win::BeginPaint(hwnd, &ps);
            d->procInfo->paint(d, d->deviceContext);
            win::EndPaint(hwnd, &ps);
            d->deviceContext = nullptr;
            return 0;
        }
        break;
    case win::WM_COMMAND:
        if (win::LOWORD(wParam) == 2) {
            d->closed = 1;
            return 0;
        }
        break;
    case win::WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so 0xF063 must still match SC_CLOSE,
        // 0xF060. Returning 0 keeps the default handling from destroying the window while its
        // owner still uses it.
        if ((wParam & 0xFFF0) == win::SC_CLOSE) {
            d->closed = 1;
            return 0;
        }
        break;
    case win::WM_HSCROLL: Scrolled(d, win::SB_HORZ, wParam); return 0;
    case win::WM_VSCROLL: Scrolled(d, win::SB_VERT, wParam); return 0;
    default: break;
    }
    return win::DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace diag
