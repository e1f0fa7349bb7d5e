// A picture's fingerprint: FNV-1a of its colour indexes, then of its
// palette's bytes, if any. The one hash of every whole-screen check.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

inline unsigned long long Fingerprint(const unsigned char* pixels, std::size_t count,
                                      const std::vector<std::array<unsigned char, 3>>& palette = {})
{
    unsigned long long h = 14695981039346656037ull;
    auto add = [&h](unsigned char b) { h = (h ^ b) * 1099511628211ull; };
    for (std::size_t i = 0; i < count; ++i) add(pixels[i]);
    for (const auto& c : palette)
        for (unsigned char b : c) add(b);
    return h;
}
