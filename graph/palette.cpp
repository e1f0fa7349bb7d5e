/*
 * Fills and rotates the colour table and plots or reads single pixels by index. InitPalette
 * changes only the caller's table, whereas CyclePalette also hands it to SetPalette.
 */
#include "graph/palette.hpp"

#include <cstdio>
#include <cstdlib>

void InitPalette(PaletteRegister& Color)
{
    for (int i = 0; i < 256; ++i) {
        const Byte v = Byte(i & 63);
        switch (i >> 6) {
        case 0: Color[i] = {v, v, v}; break;
        case 1: Color[i] = {v, 0, 0}; break;
        case 2: Color[i] = {0, v, 0}; break;
        default: Color[i] = {0, 0, v}; break;
        }
    }
}

void CyclePalette(PaletteRegister& Hue)
{
    // Saved first, since the loop's first step overwrites entry 0.
    const RGB first = Hue[0];
    for (int i = 1; i < 256; ++i) Hue[i - 1] = Hue[i];
    Hue[255] = first;
    SetPalette(Hue);
}

void PutPixel(std::int16_t x, std::int16_t y, Byte Color, Byte Intensity)
{
    if (Intensity > MaxInten) {
        std::printf("Inten > MaxInten!!\n\nHit any hey to exit.\n");
        std::fflush(stdout);
        getch();
        std::exit(1);
    }
    Plot(x, y, Byte((Color - 1) * 36 + Intensity));
}

std::int16_t GetPixel(std::int16_t x, std::int16_t y)
{
    // AH = 0Dh asks the BIOS for the pixel at column CX, row DX; AL returns it.
    reg.x.ax = 0x0D00;
    reg.x.dx = Word(y);
    reg.x.cx = Word(x);
    int86(0x10, &reg, &reg);
    return reg.h.al;
}
