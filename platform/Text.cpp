// Fonts and text: CreateFontIndirect, the stock fonts, TextOut, extents and
// metrics. Glyphs are rendered by FreeType in monochrome, so text pixels are
// exactly the text colour (and a one-bit bitmap receives them unchanged).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/Fonts.h"
#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/Screen.h"

namespace platform {
namespace {

// left is the distance from the pen to the bitmap's left edge, top the height of its first row
// above the baseline, and advance the pen's step, all in pixels.
struct Glyph {
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> bits;  // one byte per pixel, 1 = ink
};

Glyph Render(FontFace* f, unsigned char c)
{
    Glyph g;
    if (f->face && FT_Load_Char(f->face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
        FT_GlyphSlot slot = f->face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        g.width = static_cast<int>(b.width);
        g.height = static_cast<int>(b.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // FreeType gives the advance in 64ths of a pixel; adding 32 rounds to the nearest: 490
        // becomes 522 >> 6 = 8.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.bits.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            // Rows are found by pitch, not width, because FreeType may pad them.
            const unsigned char* row = b.buffer + y * b.pitch;
            // Monochrome rows hold eight pixels a byte, leftmost in the highest bit: x = 10 is bit
            // 5 of byte 1. Other bitmaps have a byte per pixel and count as ink from 128.
            for (int x = 0; x < g.width; ++x)
                g.bits[static_cast<size_t>(y) * g.width + x] =
                    b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
        }
    } else {
        // Without a face or a loadable glyph nothing is drawn, but the pen still moves half the
        // font's size.
        g.advance = f->pixelSize / 2;
    }
    return g;
}

// The rendered glyphs of a face, by character; the face last asked for is
// kept at hand, as text comes a string of one font at a time.
struct FaceGlyphs {
    std::array<std::unique_ptr<Glyph>, 256> glyphs;
};

const Glyph& GlyphOf(FontFace* f, unsigned char c)
{
    static std::map<FontFace*, FaceGlyphs> cache;
    static FontFace* lastFace = nullptr;
    static FaceGlyphs* last = nullptr;
    if (f != lastFace || !last) {
        // A std::map does not move its entries when it grows, so this pointer stays valid. Entries
        // are never removed, so a FontFace address must go on meaning the same face.
        last = &cache[f];
        lastFace = f;
    }
    std::unique_ptr<Glyph>& g = last->glyphs[c];
    if (!g)
        g = std::make_unique<Glyph>(Render(f, c));
    return *g;
}

// Looks the face up at the first use of a font and stores it in the font object; changing log
// after that has no effect. A null font means the system font.
FontFace* FaceOf(win::HFONT font)
{
    if (!font)
        font = StockFont(win::SYSTEM_FONT);
    if (!font->face)
        font->face = FaceFor(font->log);
    return font->face;
}

win::HFONT MakeFont(const win::LOGFONTA& log, bool stock)
{
    auto* f = new win::FontObject;
    f->type = win::OBJ_FONT;
    f->stock = stock;
    f->log = log;
    // Ends the face name even if the caller filled the whole array.
    f->log.lfFaceName[win::LF_FACESIZE - 1] = 0;
    TrackObject(f);
    return f;
}

} // namespace

// Makes each stock font once and hands out the same handle from then on. An index not named here
// gets the 13-high normal "MS Sans Serif".
win::HFONT StockFont(int index)
{
    static std::map<int, win::HFONT> fonts;
    auto it = fonts.find(index);
    if (it != fonts.end())
        return it->second;
    win::LOGFONTA log{};
    bool fixed = index == win::OEM_FIXED_FONT || index == win::ANSI_FIXED_FONT || index == win::SYSTEM_FIXED_FONT;
    log.lfHeight = (index == win::SYSTEM_FONT || index == win::SYSTEM_FIXED_FONT || index == win::OEM_FIXED_FONT) ? 16 : 13;
    log.lfWeight = index == win::SYSTEM_FONT ? win::FW_BOLD : win::FW_NORMAL;
    std::strcpy(log.lfFaceName, fixed ? "Courier New" : index == win::SYSTEM_FONT ? "System" : "MS Sans Serif");
    return fonts[index] = MakeFont(log, true);
}

int StringWidth(win::HFONT font, const char* text, int count)
{
    FontFace* f = FaceOf(font);
    int w = 0;
    // Adds up whole-pixel advances without kerning, the same steps DrawStringOn takes, so measured
    // and drawn widths agree. The unsigned cast keeps characters above 127 inside the 256-entry
    // table.
    for (int i = 0; i < count; ++i)
        w += GlyphOf(f, static_cast<unsigned char>(text[i])).advance;
    return w;
}

int FontCellHeight(win::HFONT font)
{
    FontFace* f = FaceOf(font);
    return f->ascent + f->descent;
}

int DrawStringOn(Surface& s, const Region& clip, int x, int y, const char* text, int count,
                 win::HFONT font, uint32_t pixel)
{
    FontFace* f = FaceOf(font);
    // y is the top of the text cell. With y = 20 and an ascent of 11 the baseline is 31, and a
    // glyph with top 9 starts at row 22.
    int baseline = y + f->ascent;
    int pen = x;
    win::RECT all = clip.bounds();
    for (int i = 0; i < count; ++i) {
        const Glyph& g = GlyphOf(f, static_cast<unsigned char>(text[i]));
        int gx = pen + g.left, gy = baseline - g.top;
        // The pen moves before the clip test, so a skipped glyph still takes its room and the
        // returned width does not depend on clipping.
        pen += g.advance;
        if (gx >= all.right || gy >= all.bottom || gx + g.width <= all.left || gy + g.height <= all.top)
            continue;
        for (int yy = 0; yy < g.height; ++yy) {
            int py = gy + yy;
            if (py < 0 || py >= s.height)
                continue;
            for (int xx = 0; xx < g.width; ++xx) {
                int px = gx + xx;
                // The surface's limits are tested apart from the clip region, so a region reaching
                // past the surface cannot cause a write outside it.
                if (g.bits[static_cast<size_t>(yy) * g.width + xx] && px >= 0 && px < s.width && clip.contains(px, py))
                    s.row(py)[px] = pixel;
            }
        }
    }
    return pen - x;
}

} // namespace platform

namespace win {

using namespace platform;

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    return font ? MakeFont(*font, false) : nullptr;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count)
{
    if (!ValidDC(dc) || !text || count < 0)
        return FALSE;
    // Having nothing to draw on counts as success, not as an error.
    if (!PrepareDC(dc))
        return TRUE;
    int px = x + dc->originX, py = y + dc->originY;
    // The background box goes first, or it would cover the glyphs.
    if (dc->bkMode == OPAQUE) {
        RECT box{px, py, px + StringWidth(dc->font, text, count), py + FontCellHeight(dc->font)};
        FillOn(*dc->target, dc->clip, box, DevicePixel(dc, dc->bkColor));
    }
    DrawStringOn(*dc->target, dc->clip, px, py, text, count, dc->font, DevicePixel(dc, dc->textColor));
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size)
{
    // A null text is accepted with a count of 0 and gives width 0 and the full cell height.
    if (!ValidDC(dc) || !size || (!text && count > 0) || count < 0)
        return FALSE;
    size->cx = StringWidth(dc->font, text, count);
    size->cy = FontCellHeight(dc->font);
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm)
{
    if (!ValidDC(dc) || !tm)
        return FALSE;
    FontFace* f = FaceOf(dc->font);
    std::memset(tm, 0, sizeof *tm);
    tm->tmAscent = f->ascent;
    tm->tmDescent = f->descent;
    tm->tmHeight = f->ascent + f->descent;
    // The part of the cell height beyond the font's nominal size, never below zero.
    tm->tmInternalLeading = std::max(0, tm->tmHeight - f->pixelSize);
    tm->tmAveCharWidth = StringWidth(dc->font, "x", 1);
    int widest = 0;
    // The widest character is sought among printable ASCII only, although the range reported below
    // runs to 255.
    for (int c = 32; c < 127; ++c) {
        char ch = static_cast<char>(c);
        widest = std::max(widest, StringWidth(dc->font, &ch, 1));
    }
    tm->tmMaxCharWidth = widest;
    tm->tmWeight = dc->font ? dc->font->log.lfWeight : FW_NORMAL;
    tm->tmFirstChar = 32;
    tm->tmLastChar = 255;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = ScreenDpi();
    return TRUE;
}

int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format)
{
    if (!ValidDC(dc) || !text || !rect)
        return 0;
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    int lineHeight = FontCellHeight(dc->font);
    std::vector<std::pair<int, int>> lines;
    int start = 0;
    // Reaching count closes the last line, so empty text is one line. "ab\r\ncd" gives (0, 2) and
    // (4, 2): the \r before a break is dropped.
    for (int i = 0; i <= count; ++i)
        if (i == count || (text[i] == '\n' && !(format & DT_SINGLELINE))) {
            int end = i > start && text[i - 1] == '\r' ? i - 1 : i;
            lines.push_back({start, end - start});
            start = i + 1;
        }
    int y = rect->top;
    // Vertical centring needs DT_SINGLELINE: a rectangle from 10 to 40 with a line height of 16
    // starts the text at (50 - 16) / 2 = 17.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        y = (rect->top + rect->bottom - lineHeight) / 2;
    for (auto [from, n] : lines) {
        int w = StringWidth(dc->font, text + from, n);
        int x = (format & DT_CENTER) ? (rect->left + rect->right - w) / 2 : (format & DT_RIGHT) ? rect->right - w : rect->left;
        TextOutA(dc, x, y, text + from, n);
        y += lineHeight;
    }
    // The height of all lines, including an empty one after a final newline.
    return static_cast<int>(lines.size()) * lineHeight;
}

} // namespace win
