// Bitmap buttons of the dialogs: a normal and a dimmed copy of the picture in
// memory DCs, drawn over the button by its subclass procedure.
#include <vector>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/Toolkit.h"
#include "platform/CommonControls.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace diag {

namespace {

// Finds the record by way of the parent dialog and the control id, because the window itself holds
// no pointer to it. The result is null when the parent has no dialog.
ImageGadget* ImageOf(win::HWND hwnd)
{
    ProcInfo* info = FindWindowInfo(win::GetParent(hwnd));
    if (!info || !info->diag)
        return nullptr;
    return static_cast<ImageGadget*>(FindControl(info->diag, win::GetDlgCtrlID(hwnd), infoImage));
}

bool Selected(DiagInfo* diag, int32_t id)
{
    // The choice is stored in the group's leader, with the id in its low 16 bits: 0x00020067
    // selects the radio with id 0x67. A toggle is looked for only when the id has no radio.
    if (auto* radio = static_cast<RadioGadget*>(FindControl(diag, id, infoRadio)))
        return radio->leader && (radio->leader->selected & 0xFFFF) == id;
    auto* toggle = static_cast<ToggleGadget*>(FindControl(diag, id, infoToggle));
    return toggle && toggle->state;
}

win::LRESULT ImageButtonProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    ImageGadget* g = ImageOf(hwnd);
    if (!g || !g->previousProc)
        return win::DefWindowProcA(hwnd, message, wParam, lParam);
    // Read before the call, because the button's own procedure may send further messages that
    // change it.
    const int32_t pressed = g->pressed;
    // The original procedure runs first, so that its painting is finished before the picture is
    // drawn over it and its result is at hand for the cases below.
    const win::LRESULT result = win::CallWindowProcA(g->previousProc, hwnd, message, wParam, lParam);
    DiagInfo* diag = FindWindowInfo(win::GetParent(hwnd))->diag;
    switch (message) {
    case win::WM_ENABLE:
    case win::WM_PAINT:
    case win::WM_ERASEBKGND: DrawImageButton(diag, g); return 0;
    case win::WM_GETDLGCODE: {
        // Every key goes to the editor's loop, but Tab still moves the focus.
        const auto* key = reinterpret_cast<const win::MSG*>(lParam);
        const bool tab = key && (key->message == win::WM_KEYDOWN || key->message == win::WM_CHAR) &&
                         key->wParam == win::VK_TAB;  // the key and the character it types
        // For Tab the button's own answer stands. A query without a message has a null pointer and
        // also asks for all keys.
        return tab ? result : win::DLGC_WANTALLKEYS;
    }
    case win::BM_SETSTATE:
        g->pressed = wParam != 0;
        // Redrawn only when the state really changed, so repeated messages with the same state
        // draw nothing.
        if (g->pressed != pressed)
            DrawImageButton(diag, g);
        return result;
    default: return result;
    }
}

// A tool of the dialog's tooltip control at the button's place, its text asked
// of the dialog (TTN_NEEDTEXT). WaitDiag relays the mouse messages to it.
void AddImageButtonTip(DiagInfo* diag, win::HWND control, int32_t id)
{
    // All image buttons of a dialog share one tooltip control, made for the first of them. If it
    // cannot be made, the button works without a tip.
    if (!diag->tooltips)
        diag->tooltips = win::CreateWindowExA(0, win::TOOLTIPS_CLASSA, "", win::TTS_ALWAYSTIP, 0, 0, 0, 0, diag->window,
                                              nullptr, nullptr, nullptr);
    if (!diag->tooltips)
        return;
    win::TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = diag->window;
    tool.uId = static_cast<win::UINT_PTR>(id);
    win::GetWindowRect(control, &tool.rect);
    // A null source window means screen coordinates. The rectangle is converted as two points into
    // the dialog's client area, where the tool is tracked, and it does not follow a button that
    // moves later.
    win::MapWindowPoints(nullptr, diag->window, reinterpret_cast<win::POINT*>(&tool.rect), 2);
    tool.lpszText = win::LPSTR_TEXTCALLBACKA;
    win::SendMessageA(diag->tooltips, win::TTM_ADDTOOL, 0, reinterpret_cast<win::LPARAM>(&tool));
}

} // namespace

void DimBitmap(win::HDC dc, win::HBITMAP bitmap)
{
    win::BITMAP bm{};
    if (!win::GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    // Rows of a 24-bit DIB are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and
    // (15 + 3) & ~3 gives 16.
    const int32_t row = (bm.bmWidth * 3 + 3) & ~3;
    win::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for rows from the top down, which makes the first pixel in memory the
    // top-left one.
    info.bmiHeader.biHeight = -bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    std::vector<uint8_t> pixels(static_cast<size_t>(row) * bm.bmHeight);
    if (!win::GetDIBits(dc, bitmap, 0, static_cast<win::UINT>(bm.bmHeight), pixels.data(), &info, win::DIB_RGB_COLORS))
        return;
    const uint8_t corner[3] = {pixels[0], pixels[1], pixels[2]};
    for (int32_t y = 0; y < bm.bmHeight; ++y)
        for (int32_t x = 0; x < bm.bmWidth; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(y) * row + x * 3];
            // Pixels in the corner's colour count as background and stay exact; halving them as
            // below could shift an odd channel by one.
            if (p[0] == corner[0] && p[1] == corner[1] && p[2] == corner[2])
                continue;
            // Each half is cut before the sum, which therefore fits a byte: 255 and 192 give 127 +
            // 96 = 223, and 255 with 255 gives 254.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>((p[c] >> 1) + (corner[c] >> 1));
        }
    // The bitmap is selected in dc, so drawing there writes the dimmed pixels back into it.
    win::SetDIBitsToDevice(dc, 0, 0, static_cast<win::DWORD>(bm.bmWidth), static_cast<win::DWORD>(bm.bmHeight), 0, 0,
                           0, static_cast<win::UINT>(bm.bmHeight), pixels.data(), &info, win::DIB_RGB_COLORS);
}

ImageGadget* MakeImageButton(DiagInfo* diag, win::HWND control, int32_t id, int32_t bitmapId)
{
    win::HBITMAP picture = win::LoadBitmapA(ToolkitInstance(), win::MAKEINTRESOURCEA(bitmapId));
    win::RECT client;
    win::GetClientRect(control, &client);
    // Leaves 2 pixels on each side for the edge that DrawImageButton draws: a client width of 40
    // gives a picture 36 wide at destX 2.
    const int32_t width = client.right - 4, height = client.bottom - 4;
    // With no picture or no room for one the button gets no image record and stays an ordinary
    // button with its text.
    if (!picture || width <= 0 || height <= 0) {
        if (picture)
            win::DeleteObject(picture);
        return nullptr;
    }
    auto* g = static_cast<ImageGadget*>(AllocControl(diag, id, infoImage));
    if (!g) {
        win::DeleteObject(picture);
        return nullptr;
    }
    g->window = control;
    g->width = width;
    g->height = height;
    g->destX = (client.right - width) / 2;
    g->destY = (client.bottom - height) / 2;
    win::BITMAP bm{};
    win::GetObjectA(picture, sizeof bm, &bm);
    win::HDC windowDC = win::GetDC(control);
    win::HDC source = win::CreateCompatibleDC(windowDC);
    win::HGDIOBJ oldSource = win::SelectObject(source, picture);
    g->normalDC = win::CreateCompatibleDC(windowDC);
    g->dimmedDC = win::CreateCompatibleDC(windowDC);
    g->normalBitmap = win::CreateCompatibleBitmap(windowDC, width, height);
    g->dimmedBitmap = win::CreateCompatibleBitmap(windowDC, width, height);
    // The bitmaps that came with the DCs are kept, because FreeImageButton must select them back
    // before it can delete ours.
    g->previousBitmaps[0] = win::SelectObject(g->normalDC, g->normalBitmap);
    g->previousBitmaps[1] = win::SelectObject(g->dimmedDC, g->dimmedBitmap);
    // The picture is stretched to fill the area, so its proportions follow the button.
    win::StretchBlt(g->normalDC, 0, 0, width, height, source, 0, 0, bm.bmWidth, bm.bmHeight, win::SRCCOPY);
    win::StretchBlt(g->dimmedDC, 0, 0, width, height, source, 0, 0, bm.bmWidth, bm.bmHeight, win::SRCCOPY);
    // Dimming works on the second copy alone, after scaling, so the normal picture keeps its
    // colours.
    DimBitmap(g->dimmedDC, g->dimmedBitmap);
    // The picture is taken out of the DC before either is deleted, since GDI does not delete a
    // bitmap that is still selected. Both scaled copies exist by now, so the original can go.
    win::SelectObject(source, oldSource);
    win::DeleteDC(source);
    win::DeleteObject(picture);
    win::ReleaseDC(control, windowDC);
    AddImageButtonTip(diag, control, id);
    // Blanks the "BMP" text so that the button's own painting does not write it. The caller must
    // have read the text before this.
    win::SetWindowTextA(control, " ");
    // Hooked last, when the DCs and bitmaps that ImageButtonProc draws from are complete.
    g->previousProc = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongA(control, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(ImageButtonProc)));
    win::InvalidateRect(control, nullptr, win::TRUE);
    return g;
}

// Releases what the record holds but not the record itself, which FreeControls gives back to the
// pool afterwards.
void FreeImageButton(ImageGadget* g)
{
    if (g->previousProc && win::IsWindow(g->window))
        win::SetWindowLongA(g->window, win::GWL_WNDPROC, reinterpret_cast<win::LONG_PTR>(g->previousProc));
    // Selecting the old bitmaps back frees ours for deletion, so this has to come before the
    // DeleteObject calls.
    win::SelectObject(g->normalDC, g->previousBitmaps[0]);
    win::SelectObject(g->dimmedDC, g->previousBitmaps[1]);
    win::DeleteObject(g->normalBitmap);
    win::DeleteObject(g->dimmedBitmap);
    win::DeleteDC(g->normalDC);
    win::DeleteDC(g->dimmedDC);
}

// The picture is merged with the DC's brush: white leaves it as it is, the
// button face tints a selected button. Around it the border is sunken while
// the button is on (selected) or held down, raised otherwise.
void DrawImageButton(DiagInfo* diag, ImageGadget* g)
{
    // A null gadget is accepted because RepaintImageButton passes on whatever its lookup found.
    if (!g || !win::IsWindow(g->window))
        return;
    win::HDC dc = win::GetDC(g->window);
    const bool selected = Selected(diag, g->id);
    win::RECT border;
    win::GetClientRect(g->window, &border);
    win::DrawEdge(dc, &border, selected || g->pressed ? win::EDGE_SUNKEN : win::EDGE_RAISED, win::BF_RECT);
    win::SetBkColor(dc, win::GetSysColor(win::COLOR_BTNFACE));
    win::SetBkMode(dc, win::OPAQUE);
    win::SetTextColor(dc, win::GetSysColor(!win::IsWindowEnabled(g->window) ? win::COLOR_GRAYTEXT
                                           : selected                       ? win::COLOR_ACTIVECAPTION
                                                                            : win::COLOR_BTNTEXT));
    win::HBRUSH tint = win::CreateSolidBrush(selected ? win::GetSysColor(win::COLOR_BTNFACE) : win::RGB(255, 255, 255));
    win::HGDIOBJ old = win::SelectObject(dc, tint);
    // MERGECOPY combines picture and brush with AND: a channel of 200 stays 200 under white, while
    // 255 under a face channel of 192 becomes 192. The record's disabled flag picks the dimmed
    // copy, not the window's enabled state.
    win::BitBlt(dc, g->destX, g->destY, g->width, g->height, g->disabled ? g->dimmedDC : g->normalDC, 0, 0, win::MERGECOPY);
    // The brush must leave the DC before it is deleted.
    win::SelectObject(dc, old);
    win::DeleteObject(tint);
    win::ReleaseDC(g->window, dc);
}

void RepaintImageButton(DiagInfo* diag, int32_t id)
{
    DrawImageButton(diag, static_cast<ImageGadget*>(FindControl(diag, id, infoImage)));
}

} // namespace diag
