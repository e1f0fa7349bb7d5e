// Palette cycling: the screen is drawn once, in rings of every colour index
// by distance from the centre, and then only the palette moves. Each
// CyclePalette shifts every entry one index down and loads the table, so the
// rings seem to flow outward without a pixel being written. Any key ends it.
#include <cmath>

#include "graph/graph.hpp"
#include "math/math.hpp"

int main(int argc, char* argv[])
{
    pc::Start(argc, argv, "Rings of every colour, moved by cycling the palette; any key ends it.");
    InitGraphics();
    // Index 2 d mod 252 at distance d (pixels 1.2 times as tall as wide):
    // the seven bands of 36 shades, black to full, ring after ring.
    for (std::int16_t y = 0; y < 200; ++y)
        for (std::int16_t x = 0; x < 320; ++x) {
            const double dx = x - 159.5, dy = (y - 99.5) * 1.2;
            const int d = Trunc(float(std::sqrt(dx * dx + dy * dy)));
            Plot(x, y, Byte(2 * d % 252));
        }
    do {
        delay(20);
        CyclePalette(Color);  // the adapter shows the turned table at once
    } while (!kbhit());
    ExitGraphics();
    return 0;
}
