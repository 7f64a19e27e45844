// Ordered dithering to 2-3-2, 5-5-5 and 5-6-5 bits, the shared palette and the
// screen modes that choose between them.
#include <vector>

#include "ZandDiag/Display.h"
#include "ZandDiag/DisplayModes.h"
#include "platform/Gdi.h"

namespace diag {

namespace {

// Threshold T(x, y), x = column mod 4, y = row mod 4.
constexpr uint8_t kThreshold[4][4] = {{0, 8, 1, 9}, {12, 4, 13, 5}, {3, 11, 2, 10}, {15, 7, 14, 6}};

// A channel cut to its top `bits` bits and raised one step when its next four
// bits of fraction reach the threshold. A channel at the top level is stored
// as it is (white stays 0xFFFFFF).
uint32_t DitherChannel(uint32_t v, int bits, int threshold)
{
    const uint32_t step = 256u >> bits;
    const uint32_t top = 256u - step;
    if (v >= top)
        return v;
    const uint32_t cut = v & ~(step - 1);
    // The fraction's four bits just below the kept ones, scaled to 0..15.
    const uint32_t fraction = bits <= 4 ? (v >> (4 - bits)) & 15 : (v & (step - 1)) << (bits - 4);
    return static_cast<int>(fraction) >= threshold ? cut + step : cut;
}

uint32_t Dither(uint32_t colour, int32_t x, int32_t y, int redBits, int greenBits, int blueBits)
{
    const int t = kThreshold[x & 3][y & 3];
    return DitherChannel((colour >> 16) & 0xFF, redBits, t) << 16 | DitherChannel((colour >> 8) & 0xFF, greenBits, t) << 8 |
           DitherChannel(colour & 0xFF, blueBits, t);
}

} // namespace

uint32_t Dither232(uint32_t colour, int32_t x, int32_t y) { return Dither(colour, x, y, 2, 3, 2); }
uint32_t Dither555(uint32_t colour, int32_t x, int32_t y) { return Dither(colour, x, y, 5, 5, 5); }
uint32_t Dither565(uint32_t colour, int32_t x, int32_t y) { return Dither(colour, x, y, 5, 6, 5); }

win::PALETTEENTRY SharedPaletteEntry(int i)
{
    return {static_cast<win::BYTE>(((i >> 5) & 3) * 64), static_cast<win::BYTE>(((i >> 2) & 7) * 32),
            static_cast<win::BYTE>((i & 3) * 64), win::PC_NOCOLLAPSE};
}

DisplayModes& Modes()
{
    static DisplayModes modes;
    return modes;
}

void ReadDisplayModes(win::HDC dc)
{
    DisplayModes& m = Modes();
    if (m.read)
        return;
    m.read = true;
    m.paletteSize = win::GetDeviceCaps(dc, win::SIZEPALETTE);
    m.bitsPerPixel = win::GetDeviceCaps(dc, win::BITSPIXEL);
    if (m.paletteSize < 128)
        return;
    std::vector<char> block(sizeof(win::LOGPALETTE) + 128 * sizeof(win::PALETTEENTRY));
    auto* palette = reinterpret_cast<win::LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 128;
    for (int i = 0; i < 128; ++i)
        palette->palPalEntry[i] = SharedPaletteEntry(i);
    m.palette = win::CreatePalette(palette);
}

uint32_t DitherForScreen(uint32_t colour, int32_t x, int32_t y)
{
    const DisplayModes& m = Modes();
    if (m.palette)
        return Dither232(colour, x, y);
    if (m.bitsPerPixel == 15)
        return Dither555(colour, x, y);
    if (m.bitsPerPixel == 16)
        return Dither565(colour, x, y);
    return colour;
}

void ResetDisplayModes()
{
    DisplayModes& m = Modes();
    if (m.palette)
        win::DeleteObject(m.palette);
    m = DisplayModes{};
}

} // namespace diag
