// Damaged worlds for the tests of what reads worlds from files: the every-kind
// world of ChunkWorld.h with small random numbers in its data words, saved,
// then damaged word by word before each load.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "ChunkWorld.h"
#include "model/ChunkFile.h"

namespace testing_chunks {

// The builder's fill pattern is seed x 2654435761 + offset; a word that still
// holds it (with a small seed) was not set to a count or capacity.
inline bool IsPattern(uint32_t word, uint32_t offset)
{
    constexpr uint32_t kInverse = 244002641u;
    static_assert(2654435761u * kInverse == 1u);  // modulo 2^32
    return (word - offset) * kInverse < 4096;
}

// Small numbers in every pattern word: mostly floats around the origin, some
// small integers (kinds of projection, flags, sample counts).
inline void Scramble(const ChunkWorld& world, std::mt19937& gen)
{
    std::uniform_real_distribution<float> coordinate(-3, 3);
    for (Node* n : world.records) {
        const uint32_t end = n->textOffset ? uint32_t(n->textOffset) : uint32_t(n->size);
        for (uint32_t off = sizeof(Node); off + 4 <= end; off += 4) {
            uint32_t* word = At<uint32_t>(n, off);
            if (!IsPattern(*word, off))
                continue;
            if (gen() % 10 < 8) {
                const float f = coordinate(gen);
                std::memcpy(word, &f, 4);
            } else {
                *word = gen() % 8;
            }
        }
    }
}

// Up to maxWords words behind the file header take special or random values.
inline std::string Damage(const std::string& file, std::mt19937& gen, int maxWords)
{
    static const uint32_t specials[] = {0, 1, 0xffffffffu, 0x7fffffffu, 0x80000000u, 0x7f800000u /* inf */,
                                        0xff800000u /* -inf */, 0x7fc00000u /* NaN */, 0x7f7fffffu /* FLT_MAX */,
                                        0x00000001u /* denormal */, 0x3f800000u /* 1.0f */, 0xbf800000u /* -1.0f */};
    std::string bytes = file;
    for (int k = 1 + int(gen() % uint32_t(maxWords)); k > 0; --k) {
        const size_t at = 8 + 4 * (gen() % ((bytes.size() - 8) / 4));
        const uint32_t value = gen() % 2 ? specials[gen() % std::size(specials)] : uint32_t(gen());
        std::memcpy(bytes.data() + at, &value, 4);
    }
    return bytes;
}

// The root of the world in the file, loaded into pool; null (and nothing
// left in the pool) when the file does not load or its root is no world.
inline Node* LoadWorld(Pool* pool, const std::string& path)
{
    ChunkLoad load;
    if (!LoadChunkFile(pool, path.c_str(), &load))
        return nullptr;
    Node* root = At<ListHead>(load.root, 20)->first;
    if (root && (root->kind & 0xfff00000) == 0x7ff00000 && root->size == int32_t(sizeof(GlobalNode)))
        return root;
    MemFreeAll(pool);
    return nullptr;
}

} // namespace testing_chunks
