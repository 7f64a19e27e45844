// Recognising a picture file by its content. Strong signatures come first;
// the size-equation formats (MTV, raw) follow the text headers, and Targa and
// PCX come last because their tests are weak.
#include <algorithm>
#include <cstring>

#include "pictures/ByteCursor.h"
#include "pictures/PictureCache.h"
#include "pictures/Readers.h"

namespace pictures {

namespace {

bool Space(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal number after blanks (and '#' comment lines when allowed), with an
// optional sign; never reads past size. Values are capped so they cannot
// overflow; the callers reject anything beyond the picture caps.
bool ScanNumber(const uint8_t* d, size_t size, size_t& pos, bool comments, int64_t& value)
{
    while (pos < size && (Space(d[pos]) || (comments && d[pos] == '#'))) {
        if (d[pos] == '#')
            while (pos < size && d[pos] != '\n' && d[pos] != '\r')
                ++pos;
        else
            ++pos;
    }
    bool negative = false;
    if (pos < size && (d[pos] == '-' || d[pos] == '+'))
        negative = d[pos++] == '-';
    size_t start = pos;
    int64_t v = 0;
    while (pos < size && d[pos] >= '0' && d[pos] <= '9') {
        v = std::min<int64_t>(v * 10 + (d[pos] - '0'), int64_t{1} << 40);
        ++pos;
    }
    if (pos == start)
        return false;
    value = negative ? -v : v;
    return true;
}

// Binary PNM (P4, P5, P6): the body is the last bytes of the data, so it lines
// up whatever blanks (CR LF included) end the header. Returns the reader's
// result, or -1 when the data is not such a file (the tests go on).
int32_t TryPNM(Picture* picture, const uint8_t* data, size_t size)
{
    size_t pos = 1;
    int64_t type = 0, width = 0, height = 0, maximum = 255;
    if (data[0] != 'P' || !ScanNumber(data, size, pos, false, type) || !ScanNumber(data, size, pos, true, width) ||
        !ScanNumber(data, size, pos, true, height) || type <= 0 || width <= 0 || height <= 0)
        return -1;
    if (type != 4 && type != 5 && type != 6) {
        picture->status = kStatusUnsupportedType;
        return -1;
    }
    if (type != 4 && !ScanNumber(data, size, pos, true, maximum))
        return -1;
    if (maximum < 1 || maximum > 255) {
        picture->status = kStatusUnsupportedType;  // 16-bit samples
        return -1;
    }
    if (!PictureSizeOk(width, height))
        return -1;
    uint64_t body = type == 4 ? uint64_t((width + 7) >> 3) * height : uint64_t(width) * height * (type == 6 ? 3 : 1);
    if (body > size - pos)
        return -1;
    picture->status = type == 4 ? kFormatPBM : type == 5 ? kFormatPGM : kFormatPPM;
    return LoadPNMBody(picture, data + (size - body), body, int32_t(width), int32_t(height), int32_t(type));
}

// MTV: "width height" and a line feed within the first 101 bytes, then exactly
// width x height x 3 bytes.
int32_t TryMTV(Picture* picture, const uint8_t* data, size_t size)
{
    size_t pos = 0;
    int64_t width = 0, height = 0;
    if (!ScanNumber(data, size, pos, false, width) || !ScanNumber(data, size, pos, false, height))
        return -1;
    const void* lf = std::memchr(data, '\n', std::min<size_t>(size, 101));
    if (!lf || width <= 0 || height <= 0 || !PictureSizeOk(width, height))
        return -1;
    size_t j = static_cast<size_t>(static_cast<const uint8_t*>(lf) - data);
    if (j + 1 + uint64_t(width) * height * 3 != size)
        return -1;
    picture->status = kFormatMTV;
    return LoadPNMBody(picture, data + j + 1, size - j - 1, int32_t(width), int32_t(height), 6);
}

bool IsRaw(const ByteCursor& c)
{
    if (!c.in(0, 7))
        return false;
    uint8_t type = c.u8At(6);
    uint64_t bytesPerPixel = type == 2 ? 1 : type == 4 ? 3 : 0;
    return bytesPerPixel * c.u16leAt(2) * c.u16leAt(4) + 16 == c.size();
}

bool IsTarga(const ByteCursor& c)
{
    return c.in(0, 18) && (c.u8At(2) == 2 || c.u8At(2) == 10) && c.u32leAt(4) == 0 && c.u32leAt(8) == 0 &&
           (c.u8At(16) == 24 || c.u8At(16) == 32);
}

bool IsJFIF(const uint8_t* d, size_t size, size_t i)
{
    return i + 10 <= size && d[i] == 0xff && d[i + 1] == 0xd8 && d[i + 2] == 0xff && std::memcmp(d + i + 6, "JFIF", 4) == 0;
}

} // namespace

int32_t DecodePicture(Picture* picture, uint8_t* data, size_t size)
{
    picture->status = kStatusUnknownFormat;
    if (size < 4)
        return 0;
    ByteCursor c(data, size);

    // 1. IFF, by its form type.
    if (c.u32beAt(0) == 0x464f524d) {  // "FORM"
        switch (c.u32beAt(8)) {
        case 0x52474238: return LoadRGB8(picture, data, size);  // "RGB8"
        case 0x5247424e: return LoadRGBN(picture, data, size);  // "RGBN"
        case 0x494c424d: return LoadILBM(picture, data, size);  // "ILBM"
        case 0x5955564e: return LoadYUVN(picture, data, size);  // "YUVN"
        default: return 0;
        }
    }
    // 2. JFIF, also behind up to 256 bytes of some other header.
    for (size_t i = 0; i < std::min<size_t>(size - 2, 256); ++i)
        if (IsJFIF(data, size, i))
            return LoadJPEG(picture, data + i, size - i);
    // 3. GIF.
    if (std::memcmp(data, "GIF", 3) == 0)
        return LoadGIF(picture, data, size);
    // 4. TIFF; a big-endian file is turned little-endian in place first.
    if ((data[0] == 'M' && data[1] == 'M') || (data[0] == 'I' && data[1] == 'I')) {
        if (c.u16leAt(2) == 0x2a00)
            SwapTIFF(data, size);
        if (c.u16leAt(2) == 0x002a)
            return LoadTIFF(picture, data, size);
    }
    // 5. Binary PNM.
    if (int32_t kind = TryPNM(picture, data, size); kind >= 0)
        return kind;
    // 6. BMP, whose header repeats the file size.
    if (data[0] == 'B' && data[1] == 'M' && c.u32leAt(2) == size)
        return LoadBMP(picture, data, size);
    // 7. MTV and 8. raw: only their exact file sizes identify them.
    if (int32_t kind = TryMTV(picture, data, size); kind >= 0)
        return kind;
    if (IsRaw(c))
        return LoadRawPicture(picture, data, size);
    // 9. SGI, magic 474 in either byte order.
    if ((data[0] == 0x01 && data[1] == 0xda) || (data[0] == 0xda && data[1] == 0x01))
        return LoadSGI(picture, data, size);
    // 10. Targa and 11. PCX: weak tests, hence last.
    if (IsTarga(c))
        return LoadTGA(picture, data, size);
    if (data[0] == 10 && data[2] == 1) {
        if (data[3] == 1)
            return LoadPCXPlanar(picture, data, size);
        if (data[3] == 8)
            return LoadPCX(picture, data, size);
        return 0;
    }
    return 0;
}

} // namespace pictures
