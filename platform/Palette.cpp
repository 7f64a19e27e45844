// Logical palettes, realisation and the device capabilities of the screen.
#include <algorithm>

#include "platform/Gdi.h"
#include "platform/GdiState.h"
#include "platform/Screen.h"
#include "platform/WindowState.h"

namespace platform {
namespace {

// The colours now realised on the screen. The vector is allocated on first use and never deleted,
// so the reference stays usable while static objects are destroyed at exit. Empty means nothing is
// realised, and ForegroundPalette then copies in the default palette.
std::vector<win::PALETTEENTRY>& Foreground()
{
    static std::vector<win::PALETTEENTRY>* p = new std::vector<win::PALETTEENTRY>;
    return *p;
}
// Rises with each realisation and reset, so a holder of an older number can tell that colours
// derived from the palette are stale. The lazy fill in ForegroundPalette does not raise it.
uint64_t foregroundGeneration = 1;

} // namespace

const std::vector<win::PALETTEENTRY>& ForegroundPalette()
{
    if (Foreground().empty()) {
        auto* def = static_cast<win::HPALETTE>(win::GetStockObject(win::DEFAULT_PALETTE));
        Foreground() = def->entries;
    }
    return Foreground();
}

uint64_t ForegroundPaletteGeneration() { return foregroundGeneration; }

void ResetForegroundPalette()
{
    Foreground().clear();
    ++foregroundGeneration;
}

} // namespace platform

namespace win {

using namespace platform;

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > 256)
        return nullptr;
    auto* p = new PaletteObject;
    p->type = OBJ_PAL;
    // The entries follow the header in memory, so the caller's block must really hold
    // palNumEntries of them.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    TrackObject(p);
    return p;
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    if (!ValidDC(dc) || !ValidObject(palette) || palette->type != OBJ_PAL)
        return nullptr;
    HPALETTE old = dc->palette;
    dc->palette = palette;
    // Counting the new palette before releasing the old one leaves the count unchanged when the
    // same palette is selected again: plus 1, then minus 1.
    palette->selections++;
    if (old && ValidObject(old))
        old->selections--;
    return old;
}

// Makes the DC's palette the one shown on the screen. A memory DC changes nothing and just reports
// its entry count. The result is the palette's full size, even when some entries did not fit.
UINT RealizePalette(HDC dc)
{
    if (!ValidDC(dc) || !dc->palette)
        return GDI_ERROR;
    if (dc->memory)
        return static_cast<UINT>(dc->palette->entries.size());
    // The screen's palette: the static colours of the default palette, then the
    // realised palette's entries (as many as fit).
    auto* def = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    std::vector<PALETTEENTRY> system = def->entries;
    // If the screen has 256 slots and the default palette 20 entries, 236 are left. The max keeps
    // the room at 0 when the default palette alone fills the screen's.
    int room = std::max(0, ScreenPaletteSize() - static_cast<int>(system.size()));
    // The default palette's entries are already in the list and would otherwise appear twice.
    if (dc->palette != def)
        for (size_t i = 0; i < dc->palette->entries.size() && static_cast<int>(i) < room; ++i)
            system.push_back(dc->palette->entries[i]);
    Foreground() = system;
    ++foregroundGeneration;
    Sys().screenDirty = true;
    return static_cast<UINT>(dc->palette->entries.size());
}

// Without a buffer it returns the total; with one, the number copied. Of 256 entries, start 250
// and count 10 copy 6.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out)
{
    if (!ValidObject(palette) || palette->type != OBJ_PAL)
        return 0;
    UINT n = static_cast<UINT>(palette->entries.size());
    if (!out)
        return n;
    UINT done = 0;
    for (UINT i = start; i < n && done < count; ++i)
        out[done++] = palette->entries[i];
    return done;
}

// Compares squared red, green and blue distances without weights; of equal matches the lowest
// index wins. The largest possible distance is 3 * 255 * 255 = 195075, well below the starting
// value, so the first entry is always accepted.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF c)
{
    if (!ValidObject(palette) || palette->type != OBJ_PAL || palette->entries.empty())
        return CLR_INVALID;
    UINT best = 0;
    int bestDist = 1 << 30;
    for (UINT i = 0; i < palette->entries.size(); ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        int dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!ValidDC(dc))
        return 0;
    int bpp = ScreenBitsPerPixel();
    switch (index) {
    case HORZRES: return ScreenWidth();
    case VERTRES: return ScreenHeight();
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case NUMCOLORS: return bpp == 8 ? 20 : -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
               (bpp == 8 ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return ScreenDpi();
    case SIZEPALETTE: return ScreenPaletteSize();
    case NUMRESERVED: return bpp == 8 ? 20 : 0;
    case COLORRES: return bpp == 8 ? 18 : 24;
    default: return 0;
    }
}

} // namespace win
