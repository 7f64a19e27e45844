// The IFF chunk walk shared by the IFF readers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictures {

struct IffChunk {
    uint32_t id;          // four letters, big-endian
    const uint8_t* data;  // the chunk data as far as the file holds it
    size_t size;          // bytes of data present (the declared size cut at the end of the file)
};

inline constexpr uint32_t IffId(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint8_t(s[3]);
}

// Calls visit(chunk) for each chunk behind the 12-byte form header, in file
// order, while it returns true. A chunk header that does not fit ends the walk.
template <typename Visit>
void WalkChunks(const uint8_t* data, size_t size, Visit&& visit)
{
    for (uint64_t at = 12; at + 8 <= size;) {
        const uint8_t* p = data + at;
        uint32_t id = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        uint64_t length = uint32_t(p[4]) << 24 | uint32_t(p[5]) << 16 | uint32_t(p[6]) << 8 | p[7];
        uint64_t present = length < size - at - 8 ? length : size - at - 8;
        if (!visit(IffChunk{id, p + 8, size_t(present)}))
            return;
        at += 8 + length;
        at += at & 1;  // pad byte behind odd sizes
    }
}

} // namespace pictures
