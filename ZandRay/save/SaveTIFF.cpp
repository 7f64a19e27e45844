// TIFF, uncompressed RGB in one strip behind a 476-byte header block whose
// length and strip counters grow with every row.
#include <cstring>

#include "ZandRay/save/WriterState.h"
#include "model/Log.h"

namespace imagesave {

namespace {

// Entries fill bytes 12 to 191, the values too long for an entry follow up to 219, then come two
// text fields of 128 bytes at 220 and 348. The pixels start at 476.
constexpr uint32_t kHeaderSize = 476;
constexpr const char* kModel = "Ombrix ray tracer";
constexpr const char* kSoftware = "Ombrix";
// Positions of the counters' value fields: entries start at 12, 12 bytes each.
constexpr uint32_t kImageLengthValue = 12 + 2 * 12 + 8;
// The factor is the index given to Entry in FillHeader, so moving an entry there means changing it
// here. Index 9 puts this value at byte 128.
constexpr uint32_t kRowsPerStripValue = 12 + 9 * 12 + 8;
constexpr uint32_t kStripByteCountsValue = 12 + 10 * 12 + 8;

void Entry(uint8_t* h, int index, uint32_t tag, uint32_t type, uint32_t count, uint32_t value)
{
    // The value is the data itself when it fits in four bytes, otherwise its offset in the file.
    uint8_t* e = h + 12 + 12 * index;
    Put16LE(e, tag);
    Put16LE(e + 2, type);
    Put32LE(e + 4, count);
    Put32LE(e + 8, value);  // a short value stands in the first two bytes
}

void FillHeader(uint8_t* h, int32_t width)
{
    std::memset(h, 0, kHeaderSize);
    h[0] = 'I', h[1] = 'I';
    Put16LE(h + 2, 42);
    Put32LE(h + 4, 10);
    Put16LE(h + 10, 15);
    enum { kShort = 3, kLong = 4, kAscii = 2, kRational = 5 };
    // TIFF wants the entries in ascending order of their tags.
    Entry(h, 0, 254, kShort, 1, 0);
    Entry(h, 1, 256, kLong, 1, uint32_t(width));
    Entry(h, 2, 257, kLong, 1, 0);
    Entry(h, 3, 258, kShort, 3, 212);
    Entry(h, 4, 259, kShort, 1, 1);
    Entry(h, 5, 262, kShort, 1, 2);
    Entry(h, 6, 272, kAscii, uint32_t(std::strlen(kModel)) + 1, 220);  // ASCII counts include the NUL
    Entry(h, 7, 273, kLong, 1, kHeaderSize);
    Entry(h, 8, 277, kShort, 1, 3);
    Entry(h, 9, 278, kLong, 1, 0);
    Entry(h, 10, 279, kLong, 1, 0);
    Entry(h, 11, 282, kRational, 1, 196);
    Entry(h, 12, 283, kRational, 1, 204);
    Entry(h, 13, 296, kShort, 1, 2);
    Entry(h, 14, 305, kAscii, uint32_t(std::strlen(kSoftware)) + 1, 348);
    Put32LE(h + 192, 0);
    // A rational is a numerator and a denominator: 134/100 is 1.34.
    Put32LE(h + 196, 134), Put32LE(h + 200, 100);
    Put32LE(h + 204, 91), Put32LE(h + 208, 100);
    Put16LE(h + 212, 8), Put16LE(h + 214, 8), Put16LE(h + 216, 8);
    std::strcpy(reinterpret_cast<char*>(h + 220), kModel);
    std::strcpy(reinterpret_cast<char*>(h + 348), kSoftware);
}

void Advance(uint8_t* h, uint32_t field, uint32_t by)
{
    // Read byte by byte, so the sum is right whatever the byte order of the machine.
    uint32_t v = uint32_t(h[field]) | uint32_t(h[field + 1]) << 8 | uint32_t(h[field + 2]) << 16 |
                 uint32_t(h[field + 3]) << 24;
    Put32LE(h + field, v + by);
}

} // namespace

int OpenTIFF(const char* path, int32_t width)
{
    WriterState& w = Writer();
    w.stream = model::FileOpen(path, model::kModeWriteBinary);
    if (!w.stream) {
        model::PrintOut("Save TIFF: file not created!\n");
        return 0;
    }
    FillHeader(w.tiffHeader, width);
    // Reserves the block with its counters still at 0; CloseTIFF writes it again with the final
    // ones.
    return WriteBytes(w.tiffHeader, kHeaderSize);
}

void LineTIFF(const uint32_t* row, int32_t width)
{
    LineRGB(row, width);
    uint8_t* h = Writer().tiffHeader;
    // Changes only the copy in memory. The single strip holds the whole picture, so both row
    // counters move together; at a width of 100, three rows make 900 bytes.
    Advance(h, kImageLengthValue, 1);
    Advance(h, kRowsPerStripValue, 1);
    Advance(h, kStripByteCountsValue, uint32_t(width) * 3);
}

int CloseTIFF() { return FinishFile(Writer().tiffHeader, kHeaderSize); }

} // namespace imagesave
