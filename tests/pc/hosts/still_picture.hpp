// A still picture whose colours a test can find on any screen: four
// quadrants of colours 1..4, in shades no two components of which are equal.
#pragma once

#include "math/types.hpp"

inline constexpr Byte StillDac[5][3] = {{0, 0, 0}, {63, 16, 0}, {8, 48, 24}, {20, 24, 60}, {60, 60, 40}};

// The colour index at column x, row y of the 320 x 200 screen.
constexpr Byte StillColour(int x, int y) { return Byte(1 + (x >= 160) + 2 * (y >= 100)); }

// A DAC component 0..63 as 0..255, as every picture of the layer shows it.
constexpr int Still8(Byte c6) { return (c6 * 255 + 31) / 63; }
