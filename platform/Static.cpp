// The "Static" class: labels, rectangles and frames, icons and bitmaps.
#include <cstdlib>

#include "platform/ControlKit.h"
#include "platform/Controls.h"
#include "platform/Gdi.h"
#include "platform/Resources.h"
#include "platform/SystemClasses.h"

namespace platform {
namespace {

using namespace win;

// The font and icon handles are only kept, never deleted here. The bitmap is deleted by the
// control only while ownBitmap is set.
struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    bool ownBitmap = false;  // loaded from the template text
};


// Icon and bitmap statics name their picture in the text: "#99" or "99", or a name.
const char* PictureName(const std::string& text)
{
    // A lone "#" is not stripped, so it counts as a name.
    const char* p = text.c_str() + (text.size() > 1 && text[0] == '#' ? 1 : 0);
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // The number must use up the whole text and fit 16 bits. "#99" and "99" become resource 99,
    // while "12abc", "0" and "70000" are taken as names.
    if (*p && !*end && v > 0 && v <= 0xFFFF)
        return MAKEINTRESOURCEA(static_cast<int>(v));
    // The pointer refers into text, so the caller must keep that string alive while using it. An
    // empty text gives null and nothing is loaded.
    return text.empty() ? nullptr : text.c_str();
}

// Copies the icon pixel by pixel. The data is three bytes per pixel in red, green, blue order with
// no row padding: in an icon 32 wide, row 2, column 5 starts at byte 3 * (2 * 32 + 5) = 207.
void DrawIcon(HDC dc, int x, int y, HICON icon)
{
    const ResImage* img = IconImage(icon);
    if (!img)
        return;
    for (int r = 0; r < img->height; ++r)
        for (int c = 0; c < img->width; ++c) {
            const uint8_t* p = img->rgb + 3 * (static_cast<size_t>(r) * img->width + c);
            SetPixelV(dc, x + c, y + r, RGB(p[0], p[1], p[2]));
        }
}

// Draws the optional sunken edge first, then picks by type. Rectangles, frames and etched lines
// return from the switch; the other types share the button-face background and continue below it.
void Paint(HWND hwnd, StaticState* s, HDC dc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    DWORD type = style & SS_TYPEMASK;
    if (style & SS_SUNKEN) {
        RECT inner = DrawControlEdge(dc, rc, Edge::Sunken);
        // The area inside the edge is grown by one pixel on each side, so later fills cover the
        // inner ring of the two-pixel edge and a single sunken line remains: {0, 0, 100, 20}
        // becomes {1, 1, 99, 19}.
        rc = {inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1};
    }
    switch (type) {
    case SS_BLACKRECT: FillSysColor(dc, rc, COLOR_3DDKSHADOW); return;
    case SS_GRAYRECT: FillSysColor(dc, rc, COLOR_3DSHADOW); return;
    case SS_WHITERECT: FillSysColor(dc, rc, COLOR_3DHILIGHT); return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
        int colour = type == SS_BLACKFRAME ? COLOR_3DDKSHADOW : type == SS_GRAYFRAME ? COLOR_3DSHADOW : COLOR_3DHILIGHT;
        FillSysColor(dc, rc, COLOR_BTNFACE);
        // System colour brushes belong to the system, so this one is not deleted.
        FrameRect(dc, &rc, GetSysColorBrush(colour));
        return;
    }
    case SS_ETCHEDHORZ:
        // A dark line with a light one right beside it reads as a groove; SS_ETCHEDVERT does the
        // same with columns.
        FillSysColor(dc, {rc.left, rc.top, rc.right, rc.top + 1}, COLOR_3DSHADOW);
        FillSysColor(dc, {rc.left, rc.top + 1, rc.right, rc.top + 2}, COLOR_3DHILIGHT);
        return;
    case SS_ETCHEDVERT:
        FillSysColor(dc, {rc.left, rc.top, rc.left + 1, rc.bottom}, COLOR_3DSHADOW);
        FillSysColor(dc, {rc.left + 1, rc.top, rc.left + 2, rc.bottom}, COLOR_3DHILIGHT);
        return;
    case SS_ETCHEDFRAME:
        FillSysColor(dc, rc, COLOR_BTNFACE);
        DrawControlEdge(dc, rc, Edge::Etched);
        return;
    default: break;
    }
    FillSysColor(dc, rc, COLOR_BTNFACE);
    if (type == SS_ICON) {
        if (const ResImage* img = IconImage(s->icon)) {
            bool center = style & SS_CENTERIMAGE;
            // Centring splits the spare room evenly: a 32-pixel icon in a width of 100 starts at
            // (100 - 32) / 2 = 34.
            DrawIcon(dc, center ? (rc.right - img->width) / 2 : rc.left, center ? (rc.bottom - img->height) / 2 : rc.top,
                     s->icon);
        }
        return;
    }
    if (type == SS_BITMAP) {
        BITMAP bm{};
        // GetObjectA supplies the size and returns 0 for a handle it cannot describe, in which
        // case only the background shows.
        if (s->bitmap && GetObjectA(reinterpret_cast<HGDIOBJ>(s->bitmap), sizeof bm, &bm)) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(s->bitmap));
            BitBlt(dc, rc.left, rc.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            // The bitmap is deselected before the DC goes, since GDI does not delete a bitmap that
            // is still selected and the control may delete this one later.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
        return;
    }
    if (type == SS_OWNERDRAW)
        return;
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(s->font)));
    // Types without a case of their own are drawn left-aligned. Only the three plain label types
    // wrap; the others stay on one line.
    unsigned flags = type == SS_CENTER ? kLabelCenter : type == SS_RIGHT ? kLabelRight : kLabelLeft;
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
        flags |= kLabelWrap;
    if (style & SS_CENTERIMAGE)
        flags |= kLabelVCenter;
    if (style & SS_NOPREFIX)
        flags |= kLabelNoPrefix;
    if (!IsWindowEnabled(hwnd))
        flags |= kLabelDisabled;
    DrawLabel(dc, rc, WindowText(hwnd), flags, GetSysColor(COLOR_BTNTEXT));
}

// Lets go of the bitmap, deleting it only if the control loaded it. Both fields are reset, so a
// second call does nothing.
void ReleaseBitmap(StaticState* s)
{
    if (s->ownBitmap && s->bitmap)
        DeleteObject(reinterpret_cast<HGDIOBJ>(s->bitmap));
    s->bitmap = nullptr;
    s->ownBitmap = false;
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    StaticState* s = ControlState<StaticState>(hwnd);
    if (!s && message != WM_NCCREATE)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        s = NewControlState<StaticState>(hwnd);
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        std::string text = cs->lpszName ? cs->lpszName : "";
        // The type comes from the creation data. The picture is loaded once, here, so a later
        // WM_SETTEXT changes the text but not the picture.
        DWORD type = static_cast<DWORD>(cs->style) & SS_TYPEMASK;
        if (type == SS_ICON) {
            if (const char* name = PictureName(text))
                s->icon = LoadIconA(cs->hInstance, name);
        } else if (type == SS_BITMAP) {
            if (const char* name = PictureName(text)) {
                s->bitmap = LoadBitmapA(cs->hInstance, name);
                // Marks the bitmap as the control's own, to be deleted when it is replaced or the
                // window goes.
                s->ownBitmap = s->bitmap != nullptr;
            }
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_NCDESTROY:
        // Has to come before the state is freed, because it reads the bitmap and its ownership
        // from there.
        ReleaseBitmap(s);
        FreeControlState<StaticState>(hwnd);
        return 0;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // lParam says whether to redraw at once.
        if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
    case WM_ENABLE: {
        // Default handling runs first, so the new text or enabled state is in place before the
        // repaint is requested.
        LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return message == WM_SETTEXT ? r : 0;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        // Clicks reach the parent only with SS_NOTIFY; the code 0 is STN_CLICKED.
        if (GetWindowLongA(hwnd, GWL_STYLE) & SS_NOTIFY)
            NotifyParent(hwnd, 0);
        return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
        // STM_SETICON carries the handle in wParam; STM_SETIMAGE has the image type there and the
        // handle in lParam.
        bool icon = message == STM_SETICON || wParam == IMAGE_ICON;
        LRESULT old = icon ? reinterpret_cast<LRESULT>(s->icon) : reinterpret_cast<LRESULT>(s->bitmap);
        if (icon) {
            s->icon = reinterpret_cast<HICON>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        } else {
            // A bitmap the control loaded is deleted on the next line, so its handle must not be
            // returned. One that came from a caller is handed back undeleted.
            if (s->ownBitmap) old = 0;
            ReleaseBitmap(s);
            // ReleaseBitmap has cleared ownBitmap, so the new bitmap still belongs to the caller
            // and the control will not delete it.
            s->bitmap = reinterpret_cast<HBITMAP>(lParam);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->icon);
    case STM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->icon) : reinterpret_cast<LRESULT>(s->bitmap);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace

WNDCLASSA StaticClass()
{
    return ControlClass("Static", StaticProc);
}

} // namespace platform
