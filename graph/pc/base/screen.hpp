// base/: the bottom floor, what every part of the layer may use: the
// screen's geometry and DAC, colour conversion, quoting of values, the
// nearest name, the fingerprint. Plain C++, no system header, no include
// of any other folder of the layer.
//
// The PC's screen as every part of the layer sees it: 320 x 200 colour
// indexes, their 256 colour registers (the DAC), and the adapter's two modes.
#pragma once

#include "math/types.hpp"

namespace pc {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr Byte TextMode = 0x03;
inline constexpr Byte GraphicsMode = 0x13;

// The adapter's colour registers: red, green, blue, 0..63 each.
using DacTable = Byte[256][3];

}  // namespace pc
