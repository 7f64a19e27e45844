// MTV and PPM: a text header with the size, then red, green, blue bytes.
#include <cstdio>

#include "ZandRay/save/WriterState.h"
#include "model/Log.h"

namespace imagesave {

namespace {

// The header with both numbers in five columns, so that the final header
// has the length of the provisional one.
int Header(char* out, size_t size, int32_t width, int32_t height)
{
    const char* format = Writer().type == kImageMTV ? "%5ld %5ld\n" : "P6 %5ld %5ld 255\n";
    return std::snprintf(out, size, format, long(width), long(height));
}

} // namespace

int OpenText(const char* path, int32_t type)
{
    WriterState& w = Writer();
    w.stream = model::FileOpen(path, model::kModeWriteBinary);
    if (!w.stream) {
        model::PrintOut(type == kImageMTV ? "Save MTV: file not created!\n" : "Save PPM: file not created!\n");
        return 0;
    }
    char text[32];
    int n = Header(text, sizeof text, 0, 0);
    w.byteCount = uint32_t(n);
    return WriteBytes(text, n);
}

void LineRGB(const uint32_t* row, int32_t width)
{
    uint8_t bytes[3 * 1024];
    for (int32_t i = 0; i < width;) {
        int32_t n = 0;
        for (; n < 1024 && i < width; ++n, ++i) {
            bytes[3 * n] = uint8_t(row[i] >> 16);
            bytes[3 * n + 1] = uint8_t(row[i] >> 8);
            bytes[3 * n + 2] = uint8_t(row[i]);
        }
        if (!WriteBytes(bytes, 3 * n))
            return;
        Writer().byteCount += uint32_t(3 * n);
    }
}

int CloseText(int32_t width)
{
    char text[32];
    int n = Header(text, sizeof text, width, Writer().rows);
    return FinishFile(text, n);
}

} // namespace imagesave
