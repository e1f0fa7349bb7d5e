// Stripes in a palette of its own, and a dot that runs along row 100 until a
// key is pressed; then how many steps it ran.
#include <cstdio>

#include "graph/graph.hpp"

int main()
{
    InitGraphics();
    PaletteRegister hue;
    for (int i = 0; i < 256; ++i) hue[i] = {Byte(i % 64), Byte(63 - i % 64), Byte(i / 4)};
    SetPalette(hue);
    for (std::int16_t y = 0; y < 200; ++y)
        for (std::int16_t x = 0; x < 320; ++x) Plot(x, y, Byte((x ^ y) & 0x7f));
    int steps = 0;
    while (!kbhit()) {
        Plot(std::int16_t(steps % 320), 100, 255);
        delay(10);
        ++steps;
    }
    std::printf("stripes: %d steps\n", steps);
    ExitGraphics();
    return 0;
}
