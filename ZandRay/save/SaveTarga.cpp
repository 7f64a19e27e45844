// Targa, 24-bit true colour, run-length encoded (image type 10), top row first.
#include <cstring>

#include "ZandRay/save/WriterState.h"
#include "model/Log.h"

namespace imagesave {

namespace {

constexpr uint32_t kScratchSize = 64016;
// Room for the largest packet: a raw packet of 127 pixels.
constexpr uint32_t kLargestPacket = 1 + 127 * 3;

uint32_t Rgb(uint32_t pixel) { return pixel & 0xffffff; }

uint8_t* PutPixel(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);  // blue, green, red
    return p + 3;
}

} // namespace

int OpenTarga(const char* path, int32_t)
{
    WriterState& w = Writer();
    w.targaBuffer = static_cast<uint8_t*>(model::MemAlloc(&WriterPool(), kScratchSize));
    if (!w.targaBuffer) {
        model::PrintOut("Save Targa 24: not enough memory!\n");
        return 0;
    }
    w.stream = model::FileOpen(path, model::kModeWriteBinary);
    if (!w.stream) {
        model::PrintOut("Save Targa: file \"%s\" not created!\n", path);
        model::MemFree(&WriterPool(), w.targaBuffer);
        w.targaBuffer = nullptr;
        return 0;
    }
    uint8_t header[18] = {};
    return WriteBytes(header, sizeof header);
}

// Packets never cross the row's end: a run of 2 to 128 equal pixels, or a raw
// packet of up to 127 pixels that stops before a pixel starting a run.
void LineTarga(const uint32_t* row, int32_t width)
{
    WriterState& w = Writer();
    uint8_t* out = w.targaBuffer;
    for (int32_t i = 0; i < width;) {
        if (out + kLargestPacket > w.targaBuffer + kScratchSize) {
            if (!WriteBytes(w.targaBuffer, out - w.targaBuffer))
                return;
            out = w.targaBuffer;
        }
        uint32_t v = Rgb(row[i]);
        if (i + 1 < width && Rgb(row[i + 1]) == v) {
            int32_t n = 2;
            while (n < 128 && i + n < width && Rgb(row[i + n]) == v)
                ++n;
            *out++ = uint8_t(0x80 | (n - 1));
            out = PutPixel(out, v);
            i += n;
            continue;
        }
        int32_t n = 1;
        while (n < 127 && i + n < width && !(i + n + 1 < width && Rgb(row[i + n]) == Rgb(row[i + n + 1])))
            ++n;
        *out++ = uint8_t(n - 1);
        for (int32_t k = 0; k < n; ++k)
            out = PutPixel(out, Rgb(row[i + k]));
        i += n;
    }
    WriteBytes(w.targaBuffer, out - w.targaBuffer);
}

int CloseTarga(int32_t width)
{
    WriterState& w = Writer();
    uint8_t header[18] = {};
    header[2] = 10;
    Put16LE(header + 12, uint32_t(width));
    Put16LE(header + 14, uint32_t(w.rows));
    header[16] = 24;
    header[17] = 32;  // top-left origin
    int ok = FinishFile(header, sizeof header);
    model::MemFree(&WriterPool(), w.targaBuffer);
    w.targaBuffer = nullptr;
    return ok;
}

} // namespace imagesave
