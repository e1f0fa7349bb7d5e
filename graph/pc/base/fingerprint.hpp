// A picture's fingerprint: 64-bit FNV-1a of its colour indexes, then of its
// palette's 8-bit red, green and blue bytes. The one hash of every
// whole-screen check: the web page's frames and the tests' golden table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

inline constexpr std::uint64_t FingerprintStart = 14695981039346656037ull;

// The fingerprint `h` so far, with `n` more bytes.
inline std::uint64_t FingerprintAdd(std::uint64_t h, const unsigned char* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace pc
