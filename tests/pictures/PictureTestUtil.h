// Helpers of the picture tests: decoding byte arrays, hashing pixels, fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/Picture.h"

namespace picturetest {

using Bytes = std::vector<uint8_t>;

std::string DataPath(const std::string& name);
Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);

// A fresh picture record in the cache's pool, decoded from a copy of bytes
// (the readers may swap in place); FreePictures empties everything.
struct Decoded {
    pictures::Picture* picture;
    int32_t kind;
};
Decoded Decode(const Bytes& bytes);

// FNV-1a over the red, green and blue bytes of every pixel, top row first,
// read through GetPictureRow.
uint32_t PixelHash(const pictures::Picture* picture);
// All pixels through GetPictureRow, row after row.
std::vector<uint32_t> Pixels(const pictures::Picture* picture);

// Decodes every prefix of bytes and rounds of seeded byte mutations; every
// picture that comes back has pixels and all of them can be read. Run under
// the sanitizers this finds reads outside the data.
void DamageLoop(const Bytes& bytes, uint32_t seed, int rounds = 300);

// Big- and little-endian appends for hand-built fixtures.
void Be16(Bytes& b, uint32_t v);
void Be32(Bytes& b, uint32_t v);
void Le16(Bytes& b, uint32_t v);
void Le32(Bytes& b, uint32_t v);
void Text(Bytes& b, const char* s);
// An IFF chunk: id, big-endian size, data and the pad byte.
void Chunk(Bytes& b, const char* id, const Bytes& data);
Bytes Form(const char* type, const Bytes& chunks);

// Runs a shell command line; its exit status.
int Shell(const std::string& command);
bool HaveTool(const char* name);

// A temporary folder, removed with its files at the end of the scope.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};

} // namespace picturetest
