#include "views/NibbleText.h"

#include <algorithm>
#include <cstring>

namespace views {

int NibbleTextOpen(NibbleTextRaster* r, model::Pool* pool, int32_t width, win::COLORREF layer0)
{
    *r = {};
    if (width <= 0)
        return 0;
    r->width = width;
    r->rowBytes = ((width + 15) / 16) * 2;
    r->bits = static_cast<uint8_t*>(model::MemAlloc(pool, static_cast<uint32_t>(r->rowBytes * kNibbleTextRows)));
    r->dc = win::CreateCompatibleDC(nullptr);
    r->bitmap = win::CreateBitmap(width, kNibbleTextRows, 1, 1, nullptr);
    if (!r->bits || !r->dc || !r->bitmap) {
        NibbleTextClose(r, pool);
        return 0;
    }
    r->previousBitmap = win::SelectObject(r->dc, r->bitmap);
    r->previousFont = win::SelectObject(r->dc, win::GetStockObject(win::ANSI_VAR_FONT));
    // In the one-bit bitmap the background colour becomes 1 and the black
    // text 0, whatever the layer colour is.
    win::SetBkMode(r->dc, win::OPAQUE);
    win::SetBkColor(r->dc, layer0);
    win::SetTextColor(r->dc, win::RGB(0, 0, 0));
    return 1;
}

void NibbleTextClose(NibbleTextRaster* r, model::Pool* pool)
{
    if (r->dc) {
        if (r->previousFont)
            win::SelectObject(r->dc, r->previousFont);
        if (r->previousBitmap)
            win::SelectObject(r->dc, r->previousBitmap);
        win::DeleteDC(r->dc);
    }
    if (r->bitmap)
        win::DeleteObject(r->bitmap);
    model::MemFree(pool, r->bits);
    *r = {};
}

void NibbleText(NibbleBuffer* buffer, NibbleTextRaster* r, int32_t x, int32_t y, const char* text, int32_t code)
{
    const int32_t layer = code & 0x7;
    if (!r->dc || !text || layer > 2)
        return;
    const int length = static_cast<int>(std::strlen(text));
    win::SIZE size{};
    if (!win::GetTextExtentPoint32A(r->dc, text, length, &size))
        return;
    // The text's box clipped to the view and to the bitmap's rows.
    const int64_t top = std::max<int64_t>(y, 0), left = std::max<int64_t>(x, 0);
    const int64_t bottom = std::min<int64_t>({int64_t{y} + size.cy - 1, buffer->height - 1, top + kNibbleTextRows - 1});
    const int64_t right = std::min<int64_t>({int64_t{x} + size.cx - 1, buffer->width - 1, left + r->width - 1});
    if (bottom < top || right < left)
        return;
    // Bitmap column 0 is view column left and row 0 view row top, so text
    // starting left of or above the view still shows its visible part.
    // Only the rows and columns the text covers are cleared and read back.
    const int rows = static_cast<int>(bottom - top + 1);
    win::PatBlt(r->dc, 0, 0, static_cast<int>(right - left + 1), rows, win::WHITENESS);
    win::TextOutA(r->dc, static_cast<int>(x - left), static_cast<int>(y - top), text, length);
    win::GetBitmapBits(r->bitmap, r->rowBytes * rows, r->bits);
    const bool toggle = code & 0x4000;
    for (int64_t vy = top; vy <= bottom; ++vy) {
        const uint8_t* row = r->bits + (vy - top) * r->rowBytes;
        for (int64_t vx = left; vx <= right; ++vx) {
            const int64_t c = vx - left;
            if (row[c >> 3] & (0x80 >> (c & 7)))
                continue;  // background
            const uint8_t bit = static_cast<uint8_t>((1u << layer) << ((vx & 1) ? 0 : 4));
            uint8_t& byte = buffer->rows[vy][buffer->columns[vx]];
            byte = toggle ? byte ^ bit : byte | bit;
        }
    }
}

} // namespace views
