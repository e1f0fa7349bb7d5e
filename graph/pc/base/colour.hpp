// The DAC's 6-bit colours as the 8-bit ones of files and displays.
#pragma once

#include <cstdint>

#include "math/types.hpp"

namespace pc {

// A 6-bit DAC component shown as 8 bits: round(c * 255 / 63).
constexpr Byte Rgb8(Byte c6) { return Byte((unsigned(c6 & 63) * 255 + 31) / 63); }

// A DAC entry (three 6-bit components) as 0xRRGGBB, each through Rgb8.
constexpr std::uint32_t Rgb24(const Byte (&c)[3])
{
    return std::uint32_t(Rgb8(c[0])) << 16 | std::uint32_t(Rgb8(c[1])) << 8 | Rgb8(c[2]);
}

}  // namespace pc
