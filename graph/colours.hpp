// Colours by name: the seven-band palette that InitGraphics loads
// (InitPalette2) as families and intensities, and the index PutPixel plots
// for them. Index = (family - 1) * 36 + intensity; indexes 252..255 are not
// part of the bands (black after InitGraphics).
#pragma once

#include "graph/palette.hpp"
#include "math/types.hpp"

namespace pcgraph {

// The colour families of PutPixel, in the palette's order. Each converts to
// the Byte that PutPixel takes as its colour family.
enum Family : Byte { Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Yellow = 6, Grey = 7 };

inline constexpr int Families = 7;                // Blue .. Grey
inline constexpr int Intensities = MaxInten + 1;  // 36 shades a family, 0 (black) .. 35 (full)

// The palette index of a family at an intensity, clamped to 0..35 (where
// PutPixel would end the program instead). Shade(Red, 35) is 143.
constexpr Byte Shade(Family family, int intensity)
{
    const int level = intensity < 0 ? 0 : intensity > MaxInten ? MaxInten : intensity;
    return Byte((family - 1) * Intensities + level);
}
// The family at full intensity: 35 blue, 71 green, ... 251 white.
constexpr Byte Full(Family family) { return Shade(family, MaxInten); }

inline constexpr Byte Black = 0;            // also the intensity 0 of every family
inline constexpr Byte White = Full(Grey);   // 251

// The family and the intensity of a band index 0..251 (Shade's inverse).
constexpr Family FamilyOf(Byte index) { return Family(index / Intensities + 1); }
constexpr int IntensityOf(Byte index) { return index % Intensities; }

}  // namespace pcgraph
