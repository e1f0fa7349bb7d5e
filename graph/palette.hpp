// Palette variants and pixels by colour family and intensity, over the
// raster screen's palette table and video calls.
#pragma once

#include <cstdint>

#include "graph/raster.hpp"

// The highest intensity of PutPixel: the 36 shades of a band are 0..35.
inline constexpr Byte MaxInten = 35;

// All 256 entries as four ramps of 64 (0..63): grey 0..63, red 64..127,
// green 128..191, blue 192..255. The adapter shows it after SetPalette.
void InitPalette(PaletteRegister& Color);
// Moves every entry one index down, entry 0 to 255, and loads the table:
// the pixels keep their indexes, so their colours shift. 256 calls go round.
void CyclePalette(PaletteRegister& Hue);
// Plots index (Color - 1) * 36 + Intensity (low byte) in the seven-band
// palette: family 1 blue .. 7 grey, Intensity 0..35. An Intensity above 35
// prints "Inten > MaxInten!!", waits for a key and ends the program with
// status 1, leaving the display as it is.
void PutPixel(std::int16_t x, std::int16_t y, Byte Color, Byte Intensity);
// The colour index of the pixel, read back from the adapter; 0 off the screen.
std::int16_t GetPixel(std::int16_t x, std::int16_t y);
