// The toolbar built from a dialog's toolbar icons, with its image strip of
// normal and disabled looks, and the status bar that takes over its fill texts.
#include <cstring>
#include <vector>

#include "ZandDiag/Gadgets.h"
#include "ZandDiag/Toolkit.h"
#include "platform/Gdi.h"
#include "platform/Window.h"

namespace diag {

namespace {

// Replaces a dialog's toolbar icons and fill texts with a real toolbar and status bar.
// BuildToolbar collects the icon gadgets, lets ToolbarLayout derive buttons, gaps and rows from
// their template positions, and has AddImages paint the icons into one strip. BuildStatusBar then
// measures how far down the controls reach, puts the bar below them and turns each fill text into
// a part of it. The handles and arrays they make are stored in the DiagInfo and released when the
// dialog closes.
struct BottomScan {
    win::HWND dialog;
    int32_t bottom;
};

win::BOOL LowestControl(win::HWND control, win::LPARAM lParam)
{
    auto* scan = reinterpret_cast<BottomScan*>(lParam);
    char cls[16];
    win::GetClassNameA(control, cls, sizeof cls);
    // The enumeration also reaches children of controls, so only direct children of the dialog
    // count. A toolbar already built is one of them. Fill texts are left out because the bar is
    // meant to take their place.
    if (win::GetParent(control) != scan->dialog || std::strcmp(cls, "filltext") == 0)
        return win::TRUE;
    win::RECT r;
    win::GetWindowRect(control, &r);
    // The bottom of a window rectangle is exclusive, so this is the first row below the control.
    win::POINT corner{r.right, r.bottom};
    win::ScreenToClient(scan->dialog, &corner);
    if (corner.y > scan->bottom)
        scan->bottom = corner.y;
    return win::TRUE;
}

// The cast is unchecked: kind has to be the one that belongs to Gadget. The pointers stay owned by
// the list and keep its order.
template <typename Gadget>
std::vector<Gadget*> GadgetsOf(DiagInfo* diag, int32_t kind)
{
    std::vector<Gadget*> out;
    for (model::Node* n = diag->procInfo->gadgets.first.get(); n; n = n->next.get())
        if (n->kind == kind)
            out.push_back(static_cast<Gadget*>(reinterpret_cast<ControlInfo*>(n)));
    return out;
}

win::BYTE ButtonStyle(int32_t style)
{
    // Styles 2 and 3 become buttons of which one in a group is down, 4 a button that toggles by
    // itself.
    switch (style) {
    case 2:
    case 3: return win::TBSTYLE_CHECKGROUP;
    case 4: return win::TBSTYLE_CHECK;
    default: return win::TBSTYLE_BUTTON;
    }
}

// Rows of a 24-bit top-down image are padded to 4 bytes.
int32_t RowBytes(int32_t width) { return (width * 3 + 3) & ~3; }

win::BITMAPINFO Header24(int32_t width, int32_t height)
{
    win::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height means the first row in memory is the top one, which the pixel offsets in
    // DrawIconCells rely on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = win::BI_RGB;
    return info;
}

// Icon i scaled by nearest neighbour into cell i of the left half of the strip
// and, with its background (the top-left colour) white, into cell i of the
// right half.
void DrawIconCells(win::HDC dc, win::HBITMAP bitmap, int32_t i, int32_t count, int32_t cellW, int32_t cellH,
                   std::vector<uint8_t>& strip)
{
    win::BITMAP bm{};
    // An icon without a usable bitmap leaves its two cells as AddImages filled them, with zeros,
    // which is black.
    if (!bitmap || !win::GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    win::BITMAPINFO info = Header24(bm.bmWidth, bm.bmHeight);
    std::vector<uint8_t> pixels(static_cast<size_t>(RowBytes(bm.bmWidth)) * bm.bmHeight);
    // Whatever the bitmap's depth, this delivers 24-bit pixels, so the copying below can work in
    // steps of 3 bytes.
    if (!win::GetDIBits(dc, bitmap, 0, static_cast<win::UINT>(bm.bmHeight), pixels.data(), &info, win::DIB_RGB_COLORS))
        return;
    const int32_t stripRow = RowBytes(2 * count * cellW);
    for (int32_t y = 0; y < cellH; ++y) {
        // With a bitmap 16 high and a cell 25 high, row 24 reads source row 24 * 16 / 25 = 15. As
        // y stays below cellH, the result stays inside the bitmap.
        const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * bm.bmHeight / cellH);
        for (int32_t x = 0; x < cellW; ++x) {
            const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * bm.bmWidth / cellW);
            const uint8_t* p = &pixels[static_cast<size_t>(sy) * RowBytes(bm.bmWidth) + sx * 3];
            uint8_t* normal = &strip[static_cast<size_t>(y) * stripRow + (i * cellW + x) * 3];
            // With 5 icons and cells 23 wide, icon 2 has its normal look from pixel 46 and its
            // dimmed look from pixel (5 + 2) * 23 = 161. A strip row is then 230 pixels, or 690
            // bytes padded to 692.
            uint8_t* dimmed = &strip[static_cast<size_t>(y) * stripRow + ((count + i) * cellW + x) * 3];
            std::memcpy(normal, p, 3);
            if (std::memcmp(p, pixels.data(), 3) == 0)
                std::memset(dimmed, 0xFF, 3);
            else
                std::memcpy(dimmed, p, 3);
        }
    }
}

void AddImages(DiagInfo* diag, const std::vector<TbIconGadget*>& icons, int32_t cellW, int32_t cellH)
{
    const int32_t count = static_cast<int32_t>(icons.size());
    std::vector<uint8_t> strip;
    strip.resize(static_cast<size_t>(RowBytes(2 * count * cellW)) * cellH, 0);
    win::HDC dc = win::GetDC(diag->window);
    for (int32_t i = 0; i < count; ++i)
        DrawIconCells(dc, icons[i]->bitmap, i, count, cellW, cellH, strip);
    win::BITMAPINFO info = Header24(2 * count * cellW, cellH);
    // The pixels are copied into the bitmap, so strip may go at the end of the function. The
    // toolbar keeps using the bitmap, which CloseDiag deletes after it.
    diag->toolbarBitmap = win::CreateDIBitmap(dc, &info.bmiHeader, win::CBM_INIT, strip.data(), &info, win::DIB_RGB_COLORS);
    win::ReleaseDC(diag->window, dc);
    if (diag->toolbarBitmap) {
        win::TBADDBITMAP add{nullptr, reinterpret_cast<uintptr_t>(diag->toolbarBitmap)};
        // Images 0 to count - 1 are the normal looks and the next count the disabled ones, so icon
        // i has its disabled look at count + i.
        win::SendMessageA(diag->toolbar, win::TB_ADDBITMAP, static_cast<win::WPARAM>(2 * count),
                          reinterpret_cast<win::LPARAM>(&add));
        return;
    }
    // Without a strip each icon is one image, and there are no disabled looks.
    for (TbIconGadget* icon : icons) {
        win::TBADDBITMAP add{nullptr, reinterpret_cast<uintptr_t>(icon->bitmap)};
        win::SendMessageA(diag->toolbar, win::TB_ADDBITMAP, 1, reinterpret_cast<win::LPARAM>(&add));
    }
}

} // namespace

// Each icon adds a button and at most one separator, so out needs room for 2 * count entries. With
// a cell of 30 and lefts 10, 40, 90, 10, separators come before the first, third and fourth icons,
// and the third also gets the wrap flag: 7 entries.
int32_t ToolbarLayout(TbIconGadget* const* icons, int32_t count, int32_t cell, win::TBBUTTON* out)
{
    int32_t n = 0;
    for (int32_t c = 0; c < count; ++c) {
        TbIconGadget* icon = icons[c];
        const int32_t previousLeft = c > 0 ? icons[c - 1]->left : 0;
        const int32_t gap = icon->left - previousLeft;
        if (c == 0 || gap > cell || gap < -cell) {
            // A jump back to the left starts a new row, and the toolbar wants the wrap flag on the
            // last button of the old one.
            if (c > 0 && icon->left < previousLeft)
                out[n - 1].fsState |= win::TBSTATE_WRAP;
            out[n++] = win::TBBUTTON{0, 0, win::TBSTATE_ENABLED, win::TBSTYLE_SEP, {}, 0, 0};
        }
        // The index must match the order in which AddImages adds the icons. The button carries the
        // icon's id, so a click arrives as that command.
        icon->imageIndex = c;
        out[n++] = win::TBBUTTON{c, icon->id, win::TBSTATE_ENABLED, ButtonStyle(icon->buttonStyle), {}, 0, 0};
    }
    return n;
}

int BuildToolbar(DiagInfo* diag)
{
    // The early return also matters for icons[0] below, which needs at least one icon.
    if (!diag->toolbarIconCount)
        return 0;
    const int32_t cell = ToolbarCellSize() ? ToolbarCellSize() : 30;
    std::vector<TbIconGadget*> icons = GadgetsOf<TbIconGadget>(diag, infoTbIcon);
    const int32_t count = static_cast<int32_t>(icons.size());
    auto* entries = static_cast<win::TBBUTTON*>(model::MemAlloc(GadgetPool(), static_cast<uint32_t>(2 * count * sizeof(win::TBBUTTON))));
    if (!entries)
        return 0;
    const int32_t n = ToolbarLayout(icons.data(), count, cell, entries);
    // The template gives screen positions; the toolbar lies in the client area.
    win::POINT at{icons[0]->left, icons[0]->top};
    win::ScreenToClient(diag->window, &at);
    diag->toolbar = win::CreateWindowExA(win::WS_EX_TRANSPARENT, win::TOOLBARCLASSNAMEA, "",
                                         win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::WS_CLIPSIBLINGS |
                                             win::TBSTYLE_TOOLTIPS,
                                         at.x, at.y, 0, 0, diag->window, nullptr, nullptr, nullptr);
    // On failure the entries are freed here; on success the DiagInfo owns them until CloseDiag.
    if (!diag->toolbar) {
        model::MemFree(GadgetPool(), entries);
        return 0;
    }
    diag->toolbarButtons = entries;
    // The image is smaller than the cell: 30 gives 23 by 25.
    const int32_t cellW = cell - 7, cellH = cell - 5;
    win::SetWindowPos(diag->toolbar, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    // The structure size has to be sent before any button is added, and the bitmap size before the
    // images.
    win::SendMessageA(diag->toolbar, win::TB_BUTTONSTRUCTSIZE, sizeof(win::TBBUTTON), 0);
    win::SendMessageA(diag->toolbar, win::TB_SETBUTTONSIZE, 0, win::MAKELPARAM(cellW, cellH));
    win::SendMessageA(diag->toolbar, win::TB_ADDBUTTONS, static_cast<win::WPARAM>(n), reinterpret_cast<win::LPARAM>(entries));
    win::SendMessageA(diag->toolbar, win::TB_SETBITMAPSIZE, 0, win::MAKELPARAM(cellW, cellH));
    AddImages(diag, icons, cellW, cellH);
    // The toolbar was created with no size; this gives it one from its buttons and rows.
    win::SendMessageA(diag->toolbar, win::TB_AUTOSIZE, 0, 0);
    return 1;
}

void BuildStatusBar(DiagInfo* diag)
{
    BottomScan scan{diag->window, 0};
    win::EnumChildWindows(diag->window, LowestControl, reinterpret_cast<win::LPARAM>(&scan));
    // Stored before the early returns, so a dialog without a status bar also knows where its free
    // area starts.
    diag->controlsBottom = scan.bottom;
    if (!diag->toolbar || !diag->fillTextCount)
        return;
    std::vector<FillTextGadget*> fields = GadgetsOf<FillTextGadget>(diag, infoFillText);
    // The extra part is a 10-pixel margin on the left, so the fields are numbered from 1.
    const int32_t parts = static_cast<int32_t>(fields.size()) + 1;
    auto* edges = static_cast<int32_t*>(model::MemAlloc(GadgetPool(), static_cast<uint32_t>(parts * sizeof(int32_t))));
    if (!edges)
        return;
    diag->statusBar = win::CreateWindowExA(0, win::STATUSCLASSNAMEA, "",
                                           win::WS_CHILD | win::WS_VISIBLE | win::CCS_NOPARENTALIGN, 0,
                                           diag->controlsBottom + 8, 800, 12, diag->window, nullptr, nullptr, nullptr);
    // The fill text windows are still there at this point, so a failure leaves them in use.
    if (!diag->statusBar) {
        model::MemFree(GadgetPool(), edges);
        return;
    }
    diag->statusEdges = edges;
    // The free area starts below the bar, which lies 8 pixels below the controls.
    win::RECT client;
    // The bar's real height is read back instead of the 12 asked for. Controls ending at 400 and a
    // height of 20 put the free area at 428.
    win::GetClientRect(diag->statusBar, &client);
    diag->controlsBottom += 8 + client.bottom;
    edges[0] = 10;
    for (int32_t k = 1; k < parts; ++k) {
        FillTextGadget* g = fields[k - 1];
        g->part = k;
        // The message takes right edges, not widths: fields of 10 and 20 characters, at 7 pixels
        // each, give 10, 80 and 220.
        edges[k] = edges[k - 1] + 7 * g->width;
        // The part shows the gadget's buffer from now on.
        win::DestroyWindow(g->window);
        g->window = nullptr;
        g->windowFlag = 0;
    }
    // SB_SETPARTS reads an array of int, while edges is stored as int32_t.
    static_assert(sizeof(int32_t) == sizeof(int));
    win::SendMessageA(diag->statusBar, win::SB_SETPARTS, static_cast<win::WPARAM>(parts), reinterpret_cast<win::LPARAM>(edges));
    win::SendMessageA(diag->statusBar, win::SB_SETTEXTA, 0 | win::SBT_NOBORDERS, reinterpret_cast<win::LPARAM>(""));
}

} // namespace diag
