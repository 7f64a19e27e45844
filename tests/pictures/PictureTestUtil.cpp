/*
 * Turns byte arrays into pictures for the tests and reads the pixels back for comparison. Decode
 * gives every picture a record in the cache's pool, so the Picture pointers it hands out belong to
 * the cache and end with FreePictures. Pixels and PixelHash read such a record row by row, and
 * DamageLoop joins both steps for broken input. The append helpers build fixtures in memory, while
 * the file, shell and folder helpers serve tests that need real files or outside tools.
 */
#include "PictureTestUtil.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "model/Pool.h"
#include "pictures/PictureCache.h"
#include "pictures/Sampling.h"
#include "platform/kernel/Arena.h"

namespace picturetest {

std::string DataPath(const std::string& name) { return std::string(OMBRIX_TEST_DATA) + "/pictures/" + name; }

Bytes ReadFile(const std::string& path)
{
    // A file that can't be opened gives an empty vector and no error, so callers check the size
    // themselves.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Decoded Decode(const Bytes& bytes)
{
    auto* picture = static_cast<pictures::Picture*>(model::MemAlloc(&pictures::Cache().pool, sizeof(pictures::Picture)));
    // The extra byte keeps the request above zero for empty input; the decoder still gets the true
    // size.
    auto* data = static_cast<uint8_t*>(model::MemAlloc(&pictures::Cache().pool, uint32_t(bytes.size() + 1)));
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    int32_t kind = pictures::DecodePicture(picture, data, bytes.size());
    picture->pixelKind = kind;
    // Kind 0 means failure. The blocks are released before the references are cleared, because the
    // references are the only way to reach them here.
    if (!kind) {
        // As the loader does: a failed picture keeps no pixels.
        pictures::FreePictureMem(picture->palette.get());
        pictures::FreePictureMem(picture->pixels.get());
        picture->palette = nullptr;
        picture->pixels = nullptr;
    }
    model::MemFree(&pictures::Cache().pool, data);
    return {picture, kind};
}

std::vector<uint32_t> Pixels(const pictures::Picture* picture)
{
    // Widening before the multiplication keeps a large width times height from overflowing 32
    // bits.
    std::vector<uint32_t> all(size_t(picture->width) * size_t(picture->height));
    for (int32_t y = 0; y < picture->height; ++y)
        pictures::GetPictureRow(picture, all.data() + size_t(y) * picture->width, y);
    return all;
}

uint32_t PixelHash(const pictures::Picture* picture)
{
    uint32_t v = 0x811c9dc5;
    for (uint32_t p : Pixels(picture))
        for (int shift : {16, 8, 0})
            v = (v ^ ((p >> shift) & 0xff)) * 0x01000193;
    return v;
}

// Each check ends in FreePictures, so pictures the caller decoded earlier are gone afterwards.
void DamageLoop(const Bytes& bytes, uint32_t seed, int rounds)
{
    auto check = [](const Bytes& b) {
        Decoded d = Decode(b);
        if (d.kind) {
            EXPECT_NE(d.picture->pixels.get(), nullptr);
            PixelHash(d.picture);
        }
        pictures::FreePictures();
    };
    // A small budget keeps mutated huge sizes from taking real memory.
    kernel::ArenaSetBudget(kernel::GetArenaStats().inUse + (size_t(64) << 20));
    int verbosity = pictures::Cache().verbosity;
    pictures::Cache().verbosity = 0;
    // Lengths run from 0 to size - 1; the undamaged input itself is not decoded here.
    for (size_t n = 0; n < bytes.size(); ++n)
        check(Bytes(bytes.begin(), bytes.begin() + long(n)));
    std::mt19937 rng(seed);
    // The empty test also guards the modulo by m.size() below. A fixed seed repeats the same
    // edits, one to four per round.
    for (int round = 0; round < rounds && !bytes.empty(); ++round) {
        Bytes m = bytes;
        int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = rng() % m.size();
            switch (rng() % 3) {
            case 0: m[at] = uint8_t(rng()); break;
            case 1: m[at] ^= uint8_t(1u << (rng() % 8)); break;
            default: m[at] = (rng() & 1) ? 0xff : 0x00; break;
            }
        }
        check(m);
    }
    pictures::Cache().verbosity = verbosity;
    kernel::ArenaSetBudget(0);
}

void Be16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void Be32(Bytes& b, uint32_t v) { Be16(b, v >> 16), Be16(b, v); }
void Le16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Le32(Bytes& b, uint32_t v) { Le16(b, v), Le16(b, v >> 16); }
void Text(Bytes& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s)); }

// The size field leaves out the pad byte: 3 data bytes are stored as size 3 followed by 4 bytes.
void Chunk(Bytes& b, const char* id, const Bytes& data)
{
    Text(b, id);
    Be32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1)
        b.push_back(0);
}

Bytes Form(const char* type, const Bytes& chunks)
{
    Bytes b;
    Text(b, "FORM");
    // The size covers the four-letter type and the chunks but not the 8 bytes before it, so 12
    // bytes of chunks give 16.
    Be32(b, uint32_t(chunks.size() + 4));
    Text(b, type);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

int Shell(const std::string& command)
{
    int status = std::system(command.c_str());
    // A command ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const char* name) { return Shell(std::string("command -v ") + name + " >/dev/null 2>&1") == 0; }

TempDir::TempDir()
{
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/ombrix-pictures-XXXXXX";
    path = mkdtemp(pattern);
}

TempDir::~TempDir() { std::filesystem::remove_all(path); }

} // namespace picturetest
