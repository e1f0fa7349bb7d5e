// The fixed-size scalar types shared by the numeric and graphics libraries.
#pragma once

#include <cstdint>
#include <limits>

using Byte = std::uint8_t;   // 8-bit unsigned: colour indexes, palette components
using Word = std::uint16_t;  // 16-bit unsigned
// 16-bit truth value: 0 is false, 1 is true, and a test takes any non-zero value as true.
using Boolean = std::int16_t;

// Every real is an IEEE 754 float, worked in double; the bit-exact results depend on it.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
