// Damaged copies of a sample text for reader tests: every prefix, then
// seeded mutations that overwrite a few bytes each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layertest {

inline std::vector<std::string> PrefixesAndMutations(const std::string& sample, int mutations, int bytesEach,
                                                     uint32_t seed)
{
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    std::vector<std::string> inputs;
    for (size_t n = 0; n <= sample.size(); ++n)
        inputs.push_back(sample.substr(0, n));
    for (int m = 0; m < mutations && !sample.empty(); ++m) {
        std::string s = sample;
        for (int k = 0; k < bytesEach; ++k)
            s[next() % s.size()] = static_cast<char>(next() & 0xFF);
        inputs.push_back(s);
    }
    return inputs;
}

} // namespace layertest
