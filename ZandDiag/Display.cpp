// Opening and closing the display windows, and the pixel buffer with its
// memory bitmap and palette.
#include "ZandDiag/Display.h"

#include <cstdlib>
#include <cstring>

#include "ZandDiag/DisplayModes.h"
#include "ZandDiag/WindowInfo.h"
#include "model/Log.h"
#include "model/Pool.h"
#include "platform/Gdi.h"
#include "platform/Window.h"
#include "platform/kernel/Module.h"

namespace diag {

namespace {

// Creates the program's windows and tears them down again, keeping a DisplayInfo from one pool as
// the record of each. A hidden or plain window needs only that record. A colour display also gets
// a ProcInfo, through which window messages find the record, and a pixel buffer with a memory
// bitmap. Closing must go through the function that matches the opening one, since they differ in
// the count, the list and the buffer.
model::Pool displayPool;
model::ListHead colorDisplays{0, {}, {}};
int32_t displayCount = 0;  // open colour and plain displays
int showCommand = win::SW_SHOW;

DisplayInfo* FromLink(model::Node* link)
{
    // The list links nodes that lie inside the records, so stepping back by the node's offset
    // gives the record.
    return reinterpret_cast<DisplayInfo*>(reinterpret_cast<char*>(link) - offsetof(DisplayInfo, displayLink));
}

void FillRecord(DisplayInfo* d, int32_t width, int32_t height, int32_t kind, const char* title)
{
    // Zero selects the screen size for that side alone: 0 x 300 on a 1920 x 1080 screen becomes
    // 1920 x 300.
    d->width = width ? width : win::GetSystemMetrics(win::SM_CXSCREEN);
    d->height = height ? height : win::GetSystemMetrics(win::SM_CYSCREEN);
    d->kind = kind;
    // Progress at a pixel of the picture is not negative, so the first value, even 0, counts as a
    // change and is shown.
    d->lastProgress = -1;
    // strncpy writes no terminator when the title fills the space, hence the explicit one below; a
    // 200-character title keeps its first 127.
    std::strncpy(d->title, title, sizeof d->title - 1);
    d->title[sizeof d->title - 1] = '\0';
}

// The hidden overlapped window of HDisplay and NDisplay.
DisplayInfo* OpenHiddenDisplay(int32_t width, int32_t height, const char* title, int32_t kind, const char* error)
{
    model::OpenLib();
    DisplayInfo info{};
    FillRecord(&info, width, height, kind, title ? title : "Zandrova Application Window");
    info.window = win::CreateWindowExA(0, kDisplayClassName, info.title, win::WS_OVERLAPPEDWINDOW, win::CW_USEDEFAULT,
                                       win::CW_USEDEFAULT, info.width, info.height, nullptr, nullptr, nullptr, nullptr);
    if (!info.window) {
        model::PrintOut(error, static_cast<int>(win::GetLastError()));
        return nullptr;
    }
    auto* d = static_cast<DisplayInfo*>(model::MemAlloc(&displayPool, sizeof(DisplayInfo)));
    if (!d) {
        win::DestroyWindow(info.window);
        return nullptr;
    }
    *d = info;
    return d;
}

// True tells the closing function to return at once: the message is printed and CloseLib has been
// called here in its place.
bool NullDisplay(DisplayInfo* display)
{
    if (display)
        return false;
    model::PrintOut("FATAL ERROR: null pointer to nil display info!\n");
    model::CloseLib();
    return true;
}

void ShowCursorId(int id) { win::SetCursor(win::LoadCursorA(nullptr, win::MAKEINTRESOURCEA(id))); }

} // namespace

int RegisterDisplayClass(win::HINSTANCE instance)
{
    win::WNDCLASSA wc{};
    // An existing class counts as success, so repeated calls work; a second RegisterClassA under
    // the same name would fail.
    if (win::GetClassInfoA(instance, kDisplayClassName, &wc))
        return 1;
    wc.style = win::CS_HREDRAW | win::CS_VREDRAW;
    wc.lpfnWndProc = DisplayProc;
    wc.hInstance = instance;
    wc.hIcon = win::LoadIconA(instance, win::MAKEINTRESOURCEA(99));
    wc.hCursor = win::LoadCursorA(nullptr, win::MAKEINTRESOURCEA(win::IDC_ARROW));
    wc.hbrBackground = static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH));
    wc.lpszClassName = kDisplayClassName;
    return win::RegisterClassA(&wc) != 0;
}

void SetDisplayShowCommand(int command) { showCommand = command; }

DisplayInfo* HDisplay(int32_t width, int32_t height, const char* title)
{
    return OpenHiddenDisplay(width, height, title, kDisplayApplication, "HDisplay ERROR: %5d\n");
}

void CloseHDisplay(DisplayInfo* display)
{
    if (NullDisplay(display))
        return;
    win::DestroyWindow(display->window);
    model::MemFree(&displayPool, display);
    model::CloseLib();
}

DisplayInfo* NDisplay(int32_t width, int32_t height, const char* title)
{
    DisplayInfo* d = OpenHiddenDisplay(width, height, title, kDisplayPlain, "NDisplay ERROR: %5d\n");
    // Only a success counts, matching CloseNDisplay, which returns before its decrement when given
    // null.
    if (d)
        ++displayCount;
    return d;
}

void CloseNDisplay(DisplayInfo* display)
{
    if (NullDisplay(display))
        return;
    --displayCount;
    win::DestroyWindow(display->window);
    model::MemFree(&displayPool, display);
    model::CloseLib();
}

DisplayInfo* ColorDisplay(int32_t width, int32_t height, const char* title)
{
    model::OpenLib();
    DisplayInfo info{};
    FillRecord(&info, width, height, kDisplayColor, title ? title : "Zandrova Color Display");
    const int screenWidth = win::GetSystemMetrics(win::SM_CXSCREEN);
    const int screenHeight = win::GetSystemMetrics(win::SM_CYSCREEN);
    win::DWORD style = win::WS_CLIPCHILDREN | win::WS_CAPTION | win::WS_SYSMENU;
    if (displayCount > 0)
        style |= win::WS_MINIMIZEBOX;
    // One side reaching the screen size is enough: on a 1920 x 1080 screen a 1920 x 400 picture
    // gets the maximised, scrollable style.
    const bool large = info.width >= screenWidth || info.height >= screenHeight;
    if (large)
        style |= win::WS_MAXIMIZE | win::WS_HSCROLL | win::WS_VSCROLL | win::WS_THICKFRAME | win::WS_MAXIMIZEBOX;
    // The window is sized so that its client area holds the picture.
    win::RECT frame{0, 0, info.width, info.height};
    // The rectangle grows outwards from the client area, so the outer size is the difference of
    // its edges. With 3-pixel borders a 640-pixel width becomes -3 to 643, which is 646.
    win::AdjustWindowRectEx(&frame, style, win::FALSE, 0);
    info.window = win::CreateWindowExA(0, kDisplayClassName, info.title, style, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                                       frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr,
                                       nullptr);
    if (!info.window) {
        model::PrintOut("Fatal ERROR: Unable to open TrueColor display\n");
        return nullptr;
    }
    win::ShowWindow(info.window, showCommand);
    win::RECT client;
    // Measured after showing, because the system may grant another client size than requested. No
    // ProcInfo exists yet through which DisplayProc could record it.
    win::GetClientRect(info.window, &client);
    info.clientWidth = client.right;
    info.clientHeight = client.bottom;
    if (large) {
        info.scrollLimitX = info.width > info.clientWidth ? info.width - info.clientWidth : 0;
        info.scrollLimitY = info.height > info.clientHeight ? info.height - info.clientHeight : 0;
        win::SetScrollRange(info.window, win::SB_HORZ, 0, info.scrollLimitX, win::FALSE);
        win::SetScrollRange(info.window, win::SB_VERT, 0, info.scrollLimitY, win::FALSE);
        win::SetScrollPos(info.window, win::SB_HORZ, 0, win::TRUE);
        win::SetScrollPos(info.window, win::SB_VERT, 0, win::TRUE);
    }
    auto* d = static_cast<DisplayInfo*>(model::MemAlloc(&displayPool, sizeof(DisplayInfo)));
    // Skipped when the record could not be allocated, so the one test below covers both failures.
    ProcInfo* proc = d ? NewWindowInfo(info.window) : nullptr;
    if (!proc) {
        model::PrintOut("Zandrova FATAL ERROR:\n");
        model::PrintOut("no memory for color display info!!!\n");
        model::MemFree(&displayPool, d);
        win::DestroyWindow(info.window);
        model::CloseLib();
        return nullptr;
    }
    *d = info;
    // Has to follow the copy, which would otherwise overwrite it with the null still in info.
    d->procInfo = proc;
    proc->display = d;
    if (!AllocDisplayBuffer(d, d->width, d->height)) {
        FreeWindowInfo(proc);
        win::DestroyWindow(d->window);
        model::MemFree(&displayPool, d);
        model::CloseLib();
        return nullptr;
    }
    ++displayCount;
    ShowCursorId(win::IDC_WAIT);
    // Linked last, so no failure path has to unlink a display. Adding at the tail keeps the list
    // in opening order.
    model::ListAddTail(&colorDisplays, &d->displayLink);
    return d;
}

void CloseColorDisplay(DisplayInfo* display)
{
    if (NullDisplay(display))
        return;
    model::ListRemove(&colorDisplays, &display->displayLink);
    FreeWindowInfo(display->procInfo);
    // Cleared so that FreeDisplayBuffer below does not touch the ProcInfo just freed.
    display->procInfo = nullptr;
    --displayCount;
    // Must precede DestroyWindow, as it may need the window's device context to put the old
    // palette back.
    FreeDisplayBuffer(display);
    win::DestroyWindow(display->window);
    model::MemFree(&displayPool, display);
    ShowCursorId(win::IDC_ARROW);
    model::CloseLib();
}

int AllocDisplayBuffer(DisplayInfo* display, int32_t width, int32_t height)
{
    // Both limits apply: 16384 x 4096 is exactly 2^26 pixels and passes, while 16384 x 4097 has
    // valid sides but is refused.
    if (!display || !display->procInfo || width <= 0 || height <= 0 || width > kMaxDisplaySide ||
        height > kMaxDisplaySide || int64_t{width} * height > kMaxDisplayPixels)
        return 0;
    auto* pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * height, sizeof(uint32_t)));
    if (!pixels)
        return 0;
    DisplayDibHeader& h = display->dibHeader;
    h = DisplayDibHeader{};
    h.size = sizeof(win::BITMAPINFOHEADER);
    h.width = width;
    // The sign makes GDI read the rows top-down, the order in which pixels stores them.
    h.height = -height;
    h.planes = 1;
    h.bitCount = 32;
    h.compression = win::BI_BITFIELDS;
    h.xPixelsPerMetre = 1;
    h.yPixelsPerMetre = 1;
    h.masks[0] = 0xFF0000;
    h.masks[1] = 0xFF00;
    h.masks[2] = 0xFF;

    win::HDC windowDC = win::GetDC(display->window);
    win::HDC memoryDC = windowDC ? win::CreateCompatibleDC(windowDC) : nullptr;
    // Made from the window's context because a fresh memory context holds a monochrome bitmap, and
    // so would yield another. Each step gives null if the one before failed, so testing bitmap
    // covers all three.
    win::HBITMAP bitmap = memoryDC ? win::CreateCompatibleBitmap(windowDC, width, height) : nullptr;
    if (!bitmap) {
        if (memoryDC)
            win::DeleteDC(memoryDC);
        if (windowDC)
            win::ReleaseDC(display->window, windowDC);
        std::free(pixels);
        return 0;
    }
    ReadDisplayModes(windowDC);
    if (win::HPALETTE palette = Modes().palette) {
        display->previousPalettes[0] = win::SelectPalette(memoryDC, palette, win::FALSE);
        win::RealizePalette(memoryDC);
        display->previousPalettes[1] = win::SelectPalette(windowDC, palette, win::FALSE);
        win::RealizePalette(windowDC);
    }
    // The old bitmap is kept because FreeDisplayBuffer must select it back before deleting this
    // one.
    display->previousBitmap = win::SelectObject(memoryDC, bitmap);
    // A new bitmap has undefined contents; black agrees with the zeroed pixels.
    win::PatBlt(memoryDC, 0, 0, width, height, win::BLACKNESS);
    const int caps = win::GetDeviceCaps(windowDC, win::RASTERCAPS);
    display->dibCapable = (caps & win::RC_DI_BITMAP) && (caps & win::RC_DIBTODEV);
    win::ReleaseDC(display->window, windowDC);

    // These fields change only once nothing can fail any more. A display that still has a buffer
    // must go through FreeDisplayBuffer first, or its old memory and handles are lost.
    display->width = width;
    display->height = height;
    display->pixels = pixels;
    display->outputLine = pixels;
    display->outputColumn = 0;
    display->outputRow = 0;
    display->memoryDC = memoryDC;
    display->bitmap = bitmap;
    display->lastProgress = -1;
    display->procInfo->paint = PaintDisplay;
    display->procInfo->display = display;
    return 1;
}

void FreeDisplayBuffer(DisplayInfo* display)
{
    // The pixels pointer doubles as the mark of a live buffer, so a second call does nothing.
    if (!display || !display->pixels)
        return;
    if (Modes().palette) {
        win::SelectPalette(display->memoryDC, display->previousPalettes[0], win::FALSE);
        if (win::HDC windowDC = win::GetDC(display->window)) {
            win::SelectPalette(windowDC, display->previousPalettes[1], win::FALSE);
            win::RealizePalette(windowDC);
            win::ReleaseDC(display->window, windowDC);
        }
        display->previousPalettes[0] = display->previousPalettes[1] = nullptr;
    }
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // first.
    win::SelectObject(display->memoryDC, display->previousBitmap);
    win::DeleteObject(display->bitmap);
    win::DeleteDC(display->memoryDC);
    std::free(display->pixels);
    display->memoryDC = nullptr;
    display->bitmap = nullptr;
    display->previousBitmap = nullptr;
    display->pixels = nullptr;
    display->outputLine = nullptr;
    // PaintDisplay must not run once the pixels are freed. A different callback is left in place.
    if (display->procInfo && display->procInfo->paint == PaintDisplay)
        display->procInfo->paint = nullptr;
}

DisplayInfo* FirstColorDisplay()
{
    model::Node* first = colorDisplays.first.get();
    // Null is tested before the conversion, since subtracting the offset from it would not give
    // null.
    return first ? FromLink(first) : nullptr;
}

int32_t OpenDisplayCount() { return displayCount; }

} // namespace diag
