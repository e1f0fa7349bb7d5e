// A picture's fingerprint, as graph/pc/base/fingerprint.hpp makes it, of
// a picture and its palette, if any, as the tests read them back.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "graph/pc/base/fingerprint.hpp"

inline unsigned long long Fingerprint(const unsigned char* pixels, std::size_t count,
                                      const std::vector<std::array<unsigned char, 3>>& palette = {})
{
    std::uint64_t h = pc::FingerprintAdd(pc::FingerprintStart, pixels, count);
    for (const auto& c : palette) h = pc::FingerprintAdd(h, c.data(), c.size());
    return h;
}
