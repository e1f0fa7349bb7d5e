// The raster screen: video mode, the palette table, pixels, lines and
// aspect-corrected circles on the 320 x 200 x 256 screen.
//
// Screen coordinates are 16-bit: x to the right 0..319, y downward 0..199.
// Every pixel goes through Plot, which drops those off the screen. Colours
// are palette indexes 0..255.
#pragma once

#include <cstdint>

#include "graph/pc/pc.hpp"
#include "math/types.hpp"

// One palette entry: 6-bit intensities 0..63, laid out as the adapter reads them.
struct RGB {
    Byte Red, Grn, Blu;
};
using PaletteRegister = RGB[256];
static_assert(sizeof(PaletteRegister) == 768, "the adapter reads the table as 256 byte triples");

extern std::int16_t XRes;      // screen width in pixels, and the length of a row in bytes
extern std::int16_t YRes;      // screen height in pixels
extern Word PreCalcY[200];     // display memory offset of each row: XRes * y
extern PaletteRegister Color;  // the system's palette table
extern REGS reg;               // register record of every video call; outputs overwrite it
extern SREGS inreg;            // segment record of the palette load

// Sets the video mode (low byte of Mode): 13h graphics or 3 text.
void SetMode(std::int16_t Mode);
// Fills PreCalcY from XRes.
void PreCalc();
// Writes one pixel; nothing happens off the screen (x outside 0..319, y outside 0..199).
void Plot(std::int16_t x, std::int16_t y, Byte color);
// All 256 entries to black.
void ClearPalette(PaletteRegister& Color);
// Loads the whole table into the adapter; the screen shows it from then on.
void SetPalette(PaletteRegister& Hue);
// Entries 0..251 as seven ramps of 36 (blue, green, cyan, red, magenta,
// yellow, grey), each from black to full; 252..255 are left as they are.
void InitPalette2(PaletteRegister& Color);
// Exchanges the two values.
void Swap(std::int16_t* first, std::int16_t* second);
// An octant walk of the given radius, x offsets stretched by 1.2; radius 1 is
// the centre pixel only, 2 its eight neighbours. Radii below 182 are exact.
void Circle(Word x, Word y, Word radius, Byte color);
// The line from (xx1, yy1) to (xx2, yy2), both ends plotted. The pixels
// between depend on the direction: only the same call erases it exactly.
void Draw(std::int16_t xx1, std::int16_t yy1, std::int16_t xx2, std::int16_t yy2, Byte color);
// Graphics on: 320 x 200 x 256, black screen, the seven-ramp palette loaded.
void InitGraphics();
// Reads one key: an ordinary key in one read, an extended key in two.
void WaitForKey();
// A 1000 Hz beep of half a second, one key, and back to text mode.
void ExitGraphics();
// Yellow text on blue, text screen cleared.
void Title();
