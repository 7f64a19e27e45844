// IFF RGB8: runs of up to 127 equal pixels (red, green, blue, count) that go
// on across rows.
#include <algorithm>

#include "ZandRay/save/WriterState.h"
#include "model/Log.h"

namespace imagesave {

namespace {

constexpr uint32_t kHeaderSize = 48;

void WriteRun()
{
    WriterState& w = Writer();
    uint8_t record[4] = {uint8_t(w.runColour >> 16), uint8_t(w.runColour >> 8), uint8_t(w.runColour),
                         uint8_t(w.runLength)};
    if (WriteBytes(record, sizeof record))
        w.byteCount += 4;
}

} // namespace

int OpenRGB8(const char* path)
{
    WriterState& w = Writer();
    w.stream = model::FileOpen(path, model::kModeWriteBinary);
    if (!w.stream) {
        model::PrintOut("Save RGB8: file not created!\n");
        return 0;
    }
    w.byteCount = kHeaderSize - 8;
    w.runLength = 0;
    uint8_t header[kHeaderSize] = {};
    return WriteBytes(header, sizeof header);
}

void LineRGB8(const uint32_t* row, int32_t width)
{
    WriterState& w = Writer();
    for (int32_t i = 0; i < width && w.stream; ++i) {
        uint32_t v = row[i] & 0xffffff;
        if (w.runLength > 0 && v == w.runColour && w.runLength < 127) {
            ++w.runLength;
            continue;
        }
        if (w.runLength > 0)
            WriteRun();
        w.runColour = v;
        w.runLength = 1;
    }
}

// The byte count covers everything behind the FORM size field: the FORM size
// is the file length less 8, the BODY size 4 bytes per run.
int CloseRGB8(int32_t width, int32_t displayHeight)
{
    WriterState& w = Writer();
    if (w.runLength > 0 && w.stream)
        WriteRun();
    w.runLength = 0;
    uint8_t h[kHeaderSize] = {'F', 'O', 'R', 'M'};
    Put32BE(h + 4, w.byteCount & 0x7fffffff);
    std::copy_n("RGB8BMHD", 8, h + 8);
    Put32BE(h + 16, 20);
    Put16BE(h + 20, uint32_t(width));
    Put16BE(h + 22, uint32_t(w.rows));
    h[28] = 24;  // planes; masking 0, compression 4, pad 0, transparent colour 0 follow
    h[30] = 4;
    h[34] = 1;   // x and y aspect
    h[35] = 1;
    Put16BE(h + 36, uint32_t(width));
    Put16BE(h + 38, uint32_t(displayHeight));
    std::copy_n("BODY", 4, h + 40);
    Put32BE(h + 44, (w.byteCount - (kHeaderSize - 8)) & 0x7fffffff);
    return FinishFile(h, sizeof h);
}

} // namespace imagesave
