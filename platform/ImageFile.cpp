// Screenshots as PNG (stored deflate blocks: no compression library needed) and
// binary PPM.
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Screen.h"

namespace platform {
namespace {

// Returns the running value without the final inversion, so a result can be passed back in as crc
// to continue; Chunk applies the inversion.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu)
{
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void Be32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(static_cast<uint8_t>(x >> s));
}

// The length counts the data alone, while the CRC covers type and data but not the length; hence
// start is taken after the length is written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Be32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    // Buffered bytes may fail to reach the disk only at closing, so that result counts too.
    // release() keeps the smart pointer from closing the file again, and fclose stands first so
    // that it runs even after a short write.
    return std::fclose(f.release()) == 0 && ok;
}

} // namespace

bool WritePNG(const Image& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(image.height) * (1 + 3 * image.width));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.at(x, y);
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }
    // The zlib header: deflate with a 32K window, and a second byte that makes 0x7801 a multiple
    // of 31 as the format demands.
    std::vector<uint8_t> z{0x78, 0x01};
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465. Each
    // starts with the final-block flag, then the length and its complement, low byte first.
    for (size_t off = 0; off < raw.size() || off == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - off);
        bool last = off + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + off, raw.begin() + off + n);
        off += n;
        if (last)
            break;
    }
    // Adler-32 over the uncompressed bytes, filter bytes included. Reducing at each step keeps
    // both sums within 16 bits. It is stored high byte first, unlike the block lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, (b << 16) | a);
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Be32(header, static_cast<uint32_t>(image.width));
    Be32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return WriteAll(path, out);
}

bool WritePPM(const Image& image, const std::string& path)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    char head[64];
    int n = std::snprintf(head, sizeof head, "P6\n%d %d\n255\n", image.width, image.height);
    // n leaves out the terminating null, which must not reach the file because pixel data follows
    // the header directly.
    std::vector<uint8_t> out(head, head + n);
    for (uint32_t p : image.pixels) {
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p));
    }
    return WriteAll(path, out);
}

} // namespace platform
